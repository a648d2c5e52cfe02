#pragma once
// The spectral match search window: reference specimens gathered by drag or paste, the open collections to
// look in, and the matches of each reference, closest first, drawn against it and written to a text file.
//
// The window reads collections and never changes them. A reference is the window's own copy, computed
// under the window's viewing settings; a match is a read-only look at a collection's specimen. The rows of
// "Search Within:" stand for open collection windows, not titles: a window that opens or shows gets its
// row (ticked), one that closes or hides loses it, and a renamed window keeps its row with the new title.
// The search itself is the model's engine (model/SpectralSearch), run under the progress dialog.
//
// Use from the shell:
//   WinSearch* w = WinSearchInstance();      // the one window, built when none is open
//   w->installMenuBar(shell.CreateMenuBar(w));
#include "collection/ClipboardListBoxes.h"
#include "model/SpectralSearch.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QPushButton;
class QSlider;
class QStackedWidget;
class QStandardItemModel;
class QTableWidget;

namespace kv {

class ColorPatch;
class ColorSelector;
class Graph2DView;
class WinCollection;

class WinSearch : public QMainWindow, public SearchClipboardOwner {
    Q_OBJECT
public:
    static constexpr int kWidth = 952;
    static constexpr int kHeight = 661;
    // References dropped or pasted hold input at any count, and show the progress dialog from these counts on,
    // where they come to a sixth of a second as the collection window's list commands do: a drop costs about 20
    // microseconds a reference (copied, computed and listed), a paste about 9 (read, copied and computed over the
    // cores, then listed).
    static constexpr std::size_t kDropProgressFrom = 5000;
    static constexpr std::int64_t kPasteProgressFrom = 10000;

    // Where the window meets the user outside itself; tests replace them.
    struct Hooks {
        std::function<void(QWidget* parent, const QString& text)> showMessage;
        // The save dialog: a path, or empty when the user cancels.
        std::function<QString(QWidget* parent, const QString& proposedName)> chooseSaveFile;
    };
    static void SetDefaultHooks(Hooks hooks);

    explicit WinSearch(QWidget* parent = nullptr);
    ~WinSearch() override;

    // Binds File > Export, Edit > Copy and Edit > Paste of the window's bar and its enabling.
    void installMenuBar(QMenuBar* bar);

    // ---- References ----
    // Copies of the specimens, computed under the window's viewing settings, appended as references.
    void addReferences(const std::vector<std::shared_ptr<Specimen>>& specimens);
    // A drop on the reference list: specimens dragged from a collection window (whichever window they come
    // from), or specimen text. False, with a message where there is something to say, when refused.
    bool dropOnReferences(const QMimeData* mime);
    void ProcessPasteString(const QString& text) override;
    void ProcessPasteText(const PastedText& text) override;
    QString ProcessCopyString() override;
    const std::vector<std::shared_ptr<Specimen>>& references() const { return references_; }

    // ---- Collections to search ----
    int collectionRowCount() const;
    WinCollection* collectionAt(int row) const;
    QString collectionTitleAt(int row) const;
    bool collectionChecked(int row) const;
    void setCollectionChecked(int row, bool checked);

    // ---- Search, results and export ----
    void BtnSearch_Action();
    void BtnClear_Action();
    // The search that stands (none before the first search and after Clear).
    const std::optional<SearchOutcome>& outcome() const { return outcome_; }
    double tolerance() const { return tolerance_; }
    void setTolerancePosition(int hundredths); // the slider, 5 to 15
    // Takes the tolerance typed in its field; a text that is no number within the slider's range is refused
    // with a message and the field shows the tolerance in force again.
    bool takeTypedTolerance();
    QLineEdit* toleranceField() const { return FldTolerance; }
    // Selecting a reference lists its matches; selecting a match draws it against its reference.
    void selectReference(int row);
    void selectResult(int row);
    int resultRowCount() const;
    QString resultCell(int row, int column) const;
    // File > Export: the standing search to a file the user names. True when a file was written.
    bool ExportSearchResults();

    // ---- Graph appearance ----
    void setShowGrid(bool on);
    void setLineWidthText(const QString& text);
    Graph2DView& spectrumGraph() const { return *SpectrumGraph; }
    ColorPatch& colorPatch() const { return *ColorPatch1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void setUpGraph();
    void takeViewingSettings();
    void listOpenCollections();
    void followCollection(WinCollection* window);
    void forgetCollection(const QObject* window);
    void addReferenceRow(const Specimen& specimen);
    void showReferenceCurve(const Specimen& reference, const Specimen* match);
    void clearResultRows();
    int selectedReferenceRow() const;
    void updateMenuItems();
    void showPage(int page);
    const Hooks& hooks() const;

    // Viewing settings taken when the window opens.
    int observer_ = 0;
    Spectrum401 illuminant_{};
    RGBMatrix rgbMatrix_{};
    double invGamma_ = 0.0;

    std::vector<std::shared_ptr<Specimen>> references_;
    std::optional<SearchOutcome> outcome_;
    double tolerance_ = 0.05;
    int lineWidth_ = 2;
    bool updating_ = false;
    int shownReference_ = -1; // index into outcome_ of the reference whose matches are listed

    QTableWidget* LstCollection = nullptr;
    // The windows the rows stand for, held as plain objects: a window that is being destroyed is no longer
    // a collection window, and is compared by identity only.
    std::vector<QPointer<QObject>> collectionRows_;
    CustomListBoxSearch* LstReference = nullptr;
    QStandardItemModel* referenceModel_ = nullptr;
    CustomListBoxSearch* LstResults = nullptr;
    QStandardItemModel* resultModel_ = nullptr;
    QPushButton* BtnSearch = nullptr;
    QPushButton* BtnClear = nullptr;
    Graph2DView* SpectrumGraph = nullptr;
    ColorPatch* ColorPatch1 = nullptr;
    QStackedWidget* PnlProperties = nullptr;
    QPushButton* BvlDeltaE = nullptr;
    QPushButton* BvlGraph = nullptr;
    QSlider* SldTolerance = nullptr;
    QLineEdit* FldTolerance = nullptr;
    QCheckBox* ChkShowGrid = nullptr;
    ColorSelector* RctGrid = nullptr;
    ColorSelector* RctBackground = nullptr;
    ColorSelector* RctLine = nullptr;
    QLineEdit* FldLineWidth = nullptr;
    QMenuBar* menuBar_ = nullptr;
};

// The one search window, built when none is open.
WinSearch* WinSearchInstance();
// The search window when one is open, without building one.
WinSearch* WinSearchIfOpen();

} // namespace kv
