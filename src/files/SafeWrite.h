#pragma once
// Writing a whole file so that it is never lost: the bytes go to a temporary file beside the target,
// which replaces the old file only once every byte has been written.
#include <QString>

#include <optional>
#include <string_view>

namespace kv {

// Writes bytes as the whole content of the file at path. Returns nothing on success; on failure the
// reason the file system gave, with the old file (if any) left exactly as it was. The folder must exist.
std::optional<QString> WriteFileSafely(const QString& path, std::string_view bytes);

} // namespace kv
