// A download or copy cut short must never open as a whole file of fewer specimens. The program's own files of
// three specimens, in every format that one of its readers takes, are cut at every line end (binary collection
// files at every byte) and read as the program reads them: File > Import's recognition and the reader it
// picks, the chart editors' reader, the collection reader. Each cut is read whole or refused with a message.
//
// KV_CUT_TABLE=1 in the environment of test_app --gtest_filter='CutExports.*' prints, for each format, the
// cuts, those refused with a message and those read as fewer specimens without one.
#include "app/CollectionWindowFactory.h"
#include "app/ImportClassifier.h"
#include "colour/ReferenceTables.h"
#include "files/ChartFile.h"
#include "files/CollectionFile.h"
#include "files/ExportFormats.h"
#include "model/CollectionDocument.h"
#include "model/Recalculate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

// Three reflective specimens, 380-730 nm by 10 nm, whose metadata differ, so that the exchange texts give each
// its own block.
std::vector<std::shared_ptr<Specimen>> ThreeSpecimens()
{
    BuildReferenceTables();
    const CollectionViewing viewing = DetachedViewing(CollectionViewing::Defaults());
    std::vector<std::shared_ptr<Specimen>> out;
    for (int n = 0; n < 3; ++n) {
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        s->Id1 = "Patch " + std::to_string(n + 1);
        s->Manufacturer = "Maker " + std::to_string(n + 1);
        s->Instrument = "meter";
        s->DataStart = 380;
        s->DataInc = 10;
        s->DataEnd = 730;
        s->ResizeSampledData(36);
        for (std::size_t k = 0; k < s->DataOriginal.size(); ++k)
            s->DataOriginal[k] = 0.5 + 0.4 * std::sin(static_cast<double>(k) / 5.0 + n);
        ComputeAsRead(*s, viewing);
        out.push_back(std::move(s));
    }
    return out;
}

struct Read {
    std::optional<std::size_t> specimens; // nothing: refused
    std::string message;
};

// File > Import, as the round-trip property reads an export back.
Read Imported(const std::string& bytes)
{
    Read r;
    const ImportFormat format = ClassifyImportFile(bytes);
    const auto factory = MakeWinCollectionFactory();
    if (!factory->canImport(format)) {
        r.message = "Unknown import file format";
        return r;
    }
    std::shared_ptr<CollectionDocument> document;
    const QString refusal = factory->readImport(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), format,
                                                QStringLiteral("cut.txt"), document);
    r.message = refusal.toStdString();
    if (refusal.isEmpty() && document)
        r.specimens = document->count();
    return r;
}

Read ChartRead(const std::string& bytes, ChartType type)
{
    const ChartReadResult chart = ReadChartFile(bytes, type);
    Read r;
    r.message = chart.message;
    if (chart.chart)
        r.specimens = chart.chart->patches.size();
    return r;
}

Read CollectionRead(const std::string& bytes)
{
    const CollectionReadResult read = ReadCollection(bytes, {});
    Read r;
    for (const auto& m : read.messages)
        r.message += m;
    if (read.document)
        r.specimens = read.document->count();
    return r;
}

struct CutFormat {
    std::string name;
    std::string bytes;
    std::size_t whole; // specimens (patches) of the whole file
    std::function<Read(const std::string&)> read;
    bool everyByte = false;
    // The spreadsheet announces no count: a cut at a line end leaves a whole file of fewer rows, which no
    // reader can tell. It stands in the table only.
    bool announces = true;
};

std::vector<CutFormat> Formats()
{
    CollectionDocument doc;
    doc.setViewing(CollectionViewing::Defaults());
    doc.specimens() = ThreeSpecimens();
    const auto& rows = doc.specimens();
    std::vector<CutFormat> formats;
    const auto exported = [&](std::string name, const ExportChoice& choice) {
        ExportContext context;
        context.today = {2026, 12, 18};
        const ExportText text = MakeExport(doc, rows, choice, context);
        EXPECT_TRUE(text.bytes) << name << ": " << text.message;
        formats.push_back({std::move(name), text.bytes.value_or(""), rows.size(), Imported});
    };
    ExportChoice choice;
    choice.format = ExportFormat::Kelvandrite5;
    exported("exchange 5.0", choice);
    choice.format = ExportFormat::Kelvandrite3;
    exported("exchange 3.0", choice);
    choice.format = ExportFormat::CGATS17;
    exported("CGATS.17 \"0 - 1\"", choice);
    choice.decimalData = false;
    choice.quantities.lab = true;
    exported("CGATS.17 \"0 - 100%\" with L*a*b*", choice);
    choice.quantities.lab = false;
    choice.format = ExportFormat::XRiteCGATS;
    choice.xrite.chart = false;
    exported("X-Rite, spots", choice);
    choice.xrite = {true, "3", "1"};
    exported("X-Rite, chart", choice);
    choice.format = ExportFormat::MeasureTool;
    exported("MeasureTool", choice);
    choice.format = ExportFormat::SpreadsheetComma;
    exported("spreadsheet, comma", choice);
    formats.back().announces = false;

    for (const ChartType type : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor}) {
        ChartDefinition chart;
        chart.type = type;
        chart.name = "Demo";
        chart.inches = false;
        chart.width = "20";
        chart.height = "10";
        for (int n = 0; n < 3; ++n)
            chart.patches.push_back({std::string(1, static_cast<char>('A' + n)), "matte", "1", std::to_string(2 * n + 1), "1", "1",
                                     10 * n, 20 * n, 30 * n});
        const char* const kind = type == ChartType::Reflective     ? "chart file, reflective"
                                 : type == ChartType::Transmissive ? "chart file, transmissive"
                                                                   : "chart file, emissive-monitor";
        formats.push_back({kind, ChartFileText(chart), 3, [type](const std::string& b) { return ChartRead(b, type); }});
    }
    for (const std::int16_t version : {kCollectionVersion50, kCollectionVersion32, kCollectionVersion2}) {
        const CollectionEncoding encoded = EncodeCollection(doc, version);
        EXPECT_TRUE(encoded.ok()) << encoded.error;
        std::string name = "collection file, version ";
        name += std::to_string(version);
        formats.push_back({std::move(name), encoded.bytes, rows.size(), CollectionRead, true});
    }
    return formats;
}

// Where the file is cut: after each line end but the last (the whole file), or before each byte but the first.
std::vector<std::size_t> Cuts(const CutFormat& f)
{
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < f.bytes.size(); ++i)
        if (f.everyByte || f.bytes[i - 1] == '\n')
            cuts.push_back(i);
    return cuts;
}

TEST(CutExports, EveryCutIsReadWholeOrRefusedWithAMessage)
{
    const bool table = std::getenv("KV_CUT_TABLE") != nullptr;
    if (table)
        std::cout << "| format | cuts | refused with a message | read with fewer, no message | read with all |\n";
    for (const auto& f : Formats()) {
        SCOPED_TRACE(f.name);
        const Read whole = f.read(f.bytes);
        ASSERT_EQ(whole.specimens, f.whole) << whole.message;
        const auto cuts = Cuts(f);
        ASSERT_FALSE(cuts.empty());
        std::size_t refused = 0, fewer = 0, all = 0;
        for (const std::size_t at : cuts) {
            const std::string cut = f.bytes.substr(0, at);
            const Read r = f.read(cut);
            if (!r.specimens) {
                EXPECT_NE(r.message, "") << "refused without a word, cut after byte " << at;
                ++refused;
                continue;
            }
            if (*r.specimens == f.whole)
                ++all;
            else if (++fewer <= 2 && f.announces) {
                ADD_FAILURE() << "cut after byte " << at << " read as " << *r.specimens << " of " << f.whole
                              << ", without a message; it ends with:\n"
                              << cut.substr(cut.size() - std::min<std::size_t>(cut.size(), 80));
            }
        }
        if (table)
            std::cout << "| " << f.name << " (" << (f.everyByte ? f.bytes.size() : cuts.size() + 1)
                      << (f.everyByte ? " bytes" : " lines") << ") | " << cuts.size() << " | " << refused << " | "
                      << fewer << " | " << all << " |\n";
        EXPECT_TRUE(fewer == 0 || !f.announces) << fewer << " cuts read as fewer specimens without a message";
    }
}

} // namespace
} // namespace kv
