#include "collection/SpectrumGraph.h"

#include "settings/AppSettings.h"
#include "base/NumberParse.h"
#include "graph/G2DGroup.h"
#include "graph/G2DPoint.h"
#include "graph/Graph2D.h"
#include "model/ParallelMap.h"
#include "model/Specimen.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

namespace kv {

namespace {

constexpr double kVisibleStart = 380.0;
constexpr double kVisibleEnd = 780.0;
constexpr std::size_t kIndex560 = 180; // 560 nm on the 1-nm grid

// The logarithmic axes are laid out in base-10 logarithms. std::log10 is exact at the decades (ln(x) / ln(10)
// gives -1.9999999999999996 for 0.01, which would lose the axis's bottom decade tick).
double Log10(double x) { return std::log10(x); }

int KindOf(const Specimen& s) { return static_cast<int>(s.Type); }

// A specimen is drawn from its samples when the graph shows the data as sampled, and also when its
// 1-nm data could not be made (a step the grid cannot take, such as 20 nm): it is still seen.
bool DrawnSampled(const Specimen& s, const SpectrumGraphSettings& settings)
{
    return settings.DrawWithOriginalData || !s.Data1nmAvailable;
}

bool IsEmission(int kind) { return kind == 0 || kind == 1; }
bool IsNonEmission(int kind) { return kind == 2 || kind == 3 || kind == 4; }

// The top of a reflectance axis: the full scale, or the drawn maximum rounded up to a tenth of it.
double ReflectanceTop(double drawnMax, double F)
{
    if (drawnMax <= 1.0)
        return F;
    return std::ceil(10.0 * drawnMax) * F / 10.0;
}

// A tick mask a person reads for labels every `step`: as many decimals as the step needs, to three
// significant digits ("0" for 50, "0.0" for 0.5, "0.00" for 0.25, "0.000" for 0.617).
std::string MaskForStep(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return "0.0";
    const int most = std::clamp(2 - static_cast<int>(std::floor(std::log10(step))), 0, 12);
    int decimals = 0;
    for (double scaled = step; decimals < most; ++decimals, scaled *= 10.0)
        if (std::abs(scaled - std::round(scaled)) <= 1e-9 * scaled)
            break;
    return decimals == 0 ? std::string("0") : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

// Kinds whose axis and multiplier follow from the selection alone, not from the specimen: a run of them
// sets the same axis for each, so one setting stands for the run.
bool ScaleOfKindAlone(int kind, const SpectrumSelectionSurvey& survey, const SpectrumGraphSettings& settings)
{
    switch (kind) {
    case 0:
        return !survey.mixed && settings.ScaleEmissiveLight == 1;
    case 2:
    case 3:
    case 4:
        return true;
    default:
        return false;
    }
}

// Sets the multiplier of s's values and, by s's kind, the vertical scale, axis title and tick mask. A rule
// that sets nothing leaves the multiplier of the previous specimen.
void ScaleForKind(Graph2D& graph, const Specimen& s, const SpectrumSelectionSurvey& survey,
                  const SpectrumGraphSettings& settings, const SpectrumAxisSettings& axis, double& plotScale)
{
    const double F = axis.fullScale;
    const double L = axis.logScaleMin;
    const double ownMax = DrawnSampled(s, settings) ? s.MaxVal : s.MaxVal1nm;
    const double D = settings.DrawWithOriginalData ? survey.maxSampled : survey.max1nm;
    const bool logAxis = settings.YAxisScaling != 0;
    const bool oneRow = survey.selectedCount == 1;

    switch (KindOf(s)) {
    case 0: // light source
        // The axis says the scale in force: watts per square metre where the curves are drawn as they
        // stand, else a relative scale from 0 to 1, titled for what the curves are divided by.
        if (survey.mixed) {
            graph.TickMarkLabelFormatV = "0.0";
            graph.ScaleLabelV = QStringLiteral("Relative scale");
            plotScale = 1.0 / ownMax;
            graph.SetScaleV("linear", 0.0, 1.0, 0.5, 0.1);
            break;
        }
        switch (settings.ScaleEmissiveLight) {
        case 0:
            if (oneRow && ownMax > 0.0 && ownMax <= graph.ScaleLimitMaxV) {
                // One curve scaled to its own maximum is the curve as it stands on an axis that ends there
                // (where the graph's limits reach that far).
                plotScale = 1.0;
                graph.SetScaleV("linear", 0.0, ownMax, ownMax / 2.0, ownMax / 10.0);
                graph.TickMarkLabelFormatV = MaskForStep(ownMax / 2.0);
                graph.ScaleLabelV = QStringLiteral("Emission, W/m^2");
                break;
            }
            plotScale = 1.0 / ownMax;
            graph.SetScaleV("linear", 0.0, 1.0, 0.5, 0.1);
            graph.TickMarkLabelFormatV = "0.0";
            graph.ScaleLabelV = QStringLiteral("Relative emission");
            break;
        case 1:
            plotScale = 1.0;
            graph.SetScaleV("linear", 0.0, D, D / 2.0, D / 10.0);
            graph.TickMarkLabelFormatV = MaskForStep(D / 2.0);
            graph.ScaleLabelV = QStringLiteral("Emission, W/m^2");
            break;
        case 2: {
            // The 1-nm value at 560 nm, also when the curve shows the data as sampled.
            const double e560 = s.Copy1nm()[kIndex560];
            plotScale = e560 > 1e-8 ? 1.0 / e560 : 1.0;
            graph.SetScaleV("linear", 0.0, 1.0, 0.5, 0.1);
            graph.TickMarkLabelFormatV = "0.0";
            graph.ScaleLabelV = e560 > 1e-8 ? QStringLiteral("Emission relative to 560 nm")
                                            : QStringLiteral("Emission, W/m^2");
            break;
        }
        default:
            break;
        }
        break;
    case 1: // display colour
        if (survey.mixed) {
            // Divided by its own maximum, as a light source among surfaces is, on the same relative axis.
            graph.TickMarkLabelFormatV = "0.0";
            graph.ScaleLabelV = QStringLiteral("Relative scale");
            plotScale = 1.0 / s.MaxVal;
            graph.SetScaleV("linear", 0.0, 1.0, 0.5, 0.1);
        } else {
            graph.TickMarkLabelFormatV = MaskForStep(s.MaxVal / 2.0);
            graph.ScaleLabelV = QStringLiteral("Emission, W/(m^2 sr)");
            // The axis fits this specimen, not the selection: with several display colours the last one.
            plotScale = 1.0;
            graph.SetScaleV("linear", 0.0, s.MaxVal, s.MaxVal / 2.0, s.MaxVal / 10.0);
        }
        break;
    case 2: // observer
        plotScale = survey.mixed ? 1.0 : 100.0;
        graph.ScaleLabelV = survey.mixed ? QString() : QStringLiteral("Relative Response, %");
        break;
    case 3: { // reflectance
        if (survey.mixed) {
            plotScale = 1.0;
            graph.ScaleLabelV = QStringLiteral("Relative Response, %");
            graph.SetScaleV("linear", 0.0, 1.0, 0.5, 0.5);
            graph.TickMarkLabelFormatV = "0.0";
            break;
        }
        plotScale = F;
        const double T = ReflectanceTop(D, F);
        if (!logAxis) {
            graph.SetScaleV("linear", 0.0, T, 0.5 * F, 0.1 * F);
            graph.ScaleLabelV = axis.factorTitles ? QStringLiteral("Reflectance factor") : QStringLiteral("Reflectance, %");
            // Set here rather than kept: a mask left by an emission selection ("0.00000") would read
            // "100.00000" on a percent axis.
            graph.TickMarkLabelFormatV = MaskForStep(0.5 * F);
        } else {
            graph.ScaleLabelV =
                axis.factorTitles ? QStringLiteral("Log Reflectance factor") : QStringLiteral("Log Reflectance, %");
            graph.SetScaleV("log", Log10(L), Log10(T), 0.5, 0.5);
            graph.TickMarkLabelFormatV = "-0.0###";
        }
        break;
    }
    case 4: // transmittance: the axis ends at full scale whatever the data
        if (survey.mixed) {
            plotScale = 1.0;
            graph.ScaleLabelV.clear();
            graph.SetScaleV("linear", 0.0, 1.0, 0.5, 0.1);
            graph.TickMarkLabelFormatV = "0.0";
            break;
        }
        plotScale = F;
        if (!logAxis) {
            graph.SetScaleV("linear", 0.0, F, 0.5 * F, 0.1 * F);
            graph.ScaleLabelV =
                axis.factorTitles ? QStringLiteral("Transmittance factor") : QStringLiteral("Transmittance, %");
            graph.TickMarkLabelFormatV = "0.0";
        } else {
            graph.ScaleLabelV = axis.factorTitles ? QStringLiteral("Log Transmittance factor")
                                                  : QStringLiteral("Log Transmittance, %");
            graph.SetScaleV("log", Log10(L), Log10(F), 0.5, 0.5);
            graph.TickMarkLabelFormatV = "-0.0###";
        }
        break;
    default:
        break;
    }
    // A spectrum whose maximum is 0 would be divided by nothing: it is drawn as it stands.
    if (!std::isfinite(plotScale))
        plotScale = 1.0;
}

// The values the curves read, as the selected specimens hold them when the graph is drawn: a curve keeps
// its specimen rather than a copy of its points (a million curves of 401 points would be gigabytes).
class SpecimenRuns final : public G2DValueRuns {
public:
    explicit SpecimenRuns(std::size_t count) : specimens_(count), sampled_(count, 0) {}
    // Run `index`: the specimen's samples or its 1-nm data. Runs may be set from several threads, each
    // its own.
    void Set(std::size_t index, const std::shared_ptr<const Specimen>& s, bool sampled)
    {
        specimens_[index] = s;
        sampled_[index] = sampled ? 1 : 0;
    }
    // The 1-nm data are made from the specimen's samples each time they are read, only as far as asked:
    // a stripe of the picture needs a stretch of each curve.
    std::span<const double> Run(std::size_t index, std::vector<double>& scratch) const override
    {
        return RunPart(index, scratch, 0, kGridSize);
    }
    std::span<const double> RunPart(std::size_t index, std::vector<double>& scratch, std::size_t from,
                                    std::size_t to) const override
    {
        const Specimen& s = *specimens_[index];
        if (sampled_[index] != 0)
            return s.DataOriginal;
        if (const Spectrum401* held = s.Data1nmHeld.get())
            return *held;
        to = std::min<std::size_t>(to, kGridSize);
        from = std::min(from, to);
        Spectrum401 made;
        const Spectrum401& values = s.Read1nm(made, from, to);
        scratch.resize(kGridSize);
        std::copy(values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(to),
                  scratch.begin() + static_cast<std::ptrdiff_t>(from));
        return scratch;
    }
    std::size_t RunSize(std::size_t index) const override
    {
        return sampled_[index] != 0 ? specimens_[index]->DataOriginal.size() : static_cast<std::size_t>(kGridSize);
    }
    // The values are the specimen's samples, its 1-nm data held whole, or those made from its
    // visible-range samples on their grid.
    std::optional<std::uint64_t> RunFingerprint(std::size_t index) const override
    {
        const Specimen& s = *specimens_[index];
        if (sampled_[index] != 0)
            return Fingerprint(s.DataOriginal, std::array<std::int64_t, 1>{0});
        if (const Spectrum401* held = s.Data1nmHeld.get())
            return Fingerprint(*held, std::array<std::int64_t, 1>{1});
        return Fingerprint(s.DataVOriginal, std::array<std::int64_t, 4>{2, s.DataVStart, s.DataVEnd, s.DataVNumData});
    }
    std::size_t Count() const { return specimens_.size(); }
    const Specimen* SpecimenOf(std::size_t index) const { return specimens_[index].get(); }

private:
    std::vector<std::shared_ptr<const Specimen>> specimens_;
    std::vector<unsigned char> sampled_;
};

// The curve's points as read from its specimen: the data as sampled, never beyond the values the
// specimen holds, or the 1-nm data over the measured part of the grid only (a 380-730 nm measurement
// ends at 730 nm, not in a fall to zero). None where nothing is drawn.
G2DSampledPoints CurvePoints(const Specimen& s, bool sampled, double plotScale)
{
    G2DSampledPoints points;
    points.multiplier = plotScale;
    if (sampled) {
        if (s.DataInc == 0)
            return points;
        const double steps = std::trunc(static_cast<double>(s.DataEnd - s.DataStart) / static_cast<double>(s.DataInc));
        if (!(steps >= 0.0))
            return points;
        const double held = static_cast<double>(s.DataOriginal.size());
        points.count = static_cast<std::size_t>(std::min(steps + 1.0, held));
        points.x0 = static_cast<double>(s.DataStart);
        points.dx = static_cast<double>(s.DataInc);
        return points;
    }
    const std::int64_t from = std::min(s.DataStart, s.DataEnd), to = std::max(s.DataStart, s.DataEnd);
    if (to < kGridStart || from > kGridEnd)
        return points;
    points.first = static_cast<std::size_t>(std::max<std::int64_t>(from, kGridStart) - kGridStart);
    const auto last = static_cast<std::size_t>(std::min<std::int64_t>(to, kGridEnd) - kGridStart);
    points.count = last - points.first + 1;
    points.x0 = kVisibleStart + static_cast<double>(points.first);
    points.dx = 1.0;
    return points;
}

// Threads pay off from a few thousand rows on.
constexpr std::size_t kReadAlone = 2000;

// One selected row as its curve is built: the multiplier of its values and whether the scales were
// logarithmic when its turn came (a selection of observers and reflectances may change them midway).
struct PlannedCurve {
    const std::shared_ptr<const Specimen>* specimen; // the row's
    double plotScale;
    bool logH, logV;
};

// The curve of a specimen as the graph stores it, reading its points from the specimen as run `index`
// of the graph's runs (set afterwards). A name too long to be held in the string itself is left to the
// caller (false), so that its storage comes from the calling thread, where the memory the program gave
// back waits to be used again (memory taken by worker threads would stay with them).
bool BuildCurve(G2DGroup& group, const PlannedCurve& plan, const SpectrumGraphSettings& settings, std::size_t index,
                SpecimenRuns& runs)
{
    const Specimen& s = **plan.specimen;
    const bool sampled = DrawnSampled(s, settings);
    group.Samples = CurvePoints(s, sampled, plan.plotScale);
    group.Samples.index = index;
    runs.Set(index, *plan.specimen, sampled);
    const Colour32 colour = CurveColour(s);
    group.FillColor = colour;
    group.LineColor = colour;
    group.LineWidth = settings.SpectrumLineWidth;
    group.Connect = true;
    group.DrawWithGroupAttributes = true;
    group.Size = settings.SpectrumLineWidth;
    group.LegendMarkerSize = 10.0;
    group.OutlineOpacity = 0.0;
    Graph2D::ToScaleValues(group, plan.logH, plan.logV);
    if (!CopiedInPlace(s.Id1))
        return false;
    group.Name = s.Id1;
    return true;
}

// What the redraw reads of a selected row's specimen, gathered on all cores for a large selection: the
// specimens lie all over memory, and reading them one after another waits on each.
struct RowFacts {
    const std::shared_ptr<const Specimen>* specimen = nullptr;
    double maxSampled = 0.0, max1nm = 0.0, start = 0.0, end = 0.0;
    int kind = 0;
};

std::vector<RowFacts> GatherRows(const std::vector<ListedSpecimen>& rows)
{
    std::vector<std::size_t> selected;
    selected.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].selected && rows[i].specimen)
            selected.push_back(i);
    ParallelControl control;
    control.threads = selected.size() < kReadAlone ? 1 : 0;
    return *ParallelMap<RowFacts>(
        selected.size(),
        [&](std::size_t k) {
            const std::shared_ptr<const Specimen>& p = rows[selected[k]].specimen;
            const Specimen& s = *p;
            return RowFacts{&p, s.MaxVal, s.MaxVal1nm, static_cast<double>(s.DataStart),
                            static_cast<double>(s.DataEnd), KindOf(s)};
        },
        control);
}

SpectrumSelectionSurvey Survey(const std::vector<RowFacts>& facts)
{
    SpectrumSelectionSurvey survey;
    for (const RowFacts& row : facts) {
        ++survey.selectedCount;
        survey.maxSampled = std::max(survey.maxSampled, row.maxSampled);
        survey.max1nm = std::max(survey.max1nm, row.max1nm);
        survey.minStart = std::min(survey.minStart, row.start);
        survey.maxEnd = std::max(survey.maxEnd, row.end);
        if (survey.firstKind == -1)
            survey.firstKind = row.kind;
        if ((IsEmission(survey.firstKind) && IsNonEmission(row.kind)) ||
            (IsNonEmission(survey.firstKind) && IsEmission(row.kind)))
            survey.mixed = true;
    }
    return survey;
}

} // namespace

SpectrumAxisSettings SpectrumAxisSettingsFrom(const App& app)
{
    SpectrumAxisSettings axis;
    axis.factorTitles = app.CollSpecRTScale == "0-1";
    axis.fullScale = app.CollSpecRTScaleFactor;
    const double L = app.CollSpecLogScaleMin;
    axis.logScaleMin = (L > 0.0 && std::isfinite(L)) ? L : 0.01;
    axis.decimalChar = app.DecimalChar;
    return axis;
}

std::vector<double> SpectrumGraphMagnifications()
{
    return {0.25, 0.3333, 0.5, 0.6667, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 7.5, 10.0};
}

SpectrumSelectionSurvey SurveySelection(const std::vector<ListedSpecimen>& rows)
{
    return Survey(GatherRows(rows));
}

void SetSpectrumGraphVAxis(Graph2D& graph, int YAxisScaling, const SpectrumAxisSettings& axis)
{
    const double F = axis.fullScale;
    const double L = axis.logScaleMin;
    if (YAxisScaling == 0) {
        graph.SetScaleLimitsV(0.0, 4.0 * F);
        graph.SetScaleV("linear", 0.0, F, F / 2.0, F / 10.0);
        graph.ScaleLabelV = axis.factorTitles ? QStringLiteral("Reflectance factor") : QStringLiteral("Reflectance, %");
        return;
    }
    graph.SetScaleLimitsV(Log10(L), Log10(4.0 * F));
    graph.SetScaleV("log", Log10(L), Log10(F), Log10(F / 2.0), Log10(F / 2.0));
    graph.TickMarkLabelFormatV = "-0.0###";
    graph.ScaleLabelV =
        axis.factorTitles ? QStringLiteral("Log Reflectance factor") : QStringLiteral("Log Reflectance, %");
}

void UpdateSpectrumGraph(Graph2D& graph, const SpectrumGraphInput& input)
{
    UpdateSpectrumGraph(graph, input, std::vector<G2DGroup>());
}

void UpdateSpectrumGraph(Graph2D& graph, const SpectrumGraphInput& input, std::vector<G2DGroup>&& blank)
{
    const SpectrumGraphSettings& settings = input.settings;
    const int zoomStep = graph.MagnificationIndex;
    const std::vector<RowFacts> facts = GatherRows(input.rows);
    const SpectrumSelectionSurvey survey = Survey(facts);

    double from = kVisibleStart, to = kVisibleEnd;
    if (survey.selectedCount > 0 && settings.DrawWithOriginalData && survey.maxEnd > survey.minStart) {
        from = survey.minStart;
        to = survey.maxEnd;
    }
    graph.SetScaleLimitsH(from, to);
    graph.SetScaleH("linear", from, to, 100.0, 10.0);

    graph.SetMagnifications(settings.mags, zoomStep);
    graph.Initialize();

    graph.SetDecimalChar(input.axis.decimalChar);
    // The scales are set row by row, in list order, as each kind asks; the curves are then built from
    // what each row was given.
    std::vector<PlannedCurve> planned;
    planned.reserve(static_cast<std::size_t>(survey.selectedCount));
    double plotScale = 0.0;
    int scaledKind = -1; // the kind of the last specimen whose scale was set
    const Specimen* last = nullptr;
    bool logH = graph.ScaleTypeH == "log", logV = graph.ScaleTypeV == "log";
    for (const RowFacts& row : facts) {
        const Specimen& s = **row.specimen;
        last = &s;
        if (row.kind != scaledKind || !ScaleOfKindAlone(row.kind, survey, settings)) {
            ScaleForKind(graph, s, survey, settings, input.axis, plotScale);
            logH = graph.ScaleTypeH == "log";
            logV = graph.ScaleTypeV == "log";
        }
        scaledKind = row.kind;
        planned.push_back({row.specimen, plotScale, logH, logV});
    }
    // The last drawing's curves go first, so that a large selection is never held twice. The curves are
    // built on all cores; what every curve shares, and a name that needs storage of its own, are given
    // here.
    graph.ReplaceAllGroups({});
    std::vector<G2DGroup> curves = blank.size() == planned.size() ? std::move(blank) : std::vector<G2DGroup>(planned.size());
    std::vector<G2DGroup>().swap(blank);
    const auto runs = std::make_shared<SpecimenRuns>(planned.size());
    ParallelControl control;
    control.threads = planned.size() < kReadAlone ? 1 : 0;
    std::vector<unsigned char> named(planned.size(), 0);
    ParallelFor(
        planned.size(),
        [&](std::size_t i) { named[i] = BuildCurve(curves[i], planned[i], settings, i, *runs) ? 1 : 0; }, control);
    for (std::size_t i = 0; i < planned.size(); ++i) {
        G2DGroup& curve = curves[i];
        if (curve.Samples.count > 0)
            curve.Samples.runs = runs;
        if (named[i] == 0)
            curve.Name = (*planned[i].specimen)->Id1;
    }
    graph.ReplaceAllGroups(std::move(curves));
    // Legend, title and background follow the selection; with nothing selected they stay as they were.
    if (last != nullptr) {
        graph.ShowLegend = survey.selectedCount > 1 && survey.selectedCount <= 4;
        graph.TitleText = survey.selectedCount == 1 ? QString::fromStdString(last->Id1) : QString();
        if (settings.DrawWithSpectralBackground) {
            graph.BackgroundImage = input.spectralBackground;
            graph.ShowBackgroundImage = true;
        } else {
            graph.ScaleLineRectFillColor = settings.SpectrumBackgroundColor;
            graph.ShowBackgroundImage = false;
        }
    }
    graph.NeedsRedrawing = true;
}

bool RecolourSpectrumGraph(Graph2D& graph, std::span<const Specimen* const> selected)
{
    std::vector<G2DGroup>& curves = graph.DataGroups;
    // Every curve the last update built keeps its specimen in the runs they share, also one with no
    // points to draw.
    const auto held = std::find_if(curves.begin(), curves.end(), [](const G2DGroup& c) { return c.Samples.runs != nullptr; });
    if (held == curves.end() || selected.size() != curves.size())
        return false;
    const std::shared_ptr<const G2DValueRuns> shared = held->Samples.runs;
    const auto* runs = dynamic_cast<const SpecimenRuns*>(shared.get());
    if (runs == nullptr || runs->Count() != curves.size())
        return false;
    // Each curve is checked and recoloured in one visit (a million curves lie over hundreds of
    // megabytes); should one not be its row's, the colours are put back.
    ParallelControl control;
    control.threads = curves.size() < kReadAlone ? 1 : 0;
    struct Former {
        Colour32 line, fill;
        bool recoloured = false;
    };
    std::vector<Former> before(curves.size());
    std::atomic<bool> foreign{false};
    ParallelFor(
        curves.size(),
        [&](std::size_t i) {
            G2DGroup& curve = curves[i];
            const G2DSampledPoints& samples = curve.Samples;
            const bool own = samples.count == 0 ? samples.runs == nullptr : samples.runs == shared && samples.index == i;
            if (!own || selected[i] == nullptr || runs->SpecimenOf(i) != selected[i]) {
                foreign = true;
                return;
            }
            before[i] = Former{curve.LineColor, curve.FillColor, true};
            const Colour32 colour = CurveColour(*selected[i]);
            curve.FillColor = colour;
            curve.LineColor = colour;
        },
        control);
    if (foreign) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (before[i].recoloured) {
                curves[i].LineColor = before[i].line;
                curves[i].FillColor = before[i].fill;
            }
        }
        return false;
    }
    graph.NeedsRedrawing = true;
    return true;
}

void ApplyCollectionGraphLook(Graph2D& graph)
{
    graph.AxesColor = Colour32::fromRgb(192, 192, 192);
    graph.GridLineColor = Colour32::fromRgb(224, 224, 224);
    graph.ScaleLineRectColor = Colour32::fromRgb(0, 0, 0);
    graph.ScaleLineRectFillColor = Colour32::fromRgb(255, 255, 255);
    graph.TickMarkLabelColor = Colour32::fromRgb(0, 0, 0);
    graph.TitleColor = Colour32::fromRgb(0, 0, 0);
    graph.ShowAxes = true;
    graph.ShowGridH = false;
    graph.ShowGridV = false;
    graph.ShowLegend = false;
    graph.ShowBackgroundImage = false;
    graph.ShowMagnification = true;
    graph.ShowScaleLabelH = true;
    graph.ShowScaleLabelV = true;
    graph.ShowTickMarkLabelsH = true;
    graph.ShowTickMarkLabelsV = true;
    graph.TitleText.clear();
    graph.TitleFont = QStringLiteral("SmallSystem");
    graph.TitleFontBold = false;
    graph.ScaleLabelH.clear();
    graph.ScaleLabelV.clear();
    graph.ScaleLabelFont = QStringLiteral("SmallSystem");
    graph.ScaleLabelBold = false;
    graph.TickMarkLabelFont = QStringLiteral("SmallSystem");
    graph.TickMarkLabelFormatH = "-0.0";
    graph.TickMarkLabelFormatV = "-0.0";
    graph.MagEnabledH = true;
    graph.MagEnabledV = true;
    graph.MagH = 1.0;
    graph.MagV = 1.0;
    graph.MagnificationIndex = 0;
}

void SetUpSpectrumGraph(Graph2D& graph, const SpectrumGraphSettings& settings, const SpectrumAxisSettings& axis,
                        const App& app, Colour32 SpecGridColor, const QImage& spectralBackground, int screenWidth)
{
    ApplyCollectionGraphLook(graph);
    graph.BackgroundImage = spectralBackground;
    graph.ShowBackgroundImage = app.CollSpecDrawWithSpectralBackground;
    graph.SetMagnifications(settings.mags, kSpectrumGraphDefaultMagnification);
    graph.MagEnabledH = false; // wavelengths are not zoomed
    // The right-hand ticks end inside the canvas, clear of the band the scroll bar takes when zoomed.
    graph.SetDataRectangle(1.0, 0.36, 5.75, 2.42);
    graph.SetDataRectSpacing(0.04);
    graph.TickMarkLabelFormatH = std::string("0"); // a temporary: GCC 12 warns falsely on assigning a short literal
    graph.SetScaleLabelSpacingV(0.75);
    graph.SetScaleLabelFontSize(10.0);
    graph.SetScaleLimitsH(kVisibleStart, kVisibleEnd);
    SetSpectrumGraphVAxis(graph, settings.YAxisScaling, axis);
    graph.SetScaleH("linear", kVisibleStart, kVisibleEnd, 100.0, 10.0);
    graph.SetTickMarkLabelFontSize(10.0);
    graph.TickMarkLabelFormatV = "-0";
    graph.SetDecimalChar(app.DecimalChar);
    graph.ShowGridH = app.CollSpecShowGridH;
    graph.ShowGridV = app.CollSpecShowGridV;
    graph.GridLineColor = SpecGridColor;
    graph.SetTitleSpacing(0.15);
    graph.SetTitleFontSize(12.0);
    const double pick = screenWidth < 2000 ? 5.0 : 9.0;
    graph.SetPickTolerance(pick, pick);
    graph.Initialize();
}

int EmissiveScalingFromText(std::string_view rowText, int current)
{
    if (rowText == "Maximum of each")
        return 0;
    if (rowText == "Maximum of all")
        return 1;
    if (rowText == "560 nm")
        return 2;
    return current;
}

int LineWidthFromText(std::string_view text, char decimalChar)
{
    const std::int64_t n = ParseInteger(text, decimalChar);
    return static_cast<int>(std::clamp<std::int64_t>(n, 1, 9));
}

std::string LineWidthArrowUp(std::string_view text, char decimalChar)
{
    const std::int64_t n = ParseInteger(text, decimalChar);
    return std::to_string(n >= 9 ? std::int64_t{9} : n + 1);
}

std::string LineWidthArrowDown(std::string_view text, char decimalChar)
{
    const std::int64_t n = ParseInteger(text, decimalChar);
    return std::to_string(n <= 1 ? std::int64_t{1} : n - 1);
}

void ShowSpectrumGrid(Graph2D& graph, bool shown)
{
    graph.ShowGridH = shown;
    graph.ShowGridV = shown;
}

void SetSpectrumGridColour(Graph2D& graph, Colour32 colour)
{
    graph.GridLineColor = colour;
    graph.NeedsRedrawing = true;
}

void DrawWithSpecimenColour(const std::vector<std::shared_ptr<Specimen>>& selected)
{
    for (const auto& s : selected)
        if (s)
            s->DrawWithSpecColor = true;
}

void SetLineColour(const std::vector<std::shared_ptr<Specimen>>& selected, Colour32 colour)
{
    for (const auto& s : selected)
        if (s)
            s->SpotColor = colour;
}

void DrawWithLineColour(const std::vector<std::shared_ptr<Specimen>>& selected, Colour32 colour)
{
    for (const auto& s : selected) {
        if (!s)
            continue;
        s->SpotColor = colour;
        s->DrawWithSpecColor = false;
    }
}

Colour32 CurveColour(const Specimen& specimen)
{
    return specimen.DrawWithSpecColor ? specimen.SpecColor : specimen.SpotColor;
}

} // namespace kv
