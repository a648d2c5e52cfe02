/*
 * Adapts WinCollection to the window and factory interfaces the shell works with, so that the
 * shell opens, titles and fills collection windows without knowing their class. The factory reads
 * a collection file or an import text into a CollectionDocument and hands it back; a handle made
 * by create() then passes that document to its window. Reading and showing are separate steps, and
 * a read that yields no document leaves the caller's pointer as it was.
 */
#include "app/CollectionWindowFactory.h"

#include "collection/WinCollection.h"
#include "files/CgatsReader.h"
#include "files/CollectionFile.h"
#include "files/ExchangeText.h"
#include "files/VendorText.h"

#include <QMenuBar>
#include <QPointer>

namespace kv {
namespace {

// Maps a format to the function that parses its text. An empty function means that the format has
// no text reader here, and canImport rests on exactly that, so a new case in the switch also makes
// its format importable.
WinCollection::TextImportReader ReaderFor(ImportFormat format)
{
    // The inner lambda takes the flavour by value because it is called after ReaderFor has
    // returned.
    const auto cgats = [](CgatsFlavour flavour) {
        return [flavour](std::string_view bytes, const TextImportSettings& settings) {
            return ReadCGATSText(bytes, flavour, settings);
        };
    };
    switch (format) {
    case ImportFormat::CGATS17: return cgats(CgatsFlavour::CGATS17);
    case ImportFormat::XRiteCGATS17: return cgats(CgatsFlavour::XRite);
    case ImportFormat::ColorBurstCGATS17: return cgats(CgatsFlavour::ColorBurst);
    case ImportFormat::SOCS: return cgats(CgatsFlavour::SOCS);
    case ImportFormat::MeasureTool: return ReadMeasureToolText;
    case ImportFormat::Kelvandrite1or2: // refused with a message of its own
    case ImportFormat::Kelvandrite3:
    case ImportFormat::Kelvandrite5: return ReadExchangeText;
    case ImportFormat::SpreadsheetH: return ReadSpreadsheetText;
    case ImportFormat::MurakamiExcel: return ReadMurakamiExcelText;
    case ImportFormat::ColorMunki: return ReadColorMunkiText;
    case ImportFormat::StellarNet: return ReadStellarNetText;
    case ImportFormat::SolarLaserSDH: return ReadSolarLaserSDHText;
    case ImportFormat::Spectro1: return ReadSpectro1Text;
    case ImportFormat::SekonicC7000: return ReadSekonicC7000Text;
    default: return {};
    }
}

// The handle never deletes its window. The QPointer turns null once Qt destroys the window, which
// is why the methods test it before use: a handle may outlive what it points to.
class WinCollectionHandle final : public CollectionWindowHandle {
public:
    WinCollectionHandle() : window_(new WinCollection(std::make_shared<CollectionDocument>())) {}

    QWidget* window() const override { return window_; }
    void installMenuBar(QMenuBar* bar) override
    {
        if (window_) window_->installMenuBar(bar);
    }
    QSize preferredSize() const override
    {
        if (!window_) return {};
        const QMenuBar* bar = window_->menuBar();
        // The design height leaves out the menu bar, so its height is added when it takes room
        // inside the window; a native bar, shown outside it, adds nothing. isVisibleTo answers for
        // a window not yet shown, where isVisible would say false.
        const int barHeight =
            bar && bar->isVisibleTo(window_) && !bar->isNativeMenuBar() ? bar->sizeHint().height() : 0;
        return {WinCollection::kDesignWidth, WinCollection::kDesignHeight + barHeight};
    }
    void setTitle(const QString& title) override
    {
        if (!window_) return;
        window_->setDocumentTitle(title);
    }
    QString collectionFile() const override
    {
        return window_ ? QString::fromStdString(window_->document()->fileName()) : QString();
    }
    void resetSaveState() override
    {
        if (window_) window_->resetListModified();
    }
    void showCollection(const QString& path, std::shared_ptr<CollectionDocument> document) override
    {
        if (!window_ || !document) return;
        const QString title = window_->documentTitle();
        window_->attachOpened(path, *document);
        // The shell's title (" copy" for a second window of the same name) stands over the file's own.
        window_->setDocumentTitle(title);
    }
    void importFile(const QString& path, ImportFormat, std::shared_ptr<CollectionDocument> document) override
    {
        if (!window_) return;
        // The window stays bound to the imported file, which Save must never overwrite.
        const QString title = window_->documentTitle();
        // The name, the mark and the title are set even when no document came with the import; the
        // contents are attached last, and only if there are any.
        window_->document()->setFileName(path.toStdString());
        window_->markImported(true);
        window_->setDocumentTitle(title);
        if (document) window_->attachImported(*document);
    }

private:
    QPointer<WinCollection> window_;
};

class WinCollectionFactory final : public CollectionWindowFactory {
public:
    std::unique_ptr<CollectionWindowHandle> create() override { return std::make_unique<WinCollectionHandle>(); }
    // Messages can come back together with a document, so they alone do not tell that reading
    // failed: the caller has to look at the document.
    QStringList readCollection(const QString& path, std::shared_ptr<CollectionDocument>& document) override
    {
        CollectionReadResult read = WinCollection::ReadCollectionFile(path, ViewingFromAppSettings());
        QStringList messages;
        for (const std::string& message : read.messages) messages << QString::fromStdString(message);
        if (read.document) document = std::move(read.document);
        return messages;
    }
    bool canImport(ImportFormat format) const override { return static_cast<bool>(ReaderFor(format)); }
    QString readImport(const QByteArray& bytes, ImportFormat format, const QString& displayName,
                       std::shared_ptr<CollectionDocument>& document) override
    {
        const WinCollection::TextImportReader reader = ReaderFor(format);
        // Without a reader the reply is empty, as it is on success, but the document stays
        // untouched. canImport tells the two apart beforehand.
        if (!reader) return {};
        TextImportResult read = WinCollection::ReadImportText(bytes, displayName, reader);
        if (!read.document) return QString::fromStdString(read.message);
        document = std::move(read.document);
        return {};
    }
};

} // namespace

std::unique_ptr<CollectionWindowFactory> MakeWinCollectionFactory()
{
    return std::make_unique<WinCollectionFactory>();
}

} // namespace kv
