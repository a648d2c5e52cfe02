#pragma once
// The lighting window: the test light sources dropped on it, pasted into it or handed over by the
// light-source measurement window, and for the selected one its chromaticity, CIE 13.3 colour rendering
// indices and the ANSI/IES TM-30 graphs. Each source is the window's own copy of the specimen it was
// given; every value shown is one the specimen already carries.
#include "collection/ClipboardListBoxes.h"
#include "colour/Grid.h"
#include "lighting/LightingExchange.h"
#include "model/Specimen.h"

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;

namespace kv {

class Graph2DView;

// The questions the window asks, behind one interface so that tests can answer them.
class LightingDialogs {
public:
    enum class PatchAnswer { Yes, No, Cancel };
    virtual ~LightingDialogs() = default;
    // "Do you want to include the individual patch values?" with Yes, No and Cancel.
    virtual PatchAnswer askPatchValues(QWidget* parent) = 0;
    // A save dialog titled `caption` (the question before a file is replaced takes the same title), proposing
    // the name, offering files of the filter ("Text (*.txt)"); the empty text when cancelled.
    virtual QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                                   const QString& filter) = 0;
    virtual void showMessage(QWidget* parent, const QString& message) = 0;
};

class QtLightingDialogs : public LightingDialogs {
public:
    PatchAnswer askPatchValues(QWidget* parent) override;
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                           const QString& filter) override;
    void showMessage(QWidget* parent, const QString& message) override;
};

class WinLighting : public QMainWindow, public LightingClipboardOwner {
    Q_OBJECT
public:
    static constexpr int kWidth = 955;
    static constexpr int kHeight = 720;
    // Sources pasted or dropped hold input at any count, and show the progress dialog from these counts on, where
    // they come to a sixth of a second as the collection window's list commands do: a paste costs about 30
    // microseconds a lamp (read and computed, TM-30 and all, over the cores), a drop about 10 (each lamp copied).
    static constexpr std::int64_t kPasteProgressFrom = 5000;
    static constexpr std::size_t kDropProgressFrom = 10000;

    explicit WinLighting(std::shared_ptr<LightingDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~WinLighting() override;

    // Where the picture behind the colour vector graphic comes from, asked when the first window opens;
    // without a source the window draws its own.
    static void SetVectorGraphBackground(std::function<QImage()> source);

    // Appends the window's own copy of the specimen as the newest source, selects it alone and shows it.
    // Any spectrum type is taken: choosing light sources is the callers' task.
    void Src_Add_Specimen(const Specimen& specimen);
    // Several sources at once, as a drop or a paste brings them: appended in order, the last selected and
    // shown, the display built once.
    void AddSources(const std::vector<std::shared_ptr<Specimen>>& specimens);
    // Empties the list and the display.
    void Clear();
    // Shows source `index` in the values panel and the six graphs.
    void SelectTest(int index);

    int sourceCount() const { return static_cast<int>(sources_.size()); }
    const Specimen& source(int index) const { return *sources_.at(static_cast<std::size_t>(index)); }
    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    // The collection illuminant when the window opened; pasted sources are computed under it.
    const Spectrum401& currentIlluminant() const { return currentIlluminant_; }
    // How a paste computes its sources now: the window's illuminant and the monitor's RGB model.
    LightingPasteConditions pasteConditions() const;

    // ---- Clipboard (Edit > Copy and Paste of the source list) ----
    // The selected source as one specimen clipboard record; the empty text with no selected source.
    QString ProcessCopyString() override;
    // Adds each record typed "Emissive-light", computed under the window's illuminant.
    void ProcessPasteString(const QString& text) override;
    void ProcessPasteText(const PastedText& text) override;
    bool OffersCopy() const override { return selectedRow() >= 0; }

    // A drop on the source list: specimens dragged from a collection (the program's drag form), or
    // specimen records as text from elsewhere. Only emissive light sources are taken.
    bool dropOnList(const QMimeData* mime);

    // ---- File commands ----
    // Export...: asks whether the patch values go in, then for the file. Nothing without sources.
    void fileExport();
    // Writes the CRI export file of every source; false (with the message shown) when it cannot.
    bool ExportCRI(bool patchValues, const QString& path);
    // Create Report...: the TM-30 report of the selected source, into the PDF file asked for.
    void fileCreateReport();
    // Writes the report of the selected source; false (with the message shown) when there is none or the
    // file cannot be written.
    bool CreateTM30ReportPDF(const QString& path);

    // Brings the window's menu items up to date (run before a menu opens).
    void updateMenuItems();

    // ---- Controls, named as the window's code and tests know them ----
    QGroupBox* GroupBox3 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Clear"
    CustomListBoxLighting* LstTestSrc = nullptr;
    Graph2DView* GraphSource = nullptr;
    Graph2DView* GraphCSF = nullptr;
    Graph2DView* GraphCV = nullptr;
    Graph2DView* GraphLCS = nullptr;
    Graph2DView* GraphLHS = nullptr;
    Graph2DView* GraphLCF = nullptr;
    QPlainTextEdit* TxtNote = nullptr;
    QLabel* Lblx = nullptr;
    QLabel* Lbly = nullptr;
    QLabel* Lbluprime = nullptr;
    QLabel* Lblvprime = nullptr;
    QLabel* LblCRIRa = nullptr;
    QLabel* LblCRIR114 = nullptr;
    QLabel* LblCRIR9 = nullptr;
    QLabel* LblCRIR12 = nullptr;
    QLabel* LbLOOR = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void setUpGraphs();
    void installMenuBar(QMenuBar* bar);
    void listSelectionChanged();
    void appendSource(const Specimen& specimen);
    // Appends copies the window alone holds, in order, as one insertion into the list.
    void appendOwnSources(std::vector<std::shared_ptr<Specimen>> copies);
    void showLastSource();
    void showBuiltState();
    std::vector<Graph2DView*> graphs() const;

    std::shared_ptr<LightingDialogs> dialogs_;
    std::vector<std::shared_ptr<Specimen>> sources_;
    QStandardItemModel* model_ = nullptr;
    Spectrum401 currentIlluminant_{};
    bool updating_ = false;
    QMenuBar* menuBar_ = nullptr;
};

// The one lighting window, built when none is open; closing it ends it with its sources.
WinLighting* WinLightingInstance();
// The open lighting window, or null.
WinLighting* ExistingWinLighting();

} // namespace kv
