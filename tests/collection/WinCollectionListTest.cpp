// The collection window's specimen list: copy and paste between windows, refused clipboard records, drags
// between and within windows, the delete key, information fields and the collection note under the edit
// lock, value columns, transposition and a very long list.
#include "CollectionTestSupport.h"

#include "collection/SpecimenListModel.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "model/Recalculate.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {
namespace {

using test::FlatSpecimen;
using test::ScriptedDialogs;

// A specimen with every clipboard field set, and a spectrum that is not flat.
std::shared_ptr<Specimen> FullSpecimen(const std::string& id, SpectrumType type = SpectrumType::Reflective)
{
    // The flat specimen supplies the sampling range and the number of values; its values are
    // overwritten below.
    auto s = FlatSpecimen(id, 0);
    s->Type = type;
    // The values are 5, 7.123456789, 9.246913578 and so on. No two neighbours are alike, so a
    // shifted or lost value shows, and the many decimals test how much precision the text form
    // keeps.
    for (std::size_t i = 0; i < s->DataOriginal.size(); ++i)
        s->DataOriginal[i] = 5.0 + 2.123456789 * static_cast<double>(i);
    // The second and third identifiers are built from the first, so swapped fields or swapped
    // specimens show up as wrong text.
    s->Id2 = id + " two";
    s->Id3 = id + " three";
    s->Material = "Paper";
    s->Manufacturer = "Mill";
    s->Model = "M1";
    s->SerialNumber = "SN-1";
    s->ProductionDate = "2020-05-07";
    s->Surface = "Gloss";
    s->Originator = "Lab";
    s->AcquireDate = "2021-03-04";
    s->Note = "note";
    s->Instrument = "Spectro";
    s->InstrSerNum = "I-9";
    s->Filter = "UV cut";
    s->Geometry = "45/0";
    s->Aperture = "8 mm";
    s->Reference = "white tile";
    s->InstrIlluminant = "D50";
    s->Backing = "White";
    s->NMeasurements = 3;
    s->AcquireNote = "acquired";
    s->IlluminantIndex = 2;
    return s;
}

// Windows made here share one ScriptedDialogs object, so its messages and answers build up across
// windows, and tests clear or replace them before they count. The text codec is shared by all
// windows of the class, which is why SetUp sets it again. Most tests call the window's methods
// directly and then read the list, the document and the modified mark.
class WinCollectionList : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        dialogs = std::make_shared<ScriptedDialogs>();
        // Other suites install codecs of their own; these tests use the program's text form.
        WinCollection::SetSpecimenTextCodec(WinCollection::defaultSpecimenTextCodec());
    }

    std::unique_ptr<WinCollection> makeWindow()
    {
        auto w = std::make_unique<WinCollection>();
        // The unique_ptr is the owner. A window that deleted itself on closing would be deleted
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        return w;
    }

    static QTableView* List(WinCollection& w) { return w.findChild<QTableView*>("LstId"); }

    static void Select(WinCollection& w, std::initializer_list<int> rows)
    {
        QTableView* list = List(w);
        // The loop below only adds rows, so the old selection has to go first.
        list->clearSelection();
        // The Rows flag widens the single index to the whole row. Rows are selected in the order
        // given, which lets a test pass {2, 0} and check that the result still comes in list
        // order.
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static std::vector<std::string> Ids(WinCollection& w)
    {
        std::vector<std::string> ids;
        // Column 1 holds the identifier. The names come in row order, which differs from the
        // document's order once the list has been sorted or rearranged.
        for (int r = 0; r < w.specimenModel().rowCount(); ++r)
            ids.push_back(w.specimenModel().data(w.specimenModel().index(r, 1), Qt::DisplayRole).toString().toStdString());
        return ids;
    }

    static void Key(QWidget* target, int key, const QString& text = {})
    {
        // A real letter key carries its text as well as its code, so tests of typing pass both.
        // The event is handled before sendEvent returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
};

TEST_F(WinCollectionList, CopyAndPasteBetweenWindowsKeepsEveryField)
{
    auto a = makeWindow();
    a->addSpecimen(FullSpecimen("first"));
    a->addSpecimen(FullSpecimen("second", SpectrumType::Transmissive));
    a->addSpecimen(FullSpecimen("third", SpectrumType::EmissiveLight));
    a->document()->specimen(2)->Note = "tab\there"; // must not split the record
    // Selected backwards on purpose: the copied text must follow the list, not the order of
    // selection.
    Select(*a, {2, 0});
    const QString text = a->ProcessCopyString();
    // Character 12 is the form feed that ends a record, so two selected rows give two of them.
    EXPECT_EQ(text.count(QChar(12)), 2) << "one record per selected row";

    auto b = makeWindow();
    // The receiving window gets a different observer, so results carried over from the source
    // could not pass for newly computed ones.
    b->document()->viewing().observer = 1;
    b->addSpecimen(FlatSpecimen("resident", 40));
    // Clears the mark so that only the paste can set it.
    b->resetListModified();
    b->ProcessPasteString(text);
    ASSERT_EQ(b->document()->count(), 3u);
    EXPECT_TRUE(b->listModified());
    EXPECT_EQ(b->findChild<QLabel*>("TxtTotalSpecimens")->text(), "3 specimens");
    EXPECT_EQ(b->selectedSpecimenIndices(), (std::vector<std::size_t>{2})) << "the last pasted row is selected";

    // Rows in list order: "first", then "third".
    const std::shared_ptr<Specimen> originals[] = {a->document()->specimen(0), a->document()->specimen(2)};
    for (int k = 0; k < 2; ++k) {
        const Specimen& o = *originals[k];
        // The resident specimen has index 0 in the receiving document, so the pasted ones are at 1
        // and 2.
        const Specimen& p = *b->document()->specimen(static_cast<std::size_t>(k + 1));
        SCOPED_TRACE(o.Id1);
        // Pointers to members let one check serve all these text fields. Note is left out because
        // its tab is changed on the way.
        for (auto member : {&Specimen::Id1, &Specimen::Id2, &Specimen::Id3, &Specimen::Material,
                            &Specimen::Manufacturer, &Specimen::Model, &Specimen::SerialNumber,
                            &Specimen::ProductionDate, &Specimen::Surface, &Specimen::Originator,
                            &Specimen::AcquireDate, &Specimen::Instrument, &Specimen::InstrSerNum, &Specimen::Filter,
                            &Specimen::Geometry, &Specimen::Aperture, &Specimen::Reference,
                            &Specimen::InstrIlluminant, &Specimen::Backing, &Specimen::AcquireNote})
            EXPECT_EQ(p.*member, o.*member);
        // k = 1 is "third", whose tab would have looked like the end of a field; it arrives as a
        // space.
        EXPECT_EQ(p.Note, k == 0 ? o.Note : std::string("tab here"));
        EXPECT_EQ(p.Type, o.Type);
        EXPECT_EQ(p.IlluminantIndex, o.IlluminantIndex);
        EXPECT_EQ(p.NMeasurements, o.NMeasurements);
        EXPECT_EQ(p.DataStart, o.DataStart);
        EXPECT_EQ(p.DataEnd, o.DataEnd);
        EXPECT_EQ(p.DataInc, o.DataInc);
        // The counts have to agree before the loop below indexes both value arrays, hence the
        // ASSERT.
        ASSERT_EQ(p.NumData, o.NumData);
        // The text form rounds the values, so the tolerance is relative: 7.123456789 may come back
        // wrong by about 0.0000036.
        for (std::size_t i = 0; i < o.DataOriginal.size(); ++i)
            EXPECT_NEAR(p.DataOriginal[i], o.DataOriginal[i], std::abs(o.DataOriginal[i]) * 5e-7) << i;
        // Computed under the receiving collection's settings.
        EXPECT_EQ(p.observer, 1);
        EXPECT_TRUE(p.ResultsAvailable);
    }
    EXPECT_EQ(a->document()->count(), 3u) << "copying changes nothing in the source";
}

TEST_F(WinCollectionList, BadClipboardRecordsAreRefusedAndNothingIsAdded)
{
    auto source = FullSpecimen("ok");
    const std::string good = SpecimenClipboardRecord(*source);
    // Field k (1-based) of the good record replaced.
    const auto withField = [&good](int k, const std::string& value) {
        std::vector<std::string> fields;
        std::string field;
        // The closing form feed is left out so that it does not become part of the last field. It
        // is put back when the record is joined again.
        for (char c : good.substr(0, good.size() - 1)) {
            if (c == '\t') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        // No tab follows the last field, so the loop has not stored it yet.
        fields.push_back(field);
        // k counts from 1 and must not exceed the number of fields; there is no check here.
        fields[static_cast<std::size_t>(k - 1)] = value;
        std::string record;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            record += fields[i];
            // Tabs stand between the fields and one form feed after the last, as in the good
            // record.
            record.push_back(i + 1 < fields.size() ? '\t' : '\f');
        }
        return record;
    };
    struct Case { const char* what; std::string text; };
    // Field 6 is the illuminant index, 31 the end, 32 the step and 33 the number of values. Two
    // cases put a good record in front of the bad one, to show that a paste is taken whole or not
    // at all. The last case cuts the record at its last tab, so it is properly ended but holds one
    // value fewer than it announces.
    const Case cases[] = {
        {"more than 3001 values", withField(33, "3002")},
        {"a step of 0", withField(32, "0")},
        {"an end that does not follow from start, step and count", withField(31, "790")},
        {"an unknown illuminant index", withField(6, "999")},
        {"a good record before a bad one", good + withField(32, "-10")},
        {"letters where a value stands", good + withField(36, "n/a")},
        {"a record cut inside its values", good.substr(0, good.rfind('\t')) + "\f"},
    };
    for (const Case& c : cases) {
        auto w = makeWindow();
        w->addSpecimen(FlatSpecimen("resident", 40));
        w->resetListModified();
        // The dialogs are shared by the windows of all cases, so messages from earlier cases must
        // go before they are counted.
        dialogs->messages.clear();
        w->ProcessPasteString(QString::fromStdString(c.text));
        // One specimen is the resident alone, so even the good record in front of a bad one was
        // not kept.
        EXPECT_EQ(w->document()->count(), 1u) << c.what;
        EXPECT_FALSE(w->listModified()) << c.what;
        // One message per paste, however many records the text holds.
        EXPECT_EQ(dialogs->messages.size(), 1u) << c.what;
    }
    // Text of another program (no record at all) adds nothing, and the user is told so, never met with
    // silence.
    for (const QString& text : {QStringLiteral("just some words"), QString(), QStringLiteral("\f")}) {
        auto w = makeWindow();
        dialogs->messages.clear();
        w->ProcessPasteString(text);
        EXPECT_EQ(w->document()->count(), 0u);
        EXPECT_FALSE(w->listModified());
        // ASSERT, because the next lines read element 0.
        ASSERT_EQ(dialogs->messages.size(), 1u) << text.toStdString();
        EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("Nothing was pasted: "))) << text.toStdString();
        // A lone form feed does end a record, though an empty one. It is refused with some other
        // reason, so for that text just the common beginning of the message is checked.
        if (!text.contains(QChar(12))) {
            EXPECT_EQ(dialogs->messages[0], QStringLiteral("Nothing was pasted: the clipboard text holds no specimen record."));
        }
    }
}

TEST_F(WinCollectionList, DraggedSpecimensAreCopiedIntoAnotherWindow)
{
    auto a = makeWindow();
    for (const char* id : {"a0", "a1", "a2"})
        a->addSpecimen(FullSpecimen(id));
    auto b = makeWindow();
    b->document()->viewing().setIlluminant(0); // A
    b->addSpecimen(FlatSpecimen("b0", 30));

    Select(*a, {2, 0});
    SpecimenListModel& model = a->specimenModel();
    // mimeData() returns a new object that belongs to the caller, hence the unique_ptr.
    // selectedIndexes() lists cells, two per row here, and the model has to turn the four into two
    // specimens.
    std::unique_ptr<QMimeData> mime(model.mimeData(List(*a)->selectionModel()->selectedIndexes()));
    ASSERT_NE(mime, nullptr);
    const auto drag = LocalSpecimenDrag(mime.get());
    // Without the private format there would be no value, and the lines below would read through
    // an empty optional.
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->sourceId, a->specimenSourceId());
    EXPECT_EQ(drag->indices, (std::vector<std::size_t>{0, 2})) << "list order, not selection order";
    EXPECT_EQ(mime->text(), a->ProcessCopyString()) << "the text form travels beside the private one";

    // Clears the mark left by adding, so the check at the end shows whether the drop changed the
    // source window.
    a->resetListModified();
    ASSERT_TRUE(b->dropOnList(mime.get(), 1));
    // Dropped at row 1, the two go behind "b0" and keep the order they had in their own list.
    EXPECT_EQ(Ids(*b), (std::vector<std::string>{"b0", "a0", "a2"}));
    // As after a paste, just the last row that arrived is selected.
    EXPECT_EQ(b->selectedSpecimenIndices(), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(b->listModified());
    // Copies, computed under B's illuminant; A keeps its own specimens unchanged.
    auto copy = b->document()->specimen(1);
    // Different pointers alone would not prove a full copy, so the copy is also renamed below to
    // see that the original keeps its name.
    EXPECT_NE(copy.get(), a->document()->specimen(0).get());
    EXPECT_EQ(copy->IlluminantIndex, 0);
    EXPECT_NE(a->document()->specimen(0)->IlluminantIndex, 0);
    copy->Id1 = "changed";
    EXPECT_EQ(a->document()->specimen(0)->Id1, "a0");
    EXPECT_EQ(a->document()->count(), 3u);
    EXPECT_FALSE(a->listModified());
}

TEST_F(WinCollectionList, StaleOrForgedDragsAreRefusedSafely)
{
    auto b = makeWindow();
    b->addSpecimen(FlatSpecimen("b0", 30));
    // Declared outside the block so that the drag data outlives its source window. The same drag
    // is then tried twice, once with the window closed but still existing and once after it was
    // destroyed.
    std::unique_ptr<QMimeData> fromClosed;
    {
        auto a = makeWindow();
        a->addSpecimen(FlatSpecimen("a0", 10));
        a->show();
        Select(*a, {0});
        fromClosed.reset(a->specimenModel().mimeData(List(*a)->selectionModel()->selectedIndexes()));
        // Leaves no unsaved change pending when the window is closed.
        a->resetListModified();
        ASSERT_TRUE(a->close()); // closed: no longer a source even before it is deleted
        // Removes whatever was reported before, so that the one message counted below belongs to
        // the refused drop.
        dialogs->messages.clear();
        EXPECT_FALSE(b->dropOnList(fromClosed.get(), 1));
        EXPECT_EQ(dialogs->messages.size(), 1u);
    }
    EXPECT_FALSE(b->dropOnList(fromClosed.get(), 1)) << "deleted";
    EXPECT_FALSE(b->dropOnViewingField(fromClosed.get(), 1));

    // Indices the source does not hold.
    auto c = makeWindow();
    c->addSpecimen(FlatSpecimen("c0", 10));
    // The source is open and index 0 exists there, but 7 does not. The drag must be refused as a
    // whole, so "c0" may not be added on its own either.
    std::unique_ptr<QMimeData> forged(MakeSpecimenMimeData(c->specimenSourceId(), {0, 7}, {}));
    EXPECT_FALSE(b->dropOnList(forged.get(), 1));
    EXPECT_EQ(b->document()->count(), 1u);
    EXPECT_EQ(c->document()->count(), 1u);
    EXPECT_EQ(Ids(*b), (std::vector<std::string>{"b0"}));
}

TEST_F(WinCollectionList, DraggingWithinTheListReordersRowsOnly)
{
    auto w = makeWindow();
    for (const char* id : {"p0", "p1", "p2", "p3"})
        w->addSpecimen(FlatSpecimen(id, 20));
    w->resetListModified();
    Select(*w, {3});
    std::unique_ptr<QMimeData> mime(w->specimenModel().mimeData(List(*w)->selectionModel()->selectedIndexes()));
    // A drag from the window's own list moves the rows instead of copying them, so the count below
    // stays 4.
    ASSERT_TRUE(w->dropOnList(mime.get(), 0));
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"p3", "p0", "p1", "p2"}));
    EXPECT_EQ(w->document()->count(), 4u);
    EXPECT_EQ(w->document()->specimen(3)->Id1, "p3") << "the document keeps its order";
    // Each entry is the document index shown in that row: row 0 shows specimen 3, and the other
    // three follow in their old order.
    EXPECT_EQ(w->specimenModel().rowOrder(), (std::vector<std::size_t>{3, 0, 1, 2})) << "the order saved";
    EXPECT_EQ(w->selectedSpecimenIndices(), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(w->listModified());

    // Two rows moved to the end keep their order.
    EXPECT_EQ(w->specimenModel().moveRowsTo({0, 2}, 4), (std::vector<int>{2, 3}));
    // Before the move the list is p3, p0, p1, p2. Rows 0 and 2 are p3 and p1. Taken out they leave
    // p0, p2, and put back at the end they land in rows 2 and 3. The target 4 counts the rows as
    // they were before the move, so it means behind the last one.
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"p0", "p2", "p3", "p1"}));
}

TEST_F(WinCollectionList, OnlyBackspaceAndDeleteOpenTheDeletePrompt)
{
    auto w = makeWindow();
    for (int i = 0; i < 5; ++i)
        w->addSpecimen(FlatSpecimen("s" + std::to_string(i), 10.0 + i));
    QTableView* list = List(*w);
    Select(*w, {1, 3});
    // The letter keys carry their text as real typing does. The first entry names the pair type,
    // and the casts to int make it the same for the entries that follow.
    for (const auto& [key, text] : {std::pair{int(Qt::Key_U), QStringLiteral("u")}, {int(Qt::Key_D), QStringLiteral("d")},
                                    {int(Qt::Key_X), QStringLiteral("x")}})
        Key(list, key, text);
    EXPECT_TRUE(dialogs->prompts.empty()) << "typing a letter never asks to delete";

    // Assigning replaces the scripted answers. false stands for Cancel, so the list must survive
    // this key.
    dialogs->confirmAnswers = {false};
    Key(list, Qt::Key_Backspace);
    ASSERT_EQ(dialogs->confirmations.size(), 1u);
    // The reference points into the list of recorded confirmations, so it is used up before the
    // next key adds another.
    const ScriptedDialogs::Confirmation& asked = dialogs->confirmations[0];
    EXPECT_EQ(asked.message, "Do you want to delete the selected specimens from the collection?");
    EXPECT_EQ(asked.explanation, "This operation cannot be undone.");
    EXPECT_EQ(asked.buttons.accept, "Delete");
    EXPECT_EQ(asked.buttons.reject, "Cancel");
    EXPECT_TRUE(asked.buttons.acceptIsDefault) << "Delete is the default button";
    EXPECT_TRUE(asked.buttons.caution);
    EXPECT_EQ(w->document()->count(), 5u) << "cancelled";

    w->resetListModified();
    dialogs->confirmAnswers = {true};
    // Rows 1 and 3 are still selected after the cancelled attempt, so s1 and s3 go.
    Key(list, Qt::Key_Delete);
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"s0", "s2", "s4"}));
    EXPECT_EQ(w->document()->count(), 3u);
    EXPECT_EQ(w->findChild<QLabel*>("TxtTotalSpecimens")->text(), "3 specimens");
    // Three specimens are left with indices 0 to 2, so index 2 is the new last row.
    EXPECT_EQ(w->selectedSpecimenIndices(), (std::vector<std::size_t>{2})) << "the last row is selected";
    EXPECT_TRUE(w->listModified());
    // Adding after a deletion checks that rows and specimens still match: the new one must take
    // the next index and appear last.
    w->addSpecimen(FlatSpecimen("s5", 10));
    EXPECT_EQ(Ids(*w).back(), "s5");

    // Every row selected: the collection is emptied.
    List(*w)->selectAll();
    // Called on the window directly, past the key handling tested above.
    w->deleteSpecimens();
    EXPECT_EQ(w->specimenModel().rowCount(), 0);
    EXPECT_EQ(w->findChild<QLabel*>("TxtTotalSpecimens")->text(), "0 specimens");
}

TEST_F(WinCollectionList, InformationFieldsWriteEverySelectedSpecimenOnlyWhileUnlocked)
{
    auto w = makeWindow();
    for (int i = 0; i < 4; ++i)
        w->addSpecimen(FlatSpecimen("s" + std::to_string(i), 10.0 + i));
    w->specimenModel().sort(1, Qt::DescendingOrder); // rows s3 s2 s1 s0
    Select(*w, {0, 2});                               // s3 and s1
    auto* material = w->findChild<QLineEdit*>("FldMaterial");
    // setText() leaves the field's modified flag off, unlike typing. Here the closed lock is
    // reason enough to write nothing.
    material->setText("Cotton");
    w->resetListModified();
    w->applyInformationField(material);
    EXPECT_EQ(w->document()->specimen(3)->Material, "") << "locked";
    EXPECT_FALSE(w->listModified());

    w->findChild<QPushButton*>("BtnEdit")->click();
    ASSERT_TRUE(w->editLockOpen());
    // Only what the user typed is written into several specimens.
    w->applyInformationField(material);
    // The lock is open now, but the flag is still off, so with two specimens selected nothing is
    // written.
    EXPECT_EQ(w->document()->specimen(3)->Material, "");
    // The text is set before the flag because setText() clears it.
    material->setText("Cotton");
    material->setModified(true); // as typing leaves it
    w->applyInformationField(material);
    // The rows selected were 0 and 2, but after the sort they show specimens 3 and 1. The checks
    // go by document index, so writing by row number would be caught in specimens 0 and 2.
    EXPECT_EQ(w->document()->specimen(3)->Material, "Cotton");
    EXPECT_EQ(w->document()->specimen(1)->Material, "Cotton");
    EXPECT_EQ(w->document()->specimen(0)->Material, "");
    EXPECT_EQ(w->document()->specimen(2)->Material, "");
    EXPECT_TRUE(w->listModified());

    auto* count = w->findChild<QLineEdit*>("FldNMeasure");
    // The fraction is cut off towards zero: 12.9 gives 12, where rounding would give 13, and -2.5
    // gives -2, where rounding down would give -3.
    for (const auto& [typed, stored] : {std::pair{"12.9", 12}, {"-2.5", -2}, {"0", 0}}) {
        count->setText(QString::fromLatin1(typed));
        count->setModified(true);
        w->applyInformationField(count);
        EXPECT_EQ(w->document()->specimen(3)->NMeasurements, stored) << typed;
    }

    auto* surface = w->findChild<QComboBox*>("CmbSurface");
    surface->setCurrentText("Velvet");
    // An editable combo box keeps what was typed in its own line edit, so the modified flag has to
    // be set there.
    surface->lineEdit()->setModified(true);
    w->applyInformationField(surface);
    EXPECT_EQ(w->document()->specimen(1)->Surface, "Velvet") << "typed text that is none of the items";

    Select(*w, {1}); // s2
    auto* id1 = w->findChild<QLineEdit*>("FldIdentifier1");
    id1->setText("renamed");
    // The modified flag is not set this time. With a single specimen selected the text is written
    // all the same.
    w->applyInformationField(id1);
    EXPECT_EQ(w->document()->specimen(2)->Id1, "renamed");
    EXPECT_EQ(Ids(*w)[1], "renamed") << "the row shows the new identifier";

    // The spectrum type: every selected specimen, recomputed.
    w->applySpectrumType(static_cast<int>(SpectrumType::Transmissive));
    EXPECT_EQ(w->document()->specimen(2)->Type, SpectrumType::Transmissive);
    // Specimen 3 was selected earlier but is not now, so its type must stay as it was.
    EXPECT_EQ(w->document()->specimen(3)->Type, SpectrumType::Reflective);
}

TEST_F(WinCollectionList, CollectionNoteIsTakenWhenTheFieldIsLeftWhileUnlocked)
{
    auto w = makeWindow();
    w->addSpecimen(FlatSpecimen("s0", 10));
    auto* note = w->findChild<QPlainTextEdit*>("FldDescription");
    ASSERT_NE(note, nullptr);
    // Sends the focus event by hand, which lets each reason be tried without a shown window or a
    // second control to move to.
    const auto leave = [note](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(note, &out);
    };

    // Locked: the typed text stays in the field but is not taken.
    w->resetListModified();
    note->setPlainText("Typed while locked");
    leave(Qt::TabFocusReason);
    EXPECT_EQ(w->document()->description(), "");
    EXPECT_FALSE(w->listModified());

    // Opens the edit lock, without which the note is not taken, as shown above.
    w->findChild<QPushButton*>("BtnEdit")->click();
    ASSERT_TRUE(w->editLockOpen());
    note->setPlainText("Press proofs, March");
    leave(Qt::MouseFocusReason);
    EXPECT_EQ(w->document()->description(), "Press proofs, March");
    EXPECT_TRUE(w->listModified());

    // Leaving the field marks the collection even when the text is unchanged.
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason,
                                   Qt::OtherFocusReason}) {
        // Cleared in each round, so that every reason has to set the mark by itself.
        w->resetListModified();
        leave(reason);
        EXPECT_TRUE(w->listModified()) << "reason " << reason;
        EXPECT_EQ(w->document()->description(), "Press proofs, March");
    }

    // A menu opening or the window going to the back does not leave the field: an unchanged note marks
    // nothing, a changed one is taken so that Save from the menu writes it.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        w->resetListModified();
        leave(reason);
        // Compare the loop above: the same unchanged note marks the collection when the field is
        // really left, but not for these two reasons.
        EXPECT_FALSE(w->listModified()) << "reason " << reason;
    }
    note->setPlainText("Press proofs, April");
    leave(Qt::PopupFocusReason);
    EXPECT_EQ(w->document()->description(), "Press proofs, April");
    EXPECT_TRUE(w->listModified());
}

TEST_F(WinCollectionList, DateFieldsStoreIsoDates)
{
    auto w = makeWindow();
    w->addSpecimen(FlatSpecimen("s0", 10));
    w->addSpecimen(FlatSpecimen("s1", 10));
    // Both specimens are selected, so each date has to reach both of them.
    Select(*w, {0, 1});
    w->findChild<QPushButton*>("BtnEdit")->click();
    auto* created = w->findChild<QLineEdit*>("FldCreated");
    auto* produced = w->findChild<QLineEdit*>("FldProdDate");
    EXPECT_EQ(created->placeholderText(), "YYYY-MM-DD");
    struct Case { const char* typed; const char* stored; };
    // One-digit months and days are padded, and dates without hyphens are split after the fourth
    // and sixth digit. A month of 00 leaves only the year, even when a day follows. The day is not
    // checked against the length of the month, so 2021-02-31 is kept, and a time of day stays.
    const Case valid[] = {{"2021-3-4", "2021-03-04"}, {"20210304", "2021-03-04"}, {"202103", "2021-03"},
                          {"2021", "2021"},           {"2021-00-15", "2021"},     {"2021-02-31", "2021-02-31"},
                          {"2021-03-04 10:20:30", "2021-03-04 10:20:30"}};
    for (const Case& c : valid) {
        // Both date fields follow the same rule; FldCreated is stored as AcquireDate and
        // FldProdDate as ProductionDate.
        for (QLineEdit* field : {created, produced}) {
            field->setText(QString::fromLatin1(c.typed));
            w->applyDateField(field);
            EXPECT_EQ(field->text().toStdString(), c.stored) << c.typed;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(w->document()->specimen(i)->AcquireDate, c.stored) << c.typed;
            EXPECT_EQ(w->document()->specimen(i)->ProductionDate, c.stored) << c.typed;
        }
    }
    // The years 1000 and 3000 are out of range, there is no month 13, five digits fit no pattern,
    // and two-digit years and slashes are not read. Three blanks count as text, not as an emptied
    // field, and so bring up the message.
    for (const char* typed : {"1000-01-01", "3000", "2021-13-01", "12345", "21-3-4", "2021/03/04", "   "}) {
        dialogs->messages.clear();
        created->setText(QString::fromLatin1(typed));
        w->applyDateField(created);
        ASSERT_EQ(dialogs->messages.size(), 1u) << typed;
        EXPECT_EQ(dialogs->messages[0], "Could not convert the text to a valid date.");
        EXPECT_TRUE(created->text().isEmpty());
        // This is the last date of the valid cases. Neither the refused text nor the emptied field
        // has replaced it.
        EXPECT_EQ(w->document()->specimen(0)->AcquireDate, "2021-03-04 10:20:30") << typed;
    }
    // An emptied field keeps the stored dates.
    created->clear();
    w->applyDateField(created);
    EXPECT_EQ(w->document()->specimen(1)->AcquireDate, "2021-03-04 10:20:30");
}

TEST_F(WinCollectionList, ValueColumnsShowTheSpecimensQuantities)
{
    auto w = makeWindow();
    auto s = FlatSpecimen("grey", 0.5); // reflectance as a fraction
    s->Material = "Card";
    w->addSpecimen(s);
    w->setValueColumnCount(4);
    // Material, X, Y, L*
    const int items[] = {2, 15, 16, 21};
    // k counts the value columns from 0. They stand behind the two fixed columns, so value column
    // k is column k + 2 of the model.
    for (int k = 0; k < 4; ++k)
        w->setValueColumnItem(k, items[k]);
    SpecimenListModel& m = w->specimenModel();
    // Two fixed columns and four value columns.
    ASSERT_EQ(m.columnCount(), 6);
    const auto cell = [&m](int column) { return m.data(m.index(0, column), Qt::DisplayRole).toString(); };
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Material");
    EXPECT_EQ(cell(2), "Card");
    // A flat 50 % reflector under D65 and the 1931 observer: half the white point's tristimulus values
    // (Xn 95.047, Yn 100), and L* = 116 * 0.5^(1/3) - 16 = 76.07 (CIE 15).
    EXPECT_EQ(cell(3), "47.52");
    EXPECT_EQ(cell(4), "50.00");
    EXPECT_EQ(cell(5), "76.07");
    // Taking columns away must leave the two fixed ones: 2 + 1 = 3.
    w->setValueColumnCount(1);
    EXPECT_EQ(m.columnCount(), 3);
}

TEST_F(WinCollectionList, NewValueColumnsKeepTheSelectionItsViewsAndThePlaceInTheList)
{
    auto document = std::make_shared<CollectionDocument>();
    for (int i = 0; i < 300; ++i) {
        auto s = FlatSpecimen(std::to_string(i), 10.0 + i % 80);
        // These specimens go straight into the document and not through addSpecimen, so their
        // results are computed here.
        ComputeUnderViewing(*s, CollectionViewing::Defaults());
        document->specimens().push_back(s);
    }
    WinCollection w(document);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setDialogs(dialogs);
    w.show();
    QApplication::processEvents();
    QTableView* list = List(w);
    w.selectRows({10, 11, 12, 200});
    // NoUpdate moves the current cell to row 11 and leaves the four selected rows alone, so the
    // current row and the selection can be checked apart.
    list->selectionModel()->setCurrentIndex(list->model()->index(11, 1), QItemSelectionModel::NoUpdate);
    // Row 120 at the top is far from the start and from the current row, so a jump to either would
    // change the scroll position.
    list->scrollTo(list->model()->index(120, 1), QAbstractItemView::PositionAtTop);
    const int scrolled = list->verticalScrollBar()->value();
    // An unscrolled list would pass the later comparison without proving anything.
    ASSERT_GT(scrolled, 0);
    QApplication::processEvents();
    // repaint() draws at once. After that the redraw flag is off, and it can only come on again if
    // a graph is given something new below.
    for (Graph2DView* view : {&w.spectrumGraph(), &w.chromaticityGraph()})
        view->CanGraph()->repaint();
    ASSERT_FALSE(w.spectrumGraph().graph().NeedsRedrawing);

    w.setValueColumnCount(3);
    w.setValueColumnItem(1, 16);
    // Two fixed columns and three value columns make five.
    EXPECT_EQ(w.specimenModel().columnCount(), 5);
    EXPECT_EQ(w.selectedSpecimenIndices(), (std::vector<std::size_t>{10, 11, 12, 200}));
    EXPECT_EQ(list->currentIndex().row(), 11);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled) << "the list stays where the user was";
    // The same specimens stay selected: neither graph is given its curves and points again.
    EXPECT_FALSE(w.spectrumGraph().graph().NeedsRedrawing);
    EXPECT_FALSE(w.chromaticityGraph().graph().NeedsRedrawing);
    // One group of data for each of the four selected specimens.
    EXPECT_EQ(w.spectrumGraph().graph().DataGroups.size(), 4u);
    w.hide();
}

TEST_F(WinCollectionList, SortingByANumericColumnOrdersByValue)
{
    auto w = makeWindow();
    // "L10" is added twice, as specimens 1 and 3, to see what the sort does with equal values. The
    // levels 9 and 10 tell the two kinds of order apart, as "10" comes before "9" when compared as
    // text.
    for (const auto& [id, level] : {std::pair{"L9", 9.0}, {"L10", 10.0}, {"L90", 90.0}, {"L10", 10.0}, {"L1", 1.0}})
        w->addSpecimen(FlatSpecimen(id, level));
    w->setValueColumnCount(1);
    w->setValueColumnItem(0, 16); // Y
    w->specimenModel().sort(2, Qt::AscendingOrder);
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"L1", "L9", "L10", "L10", "L90"}));
    // The rows now show specimens 4, 0, 1, 3, 2: of the two equal ones, specimen 1 still comes
    // before specimen 3.
    EXPECT_EQ(w->specimenModel().rowOrder()[2], 1u) << "equal values keep their order";
    w->specimenModel().unsort();
    EXPECT_EQ(w->specimenModel().rowOrder(), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST_F(WinCollectionList, TranspositionRewritesTheChartOrder)
{
    auto w = makeWindow();
    for (const char* id : {"A", "B", "C", "D", "E", "F"})
        w->addSpecimen(FlatSpecimen(id, 20));
    // The numbers are entered as a user would type them; transposeRows() takes the shape of the
    // chart from these two fields.
    w->findChild<QLineEdit*>("TxtCols")->setText("3");
    w->findChild<QLineEdit*>("TxtRows")->setText("2");
    ASSERT_TRUE(w->transposeRows());
    // Three columns by two rows read as A B C over D E F. Taken column by column that gives A D, B
    // E, C F.
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"A", "D", "B", "E", "C", "F"}));
    // The rows now show other specimens, so no selection is carried over.
    EXPECT_TRUE(w->selectedSpecimenIndices().empty());
    w->findChild<QComboBox*>("PopTransposeOrientation")->setCurrentIndex(1);
    ASSERT_TRUE(w->transposeRows());
    // The other orientation with the same numbers undoes the first transposition.
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));

    // A sorted list is refused, with its message, and stays as it is.
    auto* header = List(*w)->horizontalHeader();
    // The model is sorted directly below, not by a click on the header, so the arrow that a click
    // would bring up is switched on here.
    header->setSortIndicatorShown(true);
    w->specimenModel().sort(1, Qt::DescendingOrder);
    dialogs->messages.clear();
    EXPECT_FALSE(w->transposeRows());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0],
              "Error: The list must be unsorted before it can be transposed. Transposition aborted.");
    EXPECT_EQ(Ids(*w), (std::vector<std::string>{"F", "E", "D", "C", "B", "A"}));
}

TEST_F(WinCollectionList, ViewingFieldsTakeDroppedSpecimensOfTheRightType)
{
    auto w = makeWindow();
    w->addSpecimen(FlatSpecimen("paper", 50));
    w->addSpecimen(FlatSpecimen("lamp", 1, SpectrumType::EmissiveLight));
    Select(*w, {0});
    // Each drag is recorded from the selection of its moment, so the selection can change before
    // the drop is tried.
    std::unique_ptr<QMimeData> paper(w->specimenModel().mimeData(List(*w)->selectionModel()->selectedIndexes()));
    Select(*w, {1});
    std::unique_ptr<QMimeData> lamp(w->specimenModel().mimeData(List(*w)->selectionModel()->selectedIndexes()));

    // The second argument picks the field: 0 is the custom illuminant, 1 the specimen that
    // relative values refer to.
    EXPECT_FALSE(w->dropOnViewingField(paper.get(), 0));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], "The custom illuminant specimen must be of the type emissive-light.");
    EXPECT_FALSE(w->document()->viewing().customIlluminantDefined);

    // The refused drop left the field undefined, so this one sets it for the first time.
    ASSERT_TRUE(w->dropOnViewingField(lamp.get(), 0));
    EXPECT_TRUE(w->document()->viewing().customIlluminantDefined);
    EXPECT_EQ(w->document()->viewing().customIlluminant.get(), w->document()->specimen(1).get())
        << "a specimen of this collection is shared, not copied";

    // A reference dragged from another collection is this window's own copy.
    auto other = makeWindow();
    ASSERT_TRUE(other->dropOnViewingField(paper.get(), 1));
    EXPECT_TRUE(other->document()->viewing().relative);
    // The reference must not share the specimen with the source window, where it could be edited
    // or deleted while this window computes with it.
    EXPECT_NE(other->document()->viewing().relativeReference.get(), w->document()->specimen(0).get());
    EXPECT_EQ(other->document()->viewing().relativeReference->Id1, "paper");
    EXPECT_FALSE(w->document()->viewing().relative) << "the source window is not changed";
}

std::string Numbered(char letter, int i)
{
    // Builds a string of one character first. Adding the number to the char itself would be
    // arithmetic, not text.
    std::string name(1, letter);
    name += std::to_string(i);
    return name;
}

TEST_F(WinCollectionList, SelectionsAreReadFromTheirRangesAsQtCountsWholeRows)
{
    auto w = makeWindow();
    for (int i = 0; i < 30; ++i)
        w->addSpecimen(FlatSpecimen(Numbered('s', i), 10.0 + i));
    QItemSelectionModel* selection = List(*w)->selectionModel();
    // Qt's own answer, sorted, is the measure for SelectedRowsOf, so both can be compared after
    // every change of the selection.
    const auto qtRows = [selection] {
        std::vector<int> rows;
        for (const QModelIndex& index : selection->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };

    // Rows chosen in any order become one range per run of consecutive rows.
    w->selectRows({9, 3, 4, 5, 21, 20, 0});
    // The runs are 0, then 3 to 5, then 9, then 20 and 21. One range per run keeps a large
    // selection cheap, where a range per row would not.
    EXPECT_EQ(selection->selection().size(), 4);
    EXPECT_EQ(SelectedRowsOf(*selection), (std::vector<int>{0, 3, 4, 5, 9, 20, 21}));
    EXPECT_EQ(SelectedRowsOf(*selection), qtRows());
    EXPECT_EQ(w->selectedSpecimenIndices(), (std::vector<std::size_t>{0, 3, 4, 5, 9, 20, 21}));

    // A row counts once all its cells are selected, by one range or by several.
    const QAbstractItemModel* model = List(*w)->model();
    // Without the Rows flag just this cell is selected, so row 7 is half covered and must not
    // count yet.
    selection->select(model->index(7, 0), QItemSelectionModel::Select);
    EXPECT_EQ(SelectedRowsOf(*selection), qtRows()) << "one cell of row 7";
    // The second cell may form a range of its own. Row 7 is then complete through two ranges
    // together, which a check of single ranges would miss.
    selection->select(model->index(7, 1), QItemSelectionModel::Select);
    EXPECT_EQ(SelectedRowsOf(*selection), qtRows()) << "both cells of row 7";
    EXPECT_EQ(SelectedRowsOf(*selection), (std::vector<int>{0, 3, 4, 5, 7, 9, 20, 21}));

    // Sorted, the same specimens stay selected, read in row order.
    w->specimenModel().sort(1, Qt::DescendingOrder);
    EXPECT_EQ(SelectedRowsOf(*selection), qtRows());
    std::vector<std::size_t> indices = w->selectedSpecimenIndices();
    // Descending by text the selected ones read s9, s7, s5, s4, s3, s21, s20, s0, so specimen 9
    // comes first.
    EXPECT_EQ(indices.front(), 9u) << "s9 sorts first of them, descending by text";
    // Sorted by index, the list can be compared with the one from before the sort, now without
    // regard to rows.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 3, 4, 5, 7, 9, 20, 21}));
}

TEST_F(WinCollectionList, ManyPastedSpecimensAreComputedAsOneByOneAndAddedInOneInsertion)
{
    auto w = makeWindow();
    auto reference = FlatSpecimen("reference", 2.0, SpectrumType::EmissiveLight);
    w->addSpecimen(reference);
    // Relative to a specimen of the collection itself, which the computation must only read.
    ASSERT_TRUE(w->document()->specimen(0)->Init1nmData());
    w->document()->viewing().relativeReference = w->document()->specimen(0);
    w->document()->viewing().relative = true;

    std::vector<std::shared_ptr<Specimen>> pasted;
    // The types alternate, so emissive and reflective specimens are mixed within the one paste.
    for (int i = 0; i < 2500; ++i) {
        const auto type = i % 2 == 0 ? SpectrumType::EmissiveLight : SpectrumType::Reflective;
        // The values lie between 0.1 and 1.1 and are shifted by i, so each spectrum is different
        // and a result stored with the wrong specimen would be noticed.
        pasted.push_back(test::Sampled10nm(Numbered('p', i), type,
                                           [i](double nm) { return 0.1 + std::fabs(std::sin(0.01 * nm + i)); }));
    }
    const std::string text = SpecimenClipboardText(pasted);
    int insertions = 0;
    // The model emits rowsInserted once per insertion, so a paste that added its rows one by one
    // would count 2500.
    QObject::connect(&w->specimenModel(), &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    w->ProcessPasteString(QString::fromStdString(text));

    EXPECT_EQ(insertions, 1);
    ASSERT_EQ(w->specimenModel().rowCount(), 2501);
    // The reference is specimen 0, so the pasted ones have the indices 1 to 2500.
    EXPECT_EQ(w->selectedSpecimenIndices(), (std::vector<std::size_t>{2500})) << "the last pasted specimen alone";
    EXPECT_TRUE(w->listModified());
    EXPECT_EQ(w->findChild<QLabel*>("TxtTotalSpecimens")->text(), "2501 specimens");

    // Each as it would be computed alone, under the same settings, bit for bit.
    const auto again = ReadSpecimenClipboardText(text).specimens;
    // Read again from the same text, these specimens start from the same rounded values as the
    // pasted ones, so equal bits can be demanded.
    ASSERT_EQ(again.size(), 2500u);
    for (std::size_t i = 0; i < again.size(); ++i) {
        // Computed one after another, as the measure for whatever way the paste took.
        ComputeAsAdded(*again[i], w->document()->viewing());
        const Specimen& s = *w->document()->specimen(i + 1);
        ASSERT_EQ(s.Id1, again[i]->Id1);
        ASSERT_TRUE(s.ResultsAvailable) << i;
        // memcmp compares the bits. With == a result that is NaN would differ from itself, and 0.0
        // would equal -0.0.
        for (const double Specimen::*v : {&Specimen::Xt, &Specimen::Yt, &Specimen::Lstar, &Specimen::bCAM02,
                                          &Specimen::CCT, &Specimen::CRI8, &Specimen::TMRf})
            ASSERT_EQ(std::memcmp(&(s.*v), &(again[i].get()->*v), sizeof(double)), 0) << i;
    }
    // The specimen the others were computed against is still in its place at the front.
    EXPECT_EQ(w->document()->specimen(0)->Id1, "reference");
}

// How fast this is for the user is bench_collection's to measure (opening, sorting, selecting 100,000 rows).
TEST_F(WinCollectionList, HundredThousandRowsCostNoWidgetPerRow)
{
    // One specimen shared by every row: the list costs an index per row, not a widget or a copy.
    auto document = std::make_shared<CollectionDocument>();
    auto s = FlatSpecimen("same", 40);
    ComputeUnderViewing(*s, CollectionViewing::Defaults());
    // Copies the pointer, not the specimen, so 100,000 rows share one object and its results,
    // computed once above.
    document->specimens().assign(100'000, s);
    WinCollection w(document);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setDialogs(dialogs);
    // Gives the list value columns, so that the sort below works on column 2, the first of them.
    w.setValueColumnCount(2);
    w.show();
    QApplication::processEvents();
    // Showing the far end, with the events that follow, makes the list paint rows that were not in
    // view at first.
    List(w)->scrollToBottom();
    QApplication::processEvents();
    // Every value in the column is equal, so this runs the sort over the full length without
    // changing what is seen.
    w.specimenModel().sort(2, Qt::DescendingOrder);
    Select(w, {99'999});
    QApplication::processEvents();
    EXPECT_EQ(w.specimenModel().rowCount(), 100'000);
    // The view needs some widgets of its own, such as headers and scroll bars. The limit of 50
    // leaves room for them and is still far below one per row.
    EXPECT_LT(List(w)->findChildren<QWidget*>().size(), 50) << "no widget per row";
    w.close();
}

} // namespace
} // namespace kv
