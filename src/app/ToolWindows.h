#pragma once
// The start window that greets the user, the tool palette that stays for the whole run, and the
// metamerism dialog reached from the palette.
#include <QWidget>

class QPushButton;
class QToolButton;

namespace kv {

class WinStart : public QWidget {
    Q_OBJECT
public:
    explicit WinStart(QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    // Centres the window on the main screen's free area (counted from the screen's origin), or on the part of
    // it beside the tool palette where the palette stands in the way.
    void CentreOnScreen();
    static QPoint CentredPosition(QSize available, QSize window);

    void BtnCancel_Action();
    void BvlOpenExisting_Action();
    void BvlMeasSpecimens_Action();
    void BvlMeasChart_Action();

private:
    QWidget* content_ = nullptr;
};

// The start window, built (visible, centred) when none is open.
WinStart* WinStartInstance();
// The start window when one is open, without building one.
WinStart* WinStartIfOpen();

class WinTools : public QWidget {
    Q_OBJECT
public:
    // The layout's width; the palette grows beyond it only as far as its menu bar needs.
    static constexpr int kWidth = 110;
    static constexpr int kButtonHeight = 27;
    static constexpr int kVisibleHeight = 243; // the nine visible buttons

    explicit WinTools(QWidget* parent = nullptr);
    QWidget* content() const { return content_; }
    // Places the palette's content area (the column of buttons) and sets its height.
    void PlaceContent(int left, int top, int height);
    // Re-evaluates which buttons have a window to open.
    void UpdateButtons();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitButtonCaptions();

    QWidget* content_ = nullptr;
    int width_ = kWidth;
};

WinTools* WinToolsInstance();
// The palette's frame where it stands on screen; an empty rectangle while no palette is shown.
QRect ToolPaletteFrame();
// The part of the free area that a window opening beside the palette takes, so that the palette's buttons stay
// free wherever the user left it: the wider of the parts left and right of the palette's frame, and all of it
// where the palette stands off the area (or leaves no room at either side).
QRect FreeAreaBesidePalette(const QRect& palette, const QRect& available);

class WinMetamerism : public QWidget {
    Q_OBJECT
public:
    explicit WinMetamerism(QWidget* parent = nullptr);
};

WinMetamerism* WinMetamerismInstance();

} // namespace kv
