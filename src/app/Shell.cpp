#include "app/Shell.h"

#include "base/TickClock.h"
#include "app/LightingRegistration.h"
#include "app/WinInstrumentRegistration.h"
#include "instruments/OpenPorts.h"
#include "measure/InstrumentTables.h"
#include "app/ChartMeasureRegistration.h"
#include "app/ChartTools.h"
#include "app/MeasureRegistration.h"
#include "app/SearchCalculatorTools.h"

#include "settings/AppSettings.h"
#include "app/FileTypes.h"
#include "collection/FileDialogs.h"
#include "collection/MenuBar.h"
#include "app/Pictures.h"
#include "settings/PreferencesFile.h"
#include "app/ShellWindows.h"
#include "app/ToolWindows.h"
#include "app/WindowPositions.h"
#include "collection/FrontCollection.h"
#include "collection/PlainText.h"
#include "collection/SpecimenReport.h"
#include "lighting/WinLighting.h"
#include "collection/WinCollection.h"
#include "difference/WinDiffGraphChart.h"
#include "difference/WinDifference.h"
#include "exchange/WinEditData.h"
#include "exchange/WinExport.h"
#include "collection/WinProgress.h"
#include "collection/WindowPlacement.h"
#include "collection/WindowTitle.h"
#include "collection/WindowEnd.h"
#include "colour/ReferenceTables.h"
#include "files/SafeRead.h"
#include "graph/widgets/ColorPatch.h"
#include "graph2d/WinGraph2D.h"
#include "prefs/WinPreferences.h"
#include "collection/InputHold.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QTimer>
#include <QStyle>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace kv {
namespace {

Shell*& CurrentShell()
{
    static Shell* shell = nullptr;
    return shell;
}

const char* const kDocumentProperty = "kvDocumentWindow";

// Import files larger than this are refused before they are read.

QString DefaultChooseOpenFile(const QString& caption, const QString& filter)
{
    // The front collection's folder, else the last folder used, else the documents folder.
    const Shell* shell = ShellInstance();
    const auto* front = shell ? qobject_cast<const WinCollection*>(shell->GetFrontDocWindow()) : nullptr;
    return ChooseFileToOpen(QApplication::activeWindow(), caption, filter,
                            front ? QString::fromStdString(front->document()->fileName()) : QString());
}

void DefaultShowMessage(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Kelvandrite"), text);
}

QString CanonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The windows the shell counts: top-level windows of their own, not menus, tooltips or dialogs owned by
// another window.
bool IsApplicationWindow(const QWidget* w)
{
    if (!w || !w->isWindow() || w->parentWidget()) return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
    case Qt::SubWindow:
        return false;
    default:
        break;
    }
    if (w->inherits("QMenu") || w->inherits("QMenuBar")) return false;
    return !w->testAttribute(Qt::WA_DontShowOnScreen) || w->objectName().startsWith(QLatin1String("Win"));
}

// The button that answers a question as its Cancel would: the one Escape presses, else the one that
// rejects or says no, else the only one (a message's OK).
QAbstractButton* CancelOf(const QMessageBox& box)
{
    if (QAbstractButton* escape = box.escapeButton()) return escape;
    const QList<QAbstractButton*> buttons = box.buttons();
    for (const QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole})
        for (QAbstractButton* button : buttons)
            if (box.buttonRole(button) == role) return button;
    return buttons.size() == 1 ? buttons.front() : nullptr;
}

} // namespace

Shell* ShellInstance()
{
    return CurrentShell();
}

Shell::Shell(std::unique_ptr<CollectionWindowFactory> factory, Hooks hooks)
    : factory_(std::move(factory)), hooks_(std::move(hooks))
{
    if (!hooks_.chooseOpenFile) hooks_.chooseOpenFile = DefaultChooseOpenFile;
    if (!hooks_.showMessage) hooks_.showMessage = DefaultShowMessage;
    if (!hooks_.exitApplication) hooks_.exitApplication = [] { QCoreApplication::exit(0); };
    CurrentShell() = this;
    FileTypes(); // every dialog's types exist before any window can open one
    SetApplicationMenuEnabler([this](QMenuBar& bar) { EnableApplicationItems(bar); });
    // The windows of the shared bar that are made below the shell ask for theirs here.
    SetWindowMenuBarFactory([this](QWidget* window) { return CreateMenuBar(window); });
    // Long work is shown over the window in front, the one the user just acted in.
    WinProgress::SetAnchorSource([this]() -> QWidget* {
        for (QWidget* w : WindowList())
            if (w->isVisible() && !qobject_cast<WinProgress*>(w)) return w;
        return nullptr;
    });
    // A wait for an instrument repaints the program and offers Cancel instead of freezing it.
    InstallInstrumentWaitProgress();
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { Shutdown(); });
#if QT_CONFIG(sessionmanager)
    // A logout first asks the program to keep what the user made; the end itself comes with the termination
    // request that follows (Quit).
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) {
            CommitData({[&manager] { return manager.allowsInteraction(); }, [&manager] { manager.release(); },
                        [&manager] { manager.cancel(); }});
        },
        Qt::DirectConnection);
#endif
}

Shell::~Shell()
{
    qApp->removeEventFilter(this);
    SetApplicationMenuEnabler({});
    WinProgress::SetAnchorSource({});
    InstrumentWait::setPump({});
    // The windows outlive the shell in tests (and at the very end of the program): the menu-bar factory and
    // the front-collection provider installed above point into it and must go with it.
    SetWindowMenuBarFactory({});
    SetFrontCollectionProvider({});
    if (CurrentShell() == this) CurrentShell() = nullptr;
}

void Shell::ShowMessage(const QString& text) const
{
    hooks_.showMessage(text);
}

QString DisplayedWindowTitle(const QWidget* window)
{
    return UnchangedTitleOf(window->windowTitle());
}

// ---- Start-up and shut-down ----

void Shell::Start()
{
    BuildReferenceTables();
    App& app = AppInstance();
    app.ApplyStartupValues(LocaleDecimalChar());
    ReadPreferencesAtStart();
    // An end that answered the message about the preferences came before anything else was read: the start
    // goes no further, so that the end finds nothing of the user's read (the window places, the documents
    // named) and leaves every file as it was.
    if (ending_) return;
    // The palette's first place, until the positions file says where the user left it.
    app.WToolsLeft = kToolPaletteFirstPlace.x();
    app.WToolsTop = kToolPaletteFirstPlace.y();
    ReadPositionsAtStart();

    // Colour patches follow the monitor model as the settings hold it at each paint; the collection graphs
    // take their background pictures from the application's resources.
    ColorPatch::SetDisplayModelSource([] {
        const App& settings = AppInstance();
        return PatchDisplayModel{settings.MonWhite, settings.MonXYZtoRGB, settings.MonInvGamma,
                                 static_cast<int>(settings.MonCompand)};
    });
    WinCollection::SetGraphBackgrounds(spectrum_background, ab_T25_255x255);
    WinCollection::SetReportCommand(RunSpecimenReport);
    RegisterLightingWindow(*this);
    RegisterInstrumentWindow(*this);
    RegisterToolWindow(QStringLiteral("WinGraph2D"), [] { return static_cast<QWidget*>(WinGraph2DInstance()); });
    RegisterToolWindow(QStringLiteral("WinDifference"), [] { return static_cast<QWidget*>(WinDifferenceInstance()); });
    RegisterSearchAndCalculator(*this);
    RegisterChartEditors(*this);
    RegisterMeasurementWindows(*this);
    RegisterChartMeasurementWindows(*this);
    WinCollection::SetExportCommand(ShowExportDialog);
    WinCollection::SetSpecimenEditor(OpenSpecimenEditor);
    WinExport::SetHooks({{}, {}, [this] { return qobject_cast<WinCollection*>(GetFrontDocWindow()); }});
    RegisterToolWindow(QStringLiteral("WinPreferences"), [] { return static_cast<QWidget*>(WinPreferencesInstance()); });

    WinStart* start = WinStartInstance();
    ShowWindow(start);
    // Taken before the palette is made, whose every move is its place from then on. The place is already on
    // the screens as the instrument and measurement windows' are; its placing puts the whole frame there.
    const QPoint palettePlace(static_cast<int>(app.WToolsLeft), static_cast<int>(app.WToolsTop));
    WinTools* tools = WinToolsInstance();
    tools->PlaceContent(palettePlace.x(), palettePlace.y(), WinTools::kVisibleHeight);
    // The start window came first, centred while the palette's place was not yet known.
    if (start->isVisible()) start->CentreOnScreen();
    ShowWindow(tools);

    // What start-up builds that nothing shows waits until these windows are on screen, so that they appear
    // without waiting for it.
    startFinished_ = false;
    awaitingFirstPaint_ = {start, tools};
}

void Shell::StartWith(const QStringList& arguments)
{
    Start();
    if (ending_) return;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) OpenDocument(arguments[i]);
}

void Shell::NoteFirstPaint(const QWidget* window)
{
    std::erase_if(awaitingFirstPaint_, [window](const QPointer<QWidget>& w) {
        // A window closed before it was ever painted (the start window, when a document opens at once) is
        // waited for no longer.
        return w.isNull() || w == window || !w->isVisible();
    });
    // The paint runs after this filter: the rest of start-up follows it at the next pass of the event loop.
    if (awaitingFirstPaint_.empty()) QMetaObject::invokeMethod(this, [this] { FinishStart(); }, Qt::QueuedConnection);
}

void Shell::FinishStart()
{
    if (startFinished_) return;
    startFinished_ = true;
    awaitingFirstPaint_.clear();
    // The about window is kept hidden at the centre of the main screen until the About command shows it.
    PlaceAboutWindow();
}

void Shell::PlaceAboutWindow()
{
    WinAbout* about = HiddenWinAboutInstance();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        PlaceFrame(about, [free](QSize frame) { return CentredIn(free, frame); });
    }
    about->hide();
}

void Shell::ReadPreferencesAtStart()
{
    const QString path = PreferencesFile::DefaultPath();
    if (path.isEmpty()) return;
    PreferencesReadStatus status = PreferencesReadStatus::Unreadable;
    try {
        status = ReadPreferences(AppInstance(), path);
    } catch (const std::exception&) {
        status = PreferencesReadStatus::Unreadable;
    }
    if (status == PreferencesReadStatus::Unreadable)
        ShowMessage(QStringLiteral("The preferences file could not be read; the program starts with its own "
                                   "settings.\n%1").arg(QDir::toNativeSeparators(path)));
}

QString Shell::PositionsPath() const
{
    return hooks_.windowPositionsPath.isEmpty() ? WindowPositionsPath() : hooks_.windowPositionsPath;
}

void Shell::ReadPositionsAtStart()
{
    App& app = AppInstance();
    const PositionsReadStatus status = ReadWindowPositions(app, PositionsPath());
    // A file the start could not read (not a regular file, far larger than any the program writes) is not
    // the program's to replace: the end leaves it as it is.
    positionsRead_ = status != PositionsReadStatus::Unreadable;
    if (status != PositionsReadStatus::Read) return;
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
    QScreen* primary = QGuiApplication::primaryScreen();
    KeepPositionsOnScreens(app, screens, primary ? primary->availableGeometry() : QRect());
}

void Shell::Shutdown()
{
    if (shutDown_) return;
    shutDown_ = true;
    // What the program took from the machine goes back before it ends: every port still open is closed,
    // which removes its lock and gives up the line kept for the program's own use.
    OpenPorts::CloseAll();
    // The instrument library's reset may fail (library missing); the positions are written all the same.
    try {
        if (hooks_.resetInstrumentLibrary) hooks_.resetInstrumentLibrary();
    } catch (...) {
    }
    // Until the start has read the places, what the program holds are its own first places, not the user's.
    if (!positionsRead_) return;
    App& app = AppInstance();
    // The palette's frame where it stands; an end before the window system has framed it keeps the place it
    // was put at, so that no end moves it.
    std::int64_t left = app.WToolsLeft, top = app.WToolsTop;
    for (QWidget* w : WindowList())
        if (auto* tools = qobject_cast<WinTools*>(w))
            if (const std::optional<QPoint> place = FramePlaceToRemember(tools)) {
                left = place->x();
                top = place->y();
            }
    // Nothing waits for the user any more: a place that could not be kept is said where the user who ended
    // the program can read it, and the file there stays as it was.
    std::string error;
    if (!WriteWindowPositions(app, left, top, PositionsPath(), &error))
        TellStandardError(QString::fromStdString(error));
}

bool Shell::Busy() const
{
    return quitting_ || InputHold::Instance().held() || QApplication::activeModalWidget();
}

bool Shell::Quit()
{
    // One quit at a time, and none while long work, an instrument wait or a question holds the program (their
    // code is on the stack): a request that comes then, as a logout's may, is refused as a window manager's
    // close is.
    if (Busy() || ending_) return false;
    const QPointer<QWidget> origin = FrontWindow();
    if (!CloseWindowsThatAsk()) {
        // The user kept a window: the ones answered before it are closed, nothing else is, and the keyboard
        // goes back where Quit was given.
        if (origin) ShowWindow(origin);
        return false;
    }
    CloseTheRestAndEnd();
    return true;
}

std::vector<QPointer<QWidget>> Shell::WindowsThatAsk() const
{
    // The collections in the order of the Window menu (the order they were opened in), so the same session
    // always asks the same questions in the same order; then every other window that asks and is shown,
    // front first.
    std::vector<QPointer<QWidget>> asking;
    const auto add = [&asking](QWidget* w) {
        if (w && std::find(asking.begin(), asking.end(), w) == asking.end()) asking.emplace_back(w);
    };
    for (const Entry& entry : entries_)
        if (entry.window && collections_.count(entry.window) > 0) add(entry.window);
    for (const auto& [widget, handle] : collections_) add(handle->window());
    for (QWidget* w : WindowList())
        if (EndOrderOf(w) == EndOrder::AsksFirst && w->isVisible()) add(w);
    return asking;
}

bool Shell::CloseWindowsThatAsk()
{
    const QScopedValueRollback busy(quitting_, true);
    for (const QPointer<QWidget>& w : WindowsThatAsk()) {
        if (!w) continue;
        // A question about unsaved changes stands over its own window, brought to the front first.
        ShowWindow(w);
        if (!CloseByProgram(w)) return false;
    }
    return true;
}

void Shell::CommitData(const SessionEnd& session)
{
    if (Busy() || ending_ || !session.allowsInteraction()) return;
    const QScopedValueRollback busy(quitting_, true);
    const QPointer<QWidget> origin = FrontWindow();
    const std::vector<QPointer<QWidget>> asking = WindowsThatAsk();
    bool kept = false;
    for (const QPointer<QWidget>& w : asking) {
        if (!w) continue;
        ShowWindow(w);
        auto* question = dynamic_cast<SessionEndQuestion*>(w.data());
        if (question && !question->askBeforeSessionEnd()) {
            kept = true;
            break;
        }
    }
    session.release();
    if (kept) {
        session.cancel();
        for (const QPointer<QWidget>& w : asking)
            if (auto* question = dynamic_cast<SessionEndQuestion*>(w.data())) question->forgetSessionAnswer();
    }
    if (origin) ShowWindow(origin);
}

void Shell::CloseTheRestAndEnd()
{
    const QScopedValueRollback busy(quitting_, true);
    // Each window closes in the turn it declared (collection/WindowEnd.h): the plain ones, then those holding
    // an instrument (shown or hidden), then those that write at their close, the palette last. The windows
    // that ask (the collections among them) are gone once the user answered them all; at a signal's end,
    // which asks nothing, they stay as they are.
    std::vector<QPointer<QWidget>> rest;
    for (QWidget* w : WindowList()) {
        const EndOrder order = EndOrderOf(w);
        if (order == EndOrder::AsksFirst || qobject_cast<WinProgress*>(w)) continue;
        if (w->isVisible() || order == EndOrder::HoldsInstrument) rest.emplace_back(w);
    }
    std::stable_sort(rest.begin(), rest.end(), [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
        return EndOrderOf(a) < EndOrderOf(b);
    });
    SetProgramEnding(true);
    for (const QPointer<QWidget>& w : rest)
        if (w) CloseByProgram(w);
    SetProgramEnding(false);
    Shutdown();
    hooks_.exitApplication();
}

void Shell::EndWithoutQuestions()
{
    if (shutDown_) return;
    if (!ending_) {
        // From here on nothing waits for the user: each question open now, and each one shown until the
        // program has ended, is answered as its Cancel, and what a message would have said goes to standard
        // error (eventFilter).
        ending_ = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) AnswerForTheEnd(w);
    }
    // The end closes windows whose code may be on the stack below a nested event loop (a question's, the
    // progress window's pump): it waits for the loop's own turn. A menu open now is dismissed; long work and
    // an instrument wait run to their end, each under its own deadline.
    for (int i = 0; i < 16 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
    if (Busy() || QApplication::activePopupWidget()) {
        if (!endScheduled_) {
            endScheduled_ = true;
            QTimer::singleShot(20, this, [this] {
                endScheduled_ = false;
                EndWithoutQuestions();
            });
        }
        return;
    }
    // What the end leaves unsaved is named where the user who sent the signal can read it.
    for (const QPointer<QWidget>& w : WindowsThatAsk())
        if (w && w->isWindowModified())
            TellStandardError(QStringLiteral("The changes to \"%1\" were not saved.").arg(DisplayedWindowTitle(w)));
    CloseTheRestAndEnd();
}

int Shell::RunEventLoop()
{
    return HasEnded() ? 0 : QApplication::exec();
}

void Shell::AnswerForTheEnd(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog || !dialog->isModal() || qobject_cast<WinProgress*>(dialog)) return;
    // Answered from the dialog's own event loop, once it runs: an answer given while it is being shown would
    // come before its loop and leave it waiting for ever.
    const QPointer<QDialog> question(dialog);
    QMetaObject::invokeMethod(
        this,
        [this, question] {
            if (!question || !question->isVisible()) return;
            auto* box = qobject_cast<QMessageBox*>(question.data());
            if (!box) {
                question->reject();
                return;
            }
            // As it was written, its informative text on a line of its own.
            const QString said = WrittenMessage(*box);
            TellStandardError(box->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(said).toPlainText()
                                                                 : said);
            if (QAbstractButton* cancel = CancelOf(*box)) cancel->click();
            else box->reject();
        },
        Qt::QueuedConnection);
}

void Shell::TellStandardError(const QString& text) const
{
    if (hooks_.tellStandardError) {
        hooks_.tellStandardError(text);
        return;
    }
    // Every line keeps its place, the empty ones too: a name that holds a line end is read back as it was
    // written, and each line says whose it is.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QByteArray bytes = QStringLiteral("Kelvandrite: %1\n").arg(line).toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    }
    std::fflush(stderr);
}

// ---- Menus ----

QMenuBar* Shell::CreateMenuBar(QWidget* window)
{
    QMenuBar* bar = BuildMenuBar(window);
    // Windows that install this bar leave the commands bound here (Close above all) to the shell, so that a
    // command never runs twice.
    bar->setProperty("kvShellCommands", true);
    BindMenuHandler(bar, QStringLiteral("FileNew"), [this] { FileNew(); });
    // Close Window closes the bar's own window: the one in front when its menu or its key is used.
    BindMenuHandler(bar, QStringLiteral("FileClose"), [this, owner = QPointer<QWidget>(window)] {
        if (owner) CloseWindow(owner);
    });
    BindMenuHandler(bar, QStringLiteral("FileOpen"), [this] { FileOpen(); });
    BindMenuHandler(bar, QStringLiteral("HelpHelp"), [this] { HelpHelp(); });
    BindMenuHandler(bar, QStringLiteral("HelpAboutKelvandrite"), [this] { HelpAbout(); });
    BindMenuHandler(bar, QStringLiteral("ImportFile"), [this] { ImportFile(); });
    BindMenuHandler(bar, QStringLiteral("ImportPRxxx"), [this] { ImportPRxxx(); });
    BindMenuHandler(bar, QStringLiteral("HelpPreferences"), [this] { HelpPreferences(); });
    BindMenuHandler(bar, QStringLiteral("FileQuit"), [this] { Quit(); });
    if (QMenu* windowMenu = FindMenu(bar, QStringLiteral("WindowMenu")))
        connect(windowMenu, &QMenu::aboutToShow, this, [this] { RebuildWindowMenus(); });
    bars_.emplace_back(bar);
    RebuildWindowMenus();
    RunMenuEnabling(bar);
    return bar;
}

void Shell::EnableApplicationItems(QMenuBar& bar)
{
    const bool collections = factory_ != nullptr;
    auto set = [&bar](const char* name, bool enabled) {
        if (QAction* item = FindMenuItem(&bar, QString::fromUtf8(name))) item->setEnabled(enabled);
    };
    set("HelpAboutKelvandrite", true);
    set("HelpPreferences", HasToolWindow(QStringLiteral("WinPreferences")));
    set("FileOpen", collections);
    set("FileOpenRecent", true);
    set("ImportFile", collections);
    set("ImportPRxxx", HasToolWindow(QStringLiteral("WinImportPRxxx")));
    set("FileNew", collections);
    set("FileQuit", true);
    // The palette stays for the whole run.
    set("FileClose", qobject_cast<const WinTools*>(bar.window()) == nullptr);
}

void Shell::RefreshMenus(QWidget* window)
{
    for (const QPointer<QMenuBar>& bar : bars_)
        if (bar && bar->window() == window) RunMenuEnabling(bar);
}

void Shell::RebuildWindowMenus()
{
    bars_.erase(std::remove_if(bars_.begin(), bars_.end(), [](const QPointer<QMenuBar>& b) { return b.isNull(); }),
                bars_.end());
    for (const QPointer<QMenuBar>& bar : bars_) {
        QMenu* menu = FindMenu(bar, QStringLiteral("WindowMenu"));
        if (!menu) continue;
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions)
            if (action->objectName() != QLatin1String("UntitledMenu3")) {
                menu->removeAction(action);
                action->deleteLater();
            }
        if (std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.window.isNull(); }))
            AddWindowMenuPlaceholder(menu);
        for (const Entry& entry : entries_) {
            if (entry.window.isNull()) continue;
            // The title as written: an "&" of its own is no mnemonic.
            QAction* action = menu->addAction(MenuItemText(entry.caption));
            QPointer<QWidget> target = entry.window;
            BindMenuHandler(action, [this, target] {
                if (target) ShowWindow(target);
            });
        }
    }
}

// ---- Windows ----

void Shell::SetDocumentWindow(QWidget* window, bool document)
{
    if (window) window->setProperty(kDocumentProperty, document);
}

bool Shell::IsDocumentWindow(const QWidget* window)
{
    return window && window->property(kDocumentProperty).toBool();
}

bool Shell::IsCollectionWindow(const QWidget* window) const
{
    return window && collections_.count(window) > 0;
}

CollectionWindowHandle* Shell::Collection(const QWidget* window) const
{
    const auto it = collections_.find(window);
    return it == collections_.end() ? nullptr : it->second.get();
}

QList<QWidget*> Shell::WindowList() const
{
    QList<QWidget*> ordered;
    for (const QPointer<QWidget>& w : zOrder_)
        if (w && IsApplicationWindow(w)) ordered << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsApplicationWindow(w) && !ordered.contains(w)) ordered << w;
    return ordered;
}

void Shell::BringToFront(QWidget* window)
{
    if (!window) return;
    zOrder_.erase(std::remove_if(zOrder_.begin(), zOrder_.end(),
                                 [window](const QPointer<QWidget>& w) { return w.isNull() || w == window || !w->isVisible(); }),
                  zOrder_.end());
    zOrder_.insert(zOrder_.begin(), window);
}

void Shell::ShowWindow(QWidget* window)
{
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    BringToFront(window);
}

QWidget* Shell::GetFrontDocWindow() const
{
    for (QWidget* w : WindowList())
        if (IsDocumentWindow(w) && w->isVisible() && IsCollectionWindow(w)) return w;
    return nullptr;
}

int Shell::GetFrontDocWindowNum() const
{
    const QList<QWidget*> windows = WindowList();
    for (int i = 0; i < windows.size(); ++i)
        if (IsDocumentWindow(windows[i]) && windows[i]->isVisible()) return i;
    return 0;
}

QWidget* Shell::GetFrontCopyWindow() const
{
    for (QWidget* w : WindowList())
        if (IsDocumentWindow(w) && w->isVisible()) return w;
    return nullptr;
}

void Shell::ListInWindowMenu(QWidget* window)
{
    if (!window || IsListed(window)) return;
    entries_.push_back({window, DisplayedWindowTitle(window)});
    // The entry follows the window's title (Save As renames a collection), still told apart by its window.
    connect(window, &QWidget::windowTitleChanged, this, [this, window] {
        bool changed = false;
        for (Entry& entry : entries_)
            if (entry.window == window && entry.caption != DisplayedWindowTitle(window)) {
                entry.caption = DisplayedWindowTitle(window);
                changed = true;
            }
        if (!changed) return;
        RebuildWindowMenus();
        emit windowMenuChanged();
    });
    connect(window, &QObject::destroyed, this, [this, window] {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [window](const Entry& e) { return e.window.isNull() || e.window == window; }),
                       entries_.end());
        RebuildWindowMenus();
        emit windowMenuChanged();
    });
    RebuildWindowMenus();
    emit windowMenuChanged();
}

QStringList Shell::WindowMenuCaptions() const
{
    QStringList captions;
    for (const Entry& entry : entries_)
        if (entry.window) captions << entry.caption;
    return captions;
}

bool Shell::IsListed(const QWidget* window) const
{
    return window && std::any_of(entries_.begin(), entries_.end(), [window](const Entry& e) { return e.window == window; });
}

void Shell::CloseThisWindow(QWidget* window)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [window](const Entry& e) { return window && e.window == window; });
    if (it != entries_.end()) {
        // The entry goes before the window is asked, so a call from the window's own closing finds none.
        const Entry entry = *it;
        const std::ptrdiff_t index = it - entries_.begin();
        entries_.erase(it);
        QPointer<QWidget> guard = window;
        const bool closed = CloseByProgram(window);
        if (!closed && guard && !IsListed(guard)) {
            // The window refused (the user kept unsaved changes): it stays listed where it was.
            entries_.insert(entries_.begin() + std::min<std::ptrdiff_t>(index, entries_.size()), entry);
        }
        RebuildWindowMenus();
        emit windowMenuChanged();
    }
}

void Shell::CloseWindow(QWidget* window)
{
    if (!window) return;
    if (IsListed(window)) {
        CloseThisWindow(window);
        return;
    }
    // The window's own close, as its close button gives it (an instrument window lets its port go).
    CloseByProgram(window);
}

QWidget* Shell::FrontWindow() const
{
    if (QWidget* active = QApplication::activeWindow(); active && IsApplicationWindow(active)) return active;
    for (QWidget* w : WindowList())
        if (w->isVisible() && !qobject_cast<WinProgress*>(w)) return w;
    return nullptr;
}

void Shell::GiveWindowKeys(QWidget* window)
{
    static const char* const kKeysGiven = "kvWindowKeys";
    // A modal window (a message, a question) and the progress window keep their own keys.
    if (!IsApplicationWindow(window) || window->property(kKeysGiven).toBool() || window->isModal() ||
        qobject_cast<WinProgress*>(window))
        return;
    window->setProperty(kKeysGiven, true);
    // A window with the bar takes the keys through its items; the same key twice in one window would be
    // ambiguous to Qt, and neither would act.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (FindMenuItem(bar, QStringLiteral("FileClose"))) return;
    const QPointer<QWidget> target(window);
    auto* close = new QAction(window);
    close->setObjectName(QStringLiteral("WindowKeyClose"));
    close->setShortcut(CloseWindowKey());
    connect(close, &QAction::triggered, this, [this, target] {
        if (target) CloseWindow(target);
    });
    auto* quit = new QAction(window);
    quit->setObjectName(QStringLiteral("WindowKeyQuit"));
    quit->setShortcut(QuitKey());
    connect(quit, &QAction::triggered, this, [this] { Quit(); });
    window->addActions({close, quit});
}

// ---- Collection windows ----

QRect Shell::CascadeRect(std::int64_t n, int left, QSize frame, const QRect& available)
{
    QPoint base(left, 48);
    if (available.isValid()) base = QPoint(std::max(base.x(), available.left()), std::max(base.y(), available.top()));
    const QSize room = available.isValid() ? QSize(available.right() + 1 - base.x(), available.bottom() + 1 - base.y())
                                           : QSize(frame.width() + 10 * 1000, frame.height() + 24 * 1000);
    // How many places the cascade has before it starts again: a window of the given size must fit whole.
    const auto places = [room](QSize size) {
        const std::int64_t across = (room.width() - size.width()) / 10;
        const std::int64_t down = (room.height() - size.height()) / 24;
        return std::max<std::int64_t>(0, std::min(across, down)) + 1;
    };
    std::int64_t count = places(frame);
    if (count < 4) count = places(frame * 3 / 4);
    const std::int64_t k = n % count;
    const QPoint topLeft(base.x() + static_cast<int>(10 * k), base.y() + static_cast<int>(24 * k));
    QSize size = frame;
    if (available.isValid())
        size = size.boundedTo(QSize(available.right() + 1 - topLeft.x(), available.bottom() + 1 - topLeft.y()));
    return {topLeft, size};
}

QRect Shell::ClearOfPalette(const QRect& palette, QSize frame, const QRect& available)
{
    constexpr int kGap = 10;
    const QRect side = FreeAreaBesidePalette(palette, available);
    if (!available.isValid() || side == available) {
        // No palette on this area: beside where it stands, the free area's fit doing the rest.
        const QPoint place(palette.right() + 1 + kGap, palette.top());
        return {available.isValid() ? FitFrame(QRect(place, frame), available) : place, frame};
    }
    const QSize size = frame.boundedTo(side.size());
    const int gap = std::min(kGap, side.width() - size.width());
    const int x = side.left() > palette.left() ? side.left() + gap : side.right() + 1 - gap - size.width();
    const int y = std::max(side.top(), std::min(palette.top(), side.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

QRect Shell::FitBesidePalette(QWidget* window, const QRect& palette, const QRect& available)
{
    // The size the window asked for at its first placing: a window made smaller once takes it back where
    // there is room.
    static const char* const kAsked = "kvSizeAskedBesidePalette";
    // The least size that shows its panel without scrolling, as it stood then: a panel of its own scrolling
    // needs all the window asked.
    static const char* const kLeast = "kvLeastSizeBesidePalette";
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!window->property(kAsked).isValid()) {
        window->setProperty(kAsked, window->size());
        window->setProperty(kLeast, main && qobject_cast<QScrollArea*>(main->centralWidget())
                                        ? window->size()
                                        : window->minimumSizeHint().expandedTo(window->minimumSize()));
    }
    const QSize asked = window->property(kAsked).toSize();
    const QSize least = window->property(kLeast).toSize();
    const QMargins margins = FrameMarginsOf(window);
    QRect place = ClearOfPalette(palette, asked.grownBy(margins), available);
    QSize client = place.size().shrunkBy(margins);
    const bool across = least.width() > client.width(), down = least.height() > client.height();
    if (main && (across || down)) {
        // A scroll bar takes its breadth from the panel: the window takes it back where the side has room,
        // so that a panel made narrower scrolls across only and one made lower down only.
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        const QSize roomier = asked + QSize(down ? bar : 0, across ? bar : 0);
        place = ClearOfPalette(palette, roomier.grownBy(margins), available);
        client = place.size().shrunkBy(margins);
    }
    if (client != window->size()) {
        if (main && (across || down) && !qobject_cast<QScrollArea*>(main->centralWidget())) {
            // A layout of fixed places cannot shrink: it scrolls inside the window.
            auto* scroll = new QScrollArea(main);
            scroll->setObjectName(QStringLiteral("ContentScroll"));
            // The keyboard goes to the panel's first field, never to the scrolling around it.
            scroll->setFocusPolicy(Qt::NoFocus);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setWidget(main->takeCentralWidget());
            main->setCentralWidget(scroll);
        }
        // Never larger than it asked, as a fixed window was.
        window->setMinimumSize(window->minimumSize().boundedTo(client));
        window->setMaximumSize(window->maximumSize().expandedTo(client));
        window->resize(client);
    }
    return {place.topLeft(), window->size().grownBy(margins)};
}

void Shell::PlaceNewWindow(QWidget* window) const
{
    static const char* const kPlaced = "kvPlacedByShell";
    // Windows placed by their own rule (collections in the cascade, the instrument and measurement windows
    // at their remembered places, the centred ones) have been moved before they are shown; dialogs stand
    // over their owner and the progress window over the work it shows.
    if (window->testAttribute(Qt::WA_Moved) || window->windowType() != Qt::Window || window->property(kPlaced).toBool() ||
        !IsApplicationWindow(window) || qobject_cast<WinTools*>(window) || qobject_cast<WinProgress*>(window))
        return;
    window->setProperty(kPlaced, true);
    const WinTools* tools = nullptr;
    for (QWidget* w : WindowList())
        if (auto* found = qobject_cast<WinTools*>(w); found && found->isVisible()) tools = found;
    if (!tools) return;
    const QScreen* screen = tools->screen();
    // Before its first showing the window has no frame yet: the margins of a frame seen before stand for it,
    // and it is sized for them. Once the window system has framed it, it is sized again for the real ones.
    PlaceFrame(window, [window, palette = tools->frameGeometry(),
                        available = screen ? screen->availableGeometry() : QRect()](QSize) {
        return FitBesidePalette(window, palette, available).topLeft();
    });
}

CollectionWindowHandle* Shell::CreateCollectionWindow(const QString& title)
{
    if (!factory_) return nullptr;
    std::unique_ptr<CollectionWindowHandle> handle = factory_->create();
    QWidget* window = handle->window();
    window->setAttribute(Qt::WA_DeleteOnClose);
    SetDocumentWindow(window);
    SetEndOrder(window, EndOrder::AsksFirst); // unsaved changes are asked about before anything closes
    handle->installMenuBar(CreateMenuBar(window));

    // A collection window that opens closes the start window.
    if (WinStart* start = WinStartIfOpen(); start && start->isVisible()) CloseByProgram(start);

    // The window's frame (its title bar) counts: before the window is shown, the margins of a frame seen before.
    const QMargins margins = FrameMarginsOf(window);
    const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize wanted = handle->preferredSize() + frameExtra;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = FreeAreaBesidePalette(ToolPaletteFrame(), screen ? screen->availableGeometry() : QRect());
    QRect place = CascadeRect(AppInstance().mWinID, available.left(), wanted, available);
    // A window cut in height scrolls vertically: it takes the scroll bar's width besides, where there is room.
    if (place.height() < wanted.height())
        place = CascadeRect(AppInstance().mWinID, available.left(),
                            wanted + QSize(window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window), 0),
                            available);
    window->resize(place.size() - frameExtra);
    PlaceFrame(window, place.topLeft());
    handle->setTitle(title);
    ++AppInstance().mWinID;

    CollectionWindowHandle* raw = handle.get();
    collections_[window] = std::move(handle);
    connect(window, &QObject::destroyed, this, [this, window] { collections_.erase(window); });
    ListInWindowMenu(window);
    raw->resetSaveState();
    ShowWindow(window);
    // Once shown, the window's frame is known where the window system has reported it: a frame that still
    // reaches past the free area takes a smaller window.
    const QRect frame = window->frameGeometry();
    if (available.isValid() && !available.contains(frame)) {
        const QSize shownExtra = frame.size() - window->size();
        window->resize(window->size().boundedTo(
            QSize(available.right() + 1 - frame.left(), available.bottom() + 1 - frame.top()) - shownExtra));
    }
    return raw;
}

CollectionWindowHandle* Shell::NewUntitledCollection()
{
    return CreateCollectionWindow(QStringLiteral("Untitled %1").arg(AppInstance().mWinID));
}

CollectionWindowHandle* Shell::NewTitledCollection(const QString& title) { return CreateCollectionWindow(title); }

QString Shell::RemoveExtension(const QString& displayName)
{
    QString name = displayName;
    for (const char* ext : {".kelvandrite", ".kv3", ".kvc", ".kvl"}) {
        const qsizetype at = name.indexOf(QLatin1String(ext), 0, Qt::CaseInsensitive);
        if (at >= 0) name.remove(at, static_cast<qsizetype>(qstrlen(ext)));
    }
    return name;
}

QString Shell::TitleForFile(const QString& path) const
{
    const QString name = RemoveExtension(QFileInfo(path).fileName());
    for (QWidget* w : WindowList())
        if (DisplayedWindowTitle(w).compare(name, Qt::CaseInsensitive) == 0) return name + QStringLiteral(" copy");
    return name;
}

QWidget* Shell::WindowForFile(const QString& path) const
{
    const QString wanted = CanonicalPath(path);
    for (const auto& [widget, handle] : collections_) {
        const QString file = handle->collectionFile();
        if (!file.isEmpty() && CanonicalPath(file) == wanted) return handle->window();
    }
    return nullptr;
}

QWidget* Shell::OpenCollectionFile(const QString& path, bool refuseSameTitle)
{
    if (!factory_ || path.isEmpty()) return nullptr;
    // From the file read to its window shown.
    const LongWork work;
    if (QWidget* open = WindowForFile(path)) {
        ShowWindow(open);
        return open;
    }
    QString title = TitleForFile(path);
    if (refuseSameTitle && title.endsWith(QStringLiteral(" copy")) &&
        title.size() > RemoveExtension(QFileInfo(path).fileName()).size()) {
        ShowMessage(QString::fromLatin1(kFileAlreadyOpen));
        return nullptr;
    }
    // The file is read whole before a window is made for it: a file that is missing or cannot be read leaves
    // no empty window behind, titled as if it held the collection.
    std::shared_ptr<CollectionDocument> document;
    const QStringList refusal = factory_->readCollection(path, document);
    if (!document) {
        for (const QString& message : refusal) ShowMessage(message);
        return nullptr;
    }
    CollectionWindowHandle* handle = CreateCollectionWindow(title);
    if (!handle) return nullptr;
    handle->showCollection(path, std::move(document));
    return handle->window();
}

// ---- Commands ----

bool Shell::FileNew()
{
    NewUntitledCollection();
    return false;
}

bool Shell::FileOpen()
{
    if (!factory_) return false;
    const QString path = hooks_.chooseOpenFile(QStringLiteral("Open"), DialogFilter(kCollectionOpenFilter));
    if (!path.isEmpty()) OpenCollectionFile(path);
    return false;
}

void Shell::OpenDocument(const QString& path)
{
    OpenCollectionFile(path);
}

bool Shell::FileClose()
{
    CloseWindow(FrontWindow());
    return false;
}

bool Shell::ImportFile()
{
    if (!factory_) return true;
    const QString path = hooks_.chooseOpenFile(QStringLiteral("Import"),
                                               DialogFilter(FileTypes().TextFileTypes.TextFiles.Name));
    if (!path.isEmpty()) ImportChosenFile(path);
    return true;
}

QString Shell::ReadImportFile(const QString& path, const QString& displayName, ImportFormat& format,
                              std::shared_ptr<CollectionDocument>& document) const
{
    // Only a regular file is read: a device or a FIFO chosen by mistake would never end.
    const FileReadResult file = ReadRegularFile(path, kMaxImportFileBytes);
    if (file.status == FileReadStatus::TooLarge)
        return QStringLiteral("Unable to process the file %1 because it is too large.").arg(displayName);
    if (!file.ok())
        return QString::fromUtf8(kSpectralFileMissing.data(), static_cast<qsizetype>(kSpectralFileMissing.size()));
    const QByteArray& bytes = file.bytes;
    format = ClassifyImportFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (format == ImportFormat::Unknown) return QString::fromLatin1(kUnknownImportFormat);
    if (!factory_->canImport(format)) {
        const std::string_view name = ImportFormatName(format);
        return QStringLiteral("Unable to process the file %1: files of the %2 format cannot be imported yet.")
            .arg(displayName, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    return factory_->readImport(bytes, format, displayName, document);
}

QWidget* Shell::ImportChosenFile(const QString& path)
{
    if (!factory_) return nullptr;
    // From the first byte read to the new window shown: reading and recognising a large file takes a good part
    // of the time.
    const LongWork work;
    const QString displayName = QFileInfo(path).fileName();
    for (QWidget* w : WindowList())
        if (DisplayedWindowTitle(w).compare(displayName, Qt::CaseInsensitive) == 0) {
            ShowMessage(QString::fromLatin1(kFileAlreadyOpen));
            return nullptr;
        }
    if (QWidget* open = WindowForFile(path)) {
        ShowMessage(QString::fromLatin1(kFileAlreadyOpen));
        ShowWindow(open);
        return nullptr;
    }
    // The file is read, recognised and read by its format's reader before any window is made, so a refused file
    // leaves none behind. Each of these steps grows with the file: the progress window stands from the first
    // byte read, and a refusal is said once it is down.
    QString refusal;
    ImportFormat format = ImportFormat::Unknown;
    std::shared_ptr<CollectionDocument> document;
    {
        ProgressOperation progress(QStringLiteral("Importing: ") + displayName, 1);
        refusal = ReadImportFile(path, displayName, format, document);
        progress.advance(1);
    }
    if (!document) {
        ShowMessage(refusal);
        return nullptr;
    }
    CollectionWindowHandle* handle = CreateCollectionWindow(displayName);
    if (!handle) return nullptr;
    handle->importFile(path, format, std::move(document));
    return handle->window();
}

bool Shell::HelpHelp()
{
    ShowWindow(WinHelpInstance());
    return true;
}

bool Shell::HelpAbout()
{
    FinishStart(); // the window is then the one start-up placed, even when asked for before the first paint
    ShowWindow(WinAboutInstance());
    return false;
}

bool Shell::ImportPRxxx()
{
    ShowToolWindow(QStringLiteral("WinImportPRxxx"));
    return false;
}

bool Shell::HelpPreferences()
{
    ShowToolWindow(QStringLiteral("WinPreferences"));
    return false;
}

// ---- Tool windows ----

void Shell::RegisterToolWindow(const QString& name, std::function<QWidget*()> instance)
{
    tools_[name] = std::move(instance);
    for (QWidget* w : WindowList())
        if (auto* tools = qobject_cast<WinTools*>(w)) tools->UpdateButtons();
}

bool Shell::HasToolWindow(const QString& name) const
{
    const auto it = tools_.find(name);
    return it != tools_.end() && it->second;
}

QWidget* Shell::ShowToolWindow(const QString& name)
{
    const auto it = tools_.find(name);
    if (it == tools_.end() || !it->second) return nullptr;
    QWidget* window = it->second();
    ShowWindow(window);
    return window;
}

void Shell::StartMeasurement(bool chart, bool newCollection)
{
    App& app = AppInstance();
    if (newCollection || !GetFrontDocWindow()) NewUntitledCollection();
    QWidget* instrument = nullptr;
    if (const auto it = tools_.find(QStringLiteral("WinInstrument")); it != tools_.end() && it->second) {
        instrument = it->second();
        // At its remembered place from the moment it shows, not first beside the palette.
        if (!instrument->isVisible())
            PlaceFrame(instrument, QPoint(static_cast<int>(app.WInstrumentLeft), static_cast<int>(app.WInstrumentTop)));
        ShowWindow(instrument);
    }
    const bool otherPending = chart ? app.MeasSpecSelected : app.MeasChartSelected;
    if (otherPending) return;
    if (app.InstrumentConnected) {
        // The type's window comes from the instrument window's own table.
        const MeasurementWindowPlace* place = MeasurementWindowFor(app.SpectrumType, chart);
        if (!place) return;
        const auto it = tools_.find(QString::fromLatin1(place->name));
        if (it == tools_.end() || !it->second) return;
        QWidget* window = it->second();
        PlaceFrame(window, QPoint(static_cast<int>(app.*place->left), static_cast<int>(app.*place->top)));
        ShowWindow(window);
        return;
    }
    (chart ? app.MeasChartSelected : app.MeasSpecSelected) = true;
    if (instrument) {
        PlaceFrame(instrument, QPoint(static_cast<int>(app.WInstrumentLeft), static_cast<int>(app.WInstrumentTop)));
        ShowWindow(instrument);
    }
}

// ---- Events ----

bool Shell::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (auto* w = qobject_cast<QWidget*>(watched); w && IsApplicationWindow(w)) BringToFront(w);
        break;
    case QEvent::Show:
        // Sent before the window is mapped: a place set now is where it first appears.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
            PlaceNewWindow(w);
            GiveWindowKeys(w);
            if (ending_) AnswerForTheEnd(w);
        }
        break;
    case QEvent::Paint:
        if (!awaitingFirstPaint_.empty())
            if (auto* w = qobject_cast<QWidget*>(watched)) NoteFirstPaint(w->window());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kv
