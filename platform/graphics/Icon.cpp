// Reading and writing icon files.
#include "platform/graphics/Icon.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/graphics/BitmapPixels.h"

namespace {

// Failed checks in the decoders end here. As it does not return, the code after a check may rely
// on that check having passed.
[[noreturn]] void InvalidIcon(const std::string& why) { throw EInvalidGraphic("Icon image is not valid: " + why); }

std::string At(size_t pos) { return " at byte " + std::to_string(pos); }

// The zero sizes of a fresh IconImage matter: DecodeIco starts with one as its best, and its area
// of 0 loses to the first real image. The bit count serves to settle ties there.
struct IconImage {
    int width = 0, height = 0, bitCount = 0;
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, top-down
};

// One image stored as a PNG: read as a bitmap, whose transparent colour
// becomes the mask.
IconImage DecodePng(const std::string& bytes, size_t where)
{
    TBitmap b;
    TStringStream s(bytes);
    try {
        b.LoadFromStream(&s);
    } catch (const EInvalidGraphic& e) {
        // The message is wrapped so that it names the image's place in the icon file. Other
        // exceptions, such as running out of memory, pass through.
        InvalidIcon("the PNG image" + At(where) + ": " + e.Message);
    }
    IconImage img;
    img.width = b.GetWidth();
    img.height = b.GetHeight();
    // A PNG counts as 32-bit when DecodeIco settles a tie, whatever depth it was stored in.
    img.bitCount = 32;
    bool masked = b.GetTransparent();
    COLORREF clear = ColorToRGB(b.GetTransparentColor());
    img.pixels.reserve(static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            COLORREF c = b.PixelAt(x, y);
            // A COLORREF has red in its low byte, the pixels here have blue there. An orange of
            // red 255, green 128, blue 0 arrives as 0x000080FF and is kept as 0xFFFF8000.
            uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            img.pixels.push_back(masked && c == clear ? 0 : 0xFF000000u | rgb);
        }
    return img;
}

// One image stored as a device-independent bitmap of twice its height: the
// colour rows, then the rows of the 1-bit mask (a set bit hides the pixel).
// Every size and count is checked against the `size` bytes at `where`.
IconImage DecodeDib(const uint8_t* d, size_t size, size_t where)
{
    // Must come before the reads below, which reach up to byte 35 of the header.
    if (size < 40) InvalidIcon("the image" + At(where) + " holds " + std::to_string(size) + " bytes, too few for its header");
    uint32_t hdr = PictureU32(d);
    if (hdr < 40 || hdr > size)
        InvalidIcon("the image header" + At(where) + " claims " + std::to_string(hdr) + " bytes, the image holds " +
                std::to_string(size));
    // Both sizes are signed 32-bit fields kept in 64 bits, so that the arithmetic on them cannot
    // overflow.
    int64_t width = static_cast<int32_t>(PictureU32(d + 4));
    int64_t height2 = static_cast<int32_t>(PictureU32(d + 8));
    int bitCount = PictureU16(d + 14);
    uint32_t compression = PictureU32(d + 16);
    uint32_t clrUsed = PictureU32(d + 32);
    // The height counts colour rows and mask rows: 64 stands for an icon 32 pixels high. Zero,
    // negative and odd values are refused.
    if (height2 <= 0 || height2 % 2)
        InvalidIcon("the image" + At(where) + " claims a height of " + std::to_string(height2) +
                ", not twice the icon's height");
    int64_t height = height2 / 2;
    std::string fault = PictureSizeFault(width, height);
    if (!fault.empty()) InvalidIcon("the image" + At(where) + ": " + fault);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        InvalidIcon("the image" + At(where) + " has " + std::to_string(bitCount) + " bits per pixel");
    if (compression != 0) InvalidIcon("the image" + At(where) + " is compressed (" + std::to_string(compression) + ")");
    size_t pos = hdr;
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        // A count of 0 means the full palette for the depth, such as 16 entries at 4 bits.
        uint64_t count = clrUsed ? clrUsed : (1u << bitCount);
        if (count > 256 || pos + count * 4 > size)
            InvalidIcon("a palette of " + std::to_string(count) + " colours" + At(where + pos) + " that the image cannot hold");
        // Entries lie as blue, green, red and a fourth byte that is ignored. When the loop ends,
        // pos is at the first colour row.
        for (uint64_t i = 0; i < count; ++i, pos += 4) palette.push_back((d[pos + 2] << 16) | (d[pos + 1] << 8) | d[pos]);
    }
    // Rows are padded to whole 4-byte units. At width 17 and 4 bits, 68 bits take 12 bytes, and
    // the mask row's 17 bits take 4.
    uint64_t colourRow = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    uint64_t maskRow = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    uint64_t need = (colourRow + maskRow) * static_cast<uint64_t>(height);
    // A 32-bit image carries its own alpha: its mask may be left out.
    if (bitCount == 32 && size - pos < need) need = colourRow * height, maskRow = 0;
    // The subtraction cannot wrap: the header and palette checks have kept pos within size.
    if (size - pos < need)
        InvalidIcon("the pixels" + At(where + pos) + " need " + std::to_string(need) + " bytes, the image holds " +
                std::to_string(size - pos));
    IconImage img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.bitCount = bitCount;
    img.pixels.resize(static_cast<size_t>(width) * height);
    const uint8_t* colours = d + pos;
    const uint8_t* mask = colours + colourRow * height;
    bool anyAlpha = false;
    for (int y = 0; y < img.height; ++y) {
        // Rows are stored bottom-up, so the top row of the icon is the last one stored.
        const uint8_t* row = colours + colourRow * (img.height - 1 - y);
        uint32_t* dst = &img.pixels[static_cast<size_t>(y) * img.width];
        for (int x = 0; x < img.width; ++x) {
            uint32_t c;
            if (bitCount <= 8) {
                int per = 8 / bitCount;
                // The leftmost pixel is in the highest bits. At 4 bits there are two pixels a
                // byte, so x = 3 takes the low half of row[1].
                uint32_t index = (row[x / per] >> ((per - 1 - x % per) * bitCount)) & ((1u << bitCount) - 1);
                // The palette may be shorter than the depth allows. An index past its end gives
                // black instead of a read outside it.
                c = index < palette.size() ? palette[index] : 0;
                c |= 0xFF000000u;
            } else if (bitCount == 24) {
                const uint8_t* p = row + x * 3;
                c = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
            } else {
                c = PictureU32(row + x * 4);
                // One pixel with alpha decides for the whole image, so the mask can be applied
                // only in a second pass, when all rows have been seen.
                anyAlpha = anyAlpha || (c >> 24);
            }
            dst[x] = c;
        }
    }
    // A 32-bit image whose alpha is all zero relies on its mask alone.
    bool useMask = maskRow && !(bitCount == 32 && anyAlpha);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = mask + maskRow * (img.height - 1 - y);
        uint32_t* dst = &img.pixels[static_cast<size_t>(y) * img.width];
        for (int x = 0; x < img.width; ++x) {
            // Without this an image with no alpha would be wholly hidden. It comes before the mask
            // test, which then clears the hidden pixels again.
            if (bitCount == 32 && !anyAlpha) dst[x] |= 0xFF000000u;
            // The leftmost pixel is the highest bit: x = 10 tests 0x20 in row[1].
            if (useMask && (row[x / 8] & (0x80 >> (x % 8)))) dst[x] = 0;
        }
    }
    return img;
}

// Every image of the file is read, so that damage anywhere is refused, and
// the largest one (of the most colours among equals) is kept.
IconImage DecodeIco(const std::string& bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    // An icon file starts with a zero word, the type 1 and the image count.
    if (n < 6 || PictureU16(d) != 0 || PictureU16(d + 2) != 1) InvalidIcon("no icon file header");
    size_t count = PictureU16(d + 4);
    if (count == 0) InvalidIcon("the file holds no image");
    // The test for 6 bytes above keeps n - 6 from wrapping.
    if ((n - 6) / 16 < count)
        InvalidIcon("the directory at byte 6 claims " + std::to_string(count) + " images, the file holds " +
                std::to_string(n) + " bytes");
    IconImage best;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = d + 6 + 16 * i;
        // Only the byte count and offset are taken from the entry. Size and depth come from the
        // image's own data.
        uint64_t size = PictureU32(e + 8), offset = PictureU32(e + 12);
        size_t entry = 6 + 16 * i;
        // An image may not start inside the directory. The offset is held against n before n -
        // offset is formed, which would otherwise wrap.
        if (offset < 6 + 16 * count || offset > n || size > n - offset)
            InvalidIcon("the directory entry" + At(entry) + " claims " + std::to_string(size) + " bytes at byte " +
                    std::to_string(offset) + ", the file holds " + std::to_string(n));
        const uint8_t* image = d + offset;
        // The 8-byte PNG signature tells the two formats apart. The size test keeps memcmp within
        // the image.
        IconImage img = size >= 8 && std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0
                            ? DecodePng(bytes.substr(offset, size), offset)
                            : DecodeDib(image, size, offset);
        int64_t area = int64_t{img.width} * img.height, bestArea = int64_t{best.width} * best.height;
        // Both comparisons are strict, so the first of equal images stays. A 32 x 32 image of 32
        // bits replaces an earlier one of 8 bits, not the other way round.
        if (area > bestArea || (area == bestArea && img.bitCount > best.bitCount)) best = std::move(img);
    }
    return best;
}

}  // namespace

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

// The four fields change together here, so that FPixels holds FWidth * FHeight entries. Arguments
// come by value: copying happens before the first field is touched, and a failed copy leaves the
// icon as it was. Changed comes last, when the fields agree.
void TIcon::Take(String Data, int Width, int Height, std::vector<uint32_t> Pixels)
{
    FData = std::move(Data);
    FWidth = Width;
    FHeight = Height;
    FPixels = std::move(Pixels);
    Changed();
}

void TIcon::Assign(TPersistent* Source)
{
    if (!Source) {
        Take(String(), 0, 0, {});
    } else if (auto* i = dynamic_cast<TIcon*>(Source)) {
        if (i != this) Take(i->FData, i->FWidth, i->FHeight, i->FPixels);
    } else if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        int w = b->GetWidth(), h = b->GetHeight();
        std::vector<uint32_t> pixels;
        pixels.reserve(static_cast<size_t>(w) * h);
        bool masked = b->GetTransparent();
        // CLR_INVALID has its high byte set and so equals no plain RGB colour: a bitmap that is
        // not transparent hides nothing.
        COLORREF clear = masked ? ColorToRGB(b->GetTransparentColor()) : CLR_INVALID;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF c = b->PixelAt(x, y);
                pixels.push_back(c == clear ? 0
                                            : 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
            }
        // The empty data tells SaveToStream to build a file from the pixels.
        Take(String(), w, h, std::move(pixels));
    } else {
        TGraphic::Assign(Source);
    }
}

void TIcon::AssignTo(TPersistent* Dest)
{
    auto* b = dynamic_cast<TBitmap*>(Dest);
    if (!b) {
        TGraphic::AssignTo(Dest);
        return;
    }
    b->SetPixelFormat(pf24bit);
    b->SetSize(FWidth, FHeight);
    bool anyClear = false;
    for (int y = 0; y < FHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(b->ScanLine(y));
        for (int x = 0; x < FWidth; ++x) {
            uint32_t p = FPixels[static_cast<size_t>(y) * FWidth + x];
            // The bitmap knows only hidden or solid pixels, so alpha is cut in the middle: 127 is
            // hidden, 128 is solid.
            bool clear = (p >> 24) < 128;
            anyClear = anyClear || clear;
            // Red and blue are equal in fuchsia, so this value matches clFuchsia in either byte
            // order.
            row[x] = kOpaque | (clear ? 0xFF00FFu : (p & 0xFFFFFF));
        }
    }
    b->SetTransparentMode(tmFixed);
    b->SetTransparentColor(clFuchsia);
    // An icon without hidden pixels gives an opaque bitmap.
    b->SetTransparent(anyClear);
}

uint32_t TIcon::PixelAt(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
    return FPixels[static_cast<size_t>(Y) * FWidth + X];
}

void TIcon::LoadFromStream(TStream* Stream)
{
    String bytes = ReadGraphicBytes(Stream, "Icon image");
    try {
        // Decoding goes into a local image, and Take runs after it has succeeded. A damaged file
        // therefore leaves the old icon in place.
        IconImage img = DecodeIco(bytes);
        Take(std::move(bytes), img.width, img.height, std::move(img.pixels));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Not enough memory to read an icon of " + std::to_string(bytes.size()) + " bytes");
    }
}

void TIcon::SaveToStream(TStream* Stream)
{
    if (GetEmpty()) throw EInvalidGraphic("An empty icon cannot be written");
    if (!FData.empty()) {
        Stream->WriteBuffer(FData.data(), static_cast<int>(FData.size()));
        return;
    }
    // The directory has one byte for each side, with 0 for 256. The limit also keeps the byte
    // counts below far inside an int.
    if (FWidth > 256 || FHeight > 256)
        throw EInvalidGraphic("An icon of " + std::to_string(FWidth) + " x " + std::to_string(FHeight) +
                              " pixels is larger than an icon file holds (256 pixels a side)");
    uint32_t maskRow = ((FWidth + 31) / 32) * 4;
    // Header, 32-bit pixels and mask: a 32 x 32 icon takes 40 + 4096 + 128 = 4264 bytes.
    uint32_t imageBytes = 40 + static_cast<uint32_t>(FWidth * FHeight * 4) + maskRow * FHeight;
    std::string out;
    PicturePut16(out, 0);
    PicturePut16(out, 1);
    PicturePut16(out, 1);
    out.push_back(static_cast<char>(FWidth & 0xFF));   // 0 stands for 256
    out.push_back(static_cast<char>(FHeight & 0xFF));
    out.push_back(0);
    out.push_back(0);
    PicturePut16(out, 1);
    PicturePut16(out, 32);
    PicturePut32(out, imageBytes);
    // The image follows the 6-byte file header and its single 16-byte entry, at byte 22.
    PicturePut32(out, 6 + 16);
    PicturePut32(out, 40);
    PicturePut32(out, static_cast<uint32_t>(FWidth));
    // Doubled to count the mask rows, as DecodeDib expects when the file is read back.
    PicturePut32(out, static_cast<uint32_t>(FHeight * 2));
    PicturePut16(out, 1);
    PicturePut16(out, 32);
    // The fields so far take 16 bytes. These 24 complete the 40-byte header, with compression and
    // palette count at zero.
    for (int i = 0; i < 6; ++i) PicturePut32(out, 0);
    for (int y = FHeight - 1; y >= 0; --y)
        for (int x = 0; x < FWidth; ++x) PicturePut32(out, FPixels[static_cast<size_t>(y) * FWidth + x]);
    // The mask rows, bottom-up like the colours. Only pixels of alpha 0 get a set bit; partly
    // transparent ones rely on their alpha.
    for (int y = FHeight - 1; y >= 0; --y) {
        std::string row(maskRow, '\0');
        for (int x = 0; x < FWidth; ++x)
            if ((FPixels[static_cast<size_t>(y) * FWidth + x] >> 24) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out += row;
    }
    Stream->WriteBuffer(out.data(), static_cast<int>(out.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (GetEmpty()) return;
    // AlphaBlend takes colours already multiplied by their alpha, while FPixels holds them plain,
    // so a converted copy is drawn.
    TBitmap premultiplied;
    premultiplied.SetSize(FWidth, FHeight);
    for (int y = 0; y < FHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(premultiplied.ScanLine(y));
        for (int x = 0; x < FWidth; ++x) {
            uint32_t p = FPixels[static_cast<size_t>(y) * FWidth + x], a = p >> 24;
            // Divides by 255 with rounding: 200 at alpha 128 gives 100, and at alpha 255 a channel
            // keeps its value.
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
        }
    }
    BLENDFUNCTION blend;
    // Full constant alpha leaves the blending to the pixels' own alpha.
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(ACanvas->GetHandle(), Rect.left, Rect.top, Rect.Width(), Rect.Height(),
               premultiplied.GetCanvas()->GetHandle(), 0, 0, FWidth, FHeight, blend);
}
