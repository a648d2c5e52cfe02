/*
 * Loads an instrument library on demand, looks up entry points by name and turns a failed look-up
 * into a worded result. resolve() records the text of its latest failure and missing() wraps it,
 * so missing() belongs straight after a look-up that returned null. The buffer conversions are
 * independent of that state.
 */
#include "instruments/LibraryBinding.h"

#include <QDir>

namespace kv {

LibraryBinding::LibraryBinding(QString baseName, QString folder)
    : baseName_(std::move(baseName)), folder_(std::move(folder))
{
    // Only the name is set here; loading waits for the first resolve(), so constructing a binding
    // for an absent library does not fail.
    library_.setFileName(folder_.isEmpty() ? baseName_ : QDir(folder_).filePath(baseName_));
}

QFunctionPointer LibraryBinding::resolve(const char* entryPoint)
{
    QFunctionPointer function = nullptr;
    if (library_.isLoaded() || library_.load()) function = library_.resolve(entryPoint);
    if (function) return function;
    if (!library_.isLoaded()) {
        // No instrument of the family can be found without its library: say where it was looked for and
        // what brings it in.
        const QString place = folder_.isEmpty() ? QStringLiteral("the system's library path")
                                                : QStringLiteral("the folder ") + QDir::toNativeSeparators(folder_);
        missingText_ = QStringLiteral("The instrument library %1 was not found in %2. Install the instrument "
                                      "maker's library, or set the folder of the instrument libraries in "
                                      "Preferences > Miscellaneous.")
                           .arg(baseName_, place);
    } else {
        missingText_ = QStringLiteral("The entry point %1 of the instrument library %2 was not found.")
                           .arg(QString::fromLatin1(entryPoint), baseName_);
    }
    return function;
}

InstrumentResult LibraryBinding::missing() const
{
    // The -1 is set here rather than returned by the library; missingLibrary tells it apart from a
    // library's own -1.
    InstrumentResult result = InstrumentResult::Failure(-1, missingText_);
    result.missingLibrary = true;
    return result;
}

QString TextFromBuffer(const char* buffer, std::size_t size)
{
    // With size 8, the bytes 'A', 'B', 0 give length 2; without a NUL all 8 bytes are taken.
    const void* nul = std::memchr(buffer, 0, size);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer) : size;
    return QString::fromLatin1(buffer, static_cast<qsizetype>(length));
}

void FloatsToDoubles(const float* buffer, std::size_t count, std::vector<double>& values)
{
    if (values.size() < count) values.resize(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<double>(buffer[i]);
}

} // namespace kv
