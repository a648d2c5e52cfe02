#pragma once
// The specimen report: one US Letter PDF page per selected specimen with its spectrum, colour swatch,
// metadata and the colorimetry groups the collection shows. The page engine draws onto a gPDF and knows
// nothing of windows; RunSpecimenReport is the collection window's File > Create Report command.
#include "collection/SpectrumGraph.h"
#include "model/InspectorText.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QWidget;

namespace kv {

class gPDF;
class Graph2D;
class Specimen;
class WinCollection;

struct SpecimenReportSettings {
    InspectorSettings inspector;   // how the collection shows its values
    QString obsIllum;              // observer, illuminant and mode, beside the "Colorimetry" heading
    QImage logo;                   // drawn at its printed size (its resolution); null for none
    QString version;               // in the footer line
    // The result groups shown for a kind of spectrum, in order.
    std::function<std::vector<std::string_view>(int type)> groups;
    // The spectrum graph drawn for one specimen, as the window draws it.
    std::function<QImage(const std::shared_ptr<const Specimen>&)> spectrumPicture;
};

// Pictures of one specimen's spectrum drawn on a collection window's graph, with the window's settings and
// proportions, at about 200 pixels per inch of the report's picture (396 by 162 points). The graph gets its
// own resolution back when this ends; its curves are the owner's to restore.
class ReportSpectrumPictures {
public:
    ReportSpectrumPictures(Graph2D& graph, SpectrumGraphSettings settings, SpectrumAxisSettings axis,
                           QImage spectralBackground);
    ~ReportSpectrumPictures();
    ReportSpectrumPictures(const ReportSpectrumPictures&) = delete;
    ReportSpectrumPictures& operator=(const ReportSpectrumPictures&) = delete;
    QImage operator()(const std::shared_ptr<const Specimen>& specimen);

private:
    Graph2D& graph_;
    SpectrumGraphSettings settings_;
    SpectrumAxisSettings axis_;
    QImage background_;
    int canvasWidth_, canvasHeight_;
    double resolution_;
};

// Page geometry, points from the page's top-left corner.
inline constexpr int kReportFooterY = 756;
inline constexpr int kReportBodyBottom = 744; // the lowest baseline of the page body, a line above the footer

// Draws the pages of the specimens in order; pages are separated by NextPage, the last is left open.
// progress(i) is told before the spectrum of page i is drawn. The pictures are asked for on the calling
// thread, in page order, and encoded on worker threads.
void DrawSpecimenReport(gPDF& pdf, const std::vector<std::shared_ptr<const Specimen>>& specimens,
                        const SpecimenReportSettings& settings, const std::function<void(int)>& progress = {});

// The collection window's report command: asks for the file, writes the report of the selected rows under
// the progress window and shows a failure. Registered by the shell through WinCollection::SetReportCommand.
void RunSpecimenReport(WinCollection& window);
// The file dialog of the report (tests install their own); returns the empty text when cancelled.
void SetReportFileChooser(std::function<QString(QWidget* parent, const QString& proposedName)> chooser);

} // namespace kv
