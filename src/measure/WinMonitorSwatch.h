#pragma once
// "Measure Monitor": the patch of the display an instrument looks at while display colours are measured.
// One colour fills the whole window. The windows that measure display colours (the spot window and the
// chart window) share it: each shows it, sets its colour and hides it again; it keeps nothing of theirs.
#include <QColor>
#include <QWidget>

class QScreen;

namespace kv {

class WinMonitorSpec final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 400;
    static constexpr int kMinimum = 64;

    explicit WinMonitorSpec(QWidget* parent = nullptr);

    // Fills the window with the colour at once. Each channel is bounded to 0-255 first, so that what the
    // display shows is always the colour the caller was told about.
    void showColour(int red, int green, int blue);
    QColor colour() const { return colour_; }
    static int Channel(std::int64_t value);

    // Shown as a window of its own size (at least kMinimum square), or over the whole of a screen (the
    // screen it is on when none is named). Either way it comes to the front of every window.
    void showSized(const QSize& size);
    void showFullScreenOn(QScreen* screen = nullptr);
    // Hidden, keeping its colour, size and place for the next showing.
    void hideSwatch();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_{0, 0, 0};
};

// The one swatch window, made on first use.
WinMonitorSpec* WinMonitorSpecInstance();
// The swatch window when it exists; nullptr otherwise (asking makes none).
WinMonitorSpec* WinMonitorSpecIfOpen();

} // namespace kv
