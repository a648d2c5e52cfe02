#include "collection/TextFields.h"

#include "collection/ApplicationRule.h"
#include "collection/PastedText.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyleHints>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {
namespace {

constexpr char kRuleName[] = "kvTextFieldClipboardRule";

// The items' words are Qt's own, in the contexts Qt translates them in, so that a translated Qt names
// them as its own menus do.
constexpr char kLineEditContext[] = "QLineEdit";
constexpr char kTextControlContext[] = "QWidgetTextControl";
constexpr char kSpinBoxContext[] = "QAbstractSpinBox";

// A standard key's text after a tab, as Qt's context menus show it.
QString ShortcutText(std::optional<QKeySequence::StandardKey> key)
{
    if (!key || QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return {};
    return QLatin1Char('\t') + QKeySequence(*key).toString(QKeySequence::NativeText);
}

// What Qt's own menu of a kind of field gives its items beyond their words: each item's object name (which
// code that looks for an item finds it by, and which Qt gives or not as its version goes) and its icon. Read
// at each opening off the menu Qt makes for a read-only field of that kind, which asks the clipboard nothing
// and holds Copy and Select All (and a text edit's Copy Link Location), so that the names and icons are
// those of the Qt the program runs with, under the icon theme of the moment. The items that only an editable
// field's menu holds are named as Qt names its Copy: by the theme icon each asks for where Copy bears its
// icon's name, as every item of Qt's menu then does, and not at all where Copy bears none.
class QtItems {
public:
    // Items that Qt makes itself, with neither a name nor an icon (a spin box's steps).
    explicit QtItems(const char* context) : context_(context) {}
    QtItems(const char* context, std::unique_ptr<QMenu> readOnlyMenu)
        : context_(context)
    {
        for (const QAction* action : readOnlyMenu->actions())
            if (!action->isSeparator())
                items_.push_back({action->text().section(QLatin1Char('\t'), 0, 0), action->objectName(), action->icon()});
        const Seen* copy = find(QCoreApplication::translate(context_, "&Copy"));
        namedByIcon_ = copy != nullptr && copy->name == QLatin1String("edit-copy");
    }

    const char* context() const { return context_; }

    // The object name and icon of the item of these words, which asks the theme for `icon` (none where null).
    QString name(const QString& words, const char* icon) const
    {
        if (const Seen* seen = find(words)) return seen->name;
        return namedByIcon_ && icon != nullptr ? QString::fromLatin1(icon) : QString();
    }
    QIcon icon(const QString& words, const char* icon) const
    {
        if (const Seen* seen = find(words)) return seen->icon;
        return icon != nullptr ? QIcon::fromTheme(QString::fromLatin1(icon)) : QIcon();
    }

private:
    struct Seen {
        QString words, name;
        QIcon icon;
    };
    const Seen* find(const QString& words) const
    {
        for (const Seen& seen : items_)
            if (seen.words == words) return &seen;
        return nullptr;
    }

    const char* context_;
    std::vector<Seen> items_;
    bool namedByIcon_ = false;
};

QtItems QtLineEditItems()
{
    QLineEdit probe;
    probe.setReadOnly(true);
    return {kLineEditContext, std::unique_ptr<QMenu>(probe.createStandardContextMenu())};
}

// A text edit's and a plain text edit's menus are made alike, by the same control.
QtItems QtTextEditItems()
{
    QTextEdit probe;
    probe.setReadOnly(true);
    probe.setTextInteractionFlags(Qt::TextBrowserInteraction);
    return {kTextControlContext, std::unique_ptr<QMenu>(probe.createStandardContextMenu())};
}

// An item with Qt's words, and the object name and icon Qt gives it.
QAction* AddItem(QMenu* menu, const QtItems& qt, const char* text, std::optional<QKeySequence::StandardKey> key,
                 const char* icon, bool enabled, std::function<void()> command)
{
    const QString words = QCoreApplication::translate(qt.context(), text);
    QAction* item = menu->addAction(words + ShortcutText(key));
    item->setEnabled(enabled);
    if (const QIcon themed = qt.icon(words, icon); !themed.isNull()) item->setIcon(themed);
    item->setObjectName(qt.name(words, icon));
    QObject::connect(item, &QAction::triggered, menu, std::move(command));
    return item;
}

// The length of the text that a line edit edits: with an input mask, its blanks and separators too, which
// text() leaves out of what it gives.
int EditedLength(const QLineEdit* field)
{
    if (field->inputMask().isEmpty())
        return field->text().size();
    return field->inputMethodQuery(Qt::ImSurroundingText).toString().size();
}

// Whether all of what a line edit edits is selected, as Qt's menu judges it for its Select All.
bool AllSelected(const QLineEdit* field)
{
    return field->hasSelectedText() && field->selectionStart() == 0 && field->selectionEnd() == EditedLength(field);
}

// Qt's own paste into a line edit is an undo step of its own, neither taken back with the typing before it
// nor with the typing after it, and so is its menu's Delete. The field ends its step when its cursor moves,
// which is the one public means of ending it: there and back, quietly, where no selection would be lost
// (the removal of a selection ends the step before it itself). A field with nothing in it has nowhere to
// move to: its clear() changes nothing there but ends the step as well.
void EndLineEditUndoStep(QLineEdit* field)
{
    if (field->hasSelectedText())
        return;
    const QSignalBlocker quiet(field);
    if (EditedLength(field) == 0) {
        field->clear();
        return;
    }
    const int at = field->cursorPosition();
    field->setCursorPosition(at > 0 ? at - 1 : at + 1);
    field->setCursorPosition(at);
}

// The clipboard's text for a field's paste, read as a window's paste reads it; empty when it holds none. A
// paste of an empty text changes nothing (Qt's own paste would take the selection away with it): Qt's
// clipboard on X keeps the list of forms an owner gave, and an owner that has stopped answering since then
// gives an empty text after the timeout, which must not cost the user the text selected.
QString TextToPaste()
{
    const PastedText pasted = PastedText::OfClipboard();
    return pasted ? pasted.toString() : QString();
}

void PasteInto(QLineEdit* field)
{
    if (field->isReadOnly())
        return;
    // As Qt pastes: the text as it is, through the field's own insert (its validator, its length limit and
    // its undo).
    const QString text = TextToPaste();
    if (text.isEmpty())
        return;
    EndLineEditUndoStep(field);
    field->insert(text);
    EndLineEditUndoStep(field);
}

template <class Edit>
bool TakesText(const Edit* field)
{
    return (field->textInteractionFlags() & Qt::TextEditable) != 0;
}

template <class Edit>
void PasteInto(Edit* field)
{
    if (!TakesText(field))
        return;
    const QString text = TextToPaste();
    if (text.isEmpty())
        return;
    // As Qt pastes a plain text: one fragment, one undo step, in place of the selection.
    QTextCursor cursor = field->textCursor();
    cursor.insertFragment(QTextDocumentFragment::fromPlainText(text));
    field->setTextCursor(cursor);
    field->ensureCursorVisible();
}

// The line edit that a spin box edits its value in.
QLineEdit* EditOf(QAbstractSpinBox* spin)
{
    return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// The line edit that a paste key given to this widget goes to: the field itself, or the line edit that a
// spin box or an editable combo box hands its keys to.
QLineEdit* LineEditTaking(QObject* watched)
{
    if (auto* line = qobject_cast<QLineEdit*>(watched))
        return line;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
        return EditOf(spin);
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

// Qt's standard menu of an editable line edit, with Paste enabled.
QMenu* LineEditMenu(QLineEdit* field)
{
    auto* menu = new QMenu(field);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const QPointer<QLineEdit> f = field;
    const bool selected = field->hasSelectedText();
    const bool shown = field->echoMode() == QLineEdit::Normal;
    const QtItems qt = QtLineEditItems();
    AddItem(menu, qt, "&Undo", QKeySequence::Undo, "edit-undo", field->isUndoAvailable(),
            [f] { if (f) f->undo(); });
    AddItem(menu, qt, "&Redo", QKeySequence::Redo, "edit-redo", field->isRedoAvailable(),
            [f] { if (f) f->redo(); });
    menu->addSeparator();
    AddItem(menu, qt, "Cu&t", QKeySequence::Cut, "edit-cut", selected && shown,
            [f] { if (f) f->cut(); });
    AddItem(menu, qt, "&Copy", QKeySequence::Copy, "edit-copy", selected && shown,
            [f] { if (f) f->copy(); });
    AddItem(menu, qt, "&Paste", QKeySequence::Paste, "edit-paste", true,
            [f] { if (f) PasteInto(f.data()); });
    AddItem(menu, qt, "Delete", std::nullopt, "edit-delete", selected && !field->text().isEmpty(),
            [f] {
                if (!f || !f->hasSelectedText()) return;
                f->del();
                EndLineEditUndoStep(f.data());
            });
    menu->addSeparator();
    AddItem(menu, qt, "Select All", QKeySequence::SelectAll, "edit-select-all",
            !field->text().isEmpty() && !AllSelected(field), [f] { if (f) f->selectAll(); });
    return menu;
}

// Whether a step up or down is open to the spin box, as its own stepEnabled() tells Qt's menu; nullopt for
// a kind of spin box whose steps its public interface does not tell.
template <class Spin>
std::optional<std::pair<bool, bool>> Steps(const QAbstractSpinBox* spin)
{
    const auto* typed = qobject_cast<const Spin*>(spin);
    if (typed == nullptr)
        return std::nullopt;
    if (typed->isReadOnly())
        return std::pair{false, false};
    if (typed->wrapping())
        return std::pair{true, true};
    return std::pair{typed->value() < typed->maximum(), typed->value() > typed->minimum()};
}

// Qt's standard menu of an editable spin box: its line edit's, its own Select All in place of the line
// edit's, then its steps.
QMenu* SpinBoxMenu(QAbstractSpinBox* spin, QLineEdit* edit)
{
    std::optional<std::pair<bool, bool>> steps = Steps<QSpinBox>(spin);
    if (!steps) steps = Steps<QDoubleSpinBox>(spin);
    if (!steps) return nullptr;
    QMenu* menu = LineEditMenu(edit);
    const QPointer<QAbstractSpinBox> s = spin;
    QAction* lineSelectAll = menu->actions().constLast();
    auto* selectAll = new QAction(QCoreApplication::translate(kSpinBoxContext, "&Select All"), menu);
    selectAll->setShortcut(QKeySequence::SelectAll);
    QObject::connect(selectAll, &QAction::triggered, menu, [s] { if (s) s->selectAll(); });
    menu->insertAction(lineSelectAll, selectAll);
    menu->removeAction(lineSelectAll);
    delete lineSelectAll;
    menu->addSeparator();
    const QtItems qt(kSpinBoxContext);
    AddItem(menu, qt, "&Step up", std::nullopt, nullptr, steps->first, [s] { if (s) s->stepBy(1); });
    AddItem(menu, qt, "Step &down", std::nullopt, nullptr, steps->second,
            [s] { if (s) s->stepBy(-1); });
    menu->addSeparator();
    return menu;
}

// Qt's standard menu of an editable text edit or plain text edit, with Paste enabled; `link` the address
// under the pointer, which only a text edit whose links the user may reach offers to copy.
template <class Edit>
QMenu* TextEditMenu(Edit* field, const QString& link)
{
    const Qt::TextInteractionFlags flags = field->textInteractionFlags();
    const bool selects =
        (flags & (Qt::TextEditable | Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse)) != 0;
    auto* menu = new QMenu(field->viewport());
    const QPointer<Edit> f = field;
    const bool selected = field->textCursor().hasSelection();
    const QtItems qt = QtTextEditItems();
    AddItem(menu, qt, "&Undo", QKeySequence::Undo, "edit-undo", field->document()->isUndoAvailable(),
            [f] { if (f) f->undo(); });
    AddItem(menu, qt, "&Redo", QKeySequence::Redo, "edit-redo", field->document()->isRedoAvailable(),
            [f] { if (f) f->redo(); });
    menu->addSeparator();
    AddItem(menu, qt, "Cu&t", QKeySequence::Cut, "edit-cut", selected, [f] { if (f) f->cut(); });
    if (selects)
        AddItem(menu, qt, "&Copy", QKeySequence::Copy, "edit-copy", selected, [f] { if (f) f->copy(); });
    if (flags & (Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse))
        AddItem(menu, qt, "Copy &Link Location", std::nullopt, nullptr, !link.isEmpty(),
                [link] { QGuiApplication::clipboard()->setText(link); });
    AddItem(menu, qt, "&Paste", QKeySequence::Paste, "edit-paste", true, [f] { if (f) PasteInto(f.data()); });
    AddItem(menu, qt, "Delete", std::nullopt, "edit-delete", selected, [f] {
        if (!f) return;
        QTextCursor cursor = f->textCursor();
        cursor.removeSelectedText();
        f->setTextCursor(cursor);
    });
    if (selects) {
        menu->addSeparator();
        AddItem(menu, qt, "Select All", QKeySequence::SelectAll, "edit-select-all", !field->document()->isEmpty(),
                [f] { if (f) f->selectAll(); });
    }
    return menu;
}

// The text edit or plain text edit whose menu an event to this widget asks for: the field itself (the menu
// key) or the field whose viewport it is (the pointer).
QAbstractScrollArea* TextAreaOf(QWidget* widget)
{
    for (QWidget* candidate : {widget, widget->parentWidget()}) {
        auto* area = qobject_cast<QAbstractScrollArea*>(candidate);
        if (area == nullptr || (candidate != widget && area->viewport() != widget))
            continue;
        if (qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area))
            return area;
    }
    return nullptr;
}

void Show(QMenu* menu, const QPoint& at)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

// Shows the menu that Qt would show for an editable field, without the clipboard's question; false when the
// event is not for such a field, and Qt goes on as it would.
bool ShowFieldMenu(QWidget* widget, QContextMenuEvent* event)
{
    if (widget->contextMenuPolicy() != Qt::DefaultContextMenu && !TextAreaOf(widget))
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->isReadOnly()) return false;
        Show(LineEditMenu(line), event->globalPos());
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Qt hands the event to the combo box's line edit, whose menu it shows.
        QLineEdit* line = combo->isEditable() ? combo->lineEdit() : nullptr;
        if (line == nullptr || line->isReadOnly()) return false;
        Show(LineEditMenu(line), event->globalPos());
        return true;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        QLineEdit* edit = EditOf(spin);
        if (edit == nullptr || edit->isReadOnly()) return false;
        QMenu* menu = SpinBoxMenu(spin, edit);
        if (menu == nullptr) return false;
        // Where Qt places a spin box's menu: at the pointer, or for the menu key in the middle of the box.
        const QPoint at = event->reason() == QContextMenuEvent::Mouse
                              ? event->globalPos()
                              : spin->mapToGlobal(QPoint(event->pos().x(), 0)) + QPoint(spin->width() / 2, spin->height() / 2);
        Show(menu, at);
        return true;
    }
    if (QAbstractScrollArea* area = TextAreaOf(widget)) {
        if (area->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        if (auto* text = qobject_cast<QTextEdit*>(area)) {
            if (!TakesText(text)) return false;
            // The link is looked for where the event says, in the viewport's terms as Qt's text edit takes it,
            // whether the event came to the viewport (the pointer) or to the field (the menu key, at its cursor).
            Show(TextEditMenu(text, text->anchorAt(event->pos())), event->globalPos());
            return true;
        }
        auto* plain = static_cast<QPlainTextEdit*>(area);
        if (!TakesText(plain)) return false;
        Show(TextEditMenu(plain, QString()), event->globalPos());
        return true;
    }
    return false;
}

// Pastes into the editable field that the key was given to; false when the key is not for one.
bool PasteKey(QObject* watched)
{
    if (QLineEdit* line = LineEditTaking(watched)) {
        if (line->isReadOnly()) return false;
        PasteInto(line);
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(watched); text && TakesText(text)) {
        PasteInto(text);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(watched); plain && TakesText(plain)) {
        PasteInto(plain);
        return true;
    }
    return false;
}

class TextFieldFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ContextMenu:
            if (watched->isWidgetType() &&
                ShowFieldMenu(static_cast<QWidget*>(watched), static_cast<QContextMenuEvent*>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            // The field took the key before the window's shortcuts (its shortcut override), as Qt's own
            // fields take it; only its paste is done here.
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && PasteKey(watched)) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallTextFieldClipboardRule(QCoreApplication* application)
{
    InstallApplicationRule<TextFieldFilter>(application, QString::fromLatin1(kRuleName));
}

bool FocusGoesToOwnMenu(const QWidget* field, const QEvent* event)
{
    if (event->type() != QEvent::FocusOut ||
        static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        return false;
    const QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr && popup->parentWidget() == field;
}

} // namespace kv
