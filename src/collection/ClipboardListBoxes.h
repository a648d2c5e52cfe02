#pragma once
// The list boxes that take part in Edit > Copy and Edit > Paste. Each routes the command to the window
// that owns it: Copy asks the front document window for its text and puts that text on the clipboard;
// Paste hands the clipboard's text to that window unchanged, as the bytes it came as (PastedText.h). The list
// never looks into the text, and its own rows and selection play no part: which list of the window is meant
// is the window's business. The text goes on the clipboard as UTF-8 bytes of the type text/plain, which the
// program's own windows and other programs read as the same text that Qt's setText would give them.
//
// A command reaches a list only while it has the keyboard focus; the shell's Edit menu calls
// DispatchEditCopy / DispatchEditPaste, which hand it to the focused list.
#include "collection/PastedText.h"

#include <QByteArray>
#include <QListWidget>
#include <QString>
#include <QTableView>

#include <functional>

class QWidget;

namespace kv {

// ---- Owners ----------------------------------------------------------------------------------------
// A window owns a family of lists by implementing that family's interface; a list converts the front
// window to its family's interface and does nothing when the window is of another kind.

class ClipboardOwner {
public:
    virtual ~ClipboardOwner() = default;
    virtual QString ProcessCopyString() = 0;
    // The copy's text as the UTF-8 bytes that go on the clipboard, handed to `place`, which puts them there: a
    // window whose text may be large writes the bytes itself rather than a QString of twice their size. What a
    // window has to say about its copy (what it left out) it says once `place` has returned, so that what the
    // message says of the clipboard already holds while it stands.
    virtual void ProcessCopyUtf8(const std::function<void(QByteArray)>& place)
    {
        place(ProcessCopyString().toUtf8());
    }
    virtual void ProcessPasteString(const QString& text) = 0;
    // The pasted text as it came: a window whose paste may be long reads its UTF-8 bytes itself, under its
    // progress dialog, rather than a QString of twice their size made before the dialog.
    virtual void ProcessPasteText(const PastedText& text) { ProcessPasteString(text.toString()); }
    // False while the window has no text to offer (Copy then leaves the clipboard alone).
    virtual bool OffersCopy() const { return true; }
};

class CalculateClipboardOwner : public virtual ClipboardOwner {};
class DifferenceClipboardOwner : public virtual ClipboardOwner {};
class Graph2DClipboardOwner : public virtual ClipboardOwner {};
class LightingClipboardOwner : public virtual ClipboardOwner {};

// The collection window: its specimen list pastes specimens into the collection; its two inspector lists
// take the first pasted specimen as custom illuminant or relative reference.
class CollectionClipboardOwner : public virtual ClipboardOwner {
public:
    virtual void ProcessPasteStringCustIllumRef(const QString& text) = 0;
    virtual void ProcessPasteTextCustIllumRef(const PastedText& text)
    {
        ProcessPasteStringCustIllumRef(text.toString());
    }
};

// The search window pastes into its reference list and copies the selection of its focused list.
class SearchClipboardOwner {
public:
    virtual ~SearchClipboardOwner() = default;
    virtual void ProcessPasteString(const QString& text) = 0;
    virtual void ProcessPasteText(const PastedText& text) { ProcessPasteString(text.toString()); }
    // The specimen text of the selected row of the search window's focused list; empty when none.
    virtual QString ProcessCopyString() { return {}; }
};

// ---- The window a command refers to ---------------------------------------------------------------

// Marks a top-level window as a document window (collection, calculator, difference, graph, lighting
// windows); only those receive Copy and Paste.
void MarkDocumentWindow(QWidget* window);
bool IsDocumentWindow(const QWidget* window);

// The front visible document window, or null. By default the active window when it is a visible document
// window; SetFrontCopyWindowProvider replaces the look-up (tests, or a shell that keeps its own order).
QWidget* FrontCopyWindow();
void SetFrontCopyWindowProvider(std::function<QWidget*()> provider);

// The one search window, created on first use; installed by the search window's code.
void SetSearchWindowProvider(std::function<SearchClipboardOwner*()> provider);

// Something that handles Edit > Copy and Edit > Paste while it has the focus.
class EditCommandTarget {
public:
    virtual ~EditCommandTarget() = default;
    // True when the command was handled.
    virtual bool EditCopy() = 0;
    virtual bool EditPaste() = 0;
};

// Hand Edit > Copy / Paste to the focused widget when it is an EditCommandTarget; false when none is.
bool DispatchEditCopy();
bool DispatchEditPaste();

// ---- The lists ------------------------------------------------------------------------------------

// The collection window's specimen list (a view over the collection's list model). Home and End go to the
// first and last row (with Shift extending the selection), as in a list rather than a table.
class CustomListBoxCollection : public QTableView, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxCollection(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// The collection inspector's custom-illuminant and relative-reference lists (one row each at most).
// Copy copies the collection's selected specimens, as the specimen list does.
class CustomListBoxColllectionInspector : public QListWidget, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxColllectionInspector(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;

signals:
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class CustomListBoxCalculate : public QTableView, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxCalculate(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;
};

class CustomListBoxDifference : public QTableView, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxDifference(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;
};

class CustomListBoxGraph2D : public QTableView, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxGraph2D(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;
};

class CustomListBoxLighting : public QTableView, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxLighting(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;
};

// Paste goes to the search window whichever window is in front; Copy copies the selected specimen of the
// search window's focused list, and leaves the clipboard alone when no row is selected.
class CustomListBoxSearch : public QTableView, public EditCommandTarget {
    Q_OBJECT
public:
    explicit CustomListBoxSearch(QWidget* parent = nullptr);
    bool EditCopy() override;
    bool EditPaste() override;
};

} // namespace kv
