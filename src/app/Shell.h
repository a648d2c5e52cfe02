#pragma once
// The application shell: start-up and shut-down, the menu bars, the Window menu and the front-window
// questions, the collection commands (New, Open, documents handed over, Import, Close) and the
// application-level commands of the Help menu. One Shell exists while the program runs (ShellInstance()).
#include "app/CollectionWindowFactory.h"
#include "app/ImportClassifier.h"
#include "files/CollectionFile.h" // kSpectralFileMissing

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMenuBar;
class QWidget;

namespace kv {

class App;

// The version of this release, as the build declares it (the project's VERSION).
inline constexpr int kMajorVersion = KV_VERSION_MAJOR;
inline constexpr int kMinorVersion = KV_VERSION_MINOR;
inline constexpr int kBugVersion = KV_VERSION_PATCH;
inline constexpr const char* kShortVersion = KV_VERSION_TEXT;

// Messages of the collection commands.
inline constexpr const char* kFileAlreadyOpen = "This spectral file is already open.";
inline constexpr const char* kUnknownImportFormat = "Unknown import file format";

// A window's title as the user sees it while the window is unchanged: the modified mark's placeholder gone, a
// "[*]" of the title's own kept.
QString DisplayedWindowTitle(const QWidget* window);

class Shell : public QObject {
    Q_OBJECT
public:
    // Where the shell meets the user outside its windows; tests replace these to drive commands without
    // real dialogs.
    struct Hooks {
        // The open-file dialog: a path, or empty when the user cancels. filter is Qt's name filter.
        std::function<QString(const QString& caption, const QString& filter)> chooseOpenFile;
        // A modal message.
        std::function<void(const QString& text)> showMessage;
        // The i1Pro library's global reset at quit; may throw when the library is missing.
        std::function<void()> resetInstrumentLibrary;
        // Where the window positions are kept; empty means the user's application-data folder.
        QString windowPositionsPath;
        // Ends the program once Quit (or a signal's end) has closed the windows: by default, the event loop's end.
        std::function<void()> exitApplication;
        // What a signal's end has to say (a message it would have shown, what it leaves unsaved): by default,
        // each line on standard error after the program's name.
        std::function<void(const QString& text)> tellStandardError;
    };

    explicit Shell(std::unique_ptr<CollectionWindowFactory> factory, Hooks hooks = {});
    ~Shell() override;

    // ---- Start-up and shut-down ----
    // Builds the reference tables and the start-up settings, reads the preferences and window positions,
    // and shows the start window and the tool palette. The rest, which shows nothing, follows once those
    // windows have painted (FinishStart). An end that comes while the message about an unreadable
    // preferences file waits answers it, and the start goes no further: nothing else is read or shown, and
    // the end runs from the event loop.
    void Start();
    // Start-up as the program makes it from its command line: Start, then each document named (every
    // argument after the program's name that is not an option) opened as if the system had handed it over;
    // none once an end has come.
    void StartWith(const QStringList& arguments);
    // The part of start-up that shows nothing: builds the about window, hidden and centred. Runs once, after
    // the first windows have painted, or earlier when the About command asks for its window.
    void FinishStart();
    // Resets the instrument library and writes the window positions. Runs once; a failure of the reset
    // never keeps the positions from being written, and a write that fails is named on standard error with
    // its reason, the old file kept whole. An end that comes before the start has read the positions file (a
    // signal taken while the start's message about the preferences waits) leaves the file as it found it, or
    // makes none, and so does one after a start that could not read it.
    void Shutdown();
    // File > Quit (Ctrl+Q in every window) and Qt's termination request: the window system's quit, through
    // each window's own close, each in the turn it declared (collection/WindowEnd.h). First every window that
    // asks before it goes (the collections in the Window menu's order, then the chart editors); a Cancel on
    // any question ends the quit there: the windows answered before it are closed, and everything else (the
    // window asked, the other windows, connections and ports, the preferences file) stays as it was, the
    // keyboard back in the window where Quit was given. Then every other window closes (Preferences writes
    // its file, a window holding an instrument lets it go with its driver's own leave), the ports still open
    // are closed and the program ends. True when it ends; refused, asking nothing, while Busy().
    bool Quit();
    // What a logout's session manager lets the program do (Qt's QSessionManager, which only Qt makes).
    struct SessionEnd {
        std::function<bool()> allowsInteraction;
        std::function<void()> release; // the user's part is over
        std::function<void()> cancel;  // the logout is called off
    };
    // Qt's commitDataRequest at a logout, when the manager lets the program ask: every window that asks
    // before it goes is asked as Quit asks it, and saves there; nothing closes, as the end comes with the
    // termination request that follows, which asks nothing again about what was answered. A Cancel (or a save
    // not made) cancels the logout and asks no further, and the windows answered before it ask again at their
    // next close. The keyboard goes back where it was.
    void CommitData(const SessionEnd& session);
    // The end a signal asks for (SIGTERM, SIGHUP, SIGINT): Quit without its questions, so a changed
    // collection or chart is not saved; each is named on standard error. From the first call until the
    // program has ended nothing waits for the user: a question open or shown meanwhile is answered as its
    // Cancel (a message's text going to standard error), a menu open is dismissed, and long work or an
    // instrument wait runs to its end under its own deadline. The end itself runs from the event loop's own
    // turn, once nothing is Busy().
    void EndWithoutQuestions();
    // Whether code that an end must not cut into is on the stack: a quit's own questions or closes, long work,
    // an instrument wait, or a question (any modal window).
    bool Busy() const;
    // Whether the program's end has run (the windows closed, Shutdown done).
    bool HasEnded() const { return shutDown_; }
    // The program's run after its start: the event loop until the end, and the status. An end that already
    // ran (a signal taken while start-up waited on a message) asked to leave a loop that was not running yet:
    // the loop is not entered then, and the status is an ordinary end's.
    int RunEventLoop();

    // ---- Menus ----
    // A menu bar for the window with every item; the application's commands are bound to it.
    QMenuBar* CreateMenuBar(QWidget* window);
    // Brings the enabled states of the window's bar up to date (done before menus open and shortcuts act).
    void RefreshMenus(QWidget* window);

    // ---- Windows ----
    // Marks a window as of the document kind: the front-window questions consider only those.
    static void SetDocumentWindow(QWidget* window, bool document = true);
    static bool IsDocumentWindow(const QWidget* window);
    bool IsCollectionWindow(const QWidget* window) const;
    // The application's open windows, hidden ones included, front to back.
    QList<QWidget*> WindowList() const;
    // Makes the window visible and brings it to the front.
    void ShowWindow(QWidget* window);
    QWidget* GetFrontDocWindow() const;
    int GetFrontDocWindowNum() const;
    QWidget* GetFrontCopyWindow() const;
    // The collection window's handle (nullptr for another window).
    CollectionWindowHandle* Collection(const QWidget* window) const;

    // The Window menu: one entry per listed collection window, captioned with its title at listing time.
    void ListInWindowMenu(QWidget* window);
    QStringList WindowMenuCaptions() const;
    bool IsListed(const QWidget* window) const;
    // Removes the window's entry and asks it to close; a window that refuses keeps its entry.
    void CloseThisWindow(QWidget* window);
    // Close Window (Ctrl+W in every window): that window, and only it, closes as its close button closes it
    // (a collection asks about unsaved changes; the palette stays). The delete of a window that goes on
    // close waits until the event loop that delivered the command has control back.
    void CloseWindow(QWidget* window);
    // The window in front: the active window, else the first shown in the window list (nullptr: none).
    QWidget* FrontWindow() const;

    // ---- Collection windows ----
    // The place (frame rectangle) of the n-th new collection window in the free area (beside the tool
    // palette), from x = left: each one 10 pixels right of and 24 below the one before, as large as the
    // window asks where the free area allows and smaller (its contents then scroll) where it does not. The
    // cascade starts again at the top once a window would no longer fit (at three quarters of its size on a
    // screen too small for it whole).
    static QRect CascadeRect(std::int64_t n, int left, QSize frame, const QRect& available);
    // Where a window of that frame size opens clear of the tool palette's frame, and the frame's size there:
    // on the wider side of the palette (its right unless it stands at the right), 10 pixels off it where the
    // side has room for that, level with its top, lifted as far as the free area needs to hold the window's
    // height; narrower and lower than asked where the side is.
    static QRect ClearOfPalette(const QRect& palette, QSize frame, const QRect& available);
    // The window's frame clear of the palette's, as ClearOfPalette gives it: a window larger than the side
    // is made smaller, its contents scrolling where they cannot shrink. Returns the frame's place and size.
    static QRect FitBesidePalette(QWidget* window, const QRect& palette, const QRect& available);
    // A new empty collection "Untitled n", placed, listed and shown.
    CollectionWindowHandle* NewUntitledCollection();
    // A new empty collection under the given title (a file read from an instrument), placed, listed and shown.
    CollectionWindowHandle* NewTitledCollection(const QString& title);
    // The window titled for a file, as File > Open words it: the name without its collection extension,
    // with " copy" when a window of that title is open.
    QString TitleForFile(const QString& path) const;
    static QString RemoveExtension(const QString& displayName);
    // The collection window that holds this file (same canonical path), or nullptr.
    QWidget* WindowForFile(const QString& path) const;
    // Opens a collection file in a new window, made only once the file has been read (a refusal is shown and
    // leaves no window); a file already open brings its window to the front.
    // refuseSameTitle: a window titled like the file refuses the file (the start window's rule).
    QWidget* OpenCollectionFile(const QString& path, bool refuseSameTitle = false);

    // ---- Commands ----
    bool FileNew();
    bool FileOpen();
    void OpenDocument(const QString& path);
    // Close Window for the window in front.
    bool FileClose();
    bool ImportFile();
    // Import of a chosen file (the part of File > Import after the dialog).
    QWidget* ImportChosenFile(const QString& path);
    bool HelpHelp();
    bool HelpAbout();
    bool ImportPRxxx();
    bool HelpPreferences();

    // ---- Tool windows built by other parts of the program ----
    // Registers the opener of a single-instance window ("WinInstrument", "WinDifference", ...): it returns
    // the window's instance, building it when none is open. Buttons and commands for a window that is not
    // registered stay disabled.
    void RegisterToolWindow(const QString& name, std::function<QWidget*()> instance);
    bool HasToolWindow(const QString& name) const;
    // Takes the window's instance and shows it; nullptr when the window is not registered.
    QWidget* ShowToolWindow(const QString& name);

    // Starting a measurement (the start window's and the tool palette's buttons): makes sure a collection
    // exists (always a new one when newCollection), shows the instrument window and then the measurement
    // window for the current kind of spectrum, or leaves a request for the instrument window.
    void StartMeasurement(bool chart, bool newCollection);

    const Hooks& hooks() const { return hooks_; }
    void ShowMessage(const QString& text) const;
    bool HasCollectionFactory() const { return factory_ != nullptr; }

signals:
    void windowMenuChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        QString caption;
    };

    CollectionWindowHandle* CreateCollectionWindow(const QString& title);
    // File > Import's work on the chosen file: its read from disk, the recognition of its kind and its format's
    // reader. The document read, or nothing and the refusal to say.
    QString ReadImportFile(const QString& path, const QString& displayName, ImportFormat& format,
                           std::shared_ptr<CollectionDocument>& document) const;
    void BringToFront(QWidget* window);
    void RebuildWindowMenus();
    void EnableApplicationItems(QMenuBar& bar);
    void PlaceAboutWindow();
    void NoteFirstPaint(const QWidget* window);
    // A window shown for the first time with no place of its own goes beside the tool palette, never over
    // its buttons.
    void PlaceNewWindow(QWidget* window) const;
    // A window without the bar is given Close Window's and Quit's keys as it is first shown.
    void GiveWindowKeys(QWidget* window);
    // The windows that ask before they go, in the order they are asked.
    std::vector<QPointer<QWidget>> WindowsThatAsk() const;
    // Quit's first part: each window that asks, asked in turn; false once the user keeps one.
    bool CloseWindowsThatAsk();
    // While a signal's end is in force: a question shown is answered as its Cancel from its own event loop.
    void AnswerForTheEnd(QWidget* window);
    void TellStandardError(const QString& text) const;
    // Quit's last part: every other window through its own close, then Shutdown and the program's end.
    void CloseTheRestAndEnd();
    void ReadPreferencesAtStart();
    void ReadPositionsAtStart();
    QString PositionsPath() const;

    std::unique_ptr<CollectionWindowFactory> factory_;
    Hooks hooks_;
    std::vector<Entry> entries_;
    std::map<const QWidget*, std::unique_ptr<CollectionWindowHandle>> collections_;
    std::vector<QPointer<QWidget>> zOrder_; // most recently brought to the front first
    std::vector<QPointer<QMenuBar>> bars_;
    std::map<QString, std::function<QWidget*()>> tools_;
    bool shutDown_ = false;
    bool quitting_ = false;     // a quit's questions or closes are under way
    bool endScheduled_ = false; // a signal's end waits for the event loop's own turn
    bool ending_ = false;       // a signal's end is in force: nothing waits for the user
    bool startFinished_ = true;                         // false from Start until FinishStart has run
    bool positionsRead_ = false; // the start has read the positions file, or found none: the end may write it
    std::vector<QPointer<QWidget>> awaitingFirstPaint_; // windows of Start not yet painted
};

// The running shell; nullptr before one is made or after it has gone.
Shell* ShellInstance();

} // namespace kv
