#pragma once
// The view in which a message box shows its text (and its informative text) in place of Qt's label: a read-only
// text view whose own layout breaks a line at a word's end where it can and anywhere within a word too wide
// for the line, so that a long file name, a run of no-break spaces or a word of any script wraps within the
// box, each line as full as it can be. Its document holds the message as it was written, as plain text, with
// nothing added but the "…" that ends a message shown in part; Qt's document makes a paragraph's end of each
// line end (a CR LF being one) and of its frame marks. What is copied from the view is the message as
// written: the line ends and frame marks as they were, never the "…".
//
// It looks as the label did: the label's font, margins, alignment and colours, no frame, the box's background,
// no scroll bar while the text fits. A text taller than the box may be scrolls inside it, beside a bar that
// takes no width from its lines; a character wider than a line scrolls across.
#include <QTextEdit>

#include <utility>
#include <vector>

class QLabel;
class QMimeData;

namespace kv {

// The most of a message that a box shows. Qt lays a text out in time in proportion to it, but at a cost per
// character that some scripts raise many times over (a colour emoji's picture is read again for each line it
// may end), and a word too wide for a line is laid out in time that grows with the square of its length, so a
// longer message shows its first characters only (at a character's end), then "…", with the rest in every
// copy: a selection that reaches the end of what is shown, and Ctrl+C with nothing selected, copy the message
// to its end.
inline constexpr qsizetype kMostCharactersShown = 10000;
// Ends the text of a message shown in part; no copy holds it.
inline constexpr QChar kShownInPartMark(0x2026);

class MessageView final : public QTextEdit {
    Q_OBJECT

public:
    explicit MessageView(QWidget* parent);

    // Shows the label's text, in the label's font, margins, alignment, colours and text interaction; the
    // keyboard reaches the text as it reaches the label's (a label whose text is keyboard-selectable is a stop
    // of Tab).
    void takeFrom(const QLabel& label);
    // The message as written, and whether the view shows less of it than the whole.
    const QString& message() const { return message_; }
    bool showsPart() const { return shownLength_ < message_.size(); }
    qsizetype shownLength() const { return shownLength_; }
    // What the view shows, as written: the message, or its part and the mark after it.
    QString shownText() const;

    // The width the view asks of the box, and the height the box gives it (-1: as tall as its text).
    void setWidthWanted(int width);
    void setMostHeight(int height);
    // How tall the view is at this width with the whole of what it shows in sight, its margins and (unless
    // told otherwise) a scroll bar for a line wider than the view included.
    int heightToShowAll(int width, bool withBarAcross = true) const;
    // Lays the text out at this width (the view's, but for a bar down beside it where `down`) and shows the
    // scroll bars it needs there within its most height, and no others.
    void setScrollBarsFor(int width, bool down);
    // The selection, as written: empty when nothing is selected.
    QString selectedMessage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qsizetype writtenAt(int position) const;
    // Gives the document the text taken, laid out at this width, unless it has it already.
    void setPendingTextAt(int textWidth) const;

    QString message_;
    qsizetype shownLength_ = 0;
    std::vector<int> crLfEnds_; // the document's positions of the paragraph ends written as CR LF, in order
    int widthWanted_ = 0;
    int mostHeight_ = 0; // asks no height until the box has found its width
    QString pendingText_; // the document's text, until the box has found the view's width
    bool textPending_ = false;
    int fixedHeight_ = -1; // the height the box has given, once it has
    mutable bool sizedByBox_ = false; // the box measures the text at the widths it gives, and the view keeps them
    mutable std::vector<std::pair<int, QSizeF>> measured_; // the document's size at each width measured, for this text
};

} // namespace kv
