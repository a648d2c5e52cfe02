#pragma once
// Every question the collection window asks the user, behind one interface so that tests (and scripted
// use) can answer them. QtCollectionDialogs asks with the standard Qt dialogs.
#include "collection/FileDialogs.h"
#include "model/CollectionDocument.h"

#include <QPageLayout>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace kv {

class Graph2DView;
enum class G2DPictureFormat;

class CollectionDialogs {
public:
    enum class SaveChoice { Save, DontSave, Cancel };

    struct SaveTarget {
        QString path;              // the file to write (the Qt dialogs add the kind's extension)
        CollectionFileKind kind{}; // the kind selected in the dialog's list
    };

    // How a yes/no question is put: the captions of its two buttons, which of them Return presses, and
    // whether it carries the caution icon of a step that cannot be undone.
    struct ConfirmButtons {
        QString accept = QStringLiteral("Yes");
        QString reject = QStringLiteral("No");
        bool acceptIsDefault = false;
        bool caution = false;
    };

    struct GraphPictureTarget {
        QString path;             // the file to write (the Qt dialogs add the type's extension)
        G2DPictureFormat format;  // the picture type selected in the dialog's list
    };

    virtual ~CollectionDialogs() = default;

    // A save dialog offering the kinds in the order given; nothing when cancelled.
    virtual std::optional<SaveTarget> chooseSaveFile(QWidget* parent, const QString& suggestedName,
                                                     const std::vector<CollectionFileKind>& kinds) = 0;
    // The unsaved-changes prompt: default "Save...", cancel "Cancel", alternate "Do Not Save".
    virtual SaveChoice askSaveChanges(QWidget* parent, const QString& message, const QString& explanation) = 0;
    // A question answered with one of two buttons; true when the accept button was pressed.
    virtual bool confirm(QWidget* parent, const QString& message, const QString& explanation,
                         const ConfirmButtons& buttons) = 0;
    // The same with "Yes" (true) and "No", No the default.
    bool confirm(QWidget* parent, const QString& message, const QString& explanation)
    {
        return confirm(parent, message, explanation, ConfirmButtons{});
    }
    virtual void showMessage(QWidget* parent, const QString& message) = 0;
    // A picture file for a graph (its proposed name given), offering JPEG, PNG, TIFF and GIF; nothing when
    // cancelled.
    virtual std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget* parent, const QString& proposedName) = 0;
    // The page-setup dialog, always opened on the printer's defaults; the chosen page when confirmed.
    virtual std::optional<QPageLayout> pageSetup(QWidget* parent) = 0;
    // Prints the graph with the page set-up its window handed it (the graph asks for one first when the
    // window has none yet).
    virtual void printGraph(QWidget* parent, Graph2DView& graph) = 0;
};

// The file a collection is saved to: a name without the extension of a kind the program writes gets the
// extension of `kind`, the kind chosen in the dialog ("Paints" and "Paints.old" are saved as
// "Paints.kelvandrite" and "Paints.old.kelvandrite").
QString CollectionSavePath(const QString& chosen, CollectionFileKind kind);
// The file a graph picture is saved to: a name without a picture extension gets the one of `format`.
QString GraphPicturePath(const QString& chosen, G2DPictureFormat format);

class QtCollectionDialogs : public CollectionDialogs {
public:
    std::optional<SaveTarget> chooseSaveFile(QWidget* parent, const QString& suggestedName,
                                             const std::vector<CollectionFileKind>& kinds) override;
    SaveChoice askSaveChanges(QWidget* parent, const QString& message, const QString& explanation) override;
    using CollectionDialogs::confirm;
    bool confirm(QWidget* parent, const QString& message, const QString& explanation,
                 const ConfirmButtons& buttons) override;
    void showMessage(QWidget* parent, const QString& message) override;
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget* parent, const QString& proposedName) override;
    std::optional<QPageLayout> pageSetup(QWidget* parent) override;
    void printGraph(QWidget* parent, Graph2DView& graph) override;
};

// The filter text of a kind in a file dialog, e.g. "Kelvandrite 3 (*.kv3)".
QString FileDialogFilter(CollectionFileKind kind);


} // namespace kv
