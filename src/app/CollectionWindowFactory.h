#pragma once
// What the shell needs of a collection window, so that the collection commands (New, Open, documents handed
// over at start, Import, Close) work with whichever collection window the program is built with, and tests
// can drive them with a window of their own.
#include "app/ImportClassifier.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QMenuBar;
class QWidget;

namespace kv {

class CollectionDocument;

class CollectionWindowHandle {
public:
    virtual ~CollectionWindowHandle() = default;

    // The top-level window. It deletes itself once it has closed (Qt::WA_DeleteOnClose).
    virtual QWidget* window() const = 0;
    // Gives the window its menu bar (the shell's factory builds it).
    virtual void installMenuBar(QMenuBar* bar) = 0;
    virtual void setTitle(const QString& title) = 0;
    // The size the window asks for (its layout with its menu bar); the shell gives less on a small screen.
    virtual QSize preferredSize() const;
    // The file the window is bound to (collection file, or the imported text file); empty when none.
    virtual QString collectionFile() const = 0;
    // A new window starts with no unsaved changes and Save disabled (Save As too, for an opened file).
    virtual void resetSaveState() = 0;

    // Binds the window to a collection file and shows the collection read from it (see readCollection).
    virtual void showCollection(const QString& path, std::shared_ptr<CollectionDocument> document) = 0;

    // Binds the window to an import file and shows the collection read from it (see readImport).
    virtual void importFile(const QString& path, ImportFormat format, std::shared_ptr<CollectionDocument> document) = 0;
};

inline QSize CollectionWindowHandle::preferredSize() const
{
    return window() ? window()->size() : QSize();
}

class CollectionWindowFactory {
public:
    virtual ~CollectionWindowFactory() = default;
    // A new, empty collection window, not yet shown.
    virtual std::unique_ptr<CollectionWindowHandle> create() = 0;
    // Reads a collection file, before any window is made for it. On refusal the document stays null and the
    // messages say why, in order (the first names the file, or says that it does not exist).
    virtual QStringList readCollection(const QString& path, std::shared_ptr<CollectionDocument>& document) = 0;
    // Whether its windows have a reader for files of that format (asked before a window is made for one).
    virtual bool canImport(ImportFormat format) const = 0;
    // Reads an import file of that format into a collection, before any window is made for it. On refusal the
    // document stays null and the message says why.
    virtual QString readImport(const QByteArray& bytes, ImportFormat format, const QString& displayName,
                               std::shared_ptr<CollectionDocument>& document) = 0;
};

// The factory for the program's own collection window.
std::unique_ptr<CollectionWindowFactory> MakeWinCollectionFactory();

} // namespace kv
