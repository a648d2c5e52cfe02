// Printing a graph and saving it as a picture file.

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>

#include <cmath>

#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "files/SafeWrite.h"
#include "graph/Graph2DPictureFiles.h"

namespace kv {

// Draws the graph at the printer's size with printing set only while DrawGraph runs. If the
// painter can't start on the printer, it returns before touching either flag.
void Graph2D::PrintTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    printing = true;
    NeedsRedrawing = true;
    try {
        DrawGraph(painter, QSize(printer.width(), printer.height()));
    } catch (...) {
        // Without this reset an exception would leave later drawing in printing mode. The painter
        // itself is ended by its destructor.
        printing = false;
        throw;
    }
    printing = false;
    painter.end();
}

// Forces a fresh offscreen render. The flag is cleared only after success, so a failed render
// leaves the redraw pending and returns a null image.
QImage Graph2D::GraphPicture() {
    NeedsRedrawing = true;
    if (!RenderOffscreen()) return {};
    NeedsRedrawing = false;
    // A deep copy, so later rendering into OffscreenPicture can't change the picture handed out.
    return OffscreenPicture.copy();
}

// Looks only at the last path component, so the dot in "run.v2/graph" doesn't count. Case is
// ignored, and with several dots the last one decides: "a.png.gif" is a GIF.
std::optional<G2DPictureFormat> Graph2D::FormatOfExtension(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    const QString ext = name.mid(dot).toLower();
    if (ext == u".jpg" || ext == u".jpeg" || ext == u".jfif" || ext == u".jpe") return G2DPictureFormat::Jpeg;
    if (ext == u".png") return G2DPictureFormat::Png;
    if (ext == u".tif" || ext == u".tiff" || ext == u".jfx") return G2DPictureFormat::Tiff;
    if (ext == u".gif") return G2DPictureFormat::Gif;
    return std::nullopt;
}

QString Graph2D::ExtensionOf(G2DPictureFormat format) {
    switch (format) {
        case G2DPictureFormat::Jpeg: return QStringLiteral(".jpg");
        case G2DPictureFormat::Png: return QStringLiteral(".png");
        case G2DPictureFormat::Tiff: return QStringLiteral(".tif");
        case G2DPictureFormat::Gif: return QStringLiteral(".gif");
    }
    // Reached only by a value outside the four enumerators.
    return QStringLiteral(".png");
}

// An empty name skips rendering and goes straight to SavePictureAs, which reports it.
G2DSaveResult Graph2D::SaveGraphAs(const QString& fileName, G2DPictureFormat chosen) {
    const QImage picture = fileName.isEmpty() ? QImage() : GraphPicture();
    if (!fileName.isEmpty() && picture.isNull()) {
        G2DSaveResult result;
        // Follows the same naming rule as SavePictureAs, so the result names the file that would
        // have been written.
        result.path = FormatOfExtension(fileName) ? fileName : fileName + ExtensionOf(chosen);
        result.message = QStringLiteral("** Error ** The graph has not been set up, so there is nothing to save.");
        return result;
    }
    return SavePictureAs(picture, fileName, chosen);
}

// A known extension in the name overrides the chosen format: "plot.gif" with Png chosen is written
// as GIF, while "run1.5" becomes "run1.5.png". The picture is encoded fully in memory before the
// file is touched, so an encoding failure leaves an existing file as it was.
G2DSaveResult SavePictureAs(const QImage& picture, const QString& fileName, G2DPictureFormat chosen) {
    G2DSaveResult result;
    if (fileName.isEmpty()) {
        result.message = QStringLiteral("** Error ** No file name was given for the graph.");
        return result;
    }
    // A name without a known picture extension keeps its whole text and gets the chosen format's.
    QString path = fileName;
    G2DPictureFormat format = chosen;
    if (const auto byName = Graph2D::FormatOfExtension(fileName))
        format = *byName;
    else
        path += Graph2D::ExtensionOf(chosen);
    result.path = path;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool encoded = false;
    const char* qtFormat = format == G2DPictureFormat::Jpeg   ? "jpeg"
                           : format == G2DPictureFormat::Png  ? "png"
                           : format == G2DPictureFormat::Tiff ? "tiff"
                                                              : "gif";
    if (format == G2DPictureFormat::Gif) {
        // Qt reads GIF but does not write it.
        bytes = EncodeGif(picture);
        // EncodeGif signals failure by an empty array.
        encoded = !bytes.isEmpty();
    } else if (QImageWriter::supportedImageFormats().contains(qtFormat)) {
        // Reached only when Qt lists the format, since some writers, such as TIFF, come from
        // plug-ins that may be absent.
        QImageWriter writer(&buffer, qtFormat);
        // The highest JPEG quality, trading file size for fewer compression artefacts.
        if (format == G2DPictureFormat::Jpeg) writer.setQuality(100);
        encoded = writer.write(picture);
    }
    buffer.close();
    // A missing writer, a failed write and an empty GIF all end here with the same message.
    if (!encoded) {
        result.message = QStringLiteral("Unsupported format on this platform. Choose a different format.");
        return result;
    }

    // A returned value means failure, and its text becomes the second part of the message.
    if (const auto failure =
            WriteFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        result.message = QStringLiteral("** Error ** Unable to write the graph to \"%1\": %2")
                             .arg(QFileInfo(path).fileName(), *failure);
        return result;
    }
    // Set only once the file has been written; the early returns above never set it.
    result.saved = true;
    return result;
}

}  // namespace kv
