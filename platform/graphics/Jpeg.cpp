#include "platform/graphics/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/classes/Streams.h"
#include "platform/graphics/BitmapPixels.h"

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the call that started the work, where the message is turned
// into an exception once libjpeg's frames are gone.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}   // nothing is printed: a refused file is reported by the exception

// Warnings that say nothing about the pixels. Every other warning means a
// damaged or truncated file, whose picture would be partly made up: refused.
bool Harmless(int code) { return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC; }

void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && !Harmless(cinfo->err->msg_code)) (*cinfo->err->error_exit)(cinfo);
}

[[noreturn]] void JpegError(const std::string& message) { throw EInvalidGraphic("JPEG error: " + message); }

// One decompression. Its steps are separate functions that return false when
// libjpeg gave up (jumping back to them); between the steps our own code
// checks, allocates and may throw, with the decompressor cleaned up by its
// destructor. No object with a destructor lives inside a step.
struct Decompressor {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Decompressor()
    {
        std::memset(&cinfo, 0, sizeof cinfo);   // destroying a struct never created is then harmless
        err.message[0] = 0;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

bool ReadHeader(Decompressor& d, const String& data)
{
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = ErrorExit;
    d.err.pub.output_message = OutputMessage;
    d.err.pub.emit_message = EmitMessage;
    if (setjmp(d.err.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&d.cinfo, TRUE);
    d.cinfo.out_color_space = JCS_RGB;
    return true;
}

bool Start(Decompressor& d)
{
    if (setjmp(d.err.jump)) return false;
    jpeg_start_decompress(&d.cinfo);
    return true;
}

bool ReadRows(Decompressor& d, uint8_t* line, const TPixelRows& rows)
{
    if (setjmp(d.err.jump)) return false;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        uint32_t* dst = rows.Row(static_cast<int>(d.cinfo.output_scanline));
        JSAMPROW row = line;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
        const uint8_t* src = line;
        for (JDIMENSION x = 0; x < d.cinfo.output_width; ++x, src += 3)
            dst[x] = kOpaque | (src[0] << 16) | (src[1] << 8) | src[2];
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

// Sequential Huffman-coded data spends at least two bits on every 8 x 8 block
// of every component (the shortest code for "no change" and for "end of
// block"), so a file claiming more blocks than its bytes can hold is refused
// before its pixels are allocated. Progressive and arithmetic-coded files can
// be denser; the picture size limit bounds them.
void CheckDataHoldsClaim(const jpeg_decompress_struct& cinfo, size_t bytes)
{
    if (cinfo.progressive_mode || cinfo.arith_code) return;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += uint64_t{cinfo.comp_info[i].width_in_blocks} * cinfo.comp_info[i].height_in_blocks;
    if (blocks / 4 > bytes)
        JpegError("the file's " + std::to_string(bytes) + " bytes cannot hold an image of " +
                  std::to_string(cinfo.image_width) + " x " + std::to_string(cinfo.image_height) + " pixels");
}

// Decodes the whole file into a new bitmap, or throws EInvalidGraphic
// (damaged data, a claim beyond the limits) or EOutOfResources.
std::unique_ptr<TBitmap> Decode(const String& data)
{
    Decompressor d;
    if (!ReadHeader(d, data)) JpegError(d.err.message);
    std::string fault = PictureSizeFault(d.cinfo.image_width, d.cinfo.image_height);
    if (!fault.empty()) JpegError(fault);
    CheckDataHoldsClaim(d.cinfo, data.size());
    if (!Start(d)) JpegError(d.err.message);
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height));
    std::vector<uint8_t> line(static_cast<size_t>(d.cinfo.output_width) * 3);
    TPixelRows rows = PixelRows(bmp->GetHandle());
    if (!ReadRows(d, line.data(), rows)) JpegError(d.err.message);
    rows.Touched();
    return bmp;
}

std::unique_ptr<TBitmap> Decoded(const String& data)
{
    try {
        return Decode(data);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Not enough memory to decode a JPEG image");
    }
}

bool EncodeFrom(const std::vector<uint8_t>& rgb, int width, int height, int quality, bool gray,
                unsigned char** buffer, unsigned long* size, ErrorManager& err)
{
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (gray) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::GetWidth()
{
    if (FBitmap) return FBitmap->GetWidth();
    return FWidth;
}

int TJPEGImage::GetHeight()
{
    if (FBitmap) return FBitmap->GetHeight();
    return FHeight;
}

void TJPEGImage::Assign(TPersistent* Source)
{
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        if (j == this) return;
        FData = j->FData;
        FWidth = j->FWidth;
        FHeight = j->FHeight;
        CompressionQuality = j->CompressionQuality;
        Grayscale = j->Grayscale;
        FBitmap.reset();
        if (j->FBitmap) {
            FBitmap = std::make_unique<TBitmap>();
            FBitmap->Assign(j->FBitmap.get());
        }
        Changed();
    } else if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        // Taking a bitmap makes a new JPEG of it at once.
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(b);
        FData.clear();
        JPEGNeeded();
        Changed();
    } else {
        TGraphic::Assign(Source);
    }
}

void TJPEGImage::AssignTo(TPersistent* Dest)
{
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        b->Assign(GetEmpty() ? nullptr : GetBitmap());
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TJPEGImage::NewBitmap()
{
    FBitmap.reset();
    FData.clear();
    FWidth = FHeight = 0;
    Changed();
}

TBitmap* TJPEGImage::GetBitmap()
{
    DIBNeeded();
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

void TJPEGImage::DIBNeeded()
{
    if (FBitmap || FData.empty()) return;
    FBitmap = Decoded(FData);
}

void TJPEGImage::JPEGNeeded()
{
    if (!FData.empty() || !FBitmap || FBitmap->GetEmpty()) return;
    int w = FBitmap->GetWidth(), h = FBitmap->GetHeight();
    TPixelRows rows = PixelRows(FBitmap->GetHandle());
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = rows.Row(y);
        uint8_t* dst = &rgb[static_cast<size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x, dst += 3) {
            dst[0] = (src[x] >> 16) & 0xFF;
            dst[1] = (src[x] >> 8) & 0xFF;
            dst[2] = src[x] & 0xFF;
        }
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager err;
    int quality = CompressionQuality < 1 ? 1 : CompressionQuality > 100 ? 100 : CompressionQuality;
    bool ok = EncodeFrom(rgb, w, h, quality, Grayscale, &buffer, &size, err);
    if (ok) FData.assign(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    if (!ok) JpegError(err.message);
    FWidth = w;
    FHeight = h;
}

void TJPEGImage::LoadFromStream(TStream* Stream)
{
    int64_t size = Stream->GetSize() - Stream->GetPosition();
    if (size <= 0 || size >= (int64_t{1} << 31)) JpegError("no image data");
    String bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EOutOfResources("Not enough memory to read a JPEG image of " + std::to_string(size) + " bytes");
    }
    Stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    // Decoded once, now: a broken file is refused here and not later while
    // painting, and the image keeps what it held until the whole file is read.
    std::unique_ptr<TBitmap> bmp = Decoded(bytes);
    FData = std::move(bytes);
    FWidth = bmp->GetWidth();
    FHeight = bmp->GetHeight();
    FBitmap = std::move(bmp);
    Changed();
}

void TJPEGImage::SaveToStream(TStream* Stream)
{
    JPEGNeeded();
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<int>(FData.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    TBitmap* b = GetBitmap();
    if (!b->GetEmpty()) ACanvas->StretchDraw(Rect, b);
}
