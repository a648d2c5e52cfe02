#pragma once
// The text of a collection's colorimetry inspector for one specimen: rows of a title and up to three
// label and value pairs, group by group, made from the values the specimen's colorimetry stored. Nothing
// is computed here but text.
#include "model/Specimen.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One inspector row: column 0 the title, columns 1, 3, 5 labels, columns 2, 4, 6 values. A value cell
// marked clipped belongs to a colour that was scaled back into the 8-bit range and is shown on yellow.
struct InspectorRow {
    std::array<std::string, 7> cells;
    std::array<bool, 7> clipped{};

    const std::string& title() const { return cells[0]; }
    friend bool operator==(const InspectorRow&, const InspectorRow&) = default;
};

// The window state the rows depend on.
struct InspectorSettings {
    bool relative = false;             // emissive specimens computed relative to the reference specimen
    int lightUnits = 0;                // light sources: 0 lux, 1 W/(m^2)
    int monitorUnits = 0;              // monitor colours: 0 cd/m^2, 1 W/(m^2 sr)
    bool drawWithOriginalData = false; // the spectrum maximum of the sampled data instead of the 1-nm data
    std::string rgbSpace = "sRGB";     // the title of the RGB row
    char decimalChar = '.';
};

// The rows of one group: "Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity", "CIEUCS",
// "RGB", "Photometry", "Rendering", "Indices", "Status_V", "Status_ISO1", "Status_ISO2", "Status_A",
// "Status_E", "Status_I", "Status_M", "Status_T".
// CIELAB, CIELUV, CIECAM02 and UCS give no rows for a light source or monitor colour unless the collection
// computes relative to its reference (absolute emissive values have no white to refer to), and none for an
// observer. Photometry gives rows for light sources and monitor colours only; Rendering ("CIE 13.3" Ra, R9,
// R1-14; "TM-30" Rf, Rg; "Tcp" K and Duv) for light sources only; the ISO printing densities for surfaces only.
// A value that is not available (not a number, or a rendering index that could not be evaluated) is an
// empty cell. Any other key gives no row.
std::vector<InspectorRow> InspectorGroupRows(std::string_view key, const Specimen& specimen,
                                             const InspectorSettings& settings);

// Why a specimen has no results, as its inspector says it ("Not computed: sampled every 20 nm").
std::string NotComputedText(const Specimen& specimen, bool relative);

// The whole inspector: the opening rows "Colorimetry" and an empty one, then the rows of each key in the
// order given (the groups the display settings show for the specimen's kind).
std::vector<InspectorRow> InspectorRows(const Specimen& specimen, std::span<const std::string_view> keys,
                                        const InspectorSettings& settings);

} // namespace kv
