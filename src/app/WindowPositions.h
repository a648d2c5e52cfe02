#pragma once
// Two small text files that keep application state between runs: the window positions of the instrument
// window, the seven measurement windows and the tool palette, and the list of recently used collections.
// Both are UTF-8 with CR LF line ends and are written through a temporary file, so a failed write leaves
// the old file whole.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class App;

inline constexpr std::string_view kWindowPositionsFileName = "Kelvandrite 6 Windows";
inline constexpr std::string_view kRecentsFileName = "Kelvandrite 6 Recents";
// Where the tool palette's frame stands when no place of it is remembered.
inline constexpr QPoint kToolPaletteFirstPlace{0, 50};

// The window-positions file in the user's application-data folder; empty when the platform names none.
QString WindowPositionsPath();
// The recent-collections file in the user's preferences folder; empty when the platform names none.
QString RecentsPath();

// The nine records "name TAB left TAB top CR LF", always all nine in a fixed order. The tool palette's
// record takes the position given (the palette's current place), not App.WToolsLeft/Top.
std::string WindowPositionsText(const App& app, std::int64_t toolsLeft, std::int64_t toolsTop);

// Applies each record whose window name is known (letter case ignored); other lines are skipped, a later
// record for a window overrides an earlier one, and a missing or non-numeric field gives 0. Numbers are
// read in the user's decimal convention and cut toward zero.
void ApplyWindowPositionsText(App& app, std::string_view bytes);

enum class PositionsReadStatus { Read, NoFile, Unreadable };
PositionsReadStatus ReadWindowPositions(App& app, const QString& path);
bool WriteWindowPositions(const App& app, std::int64_t toolsLeft, std::int64_t toolsTop, const QString& path,
                          std::string* errorMessage = nullptr);

// A window whose top-left corner (with a little of its title bar) lies on no screen is moved inside the
// main screen's free area; a position on any screen, a screen left of the main one included, stays.
QPoint PlaceOnScreens(QPoint topLeft, const QList<QRect>& screens, const QRect& mainAvailable);

// PlaceOnScreens for each of the nine stored positions.
void KeepPositionsOnScreens(App& app, const QList<QRect>& screens, const QRect& mainAvailable);

// The recent-collections file: one native path a line, newest first. Reading appends to
// App.RecentCollections and skips empty lines; a missing file changes nothing.
void ReadRecents(App& app, const QString& path);
bool WriteRecents(const App& app, const QString& path, std::string* errorMessage = nullptr);

} // namespace kv
