// Interactive form fields: kept as rows of a table in the document's in-memory SQLite database, written at
// output as widget annotations, check-box appearances, radio groups and the form dictionary.
#include "pdf/gPDF.h"

#include "pdf/PdfOutputState.h"
#include "pdf/PdfText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace kv {

// A row of the AcroForm table as readFields returns it, plus four object numbers that writeForms
// fills in. What state, maxLen and text mean depends on type.
struct gPDF::FieldRow {
    int page = 0;
    int index = 0;
    std::string type;
    QString name;
    double left = 0, top = 0, right = 0, bottom = 0;
    // On or off for CHK and RAD, the password flag for TXTF, the index of the chosen item for LST
    // and CMB.
    int state = 0;
    // The character limit of a text field, where 0 writes no limit; for CMB it is 1 when the user
    // may type a value and 0 for a fixed list.
    int maxLen = 0;
    QString text;
    std::string fg, border, background;
    double textSize = 10;
    std::string font;
    // Object numbers in the output file. ctrl is the widget; parent equals ctrl except for a radio
    // button, where it is the group; on and off are the appearances of CHK and RAD and stay 0 for
    // other types.
    int ctrl = 0, parent = 0, on = 0, off = 0;
};

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves a null statement, which callers test through operator bool before
    // they bind or step. Finalising null does nothing, so the destructor needs no check.
    Statement(sqlite3* db, const char* sql)
    {
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // Two owners of one handle would finalise it twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void bind(int i, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy at once, because utf8 is gone when this
        // method returns, before the statement is stepped.
        sqlite3_bind_text(stmt_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, const std::string& text)
    {
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, int value) { sqlite3_bind_int(stmt_, i, value); }
    void bind(int i, double value) { sqlite3_bind_double(stmt_, i, value); }
    QString text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // The length is asked for after the text, so it belongs to the UTF-8 form that p points
        // to. A NULL column gives a null QString.
        return p == nullptr ? QString() : QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The message belongs to the latest call on the connection, so callers fetch it before another
// SQLite call can replace it.
QString DbError(sqlite3* db)
{
    if (db == nullptr) return QStringLiteral("The form-field store could not be opened.");
    return QStringLiteral("Database Error : ") + QString::fromUtf8(sqlite3_errmsg(db));
}

std::string Ref(int object)
{
    return std::to_string(object) + " 0 R";
}

} // namespace

// Records a field twice: as a frame drawn into the page commands, and as a row that writeForms
// later turns into a widget. Returns false, with the reason in formError_, when the row cannot be
// stored.
bool gPDF::addForm(const char* type, const QString& name, const QRectF& rect, int state, const QString& text,
                   const QString& action, int number)
{
    formError_.clear();
    double w = rect.width(), h = rect.height();
    const std::string t = type;
    // These are square: 20 by 12 becomes 12 by 12, measured from the top left corner.
    if (t == "CHK" || t == "RAD") w = h = std::min(w, h);
    // The text size decides the height and the one passed in is ignored: size 10 gives 14.
    if (t == "TXTF" || t == "CMB") h = rec_.size + 4;
    const double l = std::trunc(rect.left()), tp = std::trunc(rect.top());
    const std::uint32_t kept = rec_.color;
    ForeColor(0x000000);
    if (t == "RAD")
        DrawOval(l, tp, std::trunc(w), std::trunc(h));
    else
        DrawRect(l, tp, std::trunc(w), std::trunc(h));
    // The caller's colour comes back before FGColor is bound from rec_.color below; otherwise the
    // field's text would take the black of the frame.
    ForeColor(kept);

    // BorderWidth and BorderStyle are literals inside the value list, so parameter 10 is
    // BorderColor and 11 is BGColor. A column added here shifts the bind numbers below.
    Statement insert(db_,
                     "INSERT INTO AcroForm (Page_Num, CIndex, CType, Name, Rect, State, MaxLen, TxtData, Action, "
                     "BorderWidth, BorderColor, BorderStyle, BGColor, FGColor, TextSize, TextFont, CtrlID, ParentID) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, ?, ?, ?, ?, '', '')");
    if (!insert) {
        formError_ = DbError(db_);
        return false;
    }
    // An ENDPAGE: command closes a page, so after two of them the field is on page 3. writePages
    // looks widgets up by the same count from 1.
    int page = 1;
    for (const std::string& c : commands_)
        if (c == "ENDPAGE:") ++page;
    std::string corners = "[";
    corners += Num(rect.left());
    // Stored as left, top, right, bottom with y running down: a field at 10, 20 sized 100 by 14
    // has the corners 10 20 110 34.
    for (double v : {rect.top(), rect.left() + w, rect.top() + h}) {
        corners += ' ';
        corners += Num(v);
    }
    corners += ']';
    insert.bind(1, page);
    // This number names the on state of a radio button, so it has to differ within a group. It
    // moves on even when the insert fails.
    insert.bind(2, ++fieldCount_);
    insert.bind(3, t);
    insert.bind(4, name);
    insert.bind(5, corners);
    insert.bind(6, state);
    insert.bind(7, number);
    insert.bind(8, text);
    insert.bind(9, action);
    insert.bind(10, ColorEncode(formBorder_));
    insert.bind(11, ColorEncode(formBackground_));
    insert.bind(12, ColorEncode(rec_.color));
    insert.bind(13, rec_.size);
    insert.bind(14, rec_.font);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        formError_ = DbError(db_);
        return false;
    }
    return true;
}

bool gPDF::Form_Button(const QString& name, const QString& caption, const QRectF& rect, const QString& action)
{
    return addForm("BTN", name, rect, 0, caption, action, 0);
}

bool gPDF::Form_CheckBox(const QString& name, const QRectF& rect, bool on)
{
    return addForm("CHK", name, rect, on ? 1 : 0, {}, {}, 0);
}

bool gPDF::Form_RadioButton(const QString& name, const QRectF& rect, bool on)
{
    return addForm("RAD", name, rect, on ? 1 : 0, {}, {}, 0);
}

bool gPDF::Form_TextField(const QString& name, const QRectF& rect, int maxLength, const QString& value, bool password)
{
    return addForm("TXTF", name, rect, password ? 1 : 0, value, {}, maxLength);
}

bool gPDF::Form_TextArea(const QString& name, const QRectF& rect, int maxLength, const QString& value)
{
    return addForm("TXTA", name, rect, 0, value, {}, maxLength);
}

bool gPDF::Form_ListBox(const QString& name, const QRectF& rect, const QStringList& items, int selected)
{
    // A selection outside the list, such as -1, becomes the first item; an empty list also ends
    // with 0.
    if (selected < 0 || selected >= items.size()) selected = 0;
    // writeForms splits the items at tabs again, so an item must not contain one.
    return addForm("LST", name, rect, selected, items.join(QLatin1Char('\t')), {}, 0);
}

bool gPDF::Form_ComboBox(const QString& name, const QRectF& rect, const QStringList& items, int selected,
                         bool fixedList)
{
    if (selected < 0 || selected >= items.size()) selected = 0;
    return addForm("CMB", name, rect, selected, items.join(QLatin1Char('\t')), {}, fixedList ? 0 : 1);
}

std::vector<gPDF::FieldRow> gPDF::readFields(QString* error) const
{
    std::vector<FieldRow> rows;
    Statement select(db_,
                     "SELECT Page_Num, CIndex, CType, Name, Rect, State, MaxLen, TxtData, FGColor, BorderColor, "
                     "BGColor, TextSize, TextFont FROM AcroForm ORDER BY Page_Num, CType, Name, CIndex");
    // An empty result means either no fields or a failed read; the text in error tells them apart.
    if (!select) {
        if (error != nullptr) *error = DbError(db_);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        FieldRow r;
        sqlite3_stmt* s = select.get();
        r.page = sqlite3_column_int(s, 0);
        r.index = sqlite3_column_int(s, 1);
        r.type = select.text(2).toUpper().toStdString();
        r.name = select.text(3);
        QString corners = select.text(4).trimmed();
        corners.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const QStringList parts = corners.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Corners that do not split into four parts leave the rectangle at 0.
        if (parts.size() == 4) {
            r.left = parts[0].toDouble();
            r.top = parts[1].toDouble();
            r.right = parts[2].toDouble();
            r.bottom = parts[3].toDouble();
        }
        r.state = sqlite3_column_int(s, 5);
        r.maxLen = sqlite3_column_int(s, 6);
        r.text = select.text(7);
        r.fg = select.text(8).toStdString();
        r.border = select.text(9).toStdString();
        r.background = select.text(10).toStdString();
        r.textSize = sqlite3_column_double(s, 11);
        r.font = select.text(12).toStdString();
        rows.push_back(std::move(r));
    }
    // A read that breaks off part-way drops the rows it had, so the caller does not get half a
    // form.
    if (rc != SQLITE_DONE) {
        if (error != nullptr) *error = DbError(db_);
        rows.clear();
    }
    return rows;
}

int gPDF::fieldCount() const
{
    Statement count(db_, "SELECT COUNT(*) FROM AcroForm");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(count.get(), 0);
}

// Works in two passes that must agree: the first hands out object numbers, the second writes the
// objects in the same order, so o.begin() yields the number already used in references. An object
// added to one pass must be added to the other.
void gPDF::writeForms(OutputState& o)
{
    o.acroForm.clear();
    o.annots.clear();
    std::vector<FieldRow> rows = readFields(nullptr);
    if (rows.empty()) return;

    // Numbers first: a check box refers forward to its appearances, a radio button to its group.
    int next = o.objId;
    // With objId at 20, rows CHK, TXTF and RAD get 21 (appearances 22 and 23), 24, and 25 (26 and
    // 27); the first radio group is then 28.
    for (FieldRow& r : rows) {
        r.ctrl = r.parent = ++next;
        if (r.type == "CHK" || r.type == "RAD") {
            r.on = ++next;
            r.off = ++next;
        }
    }
    std::vector<FieldRow*> radios;
    for (FieldRow& r : rows)
        if (r.type == "RAD") radios.push_back(&r);
    std::stable_sort(radios.begin(), radios.end(), [](const FieldRow* a, const FieldRow* b) {
        if (a->page != b->page) return a->page < b->page;
        const int c = a->name.compare(b->name);
        return c != 0 ? c < 0 : a->index < b->index;
    });
    struct Group {
        int object;
        QString name;
        std::vector<int> kids;
        std::string value = "/Off"; // the state of the button that is on
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < radios.size(); ++i) {
        // A group is a run of neighbours in the sorted list whose names match, ignoring case.
        // Groups are numbered after all widgets.
        if (i == 0 || radios[i]->name.compare(radios[i - 1]->name, Qt::CaseInsensitive) != 0)
            groups.push_back({++next, radios[i]->name, {}});
        radios[i]->parent = groups.back().object;
        groups.back().kids.push_back(radios[i]->ctrl);
        // Has to match the on state written in the button's own widget: index 7 gives /B7. If
        // several are on, the last in sort order gives the value.
        if (radios[i]->state > 0) groups.back().value = "/B" + std::to_string(radios[i]->index);
    }

    for (const FieldRow& r : rows) {
        const std::string fg = ColorCode(ColorDecode(r.fg));
        const std::string border = ColorCode(ColorDecode(r.border));
        const std::string background = ColorCode(ColorDecode(r.background));
        const int font = pdf::StandardFont(r.font, false, false);
        const std::string size = Num(r.textSize);
        const std::string da = "/DA (" + fg + " rg /F" + std::to_string(font) + " " + size + " Tf)";
        o.begin();
        o.line("<<");
        o.line("/Type /Annot /Subtype /Widget");
        if (r.type != "RAD") o.line("/T " + TextString(r.name)); // a radio button is named by its group
        // pageY turns y to run upwards, so the first corner has the larger y; a PDF rectangle may
        // name either pair of opposite corners.
        o.line("/Rect [" + Num(pageX(r.left)) + " " + Num(pageY(r.top)) + " " + Num(pageX(r.right)) + " " +
               Num(pageY(r.bottom)) + "]");
        // The print flag: without it a viewer shows the field but leaves it off paper.
        o.line("/F 4");
        const QStringList options = r.text.split(QLatin1Char('\t'));
        std::string optionArray = "[";
        for (int i = 0; i < options.size(); ++i) { optionArray += (i ? " " : ""); optionArray += TextString(options[i]); }
        optionArray += "]";
        const QString chosen = (r.state >= 0 && r.state < options.size()) ? options[r.state] : QString();
        if (r.type == "CHK") {
            o.line("/FT /Btn");
            o.line("/DA (" + fg + " rg /F14 " + size + " Tf)");
            // The keys under /N name the two states. /AS picks the one shown, so it and /V must
            // use these same names.
            o.line("/AP << /N << /On " + Ref(r.on) + " /Off " + Ref(r.off) + " >> >>");
            o.line(r.state > 0 ? "/V /On" : "/V /Off");
            o.line(r.state > 0 ? "/AS /On" : "/AS /Off");
        } else if (r.type == "RAD") {
            const std::string onState = "/B" + std::to_string(r.index);
            // The button writes no /FT, /Ff or /V of its own; it inherits them from the group.
            o.line("/Parent " + Ref(r.parent));
            o.line("/DA (" + fg + " rg /F14 " + size + " Tf)");
            o.line("/AP << /N << " + onState + " " + Ref(r.on) + " /Off " + Ref(r.off) + " >> >>");
            o.line(r.state > 0 ? "/AS " + onState : std::string("/AS /Off"));
        } else if (r.type == "TXTF" || r.type == "TXTA") {
            o.line("/FT /Tx");
            o.line("/V " + TextString(r.text));
            if (r.maxLen > 0) o.line("/MaxLen " + std::to_string(r.maxLen));
            // 4096 is the multiline flag, 8192 the password flag.
            if (r.type == "TXTA") o.line("/Ff 4096");
            else if (r.state > 0) o.line("/Ff 8192");
            o.line(da);
        } else if (r.type == "CMB" || r.type == "LST") {
            o.line("/FT /Ch");
            // 131072 makes the choice field a combo box and 262144 lets the user type: maxLen 1
            // gives 393216, 0 gives 131072.
            if (r.type == "CMB") o.line("/Ff " + std::to_string(r.maxLen * 262144 + 131072));
            o.line(da);
            o.line("/DV " + TextString(chosen) + " /V " + TextString(chosen) + " /Opt " + optionArray);
        } else if (r.type == "BTN") {
            o.line("/FT /Btn");
            o.line("/Ff 65536");
        }
        o.line("/BS << /S /S /W 1 >>");
        o.line("/MK <</BC [" + border + "] /BG [" + background + "] /CA" +
               (r.type == "BTN" ? TextString(r.text) : r.type == "CHK" ? std::string("(4)") : std::string("(l)")) + " >>");
        o.line(">>");
        o.line("endobj");
        if (r.type == "CHK" || r.type == "RAD") {
            // On: a check mark or a bullet of ZapfDingbats; off: nothing.
            for (const char* mark : {r.type == "CHK" ? "4" : "l", " "}) {
                const std::string content =
                    std::string("q 0 g BT /F14 10 Tf 0.92 0.12 Td (") + mark + ") Tj ET Q";
                o.begin();
                o.line("<<");
                o.line("/Type /XObject");
                o.line("/Subtype /Form /FormType 1");
                // A viewer scales this box to the widget's /Rect, so one 12 by 12 drawing serves
                // check boxes of different sizes.
                o.line("/BBox [0 0 12 12]");
                o.line("/Resources " + Ref(o.resources));
                // The extra byte is the line end that o.line puts after the content.
                o.line("/Length " + std::to_string(content.size() + 1) + " >>");
                o.line("stream");
                o.line(content);
                o.line("endstream");
                o.line("endobj");
            }
        }
    }
    for (const Group& g : groups) {
        o.begin();
        o.line("<<");
        o.line("/FT /Btn");
        // 32768 marks radio buttons; 16384 keeps the chosen one on when it is clicked again.
        o.line("/Ff 49152");
        o.line("/T " + TextString(g.name));
        o.line("/V " + g.value);
        std::string kids;
        for (int k : g.kids) { kids += (kids.empty() ? "" : " "); kids += Ref(k); }
        o.line("/Kids [ " + kids + " ]");
        o.line(">>");
        o.line("endobj");
    }
    // The form lists its top-level fields (every field but a radio button, and every radio group); a page
    // lists the widgets on it.
    std::string fields;
    std::vector<int> listed;
    std::map<int, std::string> widgets;
    for (const FieldRow& r : rows) {
        std::string& annots = widgets[r.page];
        { annots += (annots.empty() ? "" : " "); annots += Ref(r.ctrl); }
        // Buttons of one group share a parent, which must be listed once; for other fields parent
        // is their own number.
        if (std::find(listed.begin(), listed.end(), r.parent) == listed.end()) {
            listed.push_back(r.parent);
            { fields += (fields.empty() ? "" : " "); fields += Ref(r.parent); }
        }
    }
    for (const auto& [page, annots] : widgets) o.annots[page] = "/Annots [ " + annots + " ]";
    // Readers that draw the fields themselves look their fonts up in the form's resources.
    std::string fonts;
    // The font objects were written one after another behind fontBase in the order of this map, so
    // counting along finds their numbers again.
    int object = o.fontBase;
    for (const auto& entry : o.fonts) {
        ++object;
        fonts += "/F" + std::to_string(entry.first) + " " + Ref(object) + " ";
        if (entry.first == pdf::kHelvetica) fonts += "/Helv " + Ref(object) + " ";
        if (entry.first == pdf::kZapfDingbats) fonts += "/ZaDb " + Ref(object) + " ";
    }
    const int form = o.begin();
    o.line("<<");
    o.line("/Fields [ " + fields + " ]");
    // Only check boxes and radio buttons carry appearances; this asks the viewer to draw the other
    // fields from their values.
    o.line("/NeedAppearances true");
    o.line("/DR << /Font << " + fonts + ">> >>");
    o.line("/DA (0 g /F5 10 Tf)");
    o.line(">>");
    o.line("endobj");
    o.acroForm = Ref(form);
}

} // namespace kv
