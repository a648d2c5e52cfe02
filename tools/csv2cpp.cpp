// Turns the reference CSV tables in data/reference into C++ constant tables at build time.
// Each value is copied as the decimal text it has in the file, so the compiler reads exactly the
// published number; nothing is parsed or rounded here.
//
// usage: csv2cpp OUT.h OUT.cpp IN.csv...
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string identifierFor(const std::string& path)
{
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".csv") == 0)
        base.resize(base.size() - 4);
    // "cie13.3_tcs01-14_5nm" becomes cie13_3_tcs01_14_5nm.
    std::string id;
    for (char c : base)
        id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

std::vector<std::string> splitLine(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    return cells;
}

bool isNumber(const std::string& s)
{
    if (s.empty())
        return false;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i])))
            digits = true;
        else if (s[i] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    return digits;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: csv2cpp OUT.h OUT.cpp IN.csv...\n";
        return 2;
    }
    std::ofstream h(argv[1]), cpp(argv[2]);
    h << "// Generated from data/reference by csv2cpp. Do not edit.\n#pragma once\n\n"
         "namespace kv::refdata {\n\n"
         "// One CSV table: a header of column names and rows of numbers, row-major.\n"
         "struct CsvTable {\n"
         "    const char* fileName;\n"
         "    int rows;\n"
         "    int cols;\n"
         "    const char* const* columns;\n"
         "    const double* values;\n"
         "    constexpr double at(int row, int col) const { return values[row * cols + col]; }\n"
         "};\n\n";
    cpp << "// Generated from data/reference by csv2cpp. Do not edit.\n#include \"ReferenceData.h\"\n\n"
           "namespace kv::refdata {\n";
    for (int a = 3; a < argc; ++a) {
        std::ifstream in(argv[a]);
        if (!in) {
            std::cerr << "csv2cpp: cannot read " << argv[a] << "\n";
            return 1;
        }
        std::string line;
        std::getline(in, line);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> header = splitLine(line);
        std::vector<std::string> values;
        int rows = 0, lineNo = 1;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            const std::vector<std::string> cells = splitLine(line);
            if (cells.size() != header.size()) {
                std::cerr << argv[a] << ":" << lineNo << ": expected " << header.size() << " cells\n";
                return 1;
            }
            for (const std::string& c : cells) {
                if (!isNumber(c)) {
                    std::cerr << argv[a] << ":" << lineNo << ": not a number: " << c << "\n";
                    return 1;
                }
                values.push_back(c);
            }
            ++rows;
        }
        const std::string id = identifierFor(argv[a]);
        const std::string path = argv[a];
        const std::string file = path.substr(path.find_last_of('/') + 1);
        h << "extern const CsvTable " << id << "; // " << file << ": " << rows << " rows\n";
        cpp << "\nnamespace {\nconst char* const " << id << "Columns[] = {";
        for (std::size_t i = 0; i < header.size(); ++i)
            cpp << (i ? ", " : "") << '"' << header[i] << '"';
        cpp << "};\nconst double " << id << "Values[] = {\n";
        for (std::size_t i = 0; i < values.size(); ++i)
            cpp << values[i] << ((i + 1) % header.size() == 0 ? ",\n" : ", ");
        cpp << "};\n} // namespace\nconst CsvTable " << id << "{\"" << file << "\", " << rows << ", "
            << header.size() << ", " << id << "Columns, " << id << "Values};\n";
    }
    h << "\n} // namespace kv::refdata\n";
    cpp << "\n} // namespace kv::refdata\n";
    return (h && cpp) ? 0 : 1;
}
