/*
 * Checks the reflective, transmissive and monitor chart windows from the opening of a chart file
 * to the specimens filed in a collection. Readings come from a queue in a fake instrument:
 * measureNow or a tick of the window's run takes one, the run averages as many as a patch needs,
 * files a specimen and moves on to the next patch. Script templates put the same steps through
 * several window classes, so a change in one window's behaviour may need a new branch there. The
 * fixture supplies the front collection and sets the process-wide instrument state, and puts both
 * back; route and file dialog hooks are likewise cleared by whoever sets them.
 */
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartRefl.h"
#include "measure/WinMeasChartTrans.h"

#include "collection/FileDialogs.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "ReturnKey.h"
#include "files/ChartFileFixtures.h"
#include "SimLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <type_traits>

namespace kv {
namespace {

// An instrument that gives the readings a test lines up: one value across its three bands.
class FakeAcquirer final : public Acquirer {
public:
    // Each Measure or Poll takes one entry from the front. The tests lean on this: an empty queue
    // after a key proves that a reading was taken, and a queue still holding its one entry proves
    // that none was.
    std::deque<Acquisition> replies;
    int flushes = 0;
    QString instrument() const override { return QStringLiteral("Fake"); }
    // Three bands, which is why Reading supplies three values; the two have to change together.
    AcquisitionGrid grid() const override { return {400, 100, 3}; }
    QStringList conditions() const override { return {QString()}; }
    Acquisition Measure() override { return next(); }
    Acquisition Poll() override { return next(); }
    void Flush() override { ++flushes; }
    Acquisition next()
    {
        // Asking for more than was lined up yields a default Acquisition, since front and
        // pop_front on an empty deque are undefined.
        if (replies.empty())
            return {};
        Acquisition a = replies.front();
        replies.pop_front();
        return a;
    }
};

// The same value in every band lets a test check the mean at whichever band it likes.
Acquisition Reading(double v) { return {Acquisition::Kind::Reading, {{v, v, v}}, {}}; }

// A 6 x 4 chart of 24 patches, A1 to D6, 2 units square with 0.5 between them, on a 16 x 12 sheet.
ChartDefinition Chart24(ChartType type)
{
    ChartDefinition c;
    c.type = type;
    c.name = "Test chart";
    c.inches = false;
    c.width = "16";
    c.height = "12";
    c.manufacturer = "Acme";
    c.material = "Matte paper";
    // Patches are stored row by row, so the index is row * 6 + col: A6 is 5, D3 is 3 * 6 + 2 = 20
    // and D6 is 23. Tests that pick or compare by index depend on this order.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            ChartFilePatch p;
            p.id = std::to_string(col + 1);
            p.id.insert(p.id.begin(), static_cast<char>('A' + row));
            p.surface = type == ChartType::Reflective ? "Gloss" : "";
            // A step of 2.5 is the patch's 2 plus the gap of 0.5. The last column starts at 0.5 +
            // 2.5 * 5 = 13 and ends at 15, inside the sheet's 16; the last row ends at 10, inside
            // 12.
            p.left = std::to_string(0.5 + 2.5 * col);
            p.top = std::to_string(0.5 + 2.5 * row);
            p.width.assign(1, '2');
            p.height = p.width;
            // Red tells the columns apart and green the rows, so A1 to A4 are (0, 0, 255) to (30,
            // 0, 255), the colours that the monitor test expects to be shown.
            p.red = 10 * col;
            p.green = 60 * row;
            p.blue = 255;
            c.patches.push_back(p);
        }
    return c;
}

// The order of members matters: app comes first so that a QApplication exists before any widget,
// and the two saved values are read from the shared App on construction, before SetUp overwrites
// them.
struct ChartWindows : ::testing::Test {
    QApplication& app = test::MeasureTestApp();
    QTemporaryDir dir;
    std::unique_ptr<WinCollection> collection;
    std::vector<QString> messages;
    const bool wasConnected = AppInstance().InstrumentConnected;
    const std::string wasName = AppInstance().InstrumentName;

    void SetUp() override
    {
        collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
        // The lambda looks the collection up on each call, so a test may replace it halfway and
        // specimens then go to the new one.
        SetFrontCollectionProvider([this](bool) { return collection.get(); });
        AppInstance().InstrumentConnected = true;
        AppInstance().InstrumentName = "Fake";
    }
    void TearDown() override
    {
        // The provider captures this fixture, so it must not stay registered after the test.
        SetFrontCollectionProvider(nullptr);
        AppInstance().InstrumentConnected = wasConnected;
        AppInstance().InstrumentName = wasName;
    }
    QString ChartFile(ChartType type, const char* name)
    {
        // Written anew into the temporary folder on each call. WriteChartFile gives a value only
        // when it fails, hence the check that there is none.
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(WriteChartFile(path, Chart24(type)).has_value());
        return path;
    }
    // In filing order, which need not be chart order: a test that picks D6 after A2 gets D6 third.
    std::vector<std::string> FiledIds() const
    {
        std::vector<std::string> ids;
        for (const auto& s : collection->document()->specimens())
            ids.push_back(s->Id1);
        return ids;
    }
    // Hands the fake to the window and returns a plain pointer for lining up readings, valid only
    // as long as the window keeps that instrument. Messages are collected in the fixture instead
    // of being shown, and the cue and the beep do nothing.
    template <class W>
    FakeAcquirer* Connect(W& window)
    {
        auto fake = std::make_unique<FakeAcquirer>();
        FakeAcquirer* raw = fake.get();
        window.setMessageSink([this](const QString& m) { messages.push_back(m); });
        window.setCue([](int) {});
        window.run().setBeep([] {});
        window.connectInstrument(std::move(fake));
        return raw;
    }
};

// The centre of patch (row, col) of Chart24 on a window's canvas.
QPoint PatchCentre(const WinMeasChartSheet& w, int row, int col)
{
    // The 16 and 12 are the sheet size from Chart24, so this fits no chart of another size. A
    // centre lies at 0.5 + 1 = 1.5 units plus 2.5 for each step, which puts column 5 at 14.
    const ChartScale scale = ScaleChart(16, 12, w.CanChart->size());
    return {static_cast<int>((1.5 + 2.5 * col) * scale.s), static_cast<int>((1.5 + 2.5 * row) * scale.s)};
}

// The script shared by the two sheet windows: open, measure by button and by tick, pick a patch,
// run past the end, stop. Where they differ, in surface, backing and specimen type, the expected
// value is chosen by type.
template <class W>
void SheetWindowMeasuresAChart(ChartWindows& t, ChartType type, const char* file)
{
    W window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = t.Connect(window);
    EXPECT_FALSE(window.BtnStartStop->isEnabled()) << "no chart yet";

    ASSERT_TRUE(window.openChartFile(t.ChartFile(type, file)));
    EXPECT_EQ(window.TxtChartName->text(), QStringLiteral("Test chart"));
    EXPECT_EQ(window.FldManufacturer->text(), QStringLiteral("Acme"));
    EXPECT_EQ(window.TxtInstructions->text(), QStringLiteral("Measure patch: A1"));
    EXPECT_TRUE(window.BtnStartStop->isEnabled());
    EXPECT_EQ(window.run().patchCount(), 24u);

    // Goes through the field and not the run, to prove that the two are linked. From here on each
    // patch needs two readings.
    window.FldNMeasure->setValue(2);
    EXPECT_EQ(window.run().readingsPerPatch(), 2) << "the count field sets the readings per patch";
    window.startStop();
    ASSERT_TRUE(window.run().running());
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    // The first two are taken by measureNow for A1 and average (0.2 + 0.4) / 2 = 0.3; the other
    // two are taken by ticks and complete A2.
    fake->replies = {Reading(0.2), Reading(0.4), Reading(0.6), Reading(0.8)};
    window.measureNow();
    EXPECT_FALSE(window.FldNMeasure->isEnabled()) << "the count holds within a patch";
    window.measureNow();
    EXPECT_TRUE(window.FldNMeasure->isEnabled());
    // The instrument's own button, polled on the tick.
    window.run().tick();
    window.run().tick();
    EXPECT_EQ(t.FiledIds(), (std::vector<std::string>{"A1", "A2"}));
    const Specimen& a1 = *t.collection->document()->specimens()[0];
    EXPECT_NEAR(a1.DataOriginal[1], 0.3, 1e-12);
    EXPECT_EQ(a1.Material, "Matte paper");
    EXPECT_EQ(a1.Manufacturer, "Acme");
    EXPECT_EQ(a1.NMeasurements, 2);
    EXPECT_EQ(a1.Surface, type == ChartType::Reflective ? "Gloss" : "");
    // The chart definition names no backing, so "White" comes from the window, and only for
    // reflective specimens.
    EXPECT_EQ(a1.Backing, type == ChartType::Reflective ? "White" : "");
    EXPECT_EQ(a1.Type, type == ChartType::Reflective ? SpectrumType::Reflective : SpectrumType::Transmissive);
    // The date shown is the last patch's (A2 may be filed in the second after A1).
    EXPECT_EQ(window.TxtAcquireDate->text().toStdString(), t.collection->document()->specimens()[1]->AcquireDate);
    EXPECT_EQ(window.TxtInstructions->text(), QStringLiteral("Measure patch: A3"));

    // A1 is drawn in its measured colour, A3 (current) is framed, B1 white.
    window.resize(window.size());
    const QImage canvas = window.CanChart->grab().toImage();
    const QPoint a1Centre = PatchCentre(window, 0, 0);
    // The expected pixel is the filed specimen's own colour, not the one in the chart file. B1 has
    // not been measured and has to stay white, although the file gives it a colour.
    const Colour32 c = a1.SpecColor;
    EXPECT_EQ(canvas.pixelColor(a1Centre), QColor(c.red(), c.green(), c.blue()));
    EXPECT_NE(canvas.pixelColor(a1Centre), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(PatchCentre(window, 1, 0)), QColor(Qt::white));

    // A click on D6 mid-series drops the reading taken for A3.
    fake->replies = {Reading(0.9)};
    // One reading of the two that A3 needs, so the series is open when the click arrives.
    window.measureNow();
    EXPECT_EQ(window.run().readingsTaken(), 1u);
    const QPointF at = PatchCentre(window, 3, 5);
    // The press is sent straight to the canvas, so the window does not have to be on screen for
    // it.
    QMouseEvent press(QEvent::MouseButtonPress, at, window.CanChart->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window.CanChart, &press);
    EXPECT_EQ(window.TxtInstructions->text(), QStringLiteral("Measure patch: D6"));
    EXPECT_EQ(window.run().readingsTaken(), 0u);
    // Two for D6, mean (0.1 + 0.3) / 2 = 0.2. D6 is the last patch, so the other two go to one
    // beyond the chart, which the run names Untitled-0 before moving on to Untitled-1.
    fake->replies = {Reading(0.1), Reading(0.3), Reading(0.5), Reading(0.7)};
    for (int i = 0; i < 4; ++i)
        window.measureNow();
    EXPECT_EQ(t.FiledIds(), (std::vector<std::string>{"A1", "A2", "D6", "Untitled-0"}));
    EXPECT_NEAR(t.collection->document()->specimens()[2]->DataOriginal[0], 0.2, 1e-12);
    EXPECT_EQ(window.TxtInstructions->text(), QStringLiteral("Measure patch: Untitled-1"));

    // Stop holds: no further tick reads, and what the instrument held is thrown away.
    const int flushes = fake->flushes;
    window.startStop();
    EXPECT_FALSE(window.run().timerActive());
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Start"));
    EXPECT_EQ(fake->flushes, flushes + 1);
    // front() is reached only when the list is not empty, because gtest evaluates the streamed
    // text only on failure.
    EXPECT_TRUE(t.messages.empty()) << t.messages.front().toStdString();
}

TEST_F(ChartWindows, ReflectiveWindowMeasuresA24PatchChart)
{
    SheetWindowMeasuresAChart<WinMeasChartRefl>(*this, ChartType::Reflective, "refl.txt");
}

TEST_F(ChartWindows, TransmissiveWindowMeasuresA24PatchChart)
{
    SheetWindowMeasuresAChart<WinMeasChartTrans>(*this, ChartType::Transmissive, "trans.txt");
}

// The canvas repaints only the patches that changed: what the shown window holds on the screen must be what
// drawing it whole gives, after every patch, a pick, the run past the chart's end and another chart.
TEST_F(ChartWindows, TheShownChartIsWhatDrawingItWholeGivesAfterEveryChange)
{
    WinMeasChartRefl window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = Connect(window);
    window.show();
    ASSERT_TRUE(window.openChartFile(ChartFile(ChartType::Reflective, "shown.txt")));
    window.startStop();
    // The canvas in window coordinates, so that the screen copy and the fresh drawing are cut to
    // the same place.
    const QRect canvas(window.CanChart->mapTo(&window, QPoint(0, 0)), window.CanChart->size());
    // Lets pending repaints finish, reads the pixels as the screen holds them, and compares them
    // with grab(), which paints the widget afresh. A patch that changed without being repainted
    // makes the two differ. Both are converted to one format, since QImages of different formats
    // do not compare as equal.
    const auto expectShownAsDrawn = [&](const char* when) {
        QApplication::processEvents();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().copy(canvas);
        const QImage drawn = window.grab(canvas).toImage();
        ASSERT_EQ(shown.size(), drawn.size()) << when;
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32))
            << when << " (patch " << window.run().currentIndex() << ")";
    };
    expectShownAsDrawn("the chart opened");
    // Readings of varied shades, so that neighbouring patches differ.
    for (int patch = 0; patch < 30; ++patch) {
        if (patch == 9) {
            // A pick moves the frame without a colour changing.
            const QPointF at = PatchCentre(window, 3, 2);
            QMouseEvent press(QEvent::MouseButtonPress, at, window.CanChart->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.CanChart, &press);
            expectShownAsDrawn("a pick");
        }
        // Multiplying by 7 modulo 13 spreads the shades between 0.05 and 0.95: patch 0 gives 0.05,
        // patch 1 gives 0.05 + 0.9 * 7 / 12 = 0.575 and patch 2 gives 0.125, so a missed repaint
        // cannot hide behind a similar neighbour.
        fake->replies = {Reading(0.05 + 0.9 * ((patch * 7) % 13) / 12.0)};
        window.measureNow();
        expectShownAsDrawn("a patch filed");
    }
    // Rounds 0 to 8 file nine patches, then the pick jumps to D3 at index 20. The remaining 21
    // rounds, 9 to 29, take one reading each: 20 + 21 = 41.
    ASSERT_EQ(window.run().currentIndex(), 41) << "nine patches, a pick of D3, then past the chart's end";
    window.startStop();
    ChartDefinition other = Chart24(ChartType::Reflective);
    // A wider sheet changes the scale and five patches replace 24, so anything left over from the
    // old chart would show.
    other.width = "30";
    other.patches.resize(5);
    const QString otherPath = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_FALSE(WriteChartFile(otherPath, other).has_value());
    ASSERT_TRUE(window.openChartFile(otherPath));
    expectShownAsDrawn("another chart");
}

TEST_F(ChartWindows, TickedDifferenceRoutesEachPatchsSpecimens)
{
    std::vector<std::string> routed;
    // The hook is static, shared by all measurement windows, and captures a local list, so it is
    // cleared again before the test ends.
    MeasurementWindow::SetRouteHook(SpecimenRoute::DifferenceReference,
                                    [&](const std::vector<std::shared_ptr<Specimen>>& filed) {
                                        for (const auto& s : filed)
                                            routed.push_back(s->Id1);
                                    });
    WinMeasChartTrans window;
    FakeAcquirer* fake = Connect(window);
    // Sets the chart on the run itself, without a file. The transmissive window then measures
    // without Start.
    ASSERT_TRUE(window.run().setChart(LayoutOfChart(Chart24(ChartType::Transmissive))));
    window.ChkDifference->setChecked(true);
    // The first row of the route box is the one that leads to the DifferenceReference hook.
    window.PopRouteDiff->setCurrentIndex(0);
    fake->replies = {Reading(0.1), Reading(0.2)};
    window.measureNow();
    // The box is read for each patch: A1 is routed, A2 is not, and both are filed.
    window.ChkDifference->setChecked(false);
    window.measureNow();
    MeasurementWindow::SetRouteHook(SpecimenRoute::DifferenceReference, nullptr);
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(routed, std::vector<std::string>{"A1"});
}

TEST_F(ChartWindows, AFileTheWindowCannotUseChangesNothing)
{
    WinMeasChartRefl window;
    Connect(window);
    ASSERT_TRUE(window.openChartFile(ChartFile(ChartType::Reflective, "refl.txt")));
    // Moves off the first patch, so that a refused file which still reset the run would be
    // noticed.
    window.run().pick(5);
    struct Case {
        QString path;
        std::vector<QString> messages;
    };
    // Three ways to fail: a chart of another type, a path that does not exist, and a folder, which
    // exists but cannot be read as a file. Only the missing file is passed over without a message.
    const Case cases[] = {
        {ChartFile(ChartType::Transmissive, "trans.txt"), {QStringLiteral("Error, not a reflective chart file")}},
        {dir.filePath(QStringLiteral("nothing-here.txt")), {}}, // a missing file says nothing
        {dir.path(), {QStringLiteral("Error, unable to open chart file.")}},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(window.openChartFile(c.path)) << c.path.toStdString();
        EXPECT_EQ(messages, c.messages) << c.path.toStdString();
        EXPECT_EQ(window.run().currentIndex(), 5) << c.path.toStdString();
        EXPECT_EQ(window.TxtInstructions->text(), QStringLiteral("Measure patch: A6"));
    }
}

// Junk after a valid header, rows of another shape and a file over the size limit: each chart window says
// why and keeps its chart.
template <class W>
void DamagedFilesChangeNothing(ChartWindows& t, ChartType type)
{
    W window;
    t.Connect(window);
    ASSERT_TRUE(window.openChartFile(t.ChartFile(type, "kept.txt")));
    window.run().pick(5);
    // The local QFile is closed, and so flushed, when the lambda returns, so the window finds the
    // whole text. WriteOnly truncates, which lets the three window types reuse the same file names
    // in one folder.
    const auto write = [&t](const QString& name, const std::string& text) {
        const QString path = t.dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    };
    // Each path is paired with a piece of the message it must cause.
    std::vector<std::pair<QString, QString>> damaged;
    if (type == ChartType::Reflective)
        damaged.emplace_back(write(QStringLiteral("junk.txt"), testing::JunkAfterHeader()), QStringLiteral("line 4 "));
    int k = 0;
    // Only the rows meant for this chart type are used; for another window the file would be
    // refused for its type and not for the damage.
    for (const auto& m : testing::MalformedRows())
        if (m.type == type)
            damaged.emplace_back(write(QStringLiteral("bad%1.txt").arg(k++), testing::WithBadRow(m)),
                                 QString::fromStdString(m.field));
    QFile huge(t.dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize makes the file one byte too large without writing any content, so only a check of the
    // size can refuse it with this message.
    ASSERT_TRUE(huge.resize(kMaxChartFileBytes + 1));
    huge.close();
    damaged.emplace_back(huge.fileName(), QStringLiteral("too large: a chart file may hold at most 256 MB."));
    for (const auto& [path, said] : damaged) {
        t.messages.clear();
        EXPECT_FALSE(window.openChartFile(path)) << path.toStdString();
        ASSERT_EQ(t.messages.size(), 1u) << path.toStdString();
        EXPECT_TRUE(t.messages[0].contains(said)) << t.messages[0].toStdString();
        EXPECT_EQ(window.run().patchCount(), 24u);
        EXPECT_EQ(window.run().currentIndex(), 5);
        EXPECT_EQ(window.TxtChartName->text(), QStringLiteral("Test chart"));
    }
}

TEST_F(ChartWindows, DamagedChartFilesAreRefusedWithTheChartKept)
{
    DamagedFilesChangeNothing<WinMeasChartRefl>(*this, ChartType::Reflective);
    DamagedFilesChangeNothing<WinMeasChartTrans>(*this, ChartType::Transmissive);
    DamagedFilesChangeNothing<WinMeasChartEmisMon>(*this, ChartType::EmissiveMonitor);
}

// While Measure is disabled, Return and keypad Enter from the window's fields, its count and its check box
// measure nothing; once it is enabled (the reflective window within a run, the transmissive one with a
// chart open, the monitor one patch by patch) each key measures the current patch, as a click does, and a
// note's Return makes a new line there.
template <class W>
void ReturnMeasuresWhileMeasureIsEnabled(ChartWindows& t, const std::function<void(W&)>& beforeEnabled,
                                         const std::function<void(W&)>& enable)
{
    // The caller supplies two steps, because each window enables Measure differently:
    // beforeEnabled has to leave the button disabled, and enable has to turn it on. The collection
    // must be empty at the start, since the filed names are compared from the first.
    W window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = t.Connect(window);
    beforeEnabled(window);
    ASSERT_FALSE(window.BtnMeasure->isEnabled());
    const char* controls[] = {"FldProdDate", "FldManufacturer", "FldNMeasure", "ChkAudio"};
    // A single reading as a marker: if one of the eight key presses below measured, it would be
    // gone.
    fake->replies = {Reading(0.5)};
    for (const char* name : controls) {
        auto* control = window.template findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
            ASSERT_TRUE(test::PressIn(control, key)) << name;
    }
    EXPECT_EQ(fake->replies.size(), 1u) << "no reading taken";
    EXPECT_TRUE(t.FiledIds().empty());

    enable(window);
    ASSERT_TRUE(window.BtnMeasure->isEnabled());
    std::vector<std::string> filed;
    for (const char* name : controls) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(name) + ", " + test::NameOf(key));
            // Four controls with two keys each make eight readings, 0.1 to 0.8, so the last
            // specimen must hold 0.8. That shows each key filed its own reading.
            fake->replies = {Reading(0.1 * static_cast<double>(filed.size() + 1))};
            // Read before the key is pressed, because measuring moves the run on to the next
            // patch.
            const std::string patch = window.run().currentPatch().name.toStdString();
            ASSERT_TRUE(test::PressIn(window.template findChild<QWidget*>(QString::fromLatin1(name)), key));
            // Only the monitor window needs ticks here; the other two have read the patch by the
            // time the key press returns. The loop stops as soon as a specimen is filed, and after
            // 200 ticks at the latest.
            if constexpr (std::is_same_v<W, WinMeasChartEmisMon>)
                // The monitor shows the patch and lets it settle, tick by tick, before it reads.
                for (int i = 0; i < 200 && t.FiledIds().size() == filed.size(); ++i)
                    window.run().tick();
            EXPECT_TRUE(fake->replies.empty()) << "the patch is read";
            filed.push_back(patch);
            EXPECT_EQ(t.FiledIds(), filed);
        }
    }
    EXPECT_NEAR(t.collection->document()->specimens().back()->DataOriginal[0], 0.8, 1e-12);
    window.FldInfoNotes->setPlainText(QStringLiteral("Lamp"));
    // The new line goes in at the cursor, so the cursor must be at the end for the text to become
    // "Lamp" plus a line break.
    window.FldInfoNotes->moveCursor(QTextCursor::End);
    fake->replies = {Reading(0.5)};
    ASSERT_TRUE(test::PressIn(window.FldInfoNotes, test::ReturnKey::Return));
    EXPECT_EQ(window.FldInfoNotes->toPlainText(), QStringLiteral("Lamp\n"));
    EXPECT_EQ(fake->replies.size(), 1u);
    EXPECT_EQ(t.FiledIds(), filed);
    // The reflective window is still within its run at this point, the other two need not be.
    if (window.run().running())
        window.startStop();
    EXPECT_TRUE(t.messages.empty()) << t.messages.front().toStdString();
}

TEST_F(ChartWindows, ReturnMeasuresWhileMeasureIsEnabledInEachChartWindow)
{
    {
        SCOPED_TRACE("reflective");
        const QString chart = ChartFile(ChartType::Reflective, "refl.txt");
        ReturnMeasuresWhileMeasureIsEnabled<WinMeasChartRefl>(
            *this, [&](WinMeasChartRefl& w) { ASSERT_TRUE(w.openChartFile(chart)); }, // not started yet
            [](WinMeasChartRefl& w) { w.startStop(); });
    }
    // The script counts filed specimens from zero, so each window gets an empty collection; the
    // provider finds the new one on its next call.
    collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    {
        SCOPED_TRACE("transmissive");
        const QString chart = ChartFile(ChartType::Transmissive, "trans.txt");
        ReturnMeasuresWhileMeasureIsEnabled<WinMeasChartTrans>(
            *this, [](WinMeasChartTrans&) {}, // no chart yet
            [&](WinMeasChartTrans& w) { ASSERT_TRUE(w.openChartFile(chart)); });
    }
    collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    {
        SCOPED_TRACE("monitor");
        const QString chart = ChartFile(ChartType::EmissiveMonitor, "mon.txt");
        // Auto Measure is on at first, and with it Measure stays disabled even though a chart is
        // open. Unticking the box is what enables it for this window, without a Start.
        ReturnMeasuresWhileMeasureIsEnabled<WinMeasChartEmisMon>(
            *this, [&](WinMeasChartEmisMon& w) {
                w.setSwatch([](int, int, int) {}, [] {});
                ASSERT_TRUE(w.openChartFile(chart)); // Auto Measure runs the chart from Start
            },
            [](WinMeasChartEmisMon& w) { w.ChkAutoMeasure->setChecked(false); });
    }
}

// Every file dialog the window asks for, counted and cancelled by the user; real dialogs again at the end.
struct CancelledFileDialogs {
    CancelledFileDialogs()
    {
        // An empty path tells the caller that the user cancelled, so the window keeps the chart it
        // has.
        SetFileDialogHook([this](const FileDialogRequest&, QString*) {
            ++asked;
            return QString();
        });
    }
    ~CancelledFileDialogs() { SetFileDialogHook(nullptr); }
    CancelledFileDialogs(const CancelledFileDialogs&) = delete;
    CancelledFileDialogs& operator=(const CancelledFileDialogs&) = delete;
    int asked = 0;
};

// A click on Start, Stop or Open Chart leaves the keyboard where it was: Return and keypad Enter then press
// Measure, which reads one patch with the run still on. Reached by Tab, Start and Stop take the keys
// themselves, as a click does, and no patch is read.
template <class W>
void ReturnAfterAClickOnStartMeasures(ChartWindows& t, const QString& chart)
{
    W window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = t.Connect(window);
    ASSERT_TRUE(window.openChartFile(chart));
    CancelledFileDialogs dialogs;
    const int& asked = dialogs.asked;
    std::vector<std::string> filed;
    // Puts the keyboard in a text field first; the clicks below must not move it away.
    ASSERT_TRUE(test::KeyboardIn(window.FldManufacturer));
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        ASSERT_TRUE(window.BtnStartStop->isEnabled());
        QTest::mouseClick(window.BtnStartStop, Qt::LeftButton);
        ASSERT_TRUE(window.run().running());
        EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
        EXPECT_EQ(QApplication::focusWidget(), window.FldManufacturer) << "the keyboard stays in the field";
        ASSERT_TRUE(window.BtnMeasure->isEnabled());
        EXPECT_TRUE(window.BtnMeasure->isDefault());
        // The null entry stands for pressing the key right after Start, the second for pressing it
        // after a click on Open Chart whose dialog was cancelled. Each key therefore measures two
        // patches within one run.
        for (QPushButton* clicked : {static_cast<QPushButton*>(nullptr), window.BtnOpenChart}) {
            if (clicked != nullptr)
                QTest::mouseClick(clicked, Qt::LeftButton);
            fake->replies = {Reading(0.5)};
            const std::string patch = window.run().currentPatch().name.toStdString();
            test::Press(&window, key);
            EXPECT_TRUE(fake->replies.empty()) << "the patch is read";
            filed.push_back(patch);
            EXPECT_EQ(t.FiledIds(), filed);
            EXPECT_TRUE(window.run().running()) << "the run goes on";
        }
        QTest::mouseClick(window.BtnStartStop, Qt::LeftButton);
        ASSERT_FALSE(window.run().running());
        fake->replies = {Reading(0.5)};
        // After Stop the windows differ: the reflective one disables Measure, while the
        // transmissive one can still measure with its chart open. The test takes the button's
        // state as given and demands that the key agrees with it.
        const bool measures = window.BtnMeasure->isEnabled();
        test::Press(&window, key);
        EXPECT_EQ(fake->replies.empty(), measures);
        EXPECT_EQ(t.FiledIds().size(), filed.size() + (measures ? 1 : 0));
        // Takes in the extra patch, if there was one, so that the next comparison starts from what
        // is really filed.
        filed = t.FiledIds();
        EXPECT_FALSE(window.run().running());
    }
    // One click on Open Chart for each of the two keys.
    EXPECT_EQ(asked, 2);
    // Stays in the queue through the whole loop below, where the keys may only start and stop the
    // run.
    fake->replies = {Reading(0.5)};
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        // With the focus on Start the key presses that button and the run begins. The same key
        // again, with the focus unmoved, stops it.
        ASSERT_TRUE(test::PressIn(window.BtnStartStop, key));
        ASSERT_TRUE(window.run().running());
        EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
        EXPECT_TRUE(window.BtnStartStop->isDefault()) << "drawn as the button Return presses";
        ASSERT_EQ(QApplication::focusWidget(), window.BtnStartStop);
        test::Press(&window, key);
        EXPECT_FALSE(window.run().running());
        EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Start"));
    }
    EXPECT_EQ(fake->replies.size(), 1u) << "no reading taken";
    EXPECT_EQ(t.FiledIds(), filed);
    EXPECT_TRUE(t.messages.empty()) << t.messages.front().toStdString();
}

TEST_F(ChartWindows, ReturnAfterAClickOnStartMeasuresAndOnStartItselfStartsAndStops)
{
    {
        SCOPED_TRACE("reflective");
        ReturnAfterAClickOnStartMeasures<WinMeasChartRefl>(*this, ChartFile(ChartType::Reflective, "refl.txt"));
    }
    // A new collection, because the script expects the filed list to start empty.
    collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    {
        SCOPED_TRACE("transmissive");
        ReturnAfterAClickOnStartMeasures<WinMeasChartTrans>(*this, ChartFile(ChartType::Transmissive, "trans.txt"));
    }
}

// The reflective and transmissive windows open with the keyboard on Open Chart, their first control, and
// Measure drawn as the default: Return and keypad Enter given at once press Measure, never Open Chart. With
// no chart yet Measure is disabled and they press nothing; the transmissive window with its chart open
// measures one patch a key. Open Chart reached by Backtab takes Return itself: its file dialog is asked for.
template <class W>
void ReturnInTheFreshlyOpenedWindowPressesMeasure(ChartWindows& t, const QString& chart)
{
    W window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = t.Connect(window);
    // An empty path means that the window is tested with no chart, and then Measure has to be
    // disabled.
    if (!chart.isEmpty()) {
        ASSERT_TRUE(window.openChartFile(chart));
    }
    CancelledFileDialogs dialogs;
    const int& asked = dialogs.asked;
    // Nothing sets the focus here, so this shows which control the window itself gives the
    // keyboard to.
    test::InFront(&window);
    ASSERT_EQ(QApplication::focusWidget(), window.BtnOpenChart) << "the window's first control";
    EXPECT_TRUE(window.BtnMeasure->isDefault());
    EXPECT_FALSE(window.BtnOpenChart->isDefault());
    const bool measures = window.BtnMeasure->isEnabled();
    EXPECT_EQ(measures, !chart.isEmpty());
    std::vector<std::string> filed;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        // Lined up again for each key, so that the check below speaks of this key alone: the
        // reading is gone exactly when Measure was enabled.
        fake->replies = {Reading(0.5)};
        const std::string patch = window.run().currentPatch().name.toStdString();
        test::Press(&window, key);
        EXPECT_EQ(asked, 0) << "Open Chart pressed";
        EXPECT_EQ(fake->replies.empty(), measures);
        if (measures)
            filed.push_back(patch);
        EXPECT_EQ(t.FiledIds(), filed);
    }
    // Tab to the next control and Backtab to Open Chart (a note further on keeps Tab for itself).
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), window.BtnOpenChart);
    QTest::keyClick(window.windowHandle(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), window.BtnOpenChart);
    EXPECT_TRUE(window.BtnOpenChart->isDefault());
    // Measure may well be enabled here, yet the focused button takes the key: the dialog is asked
    // for and the reading stays in the queue.
    fake->replies = {Reading(0.5)};
    test::Press(&window, test::ReturnKey::Return);
    EXPECT_EQ(asked, 1) << "Open Chart's file dialog";
    EXPECT_EQ(fake->replies.size(), 1u) << "no reading taken";
    EXPECT_EQ(t.FiledIds(), filed);
    EXPECT_TRUE(t.messages.empty()) << t.messages.front().toStdString();
}

TEST_F(ChartWindows, ReturnInTheFreshlyOpenedWindowPressesMeasureNotOpenChart)
{
    {
        // The three blocks share one collection, which works only because the first two file
        // nothing.
        SCOPED_TRACE("reflective, no chart");
        ReturnInTheFreshlyOpenedWindowPressesMeasure<WinMeasChartRefl>(*this, QString());
    }
    {
        SCOPED_TRACE("transmissive, no chart");
        ReturnInTheFreshlyOpenedWindowPressesMeasure<WinMeasChartTrans>(*this, QString());
    }
    {
        SCOPED_TRACE("transmissive, its chart open");
        ReturnInTheFreshlyOpenedWindowPressesMeasure<WinMeasChartTrans>(
            *this, ChartFile(ChartType::Transmissive, "fresh.txt"));
    }
}

TEST_F(ChartWindows, AnInstrumentReadOnlyByItsOwnButtonLeavesMeasureDisabled)
{
    WinMeasChartRefl window;
    Connect(window);
    ASSERT_TRUE(window.openChartFile(ChartFile(ChartType::Reflective, "button.txt")));
    // Takes the place of the instrument that Connect installed. The false says that software
    // cannot trigger it, so Measure has to stay disabled even within a run.
    auto only = std::make_unique<FakeAcquirer>();
    FakeAcquirer* fake = only.get();
    window.connectInstrument(std::move(only), false);
    window.startStop();
    ASSERT_TRUE(window.run().running());
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
    fake->replies = {Reading(0.5)};
    // Called directly, past the disabled button, to show that the refusal is in the method as well
    // and does not rest on the button's state.
    window.measureNow();
    EXPECT_EQ(fake->replies.size(), 1u) << "Measure (or Return) does not trigger it";
    EXPECT_EQ(window.run().readingsTaken(), 0u);
    window.startStop();
}

TEST_F(ChartWindows, StartRefusesByNameAnInstrumentTheWindowCannotRead)
{
    struct Case {
        bool connected;
        const char* name;
        QString message;
    };
    const Case cases[] = {
        {true, "FD-7", QStringLiteral("This window cannot read the FD-7.")},
        {false, "", QStringLiteral("No instrument is connected: connect and calibrate one in the instrument window.")},
    };
    for (const Case& c : cases) {
        // The message depends on these two shared values: a connected instrument with no reader is
        // named, while none connected gives the advice to connect one. TearDown puts the real
        // values back.
        AppInstance().InstrumentConnected = c.connected;
        AppInstance().InstrumentName = c.name;
        WinMeasChartTrans trans;
        WinMeasChartEmisMon monitor;
        // Null leaves the window without a reader, whatever the shared App says about a
        // connection.
        trans.connectInstrument(nullptr);
        monitor.connectInstrument(nullptr);
        std::vector<QString> said;
        trans.setMessageSink([&](const QString& m) { said.push_back(m); });
        monitor.setMessageSink([&](const QString& m) { said.push_back(m); });
        ASSERT_TRUE(trans.run().setChart(LayoutOfChart(Chart24(ChartType::Transmissive))));
        ASSERT_TRUE(monitor.run().setChart(LayoutOfChart(Chart24(ChartType::EmissiveMonitor))));
        trans.startStop();
        trans.measureNow();
        monitor.startStop();
        EXPECT_FALSE(trans.run().running());
        EXPECT_FALSE(monitor.run().running());
        EXPECT_FALSE(monitor.run().finished()) << "a run with no reader never ends \"Finished\"";
        // Three attempts, Start and Measure in the one window and Start in the other, so the same
        // message must come exactly three times.
        EXPECT_EQ(said, std::vector<QString>(3, c.message)) << c.name;
    }
}

TEST_F(ChartWindows, MonitorRunShowsEachPatchMeasuresItAndHolds)
{
    WinMeasChartEmisMon window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = Connect(window);
    std::vector<QColor> shown;
    bool hidden = false;
    // The callbacks record the colours instead of showing them, and the second one notes when the
    // swatch is hidden.
    window.setSwatch([&](int r, int g, int b) { shown.emplace_back(r, g, b); }, [&] { hidden = true; });
    EXPECT_FALSE(window.BtnStartStop->isEnabled());
    ASSERT_TRUE(window.openChartFile(ChartFile(ChartType::EmissiveMonitor, "mon.txt")));
    EXPECT_EQ(window.TxtNPatches->text(), QStringLiteral("Number of Patches: 24"));
    EXPECT_TRUE(window.BtnStartStop->isEnabled());
    EXPECT_FALSE(window.BtnMeasure->isEnabled()) << "Auto Measure runs the chart from Start";

    // 0.3 seconds make 3 ticks of 100 ms, the time a patch is shown before it is read.
    window.FldNSecs->setText(QStringLiteral("0.3"));
    window.startStop();
    ASSERT_TRUE(window.run().running());
    EXPECT_EQ(window.run().settleTicks(), 3);
    EXPECT_FALSE(window.BtnOpenChart->isEnabled()) << "no other chart during a run";
    EXPECT_FALSE(window.openChartFile(ChartFile(ChartType::EmissiveMonitor, "other.txt")));
    // The refusal falls on A2, which has to be read again; 1, 2 and 3 then belong to A1, A2 and
    // A3.
    fake->replies = {Reading(1), Acquisition::Refused(), Reading(2), Reading(3)};
    // Four replies at no more than three settling ticks and one reading tick each: 4 * 3 + 4 = 16.
    // That brings the run to A4, shown but not yet read.
    for (int i = 0; i < 4 * 3 + 4; ++i)
        window.run().tick();
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(collection->document()->specimens()[1]->DataOriginal[0], 2.0) << "the refusal counted nothing";
    EXPECT_EQ(collection->document()->specimens()[0]->Type, SpectrumType::EmissiveMonitor);
    // Four colours for three filed patches, because A4 is already on show. A2 appears once, so the
    // refusal did not show it a second time.
    EXPECT_EQ(shown,
              (std::vector<QColor>{QColor(0, 0, 255), QColor(10, 0, 255), QColor(20, 0, 255), QColor(30, 0, 255)}));
    EXPECT_EQ(window.TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: A4"));
    EXPECT_EQ(window.PrgPatch->value(), 4);

    // Escape holds the run at once.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.run().running());
    EXPECT_FALSE(window.run().timerActive());
    EXPECT_TRUE(window.BtnOpenChart->isEnabled());

    // Patch by patch: Measure takes the current patch alone.
    window.ChkAutoMeasure->setChecked(false);
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    EXPECT_EQ(window.TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: A4"));
    fake->replies = {Reading(4)};
    window.measureNow();
    // Three ticks to settle and one to read fit into five. The run then ends by itself after the
    // single patch and waits at A5.
    for (int i = 0; i < 5; ++i)
        window.run().tick();
    EXPECT_EQ(FiledIds().back(), "A4");
    EXPECT_FALSE(window.run().running());
    EXPECT_EQ(window.TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: A5"));

    // Closing must take the swatch off the screen and clear the chart selection in the shared App.
    window.close();
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(AppInstance().MeasChartSelected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ChartWindows, MonitorRunToTheEndSaysFinished)
{
    WinMeasChartEmisMon window;
    window.ChkAudio->setChecked(false);
    FakeAcquirer* fake = Connect(window);
    ChartDefinition small = Chart24(ChartType::EmissiveMonitor);
    // Keeps A1 to A3, so that the end of the chart is reached quickly.
    small.patches.resize(3);
    ASSERT_TRUE(window.run().setChart(LayoutOfChart(small)));
    window.FldNSecs->setText(QStringLiteral("0"));
    window.startStop();
    fake->replies = {Reading(1), Reading(2), Reading(3)};
    // With no settling time asked for, one tick a patch is enough.
    for (int i = 0; i < 3; ++i)
        window.run().tick();
    EXPECT_EQ(FiledIds(), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_FALSE(window.run().running());
    EXPECT_EQ(window.TxtCurrentPatch->text(), QStringLiteral("Finished"));
    EXPECT_FALSE(window.PrgPatch->isVisible());
    EXPECT_TRUE(window.ChkAutoMeasure->isEnabled());
}

TEST_F(ChartWindows, SettleTimeFieldAndSliderFollowEachOther)
{
    WinMeasChartEmisMon window;
    struct Case {
        const char* typed;
        int slider;
        const char* field;
        std::int64_t ticks; // on the window's 100 ms clock
    };
    // Times are rounded to tenths and held between 0.1 and 10 seconds: 2.55 becomes 26 tenths, 50
    // becomes 100, and 0 or a text that is no number becomes 1. The order counts: "1.04" follows
    // "1", so the slider already stands at 10, does not move and does not rewrite the field.
    const Case cases[] = {
        {"2.55", 26, "2.6", 26}, {"50", 100, "10.0", 100}, {"0", 1, "0.1", 1}, {"1", 10, "1.0", 10},
        {"1.04", 10, "1.04", 10}, // the slider stays: the field keeps what was typed
        {"x", 1, "0.1", 1},
    };
    for (const Case& c : cases) {
        window.FldNSecs->setText(QString::fromLatin1(c.typed));
        // setText does not emit this signal; a user causes it by pressing Return or leaving the
        // field.
        emit window.FldNSecs->editingFinished();
        EXPECT_EQ(window.SldNSecs->value(), c.slider) << c.typed;
        EXPECT_EQ(window.FldNSecs->text(), QString::fromLatin1(c.field)) << c.typed;
        EXPECT_EQ(window.run().settleTicks(), c.ticks) << c.typed;
    }
    window.SldNSecs->setValue(37);
    EXPECT_EQ(window.FldNSecs->text(), QStringLiteral("3.7"));
    EXPECT_EQ(window.run().settleTicks(), 37);
}

TEST(ChartProductionDate, EntriesAreRewrittenOrRefused)
{
    // A null second entry means refused. Parts are padded to two digits, so "2021-3-5" becomes
    // "2021-03-05". A month or day of 00 cuts the date off before it, and a fourth part is
    // ignored. Years run from 1001 to 2999. Days are checked against 31 and not against the month,
    // so "2021-02-31" passes and "2021-02-32" does not.
    const std::pair<const char*, const char*> cases[] = {
        {"", nullptr},           {"2021", "2021"},           {"202103", "2021-03"},
        {"2021-3", "2021-03"},   {"2021-3-", "2021-03"},     {"2021-03", "2021-03"},
        {"20210305", "2021-03-05"}, {"2021-3-5", "2021-03-05"}, {"2021-03-5", "2021-03-05"},
        {"2021-03-05", "2021-03-05"}, {"2021-1-1-1", "2021-01-01"}, {"2021-00-15", "2021"},
        {"2021-02-00", "2021-02"}, {"2021-02-31", "2021-02-31"}, {"2021-13-01", nullptr},
        {"2021-02-32", nullptr}, {"1000", nullptr},          {"3000", nullptr},
        {"1001", "1001"},        {"2999-12-31", "2999-12-31"}, {"2021-03-", nullptr},
        {"2021-011", nullptr},   {"2021/03/05", nullptr},    {"2021123", nullptr},
        {"12345", nullptr},      {"21-3-5", nullptr},        {"YYYY-MM-DD", nullptr},
    };
    for (const auto& [typed, expected] : cases) {
        const auto got = NormalProductionDate(QString::fromLatin1(typed));
        if (expected)
            EXPECT_EQ(got, std::optional<QString>(QString::fromLatin1(expected))) << typed;
        else
            EXPECT_EQ(got, std::nullopt) << typed;
    }
}

// The reflective chart window on the simulated i1Pro, the chart at chartPath open, two readings a patch.
struct ReflectiveChartOnI1Pro {
    explicit ReflectiveChartOnI1Pro(const QString& chartPath)
    {
        // Four readings of 36 bands each, enough for two patches of two readings.
        sim.setReadings(test::SeededReadings(36), 4, 36);
        window.ChkAudio->setChecked(false);
        // No message is expected on this path, so any that comes fails the test and shows its
        // text.
        window.setMessageSink([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        window.run().setBeep([] {});
        // Written to the shared App before the instrument is connected. The fixture's TearDown
        // restores the old name.
        AppInstance().InstrumentName = "i1Pro";
        window.connectInstrument(MakeI1Acquirer({&lib, device, QStringLiteral("M0"), {}}));
        opened = window.openChartFile(chartPath);
        window.FldNMeasure->setValue(2);
    }
    // The order of these members is needed: device is fetched through sim, and window comes after
    // lib because its instrument holds a pointer to lib. Members are destroyed in reverse, so the
    // window goes first.
    test::LeapingTicks ticks;
    test::SimLibrary sim{"i1Pro64"};
    I1Library lib{I1Library::Model::I1Pro, test::SimFolder()};
    const DeviceHandle device = sim.call<void*(int)>("KvSim_DeviceHandle", 0);
    WinMeasChartRefl window;
    // Keeps the result for the test to assert on, since gtest's ASSERT macros cannot be used in a
    // constructor.
    bool opened = false;
};

// End to end on the simulated i1Pro: two patches of the reflective chart, two readings each.
TEST_F(ChartWindows, ReflectiveChartOnTheSimulatedI1Pro)
{
    ReflectiveChartOnI1Pro chart(ChartFile(ChartType::Reflective, "refl.txt"));
    ASSERT_TRUE(chart.opened);
    WinMeasChartRefl& window = chart.window;
    test::SimLibrary& sim = chart.sim;
    window.startStop(); // flushes the sample the simulator holds
    // Lined up again after Start has flushed, so that the first measurement gets the first of the
    // four readings.
    sim.setReadings(test::SeededReadings(36), 4, 36);
    for (int i = 0; i < 4; ++i)
        window.measureNow();
    ASSERT_EQ(FiledIds(), (std::vector<std::string>{"A1", "A2"}));
    const Specimen& a2 = *collection->document()->specimens()[1];
    // A2 is the mean of the third and fourth readings, 0.48 and 0.50 at this band. The simulator's
    // values are floats, so each is widened to double before averaging; plain double literals
    // would differ in the last digits and fail the comparison.
    EXPECT_DOUBLE_EQ(a2.DataOriginal[20], (static_cast<double>(0.48f) + static_cast<double>(0.50f)) / 2);
    EXPECT_EQ(a2.Instrument, "i1Pro");
    EXPECT_EQ(a2.DataStart, 380);
    EXPECT_TRUE(a2.ResultsAvailable);
    window.startStop();
}

// The same two patches measured by the keys from the window's fields: Return from Material, keypad Enter
// from Manufacturer (the count is locked within a patch).
TEST_F(ChartWindows, ReturnMeasuresTheReflectiveChartOnTheSimulatedI1Pro)
{
    ReflectiveChartOnI1Pro chart(ChartFile(ChartType::Reflective, "refl.txt"));
    ASSERT_TRUE(chart.opened);
    WinMeasChartRefl& window = chart.window;
    test::SimLibrary& sim = chart.sim;
    // Pressed before Start on purpose: with Measure still disabled the key must not take a
    // reading.
    ASSERT_TRUE(test::PressIn(window.FldMaterial, test::ReturnKey::Return));
    EXPECT_EQ(window.run().readingsTaken(), 0u) << "Measure waits for Start";
    window.startStop();
    sim.setReadings(test::SeededReadings(36), 4, 36);
    // Each round completes one patch, its first reading by Return and its second by keypad Enter,
    // so both keys count towards the same mean and the expected value is the one of the test
    // above.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(test::PressIn(window.FldMaterial, test::ReturnKey::Return));
        ASSERT_TRUE(test::PressIn(window.FldManufacturer, test::ReturnKey::KeypadEnter));
    }
    ASSERT_EQ(FiledIds(), (std::vector<std::string>{"A1", "A2"}));
    const Specimen& a2 = *collection->document()->specimens()[1];
    EXPECT_DOUBLE_EQ(a2.DataOriginal[20], (static_cast<double>(0.48f) + static_cast<double>(0.50f)) / 2);
    EXPECT_EQ(a2.NMeasurements, 2);
    window.startStop();
}

} // namespace
} // namespace kv
