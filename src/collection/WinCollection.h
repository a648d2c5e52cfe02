#pragma once
// The collection window: one per open collection. It shows the collection's specimens, their information
// and colorimetry, the spectrum graph and chromaticity diagram, and the collection's viewing settings; it
// owns the collection's file life cycle (open, save, save as, revert, close with the unsaved-changes
// question).
//
// Every control is laid out at a fixed place of a 1020 x 760 design (also the minimum size) and follows
// the window's edges to which it is locked. Each control's object name is its name in the layout
// ("LstId", "PopType" ...), so that QObject::findChild reaches it.
//
// Use from the application shell:
//   auto* w = new WinCollection(std::make_shared<CollectionDocument>());
//   w->installMenuBar(shell.CreateMenuBar(w));       // the one builder, collection/MenuBar.h
//   w->openFile(path);                               // File > Open; false: report shown, close the window
//   w->show();
// The window deletes itself when it has closed (Qt::WA_DeleteOnClose) and emits windowClosed first.
#include "collection/ClipboardListBoxes.h"
#include "collection/CollectionDialogs.h"
#include "collection/SpectrumGraph.h"
#include "collection/WindowEnd.h"
#include "graph/widgets/Graph2DView.h"
#include "model/CollectionDocument.h"
#include "model/InspectorText.h"
#include "model/Recalculate.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTableWidget;
class QTextEdit;

namespace kv {

class BlackBar;
class ColorPatch;
class ColorSelector;
class SpecimenListModel;
class UpDownArrows;
struct CollectionReadResult;
struct TextImportResult;
struct TextImportSettings;

// The 64 names of the list's value columns, in the order of the column popups.
const QStringList& ListColumnNames();

// The observer, illuminant, working space and display settings a new collection window takes from the
// program-wide settings.
CollectionViewing ViewingFromAppSettings();

class WinCollection : public QMainWindow, public CollectionClipboardOwner, public SessionEndQuestion {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1020;
    static constexpr int kDesignHeight = 760;

    // A window on the document (a new, empty one when null). The window takes its viewing settings from
    // the program-wide settings (the opening) unless the document already holds specimens.
    explicit WinCollection(std::shared_ptr<CollectionDocument> document = nullptr, QWidget* parent = nullptr);
    ~WinCollection() override;

    // ---- Document and its file ----
    const std::shared_ptr<CollectionDocument>& document() const { return document_; }
    SpecimenListModel& specimenModel() { return *model_; }

    // Reads a collection file into this (new) window. On failure the messages are shown, the window keeps
    // its former contents and false is returned.
    bool openFile(const QString& path);
    // The two halves of openFile. ReadCollectionFile reads the file under the progress window with the
    // viewing settings given (a new window's: ViewingFromAppSettings()), before any window is made for it;
    // attachOpened shows what it read in this new window, bound to the file.
    static CollectionReadResult ReadCollectionFile(const QString& path, const CollectionViewing& viewing);
    void attachOpened(const QString& path, CollectionDocument& read);
    // File > Save. A window without a collection file of its own (new, or imported from another format)
    // goes through Save As. True when the collection is now on disk.
    bool save();
    // File > Save As. True when written; false when cancelled or failed.
    bool saveAs();
    // File > Revert to Saved: asks, then reads the collection's file again. True when reverted.
    bool revert();
    // The unsaved-changes question. True when the window may close (saved, given up or nothing to ask);
    // false keeps it open.
    bool maybeClose();
    // The same question at the session's end (a logout), where the window stays until the end that follows.
    bool askBeforeSessionEnd() override;
    void forgetSessionAnswer() override { changesGivenUp_ = false; }

    // The collection came from an import of another format: its file name names that file, which Save
    // must never overwrite with a collection file.
    void markImported(bool imported = true);
    bool isImported() const { return imported_; }
    // Another program's text file imported into a new window, in two steps (the shell's File > Import reads
    // the file and recognises its kind first). ReadImportText runs the reader (pure: bytes and the viewing
    // settings a new window starts from in, a whole collection or a refusal out) under the progress window,
    // before any window is made; attachImported puts what it read into this new, empty window: rows with
    // their swatches, the count, the modified mark and the first row shown.
    using TextImportReader = std::function<TextImportResult(std::string_view, const TextImportSettings&)>;
    static TextImportResult ReadImportText(const QByteArray& bytes, const QString& displayName,
                                           const TextImportReader& reader);
    void attachImported(CollectionDocument& read);
    // True when Save can write to the document's file as it stands.
    bool hasOwnCollectionFile() const;

    // ---- Modified state and menu enabling ----
    bool listModified() const { return listModified_; }
    bool enableSave() const { return enableSave_; }
    bool enableSaveAs() const { return enableSaveAs_; }
    // Any change of the collection: sets the modified mark and enables Save and Save As.
    void setListModified();
    void resetListModified();

    // ---- Specimens ----
    // Appends a specimen (computed under the window's viewing settings), adds its row, marks modified.
    void addSpecimen(std::shared_ptr<Specimen> specimen);
    // Specimens made by another window (FrontCollection.h): computed over the cores, under the progress
    // dialog when many, appended at once; the collection is marked modified and the last one selected.
    void addNewSpecimens(std::vector<std::shared_ptr<Specimen>> specimens);
    // The specimen indices of the selected rows, in row order.
    std::vector<std::size_t> selectedSpecimenIndices() const;

    // ---- Clipboard (the owner side of the specimen and inspector lists) ----
    QString ProcessCopyString() override;
    // The program's own text form written over the cores into the bytes themselves, as long work at every
    // size, under the progress dialog when it takes long (SpecimenTextBytes.h); a codec installed in its place
    // writes its own text. The specimens it leaves out are named once the text is on the clipboard.
    void ProcessCopyUtf8(const std::function<void(QByteArray)>& place) override;
    void ProcessPasteString(const QString& text) override;
    void ProcessPasteText(const PastedText& text) override;
    void ProcessPasteStringCustIllumRef(const QString& text) override;
    void ProcessPasteTextCustIllumRef(const PastedText& text) override;
    bool OffersCopy() const override;
    // Edit > Copy and Edit > Paste of this window's menu bar: the focused inspector list or text field
    // when it takes the command, otherwise the specimen list, wherever the focus is in the window.
    bool editCopy();
    bool editPaste();
    // The inspector list that last had the focus: 0 custom illuminant, 1 relative reference.
    int selectedList() const { return selectedList_; }

    // Text form of specimens on the clipboard. Installed by the clipboard code; while none is installed
    // Copy and Paste of specimens are not offered and do nothing.
    struct SpecimenTextCodec {
        std::function<QString(const std::vector<std::shared_ptr<Specimen>>&)> write;
        std::function<std::vector<std::shared_ptr<Specimen>>(const QString&)> read;
    };
    static void SetSpecimenTextCodec(SpecimenTextCodec codec);

    // ---- Menus ----
    // Installs a menu bar and binds the window's commands to its items, found by object name.
    void installMenuBar(QMenuBar* bar);
    // Enables the items this window decides from its state; run before a menu is shown.
    void updateMenuItems();
    static bool hasExportCommand();
    static bool hasReportCommand();

    // Engines built elsewhere: the export options window and the specimen report. While none is installed
    // the commands say so.
    static void SetExportCommand(std::function<void(WinCollection&)> command);
    static void SetReportCommand(std::function<void(WinCollection&)> command);

    // ---- File menu commands (also reachable without a menu bar) ----
    bool fileExport();
    // Save Graph and Print act on the spectrum graph while it has the focus, otherwise on the chromaticity
    // diagram. Save Graph answers whether a picture was written; Print reports nothing back (false).
    bool fileSaveGraph();
    bool filePrint();
    // Replaces the window's page set-up when the dialog is confirmed; handled (true) either way.
    bool filePageSetup();
    bool fileCreateReport();
    // The graph that Save Graph and Print address now.
    Graph2DView& commandGraph() const;

    // ---- Dialogs ----
    void setDialogs(std::shared_ptr<CollectionDialogs> dialogs);
    static void SetDefaultDialogs(std::shared_ptr<CollectionDialogs> dialogs);
    CollectionDialogs& dialogs() const { return *dialogs_; }

    // ---- Custom RGB working space ----
    // The RGB list's last entry, which opens the "Custom RGB" window.
    static QString CustomRGBEntry();
    // Makes the numbers the collection's space "Custom" and recalculates it; says why and changes nothing
    // when they define no space.
    bool applyCustomRGB(const RGBPrimaries& primaries);

    // ---- Viewing state shown by the window ----
    const QString& obsIllum() const { return obsIllum_; }
    // The page set-up of this window's prints, shared by its two graphs; none until the first page set-up
    // or print, and never written to the collection file.
    const G2DPrintSetup& printSetup() const { return printSetup_; }
    bool updating() const { return updating_; }
    Graph2DView& spectrumGraph() const { return *SpectrumGraph; }
    Graph2DView& chromaticityGraph() const { return *GraphChromaticity; }

    // The window's title without the modified mark.
    QString documentTitle() const;
    // Replaces the title (the shell's numbered "Untitled 2", or a name it chose), keeping the modified mark.
    void setDocumentTitle(const QString& title);

    // Runs what the window does when it comes to the front (normally called by the window system).
    void activate();

    // ---- specimen list, editing and clipboard ----
public:
    // The codec installed with SetSpecimenTextCodec; while none is, the program's clipboard text is used.
    static const SpecimenTextCodec& specimenTextCodec();
    // The program's own specimen clipboard text, the codec in force until another is installed.
    static SpecimenTextCodec defaultSpecimenTextCodec();
    // The number under which this window is registered as a source of dragged specimens.
    std::uint64_t specimenSourceId() const { return specimenSourceId_; }
    // The delete key in the list: asks, then deletes the selected specimens. True when confirmed.
    bool promptDeleteSpecimens();
    // Takes the selected specimens out of the collection; the last remaining row becomes the selection.
    void deleteSpecimens();
    // Clears the selection; a list with rows then selects its last row.
    void deselectAll();
    // The list's commands whose work grows with its rows hold input at any size, and show the progress
    // dialog from these counts on: below a sixth of a second with the paint that follows, as measured on 15
    // cores under the load of a shared build, so that a machine three times as busy still shows the dialog
    // for every run past half a second (the delay after which it shows an instrument wait), and a list of
    // everyday size never flashes it. Select All, a sort and a move cost about 1.5-2 microseconds a row they
    // select, carry along into their new order or move (the inspector and both graphs show those rows
    // anew); a deletion a tenth of a microsecond a row of the list, so that only the largest lists show it.
    static constexpr std::size_t kSelectAllProgressFrom = 50000; // rows
    static constexpr std::size_t kSortProgressFrom = 50000;      // selected rows
    static constexpr std::size_t kMoveProgressFrom = 50000;      // rows moved
    static constexpr std::size_t kDeleteProgressFrom = 1000000;  // rows of the list
    // Adding fewer specimens than this (pasted, or the results of a calculation) is over before a progress
    // display could be read; a drop of any count shows it.
    static constexpr std::size_t kAddProgressFrom = 2000;
    // Select All (Ctrl+A in the list): every row selected and shown.
    void selectAllSpecimens();
    // Sorts the rows by a column (0: back into the collection's order), the selection kept; the heading
    // clicks and Unsort.
    void sortList(int column, Qt::SortOrder order);
    // Selects the rows (only them) and shows the selection.
    void selectRows(const std::vector<int>& rows);
    // A drop on the specimen list before `row`: rows of this list move there; specimens dragged from
    // another window are copied and appended; specimen text is read as a paste. False when refused.
    bool dropOnList(const QMimeData* mime, int row);
    // A drop on the custom-illuminant (0) or relative-reference (1) field.
    bool dropOnViewingField(const QMimeData* mime, int field);
    // The information fields: the edit of one field applied to every selected specimen (focus loss or
    // Enter), and the spectrum type chosen in its popup.
    void applyInformationField(QWidget* field);
    void applyDateField(QLineEdit* field);
    void applySpectrumType(int row);
    bool editLockOpen() const { return toolEditValue_; }
    // The list-columns page: the number of value columns and the quantity of one of them.
    void setValueColumnCount(int count);
    void setValueColumnItem(int column, int item);
    // The transposition page's button. True when the rows were reordered.
    bool transposeRows();
    // The spectral data editor, installed by its own code: it receives a copy of the double-clicked
    // specimen (null from the "+" button, for a new one) and adds what the user makes of it as a new
    // specimen.
    using SpecimenEditor = std::function<void(WinCollection&, std::shared_ptr<Specimen>)>;
    static void SetSpecimenEditor(SpecimenEditor editor);
    void editSelectedSpecimen();

private:
    friend class WinCollectionListEvents;
    // The specimen report draws each page's spectrum on the window's graph with the window's settings.
    friend void RunSpecimenReport(WinCollection& window);
    void setUpSpecimenList();
    void addPastedSpecimens(std::vector<std::shared_ptr<Specimen>> specimens);
    // Reads specimen text (pasted or dropped) and adds its specimens; says why when it adds none: a record
    // it refuses, or the given words for a text without records.
    bool addSpecimensOfText(const PastedText& text, const QString& noRecord);
    // Computes new specimens over the cores (under the progress dialog when dropped or many), appends them
    // and their rows at once, marks the collection modified and selects the last. Dropped specimens are
    // another window's: copies of them are added.
    void addSpecimens(std::vector<std::shared_ptr<Specimen>> specimens, bool dropped);
    // Copies of specimens dragged from another window, appended under the progress dialog.
    void addDroppedSpecimens(const std::vector<std::shared_ptr<Specimen>>& sources);
    void setViewingSpecimen(std::shared_ptr<Specimen> specimen, int field);
    void keepSelection();
    void setValueHeadingsKeepingSelection(const QStringList& headings);

    std::uint64_t specimenSourceId_ = 0;

    QObject* listEvents_ = nullptr; // the list's event filter and drag source, gone before the window
    bool updateInProgress_ = false;
    // The rows being selected again stand for the specimens already shown (the list's columns changed), or
    // the rows being moved are shown once they are (a drag within the list): the inspector and graphs keep
    // what they show meanwhile.
    bool reselectingShownRows_ = false;
    // The selected specimens in row order while the list takes a new order.
    std::vector<std::size_t> selectedBeforeReorder_;
    // The list's last sort, by heading: the header turns its own indicator before it reports the click, so
    // the next order is worked out from what the list was sorted by, not from the indicator.
    int sortedColumn_ = -1;
    Qt::SortOrder sortedOrder_ = Qt::AscendingOrder;
    bool createdNotProcessed_ = true;
    bool prodNotProcessed_ = true;
    // ---- end of specimen list, editing and clipboard ----

    // ---- inspector, viewing settings and graphs ----
public:
    // Pictures behind the graphs, installed once by the application: the visible spectrum behind the
    // spectra and the a*, b* plane behind the chromaticity diagram. Windows ask for them when they open, so
    // that a picture is drawn when the first window needs it, not at start-up.
    using PictureSource = std::function<QImage()>;
    static void SetGraphBackgrounds(PictureSource spectrum, PictureSource abPlane);

    // The colorimetry inspector for specimen `index` of the document: "Colorimetry", an empty row, then
    // the rows of every group the program-wide display settings offer for the specimen's kind. Does
    // nothing for an empty collection or while more than one row is selected.
    void showColorValues(std::size_t index);
    // Shows the current selection in the inspector (one specimen's values, the differences of two, the
    // means of more) and rebuilds both graphs.
    void showSelectionViews();
    // Two selected rows: the differences of the lower (the test) from the upper (the reference) in the
    // "Differences" box and the inspector. Three or more: their means in the inspector.
    void showDifferences();
    void showAverages();
    // "Append Average to List": the average specimen of the selected rows joins the collection.
    void appendAverage();
    // Rebuild the graphs from the selected rows, in list order.
    void updateSpectrumGraph();
    void updateChromaticityGraph();
    // Recomputes every specimen under the window's viewing settings, under the progress display.
    RecalculationResult recalcColorimetry();
    // Rebuilds the viewing caption ("2°/D65 Abs.") from the settings in force and shows it.
    void updateObsIllum();
    // What follows any change of the viewing settings: recalculation, caption, list rows and swatches,
    // inspector, colour patch and both graphs. Never marks the collection modified.
    void viewingSettingsChanged();
    // Hands the settings the list's value cells depend on (relative calculation) to the list.
    void syncColumnContext();
    // The window state the inspector's texts depend on.
    InspectorSettings inspectorSettings() const;
    int lightUnits() const { return lightUnits_; }
    int monitorUnits() const { return monitorUnits_; }
    int scaleEmissiveLight() const { return scaleEmissiveLight_; }
    int yAxisScaling() const { return yAxisScaling_; }
    bool drawWithOriginalData() const { return drawWithOriginalData_; }
    int spectrumLineWidth() const { return spectrumLineWidth_; }
    QColor spectrumBackgroundColor() const { return spectrumBackgroundColor_; }

private:
    // viewingSettingsChanged of a change that also changed the selected spectra (their kind).
    void viewingSettingsChanged(bool spectraChanged);
    void connectViewingControls();
    void connectGraphControls();
    void loadViewingControls();
    void fillRGBSpaces(int illuminant);
    // Widens the inspector's columns to the texts they hold, sharing the rest of the list's width.
    void fitColorimetryColumns();
    // Fills the inspector with rows whose first row is a bold title.
    void showInspectorRows(const std::vector<InspectorRow>& rows);
    // Which graphs a change is to give their data again: a change that leaves what one of them draws as
    // it was (a unit, a viewing setting that changes no curve) spares the rebuild and repaint of a graph
    // of the whole selection.
    struct GraphsToUpdate {
        bool spectra = true;
        bool chromaticity = true;
    };
    // The views of a selection worked out once: its specimen indices in row order.
    void showSelectionViews(const std::vector<std::size_t>& selected, GraphsToUpdate graphs);
    void showAverages(const std::vector<std::size_t>& selected);
    // With blank curves or points made beforehand (see UpdateSpectrumGraph, UpdateChromaticityGraph).
    void updateSpectrumGraph(std::vector<ListedSpecimen>& rows, std::vector<G2DGroup>&& blank);
    void updateChromaticityGraph(std::vector<ListedSpecimen> rows, std::vector<G2DPoint>&& blank);
    std::vector<ListedSpecimen> listedSpecimens() const;
    std::vector<ListedSpecimen> listedSpecimens(const std::vector<std::size_t>& selected) const;
    std::vector<std::shared_ptr<Specimen>> selectedSpecimens() const;
    // The specimens at these indices, in their order, without the reference counting of a copy.
    std::vector<const Specimen*> selectedSpecimenPointers(const std::vector<std::size_t>& selected) const;
    SpectrumGraphSettings spectrumGraphSettings() const;
    std::optional<QColor> chooseSwatchColour(ColorSelector* selector, const QString& prompt);
    void observerChanged(int row);
    void illuminantChanged(int row);
    void rgbSpaceChanged(int row);
    // Opens the "Custom RGB" window for this collection; the space in force stays until Done.
    void openCustomRGB();
    // The RGB list's row that shows a space ("Custom" on the entry that opens its window); -1 for none.
    int rgbSpaceRow(const std::string& space) const;
    void viewCondChanged(int row);
    void laFieldEdited();
    void laSliderMoved(int value);
    void relativeClicked(bool on);

    int lightUnits_ = 0;
    int monitorUnits_ = 0;
    int scaleEmissiveLight_ = 0;
    QColor spectrumBackgroundColor_{255, 255, 255};
    QImage spectrumBackground_;
    QImage abBackground_;
    // ---- end of inspector, viewing settings and graphs ----

signals:
    void windowClosed(kv::WinCollection* window);
    void documentTitleChanged(const QString& title);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed;
    enum Lock : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

    void createControls();
    QFont small() const;
    void createInformationColumn();
    void createColorimetryColumn();
    void createPropertiesColumn();
    void createGraphPage();
    void createListColumnsPage();
    void createTransposePage();
    // Names the control and puts it at its design place; origin is its parent's design position.
    template <class T>
    T* place(T* widget, const char* name, int left, int top, int width, int height, unsigned locks,
             QPoint origin = {});
    void computeUnderViewing(Specimen& specimen) const;
    void recalculateAll();
    void applyLocks();
    void openCollection();   // the one-time set-up of graphs and settings
    void setUpGraphs();
    void showPage(int page);
    void syncColumnPopups();
    void setEditLock(bool unlocked);
    void selectionChanged();
    void selectionChanged(GraphsToUpdate graphs);
    // The same for the selection's specimen indices in row order, found already.
    void selectionChanged(const std::vector<std::size_t>& selected, GraphsToUpdate graphs);
    // Fills the information fields and line controls from a specimen; none empties the fields.
    void showInformation(const std::shared_ptr<Specimen>& specimen);
    void refreshAfterDocumentChange();
    void updateCount();
    void updateTitle();
    void paintFrames();
    bool writeDocument(const QString& path, std::int16_t version, bool changeFile);
    bool editCommand(bool paste);
    bool saveAsTarget(const QString& suggestedName);
    // What Save As proposes: the collection's own name in its own folder (see FileDialogFolder).
    QString proposedSavePath() const;
    QString promptTitle() const;
    // The unsaved-changes question; closing: the window goes once it is answered.
    bool askAboutChanges(bool closing);

    std::shared_ptr<CollectionDocument> document_;
    std::unique_ptr<SpecimenListModel> model_;
    std::shared_ptr<CollectionDialogs> dialogs_;
    std::vector<Placed> placed_;

    bool listModified_ = false;
    bool enableSave_ = false;
    bool enableSaveAs_ = false;
    bool imported_ = false;
    bool collectionOpened_ = false;
    bool updating_ = false;
    bool toolEditValue_ = false;
    bool closing_ = false;
    bool closeDecided_ = false;
    bool changesGivenUp_ = false; // Do Not Save answered at the session's end
    int selectedList_ = 0;
    int yAxisScaling_ = 0;
    bool drawWithOriginalData_ = true;
    Colour32 specGridColor_ = Colour32::fromRgb(192, 192, 192);
    int spectrumLineWidth_ = 2;
    QString obsIllum_;
    G2DStoredPrintSetup printSetup_;

    QMenuBar* menuBar_ = nullptr;
    QWidget* content_ = nullptr;

    // ---- Controls, named as in the layout ----
    // Specimen list column
    BlackBar* Rectangle3 = nullptr;
    QLabel* Label22 = nullptr;
    BlackBar* Rectangle8 = nullptr;
    CustomListBoxCollection* LstId = nullptr;
    QLabel* TxtTotalSpecimens = nullptr;
    QPushButton* BtnAddSpecimen = nullptr;
    QLabel* Label16 = nullptr;
    QPlainTextEdit* FldDescription = nullptr;
    // Specimen information column
    BlackBar* Rectangle2 = nullptr;
    QLabel* Label21 = nullptr;
    BlackBar* Rectangle7 = nullptr;
    QPushButton* BtnEdit = nullptr;
    std::vector<QLineEdit*> infoTextFields_; // the 17 text fields, in the order the edit lock walks them
    QTextEdit* FldInfoNotes = nullptr;
    QPlainTextEdit* FldAcquireNotes = nullptr;
    QLineEdit* FldIdentifier1 = nullptr;
    QLineEdit* FldCreated = nullptr;
    QLineEdit* FldProdDate = nullptr;
    QComboBox* PopType = nullptr;
    QComboBox* CmbSurface = nullptr;
    QComboBox* CmbBacking = nullptr;
    // Graphs, colour patch, colorimetry column
    Graph2DView* SpectrumGraph = nullptr;
    Graph2DView* GraphChromaticity = nullptr;
    ColorPatch* ColorPatch1 = nullptr;
    BlackBar* Rectangle1 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* LblViewCon = nullptr;
    BlackBar* Rectangle5 = nullptr;
    QTableWidget* LstColorimetry = nullptr;
    QGroupBox* GrpDifferences = nullptr;
    QPushButton* BtnAppendAverage = nullptr;
    // Properties column
    BlackBar* Rectangle4 = nullptr;
    QLabel* Label23 = nullptr;
    BlackBar* Rectangle6 = nullptr;
    std::array<QPushButton*, 4> pageButtons_{}; // BvlChromaticity, BvlGraph, BvlList, BvlTranspose
    QStackedWidget* PnlProperties = nullptr;
    QComboBox* PopObserver = nullptr;
    QComboBox* PopIlluminant = nullptr;
    QComboBox* PopLightUnits = nullptr;
    QComboBox* PopMonitorUnits = nullptr;
    QComboBox* PopViewCond = nullptr;
    QComboBox* PopRGBSpace = nullptr;
    QCheckBox* ChkRelative = nullptr;
    QLineEdit* FldCIECAM02La = nullptr;
    QSlider* SldLa = nullptr;
    CustomListBoxColllectionInspector* FldCustomIlluminant = nullptr;
    CustomListBoxColllectionInspector* FldRelative = nullptr;
    // Graph page
    QComboBox* PopYAxisScaling = nullptr;
    QCheckBox* ChkAutoScaling = nullptr;
    QCheckBox* ChkShowMean = nullptr;
    QCheckBox* ChkDataDisplay = nullptr;
    QCheckBox* ChkShowGrid = nullptr;
    ColorSelector* CSelGrid = nullptr;
    ColorSelector* CSelBackground = nullptr;
    ColorSelector* CSelLine = nullptr;
    QRadioButton* RdoLine = nullptr;
    QRadioButton* RdoSpecimen = nullptr;
    QButtonGroup* lineGroup_ = nullptr;
    QLineEdit* FldLineWidth = nullptr;
    UpDownArrows* UpDownArrows3 = nullptr;
    QComboBox* PopEmisLightScale = nullptr;
    QComboBox* PopChromaGraph = nullptr;
    // List-columns page
    QPushButton* BtnUnsort = nullptr;
    QComboBox* PopNCol = nullptr;
    std::array<QLabel*, 7> txtCol_{};     // TxtCol3 .. TxtCol9
    std::array<QComboBox*, 7> popCol_{};  // PopCol3 .. PopCol9
    // Transpose page
    QComboBox* PopTransposeSelect = nullptr;
    QLineEdit* TxtCols = nullptr;
    QLineEdit* TxtRows = nullptr;
    QComboBox* PopTransposeOrientation = nullptr;
    QPushButton* BtnTranspose = nullptr;

    // Menu items this window drives
    QAction* actSave_ = nullptr;
    QAction* actSaveAs_ = nullptr;
    QAction* actRevert_ = nullptr;
    QAction* actExport_ = nullptr;
    QAction* actCreateReport_ = nullptr;
    QAction* actSaveGraph_ = nullptr;
    QAction* actPrint_ = nullptr;
    QAction* actPageSetup_ = nullptr;
    QAction* actCopy_ = nullptr;
    QAction* actPaste_ = nullptr;
};

} // namespace kv
