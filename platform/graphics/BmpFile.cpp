// Reading and writing bitmaps: BMP files in the common uncompressed layouts,
// and PNG files read through cairo.
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/graphics/BitmapPixels.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// Being noreturn, it lets the checks below stand as plain statements: code after a failed one is
// never reached.
[[noreturn]] void InvalidBitmap(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

// Refuses a claimed size beyond what a picture may be.
void CheckSize(int64_t width, int64_t height)
{
    std::string fault = PictureSizeFault(width, height);
    if (!fault.empty()) InvalidBitmap(fault);
}

// The position of the lowest set bit and the width of a colour mask.
struct MaskField {
    int shift = 0, bits = 0;
    uint32_t mask = 0;
    explicit MaskField(uint32_t m = 0) : mask(m)
    {
        // A zero mask has no lowest bit, and the search below would shift past the width of the
        // type. It stays at bits 0, for which Get answers 0.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // Scales a field to 0..255. Wide fields lose their low bits; narrow ones are stretched with
    // rounding, so that the largest value reaches 255. With mask 0x03E0 (shift 5, 5 bits), a field
    // value of 16 gives (16 * 255 + 15) / 31 = 132 and 31 gives 255.
    uint32_t Get(uint32_t v) const
    {
        if (!bits) return 0;
        uint32_t x = (v & mask) >> shift;
        return bits >= 8 ? x >> (bits - 8) : (x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
    }
};

// The depth of the file travels along with the pixels because LoadFromStream derives the pixel
// format from it.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, top-down
    int bitCount = 0;
};

// Checks header, masks, palette and pixel range against the file size before it allocates the
// pixels, so the decoding loops can read rows without further bounds checks. Each failed check
// throws EInvalidGraphic through InvalidBitmap.
Decoded DecodeBmp(const std::string& bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    // 26 bytes are the file header of 14 and the smallest info header of 12; the fixed reads up to
    // byte 17 rely on this.
    if (n < 14 + 12 || d[0] != 'B' || d[1] != 'M') InvalidBitmap("no bitmap file header");
    uint32_t offBits = PictureU32(d + 10);
    uint32_t hdr = PictureU32(d + 14);
    // In 64 bits: a header size near 4 GB must not wrap round to a small one.
    if (hdr < 12 || uint64_t{14} + hdr > n)
        InvalidBitmap("the header at byte 14 claims " + std::to_string(hdr) + " bytes, the file holds " + std::to_string(n));
    const uint8_t* h = d + 14;
    Decoded out;
    int64_t width, height;
    int bitCount;
    uint32_t compression = 0, clrUsed = 0;
    int paletteEntry = 4;
    if (hdr == 12) {   // the old core header
        // This header has 16-bit sides and no fields for compression or used colours, which
        // therefore keep their zeros.
        width = PictureU16(h + 4);
        height = static_cast<int16_t>(PictureU16(h + 6));
        bitCount = PictureU16(h + 10);
        paletteEntry = 3;
    } else {
        if (hdr < 40) InvalidBitmap("a header of " + std::to_string(hdr) + " bytes at byte 14");
        width = static_cast<int32_t>(PictureU32(h + 4));
        height = static_cast<int32_t>(PictureU32(h + 8));
        bitCount = PictureU16(h + 14);
        compression = PictureU32(h + 16);
        clrUsed = PictureU32(h + 32);
    }
    bool topDown = height < 0;
    // A negative height marks rows stored from the top. In 64 bits even -2147483648 can be
    // negated; CheckSize then refuses it as too tall.
    if (topDown) height = -height;
    CheckSize(width, height);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        InvalidBitmap(std::to_string(bitCount) + " bits per pixel");
    // Masks: given after the header for BI_BITFIELDS, else the usual layouts.
    uint32_t rm = 0, gm = 0, bm = 0;
    // Marks the first byte behind the header, moved on when separate masks follow. The palette
    // starts here, and the pixels may not begin before it.
    size_t after = 14 + hdr;
    if (compression == 3) {
        if (bitCount != 16 && bitCount != 32) InvalidBitmap("colour masks with " + std::to_string(bitCount) + " bits per pixel");
        // A header of 52 bytes or more contains the masks itself. With the 40-byte one they are
        // the 12 bytes that follow, which the header check has not covered and which need a check
        // of their own.
        if (hdr >= 52) {
            rm = PictureU32(h + 40), gm = PictureU32(h + 44), bm = PictureU32(h + 48);
        } else {
            if (after + 12 > n) InvalidBitmap("the colour masks at byte " + std::to_string(after) + " are cut short");
            rm = PictureU32(d + after), gm = PictureU32(d + after + 4), bm = PictureU32(d + after + 8);
            after += 12;
        }
    } else if (compression != 0) {
        InvalidBitmap("compression " + std::to_string(compression) + " is not read");   // run-length and embedded formats
    } else if (bitCount == 16) {
        // Uncompressed 16-bit pixels use five bits per channel; the top bit is ignored.
        rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
    }
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        // A count of zero stands for the full palette, 16 colours at 4 bits. The cap of 256 is
        // tested first and keeps the size calculation small.
        uint32_t count = clrUsed ? clrUsed : (1u << bitCount);
        if (count > 256 || after + static_cast<size_t>(count) * paletteEntry > n)
            InvalidBitmap("a palette of " + std::to_string(count) + " colours at byte " + std::to_string(after));
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = d + after + i * paletteEntry;
            // Entries are stored blue, green, red; the fourth byte, where there is one, is
            // skipped.
            palette.push_back((p[2] << 16) | (p[1] << 8) | p[0]);
        }
    }
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which become 4
    // units or 16 bytes.
    size_t rowBytes = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // Divides the bytes available by the row size instead of multiplying height by it, so a large
    // claim cannot overflow. The row size is at least 4 here, because CheckSize has ruled out a
    // zero width.
    if (offBits < after || offBits > n || (n - offBits) / rowBytes < static_cast<size_t>(height))
        InvalidBitmap("the pixels at byte " + std::to_string(offBits) + " need " + std::to_string(rowBytes * height) +
                " bytes, the file holds " + std::to_string(n));
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bitCount = bitCount;
    out.pixels.resize(static_cast<size_t>(width) * height);
    MaskField rf(rm), gf(gm), bf(bm);
    for (int y = 0; y < height; ++y) {
        // Rows normally run from the bottom up: with height 3, output row 0 comes from stored row
        // 2.
        const uint8_t* row = d + offBits + rowBytes * (topDown ? y : height - 1 - y);
        uint32_t* dst = &out.pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            uint32_t c = 0;
            if (bitCount <= 8) {
                int per = 8 / bitCount;
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits a byte 0x3A
                // gives index 3 for x = 0 (shift 4) and 10 for x = 1 (shift 0).
                uint32_t index = (row[x / per] >> ((per - 1 - x % per) * bitCount)) & ((1u << bitCount) - 1);
                // A palette may be shorter than the depth allows; an index beyond it turns black
                // instead of reading past the end.
                c = index < palette.size() ? palette[index] : 0;
            } else if (bitCount == 24) {
                const uint8_t* p = row + x * 3;
                c = (p[2] << 16) | (p[1] << 8) | p[0];
            } else if (bitCount == 32 && compression == 0) {
                const uint8_t* p = row + x * 4;
                // The fourth byte of a 32-bit pixel is dropped, so alpha in a BMP has no effect.
                c = (p[2] << 16) | (p[1] << 8) | p[0];
            } else {
                uint32_t v = bitCount == 16 ? PictureU16(row + x * 2) : PictureU32(row + x * 4);
                c = (rf.Get(v) << 16) | (gf.Get(v) << 8) | bf.Get(v);
            }
            dst[x] = kOpaque | c;
        }
    }
    return out;
}

struct PngReader {
    // Borrowed, not owned: the string has to outlive the decoding call.
    const std::string* bytes;
    size_t pos = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* r = static_cast<PngReader*>(closure);
    // Since pos never passes the size, the subtraction cannot wrap. A request for more than is
    // left fails whole, without a partial copy.
    if (r->bytes->size() - r->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// The first byte is widened to unsigned before its shift, as 0x80 and above would not fit a signed
// int when moved up by 24.
uint32_t BE32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Walks the chunks of a PNG file before it is decoded: its size must be one a
// picture may have, and its compressed data must be able to hold it (deflate
// packs at most 1032 bytes into one), so that a small file cannot make the
// decoder allocate gigabytes for pixels it does not have.
void CheckPngClaim(const std::string& bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    int64_t width = -1, height = -1;
    int bitsPerPixel = 0;
    uint64_t compressed = 0;
    // Starts behind the 8-byte signature, which LoadFromStream has already compared.
    for (size_t pos = 8; pos < n;) {
        // A chunk takes 12 bytes besides its body: length, type and checksum of 4 each. This test
        // must come first, or the subtraction of 12 in the next one would wrap.
        if (n - pos < 12) InvalidBitmap("the PNG chunk at byte " + std::to_string(pos) + " is cut short");
        uint64_t length = BE32(d + pos);
        if (length > n - pos - 12)
            InvalidBitmap("the PNG chunk at byte " + std::to_string(pos) + " claims " + std::to_string(length) +
                    " bytes, the file holds " + std::to_string(n));
        const uint8_t* type = d + pos + 4;
        const uint8_t* body = d + pos + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            width = BE32(body);
            height = BE32(body + 4);
            // Samples per pixel, indexed by colour type: type 2 has 3 and type 6 has 4, so 8-bit
            // samples of type 6 make 32 bits per pixel. Undefined types count as 0.
            static const int channels[] = {1, 0, 3, 1, 2, 0, 4};
            int colourType = body[9];
            bitsPerPixel = body[8] * (colourType <= 6 ? channels[colourType] : 0);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Image data may be spread over several chunks, so their lengths are summed.
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + length;
    }
    // The sides are read as unsigned 32-bit values, so -1 can only mean that no header chunk was
    // met.
    if (width < 0) InvalidBitmap("a PNG file without its header chunk");
    CheckSize(width, height);
    // Each row unpacks to one filter byte plus its packed pixels. 1000 x 1000 at 24 bits needs
    // 1000 * 3001 = 3001000 bytes; divided by 1032 that is 2907, so with the allowance of 64 at
    // least 2843 compressed bytes must be present.
    uint64_t raw = static_cast<uint64_t>(height) * (1 + (static_cast<uint64_t>(width) * bitsPerPixel + 7) / 8);
    if (raw / 1032 > compressed + 64)
        InvalidBitmap("the PNG file's " + std::to_string(compressed) + " bytes of image data cannot hold " +
                std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

}  // namespace

void TBitmap::LoadFromPng(const String& Bytes)
{
    CheckPngClaim(Bytes);
    PngReader reader{&Bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    // Set up before the status is tested, so the surface is released on the throwing paths too.
    // cairo answers failure with an error surface, not with null, and that may be destroyed as
    // well.
    auto release = guard::on_exit([&] { cairo_surface_destroy(s); });
    // The decoder reports every damage of the data as lack of memory; the
    // size was checked above, so whatever it reports is taken as damage.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) InvalidBitmap("the PNG data is damaged");
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Only ARGB32 carries alpha in the top byte; for another format that byte is masked off below
    // and not taken for transparency.
    bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    CheckSize(w, h);
    // The old image is given up only now, after the data has been decoded, so damaged data leaves
    // it in place.
    NewImage(w, h, false);
    TPixelRows to = PixelRows(FHandle);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    bool anyClear = false;
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<long>(y) * stride);
        uint32_t* dst = to.Row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t p = src[x];
            // Partial transparency becomes all or nothing: alpha 127 turns clear, 128 stays as a
            // solid pixel.
            uint32_t a = p >> 24;
            if (!alpha) {
                dst[x] = kOpaque | (p & 0xFFFFFF);
            } else if (a < 128) {
                dst[x] = kOpaque | 0xFF00FF;   // clFuchsia, the transparent colour
                anyClear = true;
            } else {
                // Premultiplied: bring each channel back to its full value.
                auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                // With alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128. The division is
                // sound as alpha is at least 128 in this branch, and the cap at 255 catches a
                // channel larger than its alpha.
                dst[x] = kOpaque | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
            }
        }
    }
    to.Touched();
    FPixelFormat = alpha ? pf32bit : pf24bit;
    // Sets the fields directly, because the setters would each report a change; LoadFromStream
    // reports once at its end.
    if (anyClear) {
        FTransparent = true;
        FTransparentMode = tmFixed;
        FTransparentColor = clFuchsia;
    }
}

void TBitmap::LoadFromStream(TStream* Stream)
{
    // Kept because the picture may begin in the middle of the stream, while SetPosition counts
    // from the start of it.
    int64_t start = Stream->GetPosition();
    int64_t size = Stream->GetSize() - start;
    if (size <= 0 || size >= (int64_t{1} << 31)) InvalidBitmap("a stream of " + std::to_string(size) + " bytes");
    try {
        String bytes(static_cast<size_t>(size), '\0');
        Stream->ReadBuffer(bytes.data(), static_cast<int>(size));
        // The content decides the format, not a file name. Whatever lacks the PNG signature goes
        // to DecodeBmp, which insists on its own.
        if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
            LoadFromPng(bytes);
        } else {
            Decoded img = DecodeBmp(bytes);
            // A stream may hold more after the bitmap: leave it unread.
            uint32_t fileSize = PictureU32(reinterpret_cast<const uint8_t*>(bytes.data()) + 2);
            // ReadBuffer has moved to the end, so the position is set back behind the bitmap: one
            // of 1078 bytes that began at 100 leaves it at 1178. A size field that is too small or
            // exceeds the data is ignored, and the stream then stays at its end.
            if (fileSize >= 14 && fileSize <= bytes.size()) Stream->SetPosition(start + fileSize);
            NewImage(img.width, img.height, false);
            TPixelRows to = PixelRows(FHandle);
            for (int y = 0; y < img.height; ++y)
                std::memcpy(to.Row(y), &img.pixels[static_cast<size_t>(y) * img.width],
                            static_cast<size_t>(img.width) * 4);
            to.Touched();
            static const std::map<int, TPixelFormat> formats = {
                {1, pf1bit}, {4, pf4bit}, {8, pf8bit}, {16, pf16bit}, {24, pf24bit}, {32, pf32bit}};
            // The lookup cannot fail, as DecodeBmp refuses depths other than these six.
            FPixelFormat = formats.at(img.bitCount);
            FTransparent = false;
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Not enough memory to read a bitmap of " + std::to_string(size) + " bytes");
    }
    Changed();
}

void TBitmap::SaveToStream(TStream* Stream)
{
    int w = FWidth, h = FHeight;
    TPixelRows rows = PixelRows(FHandle);
    // Formats without a branch below, pfDevice and pf16bit among them, are written with 24 bits. A
    // pf4bit bitmap is written with 8.
    int bitCount = 24;
    std::vector<uint32_t> palette;
    std::map<uint32_t, int> index;
    if (FPixelFormat == pf1bit) {
        bitCount = 1;
        // The order matters: a set bit stands for entry 1, so the row loop sets bits for white
        // pixels only.
        palette = {0x000000, 0xFFFFFF};
    } else if (FPixelFormat == pf4bit || FPixelFormat == pf8bit) {
        bitCount = 8;
        for (int y = 0; y < h && palette.size() <= 256; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = rows.Row(y)[x] & 0xFFFFFF;
                // A colour gets the next free index at its first appearance; emplace refuses
                // repeats. The search ends at the 257th colour, when it is clear that an exact
                // palette is impossible.
                if (index.emplace(c, static_cast<int>(palette.size())).second) palette.push_back(c);
                if (palette.size() > 256) break;
            }
        if (palette.size() > 256) {
            // More colours than a palette holds: the even 3-3-2 palette.
            palette.clear();
            // The empty index is what sends the row loop to its computed 3-3-2 index. Colour
            // 0xFF8040 gives 7 << 5 | 4 << 2 | 1 = 241, and entry 241 built below is 0xFF9155, the
            // nearest that palette offers by cutting off low bits.
            index.clear();
            for (uint32_t i = 0; i < 256; ++i)
                palette.push_back((((i >> 5) * 255 / 7) << 16) | ((((i >> 2) & 7) * 255 / 7) << 8) | ((i & 3) * 85));
        }
    } else if (FPixelFormat == pf32bit) {
        bitCount = 32;
    }
    size_t rowBytes = ((static_cast<size_t>(w) * bitCount + 31) / 32) * 4;
    // The pixels follow the 14 and 40 header bytes and the palette: byte 54 without one, 62 for
    // the two colours of a one-bit file, 1078 for 256 colours.
    uint32_t offBits = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
    std::string out;
    out.reserve(offBits + rowBytes * h);
    out += "BM";
    // The total length, by which LoadFromStream later finds the end of the bitmap within a longer
    // stream.
    PicturePut32(out, static_cast<uint32_t>(offBits + rowBytes * h));
    PicturePut32(out, 0);
    PicturePut32(out, offBits);
    PicturePut32(out, 40);
    PicturePut32(out, static_cast<uint32_t>(w));
    // A positive height announces rows from the bottom up, which is why the loop below counts down
    // from h - 1.
    PicturePut32(out, static_cast<uint32_t>(h));
    PicturePut16(out, 1);
    PicturePut16(out, static_cast<uint16_t>(bitCount));
    PicturePut32(out, 0);
    PicturePut32(out, static_cast<uint32_t>(rowBytes * h));
    PicturePut32(out, 3780);   // 96 dots per inch
    PicturePut32(out, 3780);
    PicturePut32(out, static_cast<uint32_t>(palette.size()));
    PicturePut32(out, 0);
    for (uint32_t c : palette) PicturePut32(out, c);
    std::string row(rowBytes, '\0');
    for (int y = h - 1; y >= 0; --y) {
        // The one-bit case only ever sets bits, so bits of the previous row would show through
        // without this. It also keeps the padding and the fourth byte of 32-bit pixels at zero.
        std::fill(row.begin(), row.end(), '\0');
        const uint32_t* src = rows.Row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t c = src[x] & 0xFFFFFF;
            if (bitCount == 1) {
                // Pixel 10 is bit 0x80 >> 2 = 0x20 of byte 1.
                if (c == 0xFFFFFF) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            } else if (bitCount == 8) {
                auto it = index.find(c);
                int i = it != index.end() ? it->second
                                          : static_cast<int>((((c >> 16) & 0xFF) >> 5) << 5 |
                                                             (((c >> 8) & 0xFF) >> 5) << 2 | ((c & 0xFF) >> 6));
                row[x] = static_cast<char>(i);
            } else {
                char* p = &row[static_cast<size_t>(x) * (bitCount / 8)];
                p[0] = static_cast<char>(c & 0xFF);
                p[1] = static_cast<char>((c >> 8) & 0xFF);
                p[2] = static_cast<char>((c >> 16) & 0xFF);
            }
        }
        out += row;
    }
    Stream->WriteBuffer(out.data(), static_cast<int>(out.size()));
}

void SaveBitmapAsPng(TBitmap& Bitmap, TStream* Stream)
{
    int w = Bitmap.GetWidth(), h = Bitmap.GetHeight();
    // Checked first, as an empty bitmap has no rows for ScanLine to hand out.
    if (w == 0 || h == 0) throw EInvalidGraphic("An empty bitmap cannot be written as PNG");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto release = guard::on_exit([&] { cairo_surface_destroy(s); });
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw EOutOfResources("Not enough memory to write a PNG of " + std::to_string(w) + " x " + std::to_string(h) +
                              " pixels");
    bool masked = Bitmap.GetTransparent();
    // Looked up once before the loop, since automatic mode reads a pixel of the bitmap. Without
    // transparency the value is not used, because masked is tested first.
    uint32_t clear = masked ? ColorToRGB(Bitmap.GetTransparentColor()) : 0xFFFFFFFFu;
    // For red, the COLORREF 0x0000FF becomes 0xFF0000 and can be compared with the pixels
    // directly.
    clear = (clear & 0xFF) << 16 | (clear & 0xFF00) | ((clear >> 16) & 0xFF);   // COLORREF to 0xRRGGBB
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(Bitmap.ScanLine(y));
        auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<long>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t c = src[x] & 0xFFFFFF;
            // ARGB32 wants channels multiplied by alpha. With only 0 and 255 in use this needs no
            // arithmetic: clear pixels are all zero and solid ones keep their colour.
            dst[x] = masked && c == clear ? 0 : 0xFF000000u | c;
        }
    }
    // The pixels were written past cairo, which has to be told before it encodes them.
    cairo_surface_mark_dirty(s);
    std::string out;
    cairo_status_t status = cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            // The callback is a plain function pointer and cannot capture, so the output string
            // comes in through closure.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    // Tested before anything goes to Stream, so a failed encoding leaves no partial PNG there.
    if (status != CAIRO_STATUS_SUCCESS) throw EInvalidGraphic("The bitmap could not be written as PNG");
    Stream->WriteBuffer(out.data(), static_cast<int>(out.size()));
}
