#pragma once
// The small windows of the shell: the about window, the help window with the user manual, and the one
// progress dialog that long operations drive.
#include "files/CollectionFile.h"

#include <QWidget>

class QLabel;
class QMenuBar;
class QProgressBar;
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

private:
    void loadManual();
    QPdfView* HTMLViewer1 = nullptr;
    QPdfDocument* document_ = nullptr;
    bool loaded_ = false;
    int loadCount_ = 0;
};

WinHelp* WinHelpInstance();

// The progress dialog. While shown it is modal, so no other window takes input; the operation that drives
// it runs on the user-interface thread and never returns to the event loop until it has finished, so each
// change is painted at once instead of waiting for the loop.
class WinProgress : public QWidget {
    Q_OBJECT
public:
    explicit WinProgress(QWidget* parent = nullptr);

    void SetMaximum(int maximum);
    // Moves the bar and paints it at once.
    void SetValue(int value);
    void SetMessage(const QString& text);
    void Show();
    void Hide();
    // Paints the whole dialog at once.
    void RefreshNow();

    int maximum() const;
    int value() const;
    QString message() const;

private:
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* TxtMessage = nullptr;
};

// The one progress dialog, built (hidden) on first use and kept until the program quits.
WinProgress* WinProgressInstance();

// Shows the opening of a collection file in the progress dialog.
class ProgressReadObserver : public CollectionReadObserver {
public:
    void openingStarted(const std::string& message, std::int64_t maximum) override;
    void recordStarted(std::int64_t index) override;
    void specimenCompleted(std::int64_t index, const Specimen& specimen) override;
    void openingFinished() override;
};

} // namespace kv
