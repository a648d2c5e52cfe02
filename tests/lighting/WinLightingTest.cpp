// The lighting window: its own copies of the sources, what Clear leaves, menu states, copy and paste,
// drops from collections, the CRI export through the safe writer, and the single instance.
#include "LightingTestSupport.h"
#include "SpecimenBits.h"

#include "collection/MenuBar.h"
#include "collection/SpecimenMime.h"
#include "colour/Illuminants.h"
#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "lighting/LightingExchange.h"
#include "lighting/WinLighting.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

namespace kv {
namespace {

using test::Lamp;

// Stands in for the window's dialogs so that no test blocks on a modal one. Answers and file names
// are queues, used up from the front; what the window shows or proposes is recorded for the test
// to check. An empty queue behaves like a user who cancels, so a question no test has prepared for
// ends the action instead of carrying it on.
class ScriptedLightingDialogs : public LightingDialogs {
public:
    std::deque<PatchAnswer> answers;
    std::deque<QString> files;
    std::vector<QString> messages;
    // Counted on each call, also when the answer is a cancel, so 0 proves that an export stopped
    // before it asked for a file.
    int fileDialogs = 0;
    PatchAnswer askPatchValues(QWidget*) override
    {
        // The check has to come first: front() on an empty deque is undefined.
        if (answers.empty()) return PatchAnswer::Cancel;
        const PatchAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<QString> proposed;
    QString chooseSaveFile(QWidget*, const QString&, const QString& name, const QString&) override
    {
        ++fileDialogs;
        proposed.push_back(name);
        // An empty name is what a cancelled file dialog gives.
        if (files.empty()) return {};
        const QString f = files.front();
        files.pop_front();
        return f;
    }
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
};

// A source of dragged specimens as the window sees one: mime data carries only the id and the
// indices, and the drop looks the source up by that id. The object is registered for exactly as
// long as it lives, so letting one go out of scope is how a test makes a stale drag.
class Collection : public SpecimenSource {
public:
    // Declared before id, so the map exists when the initializer of id registers this object; the
    // destructor's body unregisters it again before the map is destroyed. Being a map, it can
    // leave gaps between indices.
    std::map<std::size_t, std::shared_ptr<Specimen>> specimens;
    std::uint64_t id = RegisterSpecimenSource(this);
    ~Collection() override { UnregisterSpecimenSource(id); }
    std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const override
    {
        // Looked up with find, so an index without a specimen gives null and adds no entry; the
        // drop of index 7 below relies on it.
        const auto it = specimens.find(index);
        return it == specimens.end() ? nullptr : it->second;
    }
};

// Each test gets a fresh window of its own with scripted dialogs behind it, separate from the
// single instance that WinLightingInstance hands out.
class WinLightingTest : public ::testing::Test {
protected:
    // Shared with the window: the test keeps its pointer so that it can queue answers and read
    // messages after the window has been built.
    std::shared_ptr<ScriptedLightingDialogs> dialogs = std::make_shared<ScriptedLightingDialogs>();
    std::unique_ptr<WinLighting> window;
    void SetUp() override
    {
        window = std::make_unique<WinLighting>(dialogs);
        // The unique_ptr owns the window. Were it also to delete itself on close, it would be
        // destroyed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Gives the state a menu item would have if the menu opened now. The states are worked out by
    // updateMenuItems, so without that call the answer could date from before the last change. An
    // item that is not found counts as disabled.
    bool Enabled(const char* item)
    {
        window->updateMenuItems();
        QAction* action = FindMenuItem(window->menuBar(), QString::fromLatin1(item));
        return action != nullptr && action->isEnabled();
    }
};

TEST_F(WinLightingTest, OpensEmptyWithItsCaptionsAndFixedSize)
{
    EXPECT_EQ(window->windowTitle(), "Lighting");
    EXPECT_EQ(window->centralWidget()->size(), QSize(WinLighting::kWidth, WinLighting::kHeight));
    // Equal minimum and maximum sizes leave the user nothing to resize, whatever the frame and the
    // menu bar add to the size of the central widget.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->Lblx->text().isEmpty()) << "no source, no values";
    EXPECT_TRUE(window->LblCRIRa->text().isEmpty());
    EXPECT_TRUE(window->LbLOOR->isHidden());
    EXPECT_FALSE(window->TxtNote->isEnabled());
    // Compared with the entry the application settings select, so the check holds for whichever
    // illuminant is set.
    EXPECT_EQ(window->currentIlluminant(), gIlluminantSPD[static_cast<std::size_t>(AppInstance().CollIlluminant)]);
    EXPECT_FALSE(Enabled("FileExport"));
    EXPECT_FALSE(Enabled("EditCopy"));
    // Paste has to work on an empty list, since it is one of the ways to fill it; the other three
    // items need a source.
    EXPECT_TRUE(Enabled("EditPaste"));
    EXPECT_FALSE(Enabled("FileCreateReport"));
}

TEST_F(WinLightingTest, SourcesAreOwnCopiesAndTheNewestIsShown)
{
    auto f2 = Lamp(8, "F2");
    auto a = Lamp(0, "A");
    a->CCT = -1; // shown with the out-of-range notice, still drawn
    window->Src_Add_Specimen(*f2);
    window->Src_Add_Specimen(*a);
    window->Src_Add_Specimen(*f2);
    // The window was given references to f2. Had it kept one instead of copying, source 0 would
    // now be called "changed".
    f2->Id1 = "changed";
    f2->CRI8 = 1;
    ASSERT_EQ(window->sourceCount(), 3);
    EXPECT_EQ(window->source(0).Id1, "F2");
    EXPECT_EQ(window->LstTestSrc->model()->index(2, 0).data().toString(), "F2");
    // The row added last is selected: three sources, so row 2.
    EXPECT_EQ(window->selectedRow(), 2);
    EXPECT_EQ(window->LblCRIRa->text(), "64");
    EXPECT_TRUE(window->LbLOOR->isHidden());

    // Row 1 is the lamp whose CCT was set to -1, so the same notice that was hidden for F2 has to
    // appear, both as a label and as the text in the graph.
    window->selectRow(1); // the user picks lamp A
    EXPECT_FALSE(window->LbLOOR->isHidden());
    EXPECT_EQ(window->GraphCV->graph().Notes[1].Group[1].TextString, "OOR");
    // An out-of-range lamp still gets all its groups and notes; only the notice tells it apart.
    EXPECT_EQ(window->GraphCV->graph().DataGroups.size(), 4u);
    EXPECT_EQ(window->GraphCV->graph().Notes.size(), 3u);
    EXPECT_TRUE(Enabled("FileExport"));
    EXPECT_TRUE(Enabled("EditCopy"));
}

// A lamp without TM-30 results (a 1000 K Planckian radiator has no correlated colour temperature to
// take a reference from), picked in the list by a click after one with results: its TM-30 graphs show
// nothing, never a bar or a value of 0, and nothing of the lamp shown before.
TEST_F(WinLightingTest, ALampWithoutTM30ResultsShowsNoBinValues)
{
    // The radiator is computed here from its temperature; the next line checks that this succeeded
    // before a lamp is made of it.
    Spectrum401 planck{};
    ASSERT_TRUE(PlanckSPD(1000.0, planck));
    const auto hot = test::LampOf(planck, "1000 K");
    // The premise of the test: if one of these lists had values, the empty graphs expected below
    // would be wrong for this lamp.
    ASSERT_TRUE(hot->TMRfces.empty() && hot->TMrcs.empty() && hot->TMlcf.empty()) << "a lamp without TM-30 results";
    window->Src_Add_Specimen(*Lamp(8, "F2"));
    window->Src_Add_Specimen(*hot);
    // The clicks below are aimed at positions on the screen, so the list has to be shown and laid
    // out first.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Clicks the middle of a row. The event goes to the viewport, because that is the widget in
    // which an item view receives the mouse and to which visualRect refers.
    const auto click = [this](int row) {
        QTest::mouseClick(window->LstTestSrc->viewport(), Qt::LeftButton, Qt::NoModifier,
                          window->LstTestSrc->visualRect(window->LstTestSrc->model()->index(row, 0)).center());
    };
    // Counts the visible points over all groups. Counting the points alone would not do, since a
    // graph may keep points and merely hide them.
    const auto bars = [](Graph2DView* view) {
        int visible = 0;
        for (const G2DGroup& group : view->graph().DataGroups)
            visible += static_cast<int>(std::count_if(group.Group.begin(), group.Group.end(),
                                                      [](const G2DPoint& p) { return p.Visible; }));
        return visible;
    };
    // Collects the texts a graph really shows; notes whose text is empty are passed over, so a
    // blanked value counts as no value.
    const auto values = [](Graph2DView* view) {
        std::vector<std::string> texts;
        for (const G2DGroup& note : view->graph().Notes)
            for (const G2DPoint& p : note.Group)
                if (!p.TextString.empty())
                    texts.push_back(p.TextString);
        return texts;
    };

    // The lamp with results goes first and fills the graphs. Only then can the second click show
    // whether something of it is left behind.
    click(0);
    ASSERT_EQ(window->selectedRow(), 0);
    for (Graph2DView* view : {window->GraphLCS, window->GraphLHS, window->GraphLCF}) {
        // TM-30 has 16 hue bins, so each of these graphs has one bar and one value text per bin.
        EXPECT_EQ(bars(view), 16) << view->objectName().toStdString();
        EXPECT_EQ(values(view).size(), 16u) << view->objectName().toStdString();
    }
    // One bar for each of the 99 colour samples of TM-30.
    EXPECT_EQ(bars(window->GraphCSF), 99);

    click(1);
    ASSERT_EQ(window->selectedRow(), 1);
    for (Graph2DView* view : {window->GraphLCS, window->GraphLHS, window->GraphLCF, window->GraphCSF}) {
        EXPECT_EQ(bars(view), 0) << view->objectName().toStdString();
        // Compared with an empty list instead of by size, so a failure prints the texts that were
        // left.
        EXPECT_EQ(values(view), std::vector<std::string>()) << view->objectName().toStdString();
    }
    // The colour vector graphic: neither polygon, and Rf and Rg empty; the bin numbers, "OOR" and the
    // captions stay.
    const Graph2D& cv = window->GraphCV->graph();
    // Stops the test here if the notes are missing, because the next lines index into Notes[1].
    ASSERT_EQ(cv.Notes.size(), 3u);
    EXPECT_EQ(cv.Notes[1].Group[0].TextString, "") << "Rf";
    EXPECT_EQ(cv.Notes[1].Group[1].TextString, "OOR");
    EXPECT_EQ(cv.Notes[1].Group[2].TextString, "") << "Rg";
    // The helper counts points, not lines: 32 visible points remain once both polygons are gone.
    EXPECT_EQ(bars(window->GraphCV), 32) << "the spokes only";
    window->hide();
}

TEST_F(WinLightingTest, ClearEmptiesListAndDisplayAndDisablesExportAndCopy)
{
    window->Src_Add_Specimen(*Lamp(8, "F2"));
    window->Clear();
    EXPECT_EQ(window->sourceCount(), 0);
    EXPECT_EQ(window->LstTestSrc->model()->rowCount(), 0);
    EXPECT_TRUE(window->Lblx->text().isEmpty()) << "no source, no values";
    EXPECT_TRUE(window->LblCRIR9->text().isEmpty());
    // After Clear the graphs hold no groups and no notes at all. That is more than for a lamp
    // without results, whose colour vector graphic keeps its captions and spokes.
    for (Graph2DView* view : {window->GraphSource, window->GraphCV, window->GraphCSF, window->GraphLCS,
                              window->GraphLHS, window->GraphLCF}) {
        EXPECT_TRUE(view->graph().DataGroups.empty());
        EXPECT_TRUE(view->graph().Notes.empty());
    }
    EXPECT_FALSE(Enabled("FileExport"));
    EXPECT_FALSE(Enabled("EditCopy"));
    // A source added after Clear starts again at row 0; anything left in the list or in the
    // window's own sources would put it at row 1 or show another name.
    window->Src_Add_Specimen(*Lamp(0, "A"));
    EXPECT_EQ(window->selectedRow(), 0);
    EXPECT_EQ(window->source(0).Id1, "A");
}

TEST_F(WinLightingTest, CopyAndPasteRoundTripAddsOnlyLightSources)
{
    auto f2 = Lamp(8, "F2");
    f2->Note = "cool white";
    window->Src_Add_Specimen(*f2);
    const QString copied = window->ProcessCopyString();
    // Each record is closed by one form feed, so one selected source gives exactly one, at the
    // very end. That is what lets records simply be joined, as is done below.
    EXPECT_EQ(copied.count(QLatin1Char('\f')), 1);
    EXPECT_TRUE(copied.endsWith(QLatin1Char('\f')));

    // A lamp turned into a reflective specimen, placed between two copies of F2, to show that a
    // record that is skipped does not stop the ones after it.
    Specimen chip = *Lamp(4, "chip");
    chip.Type = SpectrumType::Reflective;
    const QString text = copied + QString::fromStdString(SpecimenClipboardRecord(chip)) + copied;
    window->ProcessPasteString(text);
    // One source was there and the text holds lamp, chip, lamp: 1 + 2 = 3.
    ASSERT_EQ(window->sourceCount(), 3);
    EXPECT_EQ(window->source(1).Id1, "F2");
    EXPECT_EQ(window->source(2).Note, "cool white");
    EXPECT_EQ(window->selectedRow(), 2);
    EXPECT_NEAR(window->source(2).TMRf, f2->TMRf, 0.05) << "computed again from seven significant digits";
    EXPECT_EQ(window->LblCRIRa->text(), "64");

    // A record written by hand with the range 380 to 780 and a step of 0, from which no number of
    // samples can be worked out.
    window->ProcessPasteString(QStringLiteral("lamp\t\t\tEmissive-light\t1931 2-degree\t4\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t"
                                              "\t\t\t\t\t\t\t\t\t1\t\t380\t780\t0\t2\t1\t1\f"));
    EXPECT_EQ(window->sourceCount(), 3) << "a record with no step is refused";
    // Counts the messages of the whole test, so it also proves that the chip in the first paste
    // was passed over without one.
    ASSERT_EQ(dialogs->messages.size(), 1u);

    // Copy works on the selection, not on the list: with nothing selected the text is empty
    // although three sources are there.
    window->LstTestSrc->clearSelection();
    EXPECT_TRUE(window->ProcessCopyString().isEmpty());
    EXPECT_FALSE(Enabled("EditCopy"));
}

// A paste of many lamps through the Edit menu: the window's copies are made over the cores, and each row
// still names its own source, in the text's order, each computed as the reader computes it.
TEST_F(WinLightingTest, APasteOfManyLampsListsEachInTheOrderOfTheText)
{
    // One source is there beforehand, so the first pasted lamp lands in row 1 and every comparison
    // below is shifted by one.
    window->Src_Add_Specimen(*Lamp(0, "first"));
    // Lamps of both observers, with a few records of other types and a few lamps the 1-nm grid cannot be had
    // from among them: those are counted as not evaluated, never listed with a spectrum of zeros.
    struct Unusable { int record; std::int64_t start, end, step; };
    // None of these record numbers is one the loop makes reflective: 123, 200 and 250 leave 0, 36
    // and 4 when divided by 41, not 5. Each record is therefore left out for one reason only,
    // which the count further down needs.
    constexpr Unusable kUnusable[] = {
        {123, 800, 900, 10}, // beyond the visible
        {200, 380, 780, 20}, // a step the interpolation does not take
        {250, 770, 800, 5},  // too few samples within the visible to interpolate
    };
    std::vector<std::shared_ptr<Specimen>> records;
    for (int i = 0; i < 300; ++i) {
        // Goes round the twelve table entries 7 to 18, so neighbouring records differ and a
        // swapped row shows up in the comparison; every third lamp gets the other observer.
        auto s = test::LampOf(gIlluminantSPD[static_cast<std::size_t>(7 + i % 12)], "Lamp " + std::to_string(i),
                              i % 3 == 0 ? 1 : 0);
        // Hits the records 5, 46, 87 and so on up to 292, eight in all.
        if (i % 41 == 5) s->Type = SpectrumType::Reflective;
        for (const Unusable& u : kUnusable)
            if (i == u.record) {
                s->DataStart = u.start;
                s->DataEnd = u.end;
                s->DataInc = u.step;
                // Both ends of the range count as samples: 800 to 900 by 10 gives 100 / 10 + 1 =
                // 11. The list is resized so that its length fits the new range and only the grid
                // makes the record unusable.
                s->ResizeSampledData((u.end - u.start) / u.step + 1);
            }
        records.push_back(std::move(s));
    }
    const std::string text = SpecimenClipboardText(records);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QAction* paste = FindMenuItem(window->menuBar(), QStringLiteral("EditPaste"));
    ASSERT_NE(paste, nullptr);
    // The item's state has to be brought up to date before trigger(), which does nothing on a
    // disabled action.
    RunMenuEnabling(window->menuBar());
    paste->trigger();

    // What one record after the other gives, each lamp computed alone and then copied as a window keeps it.
    const ClipboardReadResult read = ReadSpecimenClipboardText(text);
    ASSERT_TRUE(read.ok()) << read.error;
    // The reference list, built strictly one after the other from the same text, with the
    // conditions the window itself uses for a paste.
    std::vector<Specimen> expected;
    for (const auto& s : read.specimens) {
        // The type is tested first, so a reflective record is never computed.
        // ComputePastedLightSource fills in the results and also tells whether the lamp could be
        // evaluated.
        if (s->Type != SpectrumType::EmissiveLight || !ComputePastedLightSource(*s, window->pasteConditions()))
            continue;
        expected.emplace_back();
        // Copied in the same way as the window's sources, so the comparison of bits below sees two
        // copies and not a copy and an original.
        CopySpecimen(*s, expected.back());
    }
    // 300 records less 8 reflective and 3 unusable ones leave 289. This guards the reference
    // itself: an empty list would let the loop below pass without checking anything.
    ASSERT_EQ(expected.size(), 300u - 8u - std::size(kUnusable));
    ASSERT_EQ(window->sourceCount(), 1 + static_cast<int>(expected.size()));
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        const Specimen& source = window->source(1 + i);
        EXPECT_EQ(window->LstTestSrc->model()->index(1 + i, 0).data().toString().toStdString(), source.Id1);
        // Compared bit for bit, with no tolerance, so neither the division of the work nor its
        // order may change a result. The ASSERT ends the test at the first row that differs.
        ASSERT_TRUE(test::SameSpecimenBits(source, expected[static_cast<std::size_t>(i)])) << "row " << 1 + i;
    }
    // The last pasted lamp is selected: with the first source there are 290 rows, so the last is
    // row 289.
    EXPECT_EQ(window->selectedRow(), static_cast<int>(expected.size()));
    EXPECT_EQ(window->LstTestSrc->model()->rowCount(), window->sourceCount());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // One message for the whole paste, and it counts 3, not 11: the reflective records are not
    // lamps that failed.
    EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("3 of the pasted light sources could not be evaluated")));
}

// Edit > Paste of the bytes another program put on the clipboard (names in other scripts and names that are
// no UTF-8, a note with CR LF, CR LF behind the last record): the sources carry the texts that Qt's QString of
// those bytes held, byte for byte.
TEST_F(WinLightingTest, APasteOfBytesGivesTheTextsOfTheirQString)
{
    std::string text;
    for (const char* name :
         {"Gr\xC3\xBCn", "caf\xE9", "cut \xE2\x82", "\xF4\x90\x80\x80 beyond", "\xEF\xBB\xBFmarked"}) {
        auto lamp = Lamp(8, name);
        lamp->Note = "line one\r\nline two \xFF";
        text += SpecimenClipboardRecord(*lamp);
    }
    // The line end behind the last form feed must give neither a sixth record nor a message; the
    // counts below check both.
    text += "\r\n";
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    // Put on the clipboard as bytes, because setText would start from a QString in which the
    // invalid bytes have already been replaced. The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(MakeTextMimeData(bytes));
    // The reference goes the long way, from bytes to QString and back to UTF-8, and is then read
    // by the same reader.
    const ClipboardReadResult asQString =
        ReadSpecimenClipboardText(QApplication::clipboard()->mimeData()->text().toStdString());
    ASSERT_TRUE(asQString.ok()) << asQString.error;
    ASSERT_EQ(asQString.specimens.size(), 5u);
    // Makes sure that the reference does replace bytes: the lone E9 is no complete UTF-8 sequence
    // and becomes U+FFFD, which is EF BF BD in UTF-8.
    ASSERT_EQ(asQString.specimens[1]->Id1, "caf\xEF\xBF\xBD");
    RunMenuEnabling(window->menuBar());
    FindMenuItem(window->menuBar(), QStringLiteral("EditPaste"))->trigger();
    ASSERT_EQ(window->sourceCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(window->source(i).Id1, asQString.specimens[static_cast<std::size_t>(i)]->Id1) << "row " << i;
        EXPECT_EQ(window->source(i).Note, asQString.specimens[static_cast<std::size_t>(i)]->Note) << "row " << i;
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(WinLightingTest, EditMenuAndADropOnTheListReachTheWindow)
{
    window->Src_Add_Specimen(*Lamp(8, "F2"));
    QAction* copy = FindMenuItem(window->menuBar(), QStringLiteral("EditCopy"));
    QAction* paste = FindMenuItem(window->menuBar(), QStringLiteral("EditPaste"));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(paste, nullptr);
    // Known text to start from, so a copy that did nothing cannot pass because of something an
    // earlier test left on the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    RunMenuEnabling(window->menuBar()); // as the menu does before it opens or a shortcut acts
    copy->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("F2\t")));
    paste->trigger();
    EXPECT_EQ(window->sourceCount(), 2);

    // Dropped on the list's viewport as the platform delivers it.
    Collection collection;
    collection.specimens[0] = Lamp(0, "dropped A");
    // Owned here for the length of the test: the two events only point to the mime data, and
    // sendEvent delivers them before it returns.
    std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(collection.id, {0}, QString()));
    QWidget* viewport = window->LstTestSrc->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, where an item view receives its drops, and before the drop itself, as
    // a real drag would do.
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    ASSERT_EQ(window->sourceCount(), 3);
    EXPECT_EQ(window->source(2).Id1, "dropped A");
    EXPECT_EQ(window->selectedRow(), 2);
}

// Both collections have a specimen at index 0, so a lookup that ignored the id would bring in
// "first F2" where "second A" is expected.
TEST_F(WinLightingTest, DropTakesTheLampsOfTheCollectionItCameFrom)
{
    Collection first, second;
    first.specimens[0] = Lamp(8, "first F2");
    second.specimens[0] = Lamp(0, "second A");
    auto chip = Lamp(4, "chip");
    chip->Type = SpectrumType::Reflective;
    second.specimens[1] = chip;
    second.specimens[2] = Lamp(19, "second LED");

    std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(second.id, {0, 1, 2}, QString()));
    // The chip at index 1 is left out and the lamps keep the order of the indices, so index 2
    // becomes row 1. The result is true because lamps were added.
    EXPECT_TRUE(window->dropOnList(mime.get()));
    ASSERT_EQ(window->sourceCount(), 2);
    EXPECT_EQ(window->source(0).Id1, "second A");
    EXPECT_EQ(window->source(1).Id1, "second LED");
    EXPECT_EQ(window->selectedRow(), 1);

    // An index beyond the collection, and a collection that has gone, are refused with a message.
    std::unique_ptr<QMimeData> beyond(MakeSpecimenMimeData(first.id, {0, 7}, QString()));
    // Index 0 is valid and index 7 is not. The drop is refused as a whole: the count checked below
    // is still 2, so not even the valid lamp was added.
    EXPECT_FALSE(window->dropOnList(beyond.get()));
    std::uint64_t gone = 0;
    {
        // The inner scope ends the collection and with it its registration; only the number
        // survives, as it would in a drag still under way when its window closes.
        Collection closed;
        closed.specimens[0] = Lamp(8, "x");
        gone = closed.id;
    }
    std::unique_ptr<QMimeData> stale(MakeSpecimenMimeData(gone, {0}, QString()));
    EXPECT_FALSE(window->dropOnList(stale.get()));
    EXPECT_EQ(window->sourceCount(), 2);
    EXPECT_EQ(dialogs->messages.size(), 2u);

    // Only chips: nothing changes.
    std::unique_ptr<QMimeData> chips(MakeSpecimenMimeData(second.id, {1}, QString()));
    // False here means that nothing was added, although the data could be read.
    EXPECT_FALSE(window->dropOnList(chips.get()));
    EXPECT_EQ(window->sourceCount(), 2);
}

TEST_F(WinLightingTest, ExportWritesThroughTheSafeWriterAndReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cri.txt"));
    // Yes is queued on purpose: if the question were asked without sources, this answer would lead
    // on to the file dialog and the count would be 1.
    dialogs->answers = {LightingDialogs::PatchAnswer::Yes};
    window->fileExport();
    EXPECT_EQ(dialogs->fileDialogs, 0) << "no sources: no question, no file";

    window->Src_Add_Specimen(*Lamp(8, "F2"));
    // Replaces the Yes that was never used, so the next export finds Cancel at the front.
    dialogs->answers = {LightingDialogs::PatchAnswer::Cancel};
    window->fileExport();
    EXPECT_EQ(dialogs->fileDialogs, 0);

    // No is an answer and not a cancel: the export goes on and asks for the file.
    dialogs->answers = {LightingDialogs::PatchAnswer::No};
    dialogs->files = {path};
    window->fileExport();
    QFile file(path);
    // Opened without text mode, so the CR LF line ends are compared as they stand in the file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("NUMBER_OF_FIELDS\t7\r\n"));
    // The 64 is the same value the window shows as Ra for this lamp.
    EXPECT_TRUE(bytes.contains("\"F2\"\t\"\"\t\"\"\t4224\t64\t"));
    file.close();

    // The folder "missing" does not exist, so the file cannot be opened. ExportCRI is called
    // directly and needs no queued answers.
    EXPECT_FALSE(window->ExportCRI(true, dir.filePath(QStringLiteral("missing/cri.txt"))));
    // The only message of the test, so the successful export before it reported nothing.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith("** Error ** Unable to open the CRI export file."));
}

TEST(WinLightingInstanceTest, OneWindowUntilItIsClosed)
{
    WinLighting* first = WinLightingInstance();
    EXPECT_EQ(WinLightingInstance(), first);
    first->Src_Add_Specimen(*Lamp(8, "F2"));
    first->close();
    // The window is deleted through a posted event, which normally waits for the event loop. No
    // loop runs here, so the deletion is carried out by hand; otherwise the next line would still
    // find the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ExistingWinLighting(), nullptr);
    WinLighting* second = WinLightingInstance();
    // An empty list proves that this is a new window. Comparing pointers would not, since the new
    // object may get the address of the old one.
    EXPECT_EQ(second->sourceCount(), 0);
    // Closed and deleted as well, so no instance is left over for a later test.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace kv
