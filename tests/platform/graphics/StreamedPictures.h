#pragma once
// Pictures in component streams, for the tests of what a component keeps of
// them: a bitmap whose every pixel differs from its neighbours', a pixel by
// pixel comparison, and the binary block that stores a picture under a
// property path, found and replaced.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/graphics/Graphics.h"

namespace testsupport {

inline void PaintPattern(TBitmap* Bitmap, int Width, int Height, int Seed)
{
    Bitmap->SetSize(Width, Height);
    for (int y = 0; y < Height; ++y) {
        uint8_t* row = Bitmap->ScanLine(y);
        for (int x = 0; x < Width; ++x) {
            row[x * 4] = static_cast<uint8_t>(Seed + 40 * x);
            row[x * 4 + 1] = static_cast<uint8_t>(Seed + 70 * y);
            row[x * 4 + 2] = static_cast<uint8_t>(Seed * 3 + x * y);
        }
    }
}

inline void ExpectSamePixels(TGraphic* A, TGraphic* B)
{
    auto* a = dynamic_cast<TBitmap*>(A);
    auto* b = dynamic_cast<TBitmap*>(B);
    ASSERT_TRUE(a && b) << "two bitmaps";
    ASSERT_EQ(a->GetWidth(), b->GetWidth());
    ASSERT_EQ(a->GetHeight(), b->GetHeight());
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x) ASSERT_EQ(a->PixelAt(x, y), b->PixelAt(x, y)) << x << "," << y;
}

// The binary block stored under the property path Path ("Glyph.Data").
struct TBinaryBlock {
    size_t Tag = std::string::npos;   // of the vaBinary tag
    uint32_t Length = 0;
    size_t Data() const { return Tag + 5; }
};

inline TBinaryBlock BinaryBlockOf(const std::string& Bytes, const std::string& Path)
{
    TBinaryBlock block;
    const std::string named = std::string(1, static_cast<char>(Path.size())) + Path;
    const size_t at = Bytes.find(named);
    if (at == std::string::npos || at + named.size() + 5 > Bytes.size()) return block;
    block.Tag = at + named.size();
    std::memcpy(&block.Length, Bytes.data() + block.Tag + 1, 4);
    return block;
}

inline std::string BinaryDataOf(const std::string& Bytes, const std::string& Path)
{
    const TBinaryBlock block = BinaryBlockOf(Bytes, Path);
    return block.Tag == std::string::npos ? std::string() : Bytes.substr(block.Data(), block.Length);
}

// Bytes with the block stored under Path holding Data (its length with it).
inline std::string WithBinaryBlock(const std::string& Bytes, const std::string& Path, const std::string& Data)
{
    const TBinaryBlock block = BinaryBlockOf(Bytes, Path);
    if (block.Tag == std::string::npos) {
        ADD_FAILURE() << "no block " << Path;
        return Bytes;
    }
    std::string out = Bytes;
    const auto length = static_cast<uint32_t>(Data.size());
    out.replace(block.Data(), block.Length, Data);
    std::memcpy(&out[block.Tag + 1], &length, 4);
    return out;
}

}  // namespace testsupport
