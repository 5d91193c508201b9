#pragma once
// The plain search of a literal in texts, for the LIKE '%text%' where case
// counts: used by the criteria and by a controller searching its stored
// texts in place.

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rtl/System.h"

// Whether the literal occurs in the text: std::string_view::find's answer.
// The literal's first two bytes are made ready once and, for a run of
// texts, the places where the literal fits in a short text of each length.
// A short text kept inside its String (as most field texts are) is searched
// 16 bytes at once: the places where both bytes match, then the rest in
// place; any other text by memchr for the first byte. The bytes past a
// short text's end are part of its String and are read but never decide.
class TcxTextContains {
public:
    explicit TcxTextContains(std::string_view ALiteral, bool AForRun = false)
        : FLiteral(ALiteral.data()), FLength(ALiteral.size())
    {
#if defined(__SSE2__)
        FFirst = _mm_set1_epi8(FLength > 0 ? ALiteral[0] : 0);
        FSecond = _mm_set1_epi8(FLength > 1 ? ALiteral[1] : 0);
        FAnySecond = FLength > 1 ? 0u : ~0u;
        if (AForRun)
            for (size_t size = 0; size < 16; ++size) FFits[size] = static_cast<uint16_t>(Fits(size));
#endif
    }

    bool In(const String& AText) const
    {
        if (FLength == 0) return true;
#if defined(__SSE2__)
        if (IsShort(AText.data(), AText.size(), &AText)) return InShort(AText.data(), Fits(AText.size()));
#endif
        return InLong(AText.data(), AText.size());
    }

    // The same for a text of a run (the search made for one), whose bytes
    // AText, ASize the String at AObject holds; the literal is not empty.
    bool InRunText(const char* AText, size_t ASize, const String* AObject) const
    {
#if defined(__SSE2__)
        if (IsShort(AText, ASize, AObject)) return InShort(AText, FFits[ASize]);
#endif
        return InLong(AText, ASize);
    }

private:
#if defined(__SSE2__)
    static bool IsShort(const char* AText, size_t ASize, const String* AObject)
    {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(AText) - reinterpret_cast<uintptr_t>(AObject);
        return (offset <= sizeof(String) - 16) & (ASize < 16);
    }

    // The places where the literal fits in a short text of ASize bytes.
    unsigned Fits(size_t ASize) const { return FLength > 0 && ASize >= FLength ? (2u << (ASize - FLength)) - 1 : 0; }

    // 16 bytes can be read at AText; AFits tells where the literal fits.
    bool InShort(const char* AText, unsigned AFits) const
    {
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText));
        auto starts = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, FFirst)));
        starts &= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, FSecond))) >> 1 | FAnySecond;
        for (starts &= AFits; starts; starts &= starts - 1) {
            const auto i = static_cast<size_t>(__builtin_ctz(starts));
            size_t k = 2;
            while (k < FLength && AText[i + k] == FLiteral[k]) ++k;
            if (k >= FLength) return true;
        }
        return false;
    }
#endif

    [[gnu::noinline]] bool InLong(const char* AText, size_t ASize) const
    {
        const size_t n = FLength;
        if (ASize < n) return false;
        const char* const end = AText + (ASize - n) + 1;  // past the last place the literal can start
        for (const char* at = AText; at != end; ++at) {
            at = static_cast<const char*>(std::memchr(at, FLiteral[0], static_cast<size_t>(end - at)));
            if (!at) return false;
            size_t k = 1;
            while (k < n && at[k] == FLiteral[k]) ++k;
            if (k == n) return true;
        }
        return false;
    }

    const char* FLiteral;
    size_t FLength;
#if defined(__SSE2__)
    __m128i FFirst, FSecond;
    unsigned FAnySecond;  // all places when the literal has no second byte
    uint16_t FFits[16];   // by a short text's length, for a run
#endif
};

