#include "collection/WinRGBPrimaries.h"

#include "base/NumberParse.h"
#include "collection/CollectionWidgets.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace kv {

namespace {

QPointer<WinRGBPrimaries>& InstancePointer()
{
    static QPointer<WinRGBPrimaries> instance;
    return instance;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text, const QRect& r, Qt::Alignment align,
                const QColor& colour, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(r);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// One font for all fields, a pixel smaller at a time until `sample` fits between a field's frame and
// its text margins.
void FitFieldFont(const std::array<QLineEdit*, 9>& fields, const QString& sample)
{
    QLineEdit* field = fields[0];
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
    const int room = field->width() - 2 * frame - 4; // QLineEdit keeps 2 pixels either side of its text
    QFont font = field->font();
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (size > 8 && QFontMetrics(font).horizontalAdvance(sample) > room)
        font.setPixelSize(--size);
    for (QLineEdit* f : fields)
        f->setFont(font);
}

// The shortest text that reads back as v, with at least `decimals` digits after the decimal character.
QString FieldText(double v, int decimals, char decimalChar)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
    std::size_t point = text.find('.');
    if (point == std::string::npos && decimals > 0) {
        point = text.size();
        text += '.';
    }
    if (point != std::string::npos) {
        const std::size_t have = text.size() - point - 1;
        if (have < static_cast<std::size_t>(decimals))
            text.append(static_cast<std::size_t>(decimals) - have, '0');
        text[point] = decimalChar;
    }
    return QString::fromStdString(text);
}

} // namespace

WinRGBPrimaries::WinRGBPrimaries(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("WinRGBPrimaries"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Custom RGB"));
    setFixedSize(200, 221);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    QFont small = font();
    small.setPointSizeF(std::min(small.pointSizeF(), 10.0));
    QFont bold = small;
    bold.setBold(true);
    const auto right = Qt::AlignRight;
    Caption(this, "StaticText1", QStringLiteral("Gamma:"), {50, 140, 45, 18}, right, Qt::black, bold);
    Caption(this, "StaticText2", QStringLiteral("White:"), {20, 105, 45, 18}, right, Qt::black, bold);
    Caption(this, "StaticText3", QStringLiteral("Blue:"), {20, 80, 45, 18}, right, QColor(0, 0, 255), bold);
    Caption(this, "StaticText4", QStringLiteral("Green:"), {20, 55, 45, 18}, right, QColor(0, 192, 0), bold);
    Caption(this, "StaticText5", QStringLiteral("Red:"), {20, 30, 45, 18}, right, QColor(239, 0, 0), bold);
    BtnDone = new QPushButton(QStringLiteral("Done"), this);
    BtnDone->setObjectName(QStringLiteral("BtnDone"));
    BtnDone->setGeometry(60, 181, 80, 20);
    // Neither default nor cancel button: Return and Escape in a field press nothing.
    BtnDone->setAutoDefault(false);
    BtnDone->setDefault(false);
    Caption(this, "StaticText6", QStringLiteral("y"), {135, 9, 45, 16}, Qt::AlignHCenter, Qt::black, bold);
    Caption(this, "StaticText7", QStringLiteral("x"), {75, 9, 45, 16}, Qt::AlignHCenter, Qt::black, bold);

    static const char* const kNames[9] = {"FldRx", "FldRy", "FldGx", "FldGy", "FldBx",
                                          "FldBy", "FldWx", "FldWy", "FldGamma"};
    for (int i = 0; i < 9; ++i) {
        auto* field = new QLineEdit(i == 8 ? QStringLiteral("2.2") : QStringLiteral("0.0000"), this);
        field->setObjectName(QLatin1String(kNames[i]));
        field->setFont(small);
        field->setTextMargins(0, 0, 0, 0);
        if (i < 8)
            field->setGeometry(i % 2 == 0 ? 75 : 135, 30 + 25 * (i / 2), 45, 18);
        else
            field->setGeometry(105, 140, 45, 18);
        if (i == 8)
            field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->installEventFilter(this);
        fields_[static_cast<std::size_t>(i)] = field;
    }
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Separator1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(10, 130, 180, 4);

    // The layout's sizes are fixed: the captions, and in the fields a coordinate with four decimals, are
    // set smaller where the system font is too wide for them.
    FitCaptions(this, 8);
    FitFieldFont(fields_, QStringLiteral("0.0000"));
    // The row captions keep one size, the smallest any of them needed.
    const QList<QLabel*> labels = findChildren<QLabel*>();
    int smallest = 0;
    for (const QLabel* label : labels) {
        const int size = QFontInfo(label->font()).pixelSize();
        smallest = smallest == 0 ? size : std::min(smallest, size);
    }
    for (QLabel* label : labels) {
        QFont f = label->font();
        f.setPixelSize(smallest);
        label->setFont(f);
    }

    // Done comes between the blue and the white rows.
    const auto f = [this](int i) { return fields_[static_cast<std::size_t>(i)]; };
    setTabOrder(f(0), f(1));
    setTabOrder(f(1), f(2));
    setTabOrder(f(2), f(3));
    setTabOrder(f(3), f(4));
    setTabOrder(f(4), f(5));
    setTabOrder(f(5), BtnDone);
    setTabOrder(BtnDone, f(6));
    setTabOrder(f(6), f(7));
    setTabOrder(f(7), f(8));
    connect(BtnDone, &QPushButton::clicked, this, [this] { done(); });
}

void WinRGBPrimaries::setReceiver(QObject* owner, Apply apply)
{
    owner_ = owner;
    apply_ = std::move(apply);
}

std::optional<double> WinRGBPrimaries::CheckedValue(const QString& text, bool gamma, char decimalChar)
{
    const std::string typed = text.trimmed().toStdString();
    const double value = IsNumeric(typed, decimalChar) ? ParseNumber(typed, decimalChar) : 0.0;
    if (!std::isfinite(value) || value == 0.0 || (gamma && value < 0.0))
        return std::nullopt;
    return value;
}

void WinRGBPrimaries::setPrimaries(const RGBPrimaries& p)
{
    const double v[9] = {p.redX, p.redY, p.greenX, p.greenY, p.blueX, p.blueY, p.whiteX, p.whiteY, p.gamma};
    const char decimalChar = AppInstance().DecimalChar;
    for (std::size_t i = 0; i < 9; ++i) {
        fields_[i]->setText(FieldText(v[i], i == 8 ? 1 : 4, decimalChar));
        fields_[i]->setCursorPosition(0); // a number longer than its field shows its leading digits
    }
}

std::optional<RGBPrimaries> WinRGBPrimaries::primaries() const
{
    std::array<double, 9> v{};
    for (std::size_t i = 0; i < 9; ++i) {
        const auto value = CheckedValue(fields_[i]->text(), i == 8, AppInstance().DecimalChar);
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    return RGBPrimaries{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

bool WinRGBPrimaries::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            fieldLostFocus(field);
    return QWidget::eventFilter(watched, event);
}

// Each field is judged alone, and only by being 0 (for gamma, 0 or below): a white outside the
// primaries' triangle or a coordinate above 1 may be what the user means.
void WinRGBPrimaries::fieldLostFocus(QLineEdit* field)
{
    const bool gamma = field == fields_[8];
    if (!CheckedValue(field->text(), gamma, AppInstance().DecimalChar))
        refuse(field);
}

void WinRGBPrimaries::refuse(QLineEdit* field)
{
    QApplication::beep();
    emit refused(field);
}

void WinRGBPrimaries::done()
{
    for (QLineEdit* field : fields_) {
        if (!CheckedValue(field->text(), field == fields_[8], AppInstance().DecimalChar)) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            refuse(field);
            return;
        }
    }
    const auto p = primaries();
    if (!p || !hasReceiver()) {
        QApplication::beep();
        return;
    }
    // The collection says why when it cannot use the numbers; the window then stays for a correction.
    if (apply_(*p))
        hide();
}

WinRGBPrimaries* WinRGBPrimariesInstance()
{
    if (!InstancePointer()) {
        InstancePointer() = new WinRGBPrimaries;
        InstancePointer()->show();
    }
    return InstancePointer();
}

bool WinRGBPrimariesExists()
{
    return !InstancePointer().isNull();
}

} // namespace kv
