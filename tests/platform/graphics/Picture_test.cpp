/*
 * Checks the table of graphic classes and how TPicture uses it to read and write files. File
 * dialog filters, default extensions and lookup by name are compared with fixed answers first.
 * Then one bitmap is saved under several extensions, where the extension picks the class that
 * writes the file, and is read back to see which class, size and clear pixel return. Last, a
 * metafile shows that a failed conversion leaves no file behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "tests/platform/graphics/IconFiles.h"
#include "tests/platform/graphics/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(PictureFormats, FiltersAndExtensionsFollowTheClassAndItsDescendants)
{
    // A class answers for its own extensions and those of its descendants, so TGraphic lists the
    // whole table but has no default extension itself. The joined "All" entry comes first and
    // appears when there is more than one extension: TIcon, with just ico, goes without it. The
    // default is the first extension listed for the class, such as emf for TMetafile.
    struct Case {
        TGraphicClass cls;
        std::string filter, extension;
    } cases[] = {
        {ClassOf<TGraphic>(),
         "All (*.bmp;*.png;*.ico;*.emf;*.wmf;*.jpg;*.jpeg)|*.bmp;*.png;*.ico;*.emf;*.wmf;*.jpg;*.jpeg|"
         "Bitmaps (*.bmp)|*.bmp|Portable network graphics (*.png)|*.png|Icons (*.ico)|*.ico|"
         "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|JPEG Image File (*.jpg)|*.jpg|"
         "JPEG Image File (*.jpeg)|*.jpeg",
         ""},
        {ClassOf<TBitmap>(),
         "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|Portable network graphics (*.png)|*.png", "bmp"},
        {ClassOf<TIcon>(), "Icons (*.ico)|*.ico", "ico"},
        {ClassOf<TMetafile>(), "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf",
         "emf"},
        {ClassOf<TJPEGImage>(),
         "All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg", "jpg"},
        {nullptr, "", ""},
    };
    for (const Case& k : cases) {
        // A null class is a valid question with empty answers, but it has no ClassName to label a
        // failure with.
        std::string name = k.cls ? k.cls->ClassName() : "nil";
        EXPECT_EQ(GraphicFilter(k.cls), k.filter) << name;
        EXPECT_EQ(GraphicExtension(k.cls), k.extension) << name;
    }
}

TEST(PictureFormats, TheGraphicClassesAreListedOnceAndFoundByNameWithoutCase)
{
    // The order is part of the check and matches that of the filter above. TBitmap, TMetafile and
    // TJPEGImage have two extensions apiece but must appear once.
    EXPECT_EQ(GraphicClasses(), (std::vector<TGraphicClass>{ClassOf<TBitmap>(), ClassOf<TIcon>(), ClassOf<TMetafile>(),
                                                           ClassOf<TJPEGImage>()}));
    // TGraphic is not found although it can be asked for a filter: the lookup covers the listed
    // classes and not their base.
    struct Case {
        const char* name;
        TGraphicClass found;
    } cases[] = {
        {"tjpegimage", ClassOf<TJPEGImage>()}, {"TICON", ClassOf<TIcon>()}, {"TBitmap", ClassOf<TBitmap>()},
        {"TMetaFile", ClassOf<TMetafile>()},   {"TGraphic", nullptr},       {"", nullptr},
        {"TPicture", nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(FindGraphicClass(k.name), k.found) << k.name;
}

TEST(PictureFormats, APictureIsSavedInTheFormatItsExtensionNames)
{
    TBitmap b;
    picturefiles::Noise(b, 6, 4);
    // The last pixel of the 6 x 4 bitmap gets the colour that is then set as the clear one, so its
    // place is known when the files are read back.
    b.GetCanvas()->SetPixel(5, 3, clFuchsia);
    b.SetTransparentMode(tmFixed);
    b.SetTransparentColor(clFuchsia);
    b.SetTransparent(true);
    // The capitals in a.PNG check that the extension is matched without case. PNG has no class of
    // its own and reads back as a TBitmap. The icon's head contains zero bytes, so its length of 4
    // is given; without it the string would end at the first zero and be empty, and would match
    // anything.
    struct Case {
        const char* file;
        std::string head;
        TGraphicClass readAs;
    } cases[] = {
        {"a.bmp", "BM", ClassOf<TBitmap>()},
        {"a.PNG", "\x89PNG", ClassOf<TBitmap>()},
        {"a.jpeg", "\xff\xd8", ClassOf<TJPEGImage>()},
        {"a.ico", std::string("\0\0\1\0", 4), ClassOf<TIcon>()},
    };
    testsupport::TempDir dir;
    for (const Case& k : cases) {
        TPicture pic;
        pic.SetGraphic(&b);
        pic.SaveToFile(dir.File(k.file));
        EXPECT_EQ(testsupport::ReadFileBytes(dir.File(k.file)).substr(0, k.head.size()), k.head) << k.file;
        EXPECT_EQ(pic.GetGraphic()->ClassType(), ClassOf<TBitmap>()) << k.file;   // the picture is unchanged
        TPicture read;
        read.LoadFromFile(dir.File(k.file));
        EXPECT_EQ(read.GetGraphic()->ClassType(), k.readAs) << k.file;
        EXPECT_EQ(read.GetWidth(), 6) << k.file;
        EXPECT_EQ(read.GetHeight(), 4) << k.file;
    }
    // An icon becomes a JPEG through its pixels.
    TPicture icon;
    // Uses the a.ico written by the loop above, so that case must stay in the list.
    icon.LoadFromFile(dir.File("a.ico"));
    icon.SaveToFile(dir.File("from-icon.jpg"));
    TPicture jpeg;
    jpeg.LoadFromFile(dir.File("from-icon.jpg"));
    EXPECT_EQ(jpeg.GetGraphic()->ClassType(), ClassOf<TJPEGImage>());
    EXPECT_EQ(jpeg.GetWidth(), 6);
    // The clear pixel stays clear through PNG and icon files.
    for (const char* file : {"a.PNG", "a.ico"}) {
        TPicture read;
        read.LoadFromFile(dir.File(file));
        TBitmap back;
        // Assigning to a bitmap turns the icon into pixels too, so both formats can be asked the
        // same questions.
        back.Assign(read.GetGraphic());
        EXPECT_TRUE(back.GetTransparent()) << file;
        EXPECT_EQ(back.PixelAt(5, 3), ColorToRGB(clFuchsia)) << file;
        EXPECT_EQ(back.PixelAt(0, 0), b.PixelAt(0, 0)) << file;
    }
}

TEST(PictureFormats, AGraphicThatCannotBeTurnedIntoTheFormatWritesNoFile)
{
    TMetafile m;
    TStringStream s(iconfiles::EmfFile(1000, 1000));
    m.LoadFromStream(&s);
    TPicture pic;
    pic.SetGraphic(&m);
    testsupport::TempDir dir;
    // The two fail at different points: .bmp names a known class that cannot take a metafile,
    // while .txt names no class at all.
    struct Case {
        const char* file;
        std::string message;
    } cases[] = {
        {"m.bmp", "Cannot assign a TMetafile to a TBitmap"},
        {"m.txt", "Unknown picture file extension (.txt)"},
    };
    for (const Case& k : cases) {
        try {
            pic.SaveToFile(dir.File(k.file));
            ADD_FAILURE() << k.file << " was written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, k.message) << k.file;
        }
        // The failure must come before the file is created, or an empty one would be left behind.
        EXPECT_FALSE(std::filesystem::exists(dir.File(k.file))) << k.file;
    }
    // The metafile is an enhanced one, yet .wmf belongs to TMetafile as well, so nothing is
    // converted and its bytes are written as they are.
    pic.SaveToFile(dir.File("m.wmf"));   // the class decides the bytes, not the extension
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("m.wmf")), m.GetData());
}

}  // namespace
