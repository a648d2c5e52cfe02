/*
 * Records drawing calls as a list of tagged text commands and supplies the number, colour, string
 * and line-breaking helpers that go with it. Style setters compare with rec_ and append a command
 * only on a change, so rec_ has to match what the list has set so far; measuring reads rec_ too.
 * Pictures and shapes are kept beside the list, and their commands refer to them by index or id,
 * while fonts_ gathers the faces that texts use. NextPage puts a marker between pages, and Reuse
 * empties the recording for another document.
 */
#include "pdf/gPDF.h"

#include "pdf/PdfOutputState.h"
#include "pdf/PdfShapeGeometry.h"
#include "pdf/PdfText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv {

using namespace pdfdetail;

namespace {

struct PageSize {
    const char* name;
    double width, height; // inches, portrait
};

// The constructor matches these names without regard to case; an unknown name leaves the size the
// members start with.
const PageSize kPageSizes[] = {{"LETTER", 8.5, 11},  {"LEGAL", 8.5, 14},  {"LEDGER", 11, 17},
                               {"A0", 33.1, 46.8},   {"A1", 23.4, 33.1},  {"A2", 16.5, 23.4},
                               {"A3", 11.7, 16.5},   {"A4", 8.25, 11.7},  {"A5", 5.8, 8.3},
                               {"A6", 4.1, 5.8}};

constexpr double kLargestNumber = 1e9;

// A non-negative value with up to `decimals` decimals and no trailing zeros: 0.5, 612, 0.3333. Written by
// hand, since the writer formats a number for nearly every field of every page.
std::string FormatFixed(double value, int decimals)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    // Below 9e14 the product with 10000 stays under 9e18, which long long can hold; larger values
    // go through snprintf. The negated test sends NaN there too, and the range check keeps kScale
    // from being read out of bounds.
    if (!(value < 9e14) || decimals < 0 || decimals > 4) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 4), value);
        std::string s(buf);
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        return s;
    }
    const auto units = static_cast<long long>(kScale[decimals]);
    // Rounds once, on the scaled integer, so a carry reaches the whole part by itself: 1.99996
    // with four decimals is 20000 units and prints as 2.
    const long long scaled = std::llround(value * kScale[decimals]);
    std::string s = std::to_string(scaled / units);
    long long fraction = scaled % units;
    if (fraction != 0) {
        char digits[8];
        int n = decimals;
        // Drops trailing zeros and counts the decimals left. The loop ends because fraction is not
        // zero here.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --n;
        }
        // Filling from the right keeps leading zeros: 0.05 with four decimals is 500 units,
        // stripped to 5 with n = 2, and the two digits come out as "05".
        for (int i = n - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        s += '.';
        s.append(digits, static_cast<std::size_t>(n));
    }
    return s;
}

} // namespace

// ---- Construction and page set-up ---------------------------------------------------------------------

gPDF::gPDF(const QString& pageSizeName)
{
    // SQLite can hand back a handle even when opening fails, so it is closed in that case too. A
    // null db_ then stands for "no form table", and later uses have to test for it.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    } else if (sqlite3_exec(db_,
                            "Create Table AcroForm (Page_Num Integer, CIndex Integer, CType Text, Name Text, "
                            "Rect Text, State Integer, MaxLen Integer, TxtData Text, Action Text, "
                            "BorderWidth Float, BorderColor Text, BorderStyle Integer, BGColor Text, "
                            "FGColor Text, TextSize Float, TextFont Text, CtrlID Text, ParentID Text)",
                            nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    const std::string name = pageSizeName.trimmed().toStdString();
    for (const PageSize& p : kPageSizes) {
        if (SameNoCase(name, p.name)) {
            pageWidthInch_ = p.width;
            pageHeightInch_ = p.height;
        }
    }
    // Whole points, rounded down: A4 is 8.25 by 11.7 inches, which gives 594 by 842.
    sheetWidth_ = static_cast<int>(std::floor(72.0 * pageWidthInch_));
    sheetHeight_ = static_cast<int>(std::floor(72.0 * pageHeightInch_));
    Margins(0.25, 0.25, 0.25, 0.25);
    resetRecording();
}

gPDF::~gPDF()
{
    if (db_ != nullptr) sqlite3_close(db_);
}

// The printable width in points: 612 - 18 - 18 = 576 for LETTER with the constructor's margins.
double gPDF::Width() const
{
    return sheetWidth_ - marginLeft_ - marginRight_;
}

double gPDF::Height() const
{
    return sheetHeight_ - marginTop_ - marginBottom_;
}

void gPDF::Margins(double left, double right, double top, double bottom)
{
    // Rounds up to whole points, with negative margins taken as 0. The small subtraction keeps a
    // product that lands a hair above a whole number from gaining a point: 0.25 inch is 18, not
    // 19.
    auto points = [](double inches) { return std::ceil(std::max(0.0, inches) * 72.0 - 1e-9); };
    marginLeft_ = points(left);
    marginRight_ = points(right);
    marginTop_ = points(top);
    marginBottom_ = points(bottom);
}

// Goes together with emptying commands_. If rec_ kept an old colour while the list was cleared,
// setting that colour again would look like no change and would not be recorded. Helvetica is
// listed in fonts_ from the start, whether or not a text uses it.
void gPDF::resetRecording()
{
    rec_ = Attributes{};
    fonts_.clear();
    fonts_[pdf::kHelvetica] = "Helvetica";
    formBorder_ = 0x000000;
    formBackground_ = 0xFFFFFF;
}

// Page size, margins and the watermark stay as they are; commands, pictures, shapes, form fields
// and the current style go.
void gPDF::Reuse()
{
    commands_.clear();
    images_.clear();
    shapes_.clear();
    if (db_ != nullptr) sqlite3_exec(db_, "DELETE FROM AcroForm", nullptr, nullptr, nullptr);
    fieldCount_ = 0;
    resetRecording();
}

// Leaves rec_ alone, so a setter that repeats the previous page's value records nothing on the new
// one.
void gPDF::NextPage()
{
    record("ENDPAGE:");
}

// Counts the end markers, plus one for a last page that has commands but no marker yet. One
// command, a marker and another command make 2; a marker at the very end adds no further page; an
// empty list gives 0.
int gPDF::PageCount() const
{
    int pages = 0;
    for (const std::string& c : commands_)
        if (c == "ENDPAGE:") ++pages;
    if (!commands_.empty() && commands_.back() != "ENDPAGE:") ++pages;
    return pages;
}

// ---- Recording ----------------------------------------------------------------------------------------

void gPDF::record(std::string command)
{
    // A run of colour changes with nothing drawn between them needs only its last colour.
    if (commands_.size() > 1 && command.rfind("COLOR:", 0) == 0 && commands_.back().rfind("COLOR:", 0) == 0)
        commands_.pop_back();
    commands_.push_back(std::move(command));
}

// Joins the values with "|" behind a tag that brings its own colon: "DrawLine:" with 10, 20.5, 30
// and 40 becomes "DrawLine:10|20.5|30|40". The values carry no names, so their order is part of
// each command's format.
void gPDF::recordNumbers(std::string_view tag, std::initializer_list<double> values)
{
    std::string c(tag);
    bool first = true;
    for (double v : values) {
        if (!first) c += '|';
        c += Num(v);
        first = false;
    }
    record(std::move(c));
}

// Worked out anew from the name and both flags on each call, so there is no stored number to go
// stale when one of them changes.
int gPDF::Attributes::standardFont() const
{
    return pdf::StandardFont(font, bold, italic);
}

void gPDF::ForeColor(std::uint32_t rgb)
{
    // The top byte is cleared before the comparison, so two values that differ only there count as
    // the same colour.
    rgb &= 0xFFFFFF;
    if (rgb == rec_.color) return;
    rec_.color = rgb;
    record("COLOR:" + ColorEncode(rgb));
}

void gPDF::PenWidth(double width)
{
    if (!std::isfinite(width)) return;
    // Clamped before the comparison: asking for 0.1 while 0.25 is in force changes nothing and
    // records nothing.
    width = std::max(width, 0.25);
    if (width == rec_.penWidth) return;
    rec_.penWidth = width;
    record("PENWIDTH:" + Num(width));
}

void gPDF::PenStyle(int style)
{
    if (style == rec_.penStyle) return;
    rec_.penStyle = style;
    record("PENSTYLE:" + std::to_string(style));
}

// Keeps the caller's name, not the standard face it maps to; the mapping happens where text is
// measured or drawn. An empty name means Helvetica.
void gPDF::TextFont(const QString& name)
{
    QString n = name.trimmed();
    if (n.isEmpty()) n = QStringLiteral("Helvetica");
    if (n.compare(QString::fromStdString(rec_.font), Qt::CaseInsensitive) == 0) return;
    rec_.font = n.toStdString();
    record("FONT:" + rec_.font);
}

void gPDF::TextSize(double size)
{
    if (!std::isfinite(size)) return; // a size that is no number keeps the one in force
    // 0 asks for the default of 10; any other size under 8, negative ones included, becomes 8.
    if (size == 0) size = 10;
    size = std::max(size, 8.0);
    if (size == rec_.size) return;
    rec_.size = size;
    record("TextSize:" + Num(size));
}

void gPDF::Bold(bool on)
{
    if (on == rec_.bold) return;
    rec_.bold = on;
    record(std::string("Bold:") + (on ? "True" : "False"));
}

void gPDF::Italic(bool on)
{
    if (on == rec_.italic) return;
    rec_.italic = on;
    record(std::string("ITALIC:") + (on ? "True" : "False"));
}

void gPDF::Underline(bool on)
{
    if (on == rec_.underline) return;
    rec_.underline = on;
    record(std::string("UNDERLINE:") + (on ? "True" : "False"));
}

// Held outside the command list, so it belongs to the document and not to a page, and a later call
// replaces an earlier one.
void gPDF::WaterMark(const QString& text, std::uint32_t rgb)
{
    watermark_ = text;
    watermarkColor_ = rgb & 0xFFFFFF;
}

// Three quarters of the size, cut to whole points: 12 gives 9, and 10 gives 7.
int gPDF::TextAscent() const
{
    return static_cast<int>(static_cast<double>(static_cast<float>(rec_.size)) * 0.75);
}

// The line height is the size without its fraction: 10.5 gives 10.
int gPDF::TextHeight() const
{
    return static_cast<int>(static_cast<float>(rec_.size));
}

// Encodes for the same face that DrawString would pick now, so the style has to be set before
// measuring.
double gPDF::Stringwidth(const QString& text) const
{
    const int font = rec_.standardFont();
    return pdf::TextWidth(font, rec_.size, pdf::EncodeText(text, font));
}

// Lays the text out from x = 0. An empty text has no lines and height 0; with a wrapWidth of 0 or
// less only line feeds start a new line.
int gPDF::StringHeight(const QString& text, int wrapWidth) const
{
    const int font = rec_.standardFont();
    std::string codes = pdf::EncodeText(text, font);
    const auto lines = layoutText(codes, 0, wrapWidth, false, rec_);
    return static_cast<int>(lines.size()) * TextHeight();
}

void gPDF::ClearRect(double x, double y, double width, double height)
{
    recordNumbers("CLEARRECT:", {x, y, width, height});
}

void gPDF::DrawLine(double x1, double y1, double x2, double y2)
{
    recordNumbers("DrawLine:", {x1, y1, x2, y2});
}

void gPDF::DrawRect(double x, double y, double width, double height, bool fill)
{
    recordNumbers(fill ? "FILLRECT:" : "DRAWRECT:", {x, y, width, height});
}

void gPDF::DrawOval(double x, double y, double width, double height, bool fill)
{
    recordNumbers(fill ? "FILLOVAL:" : "DRAWOVAL:", {x, y, width, height});
}

void gPDF::DrawRoundRect(double x, double y, double width, double height, double arcWidth, double arcHeight,
                         bool fill)
{
    recordNumbers(fill ? "FILLROUNDRECT:" : "DRAWROUNDRECT:", {x, y, width, height, arcWidth, arcHeight});
}

// Takes x and y alternately. False reports only a list of odd length; fewer than two vertices are
// accepted and record nothing.
bool gPDF::DrawPolygon(const std::vector<double>& xy, bool fill)
{
    if (xy.size() % 2 != 0) return false;
    // A single vertex or none encloses nothing; a painting operator without a path is not valid content.
    if (xy.size() < 4) return true;
    std::string c = fill ? "FILLPOLY:" : "DRAWPOLY:";
    for (std::size_t i = 0; i < xy.size(); ++i) {
        if (i) c += '|';
        c += Num(xy[i]);
    }
    record(std::move(c));
    return true;
}

// Encodes at once with the style in force, so a later font change does not touch this text. The
// face is entered in fonts_ here, and line breaks stay in the codes.
void gPDF::DrawString(const QString& text, double x, double y, double wrapWidth, bool condense)
{
    std::string base;
    const int font = pdf::StandardFont(rec_.font, rec_.bold, rec_.italic, &base);
    fonts_[font] = base;
    std::string codes = pdf::EncodeText(text, font);
    // A tab separates the text from its numbers in the command, as in "TEXT:Hello", tab,
    // "72|100|0|0", so none may remain in the text. A "|" in the text does no harm, as it stands
    // before the tab.
    for (char& c : codes)
        if (c == '\t') c = ' ';
    record("TEXT:" + codes + '\t' + Num(x) + '|' + Num(y) + '|' + Num(wrapWidth) + '|' + (condense ? "1" : "0"));
}

// Flows the runs one after another from the top left corner (x, y), breaking at any character
// where the width runs out, not between words. It works through the ordinary setters, so the style
// of the last run reached stays in force afterwards. Text whose baseline would reach limit is
// dropped, along with everything after it.
void gPDF::DrawStyledText(const std::vector<StyleRun>& runs, double x, double y, double width, double limit)
{
    QString all;
    for (const StyleRun& run : runs) all += run.text;
    if (all.trimmed().isEmpty()) return;
    double left = x, baseline = y, lineHeight = 0;
    bool breakPending = false;
    QString pending;
    double pendingWidth = 0;
    // Wrap width 0, because the line breaks are decided here. Only the recorded position is cut to
    // whole points; left and baseline keep their fractions, so rounding does not add up along a
    // line.
    auto flush = [&] {
        if (!pending.isEmpty()) DrawString(pending, std::trunc(left), std::trunc(baseline), 0, false);
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const StyleRun& run = runs[i];
        TextFont(run.font);
        Bold(run.bold);
        Italic(run.italic);
        ForeColor(run.color);
        Underline(run.underline);
        TextSize(run.size);
        // Has to follow the setters, since TextAscent reads the size they have just set. The first
        // run alone places the first baseline.
        if (i == 0) {
            left = x;
            baseline = y + TextAscent();
        }
        QString text = run.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList pieces = text.split(QLatin1Char('\n'));
        pending.clear();
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            QString piece = pieces[k];
            const bool lineBreak = k + 1 < pieces.size();
            if (lineBreak) {
                while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            }
            if (piece.isEmpty()) continue;
            // A line feed takes effect only when more text follows, so one at the very end moves
            // nothing. The step is the height of the run that begins the new line.
            if (breakPending) {
                baseline += TextHeight();
                if (baseline >= limit) return;
                lineHeight = 0;
                pendingWidth = 0;
                left = x;
            }
            breakPending = lineBreak;
            for (const QChar c : piece) {
                const double cw = Stringwidth(QString(c));
                // With x = 50 and width = 100, 96 points already used on the line and a character
                // of 6 make 152, beyond 150, so the line is written out and the character opens
                // the next one.
                if (left + pendingWidth + cw > x + width) {
                    flush();
                    lineHeight = std::max<double>(lineHeight, TextHeight());
                    pending.clear();
                    pendingWidth = 0;
                    left = x;
                    // Steps by the tallest text since the last line feed, so that a large word
                    // earlier in the line is not overlapped.
                    baseline += lineHeight;
                    if (baseline >= limit) return;
                }
                pending += c;
                pendingWidth += cw;
            }
            flush();
            lineHeight = std::max<double>(lineHeight, TextHeight());
            // The next run continues on the same line, right behind this piece.
            left += pendingWidth;
            pendingWidth = 0;
            pending.clear();
        }
    }
}

// Clips the requested part to the picture; a negative width or height means up to the edge. In a
// picture 100 wide, sourceX 80 with width 40 leaves 20. A part wholly outside gives a size of zero
// or less, so callers ask empty() before they use it.
gPDF::SourceRect gPDF::Source(const QImage& picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
    if (picture.isNull()) return {};
    const int sx = std::max(0, sourceX), sy = std::max(0, sourceY);
    const int right = sourceWidth < 0 ? picture.width() : std::min(picture.width(), sourceX + sourceWidth);
    const int bottom = sourceHeight < 0 ? picture.height() : std::min(picture.height(), sourceY + sourceHeight);
    return {sx, sy, right - sx, bottom - sy};
}

// Gives no value when the part is empty or the JPEG cannot be written.
std::optional<PdfPicture> gPDF::EncodePicture(const QImage& picture, int sourceX, int sourceY, int sourceWidth,
                                              int sourceHeight)
{
    const SourceRect r = Source(picture, sourceX, sourceY, sourceWidth, sourceHeight);
    if (r.empty()) return std::nullopt;
    QImage region = (r.x == 0 && r.y == 0 && r.width == picture.width() && r.height == picture.height())
                        ? picture
                        : picture.copy(r.x, r.y, r.width, r.height);
    if (region.hasAlphaChannel()) {
        // JPEG has no transparency: transparent parts show the white of the page.
        QImage opaque(r.width, r.height, QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter p(&opaque);
        p.drawImage(QPoint(0, 0), region);
        // The painter has to let go of the image before it is handed on.
        p.end();
        region = opaque;
    }
    PdfPicture out;
    QBuffer buffer(&out.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(region)) return std::nullopt;
    buffer.close();
    out.pixelWidth = r.width;
    out.pixelHeight = r.height;
    return out;
}

void gPDF::DrawPicture(const QImage& picture, double x, double y, double width, double height, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight)
{
    const SourceRect r = Source(picture, sourceX, sourceY, sourceWidth, sourceHeight);
    if (r.empty()) return;
    // Nothing to place: not worth encoding.
    if ((width < 0 ? r.width : width) <= 0 || (height < 0 ? r.height : height) <= 0) return;
    if (const std::optional<PdfPicture> encoded = EncodePicture(picture, sourceX, sourceY, sourceWidth, sourceHeight))
        DrawPicture(*encoded, x, y, width, height);
}

void gPDF::DrawPicture(const PdfPicture& picture, double x, double y, double width, double height)
{
    if (picture.jpeg.isEmpty() || picture.pixelWidth <= 0 || picture.pixelHeight <= 0) return;
    // A negative width or height means the picture's own size, one point per pixel.
    if (width < 0) width = picture.pixelWidth;
    if (height < 0) height = picture.pixelHeight;
    if (width <= 0 || height <= 0) return;
    Image image{picture, width, height};
    // Taken before the push, so it is the position the picture is about to get. The byte count is
    // read before the move for a like reason: afterwards image no longer owns the data.
    const auto index = static_cast<double>(images_.size());
    const auto bytes = static_cast<double>(image.jpeg.size());
    images_.push_back(std::move(image));
    // The height is recorded negative; whatever reads the command has to expect that sign.
    recordNumbers("IMAGE:", {index, x, y, width, -height, bytes});
}

// Parent -1 marks a shape that belongs to no group.
void gPDF::DrawObject(const pdf::PdfShape& shape, double x, double y)
{
    recordShape(shape, QTransform::fromTranslate(x, y), -1, x, y);
}

// Walks groups recursively. A group itself is not stored in shapes_; it leaves a "Parent:"
// command, and each member carries the id of its innermost group. x and y stay those of the whole
// object throughout, while the real position is in the transform.
void gPDF::recordShape(const pdf::PdfShape& shape, const QTransform& outer, int parent, double x, double y)
{
    if (shape.kind == pdf::PdfShape::Kind::Group) {
        if (shape.members.empty()) return;
        // Taken and recorded ahead of the members, so a group's command comes before those that
        // refer to its id. An empty group uses no id.
        const int id = ++shapeId_;
        recordNumbers("Parent:", {0, static_cast<double>(id), 0, 0, 0, 0});
        // Members stand in the group's space: moved, turned and scaled with it.
        const QTransform space = pdfdetail::LocalTransform(shape) * outer;
        for (const pdf::PdfShape& member : shape.members) recordShape(member, space, id, x, y);
        return;
    }
    const int id = ++shapeId_;
    PlacedShape& placed = shapes_[id];
    placed.shape = shape;
    // Only a figure still needs its members; other kinds drop the copy.
    if (shape.kind != pdf::PdfShape::Kind::Figure) placed.shape.members.clear();
    // In Qt the left factor applies first: the shape's own placement, then that of everything
    // around it.
    placed.place = pdfdetail::LocalTransform(shape) * outer;
    if (shape.kind == pdf::PdfShape::Kind::Text) {
        const pdfdetail::ShapeText text = pdfdetail::TextOf(shape);
        fonts_[text.font] = text.baseFont;
    }
    recordNumbers("SHAPE:", {static_cast<double>(parent), static_cast<double>(id), 0, 0, x, y});
}

// ---- Numbers, colours and strings ------------------------------------------------------------------

std::string gPDF::Num(double value)
{
    // The sign is split off because FormatFixed takes only values that are not negative: -12.5 is
    // written as "-" and "12.5".
    std::string sign;
    if (value < 0) {
        sign = "-";
        value = -value;
    }
    // NaN and infinity have no form as a PDF number, so they count as 0.
    if (!std::isfinite(value)) value = 0;
    // Far beyond any sheet, but within what every reader takes as a number.
    value = std::min(value, kLargestNumber);
    return sign + FormatFixed(value, 4);
}

// Three components from 0 to 1, as PDF colour operators take them: 0xFF8000 gives "1 0.5 0", since
// 128 / 255 rounds to 0.5.
std::string gPDF::ColorCode(std::uint32_t rgb)
{
    return FormatFixed(((rgb >> 16) & 0xFF) / 255.0, 2) + ' ' + FormatFixed(((rgb >> 8) & 0xFF) / 255.0, 2) +
           ' ' + FormatFixed((rgb & 0xFF) / 255.0, 2);
}

// 0xFF8000 becomes "&h00FF8000"; the two leading zeros come from the eight-digit format.
std::string gPDF::ColorEncode(std::uint32_t rgb)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "&h%08X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buf;
}

// Drops the first character and reads the last six as hexadecimal: "&h00FF8000" leaves
// "h00FF8000", whose end is "FF8000". The zeros put in front keep substr within bounds for short
// or empty text.
std::uint32_t gPDF::ColorDecode(std::string_view text)
{
    std::string rest = text.empty() ? std::string() : std::string(text.substr(1));
    rest = "000000" + rest;
    rest = rest.substr(rest.size() - 6);
    return static_cast<std::uint32_t>(std::strtoul(rest.c_str(), nullptr, 16)) & 0xFFFFFF;
}

std::string gPDF::Safe(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    AppendSafe(out, bytes);
    return out;
}

void gPDF::AppendSafe(std::string& out, std::string_view bytes)
{
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
            c == '}' || c == '%') {
            out += '\\';
            out += ch;
        } else if (c >= 128 || c < 32) {
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the escape: byte 233 is written as \351.
            out += '\\';
            out += static_cast<char>('0' + (c >> 6));
            out += static_cast<char>('0' + ((c >> 3) & 7));
            out += static_cast<char>('0' + (c & 7));
        } else {
            out += ch;
        }
    }
}

// Values 0x80 to 0x9F mean other characters in PDF's own text encoding than in Unicode, so a text
// that contains one takes the UTF-16 form even though it would fit into bytes.
std::string gPDF::TextString(const QString& text)
{
    bool latin1 = true;
    for (QChar c : text)
        if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) latin1 = false;
    if (latin1) {
        const QByteArray bytes = text.toLatin1();
        std::string out = "(";
        AppendSafe(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return out += ')';
    }
    // Beyond Latin-1 a text string is UTF-16BE behind a byte-order mark.
    std::string out = "<FEFF";
    char buf[8];
    // A QChar is one UTF-16 unit, so surrogate pairs come out right without further work; a lone
    // euro sign gives <FEFF20AC>.
    for (QChar c : text) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c.unicode()));
        out += buf;
    }
    return out + ">";
}

std::string gPDF::Uuid()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words, 4);
    unsigned char b[16];
    for (int i = 0; i < 16; ++i) b[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    // Marks the random bytes as a version 4 UUID: the high half of byte 6 is 4, and the top two
    // bits of byte 8 are 10.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    std::string out;
    char buf[4];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        std::snprintf(buf, sizeof buf, "%02X", b[i]);
        out += buf;
    }
    return out;
}

QString gPDF::Producer()
{
    return QStringLiteral("Kelvandrite PDF writer 1.0");
}

// ---- Text layout ---------------------------------------------------------------------------------------

std::vector<std::string> gPDF::layoutText(std::string_view codes, double x, int wrapWidth, bool condense,
                                          const Attributes& a) const
{
    const int font = a.standardFont();
    const double size = a.size;
    auto width = [&](std::string_view s) { return pdf::TextWidth(font, size, s); };

    // A width of 0 or less turns wrapping off, and condensing with it; lines then end only at line
    // feeds or at the right margin.
    int wrap = std::max(wrapWidth, 0);
    const bool noWrap = wrap == 0;
    const bool condenseMode = !noWrap && condense;
    const int room = static_cast<int>(Width());
    if (wrap == 0) wrap = room;
    // The narrower of the wrap width and the space left to the right margin: with a room of 576, x
    // = 500 and a wrap of 200, the limit is 76.
    const int limit = static_cast<int>(std::min<double>(wrap, room - x));

    // Most texts are one line that fits: nothing to break or cut.
    if (codes.find_first_of("\r\n") == std::string_view::npos && width(codes) < limit) {
        std::string line(codes);
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (line.empty()) return {};
        return {line};
    }

    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char c = codes[i];
        // CR LF and a single CR each become one line feed, so neither counts twice.
        if (c == '\r') {
            if (i + 1 < codes.size() && codes[i + 1] == '\n') ++i;
            c = '\n';
        }
        if (c == '\t') c = ' ';
        text += c;
    }
    // Segments: a line may break before \ + $ % and after ? / | - ! space and a line feed.
    std::vector<std::string> segments;
    // "a+b c" gives "a", "+b " and "c"; joined together the segments are always the whole text.
    std::string seg;
    for (char c : text) {
        if ((c == '\\' || c == '+' || c == '$' || c == '%') && !seg.empty()) {
            segments.push_back(seg);
            seg.clear();
        }
        seg += c;
        if (c == '?' || c == '/' || c == '|' || c == '-' || c == '!' || c == ' ' || c == '\n') {
            segments.push_back(seg);
            seg.clear();
        }
    }
    if (!seg.empty()) segments.push_back(seg);

    std::vector<std::string> lines;
    std::string line;
    double w = 0;
    // A break is only noted, and carried out when the next character arrives. A line feed at the
    // end therefore adds no empty line, while one between two others does leave a blank line.
    bool pendingBreak = false, cutOff = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string& s = segments[i];
        // A segment that does not fit moves to the next line as a whole. Its trailing space counts
        // in the width. The first segment is exempt, or an empty line would come out ahead of it.
        if (!noWrap && !condenseMode && i > 0 && width(s) + w > limit) pendingBreak = true;
        for (std::size_t j = 0; j < s.size(); ++j) {
            const char c = s[j];
            if (pendingBreak) {
                pendingBreak = cutOff = false;
                w = 0;
                lines.push_back(line);
                line.clear();
            }
            if (c == '\n') {
                pendingBreak = true;
                continue;
            }
            // Without wrapping, the rest of an overlong line is skipped up to the next line feed,
            // which clears the flag.
            if (cutOff) continue;
            line += c;
            w += width(std::string_view(&c, 1));
            const std::string_view rest = std::string_view(s).substr(j + 1);
            if (noWrap) {
                // The character that reaches the limit is still kept; dropping starts with the one
                // after it.
                if (w >= limit) cutOff = true;
            } else if (condenseMode) {
                // Looks up to two characters ahead within the segment to leave room for the
                // ellipsis, WinAnsi code 133. It ends the whole text, later lines included. The
                // very last character is exempt, as nothing would be cut off behind it.
                if (w + width(rest.substr(0, 2)) >= limit && !(rest.empty() && i + 1 == segments.size())) {
                    line += static_cast<char>(133);
                    lines.push_back(line);
                    return lines;
                }
            } else {
                // Splits a segment that is wider than a full line. With a limit of 20 and
                // characters 6 wide, three make 18 and a fourth would make 24, so the break falls
                // after the third.
                if (!rest.empty() && w + width(rest.substr(0, 1)) > limit) pendingBreak = true;
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace kv
