#pragma once
// The buffer a field value travels in between a field and its dataset.

#include <cassert>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

// A field value in the dataset's native form, exchanged by GetFieldData and
// SetFieldData. Layout by field type (little-endian, no terminators):
//   String, FixedChar, WideString, Guid, Memo, FmtMemo: the UTF-8 bytes of the text
//   Smallint: int16; Integer, AutoInc: int32; Word: uint16; Largeint: int64
//   Boolean: int16, 0 = False, any other = True
//   Float, Currency, BCD: double (a currency amount in units, not scaled)
//   Date: int32 day number of the time stamp (1899-12-30 is 693594)
//   Time: int32 milliseconds since midnight
//   DateTime, TimeStamp: double, the time stamp as milliseconds (days x 86400000 + time)
//   FMTBcd: the TBcd record
//   Bytes, VarBytes, Blob, Graphic and the other binary kinds: the raw bytes
//
// Values of up to 16 bytes (every scalar) are held inline, so that reading a
// number from a field allocates nothing; longer ones (texts, blobs) live on
// the heap. It offers the part of a byte vector's interface that value
// handling needs.
class TValueBuffer {
public:
    using value_type = uint8_t;
    using size_type = std::size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    TValueBuffer() = default;
    explicit TValueBuffer(std::size_t Count) { resize(Count); }
    template <typename It, typename = decltype(*std::declval<It>())>
    TValueBuffer(It First, It Last)
    {
        assign(First, Last);
    }
    TValueBuffer(std::initializer_list<uint8_t> Bytes) { assign(Bytes.begin(), Bytes.end()); }
    TValueBuffer(const TValueBuffer& Other) { assign(Other.begin(), Other.end()); }
    TValueBuffer(TValueBuffer&& Other) noexcept { *this = std::move(Other); }
    TValueBuffer& operator=(const TValueBuffer& Other)
    {
        if (this != &Other) assign(Other.begin(), Other.end());
        return *this;
    }
    TValueBuffer& operator=(TValueBuffer&& Other) noexcept
    {
        if (this == &Other) return *this;
        FHeap = std::move(Other.FHeap);
        FOnHeap = Other.FOnHeap;
        FSize = Other.FSize;
        if (!FOnHeap) std::memcpy(FInline, Other.FInline, FSize);
        Other.FHeap.clear();
        Other.FOnHeap = false;
        Other.FSize = 0;
        return *this;
    }

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    uint8_t* data() { return FOnHeap ? FHeap.data() : FInline; }
    const uint8_t* data() const { return FOnHeap ? FHeap.data() : FInline; }
    iterator begin() { return data(); }
    iterator end() { return data() + FSize; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + FSize; }
    uint8_t& operator[](std::size_t I)
    {
        assert(I < FSize);
        return data()[I];
    }
    const uint8_t& operator[](std::size_t I) const
    {
        assert(I < FSize);
        return data()[I];
    }

    void clear()
    {
        FHeap.clear();
        FOnHeap = false;
        FSize = 0;
    }
    // New bytes are zero.
    void resize(std::size_t Count)
    {
        if (FOnHeap) {
            FHeap.resize(Count);
        } else if (Count <= sizeof(FInline)) {
            if (Count > FSize) std::memset(FInline + FSize, 0, Count - FSize);
        } else {
            FHeap.assign(FInline, FInline + FSize);
            FHeap.resize(Count);
            FOnHeap = true;
        }
        FSize = Count;
        // Inline up to 16 bytes; once on the heap, the heap holds every byte.
        assert(FOnHeap ? FHeap.size() == FSize : FSize <= sizeof(FInline));
    }
    template <typename It>
    void assign(It First, It Last)
    {
        const std::size_t n = static_cast<std::size_t>(std::distance(First, Last));
        clear();
        resize(n);
        std::copy(First, Last, data());
    }
    void push_back(uint8_t Byte)
    {
        resize(FSize + 1);
        data()[FSize - 1] = Byte;
    }
    template <typename It>
    void append(It First, It Last)
    {
        const std::size_t old = FSize;
        resize(old + static_cast<std::size_t>(std::distance(First, Last)));
        std::copy(First, Last, data() + old);
    }

    friend bool operator==(const TValueBuffer& A, const TValueBuffer& B)
    {
        return A.FSize == B.FSize && std::equal(A.begin(), A.end(), B.begin());
    }
    friend bool operator!=(const TValueBuffer& A, const TValueBuffer& B) { return !(A == B); }

private:
    std::vector<uint8_t> FHeap;
    uint8_t FInline[16] = {};
    std::size_t FSize = 0;
    bool FOnHeap = false;
};

// A scalar in its native form, and back (a short buffer reads as zero-padded).
template <typename T>
TValueBuffer ValueBufferOf(T Value)
{
    TValueBuffer b(sizeof(T));
    std::memcpy(b.data(), &Value, sizeof(T));
    return b;
}
template <typename T>
T ValueBufferAs(const TValueBuffer& Buffer)
{
    T v{};
    std::memcpy(&v, Buffer.data(), Buffer.size() < sizeof(T) ? Buffer.size() : sizeof(T));
    return v;
}
inline TValueBuffer ValueBufferOf(const String& Text) { return TValueBuffer(Text.begin(), Text.end()); }
inline String ValueBufferText(const TValueBuffer& Buffer) { return String(Buffer.begin(), Buffer.end()); }
