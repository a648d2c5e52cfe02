// The 2-D graph window's groups: made from drops and pastes, selected, shown, deleted; and the handlers of
// the group, graph and locus pages that change what the graph shows.
#include "graph2d/WinGraph2D.h"

#include "base/NumberParse.h"
#include "collection/CollectionDialogs.h"
#include "collection/CollectionWidgets.h"
#include "collection/PastedText.h"
#include "collection/SpecimenMime.h"
#include "collection/WinProgress.h"
#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"
#include "graph/Graph2D.h"
#include "graph/widgets/ColorSelector.h"
#include "graph2d/Graph2DAxes.h"
#include "model/AxisQuantities.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The length is passed explicitly, so the conversion does not depend on a terminating null and any
// null byte inside the string is kept.
QString Str(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Number fields are read with the decimal character of the program's settings, so what counts as a
// decimal point follows App.DecimalChar at the moment of reading.
double FieldNumber(const QLineEdit* field)
{
    return ParseNumber(field->text().toStdString(), AppInstance().DecimalChar);
}

// Fifteen significant digits in general format hide binary rounding noise and drop trailing zeros:
// 5.0 is shown as 5, and 0.1 + 0.2 as 0.3 with the locale's decimal sign.
QString NumberText(double v) { return QLocale().toString(v, 'g', 15); }

// The monitor's RGB model as the settings hold it; sRGB while none is set up.
struct MonitorRgb {
    RGBMatrix matrix{};
    // Holds the reciprocal of the gamma, about 0.4545 for 2.2; this start value stays in force
    // when neither branch of MonitorFromApp supplies another.
    double invGamma = 1.0 / 2.2;
    int compand = kCompandingSRGB;
};

// Returns a copy, so a paste works throughout with the monitor values taken at its start, and its
// reading threads need not go back to the settings.
MonitorRgb MonitorFromApp()
{
    const App& app = AppInstance();
    MonitorRgb m;
    // A monitor counts as set up only when its inverse gamma is positive and the middle element of
    // its matrix is nonzero; a matrix still all zeros would turn every colour black.
    if (app.MonInvGamma > 0.0 && app.MonXYZtoRGB[1][1] != 0.0) {
        m.matrix = app.MonXYZtoRGB;
        m.invGamma = app.MonInvGamma;
        // RGBWorkingSpace writes the matrix through its last argument and returns the inverse
        // gamma as an optional. The companding needs no assignment here, since the struct already
        // starts with sRGB.
        m.compand = static_cast<int>(app.MonCompand);
    } else if (const auto inv = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, m.matrix)) {
        m.invGamma = *inv;
    }
    return m;
}

} // namespace

// ---- Selection -----------------------------------------------------------------------------------------

int WinGraph2D::selectedGroup() const
{
    // selectedRows reports a row only when all its columns are selected. With several rows
    // selected only the first reported one is used, so page edits reach a single group, whereas
    // DeleteGroups takes them all.
    const QModelIndexList rows = LstGraphSets->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// Any row outside the list, -1 included, means no selection. The selection model signals the
// change, and unless updating_ is set that runs GroupSelected.
void WinGraph2D::selectGroup(int row)
{
    if (row < 0 || row >= static_cast<int>(groups_.count())) {
        LstGraphSets->selectionModel()->clearSelection();
        return;
    }
    // The Rows flag widens the selection from this one cell to its whole row; without it
    // selectedRows would report nothing and selectedGroup would give -1.
    LstGraphSets->selectionModel()->setCurrentIndex(groups_.index(row, 1),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The point list and the group page follow the selected group, however it was selected, so that a point's
// Show box and the page's controls always act on the group they show.
void WinGraph2D::GroupSelected()
{
    const int row = selectedGroup();
    // Row -1 goes to the point list too, which then follows no group. The group page is left as it
    // was in that case, so its values remain there for the next new group.
    points_->SetGroup(row);
    if (row >= 0) LoadGroupPage(row);
}

void WinGraph2D::LoadGroupPage(int row)
{
    const G2DGroup& g = groups_.at(static_cast<std::size_t>(row)).plot;
    // Setting the controls fires the same signals as a user's click. The flag makes EditSelected
    // return at once; otherwise loading the page would write each value back to the group and ask
    // for a redraw each time.
    updating_ = true;
    (g.DrawWithGroupAttributes ? RdoMarker : RdoSpecimen)->setChecked(true);
    CSelMarker->setColour(g.FillColor);
    FldMarkerSize->setText(NumberText(g.Size));
    CSelMarkerOutline->setColour(g.OutlineColor);
    ChkConnect->setChecked(g.Connect);
    ChkJoin->setChecked(g.JoinEnds);
    CSelConnect->setColour(g.LineColor);
    FldConnectLineWidth->setText(NumberText(g.LineWidth));
    ChkPair->setChecked(g.Pair);
    // A pair row that the popup does not hold leaves nothing chosen: with three groups listed,
    // rows 0 to 2 are shown as they are, 5 becomes -1, and a stored -1 passes through unchanged.
    PopPairGroup->setCurrentIndex(g.PairGroup < PopPairGroup->count() ? static_cast<int>(g.PairGroup) : -1);
    CSelPair->setColour(g.PairLineColor);
    FldPairLineWidth->setText(NumberText(g.PairLineWidth));
    ChkArrowHeads->setChecked(g.Arrows);
    FldArrowLength->setText(NumberText(g.ArrowLength));
    FldArrowWidth->setText(NumberText(g.ArrowWidth));
    updating_ = false;
}

// The pair popup lists the groups by row; refilling it changes no group's pair.
void WinGraph2D::RefillPairPopup()
{
    // The former flag is put back at the end rather than cleared, because a refill can run inside
    // a caller that has already set it, as DeleteGroups and ShowNewGroup do around their list
    // changes.
    const bool was = updating_;
    updating_ = true;
    // Clearing the combo box reports index -1, and filling an empty one reports index 0. Without
    // the flag these would be stored as the selected group's pair, the second one pairing it with
    // the first group.
    PopPairGroup->clear();
    PopPairGroup->addItems(groups_.Names());
    const int row = selectedGroup();
    const std::int64_t pair = row >= 0 ? groups_.at(static_cast<std::size_t>(row)).plot.PairGroup : -1;
    PopPairGroup->setCurrentIndex(pair < PopPairGroup->count() ? static_cast<int>(pair) : -1);
    updating_ = was;
}

// ---- New groups ----------------------------------------------------------------------------------------

std::unique_ptr<DataGroup> WinGraph2D::MakeGroup(std::span<const std::shared_ptr<Specimen>> specimens,
                                                 const std::function<void(std::size_t)>& progress)
{
    // The count is taken before the group is appended and therefore equals the row it will get:
    // the first group is Untitled-0, the next Untitled-1.
    const std::string name = "Untitled-" + std::to_string(groups_.count());
    return MakeDataGroup(name, specimens, newGroupLook(), hAxis_, vAxis_, progress);
}

// Shared end of drops and pastes. Both call it after their progress dialog is gone, since it may
// show a message, and a null group reaches it only when the copies could not be stored.
bool WinGraph2D::ShowNewGroup(std::unique_ptr<DataGroup> group)
{
    if (!group) {
        dialogs_->showMessage(this, QString::fromLatin1(kSpecimenStorageMessage));
        return false;
    }
    // The contents are moved into the list, so the group must not be used afterwards. The append
    // comes first because the row number and the longest group below have to include the new
    // entry.
    if (!groups_.Append(std::move(*group))) return false;
    const int row = static_cast<int>(groups_.count()) - 1;
    // A "Specimen" axis reaches as far as the longest group.
    if (hAxis_ == kAxisSpecimenPosition || vAxis_ == kAxisSpecimenPosition) {
        // Only a specimen-position axis depends on the group sizes. If the longest group had 12
        // specimens and the new one has 30, LongestGroup now gives 30 and the axis is set up again
        // for it.
        if (hAxis_ == kAxisSpecimenPosition) SetGraph2DAxis(engine(), true, hAxis_, groups_.LongestGroup());
        if (vAxis_ == kAxisSpecimenPosition) SetGraph2DAxis(engine(), false, vAxis_, groups_.LongestGroup());
        // Runs once after both axes are set, so the view is initialized from the final pair and
        // not from one new and one old axis.
        ClrGraph->Initialize();
    }
    {
        // The page keeps the values the group was made from; it is not loaded from the new group.
        const bool was = updating_;
        // Keeps the selectionChanged handler from calling GroupSelected, which would load the page
        // from the new group.
        updating_ = true;
        selectGroup(row);
        updating_ = was;
        // GroupSelected was held off above, so the point list has to be told of the new row here;
        // otherwise it would go on showing the formerly selected group.
        points_->SetGroup(row);
    }
    // Done once the new row is selected, because the popup's current entry is taken from the
    // selected group.
    RefillPairPopup();
    DrawLocus();
    Redraw();
    return true;
}

// Asked repeatedly while a drag hovers over the list. Whether the specimens can really be had is
// settled only in dropSpecimens, so a drag accepted here can still end without a new group.
bool WinGraph2D::canAcceptDrop(const QMimeData* mime) const
{
    return OffersSpecimensOrText(mime);
}

bool WinGraph2D::dropSpecimens(const QMimeData* mime)
{
    if (mime == nullptr) return false;
    // From the drop to the new group listed; a refusal is said once the progress dialog is down.
    const LongWork work;
    // A specimen drag from within the program is tried first and decides the outcome alone: once
    // it is recognised, a failure returns false and the text form is not tried.
    if (const auto drag = LocalSpecimenDrag(mime)) {
        // The drag names its own collection window, so specimens of any open collection can be dropped,
        // the front one or not.
        if (drag->indices.empty()) return false;
        // The drag carries indices, not specimens; they are turned into specimens only now, at the
        // drop, and this can fail with a message for the user.
        const ResolvedDrag resolved = ResolveSpecimenDrag(*drag);
        if (!resolved.ok()) {
            dialogs_->showMessage(this, resolved.error);
            return false;
        }
        const std::size_t n = resolved.specimens.size();
        if (n == 0) return false;
        // Declared outside the inner block so that the group outlives the progress dialog, which
        // closes at the block's end, before ShowNewGroup can show a message.
        std::unique_ptr<DataGroup> group;
        {
            ProgressOperation progress(QStringLiteral("Copying %1 specimens").arg(n), static_cast<std::int64_t>(n),
                                       n >= kDropProgressFrom, this);
            group = MakeGroup(resolved.specimens,
                              [&progress](std::size_t copied) { progress.advance(static_cast<std::int64_t>(copied)); });
        }
        const bool added = ShowNewGroup(std::move(group));
        if (added) LstGraphSets->setFocus(Qt::OtherFocusReason);
        return added;
    }
    const PastedText text = PastedText::Of(mime);
    if (!text) return false;
    // Specimen records from another program or another running copy of this one: read like a paste.
    const std::size_t before = groups_.count();
    ProcessPasteText(text);
    // ProcessPasteText returns nothing, so a grown group count is the sign that the drop
    // succeeded.
    return groups_.count() > before;
}

void WinGraph2D::ProcessPasteString(const QString& text)
{
    ProcessPasteText(PastedText::OfText(text));
}

void WinGraph2D::ProcessPasteText(const PastedText& text)
{
    // From the text's first byte taken to the new group listed; a refusal is said once the dialog is down.
    const LongWork work;
    const App& app = AppInstance();
    ClipboardReadResult read;
    std::unique_ptr<DataGroup> group;
    {
        // Each record is read, then copied into the group: the bar runs over both. The dialog comes up as the
        // paste starts, from the records counted in the clipboard's bytes, which are read under it.
        const auto records = static_cast<std::int64_t>(text.records());
        // Each record counts twice, once read and once copied. For 10,000 records the bar has
        // 20,000 steps: reading fills the first half, and copying continues from 10,001.
        ProgressOperation progress(QStringLiteral("Pasting %1 specimens").arg(records), 2 * records,
                                   records >= kPasteProgressFrom, this);
        // Each record is computed under its own observer, illuminant and viewing conditions, its display
        // colour following the monitor, by the thread that read it.
        BuildReferenceTables(); // read-only from here on, by every thread
        const MonitorRgb monitor = MonitorFromApp();
        // Runs on the reading threads, so it holds its own copy of the monitor values and changes
        // nothing but the specimen it is given.
        const auto compute = [monitor](Specimen& s, bool) {
            // The index comes from the pasted record and may lie outside the table. It is clamped
            // while still signed: -1 becomes row 0 and not a huge unsigned number, and too large
            // an index becomes the last row.
            const auto row = static_cast<std::size_t>(std::clamp<std::int64_t>(s.IlluminantIndex, 0, kIlluminantRows - 1));
            s.ComputeColorimetry(s.observer, gIlluminantSPD[row], false, nullptr, false, nullptr, s.CIECAM02La,
                                 s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F, monitor.matrix, monitor.invGamma,
                                 monitor.compand);
        };
        read = ReadSpecimenClipboardText(text.utf8(), app.DecimalChar, compute, [&progress](std::size_t done) {
            progress.advance(static_cast<std::int64_t>(done));
        });
        // The group is made only from a complete, non-empty reading. A group still null after the
        // two checks below can thus only mean that the copies could not be stored, which
        // ShowNewGroup reports.
        if (read.ok() && !read.specimens.empty())
            group = MakeGroup(read.specimens, [&progress, records](std::size_t copied) {
                progress.advance(records + static_cast<std::int64_t>(copied));
            });
    }
    // The error is looked at before the empty list, so that a refused record gives its own reason
    // and not the message for text without specimens.
    if (!read.ok()) {
        dialogs_->showMessage(this, Str(read.error));
        return;
    }
    if (read.specimens.empty()) {
        dialogs_->showMessage(this, QStringLiteral("The pasted text holds no specimen."));
        return;
    }
    ShowNewGroup(std::move(group));
}

// ---- Group list ----------------------------------------------------------------------------------------

bool WinGraph2D::AskDeleteGroups()
{
    CollectionDialogs::ConfirmButtons buttons;
    buttons.accept = QStringLiteral("Delete");
    buttons.reject = QStringLiteral("Cancel");
    buttons.acceptIsDefault = true;
    buttons.caution = true;
    if (!dialogs_->confirm(this, QStringLiteral("Do you want to delete the selected group from the graph"),
                           QStringLiteral("This operation cannot be undone."), buttons))
        return false;
    // Reached only after the user has agreed; DeleteGroups itself asks nothing, so other callers
    // must do the asking.
    DeleteGroups();
    return true;
}

void WinGraph2D::DeleteGroups()
{
    // The row numbers are copied out before anything is removed, since model indexes do not stay
    // valid across the removal.
    std::vector<int> rows;
    for (const QModelIndex& index : LstGraphSets->selectionModel()->selectedRows()) rows.push_back(index.row());
    // Selection changes during the removal must not run GroupSelected, which would load the page
    // from whichever row the view moves to. The point list is therefore reset by hand below.
    updating_ = true;
    groups_.Remove(rows);
    // The view moves its current row to a neighbour of a removed one; left selected, that neighbour
    // would take the group page's next edit though the user never chose it.
    LstGraphSets->selectionModel()->clear();
    points_->SetGroup(-1);
    updating_ = false;
    Redraw();
}

// Serves two kinds of watched widgets: the graph canvas, whose painting is only prepared here, and
// the group list, whose drops and delete keys are handled here completely.
bool WinGraph2D::eventFilter(QObject* watched, QEvent* event)
{
    // A filter runs before the widget's own handler, so the engine has the latest groups when the
    // canvas paints. Several edits between two paints thus need only one handover. The event is
    // not consumed, since the canvas still has to draw.
    if (watched == ClrGraph->CanGraph() && event->type() == QEvent::Paint) graph();
    // A scrolling view receives drag events on its viewport but key events on itself, so both
    // objects are matched.
    const bool groupList = watched == LstGraphSets || watched == LstGraphSets->viewport();
    if (groupList) {
        // Specimens dragged onto the list are copied into it; anything else is refused.
        const auto answer = [](QDropEvent* e, bool taken) {
            if (taken) {
                // The source is told that the data was copied even if it proposed a move, so it
                // has no reason to remove its specimens.
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            // Returning true for refused drags as well keeps the list view's own drag handling
            // from answering in its place.
            return true;
        };
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter event derives from the move event, so this one cast serves both cases.
            auto* e = static_cast<QDragMoveEvent*>(event);
            return answer(e, canAcceptDrop(e->mimeData()));
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            return answer(e, dropSpecimens(e->mimeData()));
        }
        case QEvent::KeyPress:
            if (watched == LstGraphSets) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
                    AskDeleteGroups();
                    // The key is consumed even when the user cancels, so the list does not act on
                    // it as well.
                    return true;
                }
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Appearance ----------------------------------------------------------------------------------------

void WinGraph2D::EditSelected(const std::function<void(G2DGroup&)>& f)
{
    const int row = selectedGroup();
    if (updating_ || row < 0) return;
    f(groups_.plot(static_cast<std::size_t>(row)));
    Redraw();
}

void WinGraph2D::StepField(QLineEdit* field, int step, int top, const std::function<void(double)>& apply)
{
    // Fractions are cut before stepping: 2.7 goes up to 3 and down to 1. With a top of 99, a step
    // up from 99 stays at 99, and a step down from 1 stays at 1.
    const double t = std::trunc(FieldNumber(field));
    const double v = step > 0 ? std::min(t + 1.0, static_cast<double>(top)) : std::max(t - 1.0, 1.0);
    field->setText(QString::number(static_cast<long long>(v)));
    // Setting the text from code does not emit editingFinished, so the new value has to be handed
    // on here.
    apply(v);
}

void WinGraph2D::PickColour(ColorSelector* swatch, const QString& prompt, const std::function<void(Colour32)>& apply)
{
    // A cancelled picker leaves the swatch's colour, which is applied all the same.
    swatch->PickColour(prompt);
    apply(swatch->colour());
}

void WinGraph2D::ConnectHandlers()
{
    connect(&groups_, &DataGroupList::namesChanged, this, &WinGraph2D::RefillPairPopup);
    connect(&groups_, &DataGroupList::plotChanged, this, [this] { Redraw(); });
    // The guard lets ShowNewGroup and DeleteGroups change the selection without reloading the
    // page; both set the point list themselves.
    connect(LstGraphSets->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!updating_) GroupSelected();
    });

    // Axes: the graph-type and polar-type popups offer no choice that changes the graph.
    connect(PopHAxis, &QComboBox::currentIndexChanged, this, [this] { PopHAxis_Change(); });
    connect(PopVAxis, &QComboBox::currentIndexChanged, this, [this] { PopVAxis_Change(); });

    // Graph page.
    connect(ChkShowGrid, &QCheckBox::toggled, this, [this](bool on) {
        engine().ShowGridH = on;
        engine().ShowGridV = on;
        Redraw();
    });
    // One swatch colours both the grid lines and the axes, and the colour is also kept in the
    // window, apart from the engine.
    connect(CSelGrid, &ColorSelector::pressed, this, [this] {
        PickColour(CSelGrid, QStringLiteral("Select the grid color"), [this](Colour32 c) {
            gridColour_ = c;
            engine().GridLineColor = c;
            engine().AxesColor = c;
            Redraw();
        });
    });
    connect(CSelBackground, &ColorSelector::pressed, this, [this] {
        PickColour(CSelBackground, QStringLiteral("Select the background color"), [this](Colour32 c) {
            engine().ScaleLineRectFillColor = c;
            Redraw();
        });
    });
    // The title is taken when the field is left or Enter is pressed, so typing does not redraw the
    // graph at every key.
    connect(FldTitle, &QLineEdit::editingFinished, this, [this] {
        engine().TitleText = FldTitle->text();
        Redraw();
    });

    // Markers.
    const auto markerSize = [this](double v) {
        EditSelected([v](G2DGroup& g) {
            g.Size = v;
            for (G2DPoint& p : g.Group) p.Size = v;
        });
    };
    // The capture by value copies the markerSize function into the handler. That function is local
    // to ConnectHandlers, so a captured reference would dangle by the time an arrow is pressed.
    // The handlers further down follow the same pattern.
    connect(ArwMarkerSize, &UpDownArrows::up, this, [=, this] { StepField(FldMarkerSize, 1, 99, markerSize); });
    connect(ArwMarkerSize, &UpDownArrows::down, this, [=, this] { StepField(FldMarkerSize, -1, 99, markerSize); });
    connect(FldMarkerSize, &QLineEdit::editingFinished, this, [=, this] { markerSize(FieldNumber(FldMarkerSize)); });
    // Watching one radio button is enough: choosing the other unchecks this one, which arrives
    // here as false.
    connect(RdoMarker, &QRadioButton::toggled, this,
            [this](bool on) { EditSelected([on](G2DGroup& g) { g.DrawWithGroupAttributes = on; }); });
    // Unlike size and outline, the fill is written to the group alone and the points are left
    // untouched.
    connect(CSelMarker, &ColorSelector::pressed, this, [this] {
        PickColour(CSelMarker, QStringLiteral("Select the marker color"),
                   [this](Colour32 c) { EditSelected([c](G2DGroup& g) { g.FillColor = c; }); });
    });
    connect(CSelMarkerOutline, &ColorSelector::pressed, this, [this] {
        PickColour(CSelMarkerOutline, QStringLiteral("Select the marker outline color"), [this](Colour32 c) {
            EditSelected([c](G2DGroup& g) {
                g.OutlineColor = c;
                for (G2DPoint& p : g.Group) p.OutlineColor = c;
            });
        });
    });

    // Connecting lines.
    connect(ChkConnect, &QCheckBox::toggled, this,
            [this](bool on) { EditSelected([on](G2DGroup& g) { g.Connect = on; }); });
    connect(ChkJoin, &QCheckBox::toggled, this,
            [this](bool on) { EditSelected([on](G2DGroup& g) { g.JoinEnds = on; }); });
    connect(CSelConnect, &ColorSelector::pressed, this, [this] {
        PickColour(CSelConnect, QStringLiteral("Select the connection line color"),
                   [this](Colour32 c) { EditSelected([c](G2DGroup& g) { g.LineColor = c; }); });
    });
    const auto lineWidth = [this](double v) { EditSelected([v](G2DGroup& g) { g.LineWidth = v; }); };
    connect(ArwConnectLineWidth, &UpDownArrows::up, this, [=, this] { StepField(FldConnectLineWidth, 1, 99, lineWidth); });
    connect(ArwConnectLineWidth, &UpDownArrows::down, this,
            [=, this] { StepField(FldConnectLineWidth, -1, 99, lineWidth); });
    connect(FldConnectLineWidth, &QLineEdit::editingFinished, this,
            [=, this] { lineWidth(FieldNumber(FldConnectLineWidth)); });

    // Pair lines and arrowheads.
    connect(ChkPair, &QCheckBox::toggled, this, [this](bool on) { EditSelected([on](G2DGroup& g) { g.Pair = on; }); });
    // The popup lists the groups in row order, so its index is stored directly as the row of the
    // paired group. Refills also change the index, but they run with updating_ set and store
    // nothing.
    connect(PopPairGroup, &QComboBox::currentIndexChanged, this,
            [this](int i) { EditSelected([i](G2DGroup& g) { g.PairGroup = i; }); });
    connect(CSelPair, &ColorSelector::pressed, this, [this] {
        PickColour(CSelPair, QStringLiteral("Select the pair line color"),
                   [this](Colour32 c) { EditSelected([c](G2DGroup& g) { g.PairLineColor = c; }); });
    });
    const auto pairWidth = [this](double v) { EditSelected([v](G2DGroup& g) { g.PairLineWidth = v; }); };
    connect(ArwPairLineWidth, &UpDownArrows::up, this, [=, this] { StepField(FldPairLineWidth, 1, 99, pairWidth); });
    connect(ArwPairLineWidth, &UpDownArrows::down, this, [=, this] { StepField(FldPairLineWidth, -1, 99, pairWidth); });
    connect(FldPairLineWidth, &QLineEdit::editingFinished, this, [=, this] { pairWidth(FieldNumber(FldPairLineWidth)); });
    connect(ChkArrowHeads, &QCheckBox::toggled, this,
            [this](bool on) { EditSelected([on](G2DGroup& g) { g.Arrows = on; }); });
    const auto arrowLength = [this](double v) { EditSelected([v](G2DGroup& g) { g.ArrowLength = v; }); };
    const auto arrowWidth = [this](double v) { EditSelected([v](G2DGroup& g) { g.ArrowWidth = v; }); };
    connect(ArwArrowLength, &UpDownArrows::up, this, [=, this] { StepField(FldArrowLength, 1, 99, arrowLength); });
    connect(ArwArrowLength, &UpDownArrows::down, this, [=, this] { StepField(FldArrowLength, -1, 99, arrowLength); });
    connect(FldArrowLength, &QLineEdit::editingFinished, this, [=, this] { arrowLength(FieldNumber(FldArrowLength)); });
    connect(ArwArrowWidth, &UpDownArrows::up, this, [=, this] { StepField(FldArrowWidth, 1, 99, arrowWidth); });
    connect(ArwArrowWidth, &UpDownArrows::down, this, [=, this] { StepField(FldArrowWidth, -1, 99, arrowWidth); });
    connect(FldArrowWidth, &QLineEdit::editingFinished, this, [=, this] { arrowWidth(FieldNumber(FldArrowWidth)); });

    // Locus page.
    connect(ChkShowLocus, &QCheckBox::toggled, this, [this](bool on) {
        showLocus_ = on;
        DrawLocus();
        Redraw();
    });
    connect(PopLocus, &QComboBox::currentIndexChanged, this, [this](int i) {
        locusType_ = i;
        DrawLocus();
        Redraw();
    });
    const auto locusWidth = [this](double v) {
        // The locus width is kept whole, unlike the connecting and pair line widths: a typed 2.7
        // is stored as 2, while the field keeps its text. Its arrows stop at 9 instead of 99.
        locusLineWidth_ = std::trunc(v);
        DrawLocus();
        Redraw();
    };
    connect(ArwLocusLineWidth, &UpDownArrows::up, this, [=, this] { StepField(FldLocusLineWidth, 1, 9, locusWidth); });
    connect(ArwLocusLineWidth, &UpDownArrows::down, this, [=, this] { StepField(FldLocusLineWidth, -1, 9, locusWidth); });
    connect(FldLocusLineWidth, &QLineEdit::editingFinished, this, [=, this] { locusWidth(FieldNumber(FldLocusLineWidth)); });
    connect(CSelLocus, &ColorSelector::pressed, this, [this] {
        PickColour(CSelLocus, QStringLiteral("Select the spectral locus line color"), [this](Colour32 c) {
            locusColour_ = c;
            DrawLocus();
            Redraw();
        });
    });
}

// ---- The one window ------------------------------------------------------------------------------------

namespace {

QPointer<WinGraph2D>& Instance()
{
    // The pointer does not own the window; it turns null by itself when the window is destroyed,
    // so the next request builds a new one instead of using a dead object.
    static QPointer<WinGraph2D> window;
    return window;
}

} // namespace

// Open here means that the window object exists; a window that is merely hidden would be returned
// too.
WinGraph2D* WinGraph2DIfOpen() { return Instance(); }

WinGraph2D* WinGraph2DInstance()
{
    if (!Instance()) {
        auto* window = new WinGraph2D;
        // The program's bar (WindowMenuBar); none without the program.
        if (QMenuBar* bar = WindowMenuBar(window)) window->installMenuBar(bar);
        // Recorded before the window is shown, so that code run by the showing that asks for the
        // window gets this one and does not build a second.
        Instance() = window;
        window->show();
    }
    return Instance();
}

} // namespace kv
