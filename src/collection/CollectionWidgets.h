#pragma once
// Small controls of the collection window (the up-down arrows and the black title and divider bars), the
// background pane of a window, and the measure of whether a control's captions fit the room the layout gives it, shared by every window.
#include <QFrame>
#include <QString>
#include <QWidget>

#include <vector>

class QAbstractItemView;
class QColor;
class QLabel;
class QMainWindow;
class QTableWidget;

namespace kv {

// Two small arrow buttons, one above the other.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

signals:
    void up();
    void down();
};

// A solid black bar (title bars and the thin dividers at the left of each column).
class BlackBar : public QFrame {
    Q_OBJECT
public:
    explicit BlackBar(QWidget* parent = nullptr);
};

// A plain pane named `name` and filled with `background`, made the window's central widget: the surface a
// window's own controls are placed on.
QWidget* SetBackgroundPane(QMainWindow* window, const QString& name, const QColor& background);

// Rows striped white and light grey, as every specimen list is, so that the eye keeps to a row across it.
void StripeRows(QAbstractItemView* list);

// One caption of a control (a label's text, a button's caption, a combo box item, a table cell) and the
// width it needs in the control's font with the style's own margins, against the control's width (for a
// cell, its column or the columns it spans).
struct CaptionFit {
    QString text;
    int needed = 0;
    int room = 0;
    bool fits() const { return needed <= room; }
};

// The captions of a label, push, tool, check or radio button, combo box or table; empty for other controls
// and for hidden table columns.
std::vector<CaptionFit> CaptionFits(const QWidget* control);

// Sets the control's font one pixel smaller at a time, down to minimumPixelSize, until its captions fit.
// True when they fit.
bool FitCaptionFont(QWidget* control, int minimumPixelSize);

// FitCaptionFont for every control under root that shows captions (tables aside); true when all fit.
bool FitCaptions(QWidget* root, int minimumPixelSize);

// A label that wraps its text inside a fixed frame: its font is made one point smaller at a time, down to
// minimumPointSize, until every line fits the frame's height, so the last line is never lost. True when
// the text fits.
bool FitWrappedText(QLabel* label, int minimumPointSize);

// The window's text fields no longer reach the window: a field being edited when the window is taken down
// ends its edit as the widgets go, when the window is no longer whole, and none of the window's handlers may
// run on what is left of it. First in the destructor of a window that answers its fields' signals itself.
void DisconnectFieldsFrom(QWidget* window);

} // namespace kv
