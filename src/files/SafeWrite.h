#pragma once
// Writing a whole file so that it is never lost: the bytes go to a temporary file beside the target,
// which replaces the old file only once every byte has been written.
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace kv {

// Writes bytes as the whole content of the file at path. Returns nothing on success; on failure the
// reason the file system gave, with the old file (if any) left exactly as it was. The folder must exist.
// Something at the path that is not a regular file (a FIFO, a device, a folder), or a link to one, is
// refused with a reason that names it, and stays as it was; a link to a regular file is written through.
std::optional<QString> WriteFileSafely(const QString& path, std::string_view bytes);

// Takes one piece of the content; false once a write has failed (the producer should then stop).
using SafeWriteSink = std::function<bool(std::string_view piece)>;

// The same for content made piece by piece, so that a large file is never held whole in memory: produce
// hands every piece, in order, to the sink it is given and returns true when the content is complete, or
// false to give the file up. A producer that gives up, or a failed write, leaves the old file as it was;
// the result is then the file system's reason, or an empty text when the producer gave up by itself.
std::optional<QString> WriteFileSafely(const QString& path, const std::function<bool(const SafeWriteSink&)>& produce);

} // namespace kv
