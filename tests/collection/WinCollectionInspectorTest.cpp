// The collection window's colorimetry inspector, viewing settings, recalculation and graph redraws, driven
// through the window's own controls.
#include "CollectionTestSupport.h"

#include "settings/AppSettings.h"
#include "base/FormatMask.h"
#include "collection/WinCollection.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "collection/SpecimenListModel.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"
#include "model/SpecimenColumns.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

using test::FlatSpecimen;

// Looks a control up by its object name and type, and gives null when either does not match. The
// callers dereference the result directly, so the names used below must stay equal to the object
// names set in the window.
template <class T>
T* Find(WinCollection& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// An absent item reads as an empty string. Qt also returns no item for row -1, so Cell(list,
// RowOf(...), c) with a title that is not listed gives "" and fails the comparison with the
// expected text instead of crashing.
std::string Cell(QTableWidget* list, int row, int column)
{
    const QTableWidgetItem* item = list->item(row, column);
    return item == nullptr ? std::string() : item->text().toStdString();
}

// Reads column 0 from top to bottom, with blank rows kept as empty strings, so a comparison with
// an expected vector checks the order and the number of rows as well as the titles.
std::vector<std::string> Titles(QTableWidget* list)
{
    std::vector<std::string> titles;
    for (int r = 0; r < list->rowCount(); ++r)
        titles.push_back(Cell(list, r, 0));
    return titles;
}

// The row whose title is `title`, or -1.
int RowOf(QTableWidget* list, const std::string& title)
{
    // The first match from the top wins. Titles are compared whole, so the callers must spell them
    // as the list does, units included.
    for (int r = 0; r < list->rowCount(); ++r)
        if (Cell(list, r, 0) == title)
            return r;
    return -1;
}

// A reflectance factor with a hue: low in the blue, high in the red, sampled every 10 nm.
std::shared_ptr<Specimen> RedSpecimen(const std::string& id)
{
    // The flat values are placeholders that the loop replaces. Sample i lies at 380 + 10 * i nm,
    // and the logistic curve is centred on 600 nm: i = 22 gives 0.05 + 0.85 / 2 = 0.475, the blue
    // end stays near 0.05 and the red end comes near 0.90.
    auto s = FlatSpecimen(id, 0.0);
    for (std::size_t i = 0; i < s->DataOriginal.size(); ++i)
        s->DataOriginal[i] = 0.05 + 0.85 / (1.0 + std::exp(-(static_cast<double>(380 + 10 * i) - 600.0) / 15.0));
    return s;
}

// A light source with the spectrum of CIE illuminant D65, sampled every 10 nm.
std::shared_ptr<Specimen> D65Lamp(const std::string& id, SpectrumType type = SpectrumType::EmissiveLight)
{
    // The table row holds one value per nanometre from 380 nm, so a wavelength of 560 nm reads
    // index 180. The wavelengths asked for must therefore not lie below 380 nm.
    return test::Sampled10nm(id, type, [](double w) { return gIlluminantSPD[4][static_cast<std::size_t>(w - 380.0)]; });
}

// Holds one fresh window per test. Specimens go in through the window, rows are chosen in its
// LstId view and results are read from its LstColorimetry table. The tests count on a view row and
// a document index naming the same specimen, both in the order of the add calls.
class WinCollectionInspector : public ::testing::Test {
protected:
    // The application object must exist before any widget is built. The link setting belongs to
    // the whole program, so it is put into a known state before the window is constructed.
    // Deleting on close is switched off because the unique_ptr owns the window, and a close would
    // otherwise delete it a second time.
    void SetUp() override
    {
        test::EnsureApplication();
        AppInstance().LinkRGBToIlluminant = true;
        dialogs = std::make_shared<test::ScriptedDialogs>();
        window = std::make_unique<WinCollection>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDialogs(dialogs);
        list = Find<QTableWidget>(*window, "LstColorimetry");
    }

    // A test that keeps its own shared_ptr passes a copy here and can later read through it what
    // the window wrote, as the tests of the information fields and line settings do.
    void add(std::shared_ptr<Specimen> s) { window->addSpecimen(std::move(s)); }

    // All rows go into one QItemSelection and are applied in a single call, which replaces the
    // previous selection. Selecting row by row would take the window through intermediate
    // selections. The Rows flag widens the index in column 0 to the whole row.
    void select(std::initializer_list<int> rows)
    {
        auto* view = Find<QTableView>(*window, "LstId");
        QItemSelection selection;
        for (int r : rows)
            selection.select(view->model()->index(r, 0), view->model()->index(r, 0));
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // A copy of specimen i computed directly by the colorimetry under the window's settings in force.
    Specimen recomputed(std::size_t i) const
    {
        // Works on a copy with its results marked unavailable, so the document's specimen keeps
        // the values under test. The check is an EXPECT because the ASSERT macros return without a
        // value and cannot be used in a function that returns one.
        Specimen copy = *window->document()->specimen(i);
        copy.ResultsAvailable = false;
        EXPECT_TRUE(ComputeUnderViewing(copy, window->document()->viewing()));
        return copy;
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs;
    std::unique_ptr<WinCollection> window;
    QTableWidget* list = nullptr;
};

TEST_F(WinCollectionInspector, ReflectiveSpecimenShowsEveryGroupInKeyOrder)
{
    add(FlatSpecimen("grey", 0.5));
    select({0});
    const std::vector<std::string> expected = {
        "Colorimetry", "",         "Spectrum", "XYZ",        "xyY",      "L*a*b*",   "L*C*h(ab)",
        "L*u*v*",      "L*C*h(uv)", "CAM02 JCh", "CAM02 Jab", "Dom. wl.", "UCS 1976", "sRGB",
        "Indices",     "Status V", "ISO Type 1", "ISO Type 2", "Status A", "Status E", "Status I", "Status T"};
    EXPECT_EQ(Titles(list), expected);
    // Column 0 holds the title, followed by three pairs of label and value: labels in columns 1, 3
    // and 5, values in 2, 4 and 6. This is why the checks below read even columns for numbers.
    EXPECT_EQ(list->columnCount(), 7);

    // Published anchors for a flat 50 % reflector under D65, CIE 1931 2 degree: Y = 50, L* = 116 * 0.5^(1/3) - 16
    // = 76.07, and every density -log10(0.5) = 0.301.
    const int xyz = RowOf(list, "XYZ");
    EXPECT_EQ(Cell(list, xyz, 3), "Y");
    EXPECT_EQ(Cell(list, xyz, 4), "50.00");
    EXPECT_EQ(Cell(list, RowOf(list, "L*a*b*"), 2), "76.07");
    EXPECT_EQ(Cell(list, RowOf(list, "Status V"), 2), "0.301");
    for (const char* status : {"Status A", "Status E", "Status I"}) {
        const int r = RowOf(list, status);
        EXPECT_EQ(Cell(list, r, 1), "R/C");
        EXPECT_EQ(Cell(list, r, 2), "0.301") << status;
        EXPECT_EQ(Cell(list, r, 4), "0.301") << status;
        EXPECT_EQ(Cell(list, r, 6), "0.301") << status;
    }
    // The spectrum row: the sum of the 401 one-nanometre values, the maximum (the first of equal maxima).
    const int spectrum = RowOf(list, "Spectrum");
    EXPECT_EQ(Cell(list, spectrum, 1), "\xE2\x88\x91");
    // The range from 380 to 780 nm holds 401 values with both ends counted, and 401 * 0.5 =
    // 200.50.
    EXPECT_EQ(Cell(list, spectrum, 2), "200.50");
    EXPECT_EQ(Cell(list, spectrum, 5), "nm");
    EXPECT_EQ(Cell(list, spectrum, 6), "380");
    EXPECT_EQ(Find<QLabel>(*window, "LblViewCon")->text(), QStringLiteral("2\u00B0/D65 Abs."));
}

TEST_F(WinCollectionInspector, ValuesEqualTheColorimetryFormattedByTheirMasks)
{
    add(FlatSpecimen("grey", 0.4));
    add(RedSpecimen("red"));
    select({1});
    // The red specimen is the second one and differs strongly from the grey, so an inspector that
    // showed the wrong row would fail. Expected values come from a separate calculation on a copy,
    // not from the results the window has stored.
    const Specimen s = recomputed(1);
    struct Case { const char* title; int column; double value; const char* mask; };
    const Case cases[] = {
        {"XYZ", 2, s.Xt, "#0.00"},           {"XYZ", 4, s.Yt, "#0.00"},           {"XYZ", 6, s.Zt, "#0.00"},
        {"xyY", 2, s.xc, "0.00000"},         {"xyY", 4, s.yc, "0.00000"},         {"L*a*b*", 2, s.Lstar, "#0.00"},
        {"L*a*b*", 4, s.astar, "-#0.00"},    {"L*a*b*", 6, s.bstar, "-#0.00"},    {"L*C*h(ab)", 4, s.Cstarab, "#0.00"},
        {"L*C*h(ab)", 6, s.hab, "#0.00"},    {"L*u*v*", 4, s.ustar, "-#0.00"},    {"L*u*v*", 6, s.vstar, "-#0.00"},
        {"L*C*h(uv)", 4, s.Cstaruv, "#0.00"}, {"L*C*h(uv)", 6, s.huv, "#0.00"},    {"CAM02 JCh", 2, s.JCAM02, "#0.00"},
        {"CAM02 JCh", 4, s.CCAM02, "#0.00"}, {"CAM02 JCh", 6, s.HCAM02, "#0.00"}, {"CAM02 Jab", 4, s.aCAM02, "-#0.00"},
        {"CAM02 Jab", 6, s.bCAM02, "-#0.00"}, {"Dom. wl.", 2, s.domwave, "-#0.0"}, {"Dom. wl.", 4, s.pe, "#0.00"},
        {"UCS 1976", 2, s.uprime, "-#0.00000"}, {"UCS 1976", 4, s.vprime, "-#0.00000"},
        {"Indices", 2, s.SNI, "-#0.00"},     {"Status V", 2, s.Vdens, "-#0.000"}, {"Status A", 2, s.AdensR, "-#0.000"},
        {"Status E", 4, s.EdensG, "-#0.000"}, {"Status I", 6, s.IdensB, "-#0.000"}, {"Status T", 2, s.TdensR, "-#0.000"},
        {"Spectrum", 2, s.SumSpectrum, "#0.00"}, {"Spectrum", 4, s.MaxVal1nm, "#0.0000"}};
    // Both sides are compared as text that went through the same FormatMask, so the shown rounding
    // and sign are checked too and no tolerance is needed.
    for (const Case& c : cases)
        EXPECT_EQ(Cell(list, RowOf(list, c.title), c.column), FormatMask(c.value, c.mask)) << c.title << " " << c.column;
    const int rgb = RowOf(list, "sRGB");
    // The colour channels are whole numbers and are shown without a mask.
    EXPECT_EQ(Cell(list, rgb, 2), std::to_string(s.SpecColor.red()));
    EXPECT_EQ(Cell(list, rgb, 6), std::to_string(s.SpecColor.blue()));
    // The red reflector has a hue angle in the red-orange quadrant.
    EXPECT_GT(s.hab, 0.0);
    EXPECT_LT(s.hab, 90.0);
}

TEST_F(WinCollectionInspector, ObserverAndIlluminantRecalculateEverySpecimen)
{
    add(FlatSpecimen("grey", 0.5));
    add(RedSpecimen("red"));
    add(FlatSpecimen("lamp", 1.0, SpectrumType::EmissiveLight));
    select({0});
    // Taken from the red specimen because a flat reflector keeps the same Y under any illuminant:
    // 50 stays 50. Only a selective spectrum can show through Y that the recalculation took place.
    const double YBefore = window->document()->specimen(1)->Yt;

    // A combo box signals a change of index only when the index differs from the current one.
    // Observer 1 and illuminant 0 both differ from the starting 2 degrees and D65, so both calls
    // reach the window.
    Find<QComboBox>(*window, "PopObserver")->setCurrentIndex(1);
    Find<QComboBox>(*window, "PopIlluminant")->setCurrentIndex(0); // A
    const CollectionViewing& v = window->document()->viewing();
    EXPECT_EQ(v.observer, 1);
    EXPECT_EQ(v.illuminant, 0);
    // The loop includes the two specimens that are not selected. The doubles are compared exactly,
    // which holds because the window and the copy run the same calculation on the same data and
    // settings.
    for (std::size_t i = 0; i < 3; ++i) {
        const Specimen expected = recomputed(i);
        const Specimen& shown = *window->document()->specimen(i);
        EXPECT_EQ(shown.Xt, expected.Xt) << i;
        EXPECT_EQ(shown.Yt, expected.Yt) << i;
        EXPECT_EQ(shown.Zt, expected.Zt) << i;
        EXPECT_EQ(shown.Lstar, expected.Lstar) << i;
        EXPECT_EQ(shown.bstar, expected.bstar) << i;
    }
    EXPECT_NE(window->document()->specimen(1)->Yt, YBefore);
    // A non-selective reflector takes the illuminant's chromaticity: CIE illuminant A, 1964 10 degree
    // observer, x = 0.45117, y = 0.40594 (CIE 15:2004, table T.3).
    const Specimen& grey = *window->document()->specimen(0);
    EXPECT_NEAR(grey.xc, 0.45117, 2e-4);
    EXPECT_NEAR(grey.yc, 0.40594, 2e-4);
    // The inspector shows the recalculated values of the selected specimen, the caption the new settings.
    EXPECT_EQ(Cell(list, RowOf(list, "xyY"), 2), FormatMask(grey.xc, "0.00000"));
    EXPECT_EQ(Find<QLabel>(*window, "LblViewCon")->text(), QStringLiteral("10\u00B0/A Abs."));
    EXPECT_EQ(window->obsIllum(), QStringLiteral("10\u00B0/A Abs."));
    // A change of viewing settings is no change of the collection's data.
    window->resetListModified();
    // The flag is cleared just before this step, so the switch of the observer is the one thing
    // that could set it again.
    Find<QComboBox>(*window, "PopObserver")->setCurrentIndex(0);
    EXPECT_FALSE(window->listModified());
    EXPECT_FALSE(window->document()->modified());
}

TEST_F(WinCollectionInspector, CaptionNamesObserverIlluminantAndMode)
{
    add(FlatSpecimen("grey", 0.5));
    auto* illuminant = Find<QComboBox>(*window, "PopIlluminant");
    struct Case { int row; const char* caption; };
    // Rows are positions in the illuminant box. No case repeats the row before it, and the first
    // differs from the starting row 4, so the box signals a change each time. Ending on row 2 also
    // makes the later choice of 25 a real change.
    const Case cases[] = {{25, "2\u00B0/LEDRGB1 Abs."}, {19, "2\u00B0/LEDB1 Abs."}, {29, "2\u00B0/ID65 Abs."},
                          {2, "2\u00B0/D50 Abs."}};
    for (const Case& c : cases) {
        illuminant->setCurrentIndex(c.row);
        EXPECT_EQ(window->obsIllum(), QString::fromUtf8(c.caption));
    }
    // "LED-RGB1" computes with its own row of the built-in spectra.
    illuminant->setCurrentIndex(25);
    // Builds the expected settings without the window, from the defaults and the same row number,
    // and then compares the illuminant data in force.
    CollectionViewing direct = CollectionViewing::Defaults();
    ASSERT_TRUE(direct.setIlluminant(25));
    EXPECT_EQ(window->document()->viewing().currentIlluminant, direct.currentIlluminant);
    // The relative switch ends the caption in "Rel." once the collection holds content.
    Find<QCheckBox>(*window, "ChkRelative")->click();
    EXPECT_TRUE(window->document()->viewing().relative);
    EXPECT_EQ(window->obsIllum(), QStringLiteral("2\u00B0/LEDRGB1 Rel."));
}

TEST_F(WinCollectionInspector, RelativeSwitchInAnEmptyWindowChangesNothing)
{
    // A click turns the box on before the window reacts. Finding it unchecked afterwards therefore
    // shows that the window put it back, so the box and the setting agree.
    auto* relative = Find<QCheckBox>(*window, "ChkRelative");
    relative->click();
    EXPECT_FALSE(window->document()->viewing().relative);
    EXPECT_FALSE(relative->isChecked());
    EXPECT_EQ(window->obsIllum(), QStringLiteral("2\u00B0/D65 Abs."));
    // Other settings still apply to an empty window, which has nothing to recalculate.
    Find<QComboBox>(*window, "PopObserver")->setCurrentIndex(1);
    EXPECT_EQ(window->obsIllum(), QStringLiteral("10\u00B0/D65 Abs."));
    // The recalculation can be called on a collection without specimens: it reports zero computed
    // and the inspector stays without rows.
    EXPECT_EQ(window->recalcColorimetry().computed, 0u);
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(WinCollectionInspector, EmissiveSpecimenWithoutReferenceIsNotShownAsComputed)
{
    add(FlatSpecimen("lamp", 1.0, SpectrumType::EmissiveLight));
    // The lux row is asserted first, while the calculation is absolute. Without that proof that
    // values were shown, their absence after the switch would mean nothing.
    select({0});
    ASSERT_GE(RowOf(list, "lux"), 0);
    // Relative calculation without a reference spectrum cannot be computed: no stale values are shown.
    Find<QCheckBox>(*window, "ChkRelative")->click();
    ASSERT_TRUE(window->document()->viewing().relative);
    EXPECT_FALSE(window->document()->specimen(0)->ResultsAvailable);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Colorimetry", "", "Not computed: no relative reference with a luminance"}));
}

TEST_F(WinCollectionInspector, EveryCellShowsItsWholeText)
{
    // A light source bright enough for eight-digit tristimulus values, and a specimen sampled every 20 nm,
    // which the grid cannot take: its row says why, across the whole list.
    add(test::Sampled10nm("bright lamp", SpectrumType::EmissiveLight,
                          [](double w) { return 350.0 * gIlluminantSPD[4][static_cast<std::size_t>(w - 380.0)]; }));
    // Filled by hand because it needs its own step width. The range and step must agree with the
    // number of samples: (780 - 380) / 20 + 1 = 21. The data are resized before the fill, which
    // writes only to elements that exist.
    auto coarse = std::make_shared<Specimen>();
    coarse->Id1 = "coarse";
    coarse->Type = SpectrumType::Reflective;
    coarse->DataStart = 380;
    coarse->DataEnd = 780;
    coarse->DataInc = 20;
    coarse->ResizeSampledData(21);
    std::fill(coarse->DataOriginal.begin(), coarse->DataOriginal.end(), 0.5);
    add(coarse);
    add(FlatSpecimen("grey", 0.5));
    for (int row : {0, 1, 2}) {
        select({row});
        for (int r = 0; r < list->rowCount(); ++r) {
            for (int c = 0; c < list->columnCount(); ++c) {
                const QTableWidgetItem* item = list->item(r, c);
                // A cell without an item has no text to measure.
                if (item == nullptr || list->columnSpan(r, c) < 1)
                    continue;
                // The room for a text is the sum of the columns its cell spans. The message of the
                // coarse specimen starts in column 0 and spans the whole list, so it is measured
                // against all the widths together, while an ordinary value has just its own
                // column.
                int width = 0;
                for (int k = c; k < c + list->columnSpan(r, c); ++k)
                    width += list->columnWidth(k);
                // An item without a font of its own is drawn in the font of the table, yet
                // item->font() would then return a default QFont. The role is asked first so that
                // the width is measured in the font in use.
                const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : list->font();
                // The text must leave at least 4 pixels of its cell free, so a text of 60 pixels
                // needs columns of 64 or more.
                EXPECT_LE(QFontMetrics(font).horizontalAdvance(item->text()) + 4, width)
                    << item->text().toStdString() << " in row " << r << " column " << c;
            }
        }
    }
    select({0});
    // Confirms that the loop above did meet long values; a dimmer lamp would let the width check
    // pass without testing it.
    EXPECT_GE(window->document()->specimen(0)->Xt, 1e7); // eight digits before the decimal separator
    select({1});
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Colorimetry", "", "Not computed: sampled every 20 nm"}));
    // The message stands in the third row, below the heading and the blank row, and its cell
    // covers the full width of the list.
    EXPECT_EQ(list->columnSpan(2, 0), list->columnCount());
}

// The list's columns are refitted to every specimen shown; the shown window must hold what drawing the list
// whole gives, whether the widths, the font or only the values changed.
TEST_F(WinCollectionInspector, TheShownListIsWhatDrawingItWholeGivesAfterEachSpecimen)
{
    window->show();
    // Compares two images of the same area: the pixels the window has on the screen, and a fresh
    // drawing of the widgets. Pending events are handled first so that outstanding repaints have
    // arrived. Cells left over from the previous specimen would appear in the first image but not
    // in the second.
    const auto expectShownAsDrawn = [&](const char* when) {
        QApplication::processEvents();
        const QRect area(list->mapTo(window.get(), QPoint(0, 0)), list->size());
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage().copy(area);
        const QImage drawn = window->grab(area).toImage();
        // The ASSERT leaves this lambda alone, and the test goes on with its next specimen.
        // Differing sizes are stopped here because the comparison of pixels would say nothing
        // more.
        ASSERT_EQ(shown.size(), drawn.size()) << when;
        // Both images are brought to one pixel format, so a difference in how they are stored does
        // not count as a difference in what is seen.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32)) << when;
    };
    add(FlatSpecimen("grey", 0.5));
    expectShownAsDrawn("a grey");
    add(RedSpecimen("red"));
    expectShownAsDrawn("a red after it");
    add(test::Sampled10nm("bright lamp", SpectrumType::EmissiveLight,
                          [](double w) { return 350.0 * gIlluminantSPD[4][static_cast<std::size_t>(w - 380.0)]; }));
    expectShownAsDrawn("a bright lamp's long values");
    add(FlatSpecimen("dark", 0.02));
    expectShownAsDrawn("a dark grey after the lamp");
    select({2});
    expectShownAsDrawn("the lamp selected again");
}

TEST_F(WinCollectionInspector, LightSourceShowsItsRenderingAndSurfacesTheirPrintingDensities)
{
    add(D65Lamp("D65"));
    add(FlatSpecimen("grey", 0.5));
    select({0});
    const Specimen& lamp = *window->document()->specimen(0);
    // std::stod throws on an empty text, and a missing row reads as empty. The row is therefore
    // asserted before its cells are turned into numbers.
    const int cri = RowOf(list, "CIE 13.3");
    ASSERT_GE(cri, 0);
    // Daylight against its own daylight reference renders every sample (almost) perfectly.
    EXPECT_EQ(Cell(list, cri, 1), "Ra");
    EXPECT_GE(std::stod(Cell(list, cri, 2)), 99.0);
    EXPECT_EQ(Cell(list, cri, 4), FormatMask(lamp.CRIR[8], "-#0"));
    EXPECT_EQ(Cell(list, cri, 6), FormatMask(lamp.CRI14, "#0.0"));
    const int tm30 = RowOf(list, "TM-30");
    EXPECT_EQ(Cell(list, tm30, 2), FormatMask(lamp.TMRf, "#0.0"));
    EXPECT_GE(lamp.TMRf, 99.0);
    EXPECT_NEAR(std::stod(Cell(list, tm30, 4)), 100.0, 1.0);
    const int tcp = RowOf(list, "Tcp");
    EXPECT_EQ(Cell(list, tcp, 2), FormatMask(lamp.CCT, "#0"));
    EXPECT_EQ(Cell(list, tcp, 4), FormatMask(lamp.duv, "-0.0000"));
    EXPECT_EQ(RowOf(list, "ISO Type 1"), -1);

    select({1});
    EXPECT_EQ(RowOf(list, "CIE 13.3"), -1);
    // A flat 50 % reflector has every density -log10(0.5) = 0.301.
    const Specimen& grey = *window->document()->specimen(1);
    EXPECT_EQ(Cell(list, RowOf(list, "ISO Type 1"), 2), FormatMask(grey.ISO1dens, "-#0.000"));
    EXPECT_EQ(Cell(list, RowOf(list, "ISO Type 2"), 2), FormatMask(grey.ISO2dens, "-#0.000"));
    // The exact value is log10(2) = 0.30103. The tolerance of 0.0015 is applied to the stored
    // number, not to its three shown decimals.
    EXPECT_NEAR(grey.ISO1dens, 0.30103, 0.0015);
    EXPECT_NEAR(grey.ISO2dens, 0.30103, 0.0015);
}

TEST_F(WinCollectionInspector, LinkedIlluminantChoosesItsWorkingSpaces)
{
    add(FlatSpecimen("grey", 0.5));
    auto* illuminant = Find<QComboBox>(*window, "PopIlluminant");
    auto* spaces = Find<QComboBox>(*window, "PopRGBSpace");
    // Reads the box anew at each call, because a change of illuminant refills it. The pointer is
    // captured by value and stays good for as long as the window lives.
    const auto items = [spaces] {
        QStringList names;
        for (int i = 0; i < spaces->count(); ++i)
            names << spaces->itemText(i);
        return names;
    };
    // The counts include the custom entry: illuminant row 2 offers 7 entries, which are six
    // working spaces and the custom one. The installed name is checked in the box and in the
    // viewing settings, since the two must not drift apart.
    struct Case { int row; int offered; const char* installed; };
    // Each list ends with the entry of the custom space.
    const Case cases[] = {{2, 7, "Beta"}, {4, 6, "Adobe 1998"}, {1, 2, "NTSC"}, {6, 2, "CIE"}, {9, 15, "Adobe 1998"},
                          {21, 15, "Adobe 1998"}};
    for (const Case& c : cases) {
        illuminant->setCurrentIndex(c.row);
        EXPECT_EQ(items().size(), c.offered) << c.row;
        EXPECT_EQ(spaces->currentText(), QString::fromLatin1(c.installed)) << c.row;
        EXPECT_EQ(window->document()->viewing().rgbSpace, c.installed) << c.row;
    }
    // The working space is in force: the RGB row is titled with it and the values follow its matrix.
    select({0});
    // The position is looked up by name because it differs from list to list. The last case above
    // left the long list of 15 entries in the box, and ProPhoto is one of them.
    spaces->setCurrentIndex(items().indexOf("ProPhoto"));
    EXPECT_EQ(window->document()->viewing().rgbSpace, "ProPhoto");
    EXPECT_GE(RowOf(list, "ProPhoto"), 0);
    EXPECT_EQ(window->document()->specimen(0)->SpecColor, recomputed(0).SpecColor);

    // With the link off, illuminant row 2 offers the full 15 entries and installs Adobe 1998,
    // where the linked case above offered 7 and installed Beta. The setting outlives this window,
    // so it is switched back at the end.
    AppInstance().LinkRGBToIlluminant = false;
    illuminant->setCurrentIndex(2);
    EXPECT_EQ(items().size(), 15);
    EXPECT_EQ(items().back(), WinCollection::CustomRGBEntry());
    EXPECT_EQ(window->document()->viewing().rgbSpace, "Adobe 1998");
    AppInstance().LinkRGBToIlluminant = true;
}

TEST_F(WinCollectionInspector, CustomIlluminantIsRefusedUntilOneIsGiven)
{
    add(FlatSpecimen("grey", 0.5));
    auto* illuminant = Find<QComboBox>(*window, "PopIlluminant");
    illuminant->setCurrentIndex(30);
    // Without a custom light the choice is undone: the box returns to row 4, the setting stays
    // there and the user gets exactly one message, which the scripted dialogs record instead of
    // waiting for an answer.
    EXPECT_EQ(illuminant->currentIndex(), 4);
    EXPECT_EQ(window->document()->viewing().illuminant, 4);
    EXPECT_EQ(dialogs->messages.size(), 1u);

    // Once a custom light is defined it is computed with, and the working space stays.
    CollectionViewing& v = window->document()->viewing();
    auto light = FlatSpecimen("flat light", 1.0, SpectrumType::EmissiveLight);
    // The light is placed straight into the settings, past the window, so the test itself prepares
    // its 1-nm data beforehand.
    ASSERT_TRUE(light->Init1nmData());
    v.customIlluminant = light;
    v.customIlluminantDefined = true;
    const std::string space = v.rgbSpace;
    // The refusal put the box back on row 4, so choosing row 30 again is a change and reaches the
    // window.
    illuminant->setCurrentIndex(30);
    EXPECT_EQ(v.illuminant, 30);
    EXPECT_EQ(v.rgbSpace, space);
    EXPECT_EQ(window->obsIllum(), QStringLiteral("2\u00B0/Cust. Abs."));
    // Under an equal-energy light a flat reflector is at x = y = 1/3.
    EXPECT_NEAR(window->document()->specimen(0)->xc, 1.0 / 3.0, 1e-4);
    EXPECT_NEAR(window->document()->specimen(0)->yc, 1.0 / 3.0, 1e-4);
}

TEST_F(WinCollectionInspector, SurroundAndAdaptingLuminance)
{
    add(RedSpecimen("red"));
    select({0});
    CollectionViewing& v = window->document()->viewing();
    Find<QComboBox>(*window, "PopViewCond")->setCurrentIndex(1); // dim
    // One choice of surround sets all three constants together; the lightness is then compared
    // with a fresh calculation to show that they were used.
    EXPECT_EQ(v.c, 0.59);
    EXPECT_EQ(v.Nc, 0.9);
    EXPECT_EQ(v.F, 0.9);
    EXPECT_EQ(window->document()->specimen(0)->JCAM02, recomputed(0).JCAM02);

    auto* field = Find<QLineEdit>(*window, "FldCIECAM02La");
    auto* slider = Find<QSlider>(*window, "SldLa");
    // setText does not emit editingFinished, so the test emits it. The slider holds whole numbers
    // and moves to 351, and moving it normally writes its own value into the field and the
    // settings. The window must keep that echo from replacing the typed 350.6.
    field->setText(QStringLiteral("350.6"));
    emit field->editingFinished();
    EXPECT_EQ(v.La, 350.6); // the typed value stays in force
    EXPECT_EQ(slider->value(), 351);
    EXPECT_EQ(field->text(), QStringLiteral("350.6"));
    EXPECT_EQ(window->document()->specimen(0)->CCAM02, recomputed(0).CCAM02);
    EXPECT_EQ(Cell(list, RowOf(list, "CAM02 JCh"), 4), FormatMask(recomputed(0).CCAM02, "#0.00"));

    slider->setValue(120);
    EXPECT_EQ(v.La, 120.0);
    EXPECT_EQ(field->text(), QStringLiteral("120"));
    // The slider ends at 1000 and stops there, while the typed 5000 remains the value that is
    // computed with. The slider position is thus no reliable source of the luminance.
    field->setText(QStringLiteral("5000"));
    emit field->editingFinished();
    EXPECT_EQ(v.La, 5000.0);
    EXPECT_EQ(slider->value(), 1000);
    field->setText(QStringLiteral("bright"));
    emit field->editingFinished();
    // A text that is not a number counts as 0.
    EXPECT_EQ(v.La, 0.0);
}

TEST_F(WinCollectionInspector, UnitsChangeOnlyTheShownPhotometry)
{
    auto lamp = FlatSpecimen("lamp", 1.0, SpectrumType::EmissiveLight);
    auto screen = FlatSpecimen("screen", 0.01, SpectrumType::EmissiveMonitor);
    add(lamp);
    add(screen);
    select({0});
    const Specimen& l = *window->document()->specimen(0);
    int r = RowOf(list, "lux");
    ASSERT_GE(r, 0);
    EXPECT_EQ(Cell(list, r, 2), FormatMask(l.Photometric, "#0.0"));
    const double Y = l.Yt;
    // The name serves as a marker. Redrawing the graph would name the curve after its specimen
    // again, so a name that survives shows that the curve was not rebuilt.
    window->spectrumGraph().graph().DataGroups.at(0).Name = "kept";
    Find<QComboBox>(*window, "PopLightUnits")->setCurrentIndex(1);
    EXPECT_EQ(window->spectrumGraph().graph().DataGroups.at(0).Name, "kept") << "a unit changes no curve";
    r = RowOf(list, "W/(m^2)");
    ASSERT_GE(r, 0);
    EXPECT_EQ(Cell(list, r, 2), FormatMask(l.Radiometric, "#0.000"));
    // The unit is itself the title of the photometric row, so the row has to be looked up again
    // after the change. Its place before the CCT row stays the same.
    EXPECT_EQ(Cell(list, r + 1, 0), "CCT");
    EXPECT_EQ(l.Yt, Y);
    // The monitor colour ignores the light units; no absolute CIELAB for emission.
    select({1});
    // The unit of light sources was changed above, yet the screen still shows cd/m^2: lights and
    // monitors take their units from two separate boxes.
    EXPECT_GE(RowOf(list, "cd/m^2"), 0);
    EXPECT_EQ(RowOf(list, "L*a*b*"), -1);
    Find<QComboBox>(*window, "PopMonitorUnits")->setCurrentIndex(1);
    EXPECT_GE(RowOf(list, "W/(m^2 sr)"), 0);
}

TEST_F(WinCollectionInspector, InspectorFollowsTheSelection)
{
    add(FlatSpecimen("a", 0.2));
    add(FlatSpecimen("b", 0.8));
    auto observer = FlatSpecimen("eye", 1.0, SpectrumType::Observer);
    add(observer);
    select({0});
    // For a flat reflector Y is 100 times its factor, so 0.2 gives 20.00 and 0.8 gives 80.00,
    // which tells the two specimens apart at once.
    EXPECT_EQ(Cell(list, RowOf(list, "XYZ"), 4), "20.00");
    select({1});
    EXPECT_EQ(Cell(list, RowOf(list, "XYZ"), 4), "80.00");
    const int rows = list->rowCount();
    select({1});
    EXPECT_EQ(list->rowCount(), rows); // rebuilt, not appended
    select({2});
    // An observer's spectrum has no colorimetry to show, so the heading and the blank row remain
    // alone.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Colorimetry", ""}));
    select({0, 1});
    EXPECT_EQ(Titles(list).front(), "Differences"); // two specimens: their differences
}

TEST_F(WinCollectionInspector, ClippedColourIsTaggedYellow)
{
    // A fluorescent-bright green: above 100 % where the eye is most sensitive, beyond the sRGB gamut.
    auto green = FlatSpecimen("green", 0.02);
    for (std::size_t i = 12; i <= 18; ++i) // 500 to 560 nm
        green->DataOriginal[i] = 1.9;
    add(green);
    select({0});
    ASSERT_TRUE(window->document()->specimen(0)->RGBClipped);
    const int r = RowOf(list, "sRGB");
    // The tag and the yellow background belong to the three value cells. The label cell in column
    // 1 is checked afterwards to have no background. Null items are ruled out first because the
    // next lines dereference them.
    for (int c : {2, 4, 6}) {
        ASSERT_NE(list->item(r, c), nullptr);
        EXPECT_EQ(list->item(r, c)->data(Qt::UserRole).toString(), QStringLiteral("Clipped"));
        EXPECT_EQ(list->item(r, c)->background().color(), QColor(255, 255, 0));
    }
    ASSERT_NE(list->item(r, 1), nullptr);
    EXPECT_EQ(list->item(r, 1)->background().style(), Qt::NoBrush);
}

TEST_F(WinCollectionInspector, GraphsHoldOneCurveAndPointPerSelectedSpecimen)
{
    add(FlatSpecimen("a", 0.2));
    add(RedSpecimen("b"));
    add(FlatSpecimen("lamp", 1.0, SpectrumType::EmissiveLight));
    add(FlatSpecimen("c", 0.6));
    select({0, 1, 2});
    const Graph2D& spectrum = window->spectrumGraph().graph();
    // The curves follow the order of the rows, and the lamp gets one like the surfaces do.
    ASSERT_EQ(spectrum.DataGroups.size(), 3u);
    EXPECT_EQ(spectrum.DataGroups[0].Name, "a");
    EXPECT_EQ(spectrum.DataGroups[1].Name, "b");
    EXPECT_EQ(spectrum.DataGroups[2].Name, "lamp");
    EXPECT_TRUE(spectrum.ShowLegend);
    // The chromaticity diagram plots surfaces only while the collection computes absolutely.
    const Graph2D& diagram = window->chromaticityGraph().graph();
    // All points share one group. Three specimens are selected but two points are expected, since
    // the lamp is left out. X and Y are a* and b*.
    ASSERT_EQ(diagram.DataGroups.size(), 1u);
    ASSERT_EQ(diagram.DataGroups[0].Group.size(), 2u);
    EXPECT_EQ(diagram.DataGroups[0].Group[1].Name, "b");
    EXPECT_EQ(diagram.DataGroups[0].Group[1].X, window->document()->specimen(1)->astar);
    EXPECT_EQ(diagram.DataGroups[0].Group[1].Y, window->document()->specimen(1)->bstar);

    select({3});
    ASSERT_EQ(spectrum.DataGroups.size(), 1u);
    // A single curve is named by the title of the graph and needs no legend. The references taken
    // above remain usable because a redraw refills the same graph objects.
    EXPECT_EQ(spectrum.TitleText, QStringLiteral("c"));
    EXPECT_FALSE(spectrum.ShowLegend);
    EXPECT_EQ(diagram.DataGroups[0].Group.size(), 1u);
    // The 1-nm data: 401 points; the data as sampled: 41.
    auto* oneNm = Find<QCheckBox>(*window, "ChkDataDisplay");
    ASSERT_TRUE(oneNm->isChecked()); // the program-wide default draws the 1-nm data
    EXPECT_EQ(spectrum.DataGroups[0].CompactSize(), 401u);
    oneNm->click();
    EXPECT_TRUE(window->drawWithOriginalData());
    EXPECT_EQ(spectrum.DataGroups[0].CompactSize(), 41u);
    oneNm->click();
    EXPECT_FALSE(window->drawWithOriginalData());
    EXPECT_EQ(spectrum.DataGroups[0].CompactSize(), 401u);
}

// A viewing setting changes no spectrum: the spectrum graph keeps its curves unless one of them is drawn
// in its specimen's own colour, which the setting changed, or the spectra changed kind. The diagram
// always shows the new values.
TEST_F(WinCollectionInspector, ViewingChangeRedrawsTheSpectrumGraphOnlyWhereACurveChanged)
{
    add(RedSpecimen("line"));
    auto own = RedSpecimen("own");
    own->DrawWithSpecColor = true;
    add(own);
    // Not const, so that the test can rename a curve and see from the name whether it was rebuilt.
    Graph2D& spectrum = window->spectrumGraph().graph();
    const Graph2D& diagram = window->chromaticityGraph().graph();
    auto* illuminant = Find<QComboBox>(*window, "PopIlluminant");
    const Specimen& line = *window->document()->specimen(0);
    const Specimen& coloured = *window->document()->specimen(1);

    select({0});
    spectrum.DataGroups.at(0).Name = "kept";
    const double before = line.astar;
    illuminant->setCurrentIndex(CodeOf(Illuminant::A));
    // Proves that the illuminant really altered this specimen; otherwise the unchanged curve would
    // prove nothing. The red spectrum is used because a neutral grey hardly moves in a*.
    ASSERT_NE(line.astar, before);
    EXPECT_EQ(spectrum.DataGroups.at(0).Name, "kept");
    ASSERT_EQ(diagram.DataGroups.at(0).Group.size(), 1u);
    EXPECT_EQ(diagram.DataGroups[0].Group[0].X, line.astar);

    select({1});
    const Colour32 underA = coloured.SpecColor;
    // The curve must first carry the specimen's colour under illuminant A, so that the check after
    // the change to D65 can tell a redrawn line from a stale one.
    ASSERT_EQ(spectrum.DataGroups.at(0).LineColor, underA);
    illuminant->setCurrentIndex(CodeOf(Illuminant::D65));
    ASSERT_NE(coloured.SpecColor, underA);
    EXPECT_EQ(spectrum.DataGroups.at(0).LineColor, coloured.SpecColor);

    select({0});
    spectrum.DataGroups.at(0).Name = "kept";
    // Opens the edit lock before the type is changed. The marker name then gives way to "line",
    // and the axis title follows the new kind, so the graph was rebuilt.
    Find<QPushButton>(*window, "BtnEdit")->click();
    window->applySpectrumType(static_cast<int>(SpectrumType::Transmissive));
    EXPECT_EQ(spectrum.DataGroups.at(0).Name, "line");
    EXPECT_EQ(spectrum.ScaleLabelV, QStringLiteral("Transmittance, %"));
}

TEST_F(WinCollectionInspector, GraphPageControlsRedrawTheSpectrum)
{
    add(FlatSpecimen("a", 0.2));
    add(FlatSpecimen("b", 0.4));
    select({0, 1});
    Graph2D& graph = window->spectrumGraph().graph();

    auto* width = Find<QLineEdit>(*window, "FldLineWidth");
    struct Case { const char* text; int width; };
    // The width is cut to a whole number and held between 1 and 9: "2.7" gives 2, "-3" gives 1,
    // "12" gives 9, and a text that is no number gives 1. setText alone is enough to apply it. The
    // field keeps what was typed, so "12" stays visible while 9 is drawn.
    for (const Case& c : {Case{"5", 5}, Case{"0", 1}, Case{"-3", 1}, Case{"12", 9}, Case{"2.7", 2}, Case{"wide", 1}}) {
        width->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(window->spectrumLineWidth(), c.width) << c.text;
        EXPECT_EQ(graph.DataGroups[0].LineWidth, c.width) << c.text;
        EXPECT_EQ(width->text(), QString::fromLatin1(c.text));
    }

    auto* grid = Find<QCheckBox>(*window, "ChkShowGrid");
    // Sets a known state first, so that the following click is certain to switch the grid off.
    grid->setChecked(true);
    grid->click();
    EXPECT_FALSE(graph.ShowGridH);
    EXPECT_FALSE(graph.ShowGridV);
    grid->click();
    EXPECT_TRUE(graph.ShowGridH && graph.ShowGridV);

    // Colours: a chosen colour applies; a cancelled dialog changes nothing.
    std::optional<QColor> answer = QColor(10, 20, 30);
    // Replaces the colour dialog with a function that returns the current answer; an empty
    // optional stands for a cancelled dialog. The picker is shared by all selectors and captures a
    // local variable by reference, so it must be reset before this test ends.
    ColorSelector::SetPicker([&answer](const QColor&, const QString&, QWidget*) { return answer; });
    auto* line = Find<ColorSelector>(*window, "CSelLine");
    emit line->pressed();
    EXPECT_EQ(window->document()->specimen(0)->SpotColor, Colour32::fromRgb(10, 20, 30));
    EXPECT_EQ(window->document()->specimen(1)->SpotColor, Colour32::fromRgb(10, 20, 30));
    answer.reset();
    // Gives one specimen a colour the picker never returned. Had the cancelled dialog written
    // anything, this colour would be lost.
    window->document()->specimen(1)->SpotColor = Colour32::fromRgb(1, 2, 3);
    emit line->pressed();
    EXPECT_EQ(window->document()->specimen(1)->SpotColor, Colour32::fromRgb(1, 2, 3));
    answer = QColor(200, 0, 0);
    emit Find<ColorSelector>(*window, "CSelGrid")->pressed();
    EXPECT_EQ(graph.GridLineColor, Colour32::fromRgb(200, 0, 0));
    // One choice must reach both the background setting of the window and the fill colour of the
    // graph.
    emit Find<ColorSelector>(*window, "CSelBackground")->pressed();
    EXPECT_EQ(window->spectrumBackgroundColor(), QColor(200, 0, 0));
    EXPECT_EQ(graph.ScaleLineRectFillColor, Colour32::fromRgb(200, 0, 0));
    ColorSelector::SetPicker({});

    // Vertical axis: logarithmic, with the reflectance title while reflectances are drawn.
    Find<QComboBox>(*window, "PopYAxisScaling")->setCurrentIndex(1);
    EXPECT_EQ(window->yAxisScaling(), 1);
    EXPECT_EQ(graph.ScaleLabelV, QStringLiteral("Log Reflectance, %"));
    EXPECT_EQ(graph.DataGroups.size(), 2u);
    Find<QComboBox>(*window, "PopEmisLightScale")->setCurrentIndex(2);
    EXPECT_EQ(window->scaleEmissiveLight(), 2);
}

TEST_F(WinCollectionInspector, TemperatureIsTakenFromTheTwoDegreeChromaticityUnderEitherObserver)
{
    add(D65Lamp("D65"));
    add(D65Lamp("D65 screen", SpectrumType::EmissiveMonitor));
    for (int row : {0, 1}) {
        select({row});
        // Read under the 2 degree observer and kept as text, to be compared after the switch to 10
        // degrees. The loop covers a light source and a monitor colour.
        const std::string twoDegree = Cell(list, RowOf(list, "CCT"), 2);
        Find<QComboBox>(*window, "PopObserver")->setCurrentIndex(1);
        select({row});
        // The 10 degree chromaticity would give about 6430 K.
        const std::string shown = Cell(list, RowOf(list, "CCT"), 2);
        EXPECT_EQ(shown, twoDegree) << row;
        EXPECT_NEAR(std::stod(shown), 6504.0, 3.0) << shown;
        // Returns to 2 degrees so that the next pass again takes its reference text under that
        // observer.
        Find<QComboBox>(*window, "PopObserver")->setCurrentIndex(0);
    }
}

TEST_F(WinCollectionInspector, RelativeCalculationFillsTheListsColourSpaceColumnsOfEmission)
{
    add(D65Lamp("lamp"));
    add(FlatSpecimen("grey", 0.5));
    const auto items = ColumnItems();
    // The column item is chosen by its position in the list of items, which is found by name, so
    // the test does not depend on the order of that list.
    const int lstar = static_cast<int>(std::find(items.begin(), items.end(), "L*") - items.begin());
    select({0, 1});
    // The column must exist before its item can be set.
    window->setValueColumnCount(1);
    window->setValueColumnItem(0, lstar);
    // New columns keep the selection the inspector and graphs show.
    EXPECT_EQ(window->selectedSpecimenIndices(), (std::vector<std::size_t>{0, 1}));
    SpecimenListModel& model = window->specimenModel();
    const Specimen& lamp = *window->document()->specimen(0);
    // The calculation is still absolute, where emission has no L*, so the cell stays empty.
    EXPECT_EQ(model.valueText(0, lamp), QString());

    // The lamp becomes the reference by a drop of its text on the reference field.
    QMimeData mime;
    mime.setText(WinCollection::specimenTextCodec().write({window->document()->specimen(0)}));
    ASSERT_TRUE(window->dropOnViewingField(&mime, 1));
    // The drop alone switches the relative calculation on; the test does not click the box.
    ASSERT_TRUE(window->document()->viewing().relative);
    ASSERT_TRUE(lamp.ResultsAvailable);
    EXPECT_EQ(model.valueText(0, lamp), QString::fromStdString(FormatMask(lamp.Lstar, "#0.00")));
    // The lamp is its own reference, so Y / Yn = 1 and L* = 116 * 1 - 16 = 100.
    EXPECT_EQ(model.valueText(0, lamp), QStringLiteral("100.00"));
    // Off again: emission has no absolute CIELAB.
    Find<QCheckBox>(*window, "ChkRelative")->click();
    EXPECT_EQ(model.valueText(0, lamp), QString());
    EXPECT_EQ(model.valueText(0, *window->document()->specimen(1)), QStringLiteral("76.07"));
}

TEST_F(WinCollectionInspector, SeveralSelectedSpecimensShowNoOnesInformation)
{
    auto a = FlatSpecimen("a", 0.2);
    a->Id2 = "first";
    a->Note = "note a";
    auto b = FlatSpecimen("b", 0.4);
    b->Id2 = "second";
    add(a);
    add(b);
    auto* id2 = Find<QLineEdit>(*window, "FldIdentifier2");
    // One specimen is shown first, so that the empty fields afterwards are the result of clearing
    // and not of never having been filled.
    select({1});
    EXPECT_EQ(id2->text(), QStringLiteral("second"));
    select({0, 1});
    EXPECT_EQ(id2->text(), QString());
    EXPECT_EQ(Find<QLineEdit>(*window, "FldMaterial")->text(), QString());
    EXPECT_EQ(Find<QComboBox>(*window, "PopType")->currentText(), QString());

    // With the edit lock open, leaving an untouched field writes nothing into the selection; an edited
    // field is written into every selected specimen.
    Find<QPushButton>(*window, "BtnEdit")->click();
    ASSERT_TRUE(window->editLockOpen());
    // The field is empty because two specimens are selected. Writing it back regardless would wipe
    // both identifiers, so the modified flag of the field decides whether anything is written.
    window->applyInformationField(id2);
    EXPECT_EQ(a->Id2, "first");
    EXPECT_EQ(b->Id2, "second");
    id2->setText(QStringLiteral("both"));
    // QLineEdit::setText clears the modified flag, so it has to be set by hand to imitate typing.
    id2->setModified(true); // as typing leaves it
    window->applyInformationField(id2);
    EXPECT_EQ(a->Id2, "both");
    EXPECT_EQ(b->Id2, "both");
    EXPECT_EQ(a->Note, "note a");
}

TEST_F(WinCollectionInspector, LongIdentifierShowsItsStart)
{
    const std::string name = "Batch 2024-03 coated stock, second press run, sheet 118 of 250";
    add(FlatSpecimen("short", 0.3));
    add(FlatSpecimen(name, 0.2));
    auto* id1 = Find<QLineEdit>(*window, "FldIdentifier1");
    // The window is shown so that the layout gives the field its real width, which the last check
    // compares with the width of the text.
    window->show();
    select({0});
    // The field scrolled to its end for a long name once: the next name must still show its start.
    id1->end(false);
    select({1});
    EXPECT_EQ(id1->text().toStdString(), name);
    EXPECT_EQ(id1->cursorPosition(), 0) << "the field shows \"Batch ...\", not \"... of 250\"";
    EXPECT_LT(id1->width(), id1->fontMetrics().horizontalAdvance(id1->text())) << "the name is longer than the field";
}

TEST_F(WinCollectionInspector, SelectionShowsTheSpecimensLineSettings)
{
    auto a = FlatSpecimen("a", 0.2);
    a->SpotColor = Colour32::fromRgb(200, 10, 10);
    a->DrawWithSpecColor = false;
    auto b = FlatSpecimen("b", 0.4);
    b->SpotColor = Colour32::fromRgb(10, 10, 200);
    b->DrawWithSpecColor = true;
    add(a);
    add(b);
    auto* line = Find<ColorSelector>(*window, "CSelLine");
    auto* rdoLine = Find<QRadioButton>(*window, "RdoLine");
    auto* rdoSpecimen = Find<QRadioButton>(*window, "RdoSpecimen");
    // The two specimens hold opposite settings, and the second is shown first, so both the colour
    // and the radio buttons have to change when the selection moves to the other.
    select({1});
    EXPECT_EQ(line->colour(), Colour32::fromRgb(10, 10, 200));
    EXPECT_TRUE(rdoSpecimen->isChecked());
    EXPECT_FALSE(rdoLine->isChecked());
    select({0});
    EXPECT_EQ(line->colour(), Colour32::fromRgb(200, 10, 10));
    EXPECT_TRUE(rdoLine->isChecked());
    // Showing changed no specimen; "Line" on the second applies the colour it shows, its own.
    EXPECT_TRUE(b->DrawWithSpecColor);
    select({1});
    // The selector last showed the red of the first specimen. A stale colour would be written into
    // b here, so the check after the click expects b's own blue.
    rdoLine->click();
    EXPECT_FALSE(b->DrawWithSpecColor);
    EXPECT_EQ(b->SpotColor, Colour32::fromRgb(10, 10, 200));
}

} // namespace
} // namespace kv
