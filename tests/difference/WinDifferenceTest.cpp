// The difference window driven without a screen: what it shows at opening, its settings file, drops,
// copy and paste, reordering and deletion, and that every verdict and statistic follows each change.
#include "TestApplication.h"
#include "HeldInput.h"
#include "difference/WinDifference.h"

#include "collection/MenuBar.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "difference/WinDiffGraphChart.h"
#include "files/SpecimenSwatch.h"
#include "model/DifferenceZones.h"
#include "settings/AppSettings.h"
#include "SampledSpecimen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QFontMetrics>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include <sys/stat.h>

namespace kv {
namespace {

// Drives a difference window through its methods, its widgets and synthesised mouse and key
// events, then checks that the engine's state and what the widgets show agree. File choosers are
// answered from a queue a test fills before the call, while messages and print requests are
// recorded, so no dialog waits for a user. A window reads the application's preferences as it is
// built, so a test that changes them calls makeWindow() afterwards. The fixture copies a set of
// those preferences before a test and writes them back after it. The dialogs object outlives a
// replaced window, so its queue and messages carry over.
class ScriptedDialogs : public DifferenceDialogs {
public:
    // Grows until a test clears it, so a test that counts messages after an earlier refusal calls
    // clear() first.
    std::vector<QString> messages;
    // Answers for the choosers, taken from the front. An empty queue plays the user who cancels,
    // so a test that wants a cancelled dialog simply queues nothing.
    std::deque<QString> files;
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    QString chooseSettingsFileToSave(QWidget*, const QString&) override { return next(); }
    QString chooseSettingsFileToOpen(QWidget*) override { return next(); }
    QString chooseExportFileToSave(QWidget*, const QString&) override { return next(); }
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget*, const QString&) override
    {
        // Tested before next() is called: an empty path wrapped in a target would count as a
        // choice, whereas nullopt is the cancelled dialog.
        if (files.empty())
            return std::nullopt;
        return GraphPictureTarget{next(), G2DPictureFormat::Png};
    }
    // Kept for comparing identity with graphView(); the graphs belong to their window and are not
    // to be used through these pointers once it is gone.
    std::vector<const Graph2DView*> printed;
    void printGraph(QWidget*, Graph2DView& graph) override { printed.push_back(&graph); }

private:
    // Serves the settings, export and picture choosers from the same queue, so answers must be
    // queued in the order in which the window will ask. A null string means cancelled.
    QString next()
    {
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// Builds a spectrum that is a straight line turning about 560 nm, where the slope's factor is (560
// - 380) / 10 - 18 = 0. The slope is the rise per 10 nm: level 0.4 with slope 0.01 gives 0.22 at
// 380 nm and 0.57 at 730 nm. Values are held to 0 to 1, so level 0.3 with slope 0.03 starts at 0
// rather than at -0.24.
std::shared_ptr<Specimen> Sampled(const std::string& id, double level, double slope = 0.0,
                                  SpectrumType type = SpectrumType::Reflective)
{
    return test::SampledSpecimen(
        id, type, [level, slope](double nm) { return std::clamp(level + slope * ((nm - 380.0) / 10.0 - 18.0), 0.0, 1.0); },
        730);
}

class WinDifferenceTest : public testing::Test {
protected:
    // The application must exist before any widget, and the preferences are copied before the test
    // body can change them.
    void SetUp() override
    {
        test::EnsureApplication();
        saved_ = DiffPrefs::Of(AppInstance());
        dialogs = std::make_shared<ScriptedDialogs>();
        makeWindow();
    }
    // The window goes first, so it is gone by the time the preferences change back under it.
    void TearDown() override
    {
        window.reset();
        saved_.restore(AppInstance());
        test::LetGoOfKeys();
    }
    // Builds a window from the preferences as they stand now and drops the one held before. The
    // new window is complete before the old one is destroyed, and pointers or references into the
    // old one are invalid afterwards.
    void makeWindow()
    {
        window = std::make_unique<WinDifference>();
        window->setDialogs(dialogs);
    }
    // Looks for a label of that object name first and for a line edit second. The name must belong
    // to one of the two, as the second result is used without a check.
    QString text(const char* name) const
    {
        if (auto* l = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return l->text();
        return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
    // Stands in for typing a value and leaving the field. setText() does not emit editingFinished,
    // so the signal is emitted by hand; without it the window would not be told that the entry is
    // complete.
    void type(const char* field, const QString& value)
    {
        auto* f = window->findChild<QLineEdit*>(QString::fromLatin1(field));
        f->setText(value);
        emit f->editingFinished();
    }
    // Column 2 of the test list holds the verdict. It is read from the model, so the row need not
    // be scrolled into view.
    QString verdict(int row) const
    {
        auto* model = window->LstTest->model();
        return model->data(model->index(row, 2)).toString();
    }
    // Why a test has no verdict: its blank verdict cell's tooltip.
    QString why(int row) const
    {
        auto* model = window->LstTest->model();
        return model->data(model->index(row, 2), Qt::ToolTipRole).toString();
    }
    // The tests' names in the engine's own order, which lets reordering, pasting and deletion be
    // checked with one comparison.
    std::vector<std::string> testIds() const
    {
        std::vector<std::string> ids;
        for (const TestEntry& t : window->engine().tests())
            ids.push_back(t.specimen->Id1);
        return ids;
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<WinDifference> window;

private:
    // The preferences a difference window starts from, as they stood before a test changed them.
    struct DiffPrefs {
        std::int64_t observer, illuminant, lineWidth;
        double La, c, Nc, F, thresholdE2000, thresholdEab;
        DifferenceWeights weights;
        std::string metric;
        std::array<double, 4> zones;
        Colour32 surround, line, background, grid, axes;
        bool gridH, gridV;
        // Filled by position, so the values must stand in the order in which the members are
        // declared, those of the weights included. Two doubles exchanged here would still compile,
        // and a member left out at the end would be zero and be written back as zero by restore().
        static DiffPrefs Of(const App& a)
        {
            return {a.DiffObserver, a.DiffIlluminant, a.DiffSpecLineWidth, a.DiffLuminanceAmbient, a.DiffCcoef,
                    a.DiffChromInductFactor, a.DiffDegreeOfAdapt, a.DiffThreshdE2000, a.DiffThreshdEab,
                    {a.DiffCMCl, a.DiffCMCc, a.DiffkL94, a.DiffkC94, a.DiffkH94, a.DiffkL2000, a.DiffkC2000, a.DiffkH2000},
                    a.DiffPassFailMetric, a.DiffZoneValues, a.DiffChartSurroundColor, a.DiffSpecLineColor,
                    a.DiffSpecBackgroundColor, a.DiffSpecGridLineColor, a.DiffSpecAxesLineColor, a.DiffSpecShowGridH,
                    a.DiffSpecShowGridV};
        }
        // Assigns by name, so order does not matter here, but a member added to the struct needs a
        // line here as well as a place in Of().
        void restore(App& a) const
        {
            a.DiffObserver = observer, a.DiffIlluminant = illuminant, a.DiffSpecLineWidth = lineWidth;
            a.DiffLuminanceAmbient = La, a.DiffCcoef = c, a.DiffChromInductFactor = Nc, a.DiffDegreeOfAdapt = F;
            a.DiffThreshdE2000 = thresholdE2000, a.DiffThreshdEab = thresholdEab;
            a.DiffCMCl = weights.CMCl, a.DiffCMCc = weights.CMCc, a.DiffkL94 = weights.kL94;
            a.DiffkC94 = weights.kC94, a.DiffkH94 = weights.kH94, a.DiffkL2000 = weights.kL2000;
            a.DiffkC2000 = weights.kC2000, a.DiffkH2000 = weights.kH2000;
            a.DiffPassFailMetric = metric, a.DiffZoneValues = zones, a.DiffChartSurroundColor = surround;
            a.DiffSpecLineColor = line, a.DiffSpecBackgroundColor = background, a.DiffSpecGridLineColor = grid;
            a.DiffSpecAxesLineColor = axes, a.DiffSpecShowGridH = gridH, a.DiffSpecShowGridV = gridV;
        }
    };
    // Zero until SetUp() fills it, because the preferences are read once the application has been
    // set up.
    DiffPrefs saved_{};
};

// What the widgets show and what the engine calculates with are checked side by side, since a
// window could show one setting and use another.
TEST_F(WinDifferenceTest, OpensShowingTheValuesInForce)
{
    AppInstance().DiffObserver = 1;
    AppInstance().DiffIlluminant = CodeOf(Illuminant::Custom); // no built-in spectrum: D65 stands in
    AppInstance().DiffThreshdE94 = 2.5;
    // The window built by SetUp() read the preferences before the lines above changed them, so a
    // second one is needed.
    makeWindow();
    EXPECT_EQ(window->PopIlluminant->currentText(), "D65");
    EXPECT_EQ(window->PopObserver->currentIndex(), 1);
    EXPECT_EQ(window->engine().viewing().illuminant, CodeOf(Illuminant::D65));
    EXPECT_EQ(window->engine().viewing().observer, 1);
    // The text joins both viewing settings: observer index 1 reads as 10°, while index 0 reads as
    // 2°.
    EXPECT_EQ(text("TxtObsIllum"), "10°/D65 Abs");
    EXPECT_EQ(window->PopViewCond->currentText(), "average");
    EXPECT_EQ(window->SldLa->value(), 200);
    EXPECT_EQ(text("FldCIECAM02La"), "200");
    EXPECT_EQ(text("FldThreshdE94"), "2.5");
    EXPECT_EQ(window->engine().thresholds().dE94, 2.5);
    EXPECT_EQ(text("FldCMCl"), "1");
    EXPECT_EQ(window->PopPFMetric->currentText(), "dE(ab)");
    EXPECT_EQ(text("LblNRefSpecimens"), "0 specimens");
    EXPECT_EQ(text("LblMean"), "") << "statistics over nothing";
}

// Changes a threshold, the metric, a weight and the illuminant in turn, and after each looks at a
// result that depends on it.
TEST_F(WinDifferenceTest, EveryChangeKeepsVerdictsAndStatisticsCurrent)
{
    // A single reference is the partner of both tests, so two results exist without a second
    // reference.
    window->addReferences({Sampled("ref", 0.5)});
    window->addTests({Sampled("near", 0.51), Sampled("far", 0.7)});
    EXPECT_EQ(text("LblNTestSpecimens"), "2 specimens");
    ASSERT_EQ(window->selectedTest(), 0) << "the first test comes up";
    // Taken from the engine rather than written as a number, so the test does not depend on a
    // colorimetric constant. The thresholds typed next lie 0.1 either side of it, far more than
    // the rounding of QString::number to six significant digits.
    const double farE = window->engine().tests()[1].differences.dEab;
    type("FldThreshdEab", QString::number(farE + 0.1));
    EXPECT_EQ(verdict(1), "Pass");
    type("FldThreshdEab", QString::number(farE - 0.1));
    EXPECT_EQ(verdict(1), "Fail") << "every threshold change re-judges";
    // "far" at 0.7 is further from the reference's 0.5 than "near" at 0.51, so its difference is
    // the maximum of the two, shown with two decimals.
    EXPECT_EQ(text("LblMaximum"), QString::number(farE, 'f', 2));
    EXPECT_EQ(text("LblMetric"), "dE(ab)");

    window->PopPFMetric->setCurrentText("dE2000");
    EXPECT_EQ(text("LblMetric"), "dE2000");
    EXPECT_EQ(text("LblMaximum"), QString::number(window->engine().tests()[1].differences.dE2000, 'f', 2));
    const double before = window->engine().tests()[1].differences.dE2000;
    // The specimens are flat greys that differ chiefly in lightness, and kL divides the lightness
    // term, so this is the weight that is bound to show in dE2000.
    type("Fld2000kL", "2");
    EXPECT_NE(window->engine().tests()[1].differences.dE2000, before) << "a weight change recomputes";

    // The selected test's readout follows the engine.
    window->selectTest(1);
    EXPECT_EQ(text("LbldE2000"), QString::number(window->engine().tests()[1].differences.dE2000, 'f', 2));
    EXPECT_FALSE(text("LblPassFail").isEmpty());

    // Viewing settings recompute every held specimen.
    const double y = window->engine().tests()[1].specimen->Yt;
    window->PopIlluminant->setCurrentText("A");
    EXPECT_EQ(text("TxtObsIllum"), "2°/A Abs");
    EXPECT_NE(window->engine().tests()[1].specimen->Yt, y);
}

// Tests pair with references by row when there are several references. The reason for a missing
// verdict must follow changes to the reference list even when the test itself is untouched.
TEST_F(WinDifferenceTest, TestsWithoutAPartnerSaySoAndKeepNothing)
{
    // Two references for three tests: t0 pairs with r0, t1 with r1, and t2 in row 2 has nothing
    // opposite it.
    window->addReferences({Sampled("r0", 0.5), Sampled("r1", 0.6)});
    window->addTests({Sampled("t0", 0.4), Sampled("t1", 0.5), Sampled("t2", 0.6)});
    EXPECT_EQ(why(2), "No reference");
    // The first test was on display until now, so its values and its curve have to be cleared, not
    // merely left without an update.
    window->selectTest(2);
    EXPECT_EQ(text("LblPassFail"), "No reference");
    EXPECT_EQ(text("LbldEab"), "") << "no earlier pair's values remain";
    EXPECT_TRUE(window->graphView()->graph().DataGroups.empty()) << "no earlier curve remains";

    // The lamp lands in row 2 and so becomes t2's partner. An emissive reference cannot be
    // compared with a reflective test, and the reason changes from a missing partner to a
    // mismatched one.
    window->addReferences({Sampled("lamp", 0.5, 0.0, SpectrumType::EmissiveLight)});
    EXPECT_EQ(why(2), "Mismatched types");

    // Selects the lamp along with r0 and r1, so the list ends empty, every test loses its partner
    // and the statistics go blank rather than to 0.
    window->LstReference->selectAll();
    window->deleteSelectedReferences();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(why(r), "No reference");
    EXPECT_EQ(text("LblMean"), "");
    EXPECT_EQ(text("LblStdDev"), "");
    EXPECT_EQ(text("LblNRefSpecimens"), "0 specimens");
}

// Three kinds of field treat a bad entry differently: a weight is refused with a message, the
// luminance goes back to the value in force, and the line width is brought to the nearest limit.
TEST_F(WinDifferenceTest, WeightsAndLuminanceOutsideTheirRangeAreRefused)
{
    // Zero is refused along with negatives because the weight is a divisor in the CMC formula; "x"
    // covers text that is no number.
    for (const char* bad : {"0", "-1", "x"}) {
        // Cleared in each round so that the count of one below belongs to this entry alone.
        dialogs->messages.clear();
        type("FldCMCc", bad);
        ASSERT_EQ(dialogs->messages.size(), 1u) << bad;
        EXPECT_EQ(dialogs->messages.front(), QString::fromLatin1(kWeightNotPositiveMessage));
        EXPECT_EQ(text("FldCMCc"), "1") << "the field shows the weight in force";
        EXPECT_EQ(window->engine().weights().CMCc, 1.0);
    }
    // 1500 is beyond the accepted luminance, so both the field and the engine keep 200. The 64
    // typed next is accepted and must move the slider too.
    type("FldCIECAM02La", "1500");
    EXPECT_EQ(text("FldCIECAM02La"), "200");
    EXPECT_EQ(window->engine().viewing().La, 200.0);
    type("FldCIECAM02La", "64");
    EXPECT_EQ(window->engine().viewing().La, 64.0);
    EXPECT_EQ(window->SldLa->value(), 64);
    // Brought to 9 rather than refused: the field does not return to the width it had before.
    type("FldLineWidth", "25");
    EXPECT_EQ(text("FldLineWidth"), "9");
}

// Saves three changed settings, loads them into a fresh window, then loads a file with one
// unusable value and finally a file of another kind.
TEST_F(WinDifferenceTest, SettingsFileRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.txt");
    type("FldThreshdE2000", "1.5");
    type("Fld1994kC", "2");
    window->PopPFMetric->setCurrentText("dE94");
    // Queued before the call, because the window asks for the file while saveSettingsFile() runs.
    dialogs->files.push_back(path);
    ASSERT_TRUE(window->saveSettingsFile());
    // Read before makeWindow() destroys the window the settings came from.
    const DifferenceSettings saved = window->settings();

    makeWindow();
    // The fresh window must differ from what was saved; if they were equal already, the comparison
    // after loading would prove nothing.
    ASSERT_NE(window->settings(), saved);
    dialogs->files.push_back(path);
    ASSERT_TRUE(window->openSettingsFile());
    EXPECT_EQ(window->settings(), saved) << "every value applied, the metric too";
    EXPECT_EQ(window->PopPFMetric->currentText(), "dE94");
    EXPECT_EQ(text("FldThreshdE2000"), "1.5");
    EXPECT_EQ(text("Fld1994kC"), "2");
    // The label shows the file's name without its directory and extension: settings.txt reads as
    // "settings".
    EXPECT_EQ(text("LblDiffSetFile"), "settings");

    // A file naming an unknown metric keeps the metric in force and says so.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line identifies the file, and each later line is a key, a tab and a value. The
    // threshold after the unknown metric must still be applied, so one bad value does not discard
    // the rest: the call succeeds, dE94 stays, and the dE(ab) threshold becomes 3.
    f.write("Kelvandrite Difference Settings\r\nPASS_FAIL\t\"dE76\"\r\nTHRESHOLD_DE_1976\t3\r\n");
    f.close();
    dialogs->files.push_back(path);
    dialogs->messages.clear();
    ASSERT_TRUE(window->openSettingsFile());
    EXPECT_EQ(window->engine().metric(), PassFailMetric::dE94);
    EXPECT_EQ(window->engine().thresholds().dEab, 3.0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages.front().contains("dE76"));

    // Opening for writing only truncates the file, so the valid first line is gone and the text
    // below is its whole content.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Something else\r\n");
    f.close();
    dialogs->files.push_back(path);
    dialogs->messages.clear();
    // Without the expected first line the file is not taken as settings at all: the call fails,
    // and one message says why.
    EXPECT_FALSE(window->openSettingsFile());
    EXPECT_EQ(dialogs->messages, std::vector<QString>{QString::fromLatin1(kNotDifferenceSettingsMessage)});
}

// A drop names a source collection and row numbers, and the window looks the specimens up at the
// moment of the drop. Rows or sources that cannot be found refuse it as a whole.
TEST_F(WinDifferenceTest, DropsFromACollectionAndRefusedDrops)
{
    WinCollection first, second;
    first.addSpecimen(Sampled("a", 0.3));
    first.addSpecimen(Sampled("b", 0.4));
    second.addSpecimen(Sampled("c", 0.5));
    std::unique_ptr<QMimeData> fromSecond(MakeSpecimenMimeData(second.specimenSourceId(), {0}, QString()));
    // The second argument chooses the list: 0 for the references, 1 for the tests.
    ASSERT_TRUE(window->dropSpecimens(fromSecond.get(), 0));
    // The rows are given as 1, 0, and the tests must arrive in that order, b before a, not in the
    // order of the collection.
    std::unique_ptr<QMimeData> fromFirst(MakeSpecimenMimeData(first.specimenSourceId(), {1, 0}, QString()));
    ASSERT_TRUE(window->dropSpecimens(fromFirst.get(), 1));
    ASSERT_EQ(window->engine().references().size(), 1u);
    EXPECT_EQ(window->engine().references()[0]->Id1, "c");
    EXPECT_EQ(testIds(), (std::vector<std::string>{"b", "a"}));
    EXPECT_NE(window->engine().tests()[0].specimen, first.document()->specimen(1)) << "a copy of its own";

    // Row 0 exists but row 7 does not, as this collection holds two specimens. Nothing is added,
    // not even the row that could be found.
    std::unique_ptr<QMimeData> foreign(MakeSpecimenMimeData(first.specimenSourceId(), {0, 7}, QString()));
    EXPECT_FALSE(window->dropSpecimens(foreign.get(), 1));
    const std::uint64_t closedId = second.specimenSourceId();
    std::unique_ptr<QMimeData> fromClosed(MakeSpecimenMimeData(closedId, {0}, QString()));
    // The drag data was made while the source was still registered. Its id no longer leads to a
    // collection when the drop comes, which is the case of a collection closed during a drag.
    UnregisterSpecimenSource(closedId);
    EXPECT_FALSE(window->dropSpecimens(fromClosed.get(), 1));
    EXPECT_EQ(testIds().size(), 2u) << "refused drops add nothing";
    // One message for the missing row and one for the missing source; the accepted drops before
    // them gave none.
    EXPECT_EQ(dialogs->messages.size(), 2u);
}

// The copied text of either kind of window must be readable by the other, and by the difference
// window itself.
TEST_F(WinDifferenceTest, CopyAndPasteBothWays)
{
    WinCollection collection;
    collection.addSpecimen(Sampled("p", 0.3));
    collection.addSpecimen(Sampled("q", 0.6));
    collection.selectRows({0, 1});
    const QString fromCollection = collection.ProcessCopyString();
    // Copy and paste act on the list chosen here, so it is set again before the operations that
    // follow.
    window->setSelectedList(1);
    window->ProcessPasteString(fromCollection);
    EXPECT_EQ(testIds(), (std::vector<std::string>{"p", "q"}));

    window->LstTest->selectRow(1);
    window->setSelectedList(1);
    const QString fromDifference = window->ProcessCopyString();
    collection.ProcessPasteString(fromDifference);
    // Two specimens were there and one is pasted. The count is asserted because the next line
    // reads index 2.
    ASSERT_EQ(collection.document()->count(), 3u);
    EXPECT_EQ(collection.document()->specimen(2)->Id1, "q");

    window->setSelectedList(0);
    // The text copied from the tests is pasted into the references, so it is not tied to the list
    // it came from.
    window->ProcessPasteString(fromDifference);
    ASSERT_EQ(window->engine().references().size(), 1u);
    EXPECT_EQ(window->engine().references()[0]->Id1, "q");

    dialogs->messages.clear();
    // Text that is no specimen gives one message and leaves the references with the one they had.
    window->ProcessPasteString("not a specimen\f");
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(window->engine().references().size(), 1u);
}

// After a move, the row on the screen and the order in which the tests were added no longer agree;
// copying and deleting have to follow the screen.
TEST_F(WinDifferenceTest, ReorderedTestsCopyAndDeleteTheRowsShown)
{
    window->addReferences({Sampled("ref", 0.5)});
    window->addTests({Sampled("t0", 0.2), Sampled("t1", 0.4), Sampled("t2", 0.6), Sampled("t3", 0.8)});
    // Remembered before the move, so that the value found in row 0 afterwards can be recognised as
    // t3's own.
    const double t3 = window->engine().tests()[3].differences.dEab;
    window->moveTests({3}, 0);
    EXPECT_EQ(testIds(), (std::vector<std::string>{"t3", "t0", "t1", "t2"}));
    EXPECT_DOUBLE_EQ(window->engine().tests()[0].differences.dEab, t3) << "results travel with the test";
    window->selectTest(0);
    EXPECT_EQ(text("LbldEab"), QString::number(t3, 'f', 2));

    // Row 2 now shows t1, as the order is t3, t0, t1, t2. By the order of adding, row 2 would be
    // t2, so copying or deleting from the wrong order would be noticed.
    window->LstTest->selectRow(2);
    window->setSelectedList(1);
    EXPECT_TRUE(window->ProcessCopyString().startsWith("t1")) << window->ProcessCopyString().left(40).toStdString();
    window->deleteSelectedTests();
    EXPECT_EQ(testIds(), (std::vector<std::string>{"t3", "t0", "t2"}));
}

// Covers two ways a pair can fail to match: a test measured over a shorter range, which still
// gives a curve, and one sampled at another interval, which gives neither results nor a curve.
TEST_F(WinDifferenceTest, TheDifferenceGraphKeepsToTheSharedRangeAndANotComputedTestShowsNone)
{
    auto full = Sampled("ref", 0.5);
    // Extends the reference from 730 to 780 nm at 10 nm steps: (780 - 380) / 10 + 1 = 41 samples.
    // They are all set to 0.5 afterwards, so that the added ones hold a known value too.
    full->DataEnd = 780;
    full->ResizeSampledData(41);
    std::fill(full->DataOriginal.begin(), full->DataOriginal.end(), 0.5);
    auto grey20 = Sampled("grey 20 nm", 0.5);
    grey20->DataEnd = 780;
    // End, interval and number of samples must agree: 380 to 780 nm at 20 nm steps is 21 values.
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    window->addReferences({full});
    window->addTests({Sampled("t", 0.4), grey20});
    EXPECT_EQ(why(1), "Not computed");

    window->selectTest(0);
    const Graph2D& g = window->graphView()->graph();
    ASSERT_EQ(g.DataGroups.size(), 1u);
    // Refers into the group on display, so it must not be used after the selection of test 1
    // below, which empties the groups.
    const auto& curve = g.DataGroups[0].Coordinates;
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve.front().X, 380.0);
    EXPECT_EQ(curve.back().X, 730.0) << "the test was measured to 730 nm only";
    // The curve is test minus reference in percent: 100 * (0.4 - 0.5) = -10. Past 730 nm a missing
    // test value taken as 0 would give 100 * (0 - 0.5) = -50.
    EXPECT_NEAR(curve.back().Y, -10.0, 1e-9) << "no jump to -50 % from a zero standing for the test";

    window->selectTest(1);
    EXPECT_TRUE(g.DataGroups.empty());
    EXPECT_EQ(text("LblPassFail"), "Not computed");
    EXPECT_EQ(text("LbldEab"), "");
}

// Black would be a believable but false colour for a specimen without results, so the row and the
// patch have to show that there is none.
TEST_F(WinDifferenceTest, AReferenceWithoutResultsShowsNoColourInItsRowAndPatchNeverBlack)
{
    auto grey20 = Sampled("grey 20 nm", 0.5);
    // The 20 nm interval is what leaves this specimen without results; its spectrum is otherwise
    // an ordinary grey.
    grey20->DataEnd = 780;
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    window->addReferences({grey20});
    auto* patch = window->findChild<ColorPatch*>(QStringLiteral("ColorPatch1"));
    const QColor background = patch->palette().color(QPalette::Window);
    // Starts from a transparent image and leaves out the window background flag. A pixel that
    // equals the opaque background was therefore painted by the patch itself, not left untouched
    // or filled in by render().
    const auto render = [&] {
        QImage img(patch->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        patch->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    // The test's colour lies inside the reference's area, so a point near the left edge meets the
    // reference alone and one at a quarter of the width meets the test.
    const QPoint inReference(10, patch->height() / 2), inTest(patch->width() / 4, patch->height() / 2);

    const QAbstractItemModel* references = window->LstReference->model();
    EXPECT_EQ(references->index(0, 0).data(Qt::DecorationRole).value<QImage>(), SwatchPicture(kNoSwatchColour));
    // The reference alone: an empty frame, not a black patch.
    EXPECT_EQ(render().pixelColor(inReference), background);

    window->addTests({Sampled("t", 0.4)});
    ASSERT_EQ(why(0), "Not computed");
    const QImage testSwatch = window->LstTest->model()->index(0, 0).data(Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(testSwatch.size(), QSize(kSwatchWidth, kSwatchHeight));
    // A point inside the swatch's edge. A reflectance of 0.4 is a middling grey, so full opacity
    // and a lightness above 100 rule out both an empty swatch and a black one.
    const QColor grey = testSwatch.pixelColor(4, 3);
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_GT(grey.lightness(), 100);

    // The pair shows the test's colour inside the reference's empty frame.
    window->selectTest(0);
    const QImage pair = render();
    EXPECT_EQ(pair.pixelColor(inReference), background);
    // The expected colour is worked out with the display model in force, so the comparison holds
    // whatever that model is.
    const auto testColour = ColorPatch::DisplayColour(*window->engine().tests()[0].specimen,
                                                      ColorPatch::CurrentDisplayModel());
    ASSERT_TRUE(testColour.has_value());
    EXPECT_EQ(pair.pixelColor(inTest), QColor(testColour->red, testColour->green, testColour->blue));
}

// The selectors and the graph hold the same colours, and a change reaches the graph only when the
// picker returns a colour.
TEST_F(WinDifferenceTest, GraphSwatchesShowTheGraphAndCancelChangesNothing)
{
    window->addReferences({Sampled("ref", 0.5)});
    // The slope keeps the curve from being flat: it runs from 100 * (0.22 - 0.5) = -28 at 380 nm
    // to 100 * (0.57 - 0.5) = 7 at 730 nm. A curve built from the wrong samples would therefore
    // differ.
    window->addTests({Sampled("t", 0.4, 0.01)});
    Graph2D& g = window->graphView()->graph();
    ASSERT_EQ(g.DataGroups.size(), 1u);
    EXPECT_EQ(window->CSelGrid->colour(), g.GridLineColor);
    EXPECT_EQ(window->CSelBackground->colour(), g.ScaleLineRectFillColor);
    EXPECT_NEAR(g.DataGroups[0].Coordinates[100].Y, 100.0 * (window->engine().tests()[0].specimen->Copy1nm()[100] -
                                                             window->engine().references()[0]->Copy1nm()[100]),
                1e-9);

    const Colour32 grid = g.GridLineColor;
    // Replaces the colour dialog with a function; returning no colour is the user's cancel. The
    // picker is static and so shared by all selectors, not just those of this window.
    ColorSelector::SetPicker([](const QColor&, const QString&, QWidget*) { return std::optional<QColor>(); });
    emit window->CSelGrid->pressed();
    EXPECT_EQ(g.GridLineColor, grid);
    EXPECT_EQ(window->CSelGrid->colour(), grid);
    ColorSelector::SetPicker([](const QColor&, const QString&, QWidget*) { return std::optional<QColor>(QColor(255, 0, 0)); });
    emit window->CSelLine->pressed();
    EXPECT_EQ(g.DataGroups[0].LineColor, Colour32::fromRgb(255, 0, 0));
    // Puts the picker back to empty, since it would otherwise outlast this test and answer for
    // later ones.
    ColorSelector::SetPicker({});
}


// Saving goes through the picture chooser and printing through the print dialog; both have to be
// handed the graph that the window shows.
TEST_F(WinDifferenceTest, SaveGraphAndPrintActOnTheDifferenceGraph)
{
    window->addReferences({Sampled("ref", 0.5)});
    window->addTests({Sampled("t", 0.4, 0.01)});
    QTemporaryDir dir;
    const QString path = dir.filePath("difference.png");
    dialogs->files.push_back(path);
    ASSERT_TRUE(window->fileSaveGraph());
    // Reading the file back shows that a picture of some size was written, not just that the call
    // reported success.
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(saved.width(), 100);
    window->filePrint();
    EXPECT_EQ(dialogs->printed, std::vector<const Graph2DView*>{window->graphView()});
    // The single queued path was used by the first save, so the chooser now answers as cancelled.
    EXPECT_FALSE(window->fileSaveGraph()) << "a cancelled dialog saves nothing";
}

// Ctrl+P in the window just shown, no menu opened, prints the difference graph.
TEST_F(WinDifferenceTest, PrintKeyReachesTheWindowJustShown)
{
    QMenuBar* bar = BuildMenuBar(window.get());
    // Run by hand, as this test opens no menu.
    RunMenuEnabling(bar);
    window->installMenuBar(bar);
    window->show();
    window->windowHandle()->requestActivate();
    // Keyboard shortcuts work in the active window, and activation is granted by the window system
    // some time after it is requested, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    // A scroll area takes its mouse events on the viewport, while the focus goes to the list
    // itself. With the focus in the list, the shortcut has to work from there and not just from
    // the bare window.
    QTest::mouseClick(window->LstReference->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), window->LstReference);
    QTest::keyClick(window->LstReference, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs->printed, std::vector<const Graph2DView*>{window->graphView()});
}

// Sends real clicks and keys, so the focus, the selection and the list's key handling are all part
// of what is tested.
TEST_F(WinDifferenceTest, BackspaceInAListDeletesItsSelectedRows)
{
    window->addReferences({Sampled("r0", 0.5), Sampled("r1", 0.6)});
    window->addTests({Sampled("t0", 0.4), Sampled("t1", 0.5)});
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTableView* list = window->LstReference;
    // visualRect() is given in the viewport's coordinates, which is why the click is sent to the
    // viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(0, 1)).center());
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Backspace);
    ASSERT_EQ(window->engine().references().size(), 1u);
    EXPECT_EQ(window->engine().references()[0]->Id1, "r1");
    // With r0 gone, r1 is the sole reference and pairs with both tests, so both are compared
    // again.
    EXPECT_EQ(window->engine().comparedCount(), 2u);
    // Selects the remaining row, so that the letter key below has something it could delete.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(0, 1)).center());
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_EQ(window->engine().references().size(), 1u) << "only Backspace and Delete delete";
    window->hide();
}

// Every new window starts from the difference settings of the preferences; its own changes stay its own.
TEST_F(WinDifferenceTest, PreferencesReachEachNewWindow)
{
    // Sets each preference to a value unlike the one a default window shows, so that a setting
    // that is not taken over is noticed.
    App& app = AppInstance();
    app.DiffPassFailMetric = "dE2000";
    app.DiffCMCl = 2.0;
    app.DiffkH2000 = 1.5;
    app.DiffObserver = 1;
    app.DiffIlluminant = CodeOf(Illuminant::D50);
    app.DiffLuminanceAmbient = 64.0;
    // The three factors belong together: the viewing condition popup can read "dim" only if they
    // arrive as the set that goes with that entry.
    app.DiffCcoef = 0.59, app.DiffChromInductFactor = 0.9, app.DiffDegreeOfAdapt = 0.9; // dim
    app.DiffThreshdE2000 = 2.5;
    app.DiffSpecLineColor = Colour32::fromRgb(200, 0, 0);
    app.DiffSpecLineWidth = 3;
    app.DiffSpecBackgroundColor = Colour32::fromRgb(250, 250, 230);
    app.DiffSpecGridLineColor = Colour32::fromRgb(100, 100, 100);
    app.DiffSpecShowGridH = app.DiffSpecShowGridV = true;
    makeWindow();

    EXPECT_EQ(window->PopPFMetric->currentText(), "dE2000");
    EXPECT_EQ(window->engine().metric(), PassFailMetric::dE2000);
    EXPECT_EQ(text("FldCMCl"), "2");
    EXPECT_EQ(text("Fld2000kH"), "1.5");
    EXPECT_EQ(window->engine().weights().kH2000, 1.5);
    EXPECT_EQ(window->PopObserver->currentIndex(), 1);
    EXPECT_EQ(window->PopIlluminant->currentText(), "D50");
    EXPECT_EQ(window->engine().viewing().illuminant, CodeOf(Illuminant::D50));
    EXPECT_EQ(window->PopViewCond->currentText(), "dim");
    EXPECT_EQ(window->engine().viewing().c, 0.59);
    EXPECT_EQ(window->engine().viewing().La, 64.0);
    EXPECT_EQ(text("FldCIECAM02La"), "64");
    EXPECT_EQ(text("FldThreshdE2000"), "2.5");
    // Valid until makeWindow() replaces the window further down.
    const Graph2D& g = window->graphView()->graph();
    EXPECT_TRUE(window->ChkShowGrid->isChecked());
    // One check box stands for both directions of the grid, so the two preferences are set alike.
    EXPECT_TRUE(g.ShowGridH && g.ShowGridV);
    EXPECT_EQ(g.ScaleLineRectFillColor, app.DiffSpecBackgroundColor);
    EXPECT_EQ(g.GridLineColor, app.DiffSpecGridLineColor);
    EXPECT_EQ(text("FldLineWidth"), "3");
    // The line's colour and width belong to a curve, so they can be checked in the graph only once
    // there is a pair to draw.
    window->addReferences({Sampled("ref", 0.5)});
    window->addTests({Sampled("t", 0.4, 0.01)});
    ASSERT_EQ(g.DataGroups.size(), 1u);
    EXPECT_EQ(g.DataGroups[0].LineColor, app.DiffSpecLineColor);
    EXPECT_EQ(g.DataGroups[0].LineWidth, 3);

    // What the user changes in the window is not written back: the next window starts from the preferences.
    type("FldCMCl", "3");
    window->PopPFMetric->setCurrentText("dE94");
    // The window works on its own copy: the preferences still hold 2 and dE2000 after 3 and dE94
    // were chosen in it.
    EXPECT_EQ(app.DiffCMCl, 2.0);
    EXPECT_EQ(app.DiffPassFailMetric, "dE2000");
    makeWindow();
    EXPECT_EQ(text("FldCMCl"), "2");
    EXPECT_EQ(window->PopPFMetric->currentText(), "dE2000");

    // Settings the window cannot use give the values of a window without preferences.
    app.DiffPassFailMetric = "dE76";
    app.DiffLuminanceAmbient = 5000.0;
    app.DiffCMCl = 0.0;
    app.DiffCcoef = 0.61;
    makeWindow();
    EXPECT_EQ(window->PopPFMetric->currentText(), "dE(ab)");
    EXPECT_EQ(window->engine().viewing().La, 200.0);
    // Only the CMC lightness weight was made unusable, while kH2000 still holds a valid 1.5 from
    // above. The weights nevertheless return to their defaults as a set.
    EXPECT_EQ(window->engine().weights(), DifferenceWeights{});
    // A c of 0.61 beside the other two factors of "dim" matches no entry, so the whole condition
    // becomes "average" with its c of 0.69, not a mixture.
    EXPECT_EQ(window->PopViewCond->currentText(), "average");
    EXPECT_EQ(window->engine().viewing().c, 0.69) << "the popup and the engine agree";
}

// The chart difference map, opened from the window, starts from the preferences' zones and surround.
TEST_F(WinDifferenceTest, ChartMapStartsFromThePreferredZonesAndSurround)
{
    App& app = AppInstance();
    app.DiffZoneValues = {2, 4, 6, 8};
    app.DiffChartSurroundColor = Colour32::fromRgb(20, 40, 60);
    // Made directly and never shown; it reads the zones and the surround as it is built.
    auto chart = std::make_unique<WinDiffGraphChart>();
    EXPECT_EQ(chart->map().zones, (DiffZoneLimits{2, 4, 6, 8}));
    EXPECT_EQ(chart->FldZone[0]->text(), "2.00");
    EXPECT_EQ(chart->FldZone[3]->text(), "8.00");
    EXPECT_EQ(chart->map().surround, QColor(20, 40, 60));
    EXPECT_EQ(chart->RctSurround->colour(), app.DiffChartSurroundColor);

    app.DiffZoneValues = {2, 1, 6, 8}; // not rising: no use as zones
    chart = std::make_unique<WinDiffGraphChart>();
    // The second limit lies below the first, and all four return to the defaults, including 6 and
    // 8, which were in order.
    EXPECT_EQ(chart->map().zones, kDefaultZoneLimits);
}

// Closing ends the window; the one asked for next is fresh and reads the preferences again.
TEST_F(WinDifferenceTest, ClosingEndsTheWindowAndTheNextRereadsThePreferences)
{
    // Makes the window if there is none. It is separate from the one the fixture holds, so the
    // fixture does not destroy it.
    WinDifference* first = WinDifferenceInstance();
    first->addReferences({Sampled("ref", 0.5)});
    first->show();
    first->close();
    // A window deleted on closing is deleted through a posted event. It is sent here explicitly,
    // since the test does not return to the event loop; from this line on, first must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asks for the window without making one, unlike WinDifferenceInstance().
    EXPECT_EQ(ExistingWinDifference(), nullptr);

    AppInstance().DiffThreshdEab = 1.25;
    WinDifference* second = WinDifferenceInstance();
    EXPECT_TRUE(second->engine().references().empty());
    EXPECT_EQ(second->engine().thresholds().dEab, 1.25);
    // Not closed, so nothing else deletes it here.
    delete second;
}

// A selection of several tests survives re-judging, so "Selected" exports every selected row.
TEST_F(WinDifferenceTest, SeveralSelectedTestsSurviveAChangeAndAreExported)
{
    window->addReferences({Sampled("ref", 0.5)});
    window->addTests({Sampled("t0", 0.45), Sampled("t1", 0.55), Sampled("t2", 0.7)});
    // Selects columns 0 to 2 of each row, because selectedRows() reports a row only when it is
    // selected across its columns.
    const auto selectRows = [this](std::initializer_list<int> rows) {
        QItemSelection selection;
        for (int r : rows)
            selection.select(window->LstTest->model()->index(r, 0), window->LstTest->model()->index(r, 2));
        window->LstTest->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    };
    const auto selected = [this] {
        std::vector<int> rows;
        for (const QModelIndex& i : window->LstTest->selectionModel()->selectedRows())
            rows.push_back(i.row());
        // The selection model gives no order to rely on, so the rows are sorted before they are
        // compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Rows 0 and 2 with a gap between them: restoring just the current row, or the span from first
    // to last, would give a different result.
    selectRows({0, 2});
    type("FldThreshdEab", "0.5");
    EXPECT_EQ(selected(), (std::vector<int>{0, 2})) << "after a threshold change";
    window->PopPFMetric->setCurrentText("dE2000");
    EXPECT_EQ(selected(), (std::vector<int>{0, 2})) << "after a metric change";
    type("FldCMCl", "2");
    EXPECT_EQ(selected(), (std::vector<int>{0, 2})) << "after a weight change";
    window->addTests({Sampled("t3", 0.6)});
    EXPECT_EQ(selected(), (std::vector<int>{0, 2})) << "after a test joined";
    EXPECT_EQ(window->selectedTest(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath("selected.txt");
    dialogs->files.push_back(path);
    DiffExportOptions options;
    // Limits the export to the selected rows, which is where a lost selection would show.
    options.allTests = false;
    ASSERT_EQ(window->exportDifferences(options), WinDifference::ExportOutcome::Written);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    // The name may stand first on its line or after another column, so both forms are accepted.
    // The tab after it marks the end of the name.
    EXPECT_TRUE(written.contains("\tt0\t") || written.contains("t0\t")) << written.toStdString();
    EXPECT_TRUE(written.contains("t2\t"));
    EXPECT_FALSE(written.contains("t1\t"));
    EXPECT_FALSE(written.contains("t3\t"));
}

// Selecting a test marks its paired reference and brings it into view; a test whose reference is of another
// kind shows no colours and leaves the references as they were.
TEST_F(WinDifferenceTest, SelectingATestShowsItsPairedReference)
{
    std::vector<std::shared_ptr<Specimen>> references, tests;
    // A hundred pairs put row 80 well down both lists. Each test lies 0.01 above its own
    // reference, and number 90 is transmissive, so it has a partner it cannot be compared with.
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        references.push_back(Sampled(std::string("r").append(n), 0.3 + 0.004 * i));
        tests.push_back(Sampled(std::string("t").append(n), 0.31 + 0.004 * i, 0.0,
                                i == 90 ? SpectrumType::Transmissive : SpectrumType::Reflective));
    }
    window->addReferences(references);
    window->addTests(tests);
    window->resize(1200, 760);
    window->show();
    const auto selectedReferences = [this] {
        std::vector<int> rows;
        for (const QModelIndex& i : window->LstReference->selectionModel()->selectedRows())
            rows.push_back(i.row());
        return rows;
    };
    // A row scrolled out of sight has its rectangle outside the viewport's, so any overlap means
    // that at least part of it can be seen.
    const auto inView = [](QTableView* list, int row) {
        return list->viewport()->rect().intersects(list->visualRect(list->model()->index(row, 1)));
    };

    window->selectTest(80);
    EXPECT_EQ(selectedReferences(), std::vector<int>{80});
    EXPECT_TRUE(inView(window->LstTest, 80));
    EXPECT_TRUE(inView(window->LstReference, 80)) << "the reference list stands beside the test list";
    // Two colours, the reference's and the test's; the mismatched pair further down brings this to
    // 0.
    EXPECT_EQ(window->ColorPatch1->NumColorsToShow, 2);

    // A selection made in the list, not through selectTest, does the same.
    window->LstTest->selectionModel()->select(window->LstTest->model()->index(5, 1),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(selectedReferences(), std::vector<int>{5});

    // The mark has to move from row 5 to row 90: the partner is still shown for a pair that cannot
    // be compared.
    window->selectTest(90);
    EXPECT_EQ(text("LblPassFail"), "Mismatched types");
    EXPECT_EQ(window->ColorPatch1->NumColorsToShow, 0) << "neither colour of a mismatched pair";
    EXPECT_EQ(selectedReferences(), std::vector<int>{90}) << "the partner of the other kind, not test 5's";

    // With one reference every test pairs with it.
    window->LstReference->selectAll();
    window->deleteSelectedReferences();
    window->addReferences({Sampled("only", 0.5)});
    // Row 60 has no reference opposite it any more, but a sole reference serves every test, so row
    // 0 is marked.
    window->selectTest(60);
    EXPECT_EQ(selectedReferences(), std::vector<int>{0});
    window->hide();
}

// The lists as a user meets them, clicked on a shown window: three references and eight tests, one of
// them without colorimetry. Rows are striped in both lists; every verdict cell reads whole (a test without
// a verdict is blank, with its reason in the tooltip); a test without colorimetry marks its own partner
// and one without a partner marks none, rather than leaving the mark of the test shown before; a selected
// row's swatch keeps its colour.
TEST_F(WinDifferenceTest, ListsClickedAsAUserDoes)
{
    auto grey20 = Sampled("grey 20 nm", 0.5);
    grey20->DataEnd = 780;
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    // Three references for eight tests: tests 0 to 2 have partners, of which test 1 is the one
    // without colorimetry, and tests 3 to 7 have none.
    window->addReferences({Sampled("r0", 0.5), Sampled("r1", 0.5, 0.02), Sampled("r2", 0.4)});
    window->addTests({Sampled("t0", 0.5), grey20, Sampled("t2", 0.3, 0.03), Sampled("t3", 0.5), Sampled("t4", 0.5),
                      Sampled("t5", 0.5), Sampled("t6", 0.5), Sampled("t7", 0.5)});
    window->resize(1200, 760);
    window->show();
    // Clicks are aimed by the cells' places on the screen, so the window must be laid out and
    // shown first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTableView* refs = window->LstReference;
    QTableView* tests = window->LstTest;
    const auto click = [](QTableView* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(row, 1)).center());
    };
    const auto selectedReferences = [refs] {
        std::vector<int> rows;
        for (const QModelIndex& i : refs->selectionModel()->selectedRows())
            rows.push_back(i.row());
        return rows;
    };

    // The clicks go from one partner to another, from a partner to none, back again, and from none
    // to none, as each change could leave an old mark behind.
    click(tests, 0);
    ASSERT_EQ(window->selectedTest(), 0);
    EXPECT_EQ(selectedReferences(), std::vector<int>{0});
    click(tests, 1);
    ASSERT_EQ(window->selectedTest(), 1);
    EXPECT_EQ(text("LblPassFail"), "Not computed");
    EXPECT_EQ(selectedReferences(), std::vector<int>{1}) << "its own partner, not the one of test 0";
    click(tests, 2);
    EXPECT_EQ(selectedReferences(), std::vector<int>{2});
    click(tests, 5);
    EXPECT_EQ(text("LblPassFail"), "No reference");
    EXPECT_EQ(selectedReferences(), std::vector<int>{}) << "a test without a partner marks none";
    // The current row is separate from the selection, so clearing the selection alone would not be
    // enough.
    EXPECT_FALSE(refs->currentIndex().isValid()) << "nor leaves the earlier partner current";
    click(tests, 0);
    EXPECT_EQ(selectedReferences(), std::vector<int>{0}) << "a test with a partner marks it again";
    click(tests, 7);
    EXPECT_EQ(selectedReferences(), std::vector<int>{});
    click(tests, 5);
    EXPECT_EQ(selectedReferences(), std::vector<int>{});

    // Every verdict cell holds a text its 50-pixel column shows whole.
    const int room = tests->columnWidth(2) - 2 * (tests->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (int row = 0; row < 8; ++row) {
        const QModelIndex cell = tests->model()->index(row, 2);
        QFont font = tests->font();
        // A cell may bring its own font. It is resolved against the list's, so that attributes it
        // leaves open are measured as they are drawn.
        if (const QVariant f = cell.data(Qt::FontRole); f.isValid())
            font = f.value<QFont>().resolve(font);
        const QString shown = cell.data().toString();
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), room) << row << " " << shown.toStdString();
        const bool compared = window->engine().tests()[static_cast<std::size_t>(row)].state == PairState::Compared;
        // Blank exactly when the pair was not compared: a verdict must not be missing, and none
        // may be shown where there is no result.
        EXPECT_EQ(shown.isEmpty(), !compared) << row;
        if (!compared) {
            EXPECT_FALSE(why(row).isEmpty()) << row;
        }
    }
    EXPECT_EQ(why(1), "Not computed");
    EXPECT_EQ(why(3), "No reference");

    // Stripes: odd rows RGB 248, 248, 248 and even rows white, away from any text; test row 5 is
    // selected, no reference row.
    const auto background = [](QTableView* list, int row) {
        // Samples three pixels from the right edge at half height, where a short name does not
        // reach.
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        return list->viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.center().y()).name();
    };
    const QString white = QColor(255, 255, 255).name(), stripe = QColor(248, 248, 248).name();
    EXPECT_EQ(background(refs, 0), white);
    EXPECT_EQ(background(refs, 1), stripe);
    for (int row : {0, 2, 4, 6})
        EXPECT_EQ(background(tests, row), white) << row;
    // Row 5 is left out because the selection covers its stripe.
    for (int row : {1, 3, 7})
        EXPECT_EQ(background(tests, row), stripe) << row;

    // The selected row's swatch shows the specimen's colour, not one tinted by the selection.
    click(tests, 2);
    const QImage swatch = tests->model()->index(2, 0).data(Qt::DecorationRole).value<QImage>();
    ASSERT_FALSE(swatch.isNull());
    const QString colour = swatch.pixelColor(swatch.width() / 2, swatch.height() / 2).name();
    // If the specimen's colour were white, a swatch that was not drawn at all could pass the
    // comparison below.
    ASSERT_NE(colour, white);
    const QRect cell = tests->visualRect(tests->model()->index(2, 0));
    EXPECT_EQ(tests->viewport()->grab().toImage().pixelColor(cell.center()).name(), colour);
    // Clicking test 2 marked reference 2 as well, so this swatch too is drawn in a selected row.
    const QImage refSwatch = refs->model()->index(2, 0).data(Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(refs->viewport()->grab().toImage().pixelColor(refs->visualRect(refs->model()->index(2, 0)).center()).name(),
              refSwatch.pixelColor(refSwatch.width() / 2, refSwatch.height() / 2).name());
    window->hide();
}

// The settings file is read only when it is a regular file of a settings file's size; nothing waits on a
// FIFO and nothing is read in part.
TEST_F(WinDifferenceTest, SettingsFileThatIsNoRegularFileOrTooLargeIsRefused)
{
    QTemporaryDir dir;
    const DifferenceSettings before = window->settings();

    const QString fifo = dir.filePath("settings.fifo");
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a window that
    // simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    dialogs->files.push_back(fifo);
    EXPECT_FALSE(window->openSettingsFile());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith("Unable to open the difference settings file")) << dialogs->messages[0].toStdString();

    // A real settings file that a megabyte of padding makes too large: refused whole, not cut and applied.
    const QString large = dir.filePath("large.txt");
    QFile f(large);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Kelvandrite Difference Settings\r\nTHRESHOLD_DE_1976\t3\r\n");
    // The padding alone is as large as the limit, so with the two lines before it the file is over
    // it. Those lines are valid, and a threshold of 3 in the settings would show that part of the
    // file was used.
    f.write(QByteArray(kMaxDifferenceSettingsFileBytes, ' '));
    f.close();
    dialogs->files.push_back(large);
    dialogs->messages.clear();
    EXPECT_FALSE(window->openSettingsFile());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].contains("too large"));
    EXPECT_EQ(window->settings(), before);
    EXPECT_EQ(text("LblDiffSetFile"), "") << "no file's name is shown for a file not read";
}

// "Save..." clicked with a FIFO chosen as the file: refused with a message that names it, and the FIFO is
// left a FIFO rather than replaced by a regular file (the check does not wait on it either).
TEST_F(WinDifferenceTest, SavingSettingsOverWhatIsNotARegularFileIsRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("settings.fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Shown, because the save is started with a mouse click on the button rather than by calling
    // saveSettingsFile().
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* save = window->findChild<QPushButton*>(QStringLiteral("BtnSaveDiffSet"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isVisible());
    dialogs->files.push_back(fifo);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith("** Error ** Unable to write the difference settings file"));
    // The message gives the file's name in quotes without its directory.
    EXPECT_TRUE(dialogs->messages[0].contains("\"settings.fifo\"")) << dialogs->messages[0].toStdString();
    struct stat info {};
    // lstat() reports on what stands at the path itself, without opening it or following a link,
    // so it neither waits on the FIFO nor mistakes a replacement for it.
    ASSERT_EQ(::lstat(fifo.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    window->hide();
}

// The whole window fits a 1366 x 768 screen: its design area fits what a taskbar, a title bar and a menu
// bar leave of the screen, no control of any properties or density page reaches past that area, and no two
// fields of a page overlap.
TEST_F(WinDifferenceTest, EveryControlFitsALaptopScreen)
{
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ContentScroll"));
    ASSERT_NE(scroll, nullptr);
    QWidget* content = scroll->widget();
    ASSERT_NE(content, nullptr);
    constexpr int kTaskbarTitleAndMenu = 40 + 40 + 40;
    // 40 pixels each for taskbar, title bar and menu bar leave 768 - 120 = 648 for the height; the
    // width may be up to 1366 - 40 = 1326.
    EXPECT_LE(content->height(), 768 - kTaskbarTitleAndMenu);
    EXPECT_LE(content->width(), 1366 - 40);
    // Shown in what such a screen leaves it, the window needs no scrolling.
    window->show();
    // Gives the window 650 pixels of height, two more than the content may take, and 20 beyond its
    // width. A vertical scroll bar with a maximum of 0 has nowhere to scroll.
    window->resize(content->width() + 20, 768 - kTaskbarTitleAndMenu + 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    for (QStackedWidget* pages : {window->PnlProperties, window->PnlDensity}) {
        for (int page = 0; page < pages->count(); ++page) {
            // A stacked widget shows one page at a time, so each is brought up in turn; controls
            // of the other pages are hidden and are passed over below.
            pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            SCOPED_TRACE(::testing::Message() << pages->objectName().toStdString() << " page " << page);
            for (QWidget* control : content->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(content))
                    continue;
                // The controls sit inside pages and groups, so their places are converted to the
                // content's coordinates before they are compared with its edges.
                const QRect at(control->mapTo(content, QPoint(0, 0)), control->size());
                // bottom() is the last row inside a rectangle, so a control that ends exactly at
                // the edge still passes.
                EXPECT_LE(at.bottom(), content->rect().bottom())
                    << control->metaObject()->className() << " " << control->objectName().toStdString();
                EXPECT_LE(at.right(), content->rect().right())
                    << control->metaObject()->className() << " " << control->objectName().toStdString();
            }
            const QList<QLineEdit*> fields = pages->widget(page)->findChildren<QLineEdit*>();
            // Starting b at a + 1 takes each pair once and does not compare a field with itself:
            // four fields give six comparisons. geometry() is relative to the parent, so the
            // comparison is meant for fields with the same parent.
            for (qsizetype a = 0; a < fields.size(); ++a)
                for (qsizetype b = a + 1; b < fields.size(); ++b)
                    EXPECT_FALSE(fields[a]->geometry().intersects(fields[b]->geometry()))
                        << fields[a]->objectName().toStdString() << " " << fields[b]->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace kv
