#include "collection/PastedText.h"

#include "collection/SpecimenMime.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>

#include <cstring>
#include <utility>

namespace kv {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The form of text that names its encoding, which text() reads before text/plain, spelt as Qt spells it.
constexpr char kUtf8TextForm[] = "text/plain;charset=utf-8";
constexpr char kPlainTextForm[] = "text/plain";
constexpr char kUrlListForm[] = "text/uri-list";

// A media type's charset parameter ("text/plain; charset=\"UTF-8\"" gives UTF-8), or nothing when the form
// is not text/plain; an empty name when it names none.
std::optional<QByteArray> PlainTextCharset(const QString& form)
{
    const QList<QStringView> parts = QStringView(form).split(QLatin1Char(';'));
    if (parts.front().trimmed().compare(QLatin1String(kPlainTextForm), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringView parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf(QLatin1Char('='));
        if (equals < 0 ||
            parameter.first(equals).trimmed().compare(QLatin1String("charset"), Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = parameter.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.sliced(1, value.size() - 2).trimmed();
        charset = value.toLatin1();
    }
    return charset;
}

bool NamesUtf8(const QByteArray& charset)
{
    return QStringConverter::encodingForName(charset.constData()) == QStringConverter::Utf8;
}

} // namespace

TextForm TextFormIn(const QStringList& formats)
{
    // As text() reads them: the UTF-8 form that names its encoding, then text/plain, read as UTF-8. Then the
    // form of another encoding that the program can decode, and last a list of URLs, of which text() makes
    // their text.
    TextForm utf8Named, plain, decoded, urls;
    for (const QString& form : formats) {
        if (form == QLatin1String(kUtf8TextForm))
            return {TextForm::Kind::Utf8, form, {}};
        if (const std::optional<QByteArray> charset = PlainTextCharset(form)) {
            if (charset->isEmpty()) {
                if (plain.kind == TextForm::Kind::None) plain = {TextForm::Kind::Utf8, form, {}};
            } else if (NamesUtf8(*charset)) {
                if (utf8Named.kind == TextForm::Kind::None) utf8Named = {TextForm::Kind::Utf8, form, {}};
            } else if (decoded.kind == TextForm::Kind::None && QStringDecoder(charset->constData()).isValid()) {
                decoded = {TextForm::Kind::Decoded, form, *charset};
            }
        } else if (form == QLatin1String(kUrlListForm) && urls.kind == TextForm::Kind::None) {
            urls = {TextForm::Kind::Urls, form, {}};
        }
    }
    for (const TextForm* form : {&utf8Named, &plain, &decoded, &urls})
        if (form->kind != TextForm::Kind::None) return *form;
    return {};
}

bool HoldsText(const QMimeData* mime)
{
    return mime != nullptr && TextFormIn(mime->formats()).kind != TextForm::Kind::None;
}

bool OffersSpecimensOrText(const QMimeData* mime)
{
    if (mime == nullptr)
        return false;
    const QStringList formats = mime->formats();
    return formats.contains(QLatin1String(kSpecimenMimeType)) || TextFormIn(formats).kind != TextForm::Kind::None;
}

bool ClipboardMayHoldText(MenuEnabling why)
{
    return why != MenuEnabling::BeforeEditMenuOpens || HoldsText(QApplication::clipboard()->mimeData());
}

PastedText PastedText::OfClipboard()
{
    return Of(QApplication::clipboard()->mimeData());
}

PastedText PastedText::Of(const QMimeData* mime)
{
    PastedText text;
    if (mime == nullptr)
        return text;
    text.form_ = TextFormIn(mime->formats());
    if (text.form_.kind == TextForm::Kind::None)
        return text;
    text.holds_ = true;
    text.mime_ = mime;
    return text;
}

PastedText PastedText::OfText(const QString& text)
{
    PastedText pasted;
    pasted.holds_ = true;
    pasted.bytes_ = text.toUtf8();
    pasted.text_ = text;
    pasted.checked_ = true; // a QString's UTF-8 is its text, a byte-order mark at its start included
    return pasted;
}

void PastedText::take() const
{
    const QMimeData* mime = std::exchange(mime_, nullptr);
    if (mime == nullptr)
        return;
    // Only the form chosen is asked for.
    switch (form_.kind) {
    case TextForm::Kind::None:
        return;
    case TextForm::Kind::Decoded:
        text_ = QStringDecoder(form_.charset.constData(), QStringDecoder::Flag::Stateless)(mime->data(form_.format));
        break;
    case TextForm::Kind::Urls:
        text_ = mime->text();
        break;
    case TextForm::Kind::Utf8:
        // Data given as bytes come as they are (the program's own copy); a QString held comes as its UTF-8,
        // and so does the text that the X platform makes of another program's UTF8_STRING or STRING, offered
        // as text/plain.
        bytes_ = mime->data(form_.format);
        if (!bytes_.startsWith(kByteOrderMark))
            return;
        // A byte-order mark first: text() keeps it when the data hold a QString and drops it when they hold
        // bytes, which their bytes do not tell. Another spelling of the UTF-8 form, which text() does not
        // read, is read as Qt reads UTF-8 bytes.
        text_ = form_.format == QLatin1String(kUtf8TextForm) || form_.format == QLatin1String(kPlainTextForm)
                    ? mime->text()
                    : QString::fromUtf8(bytes_);
        break;
    }
    bytes_ = text_->toUtf8();
    checked_ = true;
}

std::size_t PastedText::records() const
{
    take();
    std::size_t records = 0;
    const char* at = bytes_.constData();
    const char* const end = at + bytes_.size();
    while (at != end) {
        const void* feed = std::memchr(at, kClipboardRecordSeparator, static_cast<std::size_t>(end - at));
        if (feed == nullptr)
            break;
        ++records;
        at = static_cast<const char*>(feed) + 1;
    }
    return records;
}

std::string_view PastedText::utf8() const
{
    take();
    if (!checked_) {
        checked_ = true;
        if (std::optional<QByteArray> converted = Utf8AsQtConvertsIt(bytes_))
            bytes_ = std::move(*converted);
    }
    return {bytes_.constData(), static_cast<std::size_t>(bytes_.size())};
}

QString PastedText::toString() const
{
    take();
    return text_ ? *text_ : QString::fromUtf8(bytes_);
}

std::optional<QByteArray> Utf8AsQtConvertsIt(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return std::nullopt;
    // Stateless: a character cut short at the very end is replaced, as Qt's conversion of the whole text
    // replaces it, rather than kept back for bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return QString(decoder(bytes)).toUtf8();
}

} // namespace kv
