/*
 * Builds specimens and graph rows for the tests, and reads back what they produced: a rendered
 * pixel, a saved file's bytes or its version code. The scripted save dialog takes its answers from
 * a queue that the test fills beforehand.
 */
#include "CollectionTestSupport.h"

#include "SampledSpecimen.h"

#include "graph/Graph2D.h"

#include <QFile>

#include <cmath>

namespace kv::test {

std::vector<ListedSpecimen> AllSelected(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    std::vector<ListedSpecimen> rows;
    for (const auto& s : specimens)
        rows.push_back({s, true});
    return rows;
}

QRgb PixelAt(const Graph2D& graph, double x, double y)
{
    // Maps data values to picture pixels with the graph's own scales. The graph must have been
    // rendered first, as the colour is read from its offscreen picture.
    double px = 0, py = 0;
    graph.TransformCoordinates(1, x, y, px, py);
    return graph.OffscreenPicture.pixel(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
}

std::shared_ptr<Specimen> Sampled10nm(const std::string& id, SpectrumType type,
                                      const std::function<double(double)>& value)
{
    return SampledSpecimen(id, type, value);
}

std::shared_ptr<Specimen> FlatSpecimen(const std::string& id, double level, SpectrumType type)
{
    return Sampled10nm(id, type, [level](double) { return level; });
}

std::optional<CollectionDialogs::SaveTarget>
ScriptedDialogs::chooseSaveFile(QWidget*, const QString& suggestedName, const std::vector<CollectionFileKind>&)
{
    ++saveDialogs;
    suggestedNames.push_back(suggestedName);
    if (saveAnswers.empty())
        return std::nullopt;
    const SaveTarget answer = saveAnswers.front();
    // Removed before the path is checked, so a scripted cancel uses up its turn too.
    saveAnswers.pop_front();
    if (answer.path.isEmpty())
        return std::nullopt;
    return std::make_optional(answer);
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int FileVersion(const QString& path)
{
    const QByteArray bytes = FileBytes(path);
    if (bytes.size() < 2)
        return -1;
    // Going through unsigned char stops a byte above 127 from being sign-extended into the high
    // byte. Bytes 1 and 2 give 1 * 256 + 2 = 258.
    return static_cast<qint16>((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]));
}

} // namespace kv::test
