// The collection window's colorimetry inspector, its viewing settings and their recalculation, and the
// redraws of the spectrum graph and the chromaticity diagram.
#include "collection/WinCollection.h"

#include "settings/AppSettings.h"
#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "collection/ChromaticityDiagram.h"
#include "collection/CollectionWidgets.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "collection/WinRGBPrimaries.h"
#include "graph/G2DGroup.h"
#include "graph/G2DPoint.h"
#include "graph/Graph2D.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "model/ParallelMap.h"
#include "model/WorkerPool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <new>
#include <system_error>
#include <utility>

namespace kv {

namespace {

struct GraphPictures {
    WinCollection::PictureSource spectrum;
    WinCollection::PictureSource abPlane;
};

GraphPictures& Pictures()
{
    static GraphPictures pictures;
    return pictures;
}

// The tag the inspector gives a value cell whose colour was scaled back into the 8-bit range.
const QString& ClippedTag()
{
    static const QString tag = QStringLiteral("Clipped");
    return tag;
}

const QStringList& AllRGBSpaces()
{
    static const QStringList names = {"Adobe 1998", "Apple",   "Beta",     "CIE",     "ColorMatch", "eciRGB v2", "HDTV",
                                      "LCD",        "NTSC",    "ProPhoto", "ProStar", "SMPTE-C",    "sRGB",      "Wide Gamut"};
    return names;
}

// The working spaces an illuminant offers when the program links them: those defined on its white.
QStringList RGBSpacesFor(int illuminant, bool linked)
{
    if (!linked)
        return AllRGBSpaces();
    QStringList spaces;
    for (std::string_view name : RGBSpacesForIlluminant(illuminant)) {
        const QString space = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        if (AllRGBSpaces().contains(space))
            spaces << space;
    }
    // An illuminant without a space of its own (a custom light among them) keeps every space on offer.
    return spaces.isEmpty() ? AllRGBSpaces() : spaces;
}

// CIECAM02 surround parameters c, Nc and F (CIE 159:2004, table 1).
struct Surround {
    const char* name;
    double c;
    double Nc;
    double F;
};
constexpr Surround kSurrounds[] = {{"dark", 0.525, 0.8, 0.8}, {"dim", 0.59, 0.9, 0.9}, {"average", 0.69, 1.0, 1.0}};

Colour32 ToColour32(const QColor& c)
{
    return Colour32::fromRgb(c.red(), c.green(), c.blue());
}

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the spectrum graph draws of a specimen that a recalculation may change.
struct DrawnCurve {
    Colour32 colour;
    bool data1nm = false;
    double maxSampled = 0.0;
    double max1nm = 0.0;
    friend bool operator==(const DrawnCurve&, const DrawnCurve&) = default;
};

// A large selection's specimens lie all over memory: reading them is spread over the cores, a small one
// is read before threads would have started.
ParallelControl OverSelection(std::size_t count)
{
    ParallelControl control;
    control.threads = count < 5000 ? 1 : 0;
    return control;
}

std::vector<DrawnCurve> DrawnCurves(const CollectionDocument& document, const std::vector<std::size_t>& selected)
{
    return *ParallelMap<DrawnCurve>(
        selected.size(),
        [&](std::size_t k) {
            const std::size_t index = selected[k];
            const Specimen* s = index < document.count() ? document.specimens()[index].get() : nullptr;
            return s ? DrawnCurve{CurveColour(*s), s->Data1nmAvailable, s->MaxVal, s->MaxVal1nm} : DrawnCurve{};
        },
        OverSelection(selected.size()));
}

// Whether the curves drawn after a change differ from those before only in their colours.
bool OnlyColoursDiffer(const std::vector<DrawnCurve>& before, const std::vector<DrawnCurve>& after)
{
    if (before.size() != after.size())
        return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        DrawnCurve recoloured = before[i];
        recoloured.colour = after[i].colour;
        if (recoloured != after[i])
            return false;
    }
    return true;
}

// A recalculation is quick enough below this many specimens that the progress dialog would only flash.
constexpr std::size_t kRecalculationProgressFrom = 2000;

} // namespace

// ---- Set-up ------------------------------------------------------------------------------------------

void WinCollection::SetGraphBackgrounds(PictureSource spectrum, PictureSource abPlane)
{
    Pictures() = GraphPictures{std::move(spectrum), std::move(abPlane)};
}

void WinCollection::setUpGraphs()
{
    spectrumBackground_ = Pictures().spectrum ? Pictures().spectrum() : QImage();
    abBackground_ = Pictures().abPlane ? Pictures().abPlane() : QImage();
    const QScreen* screen = QApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->size().width() : 0;
    SetUpSpectrumGraph(SpectrumGraph->graph(), spectrumGraphSettings(), SpectrumAxisSettingsFrom(AppInstance()),
                       AppInstance(), specGridColor_, spectrumBackground_, screenWidth);
    SetUpChromaticityDiagram(GraphChromaticity->graph(), ChromaticityPlane::AStarBStar, abBackground_, screenWidth);
    // The graph page shows the drawing settings the window opened with.
    const bool was = std::exchange(updating_, true);
    ChkDataDisplay->setChecked(!drawWithOriginalData_);
    PopYAxisScaling->setCurrentIndex(yAxisScaling_);
    CSelGrid->setColour(specGridColor_);
    CSelBackground->setColour(ToColour32(spectrumBackgroundColor_));
    updating_ = was;
}

void WinCollection::connectViewingControls()
{
    connect(PopObserver, &QComboBox::currentIndexChanged, this, [this](int row) { observerChanged(row); });
    connect(PopIlluminant, &QComboBox::currentIndexChanged, this, [this](int row) { illuminantChanged(row); });
    connect(PopRGBSpace, &QComboBox::currentIndexChanged, this, [this](int row) { rgbSpaceChanged(row); });
    // Choosing the custom entry while it is in force changes no index: it still opens the window.
    connect(PopRGBSpace, &QComboBox::activated, this, [this](int row) {
        if (!updating_ && PopRGBSpace->itemText(row) == CustomRGBEntry())
            openCustomRGB();
    });
    connect(PopViewCond, &QComboBox::currentIndexChanged, this, [this](int row) { viewCondChanged(row); });
    connect(PopLightUnits, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (updating_ || row < 0)
            return;
        lightUnits_ = row;
        selectionChanged(GraphsToUpdate{false, false}); // the inspector's photometry only
    });
    connect(PopMonitorUnits, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (updating_ || row < 0)
            return;
        monitorUnits_ = row;
        selectionChanged(GraphsToUpdate{false, false});
    });
    connect(FldCIECAM02La, &QLineEdit::editingFinished, this, [this] { laFieldEdited(); });
    connect(SldLa, &QSlider::valueChanged, this, [this](int value) { laSliderMoved(value); });
    connect(ChkRelative, &QCheckBox::clicked, this, [this](bool on) { relativeClicked(on); });

    // Rows low enough that the twenty rows of a reflective specimen fit the list without scrolling; a
    // larger system font gets a scroll bar rather than hidden rows.
    LstColorimetry->setFont(small());
    LstColorimetry->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LstColorimetry->verticalHeader()->setMinimumSectionSize(12);
    LstColorimetry->verticalHeader()->setDefaultSectionSize(14);
    LstColorimetry->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    loadViewingControls();
}

void WinCollection::loadViewingControls()
{
    const CollectionViewing& viewing = document_->viewing();
    const bool was = std::exchange(updating_, true);
    PopObserver->setCurrentIndex(viewing.observer);
    PopIlluminant->setCurrentIndex(viewing.illuminant);
    fillRGBSpaces(viewing.illuminant);
    FldCIECAM02La->setText(QString::number(viewing.La, 'g', 15));
    SldLa->setValue(static_cast<int>(std::clamp(std::round(viewing.La), 0.0, 1000.0)));
    PopViewCond->setCurrentIndex(viewing.F == 0.8 ? 0 : viewing.F == 0.9 ? 1 : 2);
    ChkRelative->setChecked(viewing.relative);
    PopLightUnits->setCurrentIndex(lightUnits_);
    PopMonitorUnits->setCurrentIndex(monitorUnits_);
    updating_ = was;
}

// Offers the working spaces of an illuminant and shows the collection's space among them; a space the
// list does not hold (one chosen before the list was narrowed) is shown first, so the popup never names
// a space that is not in force.
void WinCollection::fillRGBSpaces(int illuminant)
{
    const QSignalBlocker blocker(PopRGBSpace);
    PopRGBSpace->clear();
    PopRGBSpace->addItems(RGBSpacesFor(illuminant, AppInstance().LinkRGBToIlluminant));
    PopRGBSpace->addItem(CustomRGBEntry());
    const QString current = Utf8(document_->viewing().rgbSpace);
    int row = rgbSpaceRow(document_->viewing().rgbSpace);
    if (row < 0 && !current.isEmpty()) {
        PopRGBSpace->insertItem(0, current);
        row = 0;
    }
    PopRGBSpace->setCurrentIndex(std::max(row, 0));
}

void WinCollection::connectGraphControls()
{
    Graph2D& graph = SpectrumGraph->graph();
    connect(PopYAxisScaling, &QComboBox::currentIndexChanged, this, [this, &graph](int row) {
        if (updating_ || row < 0)
            return;
        yAxisScaling_ = row;
        SetSpectrumGraphVAxis(graph, yAxisScaling_, SpectrumAxisSettingsFrom(AppInstance()));
        updateSpectrumGraph();
    });
    // The chromaticity-plane popup shares the emission-scaling handler: none of its rows names a scaling,
    // so it only resets the zoom and redraws.
    for (QComboBox* popup : {PopEmisLightScale, PopChromaGraph}) {
        connect(popup, &QComboBox::currentTextChanged, this, [this, &graph](const QString& text) {
            if (updating_)
                return;
            scaleEmissiveLight_ = EmissiveScalingFromText(text.toStdString(), scaleEmissiveLight_);
            graph.ResetMagnification();
            updateSpectrumGraph();
        });
    }
    connect(ChkDataDisplay, &QCheckBox::clicked, this, [this](bool on) {
        if (updating_)
            return;
        drawWithOriginalData_ = !on;
        selectionChanged();
    });
    connect(ChkShowGrid, &QCheckBox::clicked, this, [this, &graph](bool on) {
        if (updating_)
            return;
        ShowSpectrumGrid(graph, on);
        updateSpectrumGraph();
    });
    connect(CSelGrid, &ColorSelector::pressed, this, [this, &graph] {
        if (updating_)
            return;
        if (const auto colour = chooseSwatchColour(CSelGrid, QStringLiteral("Select the grid color"))) {
            SetSpectrumGridColour(graph, ToColour32(*colour));
            SpectrumGraph->CanGraph()->update();
        }
    });
    connect(CSelBackground, &ColorSelector::pressed, this, [this] {
        if (updating_)
            return;
        if (const auto colour = chooseSwatchColour(CSelBackground, QStringLiteral("Select the background color"))) {
            spectrumBackgroundColor_ = *colour;
            selectionChanged();
        }
    });
    connect(CSelLine, &ColorSelector::pressed, this, [this] {
        if (updating_)
            return;
        if (const auto colour = chooseSwatchColour(CSelLine, QStringLiteral("Select the line color"))) {
            SetLineColour(selectedSpecimens(), ToColour32(*colour));
            selectionChanged();
        }
    });
    connect(RdoSpecimen, &QRadioButton::clicked, this, [this] {
        if (updating_)
            return;
        DrawWithSpecimenColour(selectedSpecimens());
        selectionChanged();
    });
    connect(RdoLine, &QRadioButton::clicked, this, [this] {
        if (updating_)
            return;
        DrawWithLineColour(selectedSpecimens(), CSelLine->colour());
        updateSpectrumGraph();
    });
    connect(FldLineWidth, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (updating_)
            return;
        spectrumLineWidth_ = LineWidthFromText(text.toStdString(), AppInstance().DecimalChar);
        selectionChanged();
    });
    // The arrows only write the field; its change handler takes the width over.
    connect(UpDownArrows3, &UpDownArrows::up, this, [this] {
        FldLineWidth->setText(
            QString::fromStdString(LineWidthArrowUp(FldLineWidth->text().toStdString(), AppInstance().DecimalChar)));
    });
    connect(UpDownArrows3, &UpDownArrows::down, this, [this] {
        FldLineWidth->setText(
            QString::fromStdString(LineWidthArrowDown(FldLineWidth->text().toStdString(), AppInstance().DecimalChar)));
    });
}

std::optional<QColor> WinCollection::chooseSwatchColour(ColorSelector* selector, const QString& prompt)
{
    // A cancelled dialog changes nothing.
    if (!selector->PickColour(prompt))
        return std::nullopt;
    return ToQColor(selector->colour());
}

// ---- Inspector ---------------------------------------------------------------------------------------

InspectorSettings WinCollection::inspectorSettings() const
{
    const CollectionViewing& viewing = document_->viewing();
    InspectorSettings settings;
    settings.relative = viewing.relative;
    settings.lightUnits = lightUnits_;
    settings.monitorUnits = monitorUnits_;
    settings.drawWithOriginalData = drawWithOriginalData_;
    settings.rgbSpace = viewing.rgbSpace;
    settings.decimalChar = AppInstance().DecimalChar;
    return settings;
}

void WinCollection::showColorValues(std::size_t index)
{
    if (document_->count() < 1 || selectedSpecimenIndices().size() > 1)
        return;
    const auto specimen = document_->specimen(index);
    if (!specimen)
        return;
    const std::vector<std::string_view> keys = AppInstance().ShownResultGroups(static_cast<int>(specimen->Type));
    std::vector<InspectorRow> rows = InspectorRows(*specimen, keys, inspectorSettings());
    // Values of a specimen the last recalculation could not compute would describe other settings: the
    // list says why there are none, across the whole row.
    int noteRow = -1;
    if (!specimen->ResultsAvailable && rows.size() > 2) {
        rows.resize(2);
        InspectorRow note;
        note.cells[0] = NotComputedText(*specimen, document_->viewing().relative);
        rows.push_back(note);
        noteRow = 2;
    }

    LstColorimetry->clearSpans();
    LstColorimetry->clearContents();
    LstColorimetry->setRowCount(static_cast<int>(rows.size()));
    // The opening title may run over the empty cells beside it.
    LstColorimetry->setSpan(0, 0, 1, 3);
    if (noteRow >= 0)
        LstColorimetry->setSpan(noteRow, 0, 1, LstColorimetry->columnCount());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
            const std::string& text = rows[r].cells[c];
            if (text.empty() && !rows[r].clipped[c])
                continue;
            auto* item = new QTableWidgetItem(Utf8(text));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 0 && r == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (c == 2 || c == 4 || c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (rows[r].clipped[c]) {
                item->setData(Qt::UserRole, ClippedTag());
                item->setBackground(QColor(255, 255, 0));
            }
            LstColorimetry->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    // Rows as low as 12 pixels before a scroll bar hides the last ones (a reflective specimen with every
    // group shown has 22 rows).
    const int height = LstColorimetry->height() - 2 * LstColorimetry->frameWidth();
    const int rowHeight = std::clamp(height / std::max(1, LstColorimetry->rowCount()), 12, 14);
    LstColorimetry->verticalHeader()->setDefaultSectionSize(rowHeight);
    fitColorimetryColumns();
    LblViewCon->setText(obsIllum_);
}

void WinCollection::fitColorimetryColumns()
{
    // Every cell shows its whole text: each column gets at least the width of its widest cell, and what
    // the list's width leaves over is shared in the proportions of the design (22 % for the titles, 10 %
    // for each label, 16 % for each value). Cells spanning several columns are left out of the measure.
    // Values too long for the list at its font (the tristimulus values of a very bright source) are
    // shown in a font a pixel or two smaller rather than cut.
    constexpr int kPercent[7] = {22, 10, 16, 10, 16, 10, 16};
    constexpr int kPadding = 10; // the text margins on both sides, the grid line and rounding
    constexpr int kSmallestPixels = 8;
    const int columns = LstColorimetry->columnCount();

    // The width inside the frame, less the scroll bar when the rows will need one (the viewport's own
    // width is not laid out before the window is first shown).
    const int frame = 2 * LstColorimetry->frameWidth();
    int inner = LstColorimetry->width() - frame;
    if (LstColorimetry->rowCount() * LstColorimetry->verticalHeader()->defaultSectionSize() > LstColorimetry->height() - frame)
        inner -= LstColorimetry->verticalScrollBar()->sizeHint().width();

    const auto measure = [this, columns](const QFont& listFont) {
        std::vector<int> need(static_cast<std::size_t>(columns), 0);
        const QFontMetrics plain(listFont);
        for (int r = 0; r < LstColorimetry->rowCount(); ++r) {
            for (int c = 0; c < columns; ++c) {
                const QTableWidgetItem* item = LstColorimetry->item(r, c);
                if (item == nullptr || item->text().isEmpty() || LstColorimetry->columnSpan(r, c) > 1)
                    continue;
                // An item without a font of its own is drawn in the list's font.
                const int advance = item->data(Qt::FontRole).isValid()
                                        ? QFontMetrics(item->font()).horizontalAdvance(item->text())
                                        : plain.horizontalAdvance(item->text());
                need[static_cast<std::size_t>(c)] = std::max(need[static_cast<std::size_t>(c)], advance + kPadding);
            }
        }
        return need;
    };
    const auto total = [](const std::vector<int>& need) {
        int sum = 0;
        for (int w : need)
            sum += w;
        return sum;
    };

    QFont font = small();
    std::vector<int> need = measure(font);
    if (total(need) > inner && font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize()); // a font given in points shrinks by pixels too
    while (total(need) > inner && font.pixelSize() > kSmallestPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        need = measure(font);
    }
    if (total(need) > inner) {
        // Still too wide at the smallest font (the means of bright lamps and surfaces together): values of a
        // thousand and more lose their decimals, which at that size say nothing a reader can use, rather than
        // being cut at the list's edge.
        const char decimal = AppInstance().DecimalChar;
        for (int r = 0; r < LstColorimetry->rowCount(); ++r)
            for (int c = 2; c < columns; c += 2) {
                QTableWidgetItem* item = LstColorimetry->item(r, c);
                if (item == nullptr || !item->text().contains(QLatin1Char(decimal)))
                    continue;
                const double value = ParseNumber(item->text().toStdString(), decimal);
                if (std::isfinite(value) && std::fabs(value) >= 1000.0)
                    item->setText(QString::fromStdString(FormatMask(value, "0", decimal)));
            }
        need = measure(font);
    }
    if (LstColorimetry->font() != font)
        LstColorimetry->setFont(font);

    const int spare = std::max(0, inner - total(need));
    // Each resized column would have the view repaint itself whole once more on the next pass of the event
    // loop, after the repaint its new contents already asked for: the view is laid out here, once.
    const QSignalBlocker quiet(LstColorimetry->horizontalHeader());
    int given = 0;
    for (int c = 0; c < columns; ++c) {
        int width = need[static_cast<std::size_t>(c)] + spare * kPercent[c % 7] / 100;
        if (c == columns - 1)
            width = std::max(need[static_cast<std::size_t>(c)], inner - given); // the rounding remainder
        LstColorimetry->setColumnWidth(c, width);
        given += width;
    }
    LstColorimetry->doItemsLayout();
}

void WinCollection::showSelectionViews()
{
    showSelectionViews(selectedSpecimenIndices(), GraphsToUpdate{});
}

namespace {

// A large selection's curves and points are built in blank storage made meanwhile on a thread of its own,
// while this thread works out the inspector's averages and reads the rows: the memory of a million
// curves and points (some 550 MB) is otherwise made ready page by page here, before anything is drawn.
constexpr std::size_t kMadeAheadFrom = 20000;

// Blank storage for `count` elements made on a thread of the program's pool; taken whole, or made here
// when no thread of the pool came to it first.
template <class T>
class MadeAhead {
public:
    explicit MadeAhead(std::size_t count)
        : run_(1, [this, count](unsigned) {
              try {
                  made_ = std::vector<T>(count);
              } catch (const std::bad_alloc&) {
                  made_ = std::vector<T>(); // made where it is needed, as without storage made ahead
              }
          })
    {
    }
    MadeAhead(const MadeAhead&) = delete;
    MadeAhead& operator=(const MadeAhead&) = delete;

    std::vector<T> Taken()
    {
        run_.Finish();
        return std::move(made_);
    }

private:
    std::vector<T> made_; // before run_: there before the storage is made, and kept until it is
    PoolRun run_;
};

template <class T>
std::vector<T> Taken(std::optional<MadeAhead<T>>& ahead)
{
    return ahead ? ahead->Taken() : std::vector<T>();
}

} // namespace

void WinCollection::showSelectionViews(const std::vector<std::size_t>& selected, GraphsToUpdate graphs)
{
    // Only where the graphs hold little now, so that the last selection's curves or points and the new
    // ones are never both large.
    std::optional<MadeAhead<G2DGroup>> curves;
    std::optional<MadeAhead<G2DPoint>> points;
    const std::size_t n = selected.size();
    if (n >= kMadeAheadFrom) {
        if (graphs.spectra && SpectrumGraph->graph().DataGroups.size() < n / 2)
            curves.emplace(n);
        const std::vector<G2DGroup>& held = GraphChromaticity->graph().DataGroups;
        if (graphs.chromaticity && (held.empty() || held.back().Group.capacity() < n / 2))
            points.emplace(n);
    }
    if (selected.size() == 1) {
        showColorValues(selected.front());
    } else if (selected.size() == 2) {
        showDifferences();
    } else if (selected.size() > 2) {
        showAverages(selected);
    } else {
        // Nothing selected, or a selection the one-specimen display does not describe.
        LstColorimetry->clearContents();
        LstColorimetry->setRowCount(0);
    }
    if (!graphs.spectra && !graphs.chromaticity)
        return;
    // Both graphs draw the same rows: gathered once for a selection of any size.
    std::vector<ListedSpecimen> rows = listedSpecimens(selected);
    if (graphs.spectra)
        updateSpectrumGraph(rows, Taken(curves));
    if (graphs.chromaticity)
        updateChromaticityGraph(std::move(rows), Taken(points));
}

// ---- Graphs ------------------------------------------------------------------------------------------

std::vector<ListedSpecimen> WinCollection::listedSpecimens() const
{
    return listedSpecimens(selectedSpecimenIndices());
}

std::vector<ListedSpecimen> WinCollection::listedSpecimens(const std::vector<std::size_t>& selected) const
{
    // The graphs draw the selected rows only, in list order; unselected rows need not be handed over.
    // Taking a reference to each specimen touches its memory: over the cores for a large selection.
    return *ParallelMap<ListedSpecimen>(
        selected.size(), [&](std::size_t k) { return ListedSpecimen{document_->specimen(selected[k]), true}; },
        OverSelection(selected.size()));
}

std::vector<const Specimen*> WinCollection::selectedSpecimenPointers(const std::vector<std::size_t>& selected) const
{
    // The document holds the specimens while the pointers are used: plain pointers spare a large
    // selection the reference counting.
    std::vector<const Specimen*> specimens;
    specimens.reserve(selected.size());
    for (std::size_t index : selected)
        if (const Specimen* s = index < document_->count() ? document_->specimens()[index].get() : nullptr)
            specimens.push_back(s);
    return specimens;
}

std::vector<std::shared_ptr<Specimen>> WinCollection::selectedSpecimens() const
{
    const std::vector<std::size_t> indices = selectedSpecimenIndices();
    std::vector<std::shared_ptr<Specimen>> specimens;
    specimens.reserve(indices.size());
    for (std::size_t index : indices)
        if (auto s = document_->specimen(index))
            specimens.push_back(std::move(s));
    return specimens;
}

SpectrumGraphSettings WinCollection::spectrumGraphSettings() const
{
    SpectrumGraphSettings settings;
    settings.YAxisScaling = yAxisScaling_;
    settings.ScaleEmissiveLight = scaleEmissiveLight_;
    settings.DrawWithOriginalData = drawWithOriginalData_;
    settings.DrawWithSpectralBackground = AppInstance().CollSpecDrawWithSpectralBackground;
    settings.SpectrumLineWidth = spectrumLineWidth_;
    settings.SpectrumBackgroundColor = ToColour32(spectrumBackgroundColor_);
    settings.mags = SpectrumGraphMagnifications();
    return settings;
}

void WinCollection::updateSpectrumGraph()
{
    std::vector<ListedSpecimen> rows = listedSpecimens();
    updateSpectrumGraph(rows, std::vector<G2DGroup>());
}

void WinCollection::updateSpectrumGraph(std::vector<ListedSpecimen>& rows, std::vector<G2DGroup>&& blank)
{
    SpectrumGraphInput input{std::move(rows), spectrumGraphSettings(), SpectrumAxisSettingsFrom(AppInstance()),
                             spectrumBackground_};
    UpdateSpectrumGraph(SpectrumGraph->graph(), input, std::move(blank));
    rows = std::move(input.rows);
    SpectrumGraph->Redraw();
}

void WinCollection::updateChromaticityGraph()
{
    updateChromaticityGraph(listedSpecimens(), std::vector<G2DPoint>());
}

void WinCollection::updateChromaticityGraph(std::vector<ListedSpecimen> rows, std::vector<G2DPoint>&& blank)
{
    ChromaticityInput input;
    input.rows = std::move(rows);
    input.RelCalculate = document_->viewing().relative;
    input.decimalChar = AppInstance().DecimalChar;
    UpdateChromaticityGraph(GraphChromaticity->graph(), input, std::move(blank));
    GraphChromaticity->Redraw();
}

// ---- Viewing settings and recalculation --------------------------------------------------------------

RecalculationResult WinCollection::recalcColorimetry()
{
    if (document_->count() < 1)
        return {};
    const std::size_t count = document_->count();
    ProgressOperation progress(QStringLiteral("Recalculating the collection..."), static_cast<std::int64_t>(count),
                               count >= kRecalculationProgressFrom);
    const RecalculationResult result =
        RecalculateCollection(document_->specimens(), document_->viewing(), [&progress](std::size_t done, std::size_t) {
            progress.advance(static_cast<std::int64_t>(done));
        });
    // The list rows show the new values and swatches.
    model_->invalidateSwatches();
    LstId->viewport()->update();
    return result;
}

void WinCollection::updateObsIllum()
{
    const CollectionViewing& viewing = document_->viewing();
    obsIllum_ = Utf8(ObsIllumCaption(viewing.observer, viewing.illuminant, viewing.relative));
    // The caption always names the settings in force, whatever the selection shows.
    LblViewCon->setText(obsIllum_);
}

void WinCollection::viewingSettingsChanged()
{
    viewingSettingsChanged(false);
}

void WinCollection::viewingSettingsChanged(bool spectraChanged)
{
    // The recalculation and the views shown anew are one piece of work.
    const LongWork work;
    // No viewing setting changes a spectrum: unless the caller changed the spectra, the spectrum graph is
    // given its curves again only when the recalculation changed how one of the selected is drawn (its
    // colour where it is drawn in its own, the 1-nm data made on its first computation).
    const std::vector<std::size_t> selected = selectedSpecimenIndices();
    std::vector<DrawnCurve> before;
    if (!spectraChanged)
        before = DrawnCurves(*document_, selected);
    recalcColorimetry();
    syncColumnContext();
    updateObsIllum();
    GraphsToUpdate graphs;
    if (spectraChanged) {
        graphs.spectra = true;
    } else {
        const std::vector<DrawnCurve> after = DrawnCurves(*document_, selected);
        graphs.spectra = after != before;
        // The same curves in other colours (the specimens' own, under another light) are recoloured
        // where they stand.
        if (graphs.spectra && OnlyColoursDiffer(before, after) &&
            RecolourSpectrumGraph(SpectrumGraph->graph(), selectedSpecimenPointers(selected))) {
            graphs.spectra = false;
            SpectrumGraph->Redraw();
        }
    }
    // The recalculation took no input: the rows selected are those found before it.
    selectionChanged(selected, graphs);
}

void WinCollection::syncColumnContext()
{
    // The list's colour-space columns show light sources and monitor colours only while they are computed
    // relative to the reference, as the inspector does.
    ColumnContext context = model_->columnContext();
    const bool relative = document_->viewing().relative;
    if (context.relative == relative)
        return;
    context.relative = relative;
    model_->setColumnContext(context);
}

void WinCollection::recalculateAll()
{
    viewingSettingsChanged();
}

void WinCollection::observerChanged(int row)
{
    if (updating_ || row < 0)
        return;
    document_->viewing().observer = row;
    viewingSettingsChanged();
}

void WinCollection::illuminantChanged(int row)
{
    if (updating_ || row < 0)
        return;
    CollectionViewing& viewing = document_->viewing();
    if (row == CodeOf(Illuminant::Custom) && !(viewing.customIlluminantDefined && viewing.customIlluminant)) {
        // Without a custom light there is no spectrum to compute with: the choice is refused.
        const bool was = std::exchange(updating_, true);
        PopIlluminant->setCurrentIndex(viewing.illuminant);
        updating_ = was;
        dialogs_->showMessage(this, QStringLiteral("Drop or paste an emissive-light specimen into the "
                                                   "Custom Light Specimen box before choosing Custom."));
        return;
    }
    // A built-in illuminant installs the first space it offers; the custom light keeps the space in force.
    if (row != CodeOf(Illuminant::Custom)) {
        const QStringList spaces = RGBSpacesFor(row, AppInstance().LinkRGBToIlluminant);
        viewing.setRGBWorkingSpace(spaces.front().toStdString());
    }
    fillRGBSpaces(row);
    viewing.setIlluminant(row);
    viewingSettingsChanged();
}

void WinCollection::rgbSpaceChanged(int row)
{
    if (updating_ || row < 0)
        return;
    CollectionViewing& viewing = document_->viewing();
    if (PopRGBSpace->itemText(row) == CustomRGBEntry()) {
        openCustomRGB();
        // Numbers given before come back at once; without them the space in force stays until Done.
        if (!viewing.setRGBWorkingSpace("Custom")) {
            const QSignalBlocker blocker(PopRGBSpace);
            PopRGBSpace->setCurrentIndex(std::max(rgbSpaceRow(viewing.rgbSpace), 0));
            return;
        }
        viewingSettingsChanged();
        return;
    }
    if (!viewing.setRGBWorkingSpace(PopRGBSpace->itemText(row).toStdString()))
        return;
    viewingSettingsChanged();
}

QString WinCollection::CustomRGBEntry()
{
    return QStringLiteral("Custom...");
}

int WinCollection::rgbSpaceRow(const std::string& space) const
{
    if (EqualsIgnoreCase(space, "Custom"))
        return PopRGBSpace->findText(CustomRGBEntry(), Qt::MatchExactly);
    return PopRGBSpace->findText(Utf8(space), Qt::MatchFixedString);
}

void WinCollection::openCustomRGB()
{
    WinRGBPrimaries* window = WinRGBPrimariesInstance();
    window->setReceiver(this, [this](const RGBPrimaries& p) { return applyCustomRGB(p); });
    // The one window serves every collection: a collection with a custom space of its own sees its own
    // numbers, not those another collection left there.
    if (const std::optional<RGBPrimaries>& own = document_->viewing().customRGB)
        window->setPrimaries(*own);
    window->show();
    window->raise();
    window->activateWindow();
}

bool WinCollection::applyCustomRGB(const RGBPrimaries& primaries)
{
    if (!document_->viewing().setCustomRGBWorkingSpace(primaries)) {
        dialogs_->showMessage(this, QStringLiteral("These primaries, white point and gamma define no RGB space: "
                                                   "the white's y must not be 0 and the three primaries must not "
                                                   "lie on one line."));
        return false;
    }
    {
        const QSignalBlocker blocker(PopRGBSpace);
        PopRGBSpace->setCurrentIndex(std::max(rgbSpaceRow("Custom"), 0));
    }
    viewingSettingsChanged();
    return true;
}

void WinCollection::viewCondChanged(int row)
{
    if (updating_ || row < 0)
        return;
    const QString text = PopViewCond->itemText(row);
    for (const Surround& s : kSurrounds) {
        if (text.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            CollectionViewing& viewing = document_->viewing();
            viewing.c = s.c;
            viewing.Nc = s.Nc;
            viewing.F = s.F;
            viewingSettingsChanged();
            return;
        }
    }
}

void WinCollection::laFieldEdited()
{
    if (updating_)
        return;
    const double La = ParseNumber(FldCIECAM02La->text().trimmed().toStdString(), AppInstance().DecimalChar);
    CollectionViewing& viewing = document_->viewing();
    if (La == viewing.La)
        return;
    viewing.La = La;
    // The slider follows as near as its whole steps allow; the typed value stays the one in force.
    {
        const QSignalBlocker blocker(SldLa);
        SldLa->setValue(static_cast<int>(std::clamp(std::round(La), 0.0, 1000.0)));
    }
    viewingSettingsChanged();
}

void WinCollection::laSliderMoved(int value)
{
    if (updating_)
        return;
    {
        const QSignalBlocker blocker(FldCIECAM02La);
        FldCIECAM02La->setText(QString::number(value));
    }
    document_->viewing().La = value;
    viewingSettingsChanged();
}

void WinCollection::relativeClicked(bool on)
{
    CollectionViewing& viewing = document_->viewing();
    if (updating_ || (!enableSave_ && !enableSaveAs_)) {
        // Nothing to compute relative to yet: the box keeps showing the setting in force.
        const QSignalBlocker blocker(ChkRelative);
        ChkRelative->setChecked(viewing.relative);
        return;
    }
    viewing.relative = on;
    viewingSettingsChanged();
}

} // namespace kv
