#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Resources.h"

namespace {

int Half(int x) { return x / 2; }
int Negate(int x) { return -x; }
using TIntFunction = int (*)(int);

void Put32(String& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap as resources hold one: the 40-byte header, the colour table, the rows.
String Dib(int32_t AWidth, int32_t AHeight, uint16_t ABits, const std::vector<uint32_t>& ATable,
           const std::vector<unsigned char>& ARows)
{
    String s;
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(AWidth));
    Put32(s, static_cast<uint32_t>(AHeight));
    Put32(s, 1u | static_cast<uint32_t>(ABits) << 16);   // planes, bits per pixel
    Put32(s, BI_RGB);
    for (int i = 0; i < 3; ++i) Put32(s, 0);
    Put32(s, static_cast<uint32_t>(ATable.size()));
    Put32(s, 0);
    for (uint32_t c : ATable) Put32(s, c);
    s.append(ARows.begin(), ARows.end());
    return s;
}

// The bitmap's pixels top-down, as GetDIBits gives them.
std::vector<uint32_t> Pixels(HBITMAP ABitmap)
{
    const SIZE size = GetBitmapSize(ABitmap);
    std::vector<uint32_t> out(static_cast<size_t>(size.cx) * size.cy);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    GetDIBits(nullptr, ABitmap, 0, static_cast<UINT>(size.cy), out.data(), &info, DIB_RGB_COLORS);
    return out;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterModule("Pictures.dll", {{"Half", reinterpret_cast<FARPROC>(&Half)}}); }
    void TearDown() override
    {
        for (const char* name : {MAKEINTRESOURCE(110), MAKEINTRESOURCE(111), MAKEINTRESOURCE(112)})
            RemoveModuleResource("Pictures.dll", RT_BITMAP, name);
        RemoveModuleResource("Pictures.dll", RT_HTML, "STYLE.CSS");
        UnregisterModule("Pictures.dll");
    }
};

TEST_F(ResourcesTest, AResourceIsFoundByTypeAndNameAndKeepsItsBytes)
{
    AddModuleResource("pictures.dll", RT_HTML, "Style.css", String("body {}\0tail", 12));
    HMODULE m = LoadLibrary("Pictures.dll");
    ASSERT_NE(m, nullptr);
    HRSRC found = FindResource(m, "STYLE.CSS", RT_HTML);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(m, found), 12u);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(m, found)), "body {}\0tail", 12), 0);
    // Another type or name, or a handle that is no module, finds nothing.
    EXPECT_EQ(FindResource(m, "STYLE.CSS", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(m, MAKEINTRESOURCE(110), RT_HTML), nullptr);
    EXPECT_EQ(FindResource(reinterpret_cast<HMODULE>(&found), "STYLE.CSS", RT_HTML), nullptr);
    // A resource of another module is not this one's.
    RegisterModule("Other.dll", {});
    HMODULE other = LoadLibrary("Other.dll");
    EXPECT_EQ(SizeofResource(other, found), 0u);
    EXPECT_EQ(LoadResource(other, found), nullptr);
    UnregisterModule("Other.dll");
    // Registering the module again keeps what it carries; removing the resource drops it.
    RegisterModule("Pictures.dll", {});
    EXPECT_EQ(FindResource(m, "style.css", RT_HTML), found);
    RemoveModuleResource("Pictures.dll", RT_HTML, "STYLE.CSS");
    EXPECT_EQ(FindResource(m, "STYLE.CSS", RT_HTML), nullptr);
}

TEST_F(ResourcesTest, EntryPointsComeAndGoOneAtATime)
{
    AddModuleProc("Pictures.dll", "Negate", reinterpret_cast<FARPROC>(&Negate));
    HMODULE m = LoadLibrary("Pictures.dll");
    auto negate = GetProc<TIntFunction>(m, "Negate");
    ASSERT_NE(negate, nullptr);
    EXPECT_EQ(negate(5), -5);
    EXPECT_NE(GetProcAddress(m, "Half"), nullptr);   // what it offered stays
    RemoveModuleProc("Pictures.dll", "Negate");
    EXPECT_EQ(GetProcAddress(m, "Negate"), nullptr);
    EXPECT_NE(GetProcAddress(m, "Half"), nullptr);
}

TEST_F(ResourcesTest, BitmapsAreReadFromTheirBytes)
{
    // 3 x 2, 8 bits with a two-colour table, rows bottom-up padded to 4 bytes:
    // the top row is 0 1 0, the bottom row 1 1 0.
    const uint32_t magenta = 0xFF00FF, ink = 0x0A141E;   // table entries are blue, green, red
    AddModuleResource("Pictures.dll", RT_BITMAP, MAKEINTRESOURCE(110),
                      Dib(3, 2, 8, {magenta, ink}, {1, 1, 0, 0, 0, 1, 0, 0}));
    // 1 x 1, 32 bits: the fourth byte (alpha) is kept.
    AddModuleResource("Pictures.dll", RT_BITMAP, MAKEINTRESOURCE(111), Dib(1, 1, 32, {}, {3, 2, 1, 128}));
    HMODULE m = LoadLibrary("Pictures.dll");
    HBITMAP palette = LoadBitmap(m, MAKEINTRESOURCE(110));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetBitmapSize(palette).cx, 3);
    EXPECT_EQ(GetBitmapSize(palette).cy, 2);
    const std::vector<uint32_t> p = Pixels(palette);
    EXPECT_EQ(p[0] & 0xFFFFFF, magenta);
    EXPECT_EQ(p[1] & 0xFFFFFF, ink);
    EXPECT_EQ(p[3] & 0xFFFFFF, ink);
    EXPECT_EQ(p[5] & 0xFFFFFF, magenta);
    DeleteObject(palette);
    HBITMAP alpha = LoadBitmap(m, MAKEINTRESOURCE(111));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(Pixels(alpha)[0], 0x80010203u);
    DeleteObject(alpha);

    // Bytes that are no bitmap we read give none.
    struct Case {
        const char* What;
        String Bytes;
    };
    const Case damaged[] = {
        {"rows cut short", Dib(3, 2, 8, {magenta, ink}, {1, 1, 0, 0})},
        {"a table larger than the bits allow", Dib(1, 1, 1, {0, 0, 0}, {0, 0, 0, 0})},
        {"16 bits per pixel", Dib(1, 1, 16, {}, {0, 0, 0, 0})},
        {"no width", Dib(0, 1, 32, {}, {})},
        {"a header alone", Dib(1, 1, 32, {}, {}).substr(0, 20)},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.What);
        AddModuleResource("Pictures.dll", RT_BITMAP, MAKEINTRESOURCE(112), c.Bytes);
        EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(112)), nullptr);
    }
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(113)), nullptr);
}

}  // namespace
