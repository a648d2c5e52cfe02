#pragma once
// The TM-30 colour rendition report of one light source: a US Letter page headed "ANSI/IES TM-30-20 Color
// Rendition Report" with the source's identification, the lighting window's six graphs as it draws them,
// its chromaticity, its CIE 13.3 values and its note. A note too long for the page goes on on a second
// page rather than running over the footer.
#include "model/Specimen.h"

#include <QImage>
#include <QString>

namespace kv {

class gPDF;

// The six graph pictures, as the window last drew them for the source.
struct TM30ReportPictures {
    QImage source, vector, chromaShift, hueShift, localFidelity, sampleFidelity;
};

// Draws the report into a new document (margins 0): date as "2025-01-31", the program's version for the
// footer, decimalChar for the values.
void DrawTM30Report(gPDF& pdf, const Specimen& source, const TM30ReportPictures& pictures, const QString& date,
                    const QString& version, char decimalChar = '.');

} // namespace kv
