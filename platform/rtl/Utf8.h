#pragma once
// Walking UTF-8 text one code point at a time. A byte that does not start a
// well-formed sequence counts as one code point of its own, so that counting,
// cutting and joining never lose or invent bytes.

#include <cstddef>
#include <string>

namespace rtl_utf8 {

// Length in bytes of the code point starting at S[I] (1 for a malformed byte).
inline std::size_t SequenceLength(const std::string& S, std::size_t I)
{
    auto b = static_cast<unsigned char>(S[I]);
    std::size_t n;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    else return 1;
    if (I + n > S.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(S[I + k]) & 0xC0) != 0x80) return 1;
    auto b1 = static_cast<unsigned char>(S[I + 1]);
    if (b == 0xE0 && b1 < 0xA0) return 1;          // overlong
    if (b == 0xED && b1 >= 0xA0) return 1;         // surrogate
    if (b == 0xF0 && b1 < 0x90) return 1;          // overlong
    if (b == 0xF4 && b1 >= 0x90) return 1;         // beyond U+10FFFF
    return n;
}

// True when the code point at S[I] is a well-formed sequence.
inline bool WellFormedAt(const std::string& S, std::size_t I)
{
    auto b = static_cast<unsigned char>(S[I]);
    return b < 0x80 || SequenceLength(S, I) > 1;
}

// True when every byte of S belongs to a well-formed sequence.
inline bool WellFormed(const std::string& S)
{
    for (std::size_t i = 0; i < S.size(); i += SequenceLength(S, i))
        if (!WellFormedAt(S, i)) return false;
    return true;
}

// Decodes the code point at S[I] and advances I. A malformed byte decodes as U+FFFD.
inline char32_t Next(const std::string& S, std::size_t& I)
{
    auto b = static_cast<unsigned char>(S[I]);
    std::size_t n = SequenceLength(S, I);
    if (n == 1) {
        ++I;
        return b < 0x80 ? char32_t(b) : char32_t(0xFFFD);
    }
    char32_t c = b & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(S[I + k]) & 0x3F);
    I += n;
    return c;
}

inline void Append(std::string& Out, char32_t C)
{
    if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = 0xFFFD;
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// Byte offset of the code point with 0-based index Cp (S.size() when past the end).
inline std::size_t ByteOffset(const std::string& S, std::size_t Cp)
{
    std::size_t i = 0;
    while (Cp > 0 && i < S.size()) {
        i += SequenceLength(S, i);
        --Cp;
    }
    return i;
}

// Number of code points in S[0, Bytes).
inline std::size_t CountTo(const std::string& S, std::size_t Bytes)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < Bytes && i < S.size(); i += SequenceLength(S, i)) ++n;
    return n;
}

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
inline std::u16string ToUtf16(const std::string& S)
{
    std::u16string out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size();) {
        char32_t c = Next(S, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// UTF-16 back to UTF-8; a lone surrogate has no UTF-8 form and reads as
// the replacement character.
inline std::string FromUtf16(const std::u16string& S)
{
    std::string out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size(); ++i) {
        char32_t c = S[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (S[i + 1] - 0xDC00);
            ++i;
        }
        Append(out, c);
    }
    return out;
}

}  // namespace rtl_utf8
