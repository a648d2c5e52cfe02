#pragma once
// The difference window: reference and test lists, the selected test's differences and verdict, the
// statistics of all tests, the spectral difference graph, and the settings they are computed under. It
// reads its controls, hands them to the difference engine and shows what the engine holds; every
// difference, verdict and statistic comes from the engine's tests.
#include "collection/ClipboardListBoxes.h"
#include "collection/CollectionDialogs.h"
#include "model/DifferenceEngine.h"
#include "model/DifferenceExport.h"
#include "model/DifferenceSettingsFile.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QPushButton;
class QSlider;
class QStackedWidget;
class QCheckBox;

namespace kv {

class ColorPatch;
class ColorSelector;
class Graph2DView;
class DifferenceListModel;
class UpDownArrows;

// The questions the window asks; tests answer them.
class DifferenceDialogs : public QtCollectionDialogs {
public:
    // A settings file to write (proposed name given) or to read; empty when cancelled.
    virtual QString chooseSettingsFileToSave(QWidget* parent, const QString& proposedPath);
    virtual QString chooseSettingsFileToOpen(QWidget* parent);
    // The difference export file to write (proposed name given); empty when cancelled.
    virtual QString chooseExportFileToSave(QWidget* parent, const QString& proposedPath);
};

class WinDifference : public QMainWindow, public DifferenceClipboardOwner {
    Q_OBJECT

public:
    explicit WinDifference(QWidget* parent = nullptr);
    ~WinDifference() override;

    // ---- For measurement windows and drops: copies join the lists, computed under this window's settings.
    void AddReference(const Specimen& specimen);
    void AddTest(const Specimen& specimen);
    void addReferences(const std::vector<std::shared_ptr<Specimen>>& specimens);
    void addTests(const std::vector<std::shared_ptr<Specimen>>& specimens);

    // Removes the selected rows of a list (Backspace or Delete in it).
    void deleteSelectedReferences();
    void deleteSelectedTests();
    // Moves test rows so they stand before row `before`; each test keeps its results.
    void moveTests(const std::vector<std::size_t>& rows, std::size_t before);
    // A drop of specimens or of their clipboard text onto a list (0 references, 1 tests); true when taken.
    bool dropSpecimens(const QMimeData* mime, int list);

    // ---- Clipboard: the list that last had the focus (0 references, 1 tests).
    QString ProcessCopyString() override;
    void ProcessPasteString(const QString& text) override;
    bool OffersCopy() const override;
    void setSelectedList(int list) { selectedList_ = list; }

    // ---- Settings: what the fields show is always what the engine uses.
    const DifferenceEngine& engine() const { return engine_; }
    DifferenceSettings settings() const;
    // Applies settings (all at once, then one recomputation) and shows them.
    void applySettings(const DifferenceSettings& settings);
    bool saveSettingsFile();
    bool openSettingsFile();

    // The selected test row, or -1; shows its differences.
    int selectedTest() const;
    void selectTest(int row);

    // Writes the tests' differences to a file the user chooses. False when nothing was written: no tests,
    // the file dialog cancelled, or the write failed (the old file is then left as it was).
    enum class ExportOutcome { NoTests, Cancelled, Written, Failed };
    ExportOutcome exportDifferences(const DiffExportOptions& options);
    // Opens the export dialog (Export Differences...).
    void showExportDialog();
    // Brings up the chart difference map (Show Chart).
    void showChart();

    // Save Graph and Print act on the difference graph.
    bool fileSaveGraph();
    bool filePrint();

    void installMenuBar(QMenuBar* bar);
    bool hasMenuBar() const { return menuBar_ != nullptr; }
    void setDialogs(std::shared_ptr<DifferenceDialogs> dialogs);
    Graph2DView* graphView() const { return DiffGraph; }

signals:
    // The lists, their results or the settings changed.
    void resultsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createReadout(QWidget* w);
    void createPropertiesPanel(QWidget* w);
    void connectControls();
    void loadSettingsFromApp();
    void loadGraphLookFromApp();
    void showSettings();
    void showViewing();
    void refresh(); // lists, statistics and the selected test, after any change in the engine
    void showStatistics();
    void showSelectedTest();
    void markPairedReference(); // selects and shows the selected test's reference
    void clearDifferences();
    void showPage(int page);
    void updateObsIllum();
    void viewingControlChanged();
    void laFieldEdited();
    void weightFieldEdited(QLineEdit* field);
    void thresholdFieldEdited(QLineEdit* field);
    void lineWidthEdited();
    void applyGraphLook();
    void chooseGraphColour(ColorSelector* selector, const QString& prompt);
    void updateMenuItems();
    std::vector<std::size_t> selectedRows(int list) const;
    QLabel* label(const char* name) const;

    DifferenceEngine engine_;
    std::shared_ptr<DifferenceDialogs> dialogs_;
    int selectedList_ = 0;
    bool updating_ = false;

    // Graph look.
    Colour32 lineColour_ = Colour32::fromRgb(0, 0, 0);
    int lineWidth_ = 1;

public:
    // Controls, by the names the rest of the program and the tests use.
    QWidget* content_ = nullptr;
    CustomListBoxDifference* LstReference = nullptr;
    CustomListBoxDifference* LstTest = nullptr;
    QLabel* LblNRefSpecimens = nullptr;
    QLabel* LblNTestSpecimens = nullptr;
    Graph2DView* DiffGraph = nullptr;
    ColorPatch* ColorPatch1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QStackedWidget* PnlDensity = nullptr;
    QStackedWidget* PnlProperties = nullptr;
    QPushButton* BtnShowChart = nullptr;
    QPushButton* BvlDeltaE = nullptr;
    QPushButton* BvlGraph = nullptr;
    QPushButton* BvlChromaticity = nullptr;
    QPushButton* BtnSaveDiffSet = nullptr;
    QPushButton* BtnOpenDiffSet = nullptr;
    QLabel* LblDiffSetFile = nullptr;
    QLabel* TxtObsIllum = nullptr;
    QLabel* LblPassFail = nullptr;
    QComboBox* PopPFMetric = nullptr;
    QComboBox* PopObserver = nullptr;
    QComboBox* PopIlluminant = nullptr;
    QComboBox* PopViewCond = nullptr;
    QSlider* SldLa = nullptr;
    QLineEdit* FldCIECAM02La = nullptr;
    QCheckBox* ChkShowGrid = nullptr;
    ColorSelector* CSelBackground = nullptr;
    ColorSelector* CSelGrid = nullptr;
    ColorSelector* CSelLine = nullptr;
    QLineEdit* FldLineWidth = nullptr;
    UpDownArrows* UpDownArrows3 = nullptr;
    std::map<QLineEdit*, double DifferenceThresholds::*> thresholdFields_;
    std::map<QLineEdit*, double DifferenceWeights::*> weightFields_;

private:
    DifferenceListModel* refModel_ = nullptr;
    DifferenceListModel* testModel_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
};

// The one difference window, made on first use with the program's menu bar (WindowMenuBar; none without
// the program). Closing it destroys it.
WinDifference* WinDifferenceInstance();
// The difference window if one was made, else nullptr: for windows that must not make an empty one.
WinDifference* ExistingWinDifference();

} // namespace kv
