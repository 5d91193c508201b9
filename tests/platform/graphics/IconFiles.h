#pragma once
// Icon and metafile bytes made in the tests themselves, field by field, so
// that a test can make any field claim what it likes.

#include <cstdint>
#include <string>
#include <vector>

namespace iconfiles {

inline void Le(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void SetLe(std::string& s, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An image of an icon as a device-independent bitmap: `colours` holds each
// pixel's palette index (bits <= 8) or 0xAARRGGBB (24 and 32 bits), rows
// top-down; `hidden` the pixels the mask hides ("" for none).
inline std::string DibImage(int width, int height, int bits, const std::vector<uint32_t>& palette,
                            const std::vector<uint32_t>& colours, const std::string& hidden = "")
{
    std::string s;
    Le(s, 40, 4);
    Le(s, static_cast<uint32_t>(width), 4);
    Le(s, static_cast<uint32_t>(height * 2), 4);
    Le(s, 1, 2);
    Le(s, static_cast<uint32_t>(bits), 2);
    Le(s, 0, 4);
    Le(s, 0, 4);
    Le(s, 0, 4);
    Le(s, 0, 4);
    Le(s, static_cast<uint32_t>(palette.size()), 4);
    Le(s, 0, 4);
    for (uint32_t c : palette) Le(s, c, 4);
    size_t colourRow = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(colourRow, '\0');
        for (int x = 0; x < width; ++x) {
            uint32_t v = colours[static_cast<size_t>(y) * width + x];
            if (bits <= 8) {
                int per = 8 / bits;
                row[x / per] = static_cast<char>(row[x / per] | (v << ((per - 1 - x % per) * bits)));
            } else {
                for (int k = 0; k < bits / 8; ++k) row[x * (bits / 8) + k] = static_cast<char>(v >> (8 * k));
            }
        }
        s += row;
    }
    size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(maskRow, '\0');
        for (int x = 0; x < width; ++x)
            if (!hidden.empty() && hidden[static_cast<size_t>(y) * width + x] == '#')
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        s += row;
    }
    return s;
}

// An icon file of the images, each with its directory entry.
inline std::string IcoFile(const std::vector<std::string>& images)
{
    std::string s;
    Le(s, 0, 2);
    Le(s, 1, 2);
    Le(s, static_cast<uint32_t>(images.size()), 2);
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (const std::string& image : images) {
        Le(s, 0, 4);   // size and colours: the image's own header holds them
        Le(s, 1, 2);
        Le(s, 32, 2);
        Le(s, static_cast<uint32_t>(image.size()), 4);
        Le(s, offset, 4);
        offset += static_cast<uint32_t>(image.size());
    }
    for (const std::string& image : images) s += image;
    return s;
}

// An enhanced metafile of a header and one end record, its frame in
// hundredths of a millimetre.
inline std::string EmfFile(int frameWidth, int frameHeight)
{
    std::string s;
    Le(s, 1, 4);
    Le(s, 88, 4);
    for (int v : {0, 0, 99, 99, 0, 0, frameWidth, frameHeight}) Le(s, static_cast<uint32_t>(v), 4);
    Le(s, 0x464D4520, 4);
    Le(s, 0x10000, 4);
    Le(s, 88 + 20, 4);   // all bytes
    Le(s, 2, 4);         // records
    Le(s, 1, 2);
    Le(s, 0, 2);
    for (int i = 0; i < 7; ++i) Le(s, 0, 4);
    s.resize(88, '\0');
    Le(s, 14, 4);   // the end record
    Le(s, 20, 4);
    Le(s, 0, 4);
    Le(s, 16, 4);
    Le(s, 20, 4);
    return s;
}

// A Windows metafile of a header and the end record, placeable (with its
// bounds and units an inch) unless unitsPerInch is 0.
inline std::string WmfFile(int left, int top, int right, int bottom, int unitsPerInch)
{
    std::string s;
    if (unitsPerInch) {
        Le(s, 0x9AC6CDD7, 4);
        Le(s, 0, 2);
        for (int v : {left, top, right, bottom}) Le(s, static_cast<uint16_t>(v), 2);
        Le(s, static_cast<uint32_t>(unitsPerInch), 2);
        Le(s, 0, 4);
        Le(s, 0, 2);
    }
    Le(s, 1, 2);
    Le(s, 9, 2);
    Le(s, 0x300, 2);
    Le(s, (18 + 6) / 2, 4);   // words
    Le(s, 0, 2);
    Le(s, 3, 4);
    Le(s, 0, 2);
    Le(s, 3, 4);   // the end record: 3 words, function 0
    Le(s, 0, 2);
    return s;
}

}  // namespace iconfiles
