#pragma once
// The text that a paste (or a drop of text) hands to a window, read as UTF-8 bytes. The bytes are those the
// clipboard's mime data hold, taken once and never made a QString: the program's own copy puts its records
// there as UTF-8 bytes of the type text/plain, and for the text of 300,000 specimens a QString of it and
// its UTF-8 made again took longer than the progress dialog may keep the user waiting. What a window reads
// is what QMimeData::text() converted back to UTF-8 gave it, byte for byte: the form "text/plain;charset=
// utf-8" before "text/plain", and each byte that belongs to no UTF-8 character replaced as Qt replaces it.
// A text whose bytes begin with a byte-order mark (which the program's own copy never writes) is read as
// text() reads it: whether the mark stays depends on what the data hold, which their bytes do not tell.
//
// A paste decides whether it shows the progress dialog from the records that the text holds, counted in
// its bytes, which is quick; the bytes are checked as UTF-8 (and converted where they are not) only when
// they are read, under the dialog.
//
// On the window system's clipboard every question about what the data hold goes to the program that owns
// it, and one that does not answer keeps the program waiting for Qt's clipboard timeout (five seconds) each
// time. So the clipboard is asked one question before its text is read: the list of its formats, from which
// the text's form is chosen (TextFormIn). An empty list, as from an owner that does not answer, asks nothing
// more. Which forms are taken:
// - text/plain with a charset that names UTF-8, in any spelling ("text/plain;charset=UTF-8",
//   "text/plain; charset=\"utf-8\"", "text/plain;charset=utf8"), and text/plain itself, read as UTF-8;
// - text/plain with another charset that QStringDecoder knows (ISO-8859-1, UTF-16 with its byte-order mark),
//   decoded by it;
// - text/uri-list, whose text is what QMimeData::text() makes of the URLs.
// A text offered only with a charset that QStringDecoder does not know is no text.
#include "collection/MenuBar.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string_view>

class QMimeData;

namespace kv {

// The form in which mime data hold a text, chosen from their list of formats.
struct TextForm {
    enum class Kind {
        None,    // no text
        Utf8,    // the bytes are UTF-8
        Decoded, // the bytes are in `charset`
        Urls,    // a list of URLs
    };
    Kind kind = Kind::None;
    QString format; // the format asked for, as the list spells it
    QByteArray charset;
};
TextForm TextFormIn(const QStringList& formats);

class PastedText {
public:
    // No text.
    PastedText() = default;
    // The clipboard's text; no text when it holds none.
    static PastedText OfClipboard();
    // The text of mime data (a drop's); no text when they hold none. Their formats are asked for once, here;
    // the bytes of the form chosen are taken when they are first asked for, so that the window system's
    // transfer of another program's text falls within the paste's own long work; the mime data must last
    // until then.
    static PastedText Of(const QMimeData* mime);
    // A text read already: its UTF-8, the text unchanged.
    static PastedText OfText(const QString& text);

    explicit operator bool() const { return holds_; }

    // The records the text holds, its form feeds counted in the bytes as they came: replacing bytes that are
    // no UTF-8 never takes a form feed with it, and a byte-order mark is none.
    std::size_t records() const;
    // The text's UTF-8, as QMimeData::text().toUtf8() gives it. Checked, and converted when it needs it, on
    // the first call: the bytes of the program's own copy are used where they stand.
    std::string_view utf8() const;
    // The text as a QString, for a reader that takes one: what QMimeData::text() gives.
    QString toString() const;

private:
    void take() const;

    bool holds_ = false;
    TextForm form_;
    mutable const QMimeData* mime_ = nullptr; // the bytes not yet taken from it
    mutable QByteArray bytes_;
    mutable std::optional<QString> text_; // the text itself, when it was given as one
    mutable bool checked_ = false; // the bytes are what Qt's conversion gives
};

// Whether mime data hold a text that a paste or a drop takes, from one list of their formats.
bool HoldsText(const QMimeData* mime);
// Whether a drop offers specimens dragged from a collection, or a text: one list of formats, asked once.
bool OffersSpecimensOrText(const QMimeData* mime);

// Whether Edit > Paste may have a text to paste, for a window's menu enabling. As the Edit menu opens the
// clipboard is asked, as every program's Edit menu asks it (one list of formats). At any other time (a
// shortcut key, another menu) the answer is yes without asking: only the clipboard's owner knows, it may be
// another program that is slow to answer or answers never, and a paste of no text does nothing.
bool ClipboardMayHoldText(MenuEnabling why);

// What Qt's conversion of bytes from UTF-8 to a QString and back makes of them: nothing where they are UTF-8
// (they come back as they are), else the bytes with each one that belongs to no character replaced as Qt
// replaces it. A byte-order mark is kept wherever it stands: QString::fromUtf8 drops only a text's very
// first, which the caller knows of.
std::optional<QByteArray> Utf8AsQtConvertsIt(QByteArrayView bytes);

} // namespace kv
