// Every caption of every window fits the control the layout gives it: labels, buttons, check and radio
// buttons, combo box items and the cells of the colorimetry table, measured in each control's own font with
// the style's margins. A failure lists every caption cut off.
#include "app/Shell.h"
#include "app/ShellWindows.h"
#include "app/ToolWindows.h"
#include "collection/CollectionWidgets.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "graph2d/WinGraph2D.h"
#include "lighting/WinLighting.h"
#include "lighting/WinMakeImageFromSpecimens.h"
#include "lighting/WinMakeLightSource.h"
#include "difference/WinDifference.h"
#include "difference/WinDiffExport.h"
#include "difference/WinDiffGraphChart.h"
#include "charts/WinDefineChart.h"
#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"
#include "exchange/WinEditData.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "GraphTexts.h"
#include "LampSpecimen.h"
#include "exchange/WinExport.h"
#include "prefs/WinPreferences.h"
#include "measure/WinInstrument.h"
#include "settings/AppSettings.h"
#include "colour/ReferenceTables.h"
#include "measure/WinImportPRxxx.h"
#include "measure/WinMeasSpecEmisMon.h"
#include "measure/WinMeasSpecRefl.h"
#include "measure/WinMeasSpecTrans.h"
#include "SampledSpecimen.h"
#include "ShellTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kv {
namespace {

// The graphs of a window as the screen shows them, every text painted recorded.
QStringList UnreadableGraphTexts(QWidget* window, const QString& when)
{
    // Gathers one entry per faulty text over the window's graphs; an empty list means that the
    // graphs checked can be read.
    QStringList faults;
    for (Graph2DView* view : window->findChildren<Graph2DView*>()) {
        // Graphs on a page that is not showing are skipped, and so are those with no picture drawn
        // yet, which have no painted text to judge.
        if (!view->isVisibleTo(window) || view->graph().OffscreenPicture.isNull())
            continue;
        // The canvas size is passed as the area the texts are judged against. The label joins
        // window, state and graph, such as "WinLighting (Daylight)" followed by the view's name.
        faults << test::UnreadableScreenTexts(view->graph(), view->CanGraph()->size(),
                                              QStringLiteral("%1%2 %3").arg(window->objectName(), when, view->objectName()));
    }
    return faults;
}

// Returns one line for each caption that does not fit, plus the faults of the graphs; empty means
// everything showing fits. The state in "when" is put straight after the window's name, so callers
// start it with a space. Tests add up these lists and assert once at the end, so that one run
// reports every cut caption it met.
QStringList CutCaptions(QWidget* window, const QString& when = QString())
{
    QStringList cut;
    // The search goes through all levels of children, so controls inside group boxes and pages are
    // reached as well.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Asks whether the control would show if the window did, so a window that is not on screen
        // can be measured too. Controls on a page that is not current are left out, which is why
        // the tests turn the pages themselves.
        if (!control->isVisibleTo(window))
            continue;
        // A control can give several texts, as a combo box does with its items, and each is judged
        // on its own. A line ends like "needs 84 px, has 80".
        for (const CaptionFit& fit : CaptionFits(control))
            if (!fit.fits())
                cut << QStringLiteral("%1%2 %3 \"%4\": needs %5 px, has %6")
                           .arg(window->objectName(), when, control->objectName(), fit.text)
                           .arg(fit.needed)
                           .arg(fit.room);
    }
    // Graph texts are painted on a canvas and are not controls, so the loop above cannot see them.
    cut << UnreadableGraphTexts(window, when);
    return cut;
}

// Makes a specimen whose spectrum is value(nm), and fills in material, manufacturer and production
// date, so that the places showing them have real text to measure instead of blanks.
std::shared_ptr<Specimen> Sampled(const std::string& id, SpectrumType type, const std::function<double(double)>& value)
{
    auto s = test::SampledSpecimen(id, type, value);
    s->Material = "Coated paper";
    s->Manufacturer = "Acme Colour Works";
    s->ProductionDate = "2024-03-15";
    return s;
}

// Gives each test a freshly started shell of its own, with the dialogs silenced and the window
// positions kept in a temporary folder.
class CaptionWidth : public testing::Test {
protected:
    void SetUp() override
    {
        // The hooks stand in for what would wait for a user: choosing a file gives an empty name
        // and messages are swallowed. The positions path lies in the new temporary folder, so
        // window placements kept elsewhere do not affect the measured sizes.
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [](const QString&) {};
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
    }
    void TearDown() override
    {
        // The shell is destroyed before the remaining top-level windows are dealt with. The
        // progress window is singled out because it is reached through WinProgressInstance, not
        // through the shell.
        shell.reset();
        test::DeleteTopLevelWindows([](QWidget* w) { return qobject_cast<WinProgress*>(w) != nullptr; });
    }

    // Declared before the shell so that it is destroyed after it: the folder with the positions
    // file still exists while the shell shuts down, even if TearDown did not run.
    QTemporaryDir dir;
    std::unique_ptr<Shell> shell;
};

// Covers the start, tools, about, help, metamerism and progress windows. The about and help
// windows are opened through the shell's own commands before they are measured.
TEST_F(CaptionWidth, ShellWindowsShowEveryCaptionWhole)
{
    QStringList cut;
    cut << CutCaptions(WinStartInstance()) << CutCaptions(WinToolsInstance());
    shell->HelpAbout();
    cut << CutCaptions(WinAboutInstance());
    shell->HelpHelp();
    cut << CutCaptions(WinHelpInstance());
    cut << CutCaptions(WinMetamerismInstance());
    WinProgress* progress = WinProgressInstance();
    // The message is set before measuring because the label would otherwise be empty; a full
    // collection title gives it a realistic length.
    progress->SetMessage(QStringLiteral("Opening collection: Measurements of 2024.kelvandrite"));
    cut << CutCaptions(progress);
    progress->SetMessage(QString());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Measures the lighting window empty, with a lamp of extreme values and with two computed lamps,
// then the graphs' report pictures and the two windows that make light sources and images.
TEST_F(CaptionWidth, LightingWindowShowsEveryCaptionAndValueWhole)
{
    auto* lighting = WinToolsInstance()->findChild<QToolButton*>(QStringLiteral("BvlLight"));
    ASSERT_NE(lighting, nullptr);
    EXPECT_TRUE(lighting->isEnabled()) << "the palette's Lighting opens the lighting window";
    auto* window = qobject_cast<WinLighting*>(shell->ShowToolWindow(QStringLiteral("WinLighting")));
    ASSERT_NE(window, nullptr);
    // The spectrum rises in a straight line, from 30 at 400 nm to 45 at 700 nm. The figures set
    // below replace computed results, as only their printed width matters here.
    auto lamp = Sampled("Warm white lamp with a long name", SpectrumType::EmissiveLight,
                        [](double nm) { return 10.0 + nm / 20.0; });
    lamp->CRIR.assign(kCRISampleCount, -188.0); // the widest indices a lamp can have
    lamp->CRI8 = lamp->CRI14 = 100.0;
    lamp->xc = lamp->yc = lamp->uprime = lamp->vprime = 0.4444;
    lamp->CCT = -1; // the out-of-range notice shows too
    // Measured before a source is added, since the empty window shows different texts from a
    // filled one.
    QStringList cut = CutCaptions(window, QStringLiteral(" (no source)"));
    window->Src_Add_Specimen(*lamp);
    cut << CutCaptions(window);
    // Sources with all their TM-30 figures: daylight reproduces every colour sample (sixteen local
    // fidelities of 100 side by side), a three-band lamp shifts them both ways. The report's pictures
    // are the same graphs drawn for the page.
    Spectrum401 triBand{};
    // Entry i stands for 380 + i nm, so the 450 nm peak falls on entry 70.
    for (int i = 0; i < kGridSize; ++i) {
        const double nm = 380.0 + i;
        // A bell curve that is 1 at its centre and 1/e, about 0.37, one width away. At 545 nm the
        // lamp reaches about 20 + 100 = 120, and 8 nm further on about 57; the other two bands add
        // practically nothing there.
        const auto band = [nm](double centre, double width) { return std::exp(-std::pow((nm - centre) / width, 2)); };
        triBand[static_cast<std::size_t>(i)] = 20.0 + 80.0 * band(450, 12) + 100.0 * band(545, 8) + 90.0 * band(610, 10);
    }
    for (const auto& [name, spd] : {std::pair{"Daylight", gIlluminantSPD[4]}, std::pair{"Three-band", triBand}}) {
        // The sources are added to those already in the window, and the window is measured after
        // each, so a failure names the lamp that brought it.
        window->Src_Add_Specimen(*test::ComputedLamp(spd, name));
        cut << CutCaptions(window, QStringLiteral(" (%1)").arg(QString::fromLatin1(name)));
        // Unlike the check of the screen, this loop does not skip hidden graphs: a picture for the
        // report is drawn whether or not its page is showing.
        for (Graph2DView* view : window->findChildren<Graph2DView*>()) {
            std::vector<G2DTextBox> texts;
            // The recorder is set for the class, not for one graph, and writes into this local
            // vector while GraphPicture draws. It must be set back to nullptr before the vector
            // goes out of scope, or later drawing would write through a dangling pointer; keep
            // early returns out from between the two calls.
            Graph2D::RecordTexts(&texts);
            const QImage picture = view->graph().GraphPicture();
            Graph2D::RecordTexts(nullptr);
            // The bounds are the picture's own size, not that of the canvas on screen, since the
            // report draws at its own scale.
            cut << test::UnreadableTexts(texts, QSizeF(picture.size()), false,
                                   QStringLiteral("report picture (%1) %2").arg(QString::fromLatin1(name), view->objectName()));
        }
    }
    cut << CutCaptions(qobject_cast<WinMakeLightSource*>(shell->ShowToolWindow(QStringLiteral("WinMakeLightSource"))));
    auto* chart = qobject_cast<WinMakeImageFromSpecimens*>(shell->ShowToolWindow(QStringLiteral("WinMakeImageFromSpecimens")));
    ASSERT_NE(chart, nullptr);
    // The two tabs are measured one after the other, because the controls of the tab behind are
    // skipped.
    for (int page = 0; page < 2; ++page) {
        chart->TabLayout->setCurrentIndex(page);
        cut << CutCaptions(chart);
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, GraphWindowShowsEveryCaptionOnEveryPage)
{
    auto* window = qobject_cast<WinGraph2D*>(shell->ShowToolWindow(QStringLiteral("WinGraph2D")));
    ASSERT_NE(window, nullptr);
    QStringList cut;
    // The page number goes into the label, so a caption cut on all three pages gives three lines.
    // A page added to the window needs this limit raised.
    for (int page = 0; page < 3; ++page) {
        window->ShowPage(page);
        cut << CutCaptions(window, QStringLiteral(" page %1").arg(page));
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Goes through the six pages first and then through the tabs of the tab panel, as the tabs are not
// reached by turning pages.
TEST_F(CaptionWidth, PreferencesWindowShowsEveryCaptionOnEveryPage)
{
    shell->HelpPreferences();
    auto* window = qobject_cast<WinPreferences*>(shell->ShowToolWindow(QStringLiteral("WinPreferences")));
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("TabPanel1"));
    ASSERT_NE(tabs, nullptr);
    QStringList cut;
    for (int page = 0; page < 6; ++page) {
        window->ShowPage(page);
        cut << CutCaptions(window, QStringLiteral(" page %1").arg(page));
    }
    // Back to the first page before the tabs are turned: on a hidden page their controls would be
    // skipped and the loop would find nothing.
    window->ShowPage(0);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        cut << CutCaptions(window, QStringLiteral(" tab %1").arg(tab));
    }
    // The label is part of each line, so this drops only lines that agree in page or tab, control,
    // text and sizes. The same caption cut on two pages stays listed twice.
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Fills a new collection with specimens of different types, then measures every property page for
// each row alone, and the page left showing for two rows and for all rows.
TEST_F(CaptionWidth, CollectionWindowShowsEveryCaptionAndValueWhole)
{
    shell->FileNew();
    auto* window = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(window, nullptr);
    // Bright lamps give the widest values (lux and XYZ in the tens of thousands).
    window->addSpecimen(Sampled("Daylight lamp", SpectrumType::EmissiveLight,
                                [](double nm) { return 100.0 + 40.0 * std::sin(nm / 50.0); }));
    // A very dim screen, between 0.001 and 0.003, so that small figures are measured as well as
    // the large ones of the lamp.
    window->addSpecimen(Sampled("Monitor white", SpectrumType::EmissiveMonitor,
                                [](double nm) { return 0.002 + 0.001 * std::sin(nm / 40.0); }));
    // A step at 600 nm, from 8 up to 80, gives a strongly coloured surface.
    window->addSpecimen(Sampled("Red tile", SpectrumType::Reflective, [](double nm) { return nm > 600 ? 80.0 : 8.0; }));
    window->addSpecimen(Sampled("Blue filter", SpectrumType::Transmissive,
                                [](double nm) { return nm < 480 ? 70.0 : 5.0; }));
    // A constant negative reflectance, so that results below zero are measured too.
    window->addSpecimen(Sampled("Dark", SpectrumType::Reflective, [](double) { return -0.5; }));
    auto* list = window->findChild<QTableView*>(QStringLiteral("LstId"));
    auto* pages = window->findChild<QStackedWidget*>(QStringLiteral("PnlProperties"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(pages, nullptr);
    QStringList cut;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // ClearAndSelect replaces the selection of the round before; without it the rows would add
        // up and the window would show differences or averages instead of one specimen.
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Lets the posted events run, among them the layout requests that new texts cause, so that
        // the controls have their final sizes when they are measured.
        QCoreApplication::processEvents();
        const QString when = QStringLiteral(" (%1)").arg(list->model()->index(row, 1).data().toString());
        // The pages are turned anew for each row, because the values on them change with the
        // specimen.
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            cut << CutCaptions(window, when);
        }
    }
    // Two rows show their differences, all rows the averages of the lamps and surfaces together.
    list->selectionModel()->select(QItemSelection(list->model()->index(0, 0), list->model()->index(1, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    cut << CutCaptions(window, QStringLiteral(" (two rows)"));
    // The selection now mixes lamps and surfaces. No page is turned from here on, so the last
    // property page is the one measured.
    list->selectAll();
    QCoreApplication::processEvents();
    cut << CutCaptions(window, QStringLiteral(" (all rows)"));
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, SearchAndCalculatorShowEveryCaptionWhole)
{
    // A collection is opened first, so the search window comes up with a document in front.
    shell->FileNew();
    QStringList cut;
    QWidget* search = shell->ShowToolWindow(QStringLiteral("WinSearch"));
    ASSERT_NE(search, nullptr);
    auto* pages = search->findChild<QStackedWidget*>(QStringLiteral("PnlProperties"));
    ASSERT_NE(pages, nullptr);
    // Takes its limit from the window, so pages added to the search are measured without a change
    // here.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        cut << CutCaptions(search, QStringLiteral(" (page %1)").arg(page));
    }
    QWidget* calculator = shell->ShowToolWindow(QStringLiteral("WinCalculate"));
    ASSERT_NE(calculator, nullptr);
    // Every control shown at once, as the longest operation chain shows them.
    for (QWidget* control : calculator->findChildren<QWidget*>())
        control->show();
    cut << CutCaptions(calculator);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, ExportDialogShowsEveryCaptionWhole)
{
    WinExport* dialog = WinExportInstance();
    dialog->show();
    QStringList cut;
    // Follows the table of export formats, so a format added there is covered too. Choosing it
    // before measuring brings up the captions and options belonging to it.
    for (const auto& row : ExportFormatRows()) {
        dialog->chooseFormat(row.format);
        // The name is read up to its terminating null, as no length is passed; the names in the
        // table must therefore be null-terminated UTF-8.
        cut << CutCaptions(dialog, QStringLiteral(" (") + QString::fromUtf8(row.name.data()) + QStringLiteral(")"));
    }
    dialog->hide();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, DataEditorShowsEveryCaptionWhole)
{
    shell->FileNew();
    auto* window = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(window, nullptr);
    // No specimen is passed, so the editor opens without one to edit.
    OpenSpecimenEditor(*window, nullptr);
    WinEditData* editor = WinEditDataInstance();
    // The table is built by a direct call before measuring, so its controls are there to be found.
    editor->buildTable();
    const QStringList cut = CutCaptions(editor);
    editor->close();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Pairs three references with four tests by row, so the last test has no partner, and measures
// every property page for each row.
TEST_F(CaptionWidth, DifferenceWindowShowsEveryCaptionAndValueWhole)
{
    WinDifference* window = qobject_cast<WinDifference*>(shell->ShowToolWindow(QStringLiteral("WinDifference")));
    ASSERT_NE(window, nullptr);
    window->addReferences({Sampled("Lamp", SpectrumType::EmissiveLight, [](double nm) { return 100.0 + 40.0 * std::sin(nm / 50.0); }),
                           Sampled("Tile", SpectrumType::Reflective, [](double nm) { return nm > 600 ? 80.0 : 8.0; }),
                           Sampled("Filter", SpectrumType::Transmissive, [](double nm) { return nm < 480 ? 70.0 : 5.0; })});
    window->addTests({Sampled("Brighter lamp", SpectrumType::EmissiveLight, [](double nm) { return 300.0 + 90.0 * std::sin(nm / 40.0); }),
                      Sampled("Darker tile", SpectrumType::Reflective, [](double) { return 2.0; }),
                      Sampled("Filter 2", SpectrumType::Transmissive, [](double nm) { return nm < 520 ? 60.0 : 9.0; }),
                      Sampled("Unpaired", SpectrumType::Reflective, [](double) { return 50.0; })});
    window->moveTests({2}, 0); // a filter against the lamp: "Mismatched types"
    QStringList cut;
    for (int row = 0; row < 4; ++row) {
        window->selectTest(row);
        // Confirms that the move really put two different types against each other; otherwise the
        // widths of the mismatch notice would go unmeasured without anyone noticing.
        if (row == 0) {
            EXPECT_EQ(window->LblPassFail->text(), QStringLiteral("Mismatched types"));
        }
        QCoreApplication::processEvents();
        for (int page = 0; page < window->PnlProperties->count(); ++page) {
            window->PnlProperties->setCurrentIndex(page);
            cut << CutCaptions(window, QStringLiteral(" (test %1)").arg(row));
        }
    }
    // Deleted before the last check, which needs only the collected lines; nothing after this may
    // use the window.
    delete window;
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, DifferenceExportAndChartMapShowEveryCaptionWhole)
{
    WinDiffExport* dialog = WinDiffExportInstance();
    // Measured without being shown, which works because visibility is asked relative to the
    // dialog.
    QStringList cut = CutCaptions(dialog);
    delete dialog;
    WinDiffGraphChart* chart = WinDiffGraphChartInstance();
    chart->show();
    cut << CutCaptions(chart);
    delete chart;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, InstrumentWindowShowsEveryCaptionWhole)
{
    // No instrument library is found here; the session's state is set to the longest texts the
    // instruments bring, with every group shown.
    auto* window = new WinInstrument(AppInstance(), QStringLiteral("/nonexistent-folder"), {});
    window->show();
    // A reference to the window's own session. Changes to it reach the controls through Refresh,
    // so each group of settings below is followed by that call before measuring. The reference is
    // dead once the window is deleted.
    InstrumentSession& s = window->session();
    // Counts from the end of the list: with 10 rows this chooses index 7. Adding a row behind the
    // Spectrolino shifts the choice to another instrument.
    s.ChooseInstrument(static_cast<int>(s.rows.size()) - 3); // Spectrolino: port and baud shown
    s.connectShown = true;
    s.connectText = QStringLiteral("No instrument connected");
    s.optionsShown = s.calibrationShown = true;
    // The largest unsigned 32-bit number, ten digits long.
    s.serialNumber = QStringLiteral("4294967295");
    s.types = QStringList{QStringLiteral("Emissive-Monitor"), QStringLiteral("Emissive-Light"),
                          QStringLiteral("Emissive-Flash"), QStringLiteral("Reflective"), QStringLiteral("Transmissive")};
    s.type = 0;
    s.filter.items = QStringList{QStringLiteral("None"), QStringLiteral("D65"), QStringLiteral("Polarizer"),
                                 QStringLiteral("UV-Cut"), QStringLiteral("Ambient")};
    s.filter.chosen = 0;
    // "chosen" is an index from 0 into the items, so 2 picks "Sphere-SCI+SCE". It has to stay
    // below the number of items when the list is shortened.
    s.geometry.items = QStringList{QStringLiteral("Sphere-SCI"), QStringLiteral("Sphere-SCE"),
                                   QStringLiteral("Sphere-SCI+SCE"), QStringLiteral("45a/0,45c/0,45x/0")};
    s.geometry.chosen = 2;
    s.aperture.items = QStringList{QStringLiteral("5 mm"), QStringLiteral("10 mm")};
    s.aperture.chosen = 1;
    s.condition.items = QStringList{QStringLiteral("M0 (Illum. A)"), QStringLiteral("M1 (D50)"),
                                    QStringLiteral("M2 (UV Cut)"), QStringLiteral("M3 (Polarized)"),
                                    QStringLiteral("M0+M1+M2")};
    s.condition.chosen = 3;
    s.calibrateCaption = QStringLiteral("Calibrate Trans.");
    s.calibrateText = QStringLiteral("Place the XTH on the white calibration tile, then click White Calibrate.");
    s.expiryText = QStringLiteral("Expires in 59 min.");
    window->Refresh();
    QStringList cut = CutCaptions(window);
    // The later rounds change just the captions that differ between the states; the lists and the
    // other texts set above stay as they are.
    s.calibrateCaption = QStringLiteral("White Calibrate");
    s.connectCaption = QStringLiteral("Disconnect");
    s.connectText = QStringLiteral("Connected to Spectrolino SN 12345");
    window->Refresh();
    cut << CutCaptions(window, QStringLiteral(" (connected)"));
    s.calibrateCaption = QStringLiteral("Black Calibrate");
    window->Refresh();
    cut << CutCaptions(window, QStringLiteral(" (black step)"));
    // The window was made here with new and without a parent, so the test deletes it itself.
    delete window;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, ChartMeasurementWindowsShowEveryCaptionWhole)
{
    QStringList cut;
    // The windows are asked for by name, and the name goes into the assertion, so a window the
    // shell does not know is identified in the failure.
    for (const char* name : {"WinMeasChartRefl", "WinMeasChartTrans", "WinMeasChartEmisMon"}) {
        QWidget* window = shell->ShowToolWindow(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr) << name;
        cut << CutCaptions(window);
        window->close();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// Opens the chart editor for each of three chart types through the chooser and measures every tab
// page of each.
TEST_F(CaptionWidth, ChartChooserAndEditorsShowEveryCaptionWhole)
{
    // The palette's Create/Edit Chart reaches the chooser through the shell.
    auto* chooser = qobject_cast<WinDefineChart*>(shell->ShowToolWindow(QStringLiteral("WinDefineChart")));
    ASSERT_NE(chooser, nullptr);
    QStringList cut = CutCaptions(chooser);
    // A QPointer turns null when its widget is destroyed, so the deletion at the end does no harm
    // if an editor is already gone or appears twice.
    std::vector<QPointer<QWidget>> editors;
    for (QRadioButton* choice : {chooser->RdoReflective, chooser->RdoTransmissive, chooser->RdoEmissiveMonitor}) {
        // The choice is made before done(), which returns the editor opened for it.
        choice->setChecked(true);
        QWidget* editor = chooser->done();
        editors.emplace_back(editor);
        // Every page of the editor's tab panel.
        for (auto* tabs : editor->findChildren<QTabWidget*>())
            for (int page = 0; page < tabs->count(); ++page) {
                // Measuring happens inside the tab loop, once per page, since just the current
                // page's controls count as visible.
                tabs->setCurrentIndex(page);
                cut << CutCaptions(editor, QStringLiteral(" (page %1)").arg(page));
            }
    }
    for (auto& e : editors)
        delete e.data();
    delete chooser;
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, MeasurementWindowsShowEveryCaptionWhole)
{
    for (const char* name : {"WinMeasSpecRefl", "WinMeasSpecEmis"}) {
        QWidget* window = shell->ShowToolWindow(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr) << name;
        const QStringList cut = CutCaptions(window);
        // Checked inside the loop, so the result of the first window is reported even if the
        // second cannot be opened and the assertion above ends the test.
        EXPECT_TRUE(cut.isEmpty()) << name << ": " << cut.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(CaptionWidth, TransmissiveMeasurementWindowShowsEveryCaptionWhole)
{
    QWidget* window = shell->ShowToolWindow(QStringLiteral("WinMeasSpecTrans"));
    ASSERT_NE(window, nullptr);
    const QStringList cut = CutCaptions(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, MonitorMeasurementWindowShowsEveryCaptionWhole)
{
    auto* window = qobject_cast<WinMeasSpecEmisMon*>(shell->ShowToolWindow(QStringLiteral("WinMeasSpecEmisMon")));
    ASSERT_NE(window, nullptr);
    QStringList cut = CutCaptions(window);
    // The box is ticked by code, which sends the same toggled signal as a click. The window is
    // measured before and after, as the two states show different controls.
    window->ChkRGBName->setChecked(true); // the RGB naming page
    cut << CutCaptions(window, QStringLiteral(" (RGB naming)"));
    window->close();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CaptionWidth, PRImportWindowAndTypeDialogShowEveryCaptionWhole)
{
    auto* window = qobject_cast<WinImportPRxxx*>(shell->ShowToolWindow(QStringLiteral("WinImportPRxxx")));
    ASSERT_NE(window, nullptr);
    QStringList cut = CutCaptions(window);
    // The connection label changes while the program runs, so it is measured with a waiting, a
    // connected and a failed text, as well as the one it starts with.
    for (const char* status : {"Getting instrument name...", "Connected to 65012345", "No PR-xxx connected"}) {
        window->TxtConnect->setText(QString::fromLatin1(status));
        cut << CutCaptions(window, QStringLiteral(" (%1)").arg(QString::fromLatin1(status)));
    }
    WinPRxxxType dialog(0);
    // Shown with show(), not exec(), which would wait for an answer and hold up the test. The
    // dialog lives on the stack and is gone when the test returns.
    dialog.show();
    cut << CutCaptions(&dialog);
    window->close();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kv
