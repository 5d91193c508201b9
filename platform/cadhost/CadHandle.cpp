#include "platform/cadhost/CadHandle.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <ostream>

namespace {

// The digit's value, or -1 for a character that is no hexadecimal digit.
int HandleDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Whether Text (blanks and letter case aside) is the number Value as
// handles write it: no leading zero, at most 15 digits and below 2^63.
bool PlainNumber(std::string_view Text, uint64_t& Value)
{
    uint64_t v = 0;
    int digits = 0;
    for (char c : Text) {
        if (c == ' ' || c == '\t') continue;
        const int d = HandleDigit(c);
        if (d < 0 || (digits == 0 && d == 0) || ++digits > 15) return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    Value = v;
    return digits > 0;
}

}  // namespace

TCadHandle::TCadHandle(const TCadHandle& Other) : FBits(Other.FBits)
{
    if (const String* text = Other.Text()) FBits = reinterpret_cast<uint64_t>(new String(*text)) | kText;
}

TCadHandle& TCadHandle::operator=(const TCadHandle& Other)
{
    if (this != &Other) *this = TCadHandle(Other);
    return *this;
}

TCadHandle& TCadHandle::operator=(TCadHandle&& Other) noexcept
{
    if (this != &Other) {
        Free();
        FBits = Other.FBits;
        Other.FBits = 0;
    }
    return *this;
}

TCadHandle TCadHandle::OfNumber(uint64_t Number)
{
    TCadHandle h;
    if (Number > 0 && Number < kText) {
        h.FBits = Number;
        return h;
    }
    char buf[20];
    const auto end = std::to_chars(buf, buf + sizeof buf, Number, 16).ptr;
    h.Assign(std::string_view(buf, static_cast<size_t>(end - buf)));
    return h;
}

void TCadHandle::Assign(std::string_view Text)
{
    uint64_t v = 0;
    if (PlainNumber(Text, v)) {
        Free();
        FBits = v;
        return;
    }
    auto text = std::make_unique<String>();
    for (char c : Text)
        if (c != ' ' && c != '\t') *text += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    Free();
    FBits = text->empty() ? 0 : reinterpret_cast<uint64_t>(text.release()) | kText;
}

void TCadHandle::Free() noexcept
{
    if (FBits & kText) delete reinterpret_cast<String*>(FBits & ~kText);
}

uint64_t TCadHandle::Value() const
{
    const String* text = Text();
    if (!text) return FBits;
    // A text of hexadecimal digits (leading zeros, or more than a number
    // of handles holds), or one that starts with a number.
    uint64_t v = 0;
    if (text->size() <= 16) {
        bool digits = true;
        for (char c : *text) {
            const int d = HandleDigit(c);
            if (d < 0) {
                digits = false;
                break;
            }
            v = v << 4 | static_cast<uint64_t>(d);
        }
        if (digits) return v;
    }
    return std::sscanf(text->c_str(), "%" SCNx64, &v) == 1 ? v : 0;
}

String TCadHandle::str() const
{
    if (const String* text = Text()) return *text;
    if (FBits == 0) return String();
    // Upper-case hexadecimal digits, written from the last: a capture asks
    // for the handle of every entity it crosses.
    char buf[16];
    char* at = buf + sizeof buf;
    for (uint64_t v = FBits; v != 0; v >>= 4) *--at = "0123456789ABCDEF"[v & 15];
    return String(at, buf + sizeof buf);
}

bool operator==(const TCadHandle& A, const TCadHandle& B) noexcept
{
    const String* a = A.Text();
    const String* b = B.Text();
    if (a && b) return *a == *b;
    return !a && !b && A.FBits == B.FBits;
}

bool operator==(const TCadHandle& A, std::string_view B)
{
    if (const String* a = A.Text()) return *a == B;
    return A.str() == B;
}

std::ostream& operator<<(std::ostream& Out, const TCadHandle& Handle) { return Out << Handle.str(); }
