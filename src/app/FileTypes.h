#pragma once
// The kinds of file that the program's open and save dialogs offer, as five named sets of file types built
// once at start-up. A dialog is described by a filter text: type names joined by ";" ("image/tiff;image/gif"),
// which DialogFilter turns into Qt's name filter.
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

struct FileType {
    QString Name;        // display name; also the key by which filter texts name the type
    QString Extensions;  // each with its leading ".", joined by ";"
    QString MacType;     // classic four-character type code
    QString MacCreator;  // classic four-character creator code, "????" for any
    QString MIMEType;    // empty for every type of this program
    bool Imported = false; // defined by others (pictures, text) rather than by this program
    QString ConformsTo;
    QString UTI;

    QStringList extensionList() const; // "*.kv3" patterns, in order
};

struct FileTypeSet {
    std::vector<const FileType*> Members; // in declaration order
    QString FilterText;                   // the members' names joined by ";"
};

struct DocumentFileTypesSet {
    FileType Kelvandrite3, Kelvandrite2, Kelvandrite1, Kelvandrite;
    FileTypeSet set;
};
struct ImageFileTypesSet {
    FileType ImageJpeg, ImagePng, ImageTiff, ImageGif;
    FileTypeSet set;
};
struct JPEGPNGFileTypesSet {
    FileType ImageJpeg, ImagePng;
    FileTypeSet set;
};
struct TextFileTypesSet {
    FileType TextFiles;
    FileTypeSet set;
};
struct TIFFGIFFileTypesSet {
    FileType ImageTiff, ImageGif;
    FileTypeSet set;
};

struct FileTypeSets {
    DocumentFileTypesSet DocumentFileTypes;
    ImageFileTypesSet ImageFileTypes;
    JPEGPNGFileTypesSet JPEGPNGFileTypes;
    TextFileTypesSet TextFileTypes;
    TIFFGIFFileTypesSet TIFFGIFFileTypes;
};

// The five sets, built on first use and unchanged afterwards.
const FileTypeSets& FileTypes();

// The filter text of the collection open dialogs ("Kelvandrite 5" names no type and is passed over).
inline const QString kCollectionOpenFilter =
    QStringLiteral("Kelvandrite;Kelvandrite 5;Kelvandrite 3;Kelvandrite 2;Kelvandrite 1");
// The filter text of the collection's Save As dialog.
inline const QString kCollectionSaveFilter = QStringLiteral("Kelvandrite;Kelvandrite 3;Kelvandrite 2");

// The registered type of that name (letter case ignored), or nullptr.
const FileType* FindFileType(const QString& name);

// Qt's name filter for a filter text: one "Name (*.ext ...)" entry per registered name, joined by ";;".
// Where several types are named, a first entry offers all of them together. Names that no type bears are
// passed over; when none is known the dialog offers every file.
QString DialogFilter(const QString& filterText);

} // namespace kv
