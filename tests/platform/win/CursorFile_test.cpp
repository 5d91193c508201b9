/*
 * Checks how cursor files are decoded into pixels, masks and a hot spot, and how damaged ones are
 * refused. SmallCursor builds one valid 326-byte file in memory. The tests decode it directly,
 * store it in a temporary folder to load it by name, or change a few bytes of it to provoke one
 * particular error. Loading by name depends on the program folder, which is shared by the process,
 * so the tests that set it do so before any lookup and reset it at their end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/rtl/SysUtils.h"
#include "platform/win/CursorFile.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "tests/support/TestSupport.h"

namespace {

// These are resource names, not file names: the test passes each one through CursorFileName to get
// the file to read. A name added here needs a matching 32 x 32 picture in the program's folder.
const char* const kProgramCursors[] = {
    "CX_DRAGCOPYCURSOR",    "CX_FULLSCROLLCURSOR", "CX_HORSCROLLCURSOR", "CX_VERSCROLLCURSOR", "CX_UPSCROLLCURSOR",
    "CX_RIGHTSCROLLCURSOR", "CX_DOWNSCROLLCURSOR", "CX_LEFTSCROLLCURSOR", "CX_REMOVECURSOR",   "CX_VERTSIZECURSOR",
    "CX_HORZSIZECURSOR",    "CX_MULTIDRAGCURSOR",  "CX_NODROPCURSOR",    "CX_DRAGCURSOR",
    // The class library's own: the drags, the splitters and the database wait.
    "DRAG", "MULTIDRAG", "NODROP", "HSPLIT", "VSPLIT", "SQLWAIT"};

// A 32 x 32 cursor: palette black then white, hot spot (3, 5); the top-left
// pixel white, the next black, the third inverted, the rest transparent.
std::string SmallCursor()
{
    // Appends the low byte first, as the file format is little-endian; u32 builds on it by writing
    // the low half before the high half.
    auto u16 = [](std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
    auto u32 = [&](std::string& s, unsigned v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    std::string image;
    // The bitmap header gives the height as 64, twice the picture's 32, because the colour mask
    // and the transparency mask are stacked in one bitmap. The 256 bytes of data are 2 masks x 32
    // rows x 4 bytes.
    u32(image, 40), u32(image, 32), u32(image, 64), u16(image, 1), u16(image, 1), u32(image, 0), u32(image, 256);
    u32(image, 0), u32(image, 0), u32(image, 2), u32(image, 0);
    // The length must be given, since the text starts with a zero byte and would otherwise end up
    // empty.
    image += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
    std::string image_bits(128, '\0'), through(128, '\xFF');
    const size_t top = 31 * 4;   // rows are stored from the bottom up
    // The two masks decide a pixel together. 0xA0 is 1010 0000 and 0x3F is 0011 1111, so pixel 0
    // is (1, 0) white, pixel 1 (0, 0) black, pixel 2 (1, 1) inverted and pixel 3 (0, 1)
    // transparent.
    image_bits[top] = char(0xA0);   // pixels 0 and 2
    through[top] = char(0x3F);      // pixels 0 and 1 shown as they are
    image += image_bits + through;
    std::string file;
    u16(file, 0), u16(file, 2), u16(file, 1);
    file += char(32), file += char(32), file += char(2), file += char(0);
    // In a cursor's directory entry these two fields hold the hot spot. The size comes to 40 + 8 +
    // 256 = 304 bytes, and the picture starts at 22, after the 6-byte header and one 16-byte
    // entry.
    u16(file, 3), u16(file, 5), u32(file, static_cast<unsigned>(image.size())), u32(file, 22);
    return file + image;
}

TEST(CursorFile, ThePixelsComeFromBothMasksAndThePalette)
{
    const TCursorPicture p = DecodeCursor(SmallCursor(), "small");
    EXPECT_EQ(p.Width, 32);
    EXPECT_EQ(p.Height, 32);
    EXPECT_EQ(p.HotSpot.x, 3);
    EXPECT_EQ(p.HotSpot.y, 5);
    EXPECT_EQ(p.At(0, 0), TCursorPixel::White);
    EXPECT_EQ(p.At(1, 0), TCursorPixel::Black);
    EXPECT_EQ(p.At(2, 0), TCursorPixel::Inverted);
    EXPECT_EQ(p.At(3, 0), TCursorPixel::Transparent);
    EXPECT_EQ(p.At(0, 31), TCursorPixel::Transparent);
}

TEST(CursorFile, EveryProgramCursorHasAPictureAroundItsHotSpot)
{
    // Must come before the loop, because the cursor files are looked up below this folder.
    SetProgramFolder(testsupport::ProgramDir());
    for (const char* name : kProgramCursors) {
        SCOPED_TRACE(name);
        TCursorPicture p;
        ASSERT_NO_THROW(p = ReadCursorFile(CursorFileName(name)));
        EXPECT_EQ(p.Width, 32);
        EXPECT_EQ(p.Height, 32);
        int shown = 0;
        for (TCursorPixel px : p.Pixels) shown += px != TCursorPixel::Transparent;
        EXPECT_GT(shown, 40);
        // The hot spot is on the shape or right beside it, never in empty space.
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // A hot spot on the picture's edge gives neighbours at -1 or 32, so the range
                // tests stand before At in the condition and keep it from being asked for them.
                const int x = p.HotSpot.x + dx, y = p.HotSpot.y + dy;
                near = near || (x >= 0 && y >= 0 && x < 32 && y < 32 && p.At(x, y) != TCursorPixel::Transparent);
            }
        EXPECT_TRUE(near);
    }
    SetProgramFolder(String());
}

// A program cursor's picture comes back as one monochrome mask, AND above
// XOR, read here as a bottom-up 1-bit DIB; a standard cursor has none.
TEST(CursorFile, IconInfoGivesTheMaskAndTheHotSpot)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(ForceDirectories(dir.File("cursors")));
    {
        // The inner block closes the stream, so the bytes are on disk before the cursor is loaded.
        std::ofstream out(dir.File("cursors/SMALL.cur"), std::ios::binary);
        out << SmallCursor();
    }
    SetProgramFolder(dir.Path() + "/");
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(LoadCursorByName("SMALL"), &info));
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    EXPECT_EQ(info.hbmColor, nullptr);
    BITMAPINFO dib{};
    // Without a buffer the call just fills in the header and returns the height: 32 AND rows plus
    // 32 XOR rows. The filled header then serves as the format for the real read below.
    ASSERT_EQ(GetDIBits(nullptr, info.hbmMask, 0, 0, nullptr, &dib, DIB_RGB_COLORS), 64);
    EXPECT_EQ(dib.bmiHeader.biWidth, 32);
    EXPECT_EQ(dib.bmiHeader.biBitCount, 1);
    EXPECT_EQ(dib.bmiHeader.biSizeImage, 64u * 4);
    std::vector<BYTE> bits(64 * 4, 0xEE);
    ASSERT_EQ(GetDIBits(nullptr, info.hbmMask, 0, 64, bits.data(), &dib, DIB_RGB_COLORS), 64);
    // Last in memory, the AND mask's top row: white and black show (0),
    // the inverted pixel and the rest let the screen through (1).
    EXPECT_EQ(bits[63 * 4], 0x3F);
    // Memory row r holds bitmap row 63 - r. The AND mask therefore takes memory rows 63 down to 32
    // and the XOR mask rows 31 down to 0.
    EXPECT_EQ(bits[63 * 4 + 1], 0xFF);
    EXPECT_EQ(bits[32 * 4], 0xFF);
    // The XOR mask's top row: white and inverted set; below it nothing.
    EXPECT_EQ(bits[31 * 4], 0xA0);
    EXPECT_EQ(bits[31 * 4 + 1], 0x00);
    EXPECT_EQ(bits[0], 0x00);
    // GetIconInfo hands the mask bitmap over to the caller, who has to delete it.
    DeleteObject(info.hbmMask);

    EXPECT_FALSE(GetIconInfo(LoadCursor(nullptr, IDC_ARROW), &info));
    EXPECT_FALSE(GetIconInfo(LoadCursorByName("NOSUCHCURSOR"), &info));
    SetProgramFolder(String());
}

TEST(CursorFile, DamagedFilesAreRefusedNamingTheFileAndTheByte)
{
    const std::string good = SmallCursor();
    // Overwrites as many bytes as it is given in a copy of the good file, so the length and all
    // later offsets stay as they were.
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Offsets from 22 on lie in the bitmap header: width at +4, height at +8, bit count at +14.
    // The huge length would wrap in 32 bits, as 22 + 0xFFFFFFFF gives 21, yet it must still be
    // refused. A double height of 0x41 is 65, whose half rounds down to the 32 in the message. In
    // the last case the entry states 303 bytes and 303 are there, so the size check passes and the
    // masks, starting at 22 + 40 + 8 = 70, are found one byte short.
    struct Case {
        const char* What;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"cut in the header", good.substr(0, 10), "the header is cut short at byte 10"},
        {"an icon", with(2, std::string("\1\0", 2)), "not a cursor file at byte 0"},
        {"no pictures", with(4, std::string("\0\0", 2)), "no picture in it at byte 4"},
        {"picture past the end", with(18, std::string("\xF0\xFF\xFF\x7F", 4)), "the picture lies beyond the end of the file at byte 18"},
        {"huge length", with(14, std::string("\xFF\xFF\xFF\xFF", 4)), "the picture lies beyond the end of the file at byte 18"},
        {"huge picture", with(22 + 4, std::string("\0\0\1\0", 4)), "a picture of 65536 x 32 pixels at byte 26"},
        {"odd double height", with(22 + 8, std::string("\x41\0\0\0", 4)), "a picture of 32 x 32 pixels at byte 26"},
        {"colour picture", with(22 + 14, std::string("\x18\0", 2)), "only monochrome uncompressed pictures are cursors here at byte 34"},
        {"hot spot outside", with(10, std::string("\x20\0", 2)), "the hot spot lies outside the picture at byte 10"},
        {"cut at the end", good.substr(0, good.size() - 1), "the picture lies beyond the end of the file at byte 18"},
        {"masks cut short", with(14, std::string("\x2F\x01\0\0", 4)).substr(0, good.size() - 1),
         "the masks are cut short at byte 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            DecodeCursor(c.Bytes, "/tmp/x.cur");
            // Reached when no exception came. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidCursor& e) {
            EXPECT_EQ(e.Message, std::string("Cursor file \"/tmp/x.cur\" is not valid: ") + c.Message);
        }
    }
}

TEST(CursorFile, MissingAndOversizedFilesAreRefusedBeforeReading)
{
    testsupport::TempDir dir;
    const String missing = dir.Path() + "/none.cur";
    EXPECT_THROW(ReadCursorFile(missing), EInvalidCursor);
    const String big = dir.Path() + "/big.cur";
    {
        std::ofstream out(big, std::ios::binary);
        // The file starts with a valid cursor, so its size is the one reason left for refusing it.
        out << SmallCursor() << std::string(70 * 1024, '\0');
    }
    try {
        ReadCursorFile(big);
        ADD_FAILURE() << "accepted";
    } catch (const EInvalidCursor& e) {
        EXPECT_NE(e.Message.find("is too large"), String::npos) << e.Message;
        EXPECT_NE(e.Message.find(big), String::npos) << e.Message;
    }
}

}  // namespace
