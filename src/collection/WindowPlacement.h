#pragma once
// Where the program puts its own top-level windows: the whole frame, title bar included, on the screen's free
// area.
//
// A window's frame is the window manager's: its size is known only once the window is on screen, and
// QWidget::move() means the frame's corner for a window never made and the client area's for one made but not
// yet shown. So a window is placed by its frame, through its client area (QWidget::setGeometry, whose meaning
// never changes) at its showing, with the margins of a frame seen before; once the window system has framed
// it, the place is checked once more with the real margins.
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace kv {

// The top-left corner that keeps the frame wholly inside the free area, as near the frame's own as it can; a
// frame larger than the area keeps its top-left corner, and with it the title bar, at the area's.
QPoint FitFrame(const QRect& frame, const QRect& available);

// The margins the frame adds around the window: its own once the window system has framed it, else those of
// the last framed window of its kind, else the style's title bar over it (none for a frameless window).
QMargins FrameMarginsOf(const QWidget* window);

// The frame's size of the window as it stands: its size with FrameMarginsOf around it.
QSize FrameSizeOf(const QWidget* window);

// The free area of the screen that holds the point; the main screen's where no screen holds it.
QRect FreeAreaAt(QPoint point);

// The place of the window's frame to remember for its next opening: its frame's top-left as the window system
// framed it; none while the window is not on screen (the program may still be settling it, and before the
// window system has framed it Qt's x() and y() give the client area's corner). While the window system has
// still to answer the program's move of a window it has just framed, the place asked for: until then its
// reports may still give the place it mapped the window at, and one may come after its answer too (the
// place answered is kept then). A report of any other place (the user's drag) is the window's place at once.
std::optional<QPoint> FramePlaceToRemember(const QWidget* window);

// Places the window's frame at frameTopLeft, moved wholly inside the free area of the screen holding that
// point. A window not yet shown takes the place at its showing; once the window system reports it framed,
// the frame is checked against the free area with its real margins, once, and moved in where it reaches out.
void PlaceFrame(QWidget* window, QPoint frameTopLeft);
// The same for a place that depends on the frame's size (a centred window): asked again once the real frame is
// known. The function may size the window for the frame's margins as FrameMarginsOf gives them (a window sized
// to the free area): asked again with the real margins, it sizes the window again, and the frame is placed at
// the window's size after it.
void PlaceFrame(QWidget* window, std::function<QPoint(QSize frame)> frameTopLeft);

// The top-left corner of a frame of that size centred on the area (cut toward the area's top-left).
QPoint CentredIn(const QRect& area, QSize frame);

} // namespace kv
