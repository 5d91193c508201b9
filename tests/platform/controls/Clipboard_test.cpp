// Pictures through the clipboard: each graphic class copied and pasted back,
// the formats the clipboard then holds, and clipboard bytes that are damaged.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Streams.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Presenter.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/XServer.h"

namespace {

// The tests share one clipboard through Clipboard(), so it is emptied before and after each of
// them; what one leaves behind would otherwise change the formats the next one finds.
class ClipboardPictures : public ::testing::Test {
protected:
    void SetUp() override { Clipboard()->Clear(); }
    void TearDown() override { Clipboard()->Clear(); }

    // Columns alternate, navy for even x and red for odd, so a pixel's expected colour follows
    // from its x alone.
    static std::unique_ptr<TBitmap> Striped(int width, int height)
    {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(width, height);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) b->GetCanvas()->SetPixel(x, y, x % 2 ? clRed : clNavy);
        return b;
    }
    // Makes a graphic of the named kind, owned by the caller. The JPEG and the icon are converted
    // from the same 6 by 5 striped bitmap; a name other than the first three gives the metafile.
    static std::unique_ptr<TGraphic> Made(const char* kind)
    {
        std::unique_ptr<TBitmap> b = Striped(6, 5);
        std::string k = kind;
        if (k == "bitmap") return b;
        if (k == "jpeg") {
            auto j = std::make_unique<TJPEGImage>();
            j->Assign(b.get());
            return j;
        }
        if (k == "icon") {
            auto i = std::make_unique<TIcon>();
            i->Assign(b.get());
            return i;
        }
        // An enhanced metafile of 1 x 1 cm: its header and its end record.
        std::string emf(108, '\0');
        // Writes a 32-bit value at a byte offset, lowest byte first: 1000, which is 0x3E8, becomes
        // E8 03 00 00.
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) emf[at + i] = static_cast<char>(v >> (8 * i));
        };
        // The header record has type 1 and 88 bytes, the end record type 14 and 20 bytes, which
        // makes the total of 108 stored at offset 48. The frame's right and bottom are 1000
        // hundredths of a millimetre, or 1 cm. The value at offset 40 is the signature, the bytes
        // " EMF".
        put(0, 1), put(4, 88), put(32, 1000), put(36, 1000), put(40, 0x464D4520), put(48, 108), put(88, 14),
            put(92, 20);
        auto m = std::make_unique<TMetafile>();
        TStringStream s(emf);
        m->LoadFromStream(&s);
        return m;
    }
};

TEST_F(ClipboardPictures, EachGraphicComesBackOfItsClassAndSize)
{
    struct Case {
        const char* kind;
        bool bitmap, metafile;
        // The size in pixels expected after pasting. The metafile's 1 cm is 10 / 25.4 * 96 = 37.8
        // pixels at 96 to the inch, hence 38.
        int width, height;
    } cases[] = {
        {"bitmap", true, false, 6, 5},
        {"jpeg", true, false, 6, 5},
        {"icon", true, false, 6, 5},
        {"metafile", false, true, 38, 38},
    };
    for (const Case& k : cases) {
        std::unique_ptr<TGraphic> g = Made(k.kind);
        TPicture source;
        source.SetGraphic(g.get());
        // Text goes in first, so that its absence below shows that copying the picture replaced
        // the old contents.
        Clipboard()->SetAsText("replaced");
        Clipboard()->Assign(&source);
        EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE)) << k.kind;
        EXPECT_EQ(Clipboard()->HasFormat(CF_BITMAP), k.bitmap) << k.kind;
        EXPECT_EQ(Clipboard()->HasFormat(CF_METAFILEPICT), k.metafile) << k.kind;
        EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT)) << k.kind;   // the text was replaced

        TPicture pasted;
        pasted.Assign(Clipboard());
        ASSERT_NE(pasted.GetGraphic(), nullptr) << k.kind;
        EXPECT_EQ(pasted.GetGraphic()->ClassType(), g->ClassType()) << k.kind;
        EXPECT_EQ(pasted.GetWidth(), k.width) << k.kind;
        EXPECT_EQ(pasted.GetHeight(), k.height) << k.kind;
        // Where CF_BITMAP is offered, a plain bitmap can be pasted too, whatever class was copied.
        if (k.bitmap) {
            TBitmap b;
            b.Assign(Clipboard());
            EXPECT_EQ(b.GetWidth(), 6) << k.kind;
            // JPEG compression is lossy, so its pixels are not compared. For the others (2, 2)
            // lies in an even column and is navy.
            if (std::string(k.kind) != "jpeg") {
                EXPECT_EQ(b.PixelAt(2, 2), ColorToRGB(clNavy)) << k.kind;
            }
        }
    }
    // The bitmap's pixels come back as they were copied.
    TPicture pasted;
    // The copied graphic is a temporary that is gone when this statement ends, so the paste below
    // has to come from what the clipboard holds.
    Clipboard()->Assign(Made("bitmap").get());
    pasted.Assign(Clipboard());
    EXPECT_EQ(pasted.GetBitmap()->PixelAt(1, 4), ColorToRGB(clRed));
}

TEST_F(ClipboardPictures, TextReplacesAPictureAndAnEmptyPictureEmptiesTheClipboard)
{
    Clipboard()->Assign(Made("bitmap").get());
    Clipboard()->SetAsText("文字");
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));

    TPicture empty;
    Clipboard()->Assign(&empty);
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    TPicture kept;
    kept.SetGraphic(Made("icon").get());
    // The picture's own graphic is remembered by address, so the check at the end shows that a
    // failed paste leaves the same object in place, not an equal copy.
    TGraphic* held = kept.GetGraphic();
    try {
        kept.Assign(Clipboard());
        ADD_FAILURE() << "an empty clipboard gave a picture";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "The clipboard holds no picture");
    }
    EXPECT_EQ(kept.GetGraphic(), held);
}

TEST_F(ClipboardPictures, DamagedClipboardBytesAreRefusedAndThePictureKept)
{
    struct Case {
        UINT format;
        // CF_PICTURE bytes start with a class name ended by a zero byte, followed by the graphic's
        // data. The lengths are given explicitly because a plain literal would stop at that zero:
        // 5 + 1 + 11 = 17 for the icon and 5 + 1 + 8 = 14 for TForm.
        std::string bytes, message;
    } cases[] = {
        {CF_PICTURE, std::string("TIcon\0not an icon", 17),
         "The clipboard's picture: Icon image is not valid: no icon file header"},
        {CF_PICTURE, std::string("TForm\0whatever", 14), "The clipboard's picture names no graphic class known here"},
        {CF_PICTURE, "no class name at all", "The clipboard's picture names no graphic class known here"},
        {CF_BITMAP, "BM", "The clipboard's bitmap: Bitmap image is not valid: no bitmap file header"},
        {CF_METAFILEPICT, "short", "The clipboard's metafile: Metafile is not valid: the metafile header at byte 0 is cut short"},
    };
    for (const Case& k : cases) {
        // The bytes are put on the clipboard directly, not through Assign, which would write them
        // from a real graphic.
        EmptyClipboard();
        SetClipboardData(k.format, k.bytes);
        TPicture kept;
        kept.SetGraphic(Made("bitmap").get());
        TGraphic* held = kept.GetGraphic();
        try {
            kept.Assign(Clipboard());
            ADD_FAILURE() << k.message << ": pasted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message, k.message);
        }
        EXPECT_EQ(kept.GetGraphic(), held) << k.message;
    }
}

TEST_F(ClipboardPictures, FormatsOfTheProgramsOwnAreNumberedByName)
{
    // The name of the built-in picture format gives its existing number, not a new one.
    EXPECT_EQ(RegisterClipboardFormat("picture"), CF_PICTURE);
    UINT layers = RegisterClipboardFormat("Lorvane layers");
    EXPECT_GT(layers, CF_PICTURE);
    // Names are matched without regard to case, so this finds the number given just above.
    EXPECT_EQ(RegisterClipboardFormat("LORVANE LAYERS"), layers);
    EXPECT_NE(RegisterClipboardFormat("Lorvane sections"), layers);
}

// On a display the text is shared with other programs: a text another
// program copies after a picture replaces the picture here too.
class ClipboardOnDisplay : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        server = std::make_unique<testsupport::XServer>();
        // DISPLAY has to name the test's server before the presenter starts.
        display = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server->Name().c_str());
        String error;
        ASSERT_TRUE(StartX11Presenter(&error)) << error;
    }
    void TearDown() override
    {
        // The clipboard is emptied while the presenter is still running. The server outlives both
        // calls, as it is destroyed with the fixture's members.
        Clipboard()->Clear();
        StopX11Presenter();
        ControlsTest::TearDown();
    }
    std::unique_ptr<testsupport::XServer> server;
    std::unique_ptr<testsupport::ScopedEnv> display;
};

TEST_F(ClipboardOnDisplay, AnotherProgramsTextReplacesACopiedPicture)
{
    TBitmap b;
    b.SetSize(3, 2);
    Clipboard()->SetAsText("before");
    Clipboard()->Assign(&b);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    // The wait below depends on this: with no text here now, text appearing later must come from
    // the other program.
    EXPECT_FALSE(Clipboard()->HasText());
    // With -quiet xclip stays in the foreground, holding the clipboard selection and serving its
    // text to whoever asks.
    server->Start({"xclip", "-quiet", "-i", "-selection", "clipboard"}, "钻孔 ZK1");
    // The other program takes the selection in its own time, so the test polls until the text
    // shows up.
    ASSERT_TRUE(testsupport::WaitUntil([] { return Clipboard()->HasText(); }));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
    TPicture kept;
    try {
        kept.Assign(Clipboard());
        ADD_FAILURE() << "the replaced picture was pasted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "The clipboard holds no picture");
    }
}

}  // namespace
