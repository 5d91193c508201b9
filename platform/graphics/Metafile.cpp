// Metafiles kept as bytes: the header is read for the kind and the size, and
// every size it claims is checked against the bytes held.
#include "platform/graphics/Metafile.h"

#include <string>

#include "platform/classes/Streams.h"
#include "platform/graphics/BitmapPixels.h"

namespace {

[[noreturn]] void InvalidMetafile(const std::string& why) { throw EInvalidGraphic("Metafile is not valid: " + why); }

constexpr uint32_t kEmfSignature = 0x464D4520;   // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// In a placeable file these 22 bytes come before the standard header, so WmfLength then starts at
// byte 22 rather than 0.
constexpr size_t kPlaceableHeader = 22;
constexpr size_t kWmfHeader = 18;

struct MetafileHead {
    size_t length = 0;   // bytes that belong to the metafile
    bool enhanced = false;
    int width = 0, height = 0;
};

// Adding half of perInch rounds to the nearest pixel: 1000 units at 1440 an inch give (96000 +
// 720) / 1440 = 67. perInch must not be 0.
int64_t Pixels(int64_t units, int64_t perInch) { return (units * 96 + perInch / 2) / perInch; }

// A size in pixels that a picture may have (0 included: the size is unknown).
bool Sensible(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// The standard header of a Windows metafile at `at`: its claimed length in
// 16-bit words must fit in what follows.
size_t WmfLength(const uint8_t* d, size_t n, size_t at)
{
    // The subtraction is unsigned, so `at` must not exceed n; ReadHead passes 0, or 22 once it
    // knows that n is at least 22.
    if (n - at < kWmfHeader) InvalidMetafile("the metafile header at byte " + std::to_string(at) + " is cut short");
    uint16_t type = PictureU16(d + at), headerWords = PictureU16(d + at + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        InvalidMetafile("no metafile header at byte " + std::to_string(at));
    // Widened before doubling: a claim of 0x80000000 words would wrap to 0 in 32 bits.
    uint64_t length = uint64_t{PictureU32(d + at + 6)} * 2;
    if (length < kWmfHeader || length > n - at)
        InvalidMetafile("the header at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                " bytes, the file holds " + std::to_string(n));
    // Counts from the start of the data, not from `at`: 50 words behind a placeable header give 22
    // + 100 = 122.
    return at + length;
}

// Tells the kind by its signature and throws before anything is returned if a claim does not hold.
// Data with neither signature is tried as a plain Windows metafile, whose width and height stay 0.
MetafileHead ReadHead(const std::string& bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    MetafileHead head;
    if (n >= 44 && PictureU32(d) == 1 && PictureU32(d + 40) == kEmfSignature) {
        if (n < 88) InvalidMetafile("the enhanced metafile header at byte 0 is cut short");
        uint32_t headerSize = PictureU32(d + 4), length = PictureU32(d + 48);
        // Together the tests keep length between 88 and n, so cutting the bytes to it never makes
        // them longer.
        if (headerSize < 88 || length < headerSize || length > n)
            InvalidMetafile("the header at byte 0 claims " + std::to_string(length) + " bytes, the file holds " +
                    std::to_string(n));
        // The frame is given in hundredths of a millimetre.
        int64_t left = static_cast<int32_t>(PictureU32(d + 24)), top = static_cast<int32_t>(PictureU32(d + 28));
        int64_t right = static_cast<int32_t>(PictureU32(d + 32)), bottom = static_cast<int32_t>(PictureU32(d + 36));
        head.width = static_cast<int>(Pixels(right - left, 2540));
        head.height = static_cast<int>(Pixels(bottom - top, 2540));
        // The order of the edges is tested apart from the pixels, because rounding hides a small
        // negative size: -1 unit gives (-96 + 1270) / 2540 = 0, which Sensible accepts.
        if (right < left || bottom < top || !Sensible(Pixels(right - left, 2540), Pixels(bottom - top, 2540)))
            InvalidMetafile("the frame at byte 24 is " + std::to_string(right - left) + " x " + std::to_string(bottom - top) +
                    " hundredths of a millimetre");
        head.enhanced = true;
        head.length = length;
    } else if (n >= 4 && PictureU32(d) == kPlaceableKey) {
        if (n < kPlaceableHeader) InvalidMetafile("the placeable header at byte 0 is cut short");
        // The bounds are signed 16-bit values, so left -100 and right 100 make a width of 200.
        int64_t left = static_cast<int16_t>(PictureU16(d + 6)), top = static_cast<int16_t>(PictureU16(d + 8));
        int64_t right = static_cast<int16_t>(PictureU16(d + 10)), bottom = static_cast<int16_t>(PictureU16(d + 12));
        int64_t inch = PictureU16(d + 14);
        // Has to come before the first call of Pixels, which divides by inch.
        if (inch == 0) InvalidMetafile("the placeable header at byte 0 gives 0 units an inch");
        if (right < left || bottom < top || !Sensible(Pixels(right - left, inch), Pixels(bottom - top, inch)))
            InvalidMetafile("the bounds at byte 6 are " + std::to_string(right - left) + " x " + std::to_string(bottom - top) +
                    " at " + std::to_string(inch) + " units an inch");
        head.length = WmfLength(d, n, kPlaceableHeader);
        head.width = static_cast<int>(Pixels(right - left, inch));
        head.height = static_cast<int>(Pixels(bottom - top, inch));
    } else {
        head.length = WmfLength(d, n, 0);
    }
    return head;
}

}  // namespace

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source)
{
    auto* m = dynamic_cast<TMetafile*>(Source);
    // Only a source of another class goes to the base class; nullptr falls through and clears the
    // fields below.
    if (Source && !m) {
        TGraphic::Assign(Source);
        return;
    }
    // Assigning a metafile to itself changes nothing and so sends no Changed.
    if (m == this) return;
    FData = m ? m->FData : String();
    FEnhanced = m && m->FEnhanced;
    FWidth = m ? m->FWidth : 0;
    FHeight = m ? m->FHeight : 0;
    Changed();
}

void TMetafile::SetWidth(int Value)
{
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

void TMetafile::SetHeight(int Value)
{
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TMetafile::LoadFromStream(TStream* Stream)
{
    int64_t start = Stream->GetPosition();
    String bytes = ReadGraphicBytes(Stream, "Metafile");
    // ReadHead throws on bad data while the fields are still untouched, which is why they are set
    // only afterwards.
    MetafileHead head = ReadHead(bytes);
    bytes.resize(head.length);
    // Places the stream right behind the metafile, for whatever follows it: a start of 10 and a
    // length of 122 give 132.
    Stream->SetPosition(start + static_cast<int64_t>(head.length));
    FData = std::move(bytes);
    FEnhanced = head.enhanced;
    FWidth = head.width;
    FHeight = head.height;
    Changed();
}

void TMetafile::SaveToStream(TStream* Stream)
{
    // Writes the bytes as read, so a size set through SetWidth or SetHeight is not saved. An empty
    // metafile writes nothing.
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<int>(FData.size()));
}

void TMetafile::Draw(TCanvas*, const TRect&) {}
