// The pasted text read as the clipboard's bytes is the text that QMimeData::text() converted back to UTF-8
// gave, byte for byte, in every form mime data hold text: the program's own copy (UTF-8 bytes), the form
// that names its charset (beside text/plain or alone), a QString, URLs; with names that are no UTF-8,
// byte-order marks and CR LF. A paste into the collection window through Ctrl+V gives the specimens that the
// text's QString gave.
#include "CollectionTestSupport.h"
#include "HeldInput.h"
#include "CountedMime.h"

#include "collection/ClipboardListBoxes.h"
#include "collection/MenuBar.h"
#include "collection/PastedText.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

// Records whose texts hold what another program or an old file may give: names in other scripts, bytes that
// belong to no character (a Latin-1 letter, a sequence cut short before a TAB, an overlong form, a UTF-16
// surrogate, a code point beyond U+10FFFF), a byte-order mark inside the text, and a note with CR LF.
std::string OddRecords()
{
    const char* names[] = {"Gr\xC3\xBCn", "\xE8\x89\xB2\xE8\xA6\x8B\xE6\x9C\xAC", "caf\xE9", "cut \xE2\x82",
                           "\xC0\xAF over", "\xED\xA0\x80 half", "\xF4\x90\x80\x80 beyond", "\xEF\xBB\xBFmarked"};
    std::string text;
    for (const char* name : names) {
        auto s = test::Sampled10nm(name, SpectrumType::Reflective, [](double nm) { return nm / 1000.0; });
        s->Note = "line one\r\nline two \xFF\xFE";
        text += SpecimenClipboardRecord(*s);
    }
    return text;
}

QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

TEST(PastedText, ReadsTheBytesThatTheQStringOfTheMimeDataGave)
{
    test::EnsureApplication();
    const std::string records = OddRecords();
    struct Text {
        const char* what;
        std::string bytes;
    };
    const Text texts[] = {
        {"UTF-8 records", SpecimenClipboardRecord(*test::Sampled10nm("plain", SpectrumType::Reflective,
                                                                     [](double) { return 0.5; }))},
        {"records with bytes of no UTF-8 and CR LF behind them", records + "\r\n"},
        {"a byte-order mark first", kMark + records},
        {"two byte-order marks first", kMark + kMark + "plain\f"},
        {"a byte-order mark first, valid text behind it", kMark + "Gr\xC3\xBCn\f"},
        {"a mark cut short", "\xEF\xBB" + records},
        {"a character cut short at the very end", records + "\xE2\x82"},
        {"nothing", ""},
    };
    struct Form {
        const char* what;
        std::function<QMimeData*(const QByteArray&)> make;
    };
    const Form forms[] = {
        {"the program's own copy", [](const QByteArray& b) { return MakeTextMimeData(b); }},
        {"text/plain;charset=utf-8 beside other text/plain",
         [](const QByteArray& b) {
             auto* mime = new QMimeData;
             mime->setData(QStringLiteral("text/plain"), "other text\f");
             mime->setData(QStringLiteral("text/plain;charset=utf-8"), b);
             return mime;
         }},
        {"text/plain;charset=utf-8 alone, as another program may offer it",
         [](const QByteArray& b) {
             auto* mime = new QMimeData;
             mime->setData(QStringLiteral("text/plain;charset=utf-8"), b);
             return mime;
         }},
        {"a QString",
         [](const QByteArray& b) {
             auto* mime = new QMimeData;
             mime->setText(QString::fromUtf8(b));
             return mime;
         }},
    };
    for (const Form& form : forms)
        for (const Text& text : texts) {
            SCOPED_TRACE(std::string(form.what) + ", " + text.what);
            const std::unique_ptr<QMimeData> mime(form.make(Bytes(text.bytes)));
            const PastedText pasted = PastedText::Of(mime.get());
            ASSERT_TRUE(pasted);
            const QString qt = mime->text();
            const QByteArray expected = qt.toUtf8();
            EXPECT_EQ(pasted.records(), static_cast<std::size_t>(qt.count(QChar(kClipboardRecordSeparator))));
            const std::string_view utf8 = pasted.utf8();
            EXPECT_EQ(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())), expected);
            EXPECT_EQ(pasted.toString(), qt);
        }

    // The program's own copy is read where its bytes stand, never copied.
    const std::unique_ptr<QMimeData> copy(MakeTextMimeData(Bytes(texts[0].bytes)));
    EXPECT_EQ(PastedText::Of(copy.get()).utf8().data(), copy->data(QStringLiteral("text/plain")).constData());

    // URLs alone are text too, as text() makes it of them.
    QMimeData urls;
    urls.setUrls({QUrl(QStringLiteral("file:///tmp/gr\u00fcn")), QUrl(QStringLiteral("https://example.org/a b"))});
    const PastedText ofUrls = PastedText::Of(&urls);
    ASSERT_TRUE(ofUrls);
    EXPECT_EQ(QByteArray(ofUrls.utf8().data(), static_cast<qsizetype>(ofUrls.utf8().size())), urls.text().toUtf8());

    // A text read already keeps what it holds, a mark at its start included.
    const QString read = QChar(0xFEFF) + QStringLiteral("gr\u00fcn") + QChar(12);
    const PastedText ofText = PastedText::OfText(read);
    EXPECT_EQ(QByteArray(ofText.utf8().data(), static_cast<qsizetype>(ofText.utf8().size())), read.toUtf8());
    EXPECT_EQ(ofText.toString(), read);
    EXPECT_EQ(ofText.records(), 1u);

    // No text at all.
    QMimeData image;
    image.setData(QStringLiteral("image/png"), "png");
    EXPECT_FALSE(PastedText::Of(&image));
    EXPECT_FALSE(PastedText::Of(nullptr));
}

// Another program may name its text's encoding in any spelling, or offer it in another encoding only. Every
// spelling of UTF-8 is read as UTF-8, an encoding that QStringDecoder knows is decoded by it, and one it does
// not know is no text, as a paste of no text is. text/plain beside such a form is read first.
TEST(PastedText, TakesTheTextInEveryEncodingThatItsFormNames)
{
    test::EnsureApplication();
    const QString text = QStringLiteral("Gr\u00fcn \u00e9cru\f");
    const QByteArray utf8 = text.toUtf8();
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
        utf16le.append(lo).append(hi);
        utf16be.append(hi).append(lo);
    }
    struct Offer {
        std::vector<std::pair<const char*, QByteArray>> forms;
        std::optional<QString> read; // nothing: no text
    };
    const Offer offers[] = {
        {{{"text/plain;charset=UTF-8", utf8}}, text},
        {{{"text/plain; charset=utf-8", utf8}}, text},
        {{{"text/plain;charset=\"utf-8\"", utf8}}, text},
        {{{"Text/Plain; Charset = \"UTF-8\" ", utf8}}, text},
        {{{"text/plain;charset=utf8", utf8}}, text},
        {{{"text/plain;format=flowed;charset=UTF-8", utf8}}, text},
        {{{"text/plain;charset=ISO-8859-1", text.toLatin1()}}, text},
        {{{"text/plain;charset=utf-16", utf16le}}, text},
        {{{"text/plain;charset=UTF-16", utf16be}}, text},
        {{{"text/plain;charset=x-no-such-encoding", utf8}}, std::nullopt},
        {{{"text/plain;charset=x-no-such-encoding", "other"}, {"text/plain", utf8}}, text},
        {{{"text/plain;charset=ISO-8859-1", "other"}, {"text/plain;charset=Utf-8", utf8}}, text},
        {{{"text/html;charset=utf-8", utf8}}, std::nullopt},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.forms.front().first);
        QMimeData mime;
        for (const auto& [form, bytes] : offer.forms) mime.setData(QString::fromLatin1(form), bytes);
        const PastedText pasted = PastedText::Of(&mime);
        EXPECT_EQ(static_cast<bool>(pasted), offer.read.has_value());
        EXPECT_EQ(HoldsText(&mime), offer.read.has_value());
        if (!offer.read || !pasted) continue;
        EXPECT_EQ(pasted.toString(), *offer.read);
        EXPECT_EQ(QByteArray(pasted.utf8().data(), static_cast<qsizetype>(pasted.utf8().size())), offer.read->toUtf8());
        EXPECT_EQ(pasted.records(), 1u);
    }
}

// Mime data whose owner answers the list of formats and nothing more: a paste, a drop check and the
// question whether they hold text each ask that list once before any data are read, and nothing at all when
// the list comes back empty, as it does from an owner that does not answer.
TEST(PastedText, AsksOneListOfFormatsBeforeItReads)
{
    test::EnsureApplication();
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "an owner that answers" : "an owner that does not answer");
        const auto offer = [answers](std::shared_ptr<test::MimeQuestions>& asked) {
            asked = std::make_shared<test::MimeQuestions>();
            auto mime = std::make_unique<test::CountedMime>(asked);
            mime->setData(QStringLiteral("text/plain;charset=utf-8"), "Gr\xC3\xBCn\f");
            if (!answers) mime->stopAnswering();
            *asked = {};
            return mime;
        };
        std::shared_ptr<test::MimeQuestions> asked;
        auto mime = offer(asked);
        EXPECT_EQ(HoldsText(mime.get()), answers);
        EXPECT_EQ(asked->questions, 1);
        *asked = {};
        EXPECT_EQ(OffersSpecimensOrText(mime.get()), answers);
        EXPECT_EQ(asked->questions, 1);
        *asked = {};
        const PastedText pasted = PastedText::Of(mime.get());
        EXPECT_EQ(static_cast<bool>(pasted), answers);
        if (pasted) {
            EXPECT_EQ(pasted.records(), 1u);
        }
        EXPECT_EQ(asked->questions, 1);
        EXPECT_EQ(asked->reads, answers ? 1 : 0);
        EXPECT_EQ(asked->questionsBeforeRead, answers ? 1 : -1);
    }
}

// Ctrl+V in a shown collection window: the clipboard holds the bytes another program put there, names that
// are no UTF-8, CR LF behind the last record, with and without a byte-order mark first. The window adds the
// specimens of the text that Qt's QString of those bytes held, each field byte for byte.
TEST(PastedText, ACollectionPasteGivesTheSpecimensOfTheQStringText)
{
    test::EnsureApplication();
    const test::LetGoOfKeysAtEnd letGo;
    WinCollection::SetSpecimenTextCodec(WinCollection::defaultSpecimenTextCodec());
    for (const std::string& first : {std::string(), kMark}) {
        SCOPED_TRACE(first.empty() ? "no mark" : "a byte-order mark first");
        auto w = std::make_unique<WinCollection>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(std::make_shared<test::ScriptedDialogs>());
        QMenuBar* bar = BuildMenuBar();
        RunMenuEnabling(bar);
        w->installMenuBar(bar);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
        w->findChild<QTableView*>(QStringLiteral("LstId"))->setFocus();
        QApplication::processEvents();

        QApplication::clipboard()->setMimeData(MakeTextMimeData(Bytes(first + OddRecords() + "\r\n")));
        const ClipboardReadResult asQString =
            ReadSpecimenClipboardText(QApplication::clipboard()->mimeData()->text().toStdString());
        ASSERT_TRUE(asQString.ok()) << asQString.error;
        ASSERT_EQ(asQString.specimens.size(), 8u);
        ASSERT_EQ(asQString.specimens[0]->Id1, "Gr\xC3\xBCn") << "a mark is no part of the first name";

        QTest::keyClick(w->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(w->document()->count(), asQString.specimens.size());
        for (std::size_t i = 0; i < asQString.specimens.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i + 1));
            const Specimen& pasted = *w->document()->specimen(i);
            const Specimen& expected = *asQString.specimens[i];
            EXPECT_EQ(pasted.Id1, expected.Id1);
            EXPECT_EQ(pasted.Note, expected.Note);
            EXPECT_EQ(pasted.DataOriginal, expected.DataOriginal);
        }
        SetFrontCopyWindowProvider({});
    }
}

} // namespace
} // namespace kv
