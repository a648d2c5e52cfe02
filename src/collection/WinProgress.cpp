#include "collection/WinProgress.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace kv {
namespace {

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

QPointer<WinProgress>& ProgressPointer()
{
    static QPointer<WinProgress> window;
    return window;
}

} // namespace

WinProgress::WinProgress(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WinProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(290, 76);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 44, 250, 12);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    TxtMessage = new QLabel(QStringLiteral("Message"), this);
    TxtMessage->setObjectName(QStringLiteral("TxtMessage"));
    TxtMessage->setGeometry(20, 14, 250, 20);
    QFont font = TxtMessage->font();
    font.setPointSize(11);
    TxtMessage->setFont(font);
    TxtMessage->setStyleSheet(QStringLiteral("color: black;"));
    TxtMessage->setWordWrap(false);
}

void WinProgress::SetMaximum(int maximum)
{
    ProgressBar1->setMaximum(std::max(0, maximum));
}

int WinProgress::filledWidth(int value) const
{
    const std::int64_t span = std::int64_t{ProgressBar1->maximum()} - ProgressBar1->minimum();
    if (span <= 0)
        return 0;
    return static_cast<int>((std::int64_t{value} - ProgressBar1->minimum()) * ProgressBar1->width() / span);
}

void WinProgress::SetValue(int value)
{
    // The bar ignores a value outside its range rather than clamping it.
    ProgressBar1->setValue(std::clamp(value, ProgressBar1->minimum(), ProgressBar1->maximum()));
    if (!isVisible())
        return;
    // Painting every item of a long collection would cost more than the work itself: the bar is painted
    // only when its filled part grows by at least a pixel.
    const int filled = filledWidth(ProgressBar1->value());
    if (filled == paintedWidth_)
        return;
    paintedWidth_ = filled;
    ProgressBar1->repaint();
    ++barRepaints_;
}

void WinProgress::SetMessage(const QString& text)
{
    TxtMessage->setText(text);
    if (isVisible())
        TxtMessage->repaint();
}

void WinProgress::Show()
{
    paintedWidth_ = filledWidth(ProgressBar1->value());
    barRepaints_ = 0;
    // A window coming up stands above the others; one already up is brought forward.
    if (isVisible())
        raise();
    else
        show();
    repaint();
}

void WinProgress::Hide()
{
    hide();
}

void WinProgress::RefreshNow()
{
    if (isVisible())
        repaint();
}

int WinProgress::maximum() const
{
    return ProgressBar1->maximum();
}

int WinProgress::value() const
{
    return ProgressBar1->value();
}

QString WinProgress::message() const
{
    return TxtMessage->text();
}

WinProgress* WinProgressInstance()
{
    if (!ProgressPointer())
        ProgressPointer() = new WinProgress;
    return ProgressPointer();
}

// ---- One operation ----

ProgressOperation::ProgressOperation(const QString& message, std::int64_t maximum, bool shown) : shown_(shown)
{
    if (!shown_)
        return;
    WinProgress* progress = WinProgressInstance();
    progress->SetMaximum(ClampToInt(maximum));
    progress->SetValue(0);
    progress->SetMessage(message);
    progress->Show();
}

ProgressOperation::~ProgressOperation()
{
    if (!shown_)
        return;
    WinProgress* progress = WinProgressInstance();
    progress->SetMessage(QString());
    progress->Hide();
}

void ProgressOperation::advance(std::int64_t value)
{
    if (shown_)
        WinProgressInstance()->SetValue(ClampToInt(value));
}

// ---- Opening a collection file ----

void ProgressReadObserver::openingStarted(const std::string& message, std::int64_t maximum)
{
    operation_.reset();
    operation_.emplace(QString::fromStdString(message), maximum);
}

void ProgressReadObserver::recordStarted(std::int64_t index)
{
    if (operation_)
        operation_->advance(index);
}

void ProgressReadObserver::specimenCompleted(std::int64_t, const Specimen&) {}

void ProgressReadObserver::openingFinished()
{
    operation_.reset();
}

} // namespace kv
