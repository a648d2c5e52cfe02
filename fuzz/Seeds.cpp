// Writes the seed corpus of every fuzz target with the program's own writers, so that the fuzzer starts
// from files the program really produces: kv_fuzz_seeds <folder> fills <folder>/<target>/.
#include "app/WindowPositions.h"
#include "base/BinaryStream.h"
#include "base/FormatMask.h"
#include "base/TextLines.h"
#include "collection/SpecimenMime.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "files/ChartFile.h"
#include "files/CollectionFileLayout.h"
#include "files/ExchangeText.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QDir gRoot;
bool gFailed = false;

void Write(const char* target, const std::string& name, std::string_view bytes)
{
    gRoot.mkpath(QString::fromLatin1(target));
    QFile file(gRoot.filePath(QStringLiteral("%1/%2").arg(QString::fromLatin1(target), QString::fromStdString(name))));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "Unable to write the seed %s/%s\n", target, name.c_str());
        gFailed = true;
    }
}

kv::Specimen Sample(const std::string& id, kv::SpectrumType type, int step)
{
    kv::Specimen s;
    s.Id1 = id;
    s.Id2 = id + " second";
    s.Material = "paper";
    s.Instrument = "EyeOne";
    s.AcquireDate = "2024-05-17";
    s.Type = type;
    s.DataStart = 380;
    s.DataEnd = 380 + 10 * step;
    s.DataInc = step;
    s.ResizeSampledData(11, true);
    for (std::size_t k = 0; k < 11; ++k) {
        s.DataOriginal[k] = 0.3 + 0.2 * std::sin(static_cast<double>(k));
        s.DataMin[k] = s.DataOriginal[k] - 0.01;
        s.DataMax[k] = s.DataOriginal[k] + 0.01;
        s.DataStdDev[k] = 0.004;
    }
    return s;
}

std::vector<std::shared_ptr<kv::Specimen>> Specimens()
{
    return {std::make_shared<kv::Specimen>(Sample("Patch A1", kv::SpectrumType::Reflective, 10)),
            std::make_shared<kv::Specimen>(Sample("Lamp", kv::SpectrumType::EmissiveLight, 5)),
            std::make_shared<kv::Specimen>(Sample("Filter", kv::SpectrumType::Transmissive, 20))};
}

// A record of a generation the writer no longer writes, walked field by field from the reader's layout.
std::string OldGeneration(const kv::RecordLayout& layout, const std::vector<std::shared_ptr<kv::Specimen>>& specimens)
{
    kv::BinaryWriter out;
    out.writeInt16(layout.version);
    out.writeInt32(static_cast<std::int32_t>(specimens.size()));
    if (layout.hasDescription)
        out.writeString("seed collection");
    for (const auto& s : specimens) {
        for (const kv::RecordField& field : layout.fields) {
            switch (field.kind) {
            case kv::RecordFieldKind::Text:
                out.writeString((*s).*field.text);
                break;
            case kv::RecordFieldKind::DroppedText:
                out.writeString("dropped");
                break;
            case kv::RecordFieldKind::Number:
                out.writeInt16(static_cast<std::int16_t>((*s).*field.number));
                break;
            default:
                out.writeInt16(1);
                break;
            }
        }
        for (std::int64_t j = 0; j < s->NumData; ++j) {
            const auto k = static_cast<std::size_t>(j);
            out.writeSingle(static_cast<float>(s->DataOriginal[k]));
            if (layout.valuesPerPoint == 4) {
                out.writeSingle(static_cast<float>(s->DataMin[k]));
                out.writeSingle(static_cast<float>(s->DataMax[k]));
                out.writeSingle(static_cast<float>(s->DataStdDev[k]));
            }
        }
    }
    return out.take();
}

void CollectionSeeds()
{
    kv::CollectionDocument doc;
    doc.setDescription("seed collection");
    for (const auto& s : Specimens())
        doc.specimens().push_back(s);
    for (const std::int16_t version : {kv::kCollectionVersion50, kv::kCollectionVersion32, kv::kCollectionVersion2})
        Write("collection_file", "v" + std::to_string(version), kv::EncodeCollection(doc, version).bytes);
    Write("collection_file", "empty-v50", kv::EncodeCollection(kv::CollectionDocument(), kv::kCollectionVersion50).bytes);
    for (const std::int16_t version : {kv::kCollectionVersion1, kv::kCollectionVersion3, kv::kCollectionVersion31,
                                       kv::kCollectionVersion5, kv::kCollectionVersion51})
        Write("collection_file", "v" + std::to_string(version), OldGeneration(*kv::LayoutForVersion(version), Specimens()));
    // The white reference loader reads the same files.
    for (const std::int16_t version : {kv::kCollectionVersion50, kv::kCollectionVersion32, kv::kCollectionVersion2})
        Write("white_reference", "v" + std::to_string(version), kv::EncodeCollection(doc, version).bytes);
    for (const std::int16_t version : {kv::kCollectionVersion1, kv::kCollectionVersion3, kv::kCollectionVersion31,
                                       kv::kCollectionVersion5, kv::kCollectionVersion51})
        Write("white_reference", "v" + std::to_string(version), OldGeneration(*kv::LayoutForVersion(version), Specimens()));
}

void SettingsSeeds()
{
    kv::App app;
    Write("preferences_file", "defaults", kv::PreferencesText(app));
    app.DecimalChar = ',';
    app.PDFReportUseLogo = true;
    app.PDFReportLogoFile = QStringLiteral("/nonexistent/logo.png");
    Write("preferences_file", "comma-and-logo", kv::PreferencesText(app));

    kv::App positions;
    positions.WToolsLeft = -1200;
    positions.WToolsTop = 40;
    Write("window_positions", "positions", kv::WindowPositionsText(positions, 1300, 77));

    kv::App recents;
    recents.RecentCollections = {QStringLiteral("/home/user/Proofs/Sheet 1.kv6"), QStringLiteral("C:/Data/ä.kv3")};
    std::string message;
    gRoot.mkpath(QStringLiteral("recents"));
    if (!kv::WriteRecents(recents, gRoot.filePath(QStringLiteral("recents/two")), &message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        gFailed = true;
    }
}

// The text with its k-th TAB-separated field (counted from 1; a form feed ends a field too) replaced.
std::string WithField(const std::string& text, std::size_t k, const std::string& field)
{
    std::size_t begin = 0;
    for (std::size_t i = 1; i < k; ++i)
        begin = text.find('\t', begin) + 1;
    const std::size_t end = text.find_first_of("\t\f", begin);
    return text.substr(0, begin) + field + text.substr(end);
}

// The first occurrence of from in text replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        std::fprintf(stderr, "A chart seed lacks \"%s\"\n", from.c_str());
        gFailed = true;
        return text;
    }
    return text.replace(at, from.size(), to);
}

void ChartSeeds()
{
    kv::ChartDefinition sheet;
    sheet.type = kv::ChartType::Reflective;
    sheet.name = "Seed";
    sheet.inches = false;
    sheet.width = "21";
    sheet.height = "29.7";
    sheet.patches = {{"A1", "matte", "1", "1", "2", "2"}, {"A2", "gloss", "3.5", "1", "2", "2"}};
    const std::string reflective = kv::ChartFileText(sheet);
    Write("chart_file", "reflective", reflective);
    kv::ChartDefinition monitor;
    monitor.type = kv::ChartType::EmissiveMonitor;
    monitor.patches = {{"black", "", "", "", "", "", 0, 0, 0}, {"white", "", "", "", "", "", 255, 255, 255}};
    const std::string screen = kv::ChartFileText(monitor);
    Write("chart_file", "monitor", screen);
    // Files the reader refuses, naming line and field.
    Write("chart_file", "width-letters", Replaced(reflective, "CHART_WIDTH\t21", "CHART_WIDTH\tabc"));
    Write("chart_file", "unit-mm", Replaced(reflective, "\"CM\"", "\"mm\""));
    for (const char* channel : {"1.7", "300", "-5", "1000000000000000000"})
        Write("chart_file", std::string("channel") + channel, Replaced(screen, "\t255\t255\t255", "\t255\t" + std::string(channel) + "\t255"));
}

void ClipboardAndDragSeeds()
{
    const auto specimens = Specimens();
    Write("clipboard_text", "point", "." + kv::SpecimenClipboardText(specimens, '.'));
    Write("clipboard_text", "comma", "," + kv::SpecimenClipboardText(specimens, ','));
    Write("clipboard_text", "one", "." + kv::SpecimenClipboardRecord(*specimens[1], '.'));
    // The lighting window's paste reads the same records: a lamp among others.
    Write("light_paste", "point", "." + kv::SpecimenClipboardText(specimens, '.'));
    Write("light_paste", "lamp", "," + kv::SpecimenClipboardRecord(*specimens[1], ','));
    // Texts the reader refuses: a record cut before its form feed, whole numbers that are not whole, an
    // observer it does not know, a value behind the count.
    const std::string text = kv::SpecimenClipboardText(specimens, '.');
    const std::string record = kv::SpecimenClipboardRecord(*specimens[0], '.');
    Write("clipboard_text", "cut", "." + text.substr(0, text.size() - 1));
    Write("clipboard_text", "fraction-count", "." + WithField(record, 33, "11.9"));
    Write("clipboard_text", "fraction-step", "." + WithField(record, 32, "10.9"));
    Write("clipboard_text", "grouped", "." + WithField(record, 28, "1,000"));
    Write("clipboard_text", "observer", "." + WithField(record, 5, "2 degree"));
    Write("clipboard_text", "beyond-count", "." + record.substr(0, record.size() - 1) + "\t0.5\f");

    // A paste's text in each form it comes in (the first byte: text/plain bytes, the charset form, a QString
    // held): the program's own copy, and texts whose bytes are not all UTF-8 or begin with a byte-order mark.
    for (const char form : {'\0', '\1', '\2'}) {
        const std::string tag(1, static_cast<char>('0' + form));
        Write("pasted_text", "copy" + tag, std::string(1, form) + text);
        Write("pasted_text", "invalid" + tag, std::string(1, form) + "A1\t\xC3\t\xFF\xFE\r\n\xE2\x82\fB2\xED\xA0\x80\f");
        Write("pasted_text", "bom" + tag, std::string(1, form) + "\xEF\xBB\xBF" + record);
    }

    const QByteArray drag = kv::EncodeSpecimenDrag({4242, 17, {9, 2, 5, 0}});
    Write("specimen_drag", "four", std::string_view(drag.constData(), static_cast<std::size_t>(drag.size())));
    const QByteArray none = kv::EncodeSpecimenDrag({1, 2, {}});
    Write("specimen_drag", "none", std::string_view(none.constData(), static_cast<std::size_t>(none.size())));

    // The import classifier sees the program's own texts as well as the first lines of other formats.
    Write("import_classifier", "clipboard", kv::SpecimenClipboardText(specimens, '.'));
    kv::TextLineWriter own;
    own.addField("Kelvandrite").addField("5.0").endLine().addField("Id1").addField("Id2").endLine();
    Write("import_classifier", "own-text", own.take());
    Write("import_classifier", "cgats", "CGATS.17\r\nORIGINATOR \"seed\"\r\nSAMPLE_ID SPECTRAL_NM380\r\nBEGIN_DATA\r\n");
    Write("import_classifier", "spreadsheet", "Name,L*,a*,b*,380 nm,390 nm\r\nA,1,2,3,4,5\r\n");
}

void TextSeeds()
{
    // Numbers as the program writes them, a date, and texts against the input masks of the fields.
    const double values[] = {0.0, -1.5, 1234.5678, 6.02214076e23, 1e-300, 0.125};
    const char* masks[] = {"0.000000E-00", "#0.0###", "0.00%", "##0"};
    int n = 0;
    for (const double v : values)
        for (const char* mask : masks) {
            Write("numbers_dates", "n" + std::to_string(n++), "." + kv::FormatMask(v, mask, '.'));
            Write("numbers_dates", "n" + std::to_string(n++), "," + kv::FormatMask(v, mask, ','));
        }
    Write("numbers_dates", "date", ".2020-05-17 08:30");
    Write("numbers_dates", "mask", ".1234.56\t9999.9999");
    Write("numbers_dates", "hex", ".&h1F");

    kv::TextLineWriter lines;
    lines.addField("Wavelength").addField("Value").endLine().addField("380").addField("0,5").endLine();
    Write("text_lines", "crlf", lines.take());
    Write("text_lines", "mixed", "\xEF\xBB\xBFone\rtwo\nthree\r\nfour \xE9t\xE9\r\n");
}

// Exchange files of several blocks and of one block large enough to be read in runs, of specimens whose
// colorimetry is computed, for both exchange targets. The fuzz build reads blocks of a few dozen bytes in
// runs and files of two blocks in pieces, so a few blocks show every way: each block more only makes the
// largest seed, and so every input the fuzzing makes, longer (five blocks made inputs of 11 KB, read at
// half the rate).
void ExchangeSeeds()
{
    const kv::SpectrumType kinds[] = {kv::SpectrumType::Reflective, kv::SpectrumType::EmissiveLight,
                                      kv::SpectrumType::Transmissive, kv::SpectrumType::Reflective};
    std::vector<std::shared_ptr<kv::Specimen>> blockEach, oneBlock;
    for (int i = 0; i < 6; ++i) {
        auto s = std::make_shared<kv::Specimen>();
        s->Id1 = "P" + std::to_string(i);
        s->Type = kinds[i % 4];
        s->DataStart = 400;
        s->DataInc = 10;
        s->DataEnd = 550;
        s->ResizeSampledData(16);
        for (std::size_t k = 0; k < 16; ++k)
            s->DataOriginal[k] = 0.2 + 0.15 * std::sin(0.3 * static_cast<double>(k + static_cast<std::size_t>(i)));
        auto same = std::make_shared<kv::Specimen>(*s);
        same->Type = kv::SpectrumType::Reflective;
        oneBlock.push_back(std::move(same));
        s->Note = "note " + std::to_string(i / 2); // a block for every two specimens
        if (i == 5)
            s->DataInc = 5, s->DataEnd = 475; // a block of another grid
        blockEach.push_back(std::move(s));
    }
    kv::CollectionDocument document;
    document.setViewing(kv::CollectionViewing::Defaults());
    for (const auto& rows : {&blockEach, &oneBlock})
        for (const auto& s : *rows)
            kv::ComputeAsRead(*s, document.viewing());
    kv::ExchangeExportOptions options;
    options.quantities.xyz = true;
    for (const char* target : {"exchange", "exchange_parse"})
        for (const kv::ExchangeVersion version : {kv::ExchangeVersion::V5, kv::ExchangeVersion::V3}) {
            options.version = version;
            const std::string v = version == kv::ExchangeVersion::V5 ? "v5" : "v3";
            options.decimalChar = version == kv::ExchangeVersion::V5 ? '.' : ',';
            for (const auto& [name, rows] :
                 {std::pair{"-many-blocks", &blockEach}, std::pair{"-one-block", &oneBlock}}) {
                const kv::ExportText text = kv::WriteExchangeText(document, *rows, options);
                if (!text.bytes) {
                    std::fprintf(stderr, "Unable to write the exchange seed %s\n", name);
                    gFailed = true;
                    continue;
                }
                Write(target, v + name, *text.bytes);
            }
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_fuzz_seeds <folder>\n");
        return 2;
    }
    kv::BuildReferenceTables();
    gRoot = QDir(QString::fromLocal8Bit(argv[1]));
    gRoot.mkpath(QStringLiteral("."));
    CollectionSeeds();
    SettingsSeeds();
    ClipboardAndDragSeeds();
    ChartSeeds();
    TextSeeds();
    ExchangeSeeds();
    return gFailed ? 1 : 0;
}
