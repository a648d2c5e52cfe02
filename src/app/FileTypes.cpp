#include "app/FileTypes.h"

namespace kv {
namespace {

// The reverse-DNS prefix of the program's own document type identifiers.
const QString kMakerDomain = QStringLiteral("org.kelvandrite");

FileType Make(const char* name, const char* extensions, const char* macType, const char* macCreator,
              bool imported, const char* conformsTo, const QString& uti)
{
    FileType type;
    type.Name = QString::fromUtf8(name);
    type.Extensions = QString::fromUtf8(extensions);
    type.MacType = QString::fromUtf8(macType);
    type.MacCreator = QString::fromUtf8(macCreator);
    type.Imported = imported;
    type.ConformsTo = QString::fromUtf8(conformsTo);
    type.UTI = uti;
    return type;
}

FileType Document(const char* name, const char* extension, const char* word)
{
    return Make(name, extension, "KvLb", "????", false, "public.data",
                kMakerDomain + QStringLiteral(".kelvandrite.") + QString::fromUtf8(word));
}

FileType Jpeg() { return Make("image/jpeg", ".jpg;.jfif;.jpe;.jpeg", "JPEG", "prvw", true, "", "public.jpeg"); }
FileType Png() { return Make("image/png", ".png", "PNGf", "ogle", true, "", "public.png"); }
FileType Tiff() { return Make("image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", true, "", "public.tiff"); }
FileType Gif() { return Make("image/gif", ".gif", "GIFf", "prvw", true, "", "com.compuserve.gif"); }

void Finish(FileTypeSet& set, std::initializer_list<const FileType*> members, bool withFilter)
{
    QStringList names;
    for (const FileType* member : members) {
        set.Members.push_back(member);
        names << member->Name;
    }
    if (withFilter) set.FilterText = names.join(QLatin1Char(';'));
}

FileTypeSets Build()
{
    FileTypeSets sets;
    auto& doc = sets.DocumentFileTypes;
    doc.Kelvandrite3 = Document("Kelvandrite 3", ".kv3", "kv3");
    doc.Kelvandrite2 = Document("Kelvandrite 2", ".kvc", "kvc");
    doc.Kelvandrite1 = Document("Kelvandrite 1", ".kvl", "kvl");
    doc.Kelvandrite = Document("Kelvandrite", ".kelvandrite", "kelvandrite");
    Finish(doc.set, {&doc.Kelvandrite3, &doc.Kelvandrite2, &doc.Kelvandrite1, &doc.Kelvandrite}, false);

    auto& img = sets.ImageFileTypes;
    img.ImageJpeg = Jpeg();
    img.ImagePng = Png();
    img.ImageTiff = Tiff();
    img.ImageGif = Gif();
    Finish(img.set, {&img.ImageJpeg, &img.ImagePng, &img.ImageTiff, &img.ImageGif}, true);

    auto& jp = sets.JPEGPNGFileTypes;
    jp.ImageJpeg = Jpeg();
    jp.ImagePng = Png();
    Finish(jp.set, {&jp.ImageJpeg, &jp.ImagePng}, false);

    auto& text = sets.TextFileTypes;
    text.TextFiles = Make("Text Files",
                          ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.csv;.h;.hp;.hpp;.i3;.irr;.java;.m2;.m3;.mak;"
                          ".text;.txt",
                          "TEXT", "????", true, "", QString());
    Finish(text.set, {&text.TextFiles}, false);

    auto& tg = sets.TIFFGIFFileTypes;
    tg.ImageTiff = Tiff();
    tg.ImageGif = Gif();
    Finish(tg.set, {&tg.ImageTiff, &tg.ImageGif}, true);
    return sets;
}

} // namespace

QStringList FileType::extensionList() const
{
    QStringList patterns;
    for (const QString& ext : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*") + ext;
    return patterns;
}

const FileTypeSets& FileTypes()
{
    static const FileTypeSets sets = Build();
    return sets;
}

const FileType* FindFileType(const QString& name)
{
    const FileTypeSets& s = FileTypes();
    // Types of equal name in several sets carry equal values; the first found serves.
    for (const FileTypeSet* set : {&s.DocumentFileTypes.set, &s.ImageFileTypes.set, &s.JPEGPNGFileTypes.set,
                                   &s.TextFileTypes.set, &s.TIFFGIFFileTypes.set})
        for (const FileType* type : set->Members)
            if (type->Name.compare(name, Qt::CaseInsensitive) == 0) return type;
    return nullptr;
}

QString DialogFilter(const QString& filterText)
{
    QStringList entries;
    QStringList all;
    for (const QString& name : filterText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FileType* type = FindFileType(name.trimmed());
        if (!type) continue;
        const QString patterns = type->extensionList().join(QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(type->Name, patterns);
        all << patterns;
    }
    if (entries.isEmpty()) return QStringLiteral("All Files (*)");
    if (entries.size() > 1) entries.prepend(QStringLiteral("All Readable Files (%1)").arg(all.join(QLatin1Char(' '))));
    return entries.join(QStringLiteral(";;"));
}

} // namespace kv
