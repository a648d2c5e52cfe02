/*
 * Keeps window positions and the list of recent collections in two small text files between runs.
 * One table ties each window's name to its two App fields, and writing, reading and moving back
 * onto a screen all walk through it. Positions are read into App first and then passed through
 * KeepPositionsOnScreens, since the file may come from a different screen layout.
 */
#include "app/WindowPositions.h"
#include "files/SafeRead.h"
#include "files/SafeWrite.h"

#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace kv {
namespace {

// The name is also the key in the file: after a rename, lines saved under the old name match no
// record and are skipped. The member pointers let one loop serve both reading and writing.
struct PositionRecord {
    std::string_view name;
    std::int64_t App::* left;
    std::int64_t App::* top;
};

// The writer's order.
constexpr std::array<PositionRecord, 9> kRecords{{
    {"WinInstrument", &App::WInstrumentLeft, &App::WInstrumentTop},
    {"WinMeasChartEmisMon", &App::WMeasChartEmisMonLeft, &App::WMeasChartEmisMonTop},
    {"WinMeasChartRefl", &App::WMeasChartReflLeft, &App::WMeasChartReflTop},
    {"WinMeasChartTrans", &App::WMeasChartTransLeft, &App::WMeasChartTransTop},
    {"WinMeasSpecEmis", &App::WMeasSpecEmisLeft, &App::WMeasSpecEmisTop},
    {"WinMeasSpecEmisMon", &App::WMeasSpecEmisMonLeft, &App::WMeasSpecEmisMonTop},
    {"WinMeasSpecRefl", &App::WMeasSpecReflLeft, &App::WMeasSpecReflTop},
    {"WinMeasSpecTrans", &App::WMeasSpecTransLeft, &App::WMeasSpecTransTop},
    {"WinTools", &App::WToolsLeft, &App::WToolsTop},
}};

// Neither file is ever more than a few kilobytes; anything far larger is not ours and is left unread.
constexpr qint64 kMaxStateFileBytes = 1024 * 1024;

// Names are written as the table has them but accepted in any case, so a line starting with
// wintools still finds WinTools.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

// Creates the folder if needed and writes the whole text. The result of mkpath is not tested,
// because a folder that could not be made shows up as a failed write. errorMessage may be null and
// is left alone on success.
bool WriteWhole(const QString& path, const std::string& text, std::string* errorMessage)
{
    if (path.isEmpty()) {
        if (errorMessage) *errorMessage = "** Error ** Unable to find the folder for " + path.toStdString();
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const std::optional<QString> reason = WriteFileSafely(path, text)) {
        if (errorMessage)
            *errorMessage = "** Error ** Unable to write the file " + QDir::toNativeSeparators(path).toStdString() +
                            ": " + reason->toStdString();
        return false;
    }
    return true;
}

// A file that does not exist, as on a first run, is kept apart from one that exists but could not
// be read, so that callers can treat them differently.
enum class ReadResult { Read, NoFile, Unreadable };

ReadResult ReadSmallFile(const QString& path, QByteArray& bytes)
{
    // Only a regular file is read: a FIFO left at the path would otherwise hang start-up.
    FileReadResult file = ReadRegularFile(path, kMaxStateFileBytes);
    if (file.status == FileReadStatus::Missing) return ReadResult::NoFile;
    if (!file.ok()) return ReadResult::Unreadable;
    bytes = std::move(file.bytes);
    return ReadResult::Read;
}

} // namespace

// Empty when Qt names no folder; WriteWhole refuses such a path instead of writing somewhere
// unintended.
QString WindowPositionsPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(QString::fromUtf8(kWindowPositionsFileName.data(),
                                                   static_cast<qsizetype>(kWindowPositionsFileName.size())));
}

QString RecentsPath()
{
    const QString folder = PreferencesFile::DefaultFolder();
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath(
        QString::fromUtf8(kRecentsFileName.data(), static_cast<qsizetype>(kRecentsFileName.size())));
}

std::string WindowPositionsText(const App& app, std::int64_t toolsLeft, std::int64_t toolsTop)
{
    TextLineWriter writer;
    for (const PositionRecord& record : kRecords) {
        // The palette's place comes from the arguments, not from App's WToolsLeft and WToolsTop,
        // so the caller decides which position is saved.
        const bool tools = record.name == "WinTools";
        writer.addField(record.name)
            .addField(std::to_string(tools ? toolsLeft : app.*record.left))
            .addField(std::to_string(tools ? toolsTop : app.*record.top))
            .endLine();
    }
    return writer.take();
}

// Splits each line at its tabs into name, left and top: WinTools, 120 and 40 set WToolsLeft to 120
// and WToolsTop to 40. Anything after a third tab is dropped, and unknown names are skipped.
// Windows without a line keep their values, and of two lines for one window the later wins.
void ApplyWindowPositionsText(App& app, std::string_view bytes)
{
    TextLineReader reader(bytes);
    std::string line;
    while (reader.readLine(line)) {
        std::array<std::string_view, 3> fields{};
        std::string_view rest = line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::size_t tab = rest.find('\t');
            fields[i] = rest.substr(0, tab);
            // The last field on a line has no tab after it; fields not reached stay empty.
            if (tab == std::string_view::npos) { rest = {}; break; }
            rest.remove_prefix(tab + 1);
        }
        for (const PositionRecord& record : kRecords) {
            if (!EqualNoCase(fields[0], record.name)) continue;
            // Numbers are parsed with the DecimalChar that App holds at the time of the call.
            app.*record.left = ParseInteger(fields[1], app.DecimalChar);
            app.*record.top = ParseInteger(fields[2], app.DecimalChar);
            break;
        }
    }
}

// App is changed only when the status is Read.
PositionsReadStatus ReadWindowPositions(App& app, const QString& path)
{
    QByteArray bytes;
    switch (ReadSmallFile(path, bytes)) {
    case ReadResult::NoFile: return PositionsReadStatus::NoFile;
    case ReadResult::Unreadable: return PositionsReadStatus::Unreadable;
    case ReadResult::Read: break;
    }
    ApplyWindowPositionsText(app, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return PositionsReadStatus::Read;
}

bool WriteWindowPositions(const App& app, std::int64_t toolsLeft, std::int64_t toolsTop, const QString& path,
                          std::string* errorMessage)
{
    return WriteWhole(path, WindowPositionsText(app, toolsLeft, toolsTop), errorMessage);
}

QPoint PlaceOnScreens(QPoint topLeft, const QList<QRect>& screens, const QRect& mainAvailable)
{
    // Enough of the title bar to grab the window with the mouse.
    const QRect grip(topLeft, QSize(40, 20));
    // The top left corner must lie on a screen with at least 20 of the grip's 40 pixels showing.
    // On a screen 1920 wide starting at 0, a left of 1895 shows 25 and stays, while 1901 shows 19
    // and is moved.
    for (const QRect& screen : screens)
        if (screen.contains(grip.topLeft()) && screen.intersected(grip).width() >= 20) return topLeft;
    if (mainAvailable.isEmpty()) return topLeft;
    // right() is the last pixel inside, so an area 1920 wide from 0 gives 1919 - 100 = 1819 as the
    // largest left. The inner max keeps the upper bound from falling below the lower one in a very
    // narrow area, which std::clamp does not allow.
    const int x = std::clamp(topLeft.x(), mainAvailable.left(), std::max(mainAvailable.left(), mainAvailable.right() - 100));
    const int y = std::clamp(topLeft.y(), mainAvailable.top(), std::max(mainAvailable.top(), mainAvailable.bottom() - 100));
    return {x, y};
}

void KeepPositionsOnScreens(App& app, const QList<QRect>& screens, const QRect& mainAvailable)
{
    for (const PositionRecord& record : kRecords) {
        // Positions far outside the int range are outside every screen as well.
        const auto clampInt = [](std::int64_t v) {
            // Limited before the cast, as 5000000000 would not fit an int; it becomes 1000000 and
            // is then placed like any other position.
            return static_cast<int>(std::clamp<std::int64_t>(v, -1000000, 1000000));
        };
        // Kept even where nothing moved, so that each place is a window position from here on.
        const QPoint placed =
            PlaceOnScreens(QPoint(clampInt(app.*record.left), clampInt(app.*record.top)), screens, mainAvailable);
        app.*record.left = placed.x();
        app.*record.top = placed.y();
    }
}

// Entries are appended in file order to whatever the list already holds, without a check for
// duplicates. A missing or unreadable file changes nothing.
void ReadRecents(App& app, const QString& path)
{
    QByteArray bytes;
    if (ReadSmallFile(path, bytes) != ReadResult::Read) return;
    TextLineReader reader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    std::string line;
    while (reader.readLine(line)) {
        const QString entry = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).trimmed();
        if (entry.isEmpty()) continue;
        app.RecentCollections.append(QDir::fromNativeSeparators(entry));
    }
}

bool WriteRecents(const App& app, const QString& path, std::string* errorMessage)
{
    TextLineWriter writer;
    // Paths are stored with the platform's separators and turned back to forward slashes by
    // ReadRecents.
    for (const QString& entry : app.RecentCollections) writer.writeLine(QDir::toNativeSeparators(entry).toStdString());
    return WriteWhole(path, writer.take(), errorMessage);
}

} // namespace kv
