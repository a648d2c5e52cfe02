#pragma once
// The 2-D graph window: groups of specimens plotted one computed quantity against another, with markers,
// connecting lines, pair lines with arrowheads and the spectral locus, printed or saved as a picture.
//
// The window is thin. Its groups are a DataGroupList (specimen copies, points, row and Show flag as one
// entry), the axis quantities come from model/AxisQuantities, the graph set-up from Graph2DAxes, and the
// drawing from the Graph2D engine behind the Graph2DView. The controls sit at the fixed places of a
// 960 x 560 layout; every opening starts from the program's 2-D graph defaults (App.Graph2D*), and what
// the user sets lasts while the window is open.
//
// Groups come from specimens dragged out of a collection window (the program's specimen drag form, or
// specimen records as text) and from Edit > Paste of specimen records in either list; each drop or paste
// makes one whole group, or nothing when what came holds no specimen or a record is refused.
#include "collection/ClipboardListBoxes.h"
#include "collection/MenuBar.h"
#include "graph/widgets/Graph2DView.h"
#include "graph2d/DataGroups.h"

#include <QMainWindow>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace kv {

class CollectionDialogs;
class ColorSelector;
class UpDownArrows;

class WinGraph2D : public QMainWindow, public Graph2DClipboardOwner {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 960;
    static constexpr int kDesignHeight = 560;
    static constexpr int kMinimumWidth = 942;
    static constexpr int kMinimumHeight = 563;
    // Specimens pasted or dropped hold input at any count, and show the progress dialog from these counts on: a
    // paste costs about 10 microseconds a record (read and computed over the cores, then copied into the group),
    // so it shows from where it comes to a sixth of a second, as the collection window's list commands do. A drop
    // costs about 3 to 4 (each specimen copied), and the dialog itself a quarter of a second here (the window
    // loses the keyboard to it and draws its graph anew for that): it shows from where the drop nears half a
    // second, so that a drop of 100,000 is not made twice as slow by the sign that it is slow.
    static constexpr std::int64_t kPasteProgressFrom = 10000;
    static constexpr std::size_t kDropProgressFrom = 130000;

    explicit WinGraph2D(std::shared_ptr<CollectionDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~WinGraph2D() override;

    // The program's menu bar for this window (File > Print, Page Setup and Save Graph, Edit > Copy and Paste
    // are bound here).
    void installMenuBar(QMenuBar* bar);
    QMenuBar* installedMenuBar() const { return menuBar_; }

    DataGroupList& groups() { return groups_; }
    PointListModel& points() { return *points_; }
    // The graph as drawn: the groups' latest points and looks are handed to it first.
    Graph2D& graph();
    // The selected group row, -1 for none.
    int selectedGroup() const;
    void selectGroup(int row);

    // ---- Clipboard (Graph2DClipboardOwner) ----
    // The window has nothing to copy: Copy is disabled rather than emptying the clipboard.
    QString ProcessCopyString() override { return {}; }
    bool OffersCopy() const override { return false; }
    // Specimen records become one new group; a text without a record, or with a refused record, adds
    // nothing and says why.
    void ProcessPasteString(const QString& text) override;
    void ProcessPasteText(const PastedText& text) override;

    // ---- Drops on the group list ----
    bool canAcceptDrop(const QMimeData* mime) const;
    // One new group from the dragged specimens; false (nothing added) when they cannot be had.
    bool dropSpecimens(const QMimeData* mime);

    // ---- Commands ----
    void PopHAxis_Change();
    void PopVAxis_Change();
    void DrawLocus();
    // Asks before deleting the selected group; true when it was deleted.
    bool AskDeleteGroups();
    void DeleteGroups();
    bool filePrint();
    bool filePageSetup();
    bool fileSaveGraph();
    G2DPrintSetup& printSetup() { return printSetup_; }
    void ShowPage(int page);

    // ---- Controls, named as in the layout ----
    Graph2DView* ClrGraph = nullptr;
    CustomListBoxGraph2D* LstGraphSets = nullptr;
    CustomListBoxGraph2D* LstSpecimens = nullptr;
    QToolButton* BvlGraph2D = nullptr;
    QToolButton* BvlGroup2D = nullptr;
    QToolButton* BvlLocus2D = nullptr;
    QStackedWidget* Pnl2DProperties = nullptr;
    // Graph page
    QLineEdit* FldTitle = nullptr;
    QComboBox* PopGraphType = nullptr;
    QComboBox* PopPolarType = nullptr;
    QComboBox* PopHAxis = nullptr;
    QComboBox* PopVAxis = nullptr;
    QCheckBox* ChkShowGrid = nullptr;
    ColorSelector* CSelGrid = nullptr;
    ColorSelector* CSelBackground = nullptr;
    // Group page
    QRadioButton* RdoMarker = nullptr;
    QRadioButton* RdoSpecimen = nullptr;
    ColorSelector* CSelMarker = nullptr;
    QLineEdit* FldMarkerSize = nullptr;
    UpDownArrows* ArwMarkerSize = nullptr;
    ColorSelector* CSelMarkerOutline = nullptr;
    QCheckBox* ChkConnect = nullptr;
    QCheckBox* ChkJoin = nullptr;
    ColorSelector* CSelConnect = nullptr;
    QLineEdit* FldConnectLineWidth = nullptr;
    UpDownArrows* ArwConnectLineWidth = nullptr;
    QCheckBox* ChkPair = nullptr;
    QComboBox* PopPairGroup = nullptr;
    ColorSelector* CSelPair = nullptr;
    QLineEdit* FldPairLineWidth = nullptr;
    UpDownArrows* ArwPairLineWidth = nullptr;
    QCheckBox* ChkArrowHeads = nullptr;
    QLineEdit* FldArrowLength = nullptr;
    UpDownArrows* ArwArrowLength = nullptr;
    QLineEdit* FldArrowWidth = nullptr;
    UpDownArrows* ArwArrowWidth = nullptr;
    // Locus page
    QCheckBox* ChkShowLocus = nullptr;
    QComboBox* PopLocus = nullptr;
    QLineEdit* FldLocusLineWidth = nullptr;
    UpDownArrows* ArwLocusLineWidth = nullptr;
    ColorSelector* CSelLocus = nullptr;

    // The locus settings as the Locus page holds them.
    bool showLocus() const { return showLocus_; }
    int locusType() const { return locusType_; }
    double locusLineWidth() const { return locusLineWidth_; }
    Colour32 locusColour() const { return locusColour_; }

    // The look a group made now would take from the group page.
    NewGroupLook newGroupLook() const;

signals:
    void windowClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFrame(QWidget* content);
    void BuildGraphPage(QWidget* page);
    void BuildGroupPage(QWidget* page);
    void BuildLocusPage(QWidget* page);
    void ApplyAppDefaults();
    void InitializeGraph();
    void ConnectHandlers();
    // Marks the groups for handing to the graph at its next paint, and repaints.
    void Redraw();
    Graph2D& engine();
    void AxisChanged(bool horizontal);
    void GroupSelected();
    void LoadGroupPage(int row);
    void RefillPairPopup();
    // A new group of copies of the specimens, named after its row to be; nothing when storage for the
    // copies cannot be had. The progress is told the specimens copied so far.
    std::unique_ptr<DataGroup> MakeGroup(std::span<const std::shared_ptr<Specimen>> specimens,
                                         const std::function<void(std::size_t)>& progress);
    // Appends the group as the last row, selected, and shows it; says so when no group could be made.
    bool ShowNewGroup(std::unique_ptr<DataGroup> group);
    void EnableMenuItems(QMenuBar& bar, MenuEnabling why);
    // Applies f to the selected group's plotted set and redraws; nothing without a selected group or
    // while the page is being loaded from a group.
    void EditSelected(const std::function<void(G2DGroup&)>& f);
    // The up-down arrows of a number field: steps the field's whole number within 1 and top, writes it back
    // and hands it on.
    void StepField(QLineEdit* field, int step, int top, const std::function<void(double)>& apply);
    void PickColour(ColorSelector* swatch, const QString& prompt, const std::function<void(Colour32)>& apply);

    std::shared_ptr<CollectionDialogs> dialogs_;
    DataGroupList groups_;
    std::unique_ptr<PointListModel> points_;
    G2DStoredPrintSetup printSetup_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* content_ = nullptr;
    bool plotChanged_ = true;
    bool updating_ = false; // the group page is being loaded from a group: its handlers write nothing
    bool showLocus_ = false;
    int locusType_ = 0;
    double locusLineWidth_ = 1.0;
    Colour32 locusColour_{};
    Colour32 gridColour_{};
    double aspectRatio_ = 0.0;
    bool resizing_ = false;
    int hAxis_ = 7;
    int vAxis_ = 8;
};

// The one 2-D graph window, built and shown when none is open.
WinGraph2D* WinGraph2DInstance();
// The open window, or null.
WinGraph2D* WinGraph2DIfOpen();

} // namespace kv
