#pragma once
// Every question the collection window asks the user, behind one interface so that tests (and scripted
// use) can answer them. QtCollectionDialogs asks with the standard Qt dialogs.
#include "model/CollectionDocument.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace kv {

class Graph2D;

class CollectionDialogs {
public:
    enum class SaveChoice { Save, DontSave, Cancel };

    struct SaveTarget {
        QString path;              // as chosen or typed, no extension added
        CollectionFileKind kind{}; // the kind selected in the dialog's list
    };

    virtual ~CollectionDialogs() = default;

    // A save dialog offering the kinds in the order given; nothing when cancelled.
    virtual std::optional<SaveTarget> chooseSaveFile(QWidget* parent, const QString& suggestedName,
                                                     const std::vector<CollectionFileKind>& kinds) = 0;
    // The unsaved-changes prompt: default "Save...", cancel "Cancel", alternate "Do Not Save".
    virtual SaveChoice askSaveChanges(QWidget* parent, const QString& message, const QString& explanation) = 0;
    // A yes/no question; true for yes.
    virtual bool confirm(QWidget* parent, const QString& message, const QString& explanation) = 0;
    virtual void showMessage(QWidget* parent, const QString& message) = 0;
    // A picture file for a graph (its proposed name given); nothing when cancelled.
    virtual std::optional<QString> chooseGraphPictureFile(QWidget* parent, const QString& proposedName) = 0;
    // Page setup starting from the printer's defaults; on confirmation the settings text is replaced.
    virtual bool pageSetup(QWidget* parent, QString& settings) = 0;
    // Prints a graph with the window's page settings (asking for them first when there are none).
    virtual void printGraph(QWidget* parent, Graph2D& graph, QString& settings) = 0;
};

class QtCollectionDialogs : public CollectionDialogs {
public:
    std::optional<SaveTarget> chooseSaveFile(QWidget* parent, const QString& suggestedName,
                                             const std::vector<CollectionFileKind>& kinds) override;
    SaveChoice askSaveChanges(QWidget* parent, const QString& message, const QString& explanation) override;
    bool confirm(QWidget* parent, const QString& message, const QString& explanation) override;
    void showMessage(QWidget* parent, const QString& message) override;
    std::optional<QString> chooseGraphPictureFile(QWidget* parent, const QString& proposedName) override;
    bool pageSetup(QWidget* parent, QString& settings) override;
    void printGraph(QWidget* parent, Graph2D& graph, QString& settings) override;
};

// The filter text of a kind in a file dialog, e.g. "Kelvandrite 3 (*.kv3)".
QString FileDialogFilter(CollectionFileKind kind);

} // namespace kv
