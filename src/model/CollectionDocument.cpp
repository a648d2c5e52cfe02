/*
 * Keeps the derived parts of a collection in step with the choices behind them. The viewing
 * setters work out a spectrum or an RGB matrix together with its code or name, and ComputeAsRead
 * hands the finished set to a specimen's colorimetry. One small table of file kinds answers the
 * questions about extensions, names and version codes, and setFileName uses it to derive a
 * document's kind and title from its path.
 */
#include "model/CollectionDocument.h"

#include "base/TextLines.h"
#include "colour/ReferenceTables.h"

#include <array>

namespace kv {

bool CollectionViewing::setIlluminant(int code)
{
    if (code < 0 || code >= kIlluminantCount)
        return false;
    if (code == CodeOf(Illuminant::Custom)) {
        if (customIlluminantDefined && customIlluminant)
            currentIlluminant = customIlluminant->Copy1nm();
    } else {
        // The table row is read on the next line, so the tables must have been built by then.
        BuildReferenceTables();
        currentIlluminant = gIlluminantSPD[static_cast<std::size_t>(code)];
    }
    illuminant = code;
    return true;
}

bool CollectionViewing::setRGBWorkingSpace(std::string_view name)
{
    // Custom is caught before the named spaces are looked up, because its numbers come from
    // customRGB. The callee then assigns customRGB from a reference to itself, which is a plain
    // self-assignment.
    if (EqualsIgnoreCase(name, "Custom"))
        return customRGB && setCustomRGBWorkingSpace(*customRGB);
    // The result goes into a local matrix first, so an unknown name leaves the space in force
    // whole.
    RGBMatrix matrix{};
    const auto inverse = RGBWorkingSpace(name, 0, 0, 0, 0, 0, 0, 0, 0, 0, matrix);
    if (!inverse)
        return false;
    // The name is kept as the caller spelled it.
    rgbSpace = std::string(name);
    xyzToRgb = matrix;
    invGamma = *inverse;
    compand = CompandingKindForName(name);
    return true;
}

bool CollectionViewing::setCustomRGBWorkingSpace(const RGBPrimaries& primaries)
{
    RGBMatrix matrix{};
    const auto inverse = CustomRGBWorkingSpace(primaries, matrix);
    if (!inverse)
        return false;
    customRGB = primaries;
    rgbSpace = "Custom";
    xyzToRgb = matrix;
    invGamma = *inverse;
    compand = kCompandingPower;
    return true;
}

// The setters are needed here: a plain CollectionViewing already carries the default illuminant
// code, but its spectrum, its matrix and its space name are still unfilled.
CollectionViewing CollectionViewing::Defaults()
{
    CollectionViewing v;
    v.setIlluminant(CodeOf(kDefaultIlluminant));
    v.setRGBWorkingSpace("sRGB");
    return v;
}

// The settings are stored before the computation, so the specimen carries them even when false
// comes back.
bool ComputeAsRead(Specimen& specimen, const CollectionViewing& viewing)
{
    specimen.observer = viewing.observer;
    specimen.IlluminantIndex = viewing.illuminant;
    specimen.CIECAM02La = viewing.La;
    specimen.CIECAM02ccoef = viewing.c;
    specimen.CIECAM02Nc = viewing.Nc;
    specimen.CIECAM02F = viewing.F;
    return specimen.ComputeColorimetry(viewing.observer, viewing.currentIlluminant, false, nullptr, false, nullptr,
                                       viewing.La, viewing.c, viewing.Nc, viewing.F, viewing.xyzToRgb,
                                       viewing.invGamma, viewing.compand);
}

namespace {

struct KindRow {
    CollectionFileKind kind;
    std::string_view extension;
    std::string_view name;
    std::int16_t written; // 0: never written
};

// In the order the title removes the extensions.
constexpr std::array<KindRow, 4> kKinds{{
    {CollectionFileKind::Current, ".kelvandrite", "Kelvandrite", 50},
    {CollectionFileKind::Version3, ".kv3", "Kelvandrite 3", 32},
    {CollectionFileKind::Version2, ".kvc", "Kelvandrite 2", 2},
    {CollectionFileKind::Version1, ".kvl", "Kelvandrite 1", 0},
}};

// A value outside the enumerators gets the Current row, so the callers need no failure path.
const KindRow& RowOf(CollectionFileKind kind)
{
    for (const auto& row : kKinds)
        if (row.kind == kind)
            return row;
    return kKinds[0];
}

} // namespace

std::string_view FileKindExtension(CollectionFileKind kind) { return RowOf(kind).extension; }
std::string_view FileKindName(CollectionFileKind kind) { return RowOf(kind).name; }

std::optional<CollectionFileKind> FileKindForName(std::string_view fileName)
{
    for (const auto& row : kKinds)
        if (EndsWithIgnoreCase(fileName, row.extension))
            return row.kind;
    return std::nullopt;
}

std::optional<std::int16_t> WrittenVersionCode(CollectionFileKind kind)
{
    const auto code = RowOf(kind).written;
    if (code == 0)
        return std::nullopt;
    return code;
}

// Each extension is looked for once, in what the earlier removals left. From "a.kv.kvl3" the last
// row takes ".kvl", and the "a.kv3" that results stays, because the ".kv3" row has already had its
// turn.
std::string RemoveFileExtensionFromString(std::string_view name)
{
    std::string title(name);
    for (const auto& row : kKinds) {
        const auto at = FindIgnoreCase(title, row.extension);
        if (at != std::string_view::npos)
            title.erase(at, row.extension.size());
    }
    return title;
}

// The result is a view into the argument and must not outlive it. A name ending in a separator
// gives an empty view.
std::string_view FileDisplayName(std::string_view fileName)
{
    const auto slash = fileName.find_last_of("/\\");
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

std::shared_ptr<Specimen> CollectionDocument::specimen(std::size_t i) const
{
    return i < specimens_.size() ? specimens_[i] : nullptr;
}

// Kind and title are both worked out from the stored name, replacing whatever setFileKind or
// setTitle put there. "/data/Tiles.KV3" gives Version3 and the title "Tiles".
void CollectionDocument::setFileName(std::string fileName)
{
    fileName_ = std::move(fileName);
    kind_ = FileKindForName(fileName_).value_or(CollectionFileKind::Current);
    title_ = RemoveFileExtensionFromString(FileDisplayName(fileName_));
}

} // namespace kv
