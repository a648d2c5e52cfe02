// The collection window's controls: every one present under its name, at its design place, following the
// window's edges by its locks, in its initial state.
#include "CollectionTestSupport.h"

#include "collection/WinCollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

#include <set>

namespace kv {
namespace {


// Looks the control up by object name at any depth and gives null when there is none. With two
// controls of one name findChild still returns just one of them, so uniqueness is counted
// separately in EveryControlExistsOnceUnderItsName.
QWidget* Control(WinCollection& w, const char* name)
{
    return w.findChild<QWidget*>(QString::fromLatin1(name));
}

// Position in the window's content area (design coordinates).
QRect DesignRect(WinCollection& w, const char* name)
{
    QWidget* c = Control(w, name);
    // A missing control gives an empty rectangle, so the comparison fails and prints the name
    // instead of crashing on the null pointer.
    if (c == nullptr)
        return {};
    // mapTo requires Content to be an ancestor of the control. Measured this way, the result
    // depends neither on where the window stands on the screen nor on how deeply the control is
    // nested.
    const QPoint topLeft = c->mapTo(w.findChild<QWidget*>(QStringLiteral("Content")), QPoint(0, 0));
    return QRect(topLeft, c->size());
}

// Builds a new, empty window for each test and leaves it unshown unless the test shows it. In an
// unshown window isVisible() is false for every control, so the tests ask isHidden(), which tells
// whether the control itself was hidden.
class WinCollectionLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        window = std::make_unique<WinCollection>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    std::unique_ptr<WinCollection> window;
};

TEST_F(WinCollectionLayout, EveryControlExistsOnceUnderItsName)
{
    const char* names[] = {"Rectangle4", "Label23", "Rectangle2", "Label21", "TxtTotalSpecimens", "Rectangle3", "Label22", "GrpDifferences", "Label1", "Label2", "Label13", "Label3", "Label14", "LbldEab", "LbldE2000", "LbldE94", "LbldECMC", "LblRMSE", "SpectrumGraph", "GraphChromaticity", "BtnAppendAverage", "ColorPatch1", "Rectangle5", "Rectangle8", "FldDescription", "Label16", "BtnAddSpecimen", "LstId", "Rectangle7", "BtnEdit", "FldInfoNotes", "FldAcquireNotes", "FldInstrument", "FldInstrSerNum", "PopType", "FldGeometry", "FldAperture", "FldFilter", "FldLightSource", "FldNMeasure", "CmbBacking", "StaticText8612", "StaticText861213", "StaticText86121", "StaticText861211", "StaticText8612111", "StaticText86121111", "StaticText861211111", "StaticText8612111111", "StaticText86121111111", "StaticText861211111111", "FldIdentifier1", "CmbSurface", "FldCreated", "FldOriginator", "FldSerialNum", "FldProdDate", "FldModel", "FldManufacturer", "FldMaterial", "FldIdentifier3", "FldIdentifier2", "StaticText8611111", "StaticText86111111", "StaticText861111111", "StaticText8611111111", "StaticText861111111111", "Label17", "StaticText86", "StaticText861", "StaticText8611", "StaticText86111", "StaticText861111", "StaticText86111111111", "LstColorimetry", "Rectangle1", "Label20", "LblViewCon", "PnlProperties", "PopObserver", "PopLightUnits", "PopMonitorUnits", "PopViewCond", "PopRGBSpace", "ChkRelative", "StaticText22", "StaticText39", "FldCIECAM02La", "StaticText12", "Separator4", "StaticText23", "SldLa", "Separator5", "StaticText26", "StaticText29", "StaticText30", "StaticText28", "StaticText21", "StaticText211", "FldCustomIlluminant", "FldRelative", "Separator8", "StaticText25", "StaticText24", "Separator9", "PopIlluminant", "RdoSpecimen", "RdoLine", "CSelBackground", "CSelLine", "ChkShowGrid", "StaticText3", "FldLineWidth", "UpDownArrows3", "StaticText19", "Separator3", "StaticText43", "PopEmisLightScale", "ChkDataDisplay", "CSelGrid", "StaticText191", "ChkAutoScaling", "PopYAxisScaling", "Separator12", "Separator6", "Separator2", "Separator1", "StaticText20", "StaticText40", "PopCol9", "TxtCol3", "TxtCol4", "TxtCol5", "TxtCol6", "TxtCol7", "TxtCol9", "BtnUnsort", "Separator11", "PopCol7", "PopCol6", "PopCol5", "PopCol4", "TxtCol8", "PopCol3", "PopNCol", "PopCol8", "Label18", "Label4", "Label5", "TxtCols", "TxtRows", "Label19", "PopTransposeOrientation", "Label6", "PopTransposeSelect", "BtnTranspose", "Label24", "Separator13", "PopChromaGraph", "ChkShowMean", "BvlTranspose", "BvlList", "BvlGraph", "BvlChromaticity", "Rectangle6"};
    // The length and the set's size are checked together. If one name were replaced by a repeat of
    // another, the array would still have 165 entries, but the set would hold 164.
    ASSERT_EQ(std::size(names), 165u);
    std::set<std::string> seen;
    for (const char* name : names) {
        // EXPECT rather than ASSERT lets the loop run on, so one run lists all the missing names.
        EXPECT_NE(Control(*window, name), nullptr) << name;
        // A second control of the same name would make lookups by name depend on the order of the
        // children.
        EXPECT_EQ(window->findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 165u);
}

TEST_F(WinCollectionLayout, ControlsStandAtTheirDesignPlaces)
{
    struct Case { const char* name; QRect rect; };
    // Rectangles are left, top, width and height at the window's starting size. LstId, for
    // example, runs from y = 288 to 288 + 367 = 655, which leaves 5 pixels above TxtTotalSpecimens
    // at 660.
    const Case cases[] = {
        {"Rectangle3", {10, 267, 220, 18}},       {"Label22", {20, 267, 178, 18}},
        {"LstId", {13, 288, 215, 367}},           {"TxtTotalSpecimens", {46, 660, 155, 18}},
        {"BtnAddSpecimen", {204, 660, 21, 20}},   {"FldDescription", {16, 697, 210, 50}},
        {"Rectangle2", {235, 267, 220, 18}},      {"BtnEdit", {318, 722, 55, 22}},
        {"FldIdentifier1", {331, 289, 120, 18}},  {"FldProdDate", {336, 388, 120, 18}},
        {"CmbSurface", {331, 461, 120, 18}},      {"FldInfoNotes", {306, 481, 145, 40}},
        {"FldAcquireNotes", {306, 678, 145, 40}}, {"StaticText861211111111", {244, 676, 62, 18}},
        {"SpectrumGraph", {233, 14, 500, 240}},   {"GraphChromaticity", {754, 14, 256, 256}},
        {"ColorPatch1", {30, 26, 171, 216}},      {"LstColorimetry", {463, 288, 335, 285}},
        {"GrpDifferences", {465, 594, 335, 85}},  {"LblRMSE", {643, 654, 40, 20}},
        {"LblViewCon", {600, 267, 135, 18}},      {"BtnAppendAverage", {555, 690, 145, 20}},
        {"Rectangle4", {805, 267, 205, 18}},      {"PnlProperties", {811, 308, 195, 440}},
        {"PopIlluminant", {911, 352, 85, 16}},    {"SldLa", {821, 586, 126, 28}},
        {"FldRelative", {828, 449, 145, 18}},     {"PopRGBSpace", {839, 684, 125, 16}},
        {"Rectangle6", {805, 285, 3, 465}},
    };
    // The name is added to the message because the rectangles alone would not tell which control
    // is misplaced.
    for (const Case& c : cases)
        EXPECT_EQ(DesignRect(*window, c.name), c.rect) << c.name;

    // The page buttons share the properties column from 811 to 1006, left to right, without overlapping.
    int right = 811;
    for (const char* name : {"BvlChromaticity", "BvlGraph", "BvlList", "BvlTranspose"}) {
        const QRect r = DesignRect(*window, name);
        EXPECT_EQ(r.top(), 288) << name;
        EXPECT_EQ(r.height(), 20) << name;
        // Together with the next check this allows a gap of 0 to 2 pixels before each button: the
        // first may start at 811, 812 or 813.
        EXPECT_GE(r.left(), right) << name;
        EXPECT_LE(r.left(), right + 2) << name;
        // The sum is used because QRect::right() gives left + width - 1, one pixel short of where
        // the next button may start.
        right = r.left() + r.width();
    }
    // 811 + 195 = 1006: the last button ends flush with the right edge of PnlProperties, which is
    // 195 wide.
    EXPECT_EQ(right, 1006);

    // Controls of the hidden pages keep their places too.
    auto* panel = window->findChild<QStackedWidget*>("PnlProperties");
    // The page number is the index in the PnlProperties stack, counted from 0, the page that a new
    // window shows.
    struct PageCase { int page; const char* name; QRect rect; };
    const PageCase pageCases[] = {{1, "UpDownArrows3", {953, 564, 13, 21}},
                                  {1, "PopChromaGraph", {825, 690, 170, 18}},
                                  {2, "PopNCol", {953, 365, 50, 18}},
                                  {2, "PopCol9", {889, 541, 110, 18}},
                                  {3, "BtnTranspose", {871, 514, 80, 20}}};
    for (const PageCase& c : pageCases) {
        // The page is made current before its control is measured, as it would be when a user
        // opens it.
        panel->setCurrentIndex(c.page);
        EXPECT_EQ(DesignRect(*window, c.name), c.rect) << c.name;
    }
}

TEST_F(WinCollectionLayout, ControlsFollowTheEdgesTheyAreLockedTo)
{
    window->show();
    // The amounts differ, 100 across and 50 down, so a control that followed the wrong edge would
    // show it in its numbers.
    window->resize(window->width() + 100, window->height() + 50);
    // Lets pending resize and layout events run before anything is measured.
    QCoreApplication::processEvents();
    // Locked to all four edges, the list keeps its corner and grows: 215 + 100 = 315 wide and 367
    // + 50 = 417 high.
    EXPECT_EQ(DesignRect(*window, "LstId"), QRect(13, 288, 315, 417));
    EXPECT_EQ(DesignRect(*window, "Rectangle3").width(), 320);
    EXPECT_EQ(DesignRect(*window, "Label22").topLeft(), QPoint(20, 267));
    // Locked to the bottom but not to the right, the note moves down from 697 to 747 and keeps its
    // size.
    EXPECT_EQ(DesignRect(*window, "FldDescription"), QRect(16, 747, 210, 50));
    // The button moves down with the bottom edge, 660 + 50 = 710, but keeps its x of 204 although
    // the list above it grew wider.
    EXPECT_EQ(DesignRect(*window, "BtnAddSpecimen"), QRect(204, 710, 21, 20));
    EXPECT_EQ(DesignRect(*window, "Rectangle8"), QRect(10, 285, 3, 465));
    // The information fields give way to the wider list: x goes from 331 to 431 while y stays 289.
    EXPECT_EQ(DesignRect(*window, "FldIdentifier1").topLeft(), QPoint(431, 289));
    EXPECT_EQ(DesignRect(*window, "BtnEdit").topLeft(), QPoint(418, 722));
    EXPECT_EQ(DesignRect(*window, "Rectangle7"), QRect(335, 285, 3, 465));
    EXPECT_EQ(DesignRect(*window, "SpectrumGraph").topLeft(), QPoint(233, 14));
    // This list moves right by the full 100, from 463 to 563, and keeps its width and height. Of
    // the two lists, LstId alone takes up the new space.
    EXPECT_EQ(DesignRect(*window, "LstColorimetry"), QRect(563, 288, 335, 285));
    EXPECT_EQ(DesignRect(*window, "PnlProperties"), QRect(911, 308, 195, 440));
    // PopObserver travels with its panel and stays 10 pixels inside the panel's left edge, 921 -
    // 911.
    EXPECT_EQ(DesignRect(*window, "PopObserver").topLeft(), QPoint(921, 352));
    window->hide();
}

TEST_F(WinCollectionLayout, NewWindowStartsInItsInitialState)
{
    auto* panel = window->findChild<QStackedWidget*>("PnlProperties");
    EXPECT_EQ(panel->currentIndex(), 0);
    EXPECT_TRUE(window->findChild<QPushButton*>("BvlChromaticity")->isChecked());
    for (const char* name : {"BvlGraph", "BvlList", "BvlTranspose"})
        EXPECT_FALSE(window->findChild<QPushButton*>(name)->isChecked()) << name;
    // The column controls lie on a page that is not current. isHidden() does not report that, so
    // these checks prove that the controls were hidden themselves.
    for (const char* name : {"GrpDifferences", "BtnAppendAverage", "ChkAutoScaling", "ChkShowMean", "TxtCol3",
                             "TxtCol9", "PopCol3", "PopCol9"})
        EXPECT_TRUE(Control(*window, name)->isHidden()) << name;
    // Combo boxes have no read-only state in Qt, so the lock shows in them as disabled. The line
    // edits checked next are read-only instead, which still lets their text be selected and
    // copied.
    for (const char* name : {"PopType", "CmbSurface", "CmbBacking", "PopChromaGraph"})
        EXPECT_FALSE(Control(*window, name)->isEnabled()) << name;
    for (const char* name : {"FldIdentifier1", "FldProdDate", "FldNMeasure", "FldLightSource"})
        EXPECT_TRUE(window->findChild<QLineEdit*>(name)->isReadOnly()) << name;
    // These fields take input from the start, while the edit lock is still closed.
    for (const char* name : {"FldCIECAM02La", "FldLineWidth", "TxtCols", "TxtRows"})
        EXPECT_FALSE(window->findChild<QLineEdit*>(name)->isReadOnly()) << name;
    EXPECT_FALSE(window->findChild<QPlainTextEdit*>("FldDescription")->isReadOnly());
    EXPECT_EQ(window->findChild<QComboBox*>("PopIlluminant")->currentText(), "D65");
    EXPECT_EQ(window->findChild<QComboBox*>("PopIlluminant")->count(), 31);
    // Index 30 is the last of the 31 entries, so 30 others stand before "Custom".
    EXPECT_EQ(window->findChild<QComboBox*>("PopIlluminant")->itemText(30), "Custom");
    EXPECT_EQ(window->findChild<QComboBox*>("PopViewCond")->currentText(), "average");
    // Five working spaces, then the entry that opens the custom space's window.
    EXPECT_EQ(window->findChild<QComboBox*>("PopRGBSpace")->count(), 6);
    EXPECT_EQ(window->findChild<QComboBox*>("PopRGBSpace")->itemText(5), WinCollection::CustomRGBEntry());
    // -1 means that no entry is chosen, which agrees with the column controls being hidden above.
    EXPECT_EQ(window->findChild<QComboBox*>("PopNCol")->currentIndex(), -1);
    EXPECT_EQ(window->findChild<QComboBox*>("PopCol3")->currentText(), "ID3");
    EXPECT_EQ(window->findChild<QComboBox*>("PopCol3")->count(), 64);
    EXPECT_EQ(window->findChild<QSlider*>("SldLa")->value(), 200);
    // The slider and the field show the same quantity, so both have to start at 200.
    EXPECT_EQ(window->findChild<QLineEdit*>("FldCIECAM02La")->text(), "200");
    EXPECT_EQ(window->findChild<QLineEdit*>("FldLineWidth")->text(), "2");
    EXPECT_TRUE(window->findChild<QRadioButton*>("RdoLine")->isChecked());
    EXPECT_TRUE(window->findChild<QCheckBox*>("ChkShowGrid")->isChecked());
    // The starting text has a capital S. The text written once specimens are counted has a small
    // one, as in "3 specimens", so the two must not be merged in a test.
    EXPECT_EQ(window->findChild<QLabel*>("TxtTotalSpecimens")->text(), "0 Specimens");
    // The degree sign is written as an escape so that the literal does not depend on the encoding
    // of the source.
    EXPECT_EQ(window->findChild<QLabel*>("LblViewCon")->text(), QStringLiteral("2\u00B0/D65 Abs."));
    EXPECT_EQ(window->findChild<QLineEdit*>("FldProdDate")->placeholderText(), "YYYY-MM-DD");
    // "[*]" is Qt's placeholder for the mark of unsaved changes. windowTitle() returns it as it
    // was set, although the title bar does not show it.
    EXPECT_EQ(window->windowTitle(), "Untitled[*]");
}

TEST_F(WinCollectionLayout, PageButtonsShowTheirPageWithExactlyOnePressed)
{
    auto* panel = window->findChild<QStackedWidget*>("PnlProperties");
    auto* list = window->findChild<QPushButton*>("BvlList");
    // The second pass clicks a button that is already down. A plain checkable button would be
    // released by that, leaving no page button pressed.
    for (int click = 0; click < 2; ++click) {
        list->click();
        EXPECT_EQ(panel->currentIndex(), 2);
        EXPECT_TRUE(list->isChecked());
        for (const char* name : {"BvlChromaticity", "BvlGraph", "BvlTranspose"})
            EXPECT_FALSE(window->findChild<QPushButton*>(name)->isChecked()) << name;
    }
    window->findChild<QPushButton*>("BvlChromaticity")->click();
    EXPECT_EQ(panel->currentIndex(), 0);
    EXPECT_FALSE(list->isChecked());
}

TEST_F(WinCollectionLayout, EditButtonOpensAndClosesTheInformationFields)
{
    auto* edit = window->findChild<QPushButton*>("BtnEdit");
    edit->click();
    EXPECT_FALSE(window->findChild<QLineEdit*>("FldMaterial")->isReadOnly());
    EXPECT_TRUE(window->findChild<QComboBox*>("PopType")->isEnabled());
    // While the lock is open the button's text is yellow, the one sign of the open state on the
    // button that this test checks.
    EXPECT_EQ(edit->palette().color(QPalette::ButtonText), QColor(255, 255, 0));
    edit->click();
    EXPECT_TRUE(window->findChild<QLineEdit*>("FldMaterial")->isReadOnly());
    // The second click must lock a different combo box from the one seen to open above, so the two
    // checks cover two controls.
    EXPECT_FALSE(window->findChild<QComboBox*>("CmbBacking")->isEnabled());
    EXPECT_FALSE(window->listModified()) << "closing the lock of an empty collection changes nothing";

    window->addSpecimen(test::FlatSpecimen("a", 50));
    // Clears the mark after the specimen was added, so that only the two clicks below can set it
    // again.
    window->resetListModified();
    // The lock is closed here, so the first click opens it and the second closes it. With a
    // specimen in the collection, closing is enough to mark it modified, though no field was
    // changed.
    edit->click();
    edit->click();
    EXPECT_TRUE(window->listModified());
}

TEST_F(WinCollectionLayout, LineWidthArrowsStayWithinOneToNine)
{
    auto* field = window->findChild<QLineEdit*>("FldLineWidth");
    auto* arrows = Control(*window, "UpDownArrows3");
    // "Up" and "Down" are general names, so they are searched for inside this arrow pair and not
    // in the whole window.
    auto* up = arrows->findChild<QAbstractButton*>("Up");
    auto* down = arrows->findChild<QAbstractButton*>("Down");
    struct Case { const char* start; QAbstractButton* button; const char* expected; };
    // At the limits the value stays: 9 up is 9 and 1 down is 1. A fraction is dropped before the
    // step, so 4.7 becomes 4 and then 3, not 3.7. Text that is no number ends at the lower limit.
    const Case cases[] = {{"9", up, "9"}, {"1", down, "1"}, {"4.7", down, "3"}, {"4", up, "5"}, {"abc", down, "1"}};
    for (const Case& c : cases) {
        // Setting the start text for every case keeps a case from depending on the result of the
        // one before.
        field->setText(c.start);
        c.button->click();
        EXPECT_EQ(field->text(), c.expected) << c.start;
    }
}

TEST_F(WinCollectionLayout, SelectionDecidesWhatIsShown)
{
    for (int i = 0; i < 3; ++i)
        window->addSpecimen(test::FlatSpecimen(QStringLiteral("s%1").arg(i).toStdString(), 20.0 + 20 * i));
    auto* list = Control(*window, "LstId");
    // LstId is a table view, so the static cast holds. It is needed for the selection functions,
    // which QWidget does not have.
    auto* view = static_cast<QAbstractItemView*>(list);
    // The four flags stand for ColorPatch1, GrpDifferences, BtnAppendAverage and FldIdentifier1,
    // in that order, and true means shown.
    struct Case { int rows; bool patch, differences, average, identifier; };
    // Two rows show their differences and three or more their means; both offer the average specimen.
    const Case cases[] = {{1, true, false, false, true}, {2, true, true, true, false}, {3, false, false, true, false}};
    for (const Case& c : cases) {
        view->clearSelection();
        // Rows are added one at a time, so the window passes through the smaller selections on its
        // way. The case with 3 rows must therefore also hide again what 2 rows had brought up.
        for (int r = 0; r < c.rows; ++r)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The window is never shown in this test, so the negated isHidden() stands in for "would
        // be seen".
        EXPECT_EQ(!Control(*window, "ColorPatch1")->isHidden(), c.patch) << c.rows;
        EXPECT_EQ(!Control(*window, "GrpDifferences")->isHidden(), c.differences) << c.rows;
        EXPECT_EQ(!Control(*window, "BtnAppendAverage")->isHidden(), c.average) << c.rows;
        EXPECT_EQ(!Control(*window, "FldIdentifier1")->isHidden(), c.identifier) << c.rows;
    }
    EXPECT_EQ(window->findChild<QLabel*>("TxtTotalSpecimens")->text(), "3 specimens");
}

TEST_F(WinCollectionLayout, ContentsScrollWhenTheWindowIsSmallerThanTheLayout)
{
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ContentScroll"));
    ASSERT_NE(scroll, nullptr);
    window->show();
    // A laptop screen's free area: the layout's 1020 x 760 do not fit.
    window->resize(1000, 640);
    QCoreApplication::processEvents();
    // A scroll bar's maximum above 0 means that part of the contents lies outside the viewport.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // The controls keep their design places and sizes, and the bottom ones can be scrolled to.
    EXPECT_EQ(DesignRect(*window, "BtnEdit"), QRect(318, 722, 55, 22));
    // 1000 x 640 is smaller than the layout, so the list must keep its full 215 x 367. Shrinking
    // it with the window would push the controls around it together.
    EXPECT_EQ(DesignRect(*window, "LstId"), QRect(13, 288, 215, 367));
    // Scrolled to the bottom, the edit lock and the notes are in full view; scrolled right, the properties.
    const auto inView = [&](const char* name) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        // mapTo includes the current scroll position, and contains() demands the whole rectangle,
        // so a control cut off at an edge does not count as in view.
        return scroll->viewport()->rect().contains(QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size()));
    };
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    for (const char* name : {"BtnEdit", "FldDescription", "FldAcquireNotes"})
        EXPECT_TRUE(inView(name)) << name;
    // The vertical bar is still at the bottom, so the panel has to be in full view with both bars
    // at their ends.
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    EXPECT_TRUE(inView("PnlProperties"));

    // Large enough again: no scrolling, and the locked controls follow the edges.
    window->resize(1120, 810);
    QCoreApplication::processEvents();
    // A maximum of 0 means that the whole height fits and there is nothing left to scroll.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // The window is now 1120 - 1020 = 100 wider and 810 - 760 = 50 higher than the layout, so the
    // list grows by the same amounts: 215 + 100 and 367 + 50.
    EXPECT_EQ(DesignRect(*window, "LstId"), QRect(13, 288, 315, 417));
}

} // namespace
} // namespace kv
