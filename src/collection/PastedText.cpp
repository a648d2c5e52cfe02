#include "collection/PastedText.h"

#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStringDecoder>

#include <cstring>
#include <utility>

namespace kv {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The form of text that names its encoding, which text() reads before text/plain.
constexpr char kUtf8TextForm[] = "text/plain;charset=utf-8";

} // namespace

bool HoldsText(const QMimeData* mime)
{
    return mime != nullptr && (mime->hasText() || mime->hasFormat(QLatin1String(kUtf8TextForm)));
}

bool ClipboardMayHoldText(MenuEnabling why)
{
    return why != MenuEnabling::BeforeMenuOpens || HoldsText(QApplication::clipboard()->mimeData());
}

PastedText PastedText::OfClipboard()
{
    return Of(QApplication::clipboard()->mimeData());
}

PastedText PastedText::Of(const QMimeData* mime)
{
    PastedText text;
    if (!HoldsText(mime))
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
    // As text() looks for it. Data given as bytes come as they are (the program's own copy); a QString held
    // comes as its UTF-8, and so does the text that the X platform makes of another program's UTF8_STRING,
    // where the other program offers no form with a charset.
    bytes_ = mime->data(QLatin1String(kUtf8TextForm));
    if (bytes_.isNull())
        bytes_ = mime->data(QStringLiteral("text/plain"));
    // No form as bytes (text() makes its text of something else), or bytes that begin with a byte-order mark,
    // which the text keeps when the data hold a QString and drops when they hold bytes: the text itself.
    if (bytes_.isNull() || bytes_.startsWith(kByteOrderMark)) {
        text_ = mime->text();
        bytes_ = text_->toUtf8();
        checked_ = true;
    }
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
