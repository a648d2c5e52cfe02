#pragma once
// The white reference of the Photo Research instruments: the known reflectance of their white tile, taken
// from the first specimen of a collection file of any generation. The file is read by the collection file
// reader, so a damaged file is refused the same way a collection is.
#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace kv {

class App;
class Specimen;

inline constexpr std::string_view kReferenceMissing = "The Photo Research reference file does not exist";
inline constexpr std::string_view kReferenceNotReflective =
    "The selected reference specimen was not opened because it was not a reflective specimen.";

struct WhiteReferenceRead {
    std::shared_ptr<Specimen> reference; // the first specimen, reflective, with its 1-nm data; null on refusal
    std::string message;                 // why the file was refused
};

// The white reference held in a collection file's bytes: its first specimen, when that is reflective.
WhiteReferenceRead ReadWhiteReference(std::string_view bytes);

// Reads the file at path and, when it holds a reflective first specimen, makes it App's white reference.
// A refused file changes nothing: the reference in force stays, and stays in use. Returns the refusal's
// message, empty on success.
std::string LoadWhiteReference(App& app, const QString& path);

} // namespace kv
