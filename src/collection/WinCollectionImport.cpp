// Attaching a collection read from another program's text file: the one step every importer shares.
#include "collection/WinCollection.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "files/CgatsReader.h"
#include "files/CollectionFile.h"
#include "settings/AppSettings.h"

#include <QTableView>

#include <new>

namespace kv {

TextImportResult WinCollection::ReadImportText(const QByteArray& bytes, const QString& displayName,
                                               const TextImportReader& reader)
{
    TextImportSettings settings;
    settings.viewing = ViewingFromAppSettings();
    settings.drawWithSpecimenColor = AppInstance().CollSpecDrawWithSpecimenColor;

    TextImportResult read;
    // The reader neither yields nor reports lines: the dialog shows what is being done and stays modal until
    // the collection is whole.
    ProgressOperation progress(QStringLiteral("Importing: ") + displayName, 1);
    try {
        read = reader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), settings);
    } catch (const std::bad_alloc&) {
        read.document.reset();
        read.message = std::string(kNotEnoughMemoryError);
    }
    progress.advance(1);
    // A refusal names the file it concerns; the reader names the line and field.
    if (!read.document)
        read.message = displayName.toStdString() + ": " + read.message;
    return read;
}

void WinCollection::attachImported(CollectionDocument& read)
{
    // A file that announces no specimen leaves the window empty and unchanged.
    if (read.count() == 0)
        return;
    // The window keeps its own file (the imported one), title and viewing settings, except an illuminant
    // the file named: its specimens were computed under it, and the window shows what they hold.
    if (read.viewing().illuminant != document_->viewing().illuminant) {
        document_->setViewing(read.viewing());
        loadViewingControls();
    }
    document_->specimens() = std::move(read.specimens());
    document_->setDescription(read.description());
    setListModified();
    refreshAfterDocumentChange();
    selectRows({0});
    LstId->setFocus();
    updateMenuItems();
}

} // namespace kv
