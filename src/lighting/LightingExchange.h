#pragma once
// The lighting window's text exchange, without a screen: the CRI export file and the reading of pasted
// light sources.
#include "colour/Grid.h"
#include "colour/RGBSpaces.h"
#include "model/Specimen.h"
#include "model/SpecimenClipboard.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr char kCRIExportOpenError[] = "** Error ** Unable to open the CRI export file.";

// The CRI export file of the sources, in their order: a CGATS-like header naming 7 fields (the seventh
// empty) or, with the patch values, 35 (then TC01, dE_TC01 .. TC14, dE_TC14), and one data line per
// source carrying exactly the announced cells. Identifiers stand in double quotes; a double quote inside
// becomes an apostrophe and a TAB, CR or LF a blank, so that no identifier can end its cell or its line.
// CCT "#####", Ra and the mean of R1..R14 "###", each Ri "-###", each colour difference "#0.00"; a value
// the source does not have (no temperature, rendering never computed) is an empty cell. UTF-8, CR LF.
std::string CRIExportText(std::span<const std::shared_ptr<Specimen>> sources, bool patchValues);

// How pasted light sources are computed: the window's illuminant (the collection illuminant when it
// opened) and the monitor's RGB model.
struct LightingPasteConditions {
    Spectrum401 illuminant{};
    RGBMatrix xyzToRgb{};
    double invGamma = 1.0;
    int compand = 0;
    char decimalChar = '.';
};

struct PastedLightSources {
    // Emissive light sources, computed, in record order, each as the holder keeps its own copy: what
    // CopySpecimen carries into a new specimen, nothing of the record's viewing settings and working data.
    std::vector<std::shared_ptr<Specimen>> sources;
    std::size_t skipped = 0;     // records of another spectrum type, or with a type word not the program's
    std::size_t unevaluated = 0; // light sources whose spectrum does not reach the 1-nm grid
    std::string error;           // the whole text refused (a record with a bad count or step); nothing read
};

// Computes one pasted light source under the conditions with its own observer and viewing conditions; its
// tristimulus values, chromaticity and temperature are then those of the CIE 1931 2 degree observer,
// whatever the record's observer. False when it cannot be evaluated.
bool ComputePastedLightSource(Specimen& source, const LightingPasteConditions& conditions);

// Reads specimen clipboard text through the checked codec and keeps the records typed "Emissive-light",
// each computed with ComputePastedLightSource and made the holder's own copy by the thread that read it.
// The progress, when given, is told the records read and computed so far, on the calling thread.
PastedLightSources ReadPastedLightSources(std::string_view text, const LightingPasteConditions& conditions,
                                          const ClipboardReadProgress& progress = {});

} // namespace kv
