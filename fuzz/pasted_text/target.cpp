// The text a paste or a drop of text hands to a window, read from mime data as UTF-8 bytes: whatever the
// bytes, in whichever form they come (text/plain bytes, the charset form, a QString held), the text read is
// what QMimeData::text() gives, the records counted before it is read are its form feeds, and the bytes the
// conversion hands back are UTF-8. The first byte chooses the form, or has the input name it.
#include "../FuzzInput.h"

#include "collection/PastedText.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <algorithm>

// Another program names the form itself: any media type and parameters, a charset that may or may not be
// known. Whatever it says, the text read is UTF-8 and its records are its form feeds.
void FromANamedForm(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    const std::size_t length = std::min<std::size_t>(data[0] % 64, size - 1);
    QMimeData mime;
    mime.setData(QString::fromLatin1(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(length)),
                 QByteArray(reinterpret_cast<const char*>(data + 1 + length), static_cast<qsizetype>(size - 1 - length)));
    const kv::PastedText pasted = kv::PastedText::Of(&mime);
    Require(static_cast<bool>(pasted) == kv::HoldsText(&mime), "the text is there when the mime data hold one");
    if (!pasted)
        return;
    const std::size_t records = pasted.records();
    const std::string_view read = pasted.utf8();
    Require(QByteArrayView(read.data(), static_cast<qsizetype>(read.size())).isValidUtf8(), "the text read is UTF-8");
    Require(records == static_cast<std::size_t>(std::count(read.begin(), read.end(), '\f')),
            "the records counted are the text's form feeds");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    if (size == 0)
        return 0;
    if (data[0] % 4 == 3) {
        if (size > 1)
            FromANamedForm(data + 1, size - 1);
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QMimeData mime;
    switch (data[0] % 4) {
    case 0:
        mime.setData(QStringLiteral("text/plain"), bytes);
        break;
    case 1:
        mime.setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
        break;
    default:
        mime.setText(QString::fromUtf8(bytes));
        break;
    }
    const kv::PastedText pasted = kv::PastedText::Of(&mime);
    // The charset form alone counts as text too, though the hasText() of Qt 6.4 does not look for it.
    Require(static_cast<bool>(pasted) == kv::HoldsText(&mime), "the text is there when the mime data hold one");
    Require(kv::HoldsText(&mime) == (mime.hasText() || data[0] % 4 == 1), "every form that holds text is taken");
    if (!pasted)
        return 0;
    const QByteArray expected = mime.text().toUtf8();
    Require(pasted.records() == static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\f')),
            "the records counted in the bytes are the text's form feeds");
    const std::string_view read = pasted.utf8();
    Require(read == std::string_view(expected.constData(), static_cast<std::size_t>(expected.size())),
            "the text read is what QMimeData::text() gives");
    Require(pasted.toString() == mime.text(), "the text as a QString is QMimeData::text()");

    const std::optional<QByteArray> converted = kv::Utf8AsQtConvertsIt(bytes);
    Require(converted.has_value() != bytes.isValidUtf8(), "only bytes that are no UTF-8 are converted");
    Require(!converted || QByteArrayView(*converted).isValidUtf8(), "the converted bytes are UTF-8");
    return 0;
}
