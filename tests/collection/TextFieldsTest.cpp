// Every kind of text field under the program's rule: its right-click menu asks the clipboard nothing and is
// Qt's own menu item for item, Paste enabled; its paste keys and its menu's Paste ask one question (the list
// of formats), read the one form chosen, and insert the text as Qt's own paste inserts it, undone as one step.
#include "FieldInput.h"
#include "HeldInput.h"
#include "LineEditMenuAgainstKeys.h"
#include "TestApplication.h"
#include "collection/TextFields.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// One kind of field: made in a window, the widget that takes the keyboard and the right-click, its text.
struct FieldKind {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<QString(QWidget*)> text;
    std::function<QWidget*(QWidget*)> clicked; // the widget under the pointer
    const char* typed;  // typed before the paste
    const char* pasted; // what the clipboard holds
};

QWidget* Itself(QWidget* w) { return w; }
QWidget* ViewportOf(QWidget* w) { return static_cast<QAbstractScrollArea*>(w)->viewport(); }
QWidget* SpinEdit(QWidget* w) { return w->findChild<QLineEdit*>(); }

const std::vector<FieldKind>& Kinds()
{
    static const std::vector<FieldKind> kinds = {
        {"line edit", [](QWidget* p) { return new QLineEdit(p); },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }, Itself, "ab", "Gr\xC3\xBCn 1"},
        {"spin box",
         [](QWidget* p) {
             auto* s = new QSpinBox(p);
             s->setRange(0, 100000);
             return s;
         },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->text(); }, SpinEdit, "1", "42"},
        {"double spin box",
         [](QWidget* p) {
             auto* s = new QDoubleSpinBox(p);
             s->setRange(0, 100000);
             s->setDecimals(0);
             return s;
         },
         [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->text(); }, SpinEdit, "1", "45"},
        {"text edit", [](QWidget* p) { return new QTextEdit(p); },
         [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }, ViewportOf, "ab", "Gr\xC3\xBCn 1"},
        {"plain text edit", [](QWidget* p) { return new QPlainTextEdit(p); },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }, ViewportOf, "ab",
         "Gr\xC3\xBCn 1"},
        {"editable combo box",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->setEditable(true);
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); },
         [](QWidget* w) -> QWidget* { return static_cast<QComboBox*>(w)->lineEdit(); }, "ab", "Gr\xC3\xBCn 1"},
    };
    return kinds;
}

// A menu's items as the user sees them, and as code that looks for them by name finds them.
struct Item {
    QString text;
    bool separator;
    bool enabled;
    QString shortcut;
    QString icon; // the name the icon theme was asked for, empty where the item has no icon
    QString name; // the item's object name
    bool operator==(const Item&) const = default;
};
std::vector<Item> ItemsOf(const QMenu* menu)
{
    std::vector<Item> items;
    for (const QAction* a : menu->actions())
        items.push_back({a->text(), a->isSeparator(), a->isEnabled(), a->shortcut().toString(), a->icon().name(),
                         a->objectName()});
    return items;
}
std::string Describe(const std::vector<Item>& items)
{
    std::string s;
    for (const Item& i : items) {
        if (i.separator) {
            s += "---\n";
            continue;
        }
        QString line = i.text + (i.enabled ? QStringLiteral(" [on]") : QStringLiteral(" [off]"));
        if (!i.shortcut.isEmpty()) line += QLatin1Char(' ') + i.shortcut;
        if (!i.icon.isEmpty()) line += QStringLiteral(" icon:") + i.icon;
        if (!i.name.isEmpty()) line += QStringLiteral(" name:") + i.name;
        s += line.toStdString() + "\n";
    }
    return s;
}
// An item's words without its mnemonic and shortcut.
QString Shown(const Item& item)
{
    return item.text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}
bool IsPaste(const Item& item) { return Shown(item) == QLatin1String("Paste"); }

// A menu as the user sees it: its object name (Qt names a line edit's menu) and its items.
struct MenuSeen {
    QString name;
    std::vector<Item> items;
    bool operator==(const MenuSeen&) const = default;
};
std::string Describe(const MenuSeen& menu)
{
    return "menu " + menu.name.toStdString() + "\n" + Describe(menu.items);
}

// What of a field's text is selected as its menu opens: nothing, its last character, all of it.
enum class Selected { None, End, All };

// An icon theme of the test's own, made current while each test runs, that holds every icon Qt's menus ask
// for and the names of their items besides, so that an item shows an icon exactly where its theme name was
// asked for, and the name asked for can be read back from it.
class IconTheme {
public:
    IconTheme()
        : oldName_(QIcon::themeName()), oldPaths_(QIcon::themeSearchPaths())
    {
        const QDir root(dir_.path());
        EXPECT_TRUE(root.mkpath(QStringLiteral("kv-test/16x16/actions")));
        QFile index(root.filePath(QStringLiteral("kv-test/index.theme")));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=kv-test\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        for (const char* name : {"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste", "edit-delete",
                                 "edit-select-all", "select-all", "link-copy"})
            EXPECT_TRUE(image.save(root.filePath(QStringLiteral("kv-test/16x16/actions/%1.png").arg(QLatin1String(name)))));
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("kv-test"));
        EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("edit-select-all")));
    }
    ~IconTheme()
    {
        QIcon::setThemeName(oldName_);
        QIcon::setThemeSearchPaths(oldPaths_);
    }
    IconTheme(const IconTheme&) = delete;
    IconTheme& operator=(const IconTheme&) = delete;

private:
    QTemporaryDir dir_;
    QString oldName_;
    QStringList oldPaths_;
};

void RemoveRule()
{
    delete qApp->findChild<QObject*>(QStringLiteral("kvTextFieldClipboardRule"), Qt::FindDirectChildrenOnly);
}

class TextFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        InstallTextFieldClipboardRule(qApp);
        Fresh();
    }
    void TearDown() override
    {
        if (QMenu* menu = test::OpenMenu()) menu->close();
        QApplication::processEvents();
        window.reset();
        RemoveRule();
        test::LetGoOfKeys();
    }

    // A window of its own for the next field.
    void Fresh()
    {
        window = std::make_unique<QWidget>();
        window->resize(320, 240);
        new QVBoxLayout(window.get());
    }

    // The field of that kind, shown in front with the keyboard.
    QWidget* Make(const FieldKind& kind) { return Make(kind.make); }
    QWidget* Make(const std::function<QWidget*(QWidget*)>& make)
    {
        QWidget* field = make(window.get());
        window->layout()->addWidget(field);
        // A spin box starts with its value's text: emptied, it holds what is typed.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->clear();
        window->show();
        field->setFocus();
        Activate();
        return field;
    }

    // The window in front with the keyboard again, as the window manager gives it back once a menu closes.
    void Activate()
    {
        window->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }

    // The menu that a right-click opens (at a point of the widget, its middle when none is given) or the
    // menu key, taken as soon as it is up (Qt's spin box runs its menu in a loop of its own) and closed after.
    MenuSeen MenuOf(QWidget* clicked, bool byMenuKey = false, QPoint at = QPoint(-1, -1))
    {
        MenuSeen seen;
        WithMenu(clicked, [&seen](QMenu* menu) { seen = {menu->objectName(), ItemsOf(menu)}; }, byMenuKey, at);
        return seen;
    }

    // Acts on the menu that a right-click opens, while it is up (a click on an item closes it), and closes it
    // after; false when no menu came up.
    bool WithMenu(QWidget* clicked, const std::function<void(QMenu*)>& act, bool byMenuKey = false,
                  QPoint at = QPoint(-1, -1))
    {
        bool seen = false, shown = false;
        QTimer::singleShot(0, [&] {
            if (QMenu* menu = test::OpenMenu()) {
                shown = true;
                const QPointer<QMenu> open = menu;
                act(menu);
                if (open && open->isVisible()) open->close();
            }
            seen = true;
        });
        if (byMenuKey)
            test::MenuKey(clicked);
        else
            test::RightClick(clicked, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen; })) << "the right-click was never taken";
        QApplication::processEvents();
        Activate();
        return shown;
    }

    // What is typed into the field with the keyboard, then selected of it.
    void TypeAndSelect(const QString& typed, Selected selected)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "active " << QApplication::activeWindow();
        if (!typed.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), typed);
        if (selected == Selected::End) Key(Qt::Key_Left, Qt::ShiftModifier);
        if (selected == Selected::All) Key(Qt::Key_A, Qt::ControlModifier);
    }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
};

// A field's state as its menu opens: the field, made in the window, the widget that is right-clicked and where
// (its middle when `at` is empty), what is typed into it and then selected, and items that the state
// enables or disables in Qt's menu (so that the case is sure to be in the state it is named for).
struct MenuCase {
    std::string name;
    std::function<QWidget*(QWidget*)> make;
    std::function<QWidget*(QWidget*)> clicked;
    QString typed;
    Selected selected;
    std::function<QPoint(QWidget*)> at;
    std::vector<std::pair<const char*, bool>> qtsItems;
};

std::vector<MenuCase> MenuCases()
{
    std::vector<MenuCase> cases;
    for (const FieldKind& kind : Kinds()) {
        const QString typed = QString::fromLatin1(kind.typed);
        cases.push_back({std::string(kind.name) + ", empty", kind.make, kind.clicked, {}, Selected::None, {}, {}});
        cases.push_back({std::string(kind.name) + ", typed, its end selected", kind.make, kind.clicked, typed,
                         Selected::End, {}, {}});
        cases.push_back({std::string(kind.name) + ", typed, all selected", kind.make, kind.clicked, typed,
                         Selected::All, {}, {}});
    }
    const auto line = [](std::function<void(QLineEdit*)> setUp) {
        return [setUp](QWidget* parent) -> QWidget* {
            auto* field = new QLineEdit(parent);
            setUp(field);
            return field;
        };
    };
    const auto password = line([](QLineEdit* f) { f->setEchoMode(QLineEdit::Password); });
    const auto masked = line([](QLineEdit* f) { f->setInputMask(QStringLiteral("999-999")); });
    cases.push_back({"password, its end selected", password, Itself, QStringLiteral("ab"), Selected::End, {},
                     {{"Copy", false}, {"Delete", true}}});
    cases.push_back({"input mask, all selected", masked, Itself, QStringLiteral("12"), Selected::All, {},
                     {{"Select All", false}}});
    cases.push_back({"input mask, its end selected", masked, Itself, QStringLiteral("12"), Selected::End, {},
                     {{"Select All", true}}});
    const auto spinAtTen = [](bool wraps) {
        return [wraps](QWidget* parent) -> QWidget* {
            auto* spin = new QSpinBox(parent);
            spin->setRange(0, 10);
            spin->setWrapping(wraps);
            return spin;
        };
    };
    cases.push_back({"wrapping spin box at its maximum", spinAtTen(true), SpinEdit, QStringLiteral("10"),
                     Selected::None, {}, {{"Step up", true}}});
    cases.push_back({"spin box at its maximum", spinAtTen(false), SpinEdit, QStringLiteral("10"), Selected::None, {},
                     {{"Step up", false}}});
    // A text edit whose links the user may reach, right-clicked on its link.
    const auto linked = [](QWidget* parent) -> QWidget* {
        auto* text = new QTextEdit(parent);
        text->setHtml(QStringLiteral("<a href=\"https://example.org/\">a link</a> and text"));
        text->setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
        return text;
    };
    const auto onTheLink = [](QWidget* w) {
        auto* text = static_cast<QTextEdit*>(w);
        QTextCursor cursor(text->document());
        cursor.setPosition(2);
        return text->cursorRect(cursor).center();
    };
    cases.push_back({"text edit with a link, on its link", linked, ViewportOf, {}, Selected::None, onTheLink,
                     {{"Copy Link Location", true}}});
    return cases;
}

// Opening the menu asks the clipboard nothing, and the menu is Qt's own, item for item (its words, shortcut,
// icon, object name, enabled or not; its separators; their order), in every state that enables or disables
// an item: a field left empty, with typed text, its end or all of it selected, in password echo, with an
// input mask, a spin box at its maximum, wrapping or not, a text edit's link. Paste is enabled by the
// program's rule, in every field that can be typed in, where Qt's is enabled by what the clipboard holds.
// Opened with a right-click on the field and with the menu key, which the window gives to the widget with
// the keyboard.
TEST_F(TextFields, MenuAsksNothingAndIsQtsOwnMenu)
{
    const IconTheme theme;
    for (const MenuCase& c : MenuCases()) {
        SCOPED_TRACE(c.name);
        QWidget* field = Make(c.make);
        TypeAndSelect(c.typed, c.selected);
        QWidget* clicked = c.clicked(field);
        const QPoint at = c.at ? c.at(field) : QPoint(-1, -1);
        for (bool byMenuKey : {false, true}) {
            SCOPED_TRACE(byMenuKey ? "the menu key" : "a right-click");
            std::shared_ptr<test::MimeQuestions> asked = test::SetCountedText(QStringLiteral("x"));
            const MenuSeen ours = MenuOf(clicked, byMenuKey, at);
            EXPECT_EQ(asked->all(), 0) << "the menu asked the clipboard " << asked->all() << " times";
            ASSERT_FALSE(ours.items.empty()) << "no menu opened";

            RemoveRule();
            MenuSeen expected = MenuOf(clicked, byMenuKey, at);
            InstallTextFieldClipboardRule(qApp);
            bool paste = false;
            for (Item& item : expected.items)
                if (IsPaste(item)) {
                    item.enabled = true;
                    paste = true;
                }
            EXPECT_TRUE(paste) << "Qt's menu has no Paste:\n" << Describe(expected);
            for (const auto& [text, enabled] : c.qtsItems) {
                const auto item = std::find_if(expected.items.begin(), expected.items.end(),
                                               [text](const Item& i) { return Shown(i) == QLatin1String(text); });
                ASSERT_NE(item, expected.items.end()) << text << " not in Qt's menu";
                EXPECT_EQ(item->enabled, enabled) << text << " in Qt's menu: the case is not in its state";
            }
            EXPECT_EQ(ours, expected) << "ours:\n" << Describe(ours) << "Qt's:\n" << Describe(expected);
        }
        Fresh();
    }
}

// The menu's Delete is an undo step of its own, as Qt's is: after typing, a Delete from the menu and more
// typing, each Undo takes back one of them in turn and each Redo does it again, as after Qt's own menu's
// Delete; for a part of the text and for all of it (the field left empty), with an input mask too.
TEST_F(TextFields, TheMenusDeleteIsAnUndoStepOfItsOwn)
{
    struct Case {
        const char* name;
        const FieldKind& kind;
        std::function<void(QWidget*)> setUp;
        const char* before;
        Selected selected;
        const char* after;
    };
    const auto none = [](QWidget*) {};
    const auto masked = [](QWidget* w) { static_cast<QLineEdit*>(w)->setInputMask(QStringLiteral("9999")); };
    const std::vector<FieldKind>& k = Kinds();
    const Case cases[] = {
        {"line edit, its end", k[0], none, "abcd", Selected::End, "XY"},
        {"line edit, all", k[0], none, "abcd", Selected::All, "XY"},
        {"input mask, all", k[0], masked, "1234", Selected::All, "56"},
        {"spin box, its end", k[1], none, "12", Selected::End, "34"},
        {"double spin box, all", k[2], none, "12", Selected::All, "34"},
        {"text edit, its end", k[3], none, "abcd", Selected::End, "XY"},
        {"text edit, all", k[3], none, "abcd", Selected::All, "XY"},
        {"plain text edit, all", k[4], none, "abcd", Selected::All, "XY"},
        {"editable combo box, its end", k[5], none, "abcd", Selected::End, "XY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field's text after each step: typing, the menu's Delete, typing, three Undos, three Redos.
        const auto steps = [&] {
            std::vector<QString> texts;
            QWidget* field = Make([&c](QWidget* parent) {
                QWidget* made = c.kind.make(parent);
                c.setUp(made);
                return made;
            });
            TypeAndSelect(QString::fromLatin1(c.before), c.selected);
            texts.push_back(c.kind.text(field));
            const bool shown = WithMenu(c.kind.clicked(field), [](QMenu* menu) {
                QAction* item = test::MenuItem(menu, QStringLiteral("Delete"));
                ASSERT_NE(item, nullptr);
                ASSERT_TRUE(item->isEnabled());
                test::ClickItem(menu, item);
            });
            EXPECT_TRUE(shown) << "no menu opened";
            texts.push_back(c.kind.text(field));
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.after));
            texts.push_back(c.kind.text(field));
            for (Qt::Key key : {Qt::Key_Z, Qt::Key_Z, Qt::Key_Z, Qt::Key_Y, Qt::Key_Y, Qt::Key_Y}) {
                Key(key, Qt::ControlModifier);
                texts.push_back(c.kind.text(field));
            }
            Fresh();
            return texts;
        };
        const std::vector<QString> ours = steps();
        RemoveRule();
        const std::vector<QString> qts = steps();
        InstallTextFieldClipboardRule(qApp);
        EXPECT_EQ(ours, qts) << "ours: " << QStringList(ours.begin(), ours.end()).join(QStringLiteral(" | ")).toStdString()
                             << "\nQt's: " << QStringList(qts.begin(), qts.end()).join(QStringLiteral(" | ")).toStdString();
    }
}

// With a part of the text selected with the arrow keys, each item of the menu leaves the field as the key it
// stands for does (Delete as the Delete key, Undo as Ctrl+Z, each also undone after), its Undo and Redo
// enabled as the field's own history says, and a menu closed with Escape changes nothing: in a line edit, in
// one made as the measurement windows' date field is made (its placeholder, no validator and no mask), with
// an input mask, with a validator, in an editable combo box and in a spin box.
TEST_F(TextFields, TheMenusItemsActAsTheirKeysOnASelectionMadeWithTheArrows)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<QLineEdit*(QWidget*)> edit;
        const char* typed;
        int from, length;
    };
    const auto itself = [](QWidget* w) { return static_cast<QLineEdit*>(w); };
    const auto inner = [](QWidget* w) { return w->findChild<QLineEdit*>(); };
    const auto line = [](std::function<void(QLineEdit*)> setUp) {
        return [setUp](QWidget* parent) -> QWidget* {
            auto* field = new QLineEdit(parent);
            setUp(field);
            return field;
        };
    };
    const Case cases[] = {
        {"line edit", line([](QLineEdit*) {}), itself, "2025-12-24", 5, 2},
        {"like the date field", line([](QLineEdit* f) { f->setPlaceholderText(QStringLiteral("YYYY-MM-DD")); }),
         itself, "2025-12-24", 5, 2},
        {"input mask", line([](QLineEdit* f) { f->setInputMask(QStringLiteral("9999-99-99")); }), itself,
         "20251224", 5, 2},
        {"validator",
         line([](QLineEdit* f) {
             f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), f));
         }),
         itself, "2025-12-24", 5, 2},
        {"editable combo box", Kinds()[5].make, [](QWidget* w) { return static_cast<QComboBox*>(w)->lineEdit(); },
         "2025-12-24", 5, 2},
        {"spin box", Kinds()[1].make, inner, "12345", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = c.edit(Make(c.make));
        ASSERT_NE(edit, nullptr);
        const QString typed = QString::fromLatin1(c.typed);
        test::HoldMenuAgainstKeys({edit, [&] { test::TypeAndSelectWithArrows(edit, typed, c.from, c.length); }});
        Fresh();
    }
}

// The clipboard's forms: a QString, and bytes in a charset that is not UTF-8.
struct FormCase {
    const char* name;
    const char* form;
    QByteArray (*bytes)(const QString&);
};
const FormCase kForms[] = {
    {"plain text", nullptr, nullptr},
    {"ISO-8859-1", "text/plain;charset=ISO-8859-1", [](const QString& t) { return t.toLatin1(); }},
};

// The three ways to paste, each into text typed before.
enum class Way { CtrlV, ShiftInsert, MenuPaste };
const std::pair<Way, const char*> kWays[] = {
    {Way::CtrlV, "Ctrl+V"}, {Way::ShiftInsert, "Shift+Insert"}, {Way::MenuPaste, "the menu's Paste"}};

// Each paste asks one question, the list of formats, before it reads, reads the one form chosen, and puts
// the text where the cursor stands; the field's Ctrl+Z takes the paste back and leaves what was typed.
TEST_F(TextFields, APasteAsksOneQuestionInsertsTheTextAndIsUndoneAsOneStep)
{
    for (const FieldKind& kind : Kinds())
        for (const FormCase& form : kForms)
            for (const auto& [way, wayName] : kWays) {
                SCOPED_TRACE(std::string(kind.name) + ", " + form.name + ", " + wayName);
                QWidget* field = Make(kind);
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(kind.typed));
                const QString before = kind.text(field);
                ASSERT_EQ(before, QString::fromLatin1(kind.typed));
                const QString pasted = QString::fromUtf8(kind.pasted);
                std::shared_ptr<test::MimeQuestions> asked =
                    test::SetCountedText(pasted, form.form, form.bytes ? form.bytes(pasted) : QByteArray());
                switch (way) {
                case Way::CtrlV: Key(Qt::Key_V, Qt::ControlModifier); break;
                case Way::ShiftInsert: Key(Qt::Key_Insert, Qt::ShiftModifier); break;
                case Way::MenuPaste: {
                    const bool shown = WithMenu(kind.clicked(field), [&asked](QMenu* menu) {
                        EXPECT_EQ(asked->all(), 0) << "the menu asked the clipboard";
                        QAction* paste = test::MenuItem(menu, QStringLiteral("Paste"));
                        ASSERT_NE(paste, nullptr);
                        ASSERT_TRUE(paste->isEnabled());
                        test::ClickItem(menu, paste);
                    });
                    ASSERT_TRUE(shown) << "no menu opened";
                    break;
                }
                }
                EXPECT_EQ(asked->questionsBeforeRead, 1) << "questions asked before the text was read";
                EXPECT_EQ(asked->questions, 1) << "questions asked in all";
                EXPECT_EQ(asked->reads, 1) << "forms read";
                EXPECT_EQ(kind.text(field), before + pasted);
                Key(Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(kind.text(field), before) << "Ctrl+Z did not take the paste back alone";
                Fresh();
            }
}

// An owner that has stopped answering, before Qt had its list of formats (none come) or after it (Qt's
// clipboard on X keeps the list, and the read comes back empty): the menu opens at once with Paste enabled,
// and each paste asks its one question and changes nothing, the text the user had selected included.
TEST_F(TextFields, AnOwnerThatDoesNotAnswerIsAskedOnceAndNothingIsPasted)
{
    struct Owner {
        const char* name;
        bool listedItsFormats;
    };
    for (const Owner owner : {Owner{"stopped before Qt had its formats", false}, Owner{"stopped after", true}})
        for (const FieldKind& kind : Kinds()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + owner.name);
            QWidget* field = Make(kind);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(kind.typed));
            Key(Qt::Key_A, Qt::ControlModifier);
            const QString before = kind.text(field);
            ASSERT_EQ(before, QString::fromLatin1(kind.typed));
            const auto stopped = [&] {
                auto asked = std::make_shared<test::MimeQuestions>();
                auto* mime = new test::CountedMime(asked);
                mime->setText(QString::fromUtf8(kind.pasted));
                if (owner.listedItsFormats)
                    mime->stopAnsweringReads();
                else
                    mime->stopAnswering();
                QApplication::clipboard()->setMimeData(mime);
                *asked = {};
                return asked;
            };
            for (Qt::Key key : {Qt::Key_V, Qt::Key_Insert}) {
                const std::shared_ptr<test::MimeQuestions> asked = stopped();
                Key(key, key == Qt::Key_V ? Qt::ControlModifier : Qt::ShiftModifier);
                EXPECT_EQ(asked->questions, 1);
                EXPECT_EQ(asked->reads > 0, owner.listedItsFormats) << "read " << asked->reads << " times";
                EXPECT_EQ(kind.text(field), before) << "the paste of nothing changed the field";
            }
            const std::shared_ptr<test::MimeQuestions> asked = stopped();
            const bool shown = WithMenu(kind.clicked(field), [&asked](QMenu* menu) {
                EXPECT_EQ(asked->all(), 0);
                QAction* paste = test::MenuItem(menu, QStringLiteral("Paste"));
                ASSERT_NE(paste, nullptr);
                EXPECT_TRUE(paste->isEnabled()) << "Paste not offered";
                if (paste->isEnabled()) test::ClickItem(menu, paste);
            });
            ASSERT_TRUE(shown) << "no menu opened";
            EXPECT_EQ(asked->questions, 1);
            EXPECT_EQ(kind.text(field), before) << "the menu's paste of nothing changed the field";
            Fresh();
        }
}

// A read-only field's menu is Qt's own, which offers no Paste and asks nothing; its paste keys paste nothing.
TEST_F(TextFields, AReadOnlyFieldOffersNoPasteAndAsksNothing)
{
    for (const FieldKind& kind : Kinds()) {
        if (std::string(kind.name) == "editable combo box") continue; // a combo box has no read-only state
        SCOPED_TRACE(kind.name);
        QWidget* field = Make(kind);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(kind.typed));
        const QString before = kind.text(field);
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->setReadOnly(true);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->setReadOnly(true);
        if (auto* text = qobject_cast<QTextEdit*>(field)) text->setReadOnly(true);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->setReadOnly(true);
        std::shared_ptr<test::MimeQuestions> asked = test::SetCountedText(QStringLiteral("7"));
        // Qt's own spin box menu runs in a loop of its own: its items are taken while it is up.
        const std::vector<Item> items = MenuOf(kind.clicked(field)).items;
        ASSERT_FALSE(items.empty()) << "no menu opened";
        EXPECT_EQ(asked->all(), 0);
        bool copy = false;
        for (const Item& item : items) {
            const QString shown = item.text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            EXPECT_FALSE(shown == QLatin1String("Paste") && item.enabled) << "Paste offered in a read-only field";
            copy = copy || shown == QLatin1String("Copy");
        }
        EXPECT_TRUE(copy) << Describe(items);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(kind.text(field), before);
        Fresh();
    }
}

// An item view's editors, opened with F2 as the user opens them: a text cell's line edit and a number
// cell's spin box, each with a Ctrl+V that asks one question (the spin box's validator still judging the
// text) and the menu that asks nothing.
TEST_F(TextFields, AnItemViewsEditorsAskAsEveryFieldDoes)
{
    auto* table = new QTableWidget(1, 2, window.get());
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("ab")));
    auto* number = new QTableWidgetItem;
    number->setData(Qt::EditRole, 1.0);
    table->setItem(0, 1, number);
    window->layout()->addWidget(table);
    window->show();
    table->setFocus();
    Activate();
    for (int column : {0, 1}) {
        SCOPED_TRACE(column == 0 ? "text cell" : "number cell");
        table->setCurrentCell(0, column);
        Key(Qt::Key_F2, Qt::NoModifier);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, table) << "F2 opened no editor";
        auto* spin = qobject_cast<QAbstractSpinBox*>(editor);
        QWidget* clicked = spin ? spin->findChild<QLineEdit*>() : editor;
        ASSERT_NE(clicked, nullptr);
        std::shared_ptr<test::MimeQuestions> asked = test::SetCountedText(QStringLiteral("7"));
        Key(Qt::Key_End, Qt::NoModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(asked->questionsBeforeRead, 1);
        EXPECT_EQ(asked->questions, 1);
        EXPECT_EQ(asked->reads, 1);
        const QString text = spin ? spin->text() : static_cast<QLineEdit*>(editor)->text();
        // The spin box's validator refuses a third decimal, as it refuses Qt's own paste of one.
        EXPECT_EQ(text, column == 0 ? QStringLiteral("ab7") : QStringLiteral("1.00"));

        // Last: the test's platform, which has no window manager, leaves no window active once a menu has
        // gone, and the view then ends the edit.
        asked = test::SetCountedText(QStringLiteral("7"));
        bool pasteOffered = false;
        ASSERT_TRUE(WithMenu(clicked, [&pasteOffered](QMenu* menu) {
            const QAction* paste = test::MenuItem(menu, QStringLiteral("Paste"));
            pasteOffered = paste != nullptr && paste->isEnabled();
        })) << "no menu opened";
        EXPECT_EQ(asked->all(), 0);
        EXPECT_TRUE(pasteOffered);
        Key(Qt::Key_Escape, Qt::NoModifier);
        table->setFocus();
    }
}

// A line edit takes a paste as Qt's own paste takes it: the same text from Ctrl+V here as from Qt's paste()
// in a twin field, for a text of several lines, over a selection, and where the length limit, a validator
// or an input mask cut or refuse it.
TEST_F(TextFields, ALineEditTakesThePasteAsQtsOwnPasteDoes)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* pasted;
        std::function<void(QLineEdit*)> setUp;
    };
    const Case cases[] = {
        {"lines", "ab", "one\ntwo\r\nthree\rfour\n", [](QLineEdit*) {}},
        {"over a selection", "abcd", "XY", [](QLineEdit* f) { f->setSelection(1, 2); }},
        {"length limit", "ab", "123456789", [](QLineEdit* f) { f->setMaxLength(6); }},
        {"validator refuses", "12", "x3", [](QLineEdit* f) { f->setValidator(new QIntValidator(0, 99999, f)); }},
        {"validator takes", "12", "34", [](QLineEdit* f) { f->setValidator(new QIntValidator(0, 99999, f)); }},
        {"input mask", "", "12ab34", [](QLineEdit* f) { f->setInputMask(QStringLiteral("999-999")); }},
        // A field emptied by a deletion: the paste is not taken back with it.
        {"after all was deleted", "ab", "XY",
         [](QLineEdit* f) {
             f->selectAll();
             f->del();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = static_cast<QLineEdit*>(Make(Kinds()[0]));
        auto* twin = new QLineEdit(window.get());
        for (QLineEdit* f : {field, twin}) {
            f->setText(QString::fromLatin1(c.typed));
            c.setUp(f);
        }
        field->setFocus();
        if (QString::fromLatin1(c.name) != QLatin1String("over a selection")) {
            field->setCursorPosition(1);
            twin->setCursorPosition(1);
        }
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        twin->paste();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), twin->text());
        EXPECT_EQ(field->cursorPosition(), twin->cursorPosition());
        field->undo();
        twin->undo();
        EXPECT_EQ(field->text(), twin->text()) << "undone";
        Fresh();
    }
}

} // namespace
} // namespace kv
