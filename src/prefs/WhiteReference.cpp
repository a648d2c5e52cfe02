/*
 * Turns the bytes of a collection file into App's white reference in two stages.
 * ReadWhiteReference parses and checks them and hands back a specimen or a message;
 * LoadWhiteReference reads the path and touches App only once a specimen has come back.
 */
#include "prefs/WhiteReference.h"

#include "files/CollectionFile.h"
#include "files/SafeRead.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

namespace kv {

WhiteReferenceRead ReadWhiteReference(std::string_view bytes)
{
    WhiteReferenceRead result;
    CollectionReadSettings settings;
    settings.threads = 1;
    const CollectionReadResult read = ReadCollection(bytes, settings);
    // The reader's own first message is passed on only when the version is a readable one and a
    // message exists; otherwise the general refusal text stands in.
    if (!read.document) {
        // A file of no known generation is no reference either.
        result.message = IsReadableCollectionVersion(read.version) && !read.messages.empty()
                             ? read.messages.front()
                             : std::string(kReferenceNotReflective);
        return result;
    }
    const auto& specimens = read.document->specimens();
    if (specimens.empty() || !specimens.front() || specimens.front()->Type != SpectrumType::Reflective) {
        result.message = std::string(kReferenceNotReflective);
        return result;
    }
    // A copy, because Init1nmData works on the specimen itself and the document read here ends
    // with this function.
    auto reference = std::make_shared<Specimen>(*specimens.front());
    // The calibration works on the 1-nm grid; a reference whose values cannot be put there is no use to it.
    if (!reference->Data1nmAvailable && !reference->Init1nmData()) {
        result.message = std::string(kReferenceNotReflective);
        return result;
    }
    result.reference = std::move(reference);
    return result;
}

std::string LoadWhiteReference(App& app, const QString& path)
{
    const FileReadResult file = ReadRegularFile(path, kMaxImportFileBytes);
    if (!file.ok()) return std::string(kReferenceMissing);
    WhiteReferenceRead read = ReadWhiteReference(std::string_view(file.bytes.constData(),
                                                                  static_cast<std::size_t>(file.bytes.size())));
    if (!read.reference) return read.message;
    // Both members are set together, after the last possible refusal.
    app.PR_RefSpecimen = std::move(read.reference);
    app.PR_RefSpecDefined = true;
    return {};
}

} // namespace kv
