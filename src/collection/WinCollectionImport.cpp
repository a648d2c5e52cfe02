// Attaching a collection read from another program's text file: the one step every importer shares.
#include "collection/WinCollection.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "files/CgatsReader.h"
#include "files/CollectionFile.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTableView>

#include <new>

namespace kv {

bool WinCollection::importText(const QString& path, const TextImportReader& reader)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_->showMessage(this, QString::fromUtf8(kSpectralFileMissing.data(),
                                                      static_cast<qsizetype>(kSpectralFileMissing.size())));
        return false;
    }
    TextImportSettings settings;
    settings.viewing = document_->viewing();
    settings.drawWithSpecimenColor = AppInstance().CollSpecDrawWithSpecimenColor;

    TextImportResult read;
    {
        // The reader neither yields nor reports lines: the dialog shows what is being done and stays modal
        // until the collection is whole.
        ProgressOperation progress(QStringLiteral("Importing: ") + QFileInfo(path).fileName(), 1);
        try {
            const QByteArray bytes = file.readAll();
            file.close();
            read = reader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), settings);
        } catch (const std::bad_alloc&) {
            read.document.reset();
            read.message = std::string(kNotEnoughMemoryError);
        }
        progress.advance(1);
    }
    if (!read.document) {
        dialogs_->showMessage(this, QString::fromStdString(read.message));
        return false;
    }
    // A file that announces no specimen leaves the window empty and unchanged.
    if (read.document->count() == 0)
        return true;

    // The window keeps its own file (the imported one), title and viewing settings.
    document_->specimens() = std::move(read.document->specimens());
    document_->setDescription(read.document->description());
    setListModified();
    refreshAfterDocumentChange();
    selectRows({0});
    LstId->setFocus();
    updateMenuItems();
    return true;
}

} // namespace kv
