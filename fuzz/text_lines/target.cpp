// The line reader behind every text file: lines in any of the three line ends, any bytes decoded to UTF-8.
#include "../FuzzInput.h"

#include "base/TextLines.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    const std::string_view bytes = kv::fuzz::Text(data, size);
    kv::TextLineReader reader(bytes);
    std::string line;
    while (reader.readLine(line)) {
        Require(kv::IsValidUtf8(line), "every line is UTF-8");
        Require(line.find_first_of("\r\n") == std::string::npos, "no line holds a line end");
    }
    Require(kv::IsValidUtf8(kv::DecodeTextBytes(bytes)), "decoded text is UTF-8");
    return 0;
}
