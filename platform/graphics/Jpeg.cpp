#include "platform/graphics/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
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

void OutputMessage(j_common_ptr) {}   // warnings stay quiet

[[noreturn]] void JpegError(const char* message) { throw EInvalidGraphic(String("JPEG error: ") + message); }

struct DecodedJpeg {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // 3 bytes per pixel, top-down
};

bool DecodeInto(const String& data, DecodedJpeg& out, ErrorManager& err)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out.rgb[static_cast<size_t>(cinfo.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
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
    DecodedJpeg img;
    ErrorManager err;
    if (!DecodeInto(FData, img, err)) JpegError(err.message);
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(img.width, img.height);
    TPixelRows rows = PixelRows(bmp->GetHandle());
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* src = &img.rgb[static_cast<size_t>(y) * img.width * 3];
        uint32_t* dst = rows.Row(y);
        for (int x = 0; x < img.width; ++x, src += 3) dst[x] = kOpaque | (src[0] << 16) | (src[1] << 8) | src[2];
    }
    rows.Touched();
    FBitmap = std::move(bmp);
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
    if (size <= 0 || size > (int64_t{1} << 31)) JpegError("no image data");
    String bytes(static_cast<size_t>(size), '\0');
    Stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    // Decode once now, so that a broken file is refused here and not later
    // while painting.
    DecodedJpeg img;
    ErrorManager err;
    if (!DecodeInto(bytes, img, err)) JpegError(err.message);
    FData = std::move(bytes);
    FWidth = img.width;
    FHeight = img.height;
    FBitmap.reset();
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
