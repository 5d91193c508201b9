/*
 * Turns a module's RT_BITMAP resource into a bitmap. LoadBitmap finds the resource bytes,
 * DecodeDib checks and unpacks them into 32-bit pixels with the top row first, and SetDIBits
 * copies those into a new bitmap. A refusal while decoding is an empty vector, which LoadBitmap
 * turns into nullptr.
 */
#include "platform/win/Resources.h"

#include <cstring>
#include <vector>

#include "platform/win/Gdi.h"

namespace {

uint32_t Read32(const unsigned char* p)
{
    // The top byte is widened before its shift: as a plain int, a value of 128 or more moved up 24
    // bits would not fit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Read16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The pixels of a resource bitmap, top-down, four bytes each (blue, green,
// red, and alpha for a 32-bit picture, else 255); empty when the bytes are
// not a picture we read or claim more than they hold.
std::vector<uint32_t> DecodeDib(const unsigned char* data, size_t size, int& width, int& height)
{
    constexpr size_t HeaderSize = 40;
    if (size < HeaderSize) return {};
    const uint32_t headerSize = Read32(data);
    const auto w = static_cast<int32_t>(Read32(data + 4)), h = static_cast<int32_t>(Read32(data + 8));
    const uint16_t planes = Read16(data + 12), bits = Read16(data + 14);
    const uint32_t compression = Read32(data + 16), used = Read32(data + 32);
    if (headerSize < HeaderSize || headerSize > size || planes != 1 || compression != BI_RGB) return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
    constexpr int32_t MaxSide = 32767;
    if (w <= 0 || w > MaxSide || h == 0 || h < -MaxSide || h > MaxSide) return {};
    // A count of 0 means a full table, so 8 bits per pixel gives 256 entries. 24 and 32 bits per
    // pixel read no table.
    const size_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    if (bits <= 8 && colours > (1u << bits)) return {};
    const size_t tableAt = headerSize, rowsAt = tableAt + colours * 4;
    // Rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives
    // 12 bytes.
    const size_t stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    const int rows = h < 0 ? -h : h;
    // The order matters: size - rowsAt is unsigned and would wrap if the table ran past the end.
    // Dividing by the stride avoids a product of rows and stride that could overflow.
    if (rowsAt > size || (size - rowsAt) / stride < static_cast<size_t>(rows)) return {};

    std::vector<uint32_t> pixels(static_cast<size_t>(w) * rows);
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = data + rowsAt + stride * (h < 0 ? y : rows - 1 - y);
        uint32_t* out = &pixels[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            if (bits == 32) {
                out[x] = Read32(row + 4 * x);
                continue;
            }
            if (bits == 24) {
                const unsigned char* p = row + 3 * x;
                out[x] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
                continue;
            }
            const size_t bit = static_cast<size_t>(x) * bits;
            // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 0 shifts by 4
            // and x = 1 by 0, both within byte 0.
            const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            // An index past the table shows black, as the system draws it.
            out[x] = index < colours ? 0xFF000000u | (Read32(data + tableAt + 4 * index) & 0xFFFFFFu) : 0xFF000000u;
        }
    }
    width = w;
    height = rows;
    return pixels;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE Module, const char* Name)
{
    HMODULE module = Module;
    HRSRC found = FindResource(module, Name, RT_BITMAP);
    if (!found) return nullptr;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = DecodeDib(data, SizeofResource(module, found), width, height);
    if (pixels.empty()) return nullptr;
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    if (!bitmap) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // The negative height tells SetDIBits that the top row comes first, as DecodeDib lays it out.
    info.bmiHeader.biHeight = -height;
    SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    return bitmap;
}
