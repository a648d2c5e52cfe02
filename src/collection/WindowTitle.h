#pragma once
// A name of the user's (a collection's title, a file's name) as a window's title and a menu's item: Qt reads
// "[*]" in a window title as the place of the modified mark, and "&" in an item's text as its mnemonic, so a
// name holding either is escaped on its way in, and shows as it is written.
#include <QString>

namespace kv {

// The title for setWindowTitle: the name with its own "[*]" escaped, then the modified mark's placeholder.
QString TitleWithModifiedMark(const QString& name);
// A window title as the title bar shows it while the window is unchanged: each run of "[*]" that Qt reads as
// the mark removed, and "[*][*]" shown as "[*]", as Qt shows it.
QString UnchangedTitleOf(const QString& windowTitle);
// The text of a menu item that shows the name: every "&" doubled, so that none becomes a mnemonic.
QString MenuItemText(const QString& name);
// A file name proposed for the name: as written, a "/" (which would make it a folder) replaced by "_".
QString FileNameOf(const QString& name);

} // namespace kv
