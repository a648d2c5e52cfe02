// Copy and Paste in the specialised lists reach the window in front, unchanged, and do nothing when no
// window of the list's owner kind is in front.
#include "CollectionTestSupport.h"

#include "collection/ClipboardListBoxes.h"
#include "collection/WinCollection.h"

#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FlatSpecimen;

// A calculator-like owner window recording what it was handed.
class FakeCalculator : public QWidget, public CalculateClipboardOwner {
public:
    // Returns copyText as the test set it, so a test controls exactly what a copy should put on
    // the clipboard.
    QString ProcessCopyString() override { return copyText; }
    void ProcessPasteString(const QString& text) override { pasted.push_back(text); }
    QString copyText;
    // Holds one entry per ProcessPasteString call. The size therefore tells whether the owner was
    // called, which a single stored string could not show for repeated or empty text.
    std::vector<QString> pasted;
};

// A small record form for the tests: "type<TAB>id" per specimen, each record ended by a form feed.
WinCollection::SpecimenTextCodec TestCodec()
{
    WinCollection::SpecimenTextCodec codec;
    // The type is written as its enum number, so a reflective specimen "P1" becomes "3", a tab,
    // "P1" and a form feed. The samples are not written.
    codec.write = [](const std::vector<std::shared_ptr<Specimen>>& specimens) {
        QString text;
        for (const auto& s : specimens)
            text += QString::number(static_cast<int>(s->Type)) + '\t' + QString::fromStdString(s->Id1) + QChar(12);
        return text;
    };
    codec.read = [](const QString& text) {
        std::vector<std::shared_ptr<Specimen>> specimens;
        // Each record ends in a form feed, so splitting leaves an empty piece after the last one.
        // SkipEmptyParts drops it, and empty text gives no specimens.
        for (const QString& record : text.split(QChar(12), Qt::SkipEmptyParts)) {
            const QStringList fields = record.split('\t');
            // A record without exactly one tab is skipped while the records around it are still
            // read.
            if (fields.size() != 2)
                continue;
            // The text carries no samples, so each specimen read back is flat at 50. Only its type
            // and id come from the clipboard.
            specimens.push_back(FlatSpecimen(fields[1].toStdString(), 50,
                                             static_cast<SpectrumType>(fields[0].toInt())));
        }
        return specimens;
    };
    return codec;
}

// Gives each test a known clipboard text, scripted dialogs and the small record form above. The
// front window provider and the codec are set through free or static functions and outlive a test,
// so TearDown puts both back.
class ClipboardLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        // A marker text: a test that still finds "before" knows that nothing was copied over it.
        QApplication::clipboard()->setText("before");
        dialogs = std::make_shared<test::ScriptedDialogs>();
        WinCollection::SetSpecimenTextCodec(TestCodec());
    }
    void TearDown() override
    {
        // The tests install lambdas that capture their local windows by reference. Those windows
        // are gone by now, so the provider must not stay installed.
        SetFrontCopyWindowProvider({});
        // Later suites in the same program expect the program's own clipboard text.
        WinCollection::SetSpecimenTextCodec(WinCollection::defaultSpecimenTextCodec());
    }
    std::unique_ptr<WinCollection> collection(int specimens)
    {
        auto w = std::make_unique<WinCollection>();
        // The unique_ptr owns the window. If closing also deleted it, it would be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        // Ids follow the row number, P0, P1 and so on, so a test can tell from the id which row
        // was copied.
        for (int i = 0; i < specimens; ++i)
            w->addSpecimen(FlatSpecimen(QStringLiteral("P%1").arg(i).toStdString(), 40));
        return w;
    }
    std::shared_ptr<test::ScriptedDialogs> dialogs;
};

TEST_F(ClipboardLists, NoQualifyingFrontWindowDoesNothing)
{
    SetFrontCopyWindowProvider([] { return static_cast<QWidget*>(nullptr); });
    CustomListBoxCollection list;
    EXPECT_FALSE(list.EditCopy());
    EXPECT_FALSE(list.EditPaste());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    // A window of another kind in front: the calculator's list does not touch the collection.
    auto w = collection(1);
    // The window in front is real but is not a calculate owner, so both calls must return false
    // and leave its one specimen alone.
    SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
    CustomListBoxCalculate calculatorList;
    EXPECT_FALSE(calculatorList.EditCopy());
    EXPECT_FALSE(calculatorList.EditPaste());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(w->document()->count(), 1u);
}

TEST_F(ClipboardLists, TextPassesBetweenClipboardAndOwnerUnchanged)
{
    FakeCalculator calculator;
    SetFrontCopyWindowProvider([&calculator] { return static_cast<QWidget*>(&calculator); });
    CustomListBoxCalculate list;
    calculator.copyText = QString();
    EXPECT_TRUE(list.EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), "") << "an empty text replaces the clipboard";

    // Tab, CR LF and form feed would each show up as a difference if the text were trimmed or its
    // line ends converted on the way.
    const QString text = QStringLiteral("a\tb\r\nc") + QChar(12);
    QApplication::clipboard()->setText(text);
    EXPECT_TRUE(list.EditPaste());
    ASSERT_EQ(calculator.pasted.size(), 1u);
    EXPECT_EQ(calculator.pasted[0], text);

    QApplication::clipboard()->clear();
    EXPECT_TRUE(list.EditPaste()) << "no text: handled, owner not called";
    // Still the one entry from the paste before.
    EXPECT_EQ(calculator.pasted.size(), 1u);
}

TEST_F(ClipboardLists, CollectionListCopiesSelectionAndPastesSpecimens)
{
    auto w = collection(3);
    SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
    auto* list = w->findChild<CustomListBoxCollection*>("LstId");
    list->selectRow(1);
    EXPECT_TRUE(list->EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3\tP1") + QChar(12));

    // Copy in an inspector list copies the same selected specimens.
    QApplication::clipboard()->setText("before");
    auto* relative = w->findChild<CustomListBoxColllectionInspector*>("FldRelative");
    EXPECT_TRUE(relative->EditCopy());
    // The clipboard was reset to "before", so this text can only come from the inspector list's
    // own copy, not from the one above.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3\tP1") + QChar(12));

    QApplication::clipboard()->setText(QStringLiteral("3\tNew A") + QChar(12) + QStringLiteral("3\tNew B") + QChar(12));
    EXPECT_TRUE(list->EditPaste());
    EXPECT_EQ(w->document()->count(), 5u);
    // Three specimens plus two pasted make five. Index 4 being "New B" shows that they are
    // appended in clipboard order.
    EXPECT_EQ(w->document()->specimen(4)->Id1, "New B");
}

TEST_F(ClipboardLists, InspectorPasteTakesTheFirstSpecimenForTheFocusedList)
{
    auto w = collection(2);
    SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
    auto* custom = w->findChild<CustomListBoxColllectionInspector*>("FldCustomIlluminant");
    auto* relative = w->findChild<CustomListBoxColllectionInspector*>("FldRelative");
    const QString threeReflective = QStringLiteral("3\tR1") + QChar(12) + QStringLiteral("3\tR2") + QChar(12) +
                                    QStringLiteral("3\tR3") + QChar(12);

    // The focus signal is emitted by hand, so the test needs no shown window. It makes this list
    // the selected one, 0 here and 1 for the relative list below.
    emit custom->gotFocus();
    EXPECT_EQ(w->selectedList(), 0);
    QApplication::clipboard()->setText(threeReflective);
    EXPECT_TRUE(custom->EditPaste());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], "The custom illuminant specimen must be of the type emissive-light.");
    EXPECT_EQ(custom->count(), 0);
    // A refused paste must not fall back to adding the specimens to the document.
    EXPECT_EQ(w->document()->count(), 2u);

    // Type 0 is accepted where 3 was refused. Of the two records only "Lamp" is taken, and the
    // document still holds two specimens.
    QApplication::clipboard()->setText(QStringLiteral("0\tLamp") + QChar(12) + QStringLiteral("0\tOther") + QChar(12));
    EXPECT_TRUE(custom->EditPaste());
    ASSERT_EQ(custom->count(), 1);
    EXPECT_EQ(custom->item(0)->text(), "Lamp");
    EXPECT_TRUE(w->document()->viewing().customIlluminantDefined);
    EXPECT_EQ(w->document()->count(), 2u);

    emit relative->gotFocus();
    EXPECT_EQ(w->selectedList(), 1);
    QApplication::clipboard()->setText(QStringLiteral("2\tEye") + QChar(12));
    EXPECT_TRUE(relative->EditPaste());
    EXPECT_EQ(dialogs->messages.back(), "The reference illuminant specimen cannot be of the type observer.");
    EXPECT_FALSE(w->document()->viewing().relative);

    // The same reflective text that the custom illuminant list refused is valid here, so the type
    // rule belongs to each list. R2 and R3 are ignored.
    QApplication::clipboard()->setText(threeReflective);
    EXPECT_TRUE(relative->EditPaste());
    ASSERT_EQ(relative->count(), 1);
    EXPECT_EQ(relative->item(0)->text(), "R1");
    EXPECT_TRUE(w->document()->viewing().relative);
    EXPECT_EQ(w->document()->count(), 2u);
}

TEST_F(ClipboardLists, WithoutAClipboardFormCopyLeavesTheClipboardAlone)
{
    // An empty codec has neither a write nor a read function. It replaces the one from SetUp for
    // this test only.
    WinCollection::SetSpecimenTextCodec({});
    auto w = collection(1);
    SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
    auto* list = w->findChild<CustomListBoxCollection*>("LstId");
    // With a row selected, an empty selection cannot be the reason that the copy returns false.
    list->selectRow(0);
    EXPECT_FALSE(list->EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

} // namespace
} // namespace kv
