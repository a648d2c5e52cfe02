// Form fields kept in the document's SQLite store and written as fields that qpdf lists.
#include "PdfReaders.h"

#include "pdf/gPDF.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kv {
namespace {

using test::WrittenPdf;

// One entry of qpdf's field list. Values and types that are PDF names keep their slash, as in /On
// or /Tx, and pages count from 1.
struct Field {
    QString name, value, type;
    int page;
};

std::vector<Field> FormFields(const WrittenPdf& file)
{
    const test::ToolResult r = test::RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"),
                                                                     QStringLiteral("--json-key=acroform"), file.path()});
    // A missing key or unreadable output yields empty JSON values here, so a failed qpdf run gives
    // an empty list and shows up in the checks, not as a crash.
    const QJsonArray fields = QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("acroform")]
                                  .toObject()[QStringLiteral("fields")].toArray();
    std::vector<Field> out;
    for (const auto& f : fields) {
        const QJsonObject o = f.toObject();
        QString value = o[QStringLiteral("value")].toString();
        // qpdf marks text strings with "u:" to tell them from names, which start with a slash. The
        // mark is cut so that tests compare the plain value.
        if (value.startsWith(QStringLiteral("u:"))) value = value.mid(2);
        out.push_back({o[QStringLiteral("fullname")].toString(), value, o[QStringLiteral("fieldtype")].toString(),
                       o[QStringLiteral("pageposfrom1")].toInt()});
    }
    return out;
}

TEST(PdfForms, FieldsReachTheFileWithTheirNamesAndValues)
{
    gPDF pdf;
    // The box is 20 by 10, but the frame is a square of the shorter side, as the recorded 10 by 10
    // rectangle shows.
    EXPECT_TRUE(pdf.Form_CheckBox(QStringLiteral("checked"), QRectF(10, 10, 20, 10), true));
    EXPECT_TRUE(pdf.Form_RadioButton(QStringLiteral("colour"), QRectF(10, 30, 12, 12), false));
    EXPECT_TRUE(pdf.Form_RadioButton(QStringLiteral("colour"), QRectF(30, 30, 12, 12), true));
    // Parentheses and backslashes in both name and value check that each is escaped on writing and
    // comes back unchanged.
    EXPECT_TRUE(pdf.Form_TextField(QStringLiteral("a(b)\\c"), QRectF(10, 60, 100, 30), 20, QStringLiteral("a(b)\\c"), false));
    pdf.NextPage();
    // Choices count from 0, so index 2 selects the third entry.
    EXPECT_TRUE(pdf.Form_ComboBox(QStringLiteral("combo"), QRectF(10, 60, 100, 30),
                                  {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("thr\u00e9e")}, 2, true));
    EXPECT_TRUE(pdf.Form_ListBox(QStringLiteral("list"), QRectF(10, 100, 100, 50), {QStringLiteral("x"), QStringLiteral("y")}, 7));
    EXPECT_TRUE(pdf.Form_TextArea(QStringLiteral("note \u03a3"), QRectF(10, 200, 200, 50), 0, QStringLiteral("\u20ac 5 %")));

    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    const test::ToolResult check = file.qpdfCheck();
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_EQ(check.err, QString());

    const std::vector<Field> fields = FormFields(file);
    // Returns the first entry of that name. For the radio group, listed twice, this is enough
    // because the test reads the group's value; an unknown name gives an empty field with page 0,
    // which fails the comparisons.
    auto find = [&](const QString& name) {
        for (const Field& f : fields)
            if (f.name == name) return f;
        return Field{};
    };
    EXPECT_EQ(find(QStringLiteral("checked")).value, QStringLiteral("/On"));
    EXPECT_EQ(find(QStringLiteral("checked")).page, 1);
    // The value of a group names the button that is on, here the third field added to the
    // document.
    EXPECT_EQ(find(QStringLiteral("colour")).value, QStringLiteral("/B3")); // the second button is on
    EXPECT_EQ(find(QStringLiteral("a(b)\\c")).value, QStringLiteral("a(b)\\c"));
    EXPECT_EQ(find(QStringLiteral("a(b)\\c")).type, QStringLiteral("/Tx"));
    EXPECT_EQ(find(QStringLiteral("combo")).value, QStringLiteral("thr\u00e9e"));
    EXPECT_EQ(find(QStringLiteral("combo")).page, 2);
    EXPECT_EQ(find(QStringLiteral("list")).value, QStringLiteral("x")); // an index out of range chooses the first
    EXPECT_EQ(find(QStringLiteral("note \u03a3")).value, QStringLiteral("\u20ac 5 %"));
    // Seven calls give seven entries but only six different names.
    EXPECT_EQ(fields.size(), 7u); // each radio button is listed under its group's name

    // The frames are drawn on the pages: a square for the check box, an oval for a radio button.
    EXPECT_THAT(pdf.Commands(), testing::Contains("DRAWRECT:10|10|10|10"));
    // A radio button's frame fills its 12 by 12 box. It is looked up with Contains because colour
    // changes and other frames stand around it.
    EXPECT_THAT(pdf.Commands(), testing::Contains("DRAWOVAL:10|30|12|12"));
    // A text field's frame is one line of its text high.
    EXPECT_THAT(pdf.Commands(), testing::Contains("DRAWRECT:10|60|100|14"));
}

TEST(PdfForms, FrameColourIsBlackAndTheDrawingColourComesBack)
{
    gPDF pdf;
    pdf.ForeColor(0xFF0000);
    // The fractions of the position are cut, not rounded: 10.9 becomes 10 and 20.5 becomes 20.
    pdf.Form_Button(QStringLiteral("b"), QStringLiteral("Press"), QRectF(10.9, 20.5, 60, 20), QString());
    // The order matters: black is set before the frame, and the caller's red is restored after it,
    // so later drawing keeps its colour.
    EXPECT_THAT(pdf.Commands(), testing::ElementsAre("COLOR:&h00FF0000", "COLOR:&h00000000", "DRAWRECT:10|20|60|20",
                                                     "COLOR:&h00FF0000"));
    const std::string file = pdf.OutputBytes();
    // Fields bring in the symbol font and the form entry; the next test checks that neither
    // appears without them.
    EXPECT_NE(file.find("/BaseFont /ZapfDingbats >>"), std::string::npos);
    EXPECT_NE(file.find("/AcroForm "), std::string::npos);
}

TEST(PdfForms, ADocumentWithoutFieldsHasNoForm)
{
    gPDF pdf;
    // Something has to be drawn, since an empty document gives no output and the searches below
    // would then prove nothing.
    pdf.DrawLine(0, 0, 10, 10);
    const std::string file = pdf.OutputBytes();
    EXPECT_EQ(file.find("/AcroForm"), std::string::npos);
    // Pages carry no annotation list either, so a plain document gains nothing from the form
    // support.
    EXPECT_EQ(file.find("/Annots"), std::string::npos);
    EXPECT_EQ(file.find("ZapfDingbats"), std::string::npos);
}

} // namespace
} // namespace kv
