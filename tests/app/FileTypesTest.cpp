#include "app/FileTypes.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(FileTypes, SetsHoldTheirMembersInOrder)
{
    const FileTypeSets& s = FileTypes();
    EXPECT_EQ(s.DocumentFileTypes.set.Members.size(), 4u);
    EXPECT_EQ(s.ImageFileTypes.set.Members.size(), 4u);
    EXPECT_EQ(s.JPEGPNGFileTypes.set.Members.size(), 2u);
    EXPECT_EQ(s.TextFileTypes.set.Members.size(), 1u);
    EXPECT_EQ(s.TIFFGIFFileTypes.set.Members.size(), 2u);
    EXPECT_EQ(s.ImageFileTypes.set.FilterText, QStringLiteral("image/jpeg;image/png;image/tiff;image/gif"));
    EXPECT_EQ(s.TIFFGIFFileTypes.set.FilterText, QStringLiteral("image/tiff;image/gif"));
    for (const FileType* type : s.DocumentFileTypes.set.Members) {
        EXPECT_EQ(type->MacType, QStringLiteral("KvLb"));
        EXPECT_EQ(type->MacCreator, QStringLiteral("????"));
        EXPECT_EQ(type->ConformsTo, QStringLiteral("public.data"));
        EXPECT_FALSE(type->Imported);
        EXPECT_TRUE(type->UTI.endsWith(QStringLiteral(".kelvandrite") + type->Extensions)) << type->UTI.toStdString();
    }
    const FileType& text = s.TextFileTypes.TextFiles;
    EXPECT_EQ(text.Name, QStringLiteral("Text Files"));
    EXPECT_TRUE(text.UTI.isEmpty());
    EXPECT_EQ(text.extensionList().size(), 19);
    EXPECT_NE(&s.ImageFileTypes.ImageJpeg, &s.JPEGPNGFileTypes.ImageJpeg);
}

TEST(FileTypes, DialogFilterOffersNamedTypesAndSkipsUnknownNames)
{
    EXPECT_EQ(DialogFilter(kCollectionOpenFilter),
              QStringLiteral("All Readable Files (*.kelvandrite *.kv3 *.kvc *.kvl);;Kelvandrite (*.kelvandrite);;"
                             "Kelvandrite 3 (*.kv3);;Kelvandrite 2 (*.kvc);;Kelvandrite 1 (*.kvl)"));
    EXPECT_EQ(DialogFilter(QStringLiteral("image/tiff;image/gif")),
              QStringLiteral("All Readable Files (*.jfx *.tif *.tiff *.gif);;image/tiff (*.jfx *.tif *.tiff);;"
                             "image/gif (*.gif)"));
    EXPECT_EQ(DialogFilter(QStringLiteral("TEXT")), QStringLiteral("All Files (*)"));
    EXPECT_TRUE(DialogFilter(QStringLiteral("Text Files")).startsWith(QStringLiteral("Text Files (*.asc *.ascii")));
}

} // namespace
} // namespace kv
