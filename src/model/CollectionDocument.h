#pragma once
// A collection: its specimens in list order, its description, the file it lives in, whether it has
// unsaved changes, and the viewing settings under which its colorimetry is computed. The collection
// window owns one and shows it; the file readers and writers work on it alone.
#include "base/Enums.h"
#include "colour/Grid.h"
#include "colour/RGBSpaces.h"
#include "model/Specimen.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The observer, illuminant, CIECAM02 viewing conditions, RGB working space and relative references of a
// collection. A specimen of the collection is evaluated under exactly these values.
struct CollectionViewing {
    int observer = CodeOf(Observer::Cie1931TwoDegree);
    int illuminant = CodeOf(kDefaultIlluminant);
    // Spectral power of the illuminant in force, element i at 380 + i nm. setIlluminant keeps it in step
    // with `illuminant`.
    Spectrum401 currentIlluminant{};
    // The collection's own illuminant (code Illuminant::Custom), taken from a specimen's 1-nm data.
    std::shared_ptr<Specimen> customIlluminant;
    bool customIlluminantDefined = false;

    // CIECAM02 (CIE 159:2004) adapting luminance in cd/m2 and the surround parameters c, Nc and F.
    double La = 200.0;
    double c = 0.69;
    double Nc = 1.0;
    double F = 1.0;

    std::string rgbSpace;
    RGBMatrix xyzToRgb{};
    double invGamma = 1.0;
    int compand = kCompandingPower;
    // The primaries, white and gamma of the space "Custom", once the user has given them; kept when
    // another space is chosen, so that choosing "Custom" again brings them back.
    std::optional<RGBPrimaries> customRGB;

    // Emissive specimens evaluated relative to a reference specimen; the second pair is handed to the
    // colorimetry as it stands.
    bool relative = false;
    std::shared_ptr<Specimen> relativeReference;
    bool relativeReference2Used = false;
    std::shared_ptr<Specimen> relativeReference2;

    // Chooses an illuminant by code: a built-in one copies its row of the illuminant table; the custom
    // one copies the 1-nm data of customIlluminant while it is defined. Returns false and changes
    // nothing for a code outside the table. Builds the reference tables when they are not yet built.
    bool setIlluminant(int code);

    // Chooses a named working space (see RGBWorkingSpace); false and nothing changed for an unknown name.
    // "Custom" takes customRGB, and is refused while there is none.
    bool setRGBWorkingSpace(std::string_view name);
    // Makes these numbers the space "Custom" and chooses it; false and nothing changed when they define
    // no space (a white y of 0, collinear primaries, gamma at or below 0, numbers that are not finite).
    bool setCustomRGBWorkingSpace(const RGBPrimaries& primaries);

    // D65, CIE 1931 2 degree, average surround at 200 cd/m2, sRGB.
    static CollectionViewing Defaults();
};

// Copies the six viewing settings a specimen keeps into it and computes its colorimetry, without either
// relative calculation: the way a specimen read from a file is evaluated. Returns what ComputeColorimetry
// returns.
bool ComputeAsRead(Specimen& specimen, const CollectionViewing& viewing);

// The document kinds of collection files, by their extensions.
enum class CollectionFileKind {
    Current,  // ".kelvandrite", written as version 50
    Version3, // ".kv3", written as version 32
    Version2, // ".kvc", written as version 2
    Version1, // ".kvl", read only
};

std::string_view FileKindExtension(CollectionFileKind kind); // ".kelvandrite", ...
std::string_view FileKindName(CollectionFileKind kind);      // "Kelvandrite", "Kelvandrite 3", ...
// The kind whose extension ends the name (letter case ignored), or nothing.
std::optional<CollectionFileKind> FileKindForName(std::string_view fileName);
// The version code the program writes for a kind; nothing for the read-only first generation.
std::optional<std::int16_t> WrittenVersionCode(CollectionFileKind kind);

// The window title of a collection file: the name with the first occurrence of each collection-file
// extension removed, wherever it stands, in the order ".kelvandrite", ".kv3", ".kvc", ".kvl" (letter case
// ignored). "a.kv3.kvc" gives "a"; "x.kv3.kv3" gives "x.kv3".
std::string RemoveFileExtensionFromString(std::string_view name);

// The last path component of a file name ('/' and '\\' both separate).
std::string_view FileDisplayName(std::string_view fileName);

class CollectionDocument {
public:
    using SpecimenList = std::vector<std::shared_ptr<Specimen>>;

    CollectionDocument() = default;

    // The specimens in the order of the list rows; files are written and read in this order.
    const SpecimenList& specimens() const { return specimens_; }
    SpecimenList& specimens() { return specimens_; }
    std::size_t count() const { return specimens_.size(); }
    // Specimen i, or null for an index outside the list.
    std::shared_ptr<Specimen> specimen(std::size_t i) const;

    const std::string& description() const { return description_; }
    void setDescription(std::string text) { description_ = std::move(text); }

    // The file behind the document (a path, UTF-8); empty while it has none. Setting it also sets the
    // kind from the name's extension, and the title.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string fileName);
    bool hasFile() const { return !fileName_.empty(); }
    // The kind of the file behind the document; Current when the name carries no known extension.
    CollectionFileKind fileKind() const { return kind_; }
    void setFileKind(CollectionFileKind kind) { kind_ = kind; }
    // The title a window shows: the file's name without its collection-file extension.
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Unsaved changes. Set by every change a window makes; cleared only after a save has succeeded.
    bool modified() const { return modified_; }
    void setModified() { modified_ = true; }
    void clearModified() { modified_ = false; }

    const CollectionViewing& viewing() const { return viewing_; }
    CollectionViewing& viewing() { return viewing_; }
    void setViewing(CollectionViewing viewing) { viewing_ = std::move(viewing); }

private:
    SpecimenList specimens_;
    std::string description_;
    std::string fileName_;
    std::string title_;
    CollectionFileKind kind_ = CollectionFileKind::Current;
    bool modified_ = false;
    CollectionViewing viewing_;
};

} // namespace kv
