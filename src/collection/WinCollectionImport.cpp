// Attaching a collection read from another program's text file: the one step every importer shares.
#include "collection/WinCollection.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "files/CgatsReader.h"
#include "files/CollectionFile.h"
#include "files/SafeRead.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QFileInfo>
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

bool WinCollection::importText(const QString& path, const TextImportReader& reader)
{
    // From the first byte read to the collection shown: reading a large file takes as long as parsing it.
    const LongWork work;
    const QString displayName = QFileInfo(path).fileName();
    TextImportResult read;
    bool missing = false;
    {
        // The read from disk grows with the file as the reader does: the progress window stands from its start.
        ProgressOperation progress(QStringLiteral("Importing: ") + displayName, 1);
        const FileReadResult file = ReadRegularFile(path, kMaxImportFileBytes);
        missing = !file.ok();
        if (!missing)
            read = ReadImportText(file.bytes, displayName, reader);
        progress.advance(1);
    }
    if (missing) {
        dialogs_->showMessage(this, QString::fromUtf8(kSpectralFileMissing.data(),
                                                      static_cast<qsizetype>(kSpectralFileMissing.size())));
        return false;
    }
    if (!read.document) {
        dialogs_->showMessage(this, QString::fromStdString(read.message));
        return false;
    }
    attachImported(*read.document);
    return true;
}

} // namespace kv
