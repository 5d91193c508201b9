#pragma once
// An entity's handle. Handles are hexadecimal numbers written in capitals
// without leading zeros, and nearly every handle of a file is one: it is
// kept as its number, in the room of a pointer. A handle that is no such
// number ("ZK1", "01A", one of more digits than a number holds) is kept as
// the text it was given, blanks left out and letters in capitals, as
// handles have always been compared.

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "platform/rtl/System.h"

class TCadHandle {
public:
    TCadHandle() noexcept = default;   // no handle
    explicit TCadHandle(std::string_view Text) { Assign(Text); }
    TCadHandle(const TCadHandle& Other);
    TCadHandle(TCadHandle&& Other) noexcept : FBits(Other.FBits) { Other.FBits = 0; }
    TCadHandle& operator=(const TCadHandle& Other);
    TCadHandle& operator=(TCadHandle&& Other) noexcept;
    TCadHandle& operator=(std::string_view Text)
    {
        Assign(Text);
        return *this;
    }
    TCadHandle& operator=(const String& Text) { return *this = std::string_view(Text); }
    TCadHandle& operator=(const char* Text) { return *this = std::string_view(Text); }
    ~TCadHandle() { Free(); }

    static TCadHandle OfNumber(uint64_t Number);

    // The handle's number; 0 for no handle and for one kept as text.
    uint64_t Number() const noexcept { return FBits & kText ? 0 : FBits; }
    // The number the handle stands for, also where it is kept as text
    // that starts with hexadecimal digits (new handles are made above it).
    uint64_t Value() const;
    // The handle kept as text, or null.
    const String* Text() const noexcept { return FBits & kText ? reinterpret_cast<const String*>(FBits & ~kText) : nullptr; }
    bool empty() const noexcept { return FBits == 0; }
    void clear() noexcept
    {
        Free();
        FBits = 0;
    }
    String str() const;
    operator String() const { return str(); }

    friend bool operator==(const TCadHandle& A, const TCadHandle& B) noexcept;
    friend bool operator==(const TCadHandle& A, std::string_view B);
    friend bool operator==(const TCadHandle& A, const String& B) { return A == std::string_view(B); }
    friend bool operator==(const TCadHandle& A, const char* B) { return A == std::string_view(B); }
    friend String operator+(const String& A, const TCadHandle& B) { return A + B.str(); }
    friend String operator+(const char* A, const TCadHandle& B) { return A + B.str(); }
    friend String operator+(const TCadHandle& A, const String& B) { return A.str() + B; }
    friend String operator+(const TCadHandle& A, const char* B) { return A.str() + B; }
    friend std::ostream& operator<<(std::ostream& Out, const TCadHandle& Handle);

private:
    // Numbers below 2^63; a text's address with the top bit set.
    static constexpr uint64_t kText = uint64_t(1) << 63;

    void Assign(std::string_view Text);
    void Free() noexcept;

    uint64_t FBits = 0;
};
