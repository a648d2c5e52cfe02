/*
 * Routes Copy and Paste from the list that has the keyboard focus to the window that owns the
 * data. The dispatch functions cast the focused widget to EditCommandTarget, and the list's
 * override then finds the front window and casts it to the interface of its own family. A list
 * stores no pointer to its owner: the window is looked up anew for each command. Two replaceable
 * look-ups, one for the front window and one for the search window, are the only state shared
 * here.
 */
#include "collection/ClipboardListBoxes.h"

#include "collection/SpecimenMime.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMimeData>
#include <QWidget>

#include <utility>

namespace kv {

namespace {

// The mark is a dynamic property of the window itself, so it goes away with the window and no
// register of marked windows has to be kept.
const char* const kDocumentWindowProperty = "kvDocumentWindow";

// Returns a reference, so that the setter assigns through it. The static is made on the first
// call, which lets a provider be installed at any point of start-up; until then it is empty and
// tests false.
std::function<QWidget*()>& FrontProvider()
{
    static std::function<QWidget*()> provider;
    return provider;
}

std::function<SearchClipboardOwner*()>& SearchProvider()
{
    static std::function<SearchClipboardOwner*()> provider;
    return provider;
}

// Copy: the owner's text goes onto the clipboard exactly as given, also when empty. A front window of
// another kind, or none, copies nothing and leaves the clipboard as it was.
template <class Owner>
bool CopyFromFront()
{
    // A cast of null gives null, so a missing front window and one of another kind leave by the
    // same exit.
    auto* owner = dynamic_cast<Owner*>(FrontCopyWindow());
    if (owner == nullptr || !owner->OffersCopy())
        return false;
    owner->ProcessCopyUtf8(
        [](QByteArray utf8) { QApplication::clipboard()->setMimeData(MakeTextMimeData(utf8)); });
    return true;
}

// The paste counterpart returns true as soon as a window of the right family is in front, even
// when the clipboard gives no text and `call` is not made. Passing the call in lets two lists with
// the same owner use different entry points.
template <class Owner, class Call>
bool PasteIntoFront(Call call)
{
    auto* owner = dynamic_cast<Owner*>(FrontCopyWindow());
    if (owner == nullptr)
        return false;
    if (const PastedText text = PastedText::OfClipboard())
        call(*owner, text);
    return true;
}

template <class View>
void SetUpList(View* view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace

void MarkDocumentWindow(QWidget* window)
{
    if (window != nullptr)
        window->setProperty(kDocumentWindowProperty, true);
}

// A window that was never marked returns an invalid QVariant, which toBool turns into false.
bool IsDocumentWindow(const QWidget* window)
{
    return window != nullptr && window->property(kDocumentWindowProperty).toBool();
}

// An installed provider replaces the look-up entirely: its result is returned as it is, null
// included, without the tests for visibility and for the mark.
QWidget* FrontCopyWindow()
{
    if (FrontProvider())
        return FrontProvider()();
    // With an unmarked window active, such as a dialog, the result is null and not the document
    // window behind it.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible() && IsDocumentWindow(active))
        return active;
    return nullptr;
}

// Setting an empty function brings back the default look-up.
void SetFrontCopyWindowProvider(std::function<QWidget*()> provider)
{
    FrontProvider() = std::move(provider);
}

void SetSearchWindowProvider(std::function<SearchClipboardOwner*()> provider)
{
    SearchProvider() = std::move(provider);
}

bool DispatchEditCopy()
{
    auto* target = dynamic_cast<EditCommandTarget*>(QApplication::focusWidget());
    return target != nullptr && target->EditCopy();
}

bool DispatchEditPaste()
{
    auto* target = dynamic_cast<EditCommandTarget*>(QApplication::focusWidget());
    return target != nullptr && target->EditPaste();
}

// ---- Collection ----

CustomListBoxCollection::CustomListBoxCollection(QWidget* parent) : QTableView(parent)
{
    SetUpList(this);
}

// Returns only the target index; the selection, with or without Shift, is made by the view from
// that index. The current column is kept, or column 1 taken when there is no current cell: End at
// column 3 of 500 rows gives row 499, column 3. An empty model falls through to the base class.
QModelIndex CustomListBoxCollection::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if ((action == MoveHome || action == MoveEnd) && model() != nullptr && model()->rowCount() > 0) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 1;
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

bool CustomListBoxCollection::EditCopy()
{
    return CopyFromFront<CollectionClipboardOwner>();
}

bool CustomListBoxCollection::EditPaste()
{
    return PasteIntoFront<CollectionClipboardOwner>(
        [](CollectionClipboardOwner& owner, const PastedText& text) { owner.ProcessPasteText(text); });
}

CustomListBoxColllectionInspector::CustomListBoxColllectionInspector(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CustomListBoxColllectionInspector::EditCopy()
{
    return CopyFromFront<CollectionClipboardOwner>();
}

bool CustomListBoxColllectionInspector::EditPaste()
{
    return PasteIntoFront<CollectionClipboardOwner>(
        [](CollectionClipboardOwner& owner, const PastedText& text) { owner.ProcessPasteTextCustIllumRef(text); });
}

// The base class handles the event first, so receivers of the signal run after the list has dealt
// with its focus change.
void CustomListBoxColllectionInspector::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    emit gotFocus();
}

// ---- The other windows' lists ----

#define KV_ROUTED_LIST(ClassName, Owner)                                                                       \
    ClassName::ClassName(QWidget* parent) : QTableView(parent) { SetUpList(this); }                           \
    bool ClassName::EditCopy() { return CopyFromFront<Owner>(); }                                              \
    bool ClassName::EditPaste()                                                                                \
    {                                                                                                          \
        return PasteIntoFront<Owner>([](Owner& owner, const PastedText& text) { owner.ProcessPasteText(text); }); \
    }

// Each use defines a constructor and both overrides, differing only in the owner family: Copy in
// the calculate list returns false while a graph window is in front.
KV_ROUTED_LIST(CustomListBoxCalculate, CalculateClipboardOwner)
KV_ROUTED_LIST(CustomListBoxDifference, DifferenceClipboardOwner)
KV_ROUTED_LIST(CustomListBoxGraph2D, Graph2DClipboardOwner)
KV_ROUTED_LIST(CustomListBoxLighting, LightingClipboardOwner)

#undef KV_ROUTED_LIST

CustomListBoxSearch::CustomListBoxSearch(QWidget* parent) : QTableView(parent)
{
    SetUpList(this);
}

// The first pair of parentheses fetches the stored function, the second calls it. With no row
// selected the command still counts as handled.
bool CustomListBoxSearch::EditCopy()
{
    SearchClipboardOwner* search = SearchProvider() ? SearchProvider()() : nullptr;
    if (search == nullptr)
        return false;
    const QString text = search->ProcessCopyString();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
    return true;
}

// The clipboard is tested first, so a paste without text never calls the provider, which may
// create the search window. Unlike Copy, this returns true even without a search window.
bool CustomListBoxSearch::EditPaste()
{
    if (const PastedText text = PastedText::OfClipboard(); text && SearchProvider()) {
        if (SearchClipboardOwner* search = SearchProvider()())
            search->ProcessPasteText(text);
    }
    return true;
}

} // namespace kv
