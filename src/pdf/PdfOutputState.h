#pragma once
// What the writer's output pieces share while one file is built: the bytes so far, object numbers and
// offsets, and what the page being written has already set. Private to the PDF area.
#include "pdf/gPDF.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <system_error>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv::pdfdetail {

inline bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Leading decimal number of a command field, 0 when it has none.
inline double Lead(std::string_view field)
{
    double v = 0.0;
    const char* first = field.data();
    const char* last = field.data() + field.size();
    while (first != last && *first == ' ') ++first;
    if (first != last && *first == '+') ++first;
    const auto result = std::from_chars(first, last, v);
    return result.ec == std::errc() ? v : 0.0;
}

inline std::vector<double> Fields(std::string_view arg)
{
    std::vector<double> out;
    std::size_t start = 0;
    while (start <= arg.size()) {
        const std::size_t bar = arg.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? arg.size() : bar;
        out.push_back(Lead(arg.substr(start, end - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

inline std::string_view Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return s.substr(a, b - a);
}

constexpr std::uint32_t kNoColour = 0x123450; // stands for "nothing written on this page yet"
constexpr double kOval = 0.5522848;           // 4/3 (sqrt 2 - 1), rounded: quarter-ellipse control distance

} // namespace kv::pdfdetail

namespace kv {

struct gPDF::OutputState {
    std::string file; // the bytes not yet handed to the sink
    // Where a file being written takes its bytes as they are made; without one the whole document
    // gathers in `file`.
    const std::function<bool(std::string_view)>* sink = nullptr;
    std::size_t handedOver = 0; // bytes the sink has taken
    bool sinkFailed = false;
    std::vector<std::size_t> xref{0};
    int objId = 0;
    std::string stream; // content of the page being written
    std::map<int, std::string> fonts;
    int fontBase = 0, imageBase = 0, resources = 0;
    std::string acroForm; // reference of the form dictionary, empty without fields
    std::string root;     // reference of the catalog
    std::map<int, std::string> annots; // page (from 1) -> "/Annots [...]"
    // last written on the page
    std::uint32_t strokeColor = pdfdetail::kNoColour, fillColor = pdfdetail::kNoColour;
    double penWidth = -1;
    int penStyle = -1;
    int fontIndex = -1;
    double fontSize = -1;
    Attributes attr; // the attributes as the replay has reached them

    void line(std::string_view text)
    {
        const std::string_view t = pdfdetail::Trim(text);
        file += t;
        file += '\n';
        if (t == "endobj") file += '\n';
    }
    // Where the next byte stands in the file.
    std::size_t offset() const { return handedOver + file.size(); }
    // Hands the bytes so far to the sink; false once it has refused a piece.
    bool flush()
    {
        if (sink == nullptr || sinkFailed) return !sinkFailed;
        if (!file.empty() && !(*sink)(file)) sinkFailed = true;
        handedOver += file.size();
        file.clear();
        return !sinkFailed;
    }
    // Hands the bytes over once a good piece has gathered, so that a write is neither tiny nor the whole file.
    void flushLarge()
    {
        if (file.size() >= kPiece) flush();
    }
    // Data as large as a big picture goes to the sink as it stands, uncopied; smaller data joins the piece.
    void append(const char* data, std::size_t size)
    {
        if (sink == nullptr || size < kPiece / 16) {
            file.append(data, size);
            return;
        }
        flush();
        if (!sinkFailed && !(*sink)(std::string_view(data, size))) sinkFailed = true;
        handedOver += size;
    }
    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    int begin()
    {
        ++objId;
        xref.push_back(offset());
        line(std::to_string(objId) + " 0 obj");
        return objId;
    }
    static std::string ref(int object) { return std::to_string(object) + " 0 R"; }
    void op(std::string_view text)
    {
        stream += pdfdetail::Trim(text);
        stream += '\n';
    }
};

} // namespace kv
