#pragma once
// A published table from data/reference read straight from its file, independently of the generated
// tables that the builders use: the header's column names and the rows of numbers.
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

struct ReferenceCsv {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;

    std::vector<double> column(std::size_t c) const
    {
        std::vector<double> values;
        for (const auto& row : rows)
            values.push_back(row.at(c));
        return values;
    }
};

inline ReferenceCsv ReadReferenceCsv(const std::string& file)
{
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/data/reference/" + file);
    ReferenceCsv csv;
    std::string line;
    if (!std::getline(in, line))
        return csv;
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, ',');)
        csv.columns.push_back(name);
    while (std::getline(in, line)) {
        std::vector<double> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(std::stod(cell));
        csv.rows.push_back(cells);
    }
    return csv;
}

} // namespace kv
