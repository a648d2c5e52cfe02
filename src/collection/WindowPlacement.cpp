#include "collection/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace kv {
namespace {

// The margins of the frames the window system has drawn so far, by kind of window (a dialog's frame may be
// narrower than a main window's): the best guess for a window of that kind not yet framed.
std::map<int, QMargins>& SeenMargins()
{
    static std::map<int, QMargins> seen;
    return seen;
}

bool Frameless(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) || window->windowType() == Qt::Popup ||
           window->windowType() == Qt::ToolTip || window->windowType() == Qt::SplashScreen;
}

// The margins of the window's own frame, where the window system has reported one (some window systems know
// them as soon as the window is made).
QMargins ReportedMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect ClientFor(QPoint frameTopLeft, QSize size, const QMargins& margins)
{
    return {frameTopLeft + QPoint(margins.left(), margins.top()), size};
}

// Watches one window from its placing to the window system's first report of it on screen, and from there
// while a late report of the place it mapped the window at may still come.
class FramePlacer : public QObject {
public:
    static FramePlacer* For(QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* placer = dynamic_cast<FramePlacer*>(child); placer && !placer->done_) {
                if (!placer->answered_)
                    return placer;
                // A new place asked for: the reports of the last one matter no more.
                placer->finish();
            }
        return new FramePlacer(window);
    }

    void place(std::function<QPoint(QSize)> wanted)
    {
        wanted_ = std::move(wanted);
        asked_.reset();
        earlier_.clear();
        apply();
    }

    // The frame's place to keep while the window system's reports may not be the window's place: the one
    // asked for until the window system has answered, and the one it answered while a report of a place the
    // window stood at before stands (a report on its way before the answer, read after it).
    // Judged by where the window stands now, not by the reports this placer has seen: a report of the user's
    // drag is the window's place before it reaches this placer too.
    std::optional<QRect> awaited() const
    {
        if (done_)
            return std::nullopt;
        const QRect standing = window_->geometry();
        if (answered_)
            return stoodBefore(standing) ? std::optional<QRect>(answer_) : std::nullopt;
        if (asked_ && (stoodBefore(standing) || standing == askedClient_))
            return asked_;
        return std::nullopt;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (answered_) {
            // Placed: only the reports of where the window stands matter now.
            if (watched == window_ && (event->type() == QEvent::Hide ||
                                       ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                                        event->spontaneous() && !stoodBefore(window_->geometry()))))
                finish();
            return false;
        }
        if (watched == window_) {
            // Sent once the window is made and sized, before the window system is asked to show it: the
            // client area set now is where the window appears.
            if (event->type() == QEvent::Show)
                apply();
            else if (event->type() == QEvent::Hide && watching_)
                finish();
            else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && event->spontaneous()) {
                if (!asked_)
                    noteStanding(); // the place it mapped the window at, its own or the one asked at first
                else if (!stoodBefore(window_->geometry()))
                    answer(); // the window system's answer (or the user's drag): the window stands where it says
            }
        } else if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed() && !asked_) {
            // Once a move is asked, an exposure says nothing of the answer: the window's geometry is the
            // program's request until the window system reports otherwise, and taken for its answer it would
            // end the wait before a report of the mapped place still on its way.
            check();
        }
        return false;
    }

private:
    explicit FramePlacer(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

    void apply()
    {
        const QMargins margins = FrameMarginsOf(window_);
        usedMargins_ = margins;
        // Asked first: a window sized to the free area takes its size for these margins as it is asked.
        const QPoint wanted = wanted_(window_->size().grownBy(margins));
        const QSize size = window_->size();
        const QRect frame(wanted, size.grownBy(margins));
        // Before its showing a window may not have its size yet: it keeps the size Qt gives it as it shows,
        // and takes its place once more then.
        const bool sized = window_->testAttribute(Qt::WA_Resized);
        window_->setGeometry(ClientFor(FitFrame(frame, FreeAreaAt(frame.topLeft())), size, margins));
        noteStanding();
        if (!window_->isVisible()) {
            window_->setAttribute(Qt::WA_Resized, sized);
            return;
        }
        if (!watching_ && window_->windowHandle()) {
            handle_ = window_->windowHandle();
            handle_->installEventFilter(this);
            watching_ = true;
        }
        if (handle_ && handle_->isExposed())
            check();
    }

    // The window is on screen: its frame is the window system's now.
    void check()
    {
        // On screen, the window system has framed the window: margins of none mean a window with no frame, as
        // on a server without a window manager.
        const QMargins margins = ReportedMargins(window_);
        if (!Frameless(window_))
            SeenMargins()[window_->windowType()] = margins;
        // A place taken with margins guessed is taken again with the real ones, so that the frame stands where
        // it was asked to (a title bar guessed where there is none would leave the window one title bar low).
        // A window sized to the free area with margins guessed is sized again with the real ones, so that its
        // whole frame is on the screen (a grip along the bottom guessed where there was none would leave it
        // below the screen's edge).
        const QRect standing = window_->geometry().marginsAdded(margins);
        QRect frame = standing;
        if (margins != usedMargins_) {
            const QPoint wanted = wanted_(frame.size());
            frame = QRect(wanted, window_->size().grownBy(margins));
        }
        const QPoint fitted = FitFrame(frame, FreeAreaAt(frame.topLeft()));
        if (fitted == standing.topLeft() && frame.size() == standing.size()) {
            finish();
            return;
        }
        // Until the window system answers the move, its reports may still give the place it mapped the
        // window at (a report sent before it took the request): the place is the one asked for meanwhile.
        noteStanding();
        asked_ = QRect(fitted, window_->size().grownBy(margins));
        askedClient_ = ClientFor(fitted, window_->size(), margins);
        window_->setGeometry(askedClient_);
    }

    // The window system's first report of a place where the window did not stand before the move was asked.
    // A report of an earlier place may still follow (a window manager's own report of the mapping, sent
    // before it took the move and read after the answer): while the window stands there again, its place is
    // the answer. Any report of another place ends the watch.
    void answer()
    {
        answered_ = true;
        if (handle_)
            handle_->removeEventFilter(this);
        const QMargins margins = ReportedMargins(window_);
        answer_ = QRect(window_->geometry().topLeft() - QPoint(margins.left(), margins.top()),
                        window_->size().grownBy(margins));
    }

    // The places the window stood at, or was asked to, before the move that waits for an answer: a report of
    // any of them read after that move was asked is one sent before it (openbox's own place for the window at
    // its mapping, the program's first request echoed late), never the user's drag.
    void noteStanding()
    {
        if (!stoodBefore(window_->geometry()))
            earlier_.push_back(window_->geometry());
    }
    bool stoodBefore(const QRect& client) const
    {
        return std::find(earlier_.begin(), earlier_.end(), client) != earlier_.end();
    }

    // From here on the window stands where the user puts it.
    void finish()
    {
        if (handle_)
            handle_->removeEventFilter(this);
        window_->removeEventFilter(this);
        deleteLater();
        watching_ = false;
        done_ = true;
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    std::function<QPoint(QSize)> wanted_; // the frame's top-left for the frame's size
    QMargins usedMargins_;
    std::optional<QRect> asked_; // the frame asked for once the real margins were known
    std::vector<QRect> earlier_; // every client area it stood at or was asked to before the move asked
    QRect askedClient_;          // the client area asked for
    QRect answer_;               // the frame where the window system's answer put it
    bool answered_ = false;      // the move asked for was answered: only a stale report of earlier_ may follow
    bool watching_ = false;
    bool done_ = false; // gone at the next pass of the event loop
};

} // namespace

QPoint FitFrame(const QRect& frame, const QRect& available)
{
    if (!available.isValid())
        return frame.topLeft();
    const int x = std::clamp(frame.x(), available.left(), std::max(available.left(), available.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), available.top(), std::max(available.top(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

QMargins FrameMarginsOf(const QWidget* window)
{
    if (Frameless(window))
        return {};
    if (const QMargins reported = ReportedMargins(window); !reported.isNull())
        return reported;
    const auto& seen = SeenMargins();
    if (const auto it = seen.find(window->windowType()); it != seen.end())
        return it->second;
    if (!seen.empty())
        return seen.begin()->second;
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

QSize FrameSizeOf(const QWidget* window)
{
    return window->size().grownBy(FrameMarginsOf(window));
}

QRect FreeAreaAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

std::optional<QPoint> FramePlaceToRemember(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!window->isVisible() || !handle || !handle->isExposed())
        return std::nullopt;
    for (const QObject* child : window->children())
        if (const auto* placer = dynamic_cast<const FramePlacer*>(child))
            if (const std::optional<QRect> awaited = placer->awaited())
                return awaited->topLeft();
    const QMargins margins = ReportedMargins(window);
    return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
}

void PlaceFrame(QWidget* window, std::function<QPoint(QSize)> frameTopLeft)
{
    if (!window || !window->isWindow())
        return;
    // The window has a place of its own: nothing else places it at its showing.
    window->setAttribute(Qt::WA_Moved);
    FramePlacer::For(window)->place(std::move(frameTopLeft));
}

void PlaceFrame(QWidget* window, QPoint frameTopLeft)
{
    PlaceFrame(window, [frameTopLeft](QSize) { return frameTopLeft; });
}

QPoint CentredIn(const QRect& area, QSize frame)
{
    return area.topLeft() + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
}

} // namespace kv
