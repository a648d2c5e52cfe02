#include "collection/PlainText.h"

#include "collection/ApplicationRule.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kv {
namespace {

// The widest a message box makes itself on a screen of this width, as Qt 6.4 to 6.8 size their boxes. A word
// narrower than this still makes the box wider and shows whole in one line.
int WidestBox(int screenWidth)
{
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

// A message box wraps its text only where a line may break (a space, a hyphen); a word wider than the box can
// be (a long file name) runs past its edge. Such a word is given a place to break after each of its characters
// (a zero-width space, which shows as nothing), so that it wraps anywhere and shows whole.
void LetOverlongWordsWrap(QMessageBox& box)
{
    const QScreen* screen = box.screen();
    if (!screen)
        return;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label || label->textFormat() != Qt::PlainText || label->text().isEmpty())
            continue;
        // What the box's icon, margins and spacing take beside the label.
        const int beside = box.layout() ? std::max(0, box.layout()->minimumSize().width() -
                                                          label->minimumSizeHint().width())
                                        : 0;
        const int room = std::max(1, WidestBox(screen->availableGeometry().width()) - beside);
        const QString text = label->text();
        const QFontMetrics metrics(label->font());
        QString wrapping;
        bool broken = false;
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
        qsizetype start = 0;
        for (qsizetype end = lines.toNextBoundary(); end > start; start = end, end = lines.toNextBoundary()) {
            const QString word = text.mid(start, end - start);
            if (metrics.horizontalAdvance(word) <= room) {
                wrapping += word;
                continue;
            }
            broken = true;
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype to = characters.toNextBoundary(); to > from; from = to, to = characters.toNextBoundary()) {
                wrapping += word.mid(from, to - from);
                if (to < word.size())
                    wrapping += QChar(0x200B);
            }
        }
        if (broken)
            label->setText(wrapping);
    }
}

class PlainTextFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt polishes a widget once, through the application's filters, before it first shows: after a
        // message box has been given its text and before the box lays itself out and wraps that text, and in
        // the constructor of the label Qt shows a tool tip in, before the tip's text is set. A label keeps its
        // format when its text changes later.
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        // Sent before the box sizes itself to its text.
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                LetOverlongWordsWrap(*box);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallPlainTextRule(QCoreApplication* application)
{
    InstallApplicationRule<PlainTextFilter>(application, QStringLiteral("kvPlainTextRule"));
}

} // namespace kv
