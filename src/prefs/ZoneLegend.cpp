#include "prefs/ZoneLegend.h"

#include "graph/Graph2D.h"
#include "model/DifferenceZones.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kv {

namespace {

// The strip as drawn at the window's own type size: a zone 40 x 15, a field 35 wide, the strip 15 in from
// the heading. A larger type widens the fields (a limit such as "100.00" reads whole) and the zones with
// them, so that neighbouring fields never touch.
constexpr int kZoneWidth = 40;
constexpr int kZoneHeight = 15;
constexpr int kFieldWidth = 35;
constexpr int kFieldGap = 5;
constexpr int kStripIndent = 15;
// The widest limit a field is sized for.
constexpr char kWidestLimit[] = "100.00";

QLabel* Caption(const QString& text, bool bold, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

ZoneRectangle::ZoneRectangle(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoneRectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BorderColour());
    painter.fillRect(rect().adjusted(1, 1, -1, -1), fill_);
}

ZoneLegend::ZoneLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZoneLegend"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Separator18"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    separator_ = line;
    heading_ = Caption(QStringLiteral("Difference Zones"), true, this, "StaticText1811");
    heading_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (std::size_t z = 0; z < zones_.size(); ++z) {
        zones_[z] = new ZoneRectangle(ToQColor(kZoneColours[z]), this);
        zones_[z]->setObjectName(QStringLiteral("Rectangle%1").arg(z + 1));
    }
    zero_ = Caption(QStringLiteral("0.0"), false, this, "Label66");
    caption_ = Caption(QStringLiteral("Delta values"), false, this, "Label65");
    arrange();
}

void ZoneLegend::placeSurround(QLabel* caption, QWidget* selector)
{
    if (caption == nullptr || selector == nullptr)
        return;
    caption->setParent(this);
    selector->setParent(this);
    surroundCaption_ = caption;
    surroundSelector_ = selector;
    caption->show();
    selector->show();
    arrange();
}

void ZoneLegend::placeLimitField(int k, QLineEdit* field)
{
    if (k < 0 || k >= static_cast<int>(fields_.size()) || field == nullptr)
        return;
    field->setParent(this);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMaximumWidth(QWIDGETSIZE_MAX);
    fields_[static_cast<std::size_t>(k)] = field;
    // Typed in from the lowest limit up, whatever order the fields were made in.
    for (std::size_t j = 1; j < fields_.size(); ++j)
        if (fields_[j - 1] && fields_[j])
            setTabOrder(fields_[j - 1], fields_[j]);
    field->show();
    arrange();
}

void ZoneLegend::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another type size or style sizes the fields, and the zones under them, anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        arrange();
}

void ZoneLegend::arrange()
{
    const QFontMetrics metrics = fontMetrics();
    // A line edit keeps its frame and a margin of 2 on each side of the text.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int fieldWidth = std::max(kFieldWidth, metrics.horizontalAdvance(QLatin1String(kWidestLimit)) + 2 * frame + 6);
    const int zoneWidth = std::max(kZoneWidth, fieldWidth + kFieldGap);
    int fieldHeight = metrics.height() + 2 * frame + 4;
    for (const QLineEdit* field : fields_)
        if (field)
            fieldHeight = std::max(fieldHeight, field->sizeHint().height());
    const int indent = std::max(kStripIndent, (metrics.horizontalAdvance(QStringLiteral("0.0")) + 6) / 2 + 1);
    const int stripWidth = zoneWidth * static_cast<int>(zones_.size());
    const int width = 2 * indent + stripWidth;
    const int lineHeight = metrics.height() + 4;

    // The surround's line, its selector standing over the middle zone as drawn.
    int top = 0;
    if (surroundCaption_ && surroundSelector_) {
        const QSize selector = surroundSelector_->size();
        const int lineTall = std::max(lineHeight, selector.height());
        const int selectorLeft = indent + 2 * zoneWidth;
        surroundCaption_->setGeometry(0, 0, selectorLeft - 4, lineTall);
        surroundSelector_->move(selectorLeft, (lineTall - selector.height()) / 2);
        top = lineTall + 4;
    }
    separator_->setGeometry(0, top, width, 4);
    heading_->setGeometry(0, top + 4, width, lineHeight);
    const int stripTop = heading_->geometry().bottom() + 1 + 4;
    for (std::size_t z = 0; z < zones_.size(); ++z)
        zones_[z]->setGeometry(indent + static_cast<int>(z) * zoneWidth, stripTop, zoneWidth, kZoneHeight);

    // Each field centred on its boundary: the left edge of the zone to the right of it.
    const int fieldTop = stripTop + kZoneHeight + 1;
    for (std::size_t k = 0; k < fields_.size(); ++k)
        if (fields_[k])
            fields_[k]->setGeometry(zones_[k + 1]->x() - fieldWidth / 2, fieldTop, fieldWidth, fieldHeight);
    const int zeroWidth = 2 * indent - 2;
    zero_->setGeometry(indent - zeroWidth / 2, fieldTop, zeroWidth, fieldHeight);
    caption_->setGeometry(indent, fieldTop + fieldHeight + 2, stripWidth, lineHeight);
    setMinimumSize(width, caption_->geometry().bottom() + 1);
    updateGeometry();
}

} // namespace kv
