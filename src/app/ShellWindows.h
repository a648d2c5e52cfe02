#pragma once
// The small windows of the shell: the about window and the help window with the user manual. The progress
// dialog that long operations drive lives with the collection window (collection/WinProgress.h).
#include "collection/MenuBar.h"

#include <QWidget>

class QLabel;
class QMenuBar;
class QTextBrowser;

namespace kv {

// Puts a fixed-size content widget under the window's menu bar (the bar takes no room where the platform
// shows one menu bar for the whole application).
void SetContentWithMenuBar(QWidget* window, QWidget* content, QMenuBar* bar);

class WinAbout : public QWidget {
    Q_OBJECT
public:
    explicit WinAbout(QWidget* parent = nullptr);
    QString versionText() const;
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
    QLabel* TxtVersion = nullptr;
};

// The about window, built (visible) when none is open.
WinAbout* WinAboutInstance();
// The about window, built without being shown when none is open: it never appears on screen, not even for a
// moment, until it is shown.
WinAbout* HiddenWinAboutInstance();
bool WinAboutExists();

class WinHelp : public QWidget {
    Q_OBJECT
public:
    explicit WinHelp(QWidget* parent = nullptr);
    // The manual's first page as found from the program's folder: "manual/index.html" beside the program,
    // where both the build and the installation put it. Empty when there is none.
    static QString FindManual(const QString& programFolder);
    // The folder the manual is looked for from (the program's own; a test may point elsewhere).
    static void SetProgramFolder(const QString& folder);
    static QString ProgramFolder();
    // True when the manual was found and shown.
    bool manualLoaded() const { return loaded_; }
    int loadCount() const { return loadCount_; }
    QTextBrowser* viewer() const { return HTMLViewer1; }
    // What the window says in place of the manual when it could not be loaded; empty when loaded.
    QString missingText() const;
    // Where a new help window of that size stands on the screen's free area.
    static QPoint PlaceOnScreen(QSize window, const QRect& available);

private:
    void loadManual();
    void bindMenuCommands(QMenuBar* bar);
    void enableEditItems(QMenuBar& bar, MenuEnabling why);
    QTextBrowser* HTMLViewer1 = nullptr;
    QLabel* missing_ = nullptr;
    bool loaded_ = false;
    int loadCount_ = 0;
};

WinHelp* WinHelpInstance();

} // namespace kv
