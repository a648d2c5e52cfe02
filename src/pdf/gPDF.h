#pragma once
// The program's PDF writer. One object is one document with a drawing interface shaped like a graphics
// context: positions in points from the top-left corner of the area inside the margins, y downward.
// Nothing is rendered while the caller draws. Every drawing call and attribute change is recorded as a text
// command on the current page; Output writes the whole document as an uncompressed PDF 1.7 file in one
// pass, set in the 14 standard fonts, or replays a page onto a QPainter.
#include "pdf/PdfShape.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPainterPath;
struct sqlite3;

namespace kv {

// One run of styled text: a stretch of text in one set of text attributes.
struct StyleRun {
    QString text;
    QString font = QStringLiteral("Helvetica");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::uint32_t color = 0x000000; // 0xRRGGBB
};

// A picture made ready for a page: the JPEG data of one source rectangle and its size in pixels. Made by
// gPDF::EncodePicture on any thread; drawing it on a page copies no pixels.
struct PdfPicture {
    QByteArray jpeg;
    int pixelWidth = 0, pixelHeight = 0;
};

class gPDF {
public:
    // The page size by name ("LETTER", "LEGAL", "LEDGER", "A0" .. "A6", any letter case); any other name,
    // the empty one included, gives US Letter. Pages are portrait; margins start at a quarter inch.
    explicit gPDF(const QString& pageSizeName = {});
    ~gPDF();
    gPDF(const gPDF&) = delete;
    gPDF& operator=(const gPDF&) = delete;

    // ---- Page ----
    double Width() const;  // the area inside the margins, points; negative when the margins overlap
    double Height() const;
    double PageWidth() const { return 72.0 * pageWidthInch_; }
    double PageHeight() const { return 72.0 * pageHeightInch_; }
    double Left() const { return marginLeft_; }
    double Top() const { return marginTop_; }
    static int HorizontalResolution() { return 72; }
    static int VerticalResolution() { return 72; }
    // Margins in inches, in the order left, right, top, bottom; stored as whole points, never negative.
    void Margins(double left, double right, double top, double bottom);
    void NextPage();
    // Empties the document for new drawing; keeps page size, margins, document texts and watermark.
    void Reuse();

    // ---- Drawing attributes (a command is recorded only when a value changes) ----
    void ForeColor(std::uint32_t rgb);
    std::uint32_t ForeColor() const { return rec_.color; }
    void PenWidth(double width); // at least 0.25
    double PenWidth() const { return rec_.penWidth; }
    void PenStyle(int style); // 0 solid, 1 to 4 dash patterns
    int PenStyle() const { return rec_.penStyle; }
    void TextFont(const QString& name);
    QString TextFont() const { return QString::fromStdString(rec_.font); }
    void TextSize(double size); // 0 gives 10; at least 8
    double TextSize() const { return rec_.size; }
    void Bold(bool on);
    bool Bold() const { return rec_.bold; }
    void Italic(bool on);
    bool Italic() const { return rec_.italic; }
    void Underline(bool on);
    bool Underline() const { return rec_.underline; }
    void Author(const QString& text) { author_ = text; }
    QString Author() const { return author_; }
    void Title(const QString& text) { title_ = text.trimmed(); }
    QString Title() const { return title_; }
    void Subject(const QString& text) { subject_ = text.trimmed(); }
    QString Subject() const { return subject_; }
    // Text drawn across every page at output, outlined along the page diagonal; empty switches it off.
    void WaterMark(const QString& text, std::uint32_t rgb = 0xA0A0A0);

    // ---- Measuring in the current text attributes ----
    int TextAscent() const;
    int TextHeight() const;
    double Stringwidth(const QString& text) const;
    // Height of the text laid out as DrawString lays it out at that wrap width (0: up to the right margin).
    int StringHeight(const QString& text, int wrapWidth) const;

    // ---- Drawing ----
    void ClearRect(double x, double y, double width, double height);
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRect(double x, double y, double width, double height, bool fill = false);
    void FillRect(double x, double y, double width, double height) { DrawRect(x, y, width, height, true); }
    void DrawOval(double x, double y, double width, double height, bool fill = false);
    void FillOval(double x, double y, double width, double height) { DrawOval(x, y, width, height, true); }
    void DrawRoundRect(double x, double y, double width, double height, double arcWidth, double arcHeight,
                       bool fill = false);
    void FillRoundRect(double x, double y, double width, double height, double arcWidth, double arcHeight)
    {
        DrawRoundRect(x, y, width, height, arcWidth, arcHeight, true);
    }
    // Vertices as x, y pairs; an odd count is refused (nothing recorded), under two vertices draw nothing.
    bool DrawPolygon(const std::vector<double>& xy, bool fill = false);
    bool FillPolygon(const std::vector<double>& xy) { return DrawPolygon(xy, true); }
    // y is the baseline of the first line. A wrap width of 0 wraps nowhere and cuts at the right margin;
    // condense puts an ellipsis where the text leaves its width and drops the rest.
    void DrawString(const QString& text, double x, double y, double wrapWidth = 0, bool condense = false);
    // Styled text flowed run after run into the box from (x, y) that is width wide, breaking lines at any
    // character that would pass its right edge and at the text's line breaks; no line is begun whose
    // baseline would reach the y limit. The text attributes are left at those of the last run reached.
    void DrawStyledText(const std::vector<StyleRun>& runs, double x, double y, double width, double limit);
    // The source rectangle of the picture placed in the destination rectangle, kept as JPEG data.
    void DrawPicture(const QImage& picture, double x, double y, double width, double height, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight);
    void DrawPicture(const QImage& picture, double x, double y, double width, double height)
    {
        DrawPicture(picture, x, y, width, height, 0, 0, picture.width(), picture.height());
    }
    // A picture encoded beforehand, placed as the QImage form places its source rectangle; the same picture
    // drawn on many pages is encoded once.
    void DrawPicture(const PdfPicture& picture, double x, double y, double width, double height);
    // The source rectangle as DrawPicture keeps it (transparent parts on white); nothing for an empty
    // rectangle or a picture the encoder refuses. Touches no document, so pictures may be encoded on
    // worker threads while the document is drawn.
    static std::optional<PdfPicture> EncodePicture(const QImage& picture, int sourceX, int sourceY,
                                                   int sourceWidth, int sourceHeight);
    static std::optional<PdfPicture> EncodePicture(const QImage& picture)
    {
        return EncodePicture(picture, 0, 0, picture.width(), picture.height());
    }
    // The shape (with every member of a group) drawn with its origin at (x, y). The document keeps a copy,
    // so the caller's shape is never changed and may be drawn again.
    void DrawObject(const pdf::PdfShape& shape, double x, double y);

    // ---- Interactive form fields (a frame is drawn on the page; the field itself is written at output).
    // A field the store cannot keep returns false with the reason in LastFormError().
    bool Form_Button(const QString& name, const QString& caption, const QRectF& rect, const QString& action);
    bool Form_CheckBox(const QString& name, const QRectF& rect, bool on);
    bool Form_RadioButton(const QString& name, const QRectF& rect, bool on);
    bool Form_TextField(const QString& name, const QRectF& rect, int maxLength, const QString& value,
                        bool password);
    bool Form_TextArea(const QString& name, const QRectF& rect, int maxLength, const QString& value);
    bool Form_ListBox(const QString& name, const QRectF& rect, const QStringList& items, int selected);
    bool Form_ComboBox(const QString& name, const QRectF& rect, const QStringList& items, int selected,
                       bool fixedList);
    void Form_Appearance(std::uint32_t border, std::uint32_t background)
    {
        formBorder_ = border;
        formBackground_ = background;
    }
    const QString& LastFormError() const { return formError_; }

    // ---- Output ----
    // Writes the document to the file through the safe writer: the old file is replaced only once the whole
    // new file is written. Returns the reason on failure (nothing drawn is a failure too, and writes nothing);
    // the document stays as it was and can be written again.
    std::optional<QString> Output(const QString& path);
    // The bytes Output writes. Every call gives the same document but for its identifier and dates.
    std::string OutputBytes();
    int PageCount() const;
    // Paints one recorded page (from 0) onto the painter, whose coordinates are PDF points from the top-left
    // corner of the sheet: the painter's own transform (a preview's scale, a printer's resolution) is kept and
    // the page is drawn through it, text at the sizes of the file's width table, the watermark over it.
    // Recording state and the next file output are not affected.
    void Output(QPainter& painter, int page);

    // The recorded commands, for those who test the writer.
    const std::vector<std::string>& Commands() const { return commands_; }

    // ---- Pieces of the file format, exposed for their tests ----
    static std::string Num(double value);              // "####0.####", point as separator, no trailing zeros
    static std::string ColorCode(std::uint32_t rgb);  // "r g b" fractions with "0.##"
    static std::string ColorEncode(std::uint32_t rgb); // "&h00RRGGBB"
    static std::uint32_t ColorDecode(std::string_view text);
    static std::string Safe(std::string_view bytes);   // body of a literal string from single-byte codes
    static void AppendSafe(std::string& out, std::string_view bytes);
    static std::string TextString(const QString& text); // a document text string: literal, or UTF-16BE hex
    static std::string Uuid();                         // random version-4 UUID, upper-case 8-4-4-4-12
    static QString Producer();

private:
    struct Attributes {
        std::uint32_t color = 0x000000;
        double penWidth = 1.0;
        int penStyle = 0;
        std::string font = "Helvetica";
        double size = 10.0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int standardFont() const;
    };
    struct Image : PdfPicture {
        double displayWidth = 0, displayHeight = 0;
    };
    // The pixels of the source rectangle that DrawPicture places, after its checks; empty for none.
    struct SourceRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
    };
    static SourceRect Source(const QImage& picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight);
    struct FieldRow;
    struct OutputState;
    // A shape as recorded: a copy, and where its own origin lands in drawing space (its groups and the
    // drawing point included).
    struct PlacedShape {
        pdf::PdfShape shape;
        QTransform place;
    };

    void record(std::string command);
    void recordNumbers(std::string_view tag, std::initializer_list<double> values);
    void resetRecording();
    bool addForm(const char* type, const QString& name, const QRectF& rect, int state, const QString& text,
                 const QString& action, int number);
    std::vector<FieldRow> readFields(QString* error) const;
    int fieldCount() const; // rows of the form store; 0 when it cannot be read

    // Output pieces
    double pageX(double x) const { return x + marginLeft_; }
    double pageY(double y) const { return static_cast<double>(sheetHeight_) - marginTop_ - y; }
    void writeDocument(OutputState& o);
    void writeCatalog(OutputState& o);
    void writeForms(OutputState& o);
    void writePages(OutputState& o);
    bool applyAttribute(OutputState& o, std::string_view tag, std::string_view arg, Attributes& a) const;
    void setColor(OutputState& o, std::uint32_t rgb, bool fill) const;
    void writeText(OutputState& o, std::string_view arg) const;
    void recordShape(const pdf::PdfShape& shape, const QTransform& outer, int parent, double x, double y);
    void writeShape(OutputState& o, const PlacedShape& shape) const;
    void writePath(OutputState& o, const QPainterPath& path) const;
    void writeWatermark(OutputState& o) const;
    std::vector<std::string> layoutText(std::string_view codes, double x, int wrap, bool condense,
                                        const Attributes& a) const;
    void paintShape(QPainter& p, const PlacedShape& shape) const;
    void paintText(QPainter& p, std::string_view arg, const Attributes& a) const;
    void paintWatermark(QPainter& p, const QTransform& sheet) const;

    // Page
    double pageWidthInch_ = 8.5, pageHeightInch_ = 11.0;
    int sheetWidth_ = 612, sheetHeight_ = 792;
    double marginLeft_ = 18, marginRight_ = 18, marginTop_ = 18, marginBottom_ = 18;

    // Recording
    Attributes rec_;
    std::vector<std::string> commands_;
    std::map<int, std::string> fonts_; // standard font number -> base font name, every font used
    std::vector<Image> images_;
    std::map<int, PlacedShape> shapes_;
    int shapeId_ = 0;
    QString author_, title_, subject_;
    QString watermark_;
    std::uint32_t watermarkColor_ = 0xA0A0A0;

    // Form store
    sqlite3* db_ = nullptr;
    int fieldCount_ = 0;
    std::uint32_t formBorder_ = 0x000000, formBackground_ = 0xFFFFFF;
    QString formError_;
};

} // namespace kv
