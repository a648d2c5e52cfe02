#pragma once
// The small windows of the shell: the about window and the help window with the user manual. The progress
// dialog that long operations drive lives with the collection window (collection/WinProgress.h).
#include <QWidget>

class QLabel;
class QMenuBar;
class QPdfDocument;
class QPdfView;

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
bool WinAboutExists();

class WinHelp : public QWidget {
    Q_OBJECT
public:
    explicit WinHelp(QWidget* parent = nullptr);
    // The manual's file beside the program, whether or not it exists.
    static QString ManualPath();
    // True when the manual was found and handed to the viewer.
    bool manualLoaded() const { return loaded_; }
    int loadCount() const { return loadCount_; }
    QPdfView* viewer() const { return HTMLViewer1; }
    // What the window says in place of the manual when it could not be loaded; empty when loaded.
    QString missingText() const;
    // Where a new help window of that size stands on the screen's free area.
    static QPoint PlaceOnScreen(QSize window, const QRect& available);

private:
    void loadManual();
    QPdfView* HTMLViewer1 = nullptr;
    QLabel* missing_ = nullptr;
    QPdfDocument* document_ = nullptr;
    bool loaded_ = false;
    int loadCount_ = 0;
};

WinHelp* WinHelpInstance();

} // namespace kv
