/*
 * Drives the search window through its public methods, its named child widgets and real key and
 * mouse events, and checks what it lists, computes, draws and exports. A test opens collection
 * windows, gives the window a reference by drop, paste or direct call, runs the search, and reads
 * the outcome and the result rows. The search window is a single shared instance, made on first
 * request and deleted after each test. Message boxes and the save dialog are replaced by hooks
 * that record into and answer from the fixture. Application settings are shared too, so a test
 * that changes one puts it back.
 */
#include "ReturnKey.h"
#include "StartedApplication.h"
#include "search/WinSearch.h"

#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "files/SpecimenSwatch.h"
#include "graph/G2DGroup.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/Graph2DView.h"
#include "model/CollectionDocument.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// A reflective specimen sampled every 10 nm, flat at `level` with its 560-nm sample raised by `bump`.
std::shared_ptr<Specimen> Flat(const std::string& id, double level, double bump = 0.0)
{
    // From 380 to 780 nm in steps of 10 there are 400 / 10 + 1 = 41 samples, and index 18 is 380 +
    // 18 * 10 = 560 nm. Levels are fractions: 0.5 is drawn as 50 in the spectrum graph.
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = SpectrumType::Reflective;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 10;
    s->ResizeSampledData(41);
    for (auto& v : s->DataOriginal)
        v = level;
    s->DataOriginal[18] += bump;
    return s;
}

// Owns the collection windows of one test. The pointers are guarded, so a window that the test
// deletes itself reads as null here and is not deleted twice. Being a local of the test body, this
// goes before TearDown runs, so the collections disappear while the search window still exists.
struct Collections {
    std::vector<QPointer<WinCollection>> windows;
    WinCollection* open(const QString& title, const std::vector<std::shared_ptr<Specimen>>& specimens)
    {
        auto* w = new WinCollection(std::make_shared<CollectionDocument>());
        w->setDocumentTitle(title);
        for (const auto& s : specimens)
            w->addSpecimen(s);
        w->show();
        windows.emplace_back(w);
        return w;
    }
    ~Collections()
    {
        for (auto& w : windows)
            delete w.data();
    }
};

class WinSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureStartedApplication();
        // The hooks reach both members through the fixture at the time of the call, so a test may
        // set savePath long after the window was made. An empty savePath plays the part of a
        // cancelled save dialog.
        WinSearch::SetDefaultHooks({[this](QWidget*, const QString& text) { messages.push_back(text); },
                                    [this](QWidget*, const QString&) { return savePath; }});
    }
    // Without this, the next test would get the same window back with its references, tolerance
    // and outcome.
    void TearDown() override { delete WinSearchIfOpen(); }
    std::vector<QString> messages;
    QString savePath;
};

// Two windows exist before the search window and one is opened after it, so both the first filling
// of the table and its later updates are tested. The two share a title, which is why rows are
// compared by window pointer.
TEST_F(WinSearchTest, SearchWithinRowsStandForOpenWindowsAndFollowThem)
{
    Collections c;
    WinCollection* a = c.open("Paints", {Flat("A1", 0.5)});
    WinCollection* b = c.open("Paints", {Flat("B1", 0.5)});
    WinSearch* search = WinSearchInstance();
    ASSERT_EQ(search->collectionRowCount(), 2);
    EXPECT_EQ(search->collectionAt(0), a);
    EXPECT_EQ(search->collectionAt(1), b);
    EXPECT_TRUE(search->collectionChecked(0));

    WinCollection* later = c.open("Inks", {});
    ASSERT_EQ(search->collectionRowCount(), 3);
    EXPECT_EQ(search->collectionTitleAt(2), "Inks");
    later->setDocumentTitle("Inks 2");
    EXPECT_EQ(search->collectionTitleAt(2), "Inks 2");

    // Hiding is enough to take a window out of the table, and deleting one does the same: the
    // count goes from 3 to 2 to 1, and the first window keeps row 0.
    b->hide();
    EXPECT_EQ(search->collectionRowCount(), 2);
    delete later;
    ASSERT_EQ(search->collectionRowCount(), 1);
    EXPECT_EQ(search->collectionAt(0), a);
}

TEST_F(WinSearchTest, TwoWindowsOfOneTitleAreEachSearchedOnceAndNoCollectionChanges)
{
    Collections c;
    auto ref = Flat("Ref", 0.5);
    WinCollection* front = c.open("Paints", {Flat("Near", 0.51), Flat("Far", 0.9)});
    WinCollection* back = c.open("Paints", {ref, Flat("Close", 0.5, 0.1)});
    // These two values of the source specimen are kept to show that computing the reference under
    // another observer happens on the search's copy and leaves the collection's specimen alone.
    const double xBefore = ref->Xt;
    const int observerBefore = ref->observer;

    AppInstance().CollObserver = 1; // the search computes its references under another observer
    WinSearch* search = WinSearchInstance();
    // Set back at once, before anything is dropped. The reference still comes out with observer 1,
    // so the window keeps the observer it was opened with and does not read the setting again for
    // each reference.
    AppInstance().CollObserver = 0;
    // A drag from the window behind: the drag names its window, whatever window is in front.
    std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(back->specimenSourceId(), {0}, QString()));
    ASSERT_TRUE(search->dropOnReferences(mime.get()));
    ASSERT_EQ(search->references().size(), 1u);
    EXPECT_NE(search->references()[0], ref) << "the search keeps a copy";
    EXPECT_EQ(search->references()[0]->observer, 1);
    EXPECT_EQ(ref->Xt, xBefore);
    EXPECT_EQ(ref->observer, observerBefore);

    search->BtnSearch_Action();
    ASSERT_TRUE(search->outcome().has_value());
    const SearchResultGroup& group = search->outcome()->groups[0];
    // Near is off by 0.01 at every sample, Close by 0.1 at 560 nm alone, and Near ranks first. A
    // difference at a single sample is thus weighed against the whole spectrum and does not rule a
    // specimen out by itself. Far is off by 0.4 and is no match.
    ASSERT_EQ(group.Specimens.size(), 2u); // Near and Close; the reference itself is left out by its Id1
    EXPECT_EQ(group.Specimens[0]->Id1, "Near");
    EXPECT_EQ(group.Specimens[1]->Id1, "Close");
    // The names run parallel to the specimens, one entry for each match, so equal titles are not
    // merged.
    EXPECT_EQ(group.CollectionName, (std::vector<std::string>{"Paints", "Paints"}));
    EXPECT_EQ(front->document()->count(), 2u);
    EXPECT_EQ(back->document()->count(), 2u);
    // The display lists them, closest first, with the first match drawn against the reference.
    ASSERT_EQ(search->resultRowCount(), 2);
    EXPECT_EQ(search->resultCell(0, 1), "Near");
    EXPECT_EQ(search->resultCell(1, 2), "Paints");
    EXPECT_EQ(search->spectrumGraph().graph().DataGroups.size(), 2u);
    EXPECT_EQ(search->colorPatch().NumColorsToShow, 2);

    // An unticked window is not searched.
    search->setCollectionChecked(0, false);
    search->BtnSearch_Action();
    EXPECT_EQ(search->outcome()->groups[0].Specimens.size(), 1u);
}

TEST_F(WinSearchTest, CurvesEndWhereTheirSpectraWereMeasured)
{
    Collections c;
    auto shortGrey = Flat("Short grey", 0.5);
    // The sample count has to follow the range: 380 to 730 nm in steps of 10 is 36 samples, and
    // the reference below, 380 to 780 nm in steps of 20, is 21.
    shortGrey->DataEnd = 730;
    shortGrey->ResizeSampledData(36);
    c.open("Paints", {shortGrey});
    auto grey20 = Flat("Grey 20 nm", 0.5);
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    WinSearch* search = WinSearchInstance();
    search->addReferences({grey20});
    search->BtnSearch_Action();
    ASSERT_TRUE(search->outcome().has_value());
    ASSERT_EQ(search->outcome()->groups[0].Specimens.size(), 1u) << "compared at the 20-nm samples, not as zeros";

    // Group 0 is the reference and group 1 the match. The reference's second point must be 380 +
    // 20 = 400 nm, and its height 0.5 * 100 = 50.
    const auto& groups = search->spectrumGraph().graph().DataGroups;
    ASSERT_EQ(groups.size(), 2u);
    // The 20-nm reference is drawn at its samples, the match's 1-nm data up to 730 nm and no further.
    ASSERT_EQ(groups[0].Group.size(), 21u);
    EXPECT_EQ(groups[0].Group[1].X, 400.0);
    EXPECT_EQ(groups[0].Group[1].Y, 50.0);
    EXPECT_EQ(groups[1].Group.front().X, 380.0);
    EXPECT_EQ(groups[1].Group.back().X, 730.0);
    EXPECT_NEAR(groups[1].Group.back().Y, 50.0, 1e-9);
}

TEST_F(WinSearchTest, AReferenceWithoutResultsShowsNoColourInItsRowAndPatch)
{
    // The same grey is added at two sampling steps. The one at 20 nm gets no computed colour, so
    // its row must carry the "no colour" swatch, while the 10-nm one beside it shows a real,
    // opaque grey.
    auto grey20 = Flat("Grey 20 nm", 0.5);
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    WinSearch* search = WinSearchInstance();
    search->addReferences({grey20, Flat("Grey", 0.5)});
    const QAbstractItemModel* references = search->findChild<QAbstractItemView*>("LstReference")->model();
    EXPECT_EQ(references->index(0, 0).data(Qt::DecorationRole).value<QImage>(), SwatchPicture(kNoSwatchColour));
    const QColor grey = references->index(1, 0).data(Qt::DecorationRole).value<QImage>().pixelColor(4, 3);
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_GT(grey.lightness(), 100);

    search->selectReference(0);
    auto* patch = search->findChild<ColorPatch*>("ColorPatch1");
    // The image starts transparent and the window background is left out of the render flags, so
    // the pixel read below has its colour because the patch painted it. A patch that painted
    // nothing there would leave it transparent and fail.
    QImage img(patch->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    patch->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(img.pixelColor(10, patch->height() / 2), patch->palette().color(QPalette::Window));
}

// Return and keypad Enter in the tolerance field, on the slider, in the collection table and in the results
// press Search, as a click does: the results filled, under a tolerance typed just before the key.
TEST_F(WinSearchTest, ReturnPressesSearchFromItsFieldsAndLists)
{
    Collections c;
    c.open("Paints", {Flat("Near", 0.51), Flat("Far", 0.9)});
    WinSearch* search = WinSearchInstance();
    QLineEdit* field = search->toleranceField();
    // The order of the cases matters: those without typed text expect the 0.08 left by the case
    // before them, which also shows that Clear does not reset the tolerance.
    struct Case {
        const char* control;
        const char* typed; // in the tolerance field before the key, when given
        double tolerance;
    };
    const Case cases[] = {
        {"FldTolerance", "0.12", 0.12}, {"FldTolerance", "0.08", 0.08}, {"SldTolerance", nullptr, 0.08},
        {"LstCollection", nullptr, 0.08}, {"LstResults", nullptr, 0.08},
    };
    for (const Case& c : cases) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(c.control) + ", " + test::NameOf(key));
            // Clear removes the outcome of the round before, so the outcome found after the key
            // can have come from that key alone.
            search->BtnClear_Action();
            search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref", 0.5))));
            ASSERT_FALSE(search->outcome().has_value());
            auto* control = search->findChild<QWidget*>(QString::fromLatin1(c.control));
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(test::KeyboardIn(control));
            if (c.typed != nullptr) {
                // Selecting everything first makes the typed digits replace the old tolerance;
                // they would otherwise be inserted into it.
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(c.typed));
            }
            test::Press(search, key);
            ASSERT_TRUE(search->outcome().has_value());
            EXPECT_DOUBLE_EQ(search->outcome()->tolerance, c.tolerance);
            ASSERT_EQ(search->outcome()->groups.size(), 1u);
            ASSERT_EQ(search->outcome()->groups[0].Specimens.size(), 1u);
            EXPECT_EQ(search->outcome()->groups[0].Specimens[0]->Id1, "Near");
            EXPECT_EQ(search->findChild<QTableView*>(QStringLiteral("LstResults"))->model()->rowCount(), 1);
        }
    }
    EXPECT_TRUE(messages.empty());
}

// The window opens with the keyboard in its collection table, where its tab order starts: Return and keypad
// Enter given at once press Search, once each; Clear reached by Tab takes Return itself.
TEST_F(WinSearchTest, ReturnInTheFreshlyOpenedWindowPressesSearch)
{
    Collections c;
    c.open("Paints", {Flat("Near", 0.51), Flat("Far", 0.9)});
    WinSearch* search = WinSearchInstance();
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref", 0.5))));
    auto* searchButton = search->findChild<QPushButton*>(QStringLiteral("BtnSearch"));
    auto* clear = search->findChild<QPushButton*>(QStringLiteral("BtnClear"));
    int searches = 0;
    // Clicks are counted because an outcome alone would not tell one search from two: a key
    // handled both by the focused widget and by the default button would raise the count by 2.
    QObject::connect(searchButton, &QPushButton::clicked, [&searches] { ++searches; });
    test::InFront(search);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->window(), search);
    EXPECT_TRUE(searchButton->isDefault());
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        const int before = searches;
        test::Press(search, key);
        EXPECT_EQ(searches, before + 1) << test::NameOf(key);
        ASSERT_TRUE(search->outcome().has_value());
    }
    // Search is still the default button here, but a focused button takes Return for itself. The
    // outcome must go and the count of searches stay at 2.
    ASSERT_TRUE(test::KeyboardIn(clear)); // by Tab
    test::Press(search, test::ReturnKey::Return);
    EXPECT_FALSE(search->outcome().has_value()) << "Clear pressed";
    EXPECT_EQ(searches, 2);
    EXPECT_TRUE(messages.empty());
}

// With the keyboard on Clear, Return and keypad Enter press Clear, not Search: the search and its results go.
TEST_F(WinSearchTest, ReturnOnClearClearsAndSearchesNothing)
{
    Collections c;
    c.open("Paints", {Flat("Near", 0.51), Flat("Far", 0.9)});
    WinSearch* search = WinSearchInstance();
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        // Clear took the reference in the round before, so each key needs a new one pasted before
        // there is anything to search.
        search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref", 0.5))));
        search->BtnSearch_Action();
        ASSERT_TRUE(search->outcome().has_value());
        ASSERT_TRUE(test::PressIn(search->findChild<QPushButton*>(QStringLiteral("BtnClear")), key));
        EXPECT_FALSE(search->outcome().has_value());
        // The table must be truly empty after Clear, without even the row that reports a search
        // with no matches.
        EXPECT_EQ(search->findChild<QTableView*>(QStringLiteral("LstResults"))->model()->rowCount(), 0);
    }
    EXPECT_TRUE(messages.empty());
}

// A click on Search takes the tolerance typed just before it, as Return does, and leaves the keyboard in the
// field; a click on Clear, Tolerance or Graph leaves the keyboard where it was, and the next Return or keypad
// Enter presses Search, once.
TEST_F(WinSearchTest, AClickTakesTheTypedToleranceAndLeavesTheKeyboardWhereItWas)
{
    Collections c;
    c.open("Paints", {Flat("Near", 0.51), Flat("Far", 0.9)});
    WinSearch* search = WinSearchInstance();
    const auto button = [search](const char* name) {
        return search->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    const auto paste = [search] {
        search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref", 0.5))));
    };
    search->BtnClear_Action();
    paste();
    QLineEdit* field = search->toleranceField();
    ASSERT_TRUE(test::KeyboardIn(field));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("0.12"));
    // Nothing has committed the typed 0.12 yet: no Return was pressed and the click does not move
    // the keyboard out of the field. The search itself has to read the field before it compares.
    QTest::mouseClick(button("BtnSearch"), Qt::LeftButton);
    ASSERT_TRUE(search->outcome().has_value());
    EXPECT_DOUBLE_EQ(search->outcome()->tolerance, 0.12);
    EXPECT_EQ(QApplication::focusWidget(), field);

    int searches = 0;
    QObject::connect(button("BtnSearch"), &QPushButton::clicked, [&searches] { ++searches; });
    auto* collections = search->findChild<QWidget*>(QStringLiteral("LstCollection"));
    for (const char* name : {"BtnClear", "BvlGraph", "BvlDeltaE"}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(name) + ", " + test::NameOf(key));
            ASSERT_TRUE(test::KeyboardIn(collections));
            QTest::mouseClick(button(name), Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), collections);
            // Of the three buttons Clear alone removes the outcome, and with it the reference. The
            // other two leave both in place, so the click count, not the outcome, proves that the
            // key searched again.
            if (search->outcome() == std::nullopt)
                paste(); // Clear took the reference
            const int before = searches;
            test::Press(search, key);
            EXPECT_EQ(searches, before + 1);
            ASSERT_TRUE(search->outcome().has_value());
            EXPECT_DOUBLE_EQ(search->outcome()->tolerance, 0.12);
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(WinSearchTest, ExportWritesTheSearchThatStands)
{
    Collections c;
    c.open("Paints", {Flat("M1", 0.51), Flat("M2", 0.52)});
    WinSearch* search = WinSearchInstance();
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref A", 0.5))));
    search->BtnSearch_Action();
    // Moved after the search, the slider's tolerance and a new reference belong to the next search.
    search->setTolerancePosition(12);
    EXPECT_EQ(search->tolerance(), 0.12);
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref B", 0.1))));

    QTemporaryDir dir;
    savePath = dir.filePath("results.txt");
    ASSERT_TRUE(search->ExportSearchResults());
    QFile file(savePath);
    // Opened without text translation, so the carriage return and line feed looked for below are
    // compared as they were written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string written = file.readAll().toStdString();
    EXPECT_EQ(written, SearchResultsText(*search->outcome()));
    EXPECT_NE(written.find("Search Tolerance\t0.05\r\n"), std::string::npos);
    EXPECT_EQ(written.find("Ref B"), std::string::npos);
    // A cancelled dialog writes nothing.
    savePath.clear();
    EXPECT_FALSE(search->ExportSearchResults());
}

TEST_F(WinSearchTest, StartsFromTheStoredSettingsWithinTheSlidersRange)
{
    // A stored value outside 0.05 to 0.15 gives way to 0.05 and is not moved to the nearest limit:
    // 0.5 becomes 0.05, not 0.15. The upper limit itself is accepted.
    struct Case {
        double stored, expected;
    } cases[] = {{0.0, 0.05}, {0.1, 0.1}, {0.5, 0.05}, {0.15, 0.15}};
    for (const Case& c : cases) {
        AppInstance().SearchTolerance = c.stored;
        WinSearch* search = WinSearchInstance();
        EXPECT_EQ(search->tolerance(), c.expected) << c.stored;
        // The setting is read when the window is made, so each stored value needs a new window.
        delete search;
    }
    // The settings object outlives the test; 0.0 makes later windows start at 0.05, which other
    // tests here count on.
    AppInstance().SearchTolerance = 0.0;
}

TEST_F(WinSearchTest, TypedToleranceWithinTheSlidersRangeIsTakenOthersAreRefused)
{
    AppInstance().SearchTolerance = 0.1;
    WinSearch* search = WinSearchInstance();
    QLineEdit* field = search->toleranceField();
    ASSERT_TRUE(field->isEnabled());
    // The cases run in order on one window, so a refused entry must leave the tolerance of the
    // last accepted one, here 0.12. Both limits count as inside, blanks around the number are
    // ignored, an exponent is read, and a number followed by other characters is refused as a
    // whole.
    struct Case {
        const char* typed;
        bool taken;
        double tolerance; // in force afterwards
    } cases[] = {
        {"0.075", true, 0.075}, {" 0.15 ", true, 0.15}, {"0.05", true, 0.05}, {"0.12", true, 0.12},
        {"0.151", false, 0.12}, {"0.049", false, 0.12}, {"abc", false, 0.12}, {"", false, 0.12},
        {"0.1x", false, 0.12},  {"1e-1", true, 0.1},
    };
    for (const Case& c : cases) {
        messages.clear();
        field->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(search->takeTypedTolerance(), c.taken) << c.typed;
        EXPECT_DOUBLE_EQ(search->tolerance(), c.tolerance) << c.typed;
        EXPECT_EQ(messages.size(), c.taken ? 0u : 1u) << c.typed;
        if (!c.taken) {
            EXPECT_EQ(messages.front(), QStringLiteral("The search tolerance must be a number from 0.05 to 0.15."));
        }
        // The field always shows the tolerance in force.
        EXPECT_EQ(field->text().toDouble(), c.tolerance) << c.typed;
    }
    // A typed value between the slider's steps stays what the search uses; the slider shows the nearest step.
    field->setText(QStringLiteral("0.075"));
    ASSERT_TRUE(search->takeTypedTolerance());
    // 0.075 lies halfway between steps 7 and 8 and the slider shows 8. Reading the tolerance back
    // from the slider would turn it into 0.08, so the typed value has to be kept apart from the
    // slider's position.
    EXPECT_EQ(search->findChild<QSlider*>(QStringLiteral("SldTolerance"))->value(), 8);
    EXPECT_DOUBLE_EQ(search->tolerance(), 0.075);
    // Leaving the field after typing takes the value as Return does.
    search->show();
    field->setFocus();
    field->setText(QStringLiteral("0.09"));
    // QLineEdit::setText clears the modified flag that real typing sets, so it is set by hand
    // before the signal that stands for leaving the field.
    field->setModified(true);
    emit field->editingFinished();
    EXPECT_DOUBLE_EQ(search->tolerance(), 0.09);
    AppInstance().SearchTolerance = 0.0;
}

TEST_F(WinSearchTest, PasteIsAllOrNothingAndCopyTakesTheFocusedListsSelection)
{
    WinSearch* search = WinSearchInstance();
    const std::string good = SpecimenClipboardRecord(*Flat("Good", 0.5));
    std::string bad = SpecimenClipboardRecord(*Flat("Bad", 0.5));
    // The tabs keep the match to the field holding the sample count. If the record had no such
    // field, find would return npos and replace would throw, so the test could not go on with an
    // undamaged record.
    bad.replace(bad.find("\t41\t"), 4, "\t5000\t"); // more values than a specimen holds
    search->ProcessPasteString(QString::fromStdString(good + bad));
    EXPECT_TRUE(search->references().empty());
    ASSERT_EQ(messages.size(), 1u);

    // The same record given twice makes two references; repeated ones are not merged.
    search->ProcessPasteString(QString::fromStdString(good + good));
    ASSERT_EQ(search->references().size(), 2u);
    search->selectReference(0);
    auto* list = search->findChild<CustomListBoxSearch*>("LstReference");
    ASSERT_NE(list, nullptr);
    list->selectRow(1);
    search->show();
    search->activateWindow();
    list->setFocus();
    QApplication::processEvents();
    // Copying goes by the list that has the keyboard, so without focus the rest of the test would
    // have nothing to check.
    if (QApplication::focusWidget() != list)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    EXPECT_EQ(search->ProcessCopyString(), QString::fromStdString(SpecimenClipboardRecord(*search->references()[1])));
    // A known text is put on the clipboard first, so a copy that wrote nothing would be seen.
    QApplication::clipboard()->setText("before");
    EXPECT_TRUE(DispatchEditCopy());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), SpecimenClipboardRecord(*search->references()[1]));
}

TEST_F(WinSearchTest, ClearEmptiesReferencesAndResults)
{
    Collections c;
    c.open("Paints", {Flat("M1", 0.51)});
    WinSearch* search = WinSearchInstance();
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Ref", 0.5))));
    search->BtnSearch_Action();
    EXPECT_EQ(search->resultRowCount(), 1);
    search->BtnClear_Action();
    EXPECT_TRUE(search->references().empty());
    EXPECT_FALSE(search->outcome().has_value());
    EXPECT_EQ(search->resultRowCount(), 0);
    EXPECT_FALSE(search->ExportSearchResults());
    // A reference without matches shows the one row that says so.
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Alone", 0.1))));
    search->BtnSearch_Action();
    ASSERT_EQ(search->resultRowCount(), 1);
    EXPECT_EQ(search->resultCell(0, 1), "No matches found");
}

// A search that finds nothing, clicked on the shown window: the row that says so reads whole in the list
// as the window opens, in the list's own type.
TEST_F(WinSearchTest, NoMatchesReadsWholeOnTheShownWindow)
{
    Collections c;
    c.open("Paints", {Flat("M1", 0.51)});
    WinSearch* search = WinSearchInstance();
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Alone", 0.1))));
    search->show();
    // The window must really be on the screen before the click, because the widths measured below
    // are those of the laid-out list.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    auto* button = search->findChild<QPushButton*>("BtnSearch");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(search->resultRowCount(), 1);
    auto* list = search->findChild<QTableView*>("LstResults");
    ASSERT_NE(list, nullptr);
    const QModelIndex cell = list->model()->index(0, 1);
    const QString text = cell.data().toString();
    ASSERT_EQ(text, QStringLiteral("No matches found"));
    // The delegate keeps a margin of the focus frame and a pixel on either side of the text.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    // Only the part of the cell inside the viewport counts, since a column may be wide enough and
    // still run out of view. With a frame margin of 2, for example, the text needs its own width
    // plus 2 * (2 + 1) = 6 pixels.
    const QRect shown = list->visualRect(cell).intersected(list->viewport()->rect());
    EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + 2 * margin, shown.width())
        << "the cell shows " << shown.width() << " pixels";
}

} // namespace
} // namespace kv
