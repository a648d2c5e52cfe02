// Prints what File > Import (or Open, for a collection file) makes of each file named: the kind it is
// recognised as, and each specimen read (name, sampling, values) or the message that refuses the file. Run
// over the same files with two builds, its output compares the builds line by line.
//
//   import-report FILE...
#include "app/CollectionWindowFactory.h"
#include "app/ImportClassifier.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "model/CollectionDocument.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void PrintSpecimens(const std::vector<std::shared_ptr<kv::Specimen>>& specimens)
{
    std::cout << "  " << specimens.size() << " specimens\n";
    for (const auto& s : specimens) {
        std::cout << "  \"" << s->Id1 << "\" " << s->DataStart << '-' << s->DataEnd << '/' << s->DataInc << " n="
                  << s->DataOriginal.size();
        char value[40];
        const std::size_t shown = std::min<std::size_t>(s->DataOriginal.size(), 4);
        for (std::size_t i = 0; i < shown; ++i) {
            std::snprintf(value, sizeof value, " %.9g", s->DataOriginal[i]);
            std::cout << value;
        }
        if (s->DataOriginal.size() > shown) {
            std::snprintf(value, sizeof value, " ... %.9g", s->DataOriginal.back());
            std::cout << value;
        }
        std::cout << '\n';
    }
}

bool IsCollectionFile(const QByteArray& bytes)
{
    // Collection files begin with a version code, a big-endian Int16 whose high byte is 0.
    return bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv::BuildReferenceTables();
    const auto factory = kv::MakeWinCollectionFactory();
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        std::cout << argv[i] << '\n';
        if (!file.open(QIODevice::ReadOnly)) {
            std::cout << "  unreadable\n";
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (IsCollectionFile(bytes)) {
            kv::CollectionReadResult read =
                kv::ReadCollection(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), {});
            std::cout << "  collection file\n";
            if (!read.document) {
                for (const auto& m : read.messages) std::cout << "  refused: " << m << '\n';
                continue;
            }
            PrintSpecimens(read.document->specimens());
            continue;
        }
        const kv::ImportFormat format =
            kv::ClassifyImportFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        std::cout << "  as " << kv::ImportFormatName(format) << '\n';
        if (!factory->canImport(format)) {
            std::cout << "  not imported\n";
            continue;
        }
        std::shared_ptr<kv::CollectionDocument> document;
        const QString refusal = factory->readImport(bytes, format, QFileInfo(file).fileName(), document);
        if (!document) {
            std::cout << "  refused: " << refusal.toStdString() << '\n';
            continue;
        }
        PrintSpecimens(document->specimens());
    }
    return 0;
}
