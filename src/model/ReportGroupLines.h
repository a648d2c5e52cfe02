#pragma once
// The text of the specimen report's colorimetry lines: one line per result group, a title and up to six
// label and value cells on the report's columns, so that every group of a specimen fits its page. Nothing
// is computed here but text.
#include "model/InspectorText.h"
#include "model/Specimen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

struct ReportGroupLine {
    std::string title;
    std::array<std::string, 6> labels; // for the columns 1 to 6; an empty label is not drawn
    std::array<std::string, 6> values; // an empty value (not available) is not drawn
    bool clipped = false;              // the RGB line of a colour scaled back into the 8-bit range
};

// The line of one group key ("Spectrum", "CIEXYZ", ... "Status_T"), or none where the group shows nothing
// for the specimen: CIELAB, CIELUV, CIECAM02 and UCS for an emissive specimen unless the collection computes
// relative to its reference, Indices and densities for an emissive one, Photometry for a surface, and
// Rendering, which the report leaves to the lighting window.
// A specimen without results (ResultsAvailable false) keeps its lines with every value cell empty.
std::optional<ReportGroupLine> ReportGroupLineFor(std::string_view key, const Specimen& specimen,
                                                  const InspectorSettings& settings);

} // namespace kv
