/*
 * Builds the preferences window from the binding table and moves values between its controls and
 * App. Build makes one control per binding; controls_ and baseline_ share the table's index, which
 * the handlers pass on. LoadBinding puts App's value into a control and records the state it then
 * shows in baseline_. Edited compares the control with that record, stores a difference in App and
 * reloads the group. Closing runs Edited over all controls and then writes the file once. Build
 * has to run before Load, and the table must keep its order while a window exists.
 */
#include "prefs/WinPreferences.h"
#include "collection/CollectionWidgets.h"
#include "collection/FileDialogs.h"
#include "collection/WindowPlacement.h"
#include "collection/WindowEnd.h"

#include "graph/widgets/ColorSelector.h"
#include "prefs/PrefsBindings.h"
#include "prefs/WhiteReference.h"
#include "prefs/ZoneLegend.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kv {
namespace {

// Where each group stands on its page, and in how many label-and-control columns its settings run.
struct GroupPlace {
    // Page and group together are the key: "Spectral Graph" stands on pages 0, 2 and 3, each time
    // with a place of its own.
    int page;
    std::string_view group;
    int row, column, rowSpan, columnSpan;
    int pairColumns;
};
// In the row for "Pass/Fail Thresholds" the box starts at row 2, column 0 of page 2, spans both
// page columns and runs five pairs side by side, which makes ten columns in the group's own grid.
constexpr GroupPlace kGroups[] = {
    {0, "Spectral Graph", 0, 0, 1, 1, 2},
    {0, "Colorimetry", 0, 1, 1, 1, 1},
    {0, "Show in the Collection Window", 1, 0, 1, 2, 3},
    {1, "Axes and Grid", 0, 0, 1, 1, 1},
    {1, "Markers", 0, 1, 1, 1, 1},
    {1, "Lines", 1, 0, 1, 1, 2},
    {1, "Spectral Locus", 1, 1, 1, 1, 1},
    {2, "Difference Chart", 0, 0, 1, 1, 1},
    {2, "Spectral Graph", 0, 1, 1, 1, 2},
    {2, "Colorimetry", 1, 0, 1, 2, 4},
    {2, "Pass/Fail Thresholds", 2, 0, 1, 2, 5},
    {3, "Search Tolerance", 0, 0, 1, 1, 1},
    {3, "Spectral Graph", 0, 1, 1, 1, 1},
    {4, "Monitor RGB Space", 0, 0, 2, 1, 2},
    {4, "PR-xxx White Reference", 0, 1, 1, 1, 1},
    {4, "Light Source Threshold", 1, 1, 1, 1, 1},
    {5, "PDF Reports", 0, 0, 1, 1, 1},
};

// The size is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Whether b's group is the one whose zone limits stand in the zone legend.
bool HoldsZoneLegend(const PrefBinding& b)
{
    // The group is found by looking for a Zone binding in it, not by its title, so the legend
    // follows the limits if the table moves them to another group.
    const auto bindings = PrefBindings();
    return std::any_of(bindings.begin(), bindings.end(), [&](const PrefBinding& other) {
        return other.rule == PrefRule::Zone && other.page == b.page && other.group == b.group;
    });
}

// Null when kGroups has no row for the group; Build then puts the box below what the page already
// holds.
const GroupPlace* PlaceOf(int page, std::string_view group)
{
    for (const GroupPlace& g : kGroups)
        if (g.page == page && g.group == group) return &g;
    return nullptr;
}

// A QPointer turns null by itself when the window is destroyed, so a later request can tell that
// it has to create a new one.
QPointer<WinPreferences>& Instance()
{
    static QPointer<WinPreferences> window;
    return window;
}

} // namespace

// Hooks the caller supplied are kept and only the empty ones get the real dialogs, so a caller can
// run the window without a file dialog or message box opening. Build comes before Load because
// Load walks the controls that Build has made.
WinPreferences::WinPreferences(App& app, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(app), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("WinPreferences"));
    // Its close writes the preferences file: at the end, once every window before it changed what it changes.
    SetEndOrder(this, EndOrder::WritesAtClose);
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(kWidth, kHeight);
    if (!hooks_.showMessage)
        hooks_.showMessage = [this](const QString& text) {
            QMessageBox::information(this, QStringLiteral("Preferences"), text);
        };
    if (!hooks_.chooseLogoFile)
        hooks_.chooseLogoFile = [this] {
            return ChooseFileToOpen(this, QStringLiteral("Choose the report logo"),
                                    QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
        };
    if (!hooks_.chooseLibraryFolder)
        hooks_.chooseLibraryFolder = [this] {
            // The folder is read from App when the dialog opens, not when the hook is made, so it
            // starts at the one in force by then.
            return ChooseFolder(this, QStringLiteral("Choose the instrument libraries' folder"),
                                QString::fromStdString(app_.InstrumentLibraryFolder));
        };
    if (!hooks_.chooseReferenceFile)
        hooks_.chooseReferenceFile = [this] {
            return ChooseFileToOpen(this, QStringLiteral("Open the white reference"),
                                    QStringLiteral("Collections (*.kelvandrite *.kv3 *.kvc *.kvl);;All files (*)"));
        };
    if (hooks_.preferencesPath.isEmpty()) hooks_.preferencesPath = PreferencesFile::DefaultPath();
    Build();
    Load();
    // With no primary screen the window is left where the platform puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        PlaceFrame(this, [area](QSize frame) { return CentredIn(area, frame); });
    }
}

WinPreferences::~WinPreferences()
{
    // The child controls are deleted by QWidget's destructor, after this class's own members are
    // gone. This call therefore stands in the destructor body, where controls_ and baseline_ still
    // exist.
    DisconnectFieldsFrom(this);
}

void WinPreferences::Build()
{
    const auto bindings = PrefBindings();
    // Entries stay null until the loop below reaches their binding. A signal connected to Edited
    // must not fire before then, since Edited reads controls_[i] straight away.
    controls_.assign(bindings.size(), nullptr);
    baseline_.assign(bindings.size(), QVariant());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->setSpacing(6);

    auto* segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    segmentRow->addStretch();
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    for (int page = 0; page < static_cast<int>(PrefPageTitles().size()); ++page) {
        auto* segment = new QPushButton(Text(PrefPageTitles()[static_cast<std::size_t>(page)]), this);
        segment->setObjectName(QStringLiteral("Segment%1").arg(page));
        segment->setCheckable(true);
        segment->setFixedWidth(116);
        segments_->addButton(segment, page);
        segmentRow->addWidget(segment);
    }
    segmentRow->addStretch();
    outer->addLayout(segmentRow);
    // The button ids are the page numbers, so the clicked id goes to ShowPage unchanged.
    connect(segments_, &QButtonGroup::idClicked, this, &WinPreferences::ShowPage);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("PnlPrefs"));
    outer->addWidget(pages_, 1);

    std::vector<QGridLayout*> pageGrids;
    for (std::size_t page = 0; page < PrefPageTitles().size(); ++page) {
        auto* widget = new QWidget(pages_);
        widget->setObjectName(QStringLiteral("Page%1").arg(page));
        auto* grid = new QGridLayout(widget);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(8);
        pages_->addWidget(widget);
        pageGrids.push_back(grid);
    }

    // One group box per group, and within it the next free cell for each setting.
    struct GroupState {
        QGridLayout* grid = nullptr;
        int next = 0;
        const GroupPlace* place = nullptr;
        QTabWidget* tabs = nullptr;
        std::map<std::string_view, std::pair<QGridLayout*, int>> tabGrids;
        ZoneLegend* legend = nullptr;
    };
    // References into a std::map stay valid as further groups are added, which the GroupState
    // reference and the pointer to its next counter rely on.
    std::map<std::pair<int, std::string_view>, GroupState> groups;

    // Returns the binding's group and creates its box on first use, so the groups come into being
    // in the order of the table. A grid already set marks a group that exists.
    auto groupFor = [&](const PrefBinding& b) -> GroupState& {
        GroupState& g = groups[{b.page, b.group}];
        if (g.grid) return g;
        g.place = PlaceOf(b.page, b.group);
        auto* box = new QGroupBox(Text(b.group), pages_->widget(b.page));
        box->setObjectName(QStringLiteral("Group%1_%2").arg(b.page).arg(Text(b.group)));
        g.grid = new QGridLayout(box);
        g.grid->setContentsMargins(8, 6, 8, 6);
        g.grid->setHorizontalSpacing(6);
        g.grid->setVerticalSpacing(3);
        // rowCount() is one past the last row in use, so a group without a place lands below the
        // others instead of over one of them.
        const GroupPlace fallback{b.page, b.group, pageGrids[static_cast<std::size_t>(b.page)]->rowCount(), 0, 1, 1, 1};
        const GroupPlace& p = g.place ? *g.place : fallback;
        pageGrids[static_cast<std::size_t>(b.page)]->addWidget(box, p.row, p.column, p.rowSpan, p.columnSpan,
                                                               Qt::AlignTop);
        // Decided once, by the first binding of the group: a tab name on a later one has no effect
        // on the layout if the first had none.
        if (!b.tab.empty()) {
            g.tabs = new QTabWidget(box);
            g.tabs->setObjectName(QStringLiteral("TabPanel1"));
            g.grid->addWidget(g.tabs, 0, 0);
        }
        return g;
    };

    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const PrefBinding& b = bindings[i];
        GroupState& g = groupFor(b);
        QWidget* host = g.grid->parentWidget();
        QGridLayout* grid = g.grid;
        int* next = &g.next;
        int pairColumns = g.place ? g.place->pairColumns : 1;
        if (g.tabs) {
            auto found = g.tabGrids.find(b.tab);
            if (found == g.tabGrids.end()) {
                auto* tab = new QWidget(g.tabs);
                tab->setObjectName(QStringLiteral("Tab%1").arg(Text(b.tab)));
                auto* tabGrid = new QGridLayout(tab);
                tabGrid->setContentsMargins(8, 6, 8, 6);
                tabGrid->setVerticalSpacing(2);
                g.tabs->addTab(tab, Text(b.tab));
                found = g.tabGrids.emplace(b.tab, std::make_pair(tabGrid, 0)).first;
                // The two button handlers keep this view and not a copy of the text, so the tab
                // names in the table have to outlive the window.
                const std::string_view tabName = b.tab;
                auto* all = new QPushButton(QStringLiteral("All"), tab);
                auto* none = new QPushButton(QStringLiteral("None"), tab);
                all->setObjectName(QStringLiteral("Btn%1All").arg(Text(tabName)));
                none->setObjectName(QStringLiteral("Btn%1None").arg(Text(tabName)));
                connect(all, &QPushButton::clicked, this, [this, tabName] { SetShowAll(tabName, true); });
                connect(none, &QPushButton::clicked, this, [this, tabName] { SetShowAll(tabName, false); });
                // Row 20 lies below the check boxes as long as they fill no more than rows 0 to
                // 19, which is 60 settings at three columns. A tab with more would run into the
                // two buttons.
                tabGrid->addWidget(all, 20, 0);
                tabGrid->addWidget(none, 20, 1);
            }
            host = found->second.first->parentWidget();
            grid = found->second.first;
            next = &found->second.second;
            pairColumns = g.place ? g.place->pairColumns : 3;
        }
        // Each setting takes two grid columns, label and control. With two pairs per row, the
        // setting at next = 3 gets row 1 and column 2, and its control goes to column 3.
        const int row = *next / pairColumns;
        const int column = (*next % pairColumns) * 2;
        ++*next;
        // The monitor's space stands alone above its chromaticities, which then run x beside y.
        if (b.rule == PrefRule::MonitorName) *next = pairColumns;

        const QString name = Text(b.control);
        QWidget* control = nullptr;
        // The group of the zone limits is drawn as the zones' legend, which places its controls itself.
        auto legend = [&] {
            // Made by whichever binding of the group asks first, in that binding's cell and across
            // the full width of the group. Later ones get the same legend, and their own row and
            // column go unused.
            if (!g.legend) {
                g.legend = new ZoneLegend(host);
                grid->addWidget(g.legend, row, column, 1, 2 * pairColumns, Qt::AlignLeft | Qt::AlignTop);
            }
            return g.legend;
        };
        // In the zone legend's group the label and control are handed to the legend, and the grid
        // cell worked out above is not used.
        auto addLabelled = [&](QWidget* widget) {
            auto* label = new QLabel(Text(b.caption), host);
            label->setObjectName(QStringLiteral("Lbl") + name);
            if (HoldsZoneLegend(b)) {
                // A heading there, like the legend's own.
                QFont bold = label->font();
                bold.setBold(true);
                label->setFont(bold);
                legend()->placeSurround(label, widget);
                return;
            }
            grid->addWidget(label, row, column);
            grid->addWidget(widget, row, column + 1);
        };
        switch (b.kind) {
        case PrefControl::Check: {
            auto* check = new QCheckBox(Text(b.caption), host);
            connect(check, &QCheckBox::toggled, this, [this, i] { Edited(i); });
            grid->addWidget(check, row, column, 1, 2);
            control = check;
            break;
        }
        case PrefControl::RadioPair: {
            // Radio buttons exclude one another among siblings, so each pair needs a parent of its
            // own. Placed directly in the group box, two pairs would act as one set of four.
            auto* holder = new QWidget(host);
            auto* line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            auto* first = new QRadioButton(Text(b.caption), holder);
            auto* second = new QRadioButton(Text(b.second), holder);
            second->setObjectName(name + QStringLiteral("Other"));
            line->addWidget(first);
            line->addWidget(second);
            line->addStretch();
            // Only the first button is connected: choosing the second switches the first off,
            // which emits this signal too. Connecting both would report one change twice.
            connect(first, &QRadioButton::toggled, this, [this, i] { Edited(i); });
            grid->addWidget(holder, row, column, 1, 2);
            control = first;
            break;
        }
        case PrefControl::Number: {
            auto* field = new QLineEdit(host);
            field->setAlignment(Qt::AlignRight);
            field->setMaximumWidth(b.rule == PrefRule::Plain && b.group == "Pass/Fail Thresholds" ? 70 : 90);
            // Sent on Return or when the field loses focus, not at each keystroke, so a half-typed
            // number is not judged or refused.
            connect(field, &QLineEdit::editingFinished, this, [this, i] { Edited(i); });
            if (b.rule == PrefRule::Zone) {
                field->setToolTip(Text(b.caption));
                field->setAccessibleName(Text(b.caption));
                legend()->placeLimitField(b.element, field);
            } else {
                addLabelled(field);
            }
            control = field;
            break;
        }
        case PrefControl::Integer: {
            auto* spin = new QSpinBox(host);
            // The range is set before the signal is connected. With a minimum above 0 the box
            // moves its value at once, and Edited would then meet a null controls_[i].
            spin->setRange(static_cast<int>(b.min), static_cast<int>(b.max));
            spin->setMaximumWidth(70);
            connect(spin, &QSpinBox::valueChanged, this, [this, i] { Edited(i); });
            addLabelled(spin);
            control = spin;
            break;
        }
        case PrefControl::Choice: {
            auto* popup = new QComboBox(host);
            popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            connect(popup, &QComboBox::currentIndexChanged, this, [this, i] { Edited(i); });
            addLabelled(popup);
            control = popup;
            break;
        }
        case PrefControl::Colour: {
            auto* swatch = new ColorSelector(host);
            swatch->setFixedSize(swatch->sizeHint());
            // Edited runs only when PickColour returns true. The caption serves as its title,
            // without the colon it has as a label.
            connect(swatch, &ColorSelector::pressed, this, [this, i, swatch] {
                if (swatch->PickColour(Text(PrefBindings()[i].caption).remove(QLatin1Char(':'))))
                    Edited(i);
            });
            addLabelled(swatch);
            control = swatch;
            break;
        }
        case PrefControl::Shown: {
            auto* shown = new QLabel(host);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            shown->setMinimumWidth(160);
            addLabelled(shown);
            control = shown;
            // A shown name is changed with a button on the line below it.
            const auto chooser = [&](const QString& caption, const char* name, void (WinPreferences::*choose)()) {
                auto* button = new QPushButton(caption, host);
                button->setObjectName(QString::fromLatin1(name));
                grid->addWidget(button, row + 1, column + 1, Qt::AlignLeft);
                // Reserves the button's place. In a group with one pair per row, a label in row 0
                // leaves next at 1; the button takes row 1 and next moves on to 2, where the
                // following setting goes.
                ++*next;
                connect(button, &QPushButton::clicked, this, choose);
                return button;
            };
            if (b.rule == PrefRule::LogoFile)
                logoButton_ = chooser(QStringLiteral("Choose Logo..."), "BtnOpenLogoFile", &WinPreferences::ChooseLogo);
            if (b.rule == PrefRule::LibraryFolder)
                chooser(QStringLiteral("Choose Folder..."), "BtnChooseLibraryFolder", &WinPreferences::ChooseLibraryFolder);
            if (b.rule == PrefRule::RefLabel)
                chooser(QStringLiteral("Open..."), "BtnOpenPRxxxRef", &WinPreferences::ChooseWhiteReference);
            break;
        }
        }
        // For a radio pair this names the first button. LoadBinding finds the second by the same
        // name with "Other" added, so the two names have to stay in step.
        control->setObjectName(name);
        controls_[i] = control;
    }

    // rowCount() names a row past the last one used, so this empty row takes up the spare height
    // and the boxes stay at the top.
    for (QGridLayout* grid : pageGrids) {
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    for (auto& [key, g] : groups) {
        // The same device sideways: an empty last column takes the spare width and keeps the
        // labels next to their controls.
        if (!g.tabs) g.grid->setColumnStretch(g.grid->columnCount(), 1);
        for (auto& [tab, cell] : g.tabGrids) cell.first->setColumnStretch(cell.first->columnCount(), 1);
    }
    ShowPage(0);
}

// Serves both the segment buttons and direct calls, and ignores a page out of range. Checking the
// segment does not emit idClicked, so it does not call back into this method.
void WinPreferences::ShowPage(int page)
{
    if (page < 0 || page >= pages_->count()) return;
    pages_->setCurrentIndex(page);
    if (QAbstractButton* segment = segments_->button(page)) segment->setChecked(true);
}

int WinPreferences::CurrentPage() const { return pages_->currentIndex(); }

QWidget* WinPreferences::Control(std::string_view name) const
{
    // Searches children at any depth by object name, which for a setting is the control column of
    // its binding; null when no child has that name.
    return findChild<QWidget*>(Text(name));
}

void WinPreferences::Load()
{
    for (std::size_t i = 0; i < controls_.size(); ++i) LoadBinding(i);
}

// Shows the binding's setting without running any handler, and remembers what the control then holds, so
// that closing stores only what the user changed afterwards.
void WinPreferences::LoadBinding(std::size_t i)
{
    const PrefBinding& b = PrefBindings()[i];
    QWidget* control = controls_[i];
    // The blocker silences the control itself, and loading_ makes Edited return if a signal still
    // reaches it. Without them, showing a value would count as the user's edit and store it again.
    const QSignalBlocker block(control);
    loading_ = true;
    bool standIn = false;
    switch (b.kind) {
    case PrefControl::Check:
        static_cast<QCheckBox*>(control)->setChecked(BindingFlag(app_, b));
        break;
    case PrefControl::RadioPair: {
        const bool first = BindingFlag(app_, b);
        // The button to be chosen is checked, and the other is never unchecked directly, because
        // an exclusive radio button that is on ignores setChecked(false). Either button may change
        // here, so both are blocked.
        auto* other = control->parentWidget()->findChild<QRadioButton*>(Text(b.control) + QStringLiteral("Other"));
        const QSignalBlocker blockOther(other);
        (first ? static_cast<QRadioButton*>(control) : other)->setChecked(true);
        break;
    }
    case PrefControl::Number:
        static_cast<QLineEdit*>(control)->setText(QString::fromStdString(BindingText(app_, b)));
        break;
    case PrefControl::Integer:
        // Clamped while still 64 bits wide, so the cast to int cannot cut off a large value. With
        // bounds 1 and 9 a stored 12 shows as 9; the baseline is then 9 too, so closing alone does
        // not store it.
        static_cast<QSpinBox*>(control)->setValue(static_cast<int>(
            std::clamp<std::int64_t>(BindingInteger(app_, b), static_cast<std::int64_t>(b.min),
                                     static_cast<std::int64_t>(b.max))));
        break;
    case PrefControl::Choice: {
        auto* popup = static_cast<QComboBox*>(control);
        const ChoiceState state = BindingChoice(app_, b);
        popup->clear();
        int widest = 0;
        for (const std::string& row : state.rows) {
            popup->addItem(QString::fromStdString(row));
            widest = std::max(widest, popup->fontMetrics().horizontalAdvance(QString::fromStdString(row)));
        }
        // Room for the longest row beside the arrow, whatever the style's own estimate.
        popup->setMinimumWidth(widest + 44);
        // A selected row of -1 leaves the popup with nothing chosen.
        popup->setCurrentIndex(state.selected);
        standIn = state.standIn;
        break;
    }
    case PrefControl::Colour:
        static_cast<ColorSelector*>(control)->setColour(BindingColour(app_, b));
        break;
    case PrefControl::Shown:
        static_cast<QLabel*>(control)->setText(QString::fromStdString(BindingText(app_, b)));
        break;
    }
    // Any reload of the logo's binding passes here, so a change to another setting in its group
    // also brings the button in line with the flag.
    if (b.rule == PrefRule::LogoFile && logoButton_) logoButton_->setEnabled(app_.PDFReportUseLogo);
    loading_ = false;
    // A row that only stands in for the stored value counts as changed, so that closing stores it.
    baseline_[i] = standIn ? QVariant() : ControlState(i);
}

QVariant WinPreferences::ControlState(std::size_t i) const
{
    const QWidget* control = controls_[i];
    switch (PrefBindings()[i].kind) {
    case PrefControl::Check:
    case PrefControl::RadioPair:
        return static_cast<const QAbstractButton*>(control)->isChecked();
    case PrefControl::Number:
        return static_cast<const QLineEdit*>(control)->text();
    case PrefControl::Integer:
        return static_cast<const QSpinBox*>(control)->value();
    case PrefControl::Choice:
        return static_cast<const QComboBox*>(control)->currentIndex();
    case PrefControl::Colour:
        return static_cast<qulonglong>(static_cast<const ColorSelector*>(control)->colour().value);
    case PrefControl::Shown:
        return static_cast<const QLabel*>(control)->text();
    }
    return {};
}

// A control's new value goes into App at once; the controls of its group then show what App holds, which
// is the refused entry's value in force, or what a change derived (the monitor model, pushed-up zones).
void WinPreferences::Edited(std::size_t i, bool fromClose)
{
    // A field that had the focus reports its edit again as the closing window hides: closing stored it.
    if (loading_ || (closed_ && !fromClose) || ControlState(i) == baseline_[i]) return;
    const PrefBinding& b = PrefBindings()[i];
    QWidget* control = controls_[i];
    switch (b.kind) {
    case PrefControl::Check:
    case PrefControl::RadioPair:
        StoreBindingFlag(app_, b, static_cast<QAbstractButton*>(control)->isChecked());
        break;
    case PrefControl::Number: {
        // Taken before the store, because one raised limit may change later ones too and
        // ShowEditedZones finds those by comparing.
        const std::array<double, 4> zonesBefore = app_.DiffZoneValues;
        const StoreResult result =
            StoreBindingText(app_, b, static_cast<QLineEdit*>(control)->text().trimmed().toStdString());
        if (!result.accepted) hooks_.showMessage(QString::fromStdString(result.message));
        // Returns without ReloadGroup, which would put the limits back in the form they had when
        // the window opened.
        if (b.rule == PrefRule::Zone && !fromClose) {
            ShowEditedZones(i, zonesBefore, result.accepted);
            return;
        }
        break;
    }
    case PrefControl::Integer:
        // The spin box got its range from the same min and max the store checks, so the result is
        // not looked at.
        StoreBindingText(app_, b, std::to_string(static_cast<QSpinBox*>(control)->value()));
        break;
    case PrefControl::Choice: {
        auto* popup = static_cast<QComboBox*>(control);
        StoreBindingChoice(app_, b, popup->currentIndex(), popup->currentText().toStdString());
        break;
    }
    case PrefControl::Colour:
        StoreBindingColour(app_, b, static_cast<ColorSelector*>(control)->colour());
        break;
    case PrefControl::Shown:
        // A label cannot be edited; the Choose methods store the new value themselves and reload
        // it.
        break;
    }
    // Skipped while closing: a reload would overwrite fields of the same group that the closing
    // loop has not reached yet, and what was typed there would be lost.
    if (!fromClose) ReloadGroup(i);
}

// The fields an edit of a zone limit touched show two decimals: the edited one (its new value, or the value
// in force after a refusal, selected for retyping) and every limit it pushed up. The others keep their
// text as the window opened with it.
void WinPreferences::ShowEditedZones(std::size_t edited, const std::array<double, 4>& before, bool accepted)
{
    for (std::size_t j = 0; j < controls_.size(); ++j) {
        const PrefBinding& b = PrefBindings()[j];
        if (b.rule != PrefRule::Zone) continue;
        const auto element = static_cast<std::size_t>(b.element);
        // If an edit of the first limit turns 1, 2, 3, 4 into 2.5, 2.5, 3, 4, the first two fields
        // are rewritten and the last two skipped. The edited field is rewritten even when its
        // limit did not change, since a refused entry may still stand in it.
        if (j != edited && app_.DiffZoneValues[element] == before[element]) continue;
        auto* field = static_cast<QLineEdit*>(controls_[j]);
        const QSignalBlocker block(field);
        field->setText(QString::fromStdString(EditedZoneText(app_, b)));
        // The new text becomes the baseline. Otherwise a limit of 0.126 now shown as 0.13 would
        // look edited, and closing would store the rounded number.
        baseline_[j] = ControlState(j);
    }
    if (!accepted) static_cast<QLineEdit*>(controls_[edited])->selectAll();
}

// Includes the edited control itself, which is how a refused entry gives way to the value in
// force. The page is compared as well, because group titles repeat between pages.
void WinPreferences::ReloadGroup(std::size_t i)
{
    const PrefBinding& edited = PrefBindings()[i];
    for (std::size_t j = 0; j < controls_.size(); ++j) {
        const PrefBinding& b = PrefBindings()[j];
        if (b.page == edited.page && b.group == edited.group) LoadBinding(j);
    }
}

// Goes through the check boxes and not straight to App, so each box that changes runs Edited and
// is stored before the group reloads; boxes already in the wanted state emit nothing. The cast
// requires that a binding with a tab name is a Check.
void WinPreferences::SetShowAll(std::string_view tab, bool on)
{
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (PrefBindings()[i].tab == tab) static_cast<QCheckBox*>(controls_[i])->setChecked(on);
}

void WinPreferences::ChooseLogo()
{
    const QString path = hooks_.chooseLogoFile();
    if (path.isEmpty()) return; // a cancel keeps the logo in force
    const StoreResult result = StoreLogoFile(app_, path);
    if (!result.accepted) hooks_.showMessage(QString::fromStdString(result.message));
    // Runs after a refusal as well, so the label shows what App holds in either case.
    ReloadRule(static_cast<int>(PrefRule::LogoFile));
}

void WinPreferences::ChooseWhiteReference()
{
    const QString path = hooks_.chooseReferenceFile();
    if (path.isEmpty()) return; // a cancel keeps the reference in force
    const std::string refusal = LoadWhiteReference(app_, path);
    if (!refusal.empty()) hooks_.showMessage(QString::fromStdString(refusal));
    // App has the new reference at once, without waiting for the window to close.
    ReloadRule(static_cast<int>(PrefRule::RefLabel));
}

void WinPreferences::ChooseLibraryFolder()
{
    const QString path = hooks_.chooseLibraryFolder();
    if (path.isEmpty()) return; // a cancel keeps the folder in force
    const StoreResult result = StoreLibraryFolder(app_, path);
    if (!result.accepted) hooks_.showMessage(QString::fromStdString(result.message));
    ReloadRule(static_cast<int>(PrefRule::LibraryFolder));
}

// Reloads bindings by rule wherever they stand, and leaves the rest of their group as it is.
void WinPreferences::ReloadRule(int rule)
{
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (static_cast<int>(PrefBindings()[i].rule) == rule) LoadBinding(i);
}

// Only controls that differ from their baseline are stored. If one zone limit pushes up the next,
// that next field still holds its old text, which equals its baseline, so the pushed value in App
// is not overwritten.
bool WinPreferences::StoreAndSave()
{
    // A field still being typed in has had no handler yet: store it, and every other control the user
    // changed without one, then write once.
    for (std::size_t i = 0; i < controls_.size(); ++i) Edited(i, true);
    std::string error;
    // On failure App keeps the new settings for this run; only the file lacks them.
    if (!WritePreferences(app_, hooks_.preferencesPath, &error)) {
        hooks_.showMessage(QString::fromStdString(error));
        return false;
    }
    return true;
}

void WinPreferences::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        // Set before storing, because a message box shown meanwhile can take the focus from a
        // field, whose editingFinished would then store it a second time. A further close event
        // finds the flag set and writes nothing.
        closed_ = true;
        StoreAndSave();
    }
    // Accepted even when the write failed; the message has been shown by then.
    event->accept();
}

// Hands out one window at a time, created on first request and not yet shown. It deletes itself on
// closing, so callers should ask again and not keep the pointer.
WinPreferences* WinPreferencesInstance()
{
    QPointer<WinPreferences>& window = Instance();
    if (window.isNull()) {
        window = new WinPreferences(AppInstance());
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window.data();
}

} // namespace kv
