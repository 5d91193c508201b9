/*
 * Turns monochrome cursor files into pixel pictures, and those into the mask bitmap that GDI
 * callers expect. GetIconInfo finds the cursor's name and builds its path, ReadCursorFile loads
 * the bytes within a size limit, and DecodeCursor checks them and merges the file's two masks into
 * one value per pixel. GetIconInfo then splits those values into masks again, with GDI's row order
 * and padding. Bad files are reported by EInvalidCursor, which GetIconInfo turns into false.
 */
#include "platform/win/CursorFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"

namespace {

// A 256 x 256 monochrome cursor with its headers fits in far less.
constexpr int64_t kMaxCursorFile = 64 * 1024;

// Never returns, so the code after each check in DecodeCursor may rely on what was checked.
[[noreturn]] void Refuse(const String& Source, const std::string& Why, size_t Byte)
{
    throw EInvalidCursor("Cursor file \"" + Source + "\" is not valid: " + Why + " at byte " + std::to_string(Byte));
}

// Little-endian: bytes 34 12 give 0x1234. The casts stop bytes from 0x80 up being sign-extended.
// Nothing is bounds-checked here, so callers must first know that both bytes exist.
uint32_t U16(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

}  // namespace

String CursorFileName(const String& Name) { return ProgramFolder() + "cursors/" + Name + ".cur"; }

TCursorPicture DecodeCursor(const std::string& Bytes, const String& Source)
{
    const size_t n = Bytes.size();
    // The 6-byte file header and the first 16-byte directory entry; the fixed-offset reads that
    // follow rely on this.
    if (n < 6 + 16) Refuse(Source, "the header is cut short", n);
    if (U16(Bytes, 0) != 0 || U16(Bytes, 2) != 2) Refuse(Source, "not a cursor file", 0);
    if (U16(Bytes, 4) < 1) Refuse(Source, "no picture in it", 4);
    // The first picture is the one shown; further sizes are ignored.
    const uint32_t hotX = U16(Bytes, 6 + 4), hotY = U16(Bytes, 6 + 6);
    const uint32_t length = U32(Bytes, 6 + 8), offset = U32(Bytes, 6 + 12);
    // Compared by subtraction because offset + length could wrap in 32 bits; the first test keeps
    // n - offset from going below zero.
    if (offset > n || length > n - offset) Refuse(Source, "the picture lies beyond the end of the file", 6 + 12);
    const size_t info = offset;
    if (length < 40) Refuse(Source, "the picture's header is cut short", info);
    const uint32_t headerSize = U32(Bytes, info);
    const auto width = static_cast<int32_t>(U32(Bytes, info + 4));
    // The stored height counts both masks, so a picture 32 pixels high says 64. Read as signed, a
    // negative height fails the range check below.
    const auto doubleHeight = static_cast<int32_t>(U32(Bytes, info + 8));
    const uint32_t planes = U16(Bytes, info + 12), bits = U16(Bytes, info + 14), compression = U32(Bytes, info + 16);
    if (headerSize < 40 || headerSize > length) Refuse(Source, "a picture header of " + std::to_string(headerSize) + " bytes", info);
    if (width < 1 || width > 256 || doubleHeight < 2 || doubleHeight > 512 || doubleHeight % 2)
        Refuse(Source, "a picture of " + std::to_string(width) + " x " + std::to_string(doubleHeight / 2) + " pixels",
               info + 4);
    if (planes != 1 || bits != 1 || compression != 0)
        Refuse(Source, "only monochrome uncompressed pictures are cursors here", info + 12);
    const int height = doubleHeight / 2;
    if (hotX >= static_cast<uint32_t>(width) || hotY >= static_cast<uint32_t>(height))
        Refuse(Source, "the hot spot lies outside the picture", 6 + 4);
    // File rows are padded to 32 bits: a width of 32 takes 4 bytes, 33 takes 8.
    const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t palette = headerSize + 2 * 4;
    // Header, two 4-byte palette entries and two masks. For 32 x 32 with a 40-byte header that is
    // 48 + 2 * 4 * 32 = 304 bytes.
    const size_t need = palette + 2 * stride * static_cast<size_t>(height);
    if (need > length) Refuse(Source, "the masks are cut short", info + std::min<size_t>(length, palette));
    // Pixels come as an image mask and a transparency mask, each row from the
    // bottom up; a set transparency bit lets the window show through, or
    // inverts it where the image bit is set too.
    TCursorPicture out;
    out.Width = width;
    out.Height = height;
    out.HotSpot = POINT{static_cast<LONG>(hotX), static_cast<LONG>(hotY)};
    out.Pixels.resize(static_cast<size_t>(width) * height);
    // The palette says which of the two image colours is black.
    const bool zeroIsBlack = std::memcmp(Bytes.data() + info + headerSize, "\0\0\0", 3) == 0;
    const size_t xorAt = info + palette, andAt = xorAt + stride * height;
    for (int y = 0; y < height; ++y) {
        // Turns the bottom-up rows over: with height 32 and a stride of 4, y = 0 reads from byte
        // 124, the last stored row.
        const size_t row = static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x20.
            const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
            const bool image = static_cast<uint8_t>(Bytes[xorAt + row + x / 8]) & mask;
            const bool through = static_cast<uint8_t>(Bytes[andAt + row + x / 8]) & mask;
            TCursorPixel p;
            // The palette matters only for opaque pixels. When colour 0 is black a set image bit
            // means white; otherwise a clear bit does.
            if (through) p = image ? TCursorPixel::Inverted : TCursorPixel::Transparent;
            else p = image == zeroIsBlack ? TCursorPixel::White : TCursorPixel::Black;
            out.Pixels[static_cast<size_t>(y) * width + x] = p;
        }
    }
    return out;
}

TCursorPicture ReadCursorFile(const String& FileName)
{
    if (!FileExists(FileName)) throw EInvalidCursor("Cursor file \"" + FileName + "\" not found");
    const int64_t size = FileSize(FileName);
    if (size > kMaxCursorFile) Refuse(FileName, "a file of " + std::to_string(size) + " bytes is too large", 0);
    std::ifstream in(FileName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file can change between the size query and the read, so the bytes actually read are
    // measured too.
    if (static_cast<int64_t>(bytes.size()) > kMaxCursorFile)
        Refuse(FileName, "the file grew while it was read", static_cast<size_t>(kMaxCursorFile));
    return DecodeCursor(bytes, FileName);
}

bool GetIconInfo(HCURSOR cursor, ICONINFO* info)
{
    if (!info) return false;
    const String name = GetCursorName(cursor);
    if (name.empty()) return false;
    TCursorPicture picture;
    try {
        picture = ReadCursorFile(CursorFileName(name));
    } catch (const EInvalidCursor&) {
        return false;
    }
    const int w = picture.Width, h = picture.Height;
    if (w <= 0 || h <= 0) return false;
    // CreateBitmap's monochrome rows: padded to 16 bits, leftmost pixel in
    // the highest bit, a set bit white. The AND mask's rows come first.
    const size_t rowBytes = static_cast<size_t>((w + 15) / 16) * 2;
    // Both masks in one buffer, zeroed so that a black pixel needs no bit set. For 32 x 32 a row
    // is 4 bytes and the buffer 256.
    std::vector<BYTE> bits(rowBytes * static_cast<size_t>(h) * 2, 0);
    for (int y = 0; y < h; ++y) {
        BYTE* andRow = bits.data() + static_cast<size_t>(y) * rowBytes;
        BYTE* xorRow = bits.data() + static_cast<size_t>(h + y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            const TCursorPixel p = picture.At(x, y);
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            // The AND bit keeps the window's pixel and the XOR bit then flips it or paints white:
            // transparent is 1 and 0, inverted 1 and 1, white 0 and 1, black 0 and 0.
            if (p == TCursorPixel::Transparent || p == TCursorPixel::Inverted) andRow[x / 8] |= bit;
            if (p == TCursorPixel::White || p == TCursorPixel::Inverted) xorRow[x / 8] |= bit;
        }
    }
    // Twice the picture's height, because one bitmap carries both masks. No reference to it is
    // kept here, so the caller has to delete it.
    HBITMAP mask = CreateBitmap(w, h * 2, 1, 1, bits.data());
    if (!mask) return false;
    *info = ICONINFO{};
    info->xHotspot = static_cast<DWORD>(picture.HotSpot.x);
    info->yHotspot = static_cast<DWORD>(picture.HotSpot.y);
    info->hbmMask = mask;
    return true;
}
