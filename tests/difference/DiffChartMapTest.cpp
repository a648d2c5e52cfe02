// The chart difference map: zones and their limits, the drawing onto a picture (zone colours, texts, the
// surround), the window's chart loading, pairing and fitting, saving in every picture format and printing
// into a PDF file.
#include "TestApplication.h"
#include "HeldInput.h"
#include "ReturnKey.h"
#include "difference/DiffChartMap.h"
#include "difference/WinDiffGraphChart.h"

#include "colour/ReferenceTables.h"
#include "files/ChartFileFixtures.h"
#include "graph/widgets/ColorSelector.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace kv {
namespace {

TEST(DiffChartMap, ZoneOfADifference)
{
    const DiffZoneLimits limits = {1, 2, 3, 4};
    const struct {
        std::optional<double> delta;
        std::optional<int> zone;
    } cases[] = {{std::nullopt, std::nullopt}, {0.0, std::nullopt}, {-1.0, std::nullopt}, {0.5, 0}, {1.0, 0},
                 {1.0000001, 1}, {3.0, 2}, {4.0, 3}, {4.01, 4}, {1e9, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(DiffZoneOf(c.delta, limits), c.zone) << (c.delta ? *c.delta : -99);
    // Limits out of order: the first one in order that is not below the difference decides.
    EXPECT_EQ(DiffZoneOf(2.5, DiffZoneLimits{3, 1, 2, 4}), 0);
}

QColor At(const QImage& image, double x, double y)
{
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

bool HasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                return true;
    return false;
}

TEST(DiffChartMap, RendersZonesTextsAndTheSurround)
{
    test::EnsureApplication();
    DiffChartMap map;
    // A sheet 20 wide and 10 high: two patches with a gap between them and around them.
    ASSERT_TRUE(map.setChart(20, 10, {{1, 1, 8, 8, "A1", 1.5}, {11, 1, 8, 8, "A2", std::nullopt}}));
    map.surround = QColor(10, 20, 200);
    EXPECT_EQ(map.pictureSize(400), QSize(400, 200));
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    map.render(p, QRectF(0, 0, 400, 200), 400.0 / 500.0);
    p.end();
    EXPECT_EQ(At(image, 5, 5), map.surround);      // around the patches
    EXPECT_EQ(At(image, 200, 100), map.surround);  // between them
    EXPECT_EQ(At(image, 150, 160), QColor(192, 255, 116)); // 1.5: the second zone with limits 1 to 4
    EXPECT_EQ(At(image, 350, 160), QColor(255, 255, 255)); // no value: white, not the lowest zone
    // The value in the middle of the valued patch only; the names in both corners.
    EXPECT_TRUE(HasInk(image, QRect(90, 90, 20, 20)));
    EXPECT_FALSE(HasInk(image, QRect(280, 80, 40, 40)));
    EXPECT_TRUE(HasInk(image, QRect(22, 22, 20, 10)));
    EXPECT_TRUE(HasInk(image, QRect(222, 22, 20, 10)));

    // A higher limit moves the patch into the first zone.
    map.zones = {2, 3, 4, 5};
    QImage again(400, 200, QImage::Format_RGB32);
    QPainter q(&again);
    map.render(q, QRectF(0, 0, 400, 200), 0.8);
    q.end();
    EXPECT_EQ(At(again, 150, 160), QColor(116, 255, 128));

    // A refused sheet leaves the chart as it was.
    EXPECT_FALSE(map.setChart(0, 10, {}));
    EXPECT_FALSE(map.setChart(10, -1, {}));
    EXPECT_EQ(map.patches().size(), 2u);
    EXPECT_EQ(map.sheetWidth(), 20);
}

class ScriptedMapDialogs : public QtCollectionDialogs {
public:
    std::vector<QString> messages;
    std::deque<GraphPictureTarget> pictures;
    std::function<void()> duringMessage;
    void showMessage(QWidget*, const QString& message) override
    {
        messages.push_back(message);
        if (duringMessage)
            duringMessage();
    }
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget*, const QString&) override
    {
        if (pictures.empty())
            return std::nullopt;
        GraphPictureTarget t = pictures.front();
        pictures.pop_front();
        return t;
    }
    std::deque<QPageLayout> pageLayouts;
    std::optional<QPageLayout> pageSetup(QWidget*) override
    {
        if (pageLayouts.empty())
            return std::nullopt;
        const QPageLayout layout = pageLayouts.front();
        pageLayouts.pop_front();
        return layout;
    }
};

class WinDiffGraphChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        window = WinDiffGraphChartInstance();
        dialogs = std::make_shared<ScriptedMapDialogs>();
        window->setDialogs(dialogs);
        window->show();
    }
    void TearDown() override
    {
        delete window.data();
        test::LetGoOfKeys();
    }

    static std::vector<DiffMapPatch> Grid(int columns, int rows)
    {
        std::vector<DiffMapPatch> patches;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                patches.push_back({1.0 + 2.0 * c, 1.0 + 2.0 * r, 1.8, 1.8,
                                   std::string(1, static_cast<char>('A' + r)) + std::to_string(c + 1), std::nullopt});
        return patches;
    }

    QPointer<WinDiffGraphChart> window;
    std::shared_ptr<ScriptedMapDialogs> dialogs;
    QTemporaryDir dir;
};

TEST_F(WinDiffGraphChartTest, ZoneFieldsPushUpAndRefuseWithoutReentry)
{
    window->FldZone[0]->setText(QStringLiteral("2.5"));
    EXPECT_TRUE(window->zoneEdited(0));
    QStringList shown;
    for (QLineEdit* f : window->FldZone)
        shown << f->text();
    EXPECT_EQ(shown, (QStringList{"2.50", "3.50", "4.50", "5.50"}));
    EXPECT_EQ(window->map().zones, (DiffZoneLimits{2.5, 3.5, 4.5, 5.5}));

    // The message box takes the focus: the field's handler runs again meanwhile and must not re-enter.
    dialogs->duringMessage = [this] { emit window->FldZone[1]->editingFinished(); };
    window->FldZone[1]->setText(QStringLiteral("abc"));
    EXPECT_FALSE(window->zoneEdited(1));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], QStringLiteral("The difference zone value must be greater than 2.50"));
    EXPECT_EQ(window->FldZone[1]->text(), QStringLiteral("3.50"));
    EXPECT_EQ(window->map().zones, (DiffZoneLimits{2.5, 3.5, 4.5, 5.5}));

    dialogs->duringMessage = nullptr;
    window->FldZone[0]->setText(QStringLiteral("0"));
    EXPECT_FALSE(window->zoneEdited(0));
    EXPECT_EQ(dialogs->messages.back(), QStringLiteral("The difference zone value must be greater than 0."));
}

// The window opens with the keyboard on Open Chart, its first control and its default button: Return and
// keypad Enter given at once ask for the chart file, once each; reached by Backtab, the same.
TEST_F(WinDiffGraphChartTest, ReturnInTheFreshlyOpenedWindowOpensAChart)
{
    int asked = 0;
    window->setChartFileChooser([&](QWidget*) {
        ++asked;
        return QString(); // cancelled
    });
    test::InFront(window);
    ASSERT_EQ(QApplication::focusWidget(), window->BtnOpenChart) << "the window's first control";
    EXPECT_TRUE(window->BtnOpenChart->isDefault());
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        test::Press(window, key);
    EXPECT_EQ(asked, 2);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->FldZone[0]);
    QTest::keyClick(window->windowHandle(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), window->BtnOpenChart);
    test::Press(window, test::ReturnKey::Return);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(dialogs->messages.empty());
}

// Open Chart is the window's default button: Return and keypad Enter in a zone field take the typed limit
// (the zones pushed up) and then ask for the chart file, as a click does; on the button itself, once.
TEST_F(WinDiffGraphChartTest, ReturnInAZoneFieldTakesItAndOpensAChart)
{
    int asked = 0;
    window->setChartFileChooser([&](QWidget*) {
        ++asked;
        return QString(); // cancelled
    });
    ASSERT_TRUE(test::KeyboardIn(window->FldZone[0]));
    window->FldZone[0]->selectAll();
    QTest::keyClicks(window->FldZone[0], QStringLiteral("2.5"));
    test::Press(window, test::ReturnKey::Return);
    EXPECT_EQ(window->map().zones, (DiffZoneLimits{2.5, 3.5, 4.5, 5.5}));
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(test::PressIn(window->FldZone[3], test::ReturnKey::KeypadEnter));
    EXPECT_EQ(asked, 2);
    // On Open Chart itself, each key asks once.
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        ASSERT_TRUE(test::PressIn(window->BtnOpenChart, key));
    EXPECT_EQ(asked, 4);
    // A click on Open Chart takes the limit just typed before it asks, and leaves the keyboard in the field:
    // the next key asks again.
    ASSERT_TRUE(test::KeyboardIn(window->FldZone[0]));
    window->FldZone[0]->selectAll();
    QTest::keyClicks(window->FldZone[0], QStringLiteral("2"));
    window->setChartFileChooser([&](QWidget*) {
        ++asked;
        EXPECT_EQ(window->map().zones, (DiffZoneLimits{2.0, 3.5, 4.5, 5.5})) << "the limit taken first";
        return QString();
    });
    QTest::mouseClick(window->BtnOpenChart, Qt::LeftButton);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(QApplication::focusWidget(), window->FldZone[0]);
    test::Press(window, test::ReturnKey::KeypadEnter);
    EXPECT_EQ(asked, 6);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(window->BtnOpenChart->isDefault());
}

TEST_F(WinDiffGraphChartTest, LoadingFittingAndRefusedSheets)
{
    const QSize before = window->size();
    window->resize(900, 520); // before any chart the window keeps what the user gives it
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(900, 520));
    EXPECT_EQ(window->CanGraph->width(), 650);
    (void)before;

    ASSERT_TRUE(window->loadChart(12, 8, Grid(6, 4), nullptr));
    const QSize canvas = window->CanGraph->size();
    EXPECT_NEAR(canvas.width() / static_cast<double>(canvas.height()), 1.5, 0.01);
    // Fitting again and again never shrinks the window.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(window->loadChart(12, 8, Grid(6, 4), nullptr));
    EXPECT_EQ(window->CanGraph->size(), canvas);

    // A fresh chart with fewer patches keeps nothing of the earlier one.
    ASSERT_TRUE(window->loadChart(4, 2, Grid(2, 1), nullptr));
    EXPECT_EQ(window->map().patches().size(), 2u);
    // A sheet of 0 or less: a message, the map as it was.
    EXPECT_FALSE(window->loadChart(0, 5, Grid(3, 3), nullptr));
    EXPECT_EQ(dialogs->messages.back(), QStringLiteral("Invalid rectangle definition"));
    EXPECT_EQ(window->map().patches().size(), 2u);
    EXPECT_EQ(window->map().sheetWidth(), 4);
}

TEST_F(WinDiffGraphChartTest, OpenChartReadsAChartFileAndARefusedFileChangesNothing)
{
    EXPECT_TRUE(window->BtnOpenChart->isEnabled());
    const auto write = [this](const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    };
    const QString good = write(QStringLiteral("demo.txt"),
                               "Kelvandrite 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nCHART_WIDTH\t12\r\n"
                               "CHART_HEIGHT\t8.5\r\nNUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n"
                               "\"A1\"\t\"matte\"\t1\t1,5\t2\t2\r\n\"A2\"\t\"matte\"\t4\t1\t2\t2\r\nEND_DATA\r\n");
    const QString transmissive =
        write(QStringLiteral("film.txt"), "Kelvandrite 5 Chart\r\nCHART_TYPE\t\"transmissive\"\r\nBEGIN_DATA\r\n\"T\"\r\n");
    std::deque<QString> answers{QString(), good, transmissive, dir.filePath(QStringLiteral("none.txt"))};
    window->setChartFileChooser([&answers](QWidget*) {
        const QString a = answers.front();
        answers.pop_front();
        return a;
    });

    const char decimal = AppInstance().DecimalChar;
    AppInstance().DecimalChar = ','; // the locale's comma and the file's "." both read
    window->chartOpen(); // cancelled: nothing said, nothing changed
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_FALSE(window->map().hasChart());

    window->chartOpen();
    ASSERT_TRUE(window->map().hasChart());
    ASSERT_EQ(window->map().patches().size(), 2u);
    AppInstance().DecimalChar = decimal;
    EXPECT_EQ(window->map().sheetHeight(), 8.5);
    EXPECT_EQ(window->map().patches()[0].top, 1.5);
    EXPECT_EQ(window->map().patches()[1].name, "A2");
    EXPECT_EQ(window->LblChartFileName->text(), QStringLiteral("demo.txt"));

    for (const char* message : {"Error, not a reflective chart file", "Error, unable to open chart file."}) {
        window->chartOpen();
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_EQ(dialogs->messages.back(), QString::fromLatin1(message));
        EXPECT_EQ(window->map().patches().size(), 2u);
        EXPECT_EQ(window->LblChartFileName->text(), QStringLiteral("demo.txt"));
    }

    // Damaged files: junk after a valid header, rows of another shape, a file over the size limit.
    std::vector<std::pair<QString, QString>> damaged{{write(QStringLiteral("junk.txt"), testing::JunkAfterHeader()),
                                                      QStringLiteral("line 4 ")}};
    for (const auto& m : testing::MalformedRows())
        if (m.type == ChartType::Reflective)
            damaged.emplace_back(write(QString::fromLatin1(m.what) + QStringLiteral(".txt"), testing::WithBadRow(m)),
                                 QString::fromStdString(m.field));
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxChartFileBytes + 1));
    huge.close();
    damaged.emplace_back(huge.fileName(), QStringLiteral("too large"));
    for (const auto& [path, said] : damaged) {
        answers = {path};
        window->chartOpen();
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_TRUE(dialogs->messages.back().contains(said)) << dialogs->messages.back().toStdString();
        EXPECT_EQ(window->map().patches().size(), 2u);
        EXPECT_EQ(window->LblChartFileName->text(), QStringLiteral("demo.txt"));
    }
}

std::shared_ptr<const Specimen> Flat(const std::string& id, double level)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = SpectrumType::Reflective;
    s->DataStart = 380;
    s->DataEnd = 730;
    s->DataInc = 10;
    s->ResizeSampledData(36);
    for (std::size_t k = 0; k < 36; ++k)
        s->DataOriginal[k] = level + 0.003 * static_cast<double>(k);
    return s;
}

TEST_F(WinDiffGraphChartTest, PatchesTakeTheirTestsValuesWithOneReferenceOrMany)
{
    for (int references : {1, 3}) {
        DifferenceEngine engine;
        std::vector<std::shared_ptr<const Specimen>> refs, tests;
        for (int i = 0; i < references; ++i)
            refs.push_back(Flat("R", 0.40));
        tests = {Flat("T1", 0.42), Flat("T2", 0.50), Flat("T3", 0.45)};
        engine.addReferences(refs);
        engine.addTests(tests);
        engine.setMetric(PassFailMetric::dE2000);
        ASSERT_TRUE(window->loadChart(8, 2, Grid(4, 1), &engine));
        const auto& patches = window->map().patches();
        for (std::size_t j = 0; j < 3; ++j) {
            ASSERT_TRUE(patches[j].delta.has_value()) << j;
            EXPECT_EQ(*patches[j].delta, engine.tests()[j].differences.dE2000);
        }
        EXPECT_FALSE(patches[3].delta.has_value()); // no fourth test: "no value"
    }
}

TEST_F(WinDiffGraphChartTest, SavesEveryFormatAndReportsFailures)
{
    // Saving before a chart is refused, with a message.
    EXPECT_FALSE(window->fileSaveGraph());
    ASSERT_EQ(dialogs->messages.size(), 1u);

    std::vector<DiffMapPatch> patches = Grid(6, 4);
    for (std::size_t i = 0; i < patches.size(); ++i)
        patches[i].delta = 0.3 * static_cast<double>(i);
    ASSERT_TRUE(window->loadChart(12, 8, patches, nullptr));
    const struct {
        const char* name;
        G2DPictureFormat chosen;
        const char* written;
        QByteArray magic;
    } cases[] = {
        {"map.jpg", G2DPictureFormat::Png, "map.jpg", QByteArray("\xFF\xD8\xFF", 3)},
        {"map.PNG", G2DPictureFormat::Jpeg, "map.PNG", QByteArray("\x89PNG", 4)},
        {"map.tif", G2DPictureFormat::Png, "map.tif", QByteArray("II*\0", 4)},
        {"map.gif", G2DPictureFormat::Png, "map.gif", QByteArray("GIF89a")},
        {"plain", G2DPictureFormat::Gif, "plain.gif", QByteArray("GIF89a")},       // no extension
        {"map.bmp", G2DPictureFormat::Tiff, "map.bmp.tif", QByteArray("II*\0", 4)}, // an unknown one
    };
    for (const auto& c : cases) {
        dialogs->pictures.push_back({dir.filePath(QString::fromLatin1(c.name)), c.chosen});
        EXPECT_TRUE(window->fileSaveGraph()) << c.name;
        QFile f(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(f.readAll().startsWith(c.magic)) << c.written;
    }
    const QImage saved(dir.filePath(QStringLiteral("map.PNG")));
    EXPECT_EQ(saved.size(), QSize(3600, 2400));

    dialogs->pictures.push_back({dir.filePath(QStringLiteral("missing/map.png")), G2DPictureFormat::Png});
    EXPECT_FALSE(window->fileSaveGraph());
    EXPECT_EQ(dialogs->messages.size(), 2u);
}

TEST_F(WinDiffGraphChartTest, PrintsIntoAPdfFile)
{
    ASSERT_TRUE(window->loadChart(12, 8, Grid(6, 4), nullptr));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("map.pdf"));
    printer.setOutputFileName(path);
    EXPECT_TRUE(window->printTo(printer));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);

    // A printer that cannot be used is reported.
    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    broken.setOutputFileName(dir.filePath(QStringLiteral("missing/map.pdf")));
    EXPECT_FALSE(window->printTo(broken));
    EXPECT_FALSE(dialogs->messages.empty());
}

// Ctrl+Shift+P in the map just shown, no menu opened, asks for the page of its own print.
TEST_F(WinDiffGraphChartTest, PageSetupKeyReachesTheMapJustShown)
{
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.data(); }));
    dialogs->pageLayouts = {QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5))};
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs->pageLayouts.empty()) << "Page Setup was not asked";
}

TEST_F(WinDiffGraphChartTest, SurroundColourComesFromTheSwatch)
{
    ColorSelector::SetPicker([](const QColor&, const QString&, QWidget*) { return QColor(40, 80, 120); });
    emit window->RctSurround->pressed();
    ColorSelector::SetPicker(nullptr);
    EXPECT_EQ(window->map().surround, QColor(40, 80, 120));
    ASSERT_TRUE(window->loadChart(12, 8, Grid(6, 4), nullptr));
    EXPECT_EQ(window->picture(600).pixelColor(2, 2), QColor(40, 80, 120));
}

} // namespace
} // namespace kv
