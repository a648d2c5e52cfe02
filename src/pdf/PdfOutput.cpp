// Writing the recorded document as a PDF file: header, document objects, pages, cross-reference table and
// trailer, built in memory and handed whole to the safe writer.
#include "pdf/gPDF.h"

#include "files/SafeWrite.h"
#include "pdf/PdfOutputState.h"
#include "pdf/PdfShapeGeometry.h"
#include "pdf/PdfText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace kv {

using namespace pdfdetail;

// Builds the file in memory: no sink is set, so the bytes stay in o.file. A document without
// commands gives an empty string.
std::string gPDF::OutputBytes()
{
    if (commands_.empty()) return {};
    OutputState o;
    // A rough estimate that spares repeated growth: 1000 commands and one image of 50000 bytes
    // reserve 4096 + 48000 + 50256 = 102352 bytes. Too low a guess costs only a reallocation.
    std::size_t expected = 4096 + commands_.size() * 48;
    for (const Image& im : images_) expected += static_cast<std::size_t>(im.jpeg.size()) + 256;
    o.file.reserve(expected);
    writeDocument(o);
    // A member of a local object is not moved by itself on return; without std::move the whole
    // file would be copied.
    return std::move(o.file);
}

// Needs at least one command, since back() is undefined on an empty list; both callers test for
// that first.
void gPDF::writeDocument(OutputState& o)
{
    // writePages writes a page's content when it meets ENDPAGE:, so an open last page would lose
    // its content.
    if (commands_.back() != "ENDPAGE:") NextPage();
    // A copy, because writeCatalog may add a font that only this output needs.
    o.fonts = fonts_;
    o.file += "%PDF-1.7\n";
    // Bytes above 127 in the second line tell readers that the file holds binary data.
    o.file += "%\xC3\x82\xC2\xB8\xC3\x83\xC2\xB4\xC3\x82\xC2\x84\xC3\x83\xC2\xA7\xC3\x83\xC2\x87\n";
    // The catalog part goes first: the pages refer to the resources and page tree numbered there
    // and pick up the widget lists made by writeForms.
    writeCatalog(o);
    writePages(o);
    // Taken before the table's first line is written, as startxref must point at the word xref
    // itself.
    const std::size_t xrefAt = o.offset();
    o.line("xref");
    // The count includes entry 0, the head of the free list, so it is one more than the highest
    // object number.
    o.line("0 " + std::to_string(o.xref.size()));
    o.file += "0000000000 65535 f \n";
    char entry[32];
    for (std::size_t k = 1; k < o.xref.size(); ++k) {
        // A table entry must be exactly 20 bytes, which is why a blank stands before the line end:
        // offset 1234 becomes 0000001234 00000 n.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o.xref[k]);
        o.file += entry;
    }
    std::string id = Uuid();
    // The identifier is written as a hexadecimal string, where dashes do not belong. Both halves
    // are equal because the file is new rather than an update.
    std::erase(id, '-');
    o.line("trailer");
    o.line("<<");
    o.line("/ID[<" + id + "><" + id + ">]");
    o.line("/Size " + std::to_string(o.xref.size()));
    // Relies on writeCatalog beginning the information dictionary before all other objects.
    o.line("/Info 1 0 R");
    o.line("/Root " + o.root);
    o.line(">>");
    o.line("startxref");
    o.line(std::to_string(xrefAt));
    o.line("%%EOF");
}

// Refusals come back as a message in the result, before the writer is called.
std::optional<QString> gPDF::Output(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("No file was chosen.");
    if (commands_.empty()) return QStringLiteral("The document has no pages.");
    // Written as it is made, a piece at a time: a report of a thousand pages is never held whole.
    return WriteFileSafely(path, [this](const SafeWriteSink& sink) {
        OutputState o;
        // The sink is borrowed for the length of this call, so the state that points to it must
        // not outlive the lambda.
        o.sink = &sink;
        o.file.reserve(2 * OutputState::kPiece);
        writeDocument(o);
        // Sends what is left in the buffer after the last flushLarge; its result tells the writer
        // whether the output succeeded.
        return o.flush();
    });
}

// ---- Document objects -------------------------------------------------------------------------------

void gPDF::writeCatalog(OutputState& o)
{
    // Must equal the number of pages that writePages will produce, as the page references below
    // are computed from it in advance.
    const int pages = PageCount();
    // This has to stay the first object of the file, because the trailer names it as 1 0 R.
    o.begin();
    o.line("<<");
    o.line("/Title " + TextString(title_.isEmpty() ? QStringLiteral("Not Provided") : title_));
    o.line("/Author " + TextString(author_.isEmpty() ? QStringLiteral("Not Provided") : author_));
    // Qt knows the program's path only while an application object exists; without one a fixed
    // name is used.
    const QString app = QCoreApplication::instance() != nullptr
                            ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                            : QStringLiteral("Kelvandrite");
    o.line("/Subject" + TextString(subject_.isEmpty() ? app : subject_));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::string date = "(D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "-00'00')";
    o.line("/CreationDate " + date);
    o.line("/ModDate " + date);
    o.line("/Producer (" + Producer().toStdString() + ")");
    o.line("/Creator " + TextString(app));
    o.line(">>");
    o.line("endobj");

    // Check marks and bullets need this font. It has to be added before the loop below numbers the
    // fonts, although the form itself is written later.
    if (fieldCount() > 0) o.fonts[pdf::kZapfDingbats] = "ZapfDingbats";

    // The last number used so far: the fonts follow it without a gap, so the font at position j in
    // the map is object fontBase + 1 + j. With fontBase 1 the first font is object 2. Nothing else
    // may begin an object inside the loop.
    o.fontBase = o.objId;
    for (const auto& [number, name] : o.fonts) {
        o.begin();
        // Symbol fonts keep their built-in encoding; WinAnsiEncoding would map their codes to
        // letters they do not have.
        o.line("<</Type /Font /Subtype /Type1 /Name /F" + std::to_string(number) + " /BaseFont /" + name +
               (pdf::IsSymbolFont(name) ? "" : "/Encoding /WinAnsiEncoding") + " >>");
        o.line("endobj");
    }
    // The same scheme as for the fonts: image i is object imageBase + 1 + i.
    o.imageBase = o.objId;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const Image& im = images_[i];
        o.begin();
        o.line("<<");
        o.line("/Name /Im" + std::to_string(i));
        o.line("/Type /XObject");
        o.line("/Subtype /Image");
        o.line("/Width " + std::to_string(im.pixelWidth));
        o.line("/Height " + std::to_string(im.pixelHeight));
        // Counts the JPEG bytes alone; the line end added before endstream is not part of the
        // data.
        o.line("/Length " + std::to_string(im.jpeg.size()));
        // The JPEG data goes in unchanged, as this filter names JPEG compression.
        o.line("/Filter /DCTDecode");
        o.line("/ColorSpace /DeviceRGB");
        o.line("/BitsPerComponent 8");
        o.line(">>");
        o.line("stream");
        o.append(im.jpeg.constData(), static_cast<std::size_t>(im.jpeg.size()));
        o.file += '\n';
        o.line("endstream");
        o.line("endobj");
        // Lets a large buffer go to the sink between images, so that they do not pile up in
        // memory.
        o.flushLarge();
    }
    // One dictionary serves all pages and the check-box appearances, so its number must be known
    // before writeForms runs.
    o.resources = o.begin();
    o.line("<<");
    o.line("/ProcSet[/PDF/Text/ImageB/ImageC/ImageI]");
    std::string fontLine = "/Font <<";
    int j = 0;
    for (const auto& entry : o.fonts) fontLine += "/F" + std::to_string(entry.first) + " " + OutputState::ref(o.fontBase + 1 + j++);
    o.line(fontLine + ">>");
    if (!images_.empty()) {
        std::string xo = "/XObject <<";
        for (std::size_t i = 0; i < images_.size(); ++i)
            xo += "/Im" + std::to_string(i) + " " + OutputState::ref(o.imageBase + 1 + static_cast<int>(i));
        o.line(xo + ">>");
    }
    o.line(">>");
    o.line("endobj");

    // Stands between the resources it refers to and the catalog, which needs o.acroForm. It counts
    // on from o.objId, so no object may be open or reserved here.
    writeForms(o);

    const int catalog = o.begin();
    o.root = OutputState::ref(catalog);
    // The page tree has to be the very next object, as its number is written here before it
    // exists.
    o.line("<< /Type /Catalog" + (o.acroForm.empty() ? std::string() : "/AcroForm " + o.acroForm) +
           "/MarkInfo<</Marked true>> /Pages " + OutputState::ref(catalog + 1) + ">>");
    o.line("endobj");
    const int tree = o.begin();
    o.line("<<");
    o.line("/Type /Pages");
    std::string kids;
    // A page takes exactly two objects, itself and its content: with the tree at 40 the pages are
    // 41, 43 and 45, their contents 42, 44 and 46. A further object per page in writePages would
    // break these references.
    for (int i = 0; i < pages; ++i) { kids += (i ? " " : ""); kids += OutputState::ref(tree + 1 + 2 * i); }
    o.line("/Kids [" + kids + "]");
    o.line("/Count " + std::to_string(pages));
    o.line("/Rotate 0");
    o.line(">>");
    o.line("endobj");
}

// ---- Pages ------------------------------------------------------------------------------------------

bool gPDF::applyAttribute(OutputState& o, std::string_view tag, std::string_view arg, Attributes& a) const
{
    // Colours are written late: COLOR: only stores a value, and the operator goes out here, just
    // before something is painted. These tags then fall through to the final false, so that
    // writePages still paints them.
    if (tag.size() >= 4 && SameNoCase(tag.substr(0, 4), "DRAW")) setColor(o, a.color, false);
    if (tag.size() >= 4 && (SameNoCase(tag.substr(0, 4), "FILL") || SameNoCase(tag.substr(0, 4), "TEXT")))
        setColor(o, a.color, true);
    // Returning true tells writePages that the command is finished; this one leaves no trace in
    // the output.
    if (SameNoCase(tag, "PARENT:")) return true;
    if (SameNoCase(tag, "FONT:")) { a.font = std::string(arg); return true; }
    if (SameNoCase(tag, "TextSize:")) { a.size = Lead(arg); return true; }
    if (SameNoCase(tag, "Bold:")) { a.bold = SameNoCase(arg, "TRUE"); return true; }
    if (SameNoCase(tag, "ITALIC:")) { a.italic = SameNoCase(arg, "TRUE"); return true; }
    if (SameNoCase(tag, "UNDERLINE:")) { a.underline = SameNoCase(arg, "TRUE"); return true; }
    if (SameNoCase(tag, "PENWIDTH:")) { a.penWidth = Lead(arg); return true; }
    if (SameNoCase(tag, "PENSTYLE:")) { a.penStyle = static_cast<int>(Lead(arg)); return true; }
    if (SameNoCase(tag, "COLOR:")) { a.color = ColorDecode(arg); return true; }
    return false;
}

void gPDF::setColor(OutputState& o, std::uint32_t rgb, bool fill) const
{
    if (fill) {
        // o.fillColor is what the page's content has in force, so an operator is written only for
        // a change. Code that writes a colour directly has to keep this record true or confine the
        // change to q ... Q.
        if (rgb != o.fillColor) {
            o.fillColor = rgb;
            o.op(ColorCode(rgb) + " rg");
        }
        return;
    }
    const bool colourDue = rgb != o.strokeColor;
    if (colourDue) o.strokeColor = rgb;
    // Width and dash are checked even when the colour is unchanged, so a new pen takes effect with
    // the next stroke.
    if (o.attr.penWidth != o.penWidth) {
        o.penWidth = o.attr.penWidth;
        o.op(Num(o.attr.penWidth) + " w");
    }
    if (o.attr.penStyle != o.penStyle) {
        o.penStyle = o.attr.penStyle;
        static const std::vector<std::vector<double>> patterns = {
            {}, {2, 1}, {1, 1}, {2, 1, 1, 1}, {1, 1, 2, 1, 1, 1}};
        // Styles 1 to 4 select a pattern; other values fall back to the empty one, a solid line.
        const std::vector<double>& pattern =
            (o.penStyle >= 1 && o.penStyle <= 4) ? patterns[static_cast<std::size_t>(o.penStyle)] : patterns[0];
        // Dashes grow with the pen but not below a unit of 2: style 1 gives 4 on and 2 off at
        // width 1, and 6 on and 3 off at width 3.
        const double unit = std::max(2.0, o.attr.penWidth);
        std::string d = "[";
        for (std::size_t i = 0; i < pattern.size(); ++i) { d += (i ? " " : ""); d += Num(pattern[i] * unit); }
        o.op(d + "] 0 d");
    }
    if (colourDue) o.op(ColorCode(rgb) + " RG");
}

void gPDF::writePages(OutputState& o)
{
    // Set once for the document: font, pen and colour chosen on one page carry over to the next,
    // while the record of what was written restarts with each page.
    o.attr = Attributes{};
    // The page tree is the last object writeCatalog began, so nothing may be added between the two
    // calls.
    const int tree = o.objId;
    bool newPage = true;
    int pageNumber = 0;
    for (const std::string& command : commands_) {
        // A page object is begun by the first command of its page; an ENDPAGE: standing alone
        // therefore still gives a blank page.
        if (newPage) {
            const int page = o.begin();
            o.line("<<");
            o.line("/Type /Page /Parent " + OutputState::ref(tree));
            o.line("/MediaBox [0 0 " + std::to_string(sheetWidth_) + " " + std::to_string(sheetHeight_) + "]");
            // The area inside the margins: a sheet of 612 by 792 with margins of 36 gives 36 36
            // 576 756.
            o.line("/CropBox [" + Num(std::trunc(marginLeft_)) + " " + Num(std::trunc(marginBottom_)) + " " +
                   Num(sheetWidth_ - std::trunc(marginRight_)) + " " + Num(sheetHeight_ - std::trunc(marginTop_)) + "]");
            o.line("/Resources " + OutputState::ref(o.resources));
            // pageNumber counts finished pages, so the one being opened is one higher, the number
            // addForm stored with its fields.
            const auto annots = o.annots.find(pageNumber + 1);
            if (annots != o.annots.end()) o.line(annots->second);
            o.line("/Contents " + OutputState::ref(page + 1));
            o.line(">>");
            o.line("endobj");
            // Every page's content starts from the default graphics state.
            o.stream.clear();
            // Impossible values, so that the first text, fill or stroke of the page writes its
            // operators.
            o.fontIndex = -1;
            o.fontSize = -1;
            o.fillColor = o.strokeColor = kNoColour;
            o.penWidth = -1;
            o.penStyle = 0; // solid is the default dash of a page
            newPage = false;
        }
        const std::size_t colon = command.find(':');
        // The tag keeps its colon and ends at the first one, so text may contain more: TEXT:a:b
        // splits into TEXT: and a:b.
        const std::string_view tag =
            std::string_view(command).substr(0, colon == std::string::npos ? command.size() : colon + 1);
        const std::string_view arg =
            colon == std::string::npos ? std::string_view() : std::string_view(command).substr(colon + 1);
        if (applyAttribute(o, tag, arg, o.attr)) continue;
        if (SameNoCase(tag, "ENDPAGE:")) {
            ++pageNumber;
            o.begin();
            // Added after the page's own commands, so it paints over them, and before the length
            // is taken, so it is counted.
            writeWatermark(o);
            o.line("<< /Length " + std::to_string(o.stream.size()) + " >>");
            o.line("stream");
            o.file += o.stream;
            // An empty page has no line end of its own, and endstream must start on a new line.
            if (o.stream.empty()) o.file += '\n';
            o.line("endstream");
            o.line("endobj");
            o.flushLarge();
            newPage = true;
            continue;
        }
        const std::vector<double> f = Fields(arg);
        // Numbers missing from a command read as 0.
        auto at = [&](std::size_t i) { return i < f.size() ? f[i] : 0.0; };
        const std::string paint = tag[0] == 'F' || tag[0] == 'f' ? "f" : "s";
        if (SameNoCase(tag, "DRAWLINE:")) {
            o.op(Num(pageX(at(0))) + " " + Num(pageY(at(1))) + " m " + Num(pageX(at(2))) + " " + Num(pageY(at(3))) + " l S");
        } else if (SameNoCase(tag, "DRAWRECT:") || SameNoCase(tag, "FILLRECT:")) {
            // The command gives the top left corner and PDF measures y upwards, so the height is
            // negated to reach down from there.
            o.op(Num(pageX(at(0))) + " " + Num(pageY(at(1))) + " " + Num(at(2)) + " " + Num(-at(3)) + " re " + paint);
        } else if (SameNoCase(tag, "CLEARRECT:")) {
            // Clearing paints white and then puts the earlier fill colour back. If the page had
            // none yet, white stays on record and the next fill writes its own colour.
            const std::uint32_t kept = o.fillColor;
            setColor(o, 0xFFFFFF, true);
            o.op(Num(pageX(at(0))) + " " + Num(pageY(at(1))) + " " + Num(at(2)) + " " + Num(-at(3)) + " re");
            o.op("f");
            if (kept != kNoColour) setColor(o, kept, true);
        } else if (SameNoCase(tag, "DRAWOVAL:") || SameNoCase(tag, "FILLOVAL:")) {
            const double x = std::trunc(pageX(at(0))), y = std::trunc(pageY(at(1))), w = at(2), h = -at(3);
            // Four curves, starting at the left middle. h is negative, so y is the top edge, y2
            // the bottom one, and ky carries the same sign.
            const double kx = w / 2 * kOval, ky = h / 2 * kOval, cx = x + w / 2, cy = y + h / 2, x2 = x + w, y2 = y + h;
            auto pt = [](double px, double py) { return Num(px) + " " + Num(py); };
            o.op(pt(x, cy) + " m");
            o.op(pt(x, cy - ky) + " " + pt(cx - kx, y) + " " + pt(cx, y) + " c");
            o.op(pt(cx + kx, y) + " " + pt(x2, cy - ky) + " " + pt(x2, cy) + " c");
            o.op(pt(x2, cy + ky) + " " + pt(cx + kx, y2) + " " + pt(cx, y2) + " c");
            o.op(pt(cx - kx, y2) + " " + pt(x, cy + ky) + " " + pt(x, cy) + " c " + paint);
        } else if (SameNoCase(tag, "DRAWROUNDRECT:") || SameNoCase(tag, "FILLROUNDRECT:")) {
            // Here y is moved to the bottom edge, so y - h is the top; compare the oval, where y
            // is the top.
            const double x = std::trunc(pageX(at(0))), h = -at(3), y = std::trunc(pageY(at(1))) + h, w = at(2);
            double c = std::abs(at(4) / 2), d = std::abs(at(5) / 2);
            // A corner may take at most half a side: an arc width of 30 gives c = 15, which a
            // rectangle 20 wide cuts to 10.
            if (2 * c > w) c = w / 2;
            if (2 * d > std::abs(h)) d = std::abs(h) / 2;
            const double xr = x + w - c, yt = y - h - d;
            auto pt = [](double px, double py) { return Num(px) + " " + Num(py); };
            // The v operator uses the current point as its first control point, so each corner
            // needs just the corner itself and the end of the curve.
            o.op(pt(xr, y) + " m " + pt(x + w, y) + " " + pt(x + w, y + d) + " v");
            o.op(pt(x + w, yt) + " l " + pt(x + w, y - h) + " " + pt(xr, y - h) + " v");
            o.op(pt(x + c, y - h) + " l " + pt(x, y - h) + " " + pt(x, yt) + " v");
            o.op(pt(x, y + d) + " l " + pt(x, y) + " " + pt(x + c, y) + " v");
            // The straight bottom edge has no operator of its own; both s and f close the path and
            // so supply it.
            o.op(paint);
        } else if (SameNoCase(tag, "DRAWPOLY:") || SameNoCase(tag, "FILLPOLY:")) {
            // Fewer than two points paint nothing, and an odd number at the end is left out.
            if (f.size() >= 4) {
                std::string word = "m";
                for (std::size_t i = 0; i + 1 < f.size(); i += 2) {
                    o.op(Num(pageX(f[i])) + " " + Num(pageY(f[i + 1])) + " " + word);
                    word = "l";
                }
                o.op(paint);
            }
        } else if (SameNoCase(tag, "TEXT:")) {
            writeText(o, arg);
        } else if (SameNoCase(tag, "IMAGE:")) {
            const auto index = static_cast<std::size_t>(at(0));
            if (index < images_.size()) {
                const Image& im = images_[index];
                const double px = std::trunc(std::abs(pageX(at(1)))), py = std::trunc(std::abs(pageY(at(2))));
                const double dw = im.displayWidth, dh = std::abs(im.displayHeight);
                o.op("q");
                o.op("% Image Original Size=" + std::to_string(im.pixelWidth) + "x" + std::to_string(im.pixelHeight) +
                     " Display Size=" + Num(dw) + "x" + Num(dh));
                // An image fills a unit square that stands on its lower left corner, so it is
                // scaled to its display size and set down at py - dh: top 700 and height 50 give
                // 650. The q and Q around it keep this matrix from what follows.
                o.op(Num(dw) + " 0 0 " + Num(dh) + " " + Num(px) + " " + Num(py - dh) + " cm");
                o.op("/Im" + std::to_string(index) + " Do");
                o.op("Q");
            }
        } else if (SameNoCase(tag, "SHAPE:")) {
            // A shape number that is not in the table paints nothing.
            const auto it = shapes_.find(static_cast<int>(at(1)));
            if (it != shapes_.end()) writeShape(o, it->second);
        } else {
            o.line("% UNKNOWN PDF COMMAND tag=" + std::string(tag) + " arg=" + std::string(arg));
        }
    }
}

void gPDF::writeText(OutputState& o, std::string_view arg) const
{
    // The numbers follow the last tab, so the text itself may contain tabs. Without a tab there is
    // no position and nothing is written.
    const std::size_t tab = arg.rfind('\t');
    if (tab == std::string_view::npos) return;
    const std::vector<double> n = Fields(arg.substr(tab + 1));
    const double x = n.size() > 0 ? n[0] : 0;
    double y = n.size() > 1 ? n[1] : 0;
    const Attributes& a = o.attr;
    const auto lines = layoutText(arg.substr(0, tab), x, static_cast<int>(n.size() > 2 ? n[2] : 0),
                                  n.size() > 3 && n[3] != 0, a);
    if (lines.empty()) return;
    const int font = a.standardFont();
    std::string fontOp;
    // The record is updated once, ahead of the lines, while fontOp is repeated for each of them;
    // it stays empty when the font is already in force.
    if (font != o.fontIndex || a.size != o.fontSize) {
        fontOp = "/F" + std::to_string(font) + " " + Num(a.size) + " Tf ";
        o.fontIndex = font;
        o.fontSize = a.size;
    }
    // The step between lines is the size cut to a whole number: 10.5 moves down by 10.
    const int lineHeight = static_cast<int>(static_cast<float>(a.size));
    for (const std::string& line : lines) {
        // Appended in place: a report writes a hundred of these on every page.
        std::string& out = o.stream;
        out += "BT ";
        out += fontOp;
        out += Num(pageX(x));
        out += ' ';
        out += Num(pageY(y));
        out += " Td\n(";
        AppendSafe(out, line);
        out += ") Tj\nET\n";
        if (a.underline) {
            // The underline is stroked in the colour of its text.
            if (o.strokeColor != a.color) {
                o.strokeColor = a.color;
                o.op(ColorCode(a.color) + " RG");
            }
            const double lw = std::trunc(pdf::TextWidth(font, a.size, line));
            // Written directly rather than through setColor, which would bring in the pen's own
            // width and dash.
            o.op("1.7 w");
            o.op(Num(pageX(x)) + " " + Num(pageY(y + 5.1)) + " m");
            o.op(Num(pageX(lw + x)) + " " + Num(pageY(y + 5.1)) + " l S");
            o.penWidth = 1.7;
        }
        y += lineHeight;
    }
    // Puts the pen's width back once after the last line, in the content and on record, so that
    // later strokes are not 1.7 wide.
    if (a.underline) {
        o.op(Num(a.penWidth) + " w");
        o.penWidth = a.penWidth;
    }
}

void gPDF::writePath(OutputState& o, const QPainterPath& path) const
{
    auto pt = [&](const QPointF& p) { return Num(pageX(p.x())) + " " + Num(pageY(p.y())); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            o.op(pt(e) + " m");
        } else if (e.isLineTo()) {
            o.op(pt(e) + " l");
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a cubic curve as three elements, a control point followed by two data
            // elements. All three are used here, and the index steps over the two extra ones.
            o.op(pt(e) + " " + pt(path.elementAt(i + 1)) + " " + pt(path.elementAt(i + 2)) + " c");
            i += 2;
        }
    }
}

void gPDF::writeShape(OutputState& o, const PlacedShape& placed) const
{
    const pdf::PdfShape& s = placed.shape;
    const ShapePaint paint = PaintOf(s);
    if (!paint.any()) return;
    if (s.kind == pdf::PdfShape::Kind::Text) {
        const ShapeText text = TextOf(s);
        if (text.codes.empty()) return;
        // Text space (y up) at the aligned baseline start, placed as the shape is, then onto the page.
        const QTransform m = QTransform(1, 0, 0, -1, text.dx, text.dy) * placed.place *
                             QTransform(1, 0, 0, -1, marginLeft_, sheetHeight_ - marginTop_);
        // Set before q, because Q would undo a colour set inside while o.fillColor still claimed
        // it was in force.
        setColor(o, paint.textColor, true);
        o.op("q");
        o.op(Num(m.m11()) + " " + Num(m.m12()) + " " + Num(m.m21()) + " " + Num(m.m22()) + " " + Num(m.dx()) + " " +
             Num(m.dy()) + " cm");
        std::string show = "BT /F" + std::to_string(text.font) + " " + Num(text.size) + " Tf (";
        AppendSafe(show, text.codes);
        o.op(show + ") Tj ET");
        o.op("Q");
        o.fontIndex = -1; // the font chosen inside q ... Q is not the one the next text finds
        return;
    }
    bool closed = true;
    const QPainterPath outline = placed.place.map(Outline(s, &closed));
    if (outline.isEmpty()) return;
    const std::uint32_t keptFill = o.fillColor, keptStroke = o.strokeColor;
    // setColor takes the pen from o.attr, so the shape's border is lent to it there and the
    // document's own pen is put back afterwards.
    const Attributes kept = o.attr;
    if (paint.fill) setColor(o, s.fillColor, true);
    if (paint.border) {
        o.attr.penWidth = paint.borderWidth;
        o.attr.penStyle = 0;
        setColor(o, s.borderColor, false);
    }
    writePath(o, outline);
    // b and s close the outline before stroking; B and S leave an open one open.
    if (paint.fill && paint.border) o.op(closed ? "b" : "B");
    else if (paint.fill) o.op("f");
    else o.op(closed ? "s" : "S");
    // Has to come before the stroke colour is restored: that call compares o.attr with the record
    // and so writes back width and dash too.
    o.attr = kept;
    if (paint.fill && keptFill != kNoColour) setColor(o, keptFill, true);
    if (paint.border && keptStroke != kNoColour) setColor(o, keptStroke, false);
}

void gPDF::writeWatermark(OutputState& o) const
{
    if (watermark_.isEmpty()) return;
    // Measured at size 100, the size used in the Tf below; the two must change together.
    const double w = pdf::TextWidth(pdf::kHelvetica, 100, pdf::EncodeText(watermark_, pdf::kHelvetica));
    const double pw = PageWidth(), ph = PageHeight();
    // Along the diagonal of this sheet, with the middle of the baseline on the sheet's centre.
    const double diagonal = std::hypot(pw, ph), c = pw / diagonal, s = ph / diagonal;
    std::string octal;
    char buf[8];
    for (char ch : pdf::EncodeText(watermark_, pdf::kHelvetica)) {
        // Each byte becomes a backslash and three octal digits, A giving \101, so brackets and
        // backslashes need no special case. The cast keeps bytes above 127 from turning negative.
        std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(ch));
        octal += buf;
    }
    o.op("q");
    // The stroke colour, since text mode 1 below draws outlines only. It lies inside q ... Q, so
    // the colour on record stays true.
    o.op(ColorCode(watermarkColor_) + " RG");
    // Moves to the start of the baseline, half the text width back from the centre: on a page of
    // 600 by 800, c is 0.6 and s 0.8, and text 400 wide starts at 180, 240. The second matrix then
    // turns it about that point.
    o.op("1 0 0 1 " + Num(pw / 2 - c * (w / 2)) + " " + Num(ph / 2 - s * (w / 2)) + " cm");
    o.op(Num(c) + " " + Num(s) + " " + Num(-s) + " " + Num(c) + " 0 0 cm BT /F5 100 Tf 0 0 Td 1 Tr 1 w (" + octal +
         ") Tj ET Q");
}

} // namespace kv
