// The system code page: GBK (CP936) on every byte boundary to the outside world.

#include <cerrno>
#include <iconv.h>

#include <cstdio>

#include "platform/rtl/DisplayText.h"
#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// One converter per direction and thread; iconv descriptors are not shareable.
class Converter {
public:
    // iconv_open answers (iconv_t)-1 on failure. Nothing is thrown here, so Valid must be asked
    // before Run, as ToGbk and FromGbk do.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    // A copy would close the same descriptor a second time in its destructor.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts In; on failure answers false with the byte offset of the
    // first input byte that could not be converted.
    bool Run(const std::string& In, std::string& Out, std::size_t& FailedAt)
    {
        // The converter is reused from call to call, and a failed run may have left it in
        // mid-state, so each run starts with a reset.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        Out.clear();
        // A first guess, not a limit: 10 input bytes get 36 bytes of room. The E2BIG branch grows
        // it when that is too little.
        Out.resize(In.size() * 2 + 16);
        char* src = const_cast<char*>(In.data());
        std::size_t srcLeft = In.size();
        char* dst = Out.data();
        std::size_t dstLeft = Out.size();
        while (srcLeft > 0) {
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                // Resizing may move the buffer, so dst is rebuilt from the count of bytes already
                // written. src and srcLeft stay as iconv advanced them, and the loop goes on
                // without converting a byte twice.
                std::size_t used = Out.size() - dstLeft;
                Out.resize(Out.size() * 2);
                dst = Out.data() + used;
                dstLeft = Out.size() - used;
                continue;
            }
            // On an invalid or incomplete sequence iconv leaves src at its first byte, so the
            // bytes consumed so far are the offset.
            FailedAt = In.size() - srcLeft;
            return false;
        }
        // Flush any shift state (none for GBK, but harmless).
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        Out.resize(Out.size() - dstLeft);
        return true;
    }

private:
    iconv_t cd_;
};

// Built at the first call on each thread. A failed open is kept too, so the check stands outside
// the construction and throws at every call.
Converter& ToGbk()
{
    thread_local Converter c("CP936", "UTF-8");
    if (!c.Valid()) throw EConvertError("The system code page GBK (CP936) is not available");
    return c;
}

Converter& FromGbk()
{
    thread_local Converter c("UTF-8", "CP936");
    if (!c.Valid()) throw EConvertError("The system code page GBK (CP936) is not available");
    return c;
}

String Hex(unsigned v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

}  // namespace

std::string Utf8ToGbk(const String& S)
{
    std::string out;
    std::size_t failedAt = 0;
    if (ToGbk().Run(S, out, failedAt)) return out;
    String what;
    // Two causes end here: a well-formed character that GBK lacks, named with its code point, or a
    // byte that is not UTF-8, named in hex. Next moves i past the character, so the difference is
    // its length in bytes.
    if (failedAt < S.size() && rtl_utf8::WellFormedAt(S, failedAt)) {
        std::size_t i = failedAt;
        char32_t c = rtl_utf8::Next(S, i);
        what = "the character \"" + S.substr(failedAt, i - failedAt) + "\" (U+" + Hex(c, 4) +
               ") has no GBK encoding";
    } else {
        what = "the byte 0x" + Hex(static_cast<unsigned char>(S[failedAt]), 2) + " is not valid UTF-8";
    }
    throw EConvertError("Cannot convert \"" + Excerpt(S) + "\" to the system code page GBK: " + what +
                        " (character " + std::to_string(rtl_utf8::CountTo(S, failedAt) + 1) + ")");
}

String GbkToUtf8(const std::string& Bytes)
{
    std::string out;
    std::size_t failedAt = 0;
    if (FromGbk().Run(Bytes, out, failedAt)) return out;
    // A GBK character takes up to two bytes, so the message shows the following byte as well,
    // unless the text ends here.
    String seq = "0x" + Hex(static_cast<unsigned char>(Bytes[failedAt]), 2);
    if (failedAt + 1 < Bytes.size()) seq += " 0x" + Hex(static_cast<unsigned char>(Bytes[failedAt + 1]), 2);
    throw EConvertError("Cannot read text in the system code page GBK: the bytes " + seq + " at offset " +
                        std::to_string(failedAt) + " are not a GBK character");
}

// Does the whole conversion and drops the output. A missing code page still throws, rather than
// answering false.
bool IsGbkEncodable(const String& S)
{
    std::string out;
    std::size_t failedAt = 0;
    return ToGbk().Run(S, out, failedAt);
}

String Utf8ForDisplay(const std::string& Bytes)
{
    // UTF-8 is tested first because many UTF-8 sequences also pass as GBK pairs and would come out
    // as wrong characters.
    if (rtl_utf8::WellFormed(Bytes)) return Bytes;
    try {
        return GbkToUtf8(Bytes);
    } catch (const EConvertError&) {
    }
    static const char* const kHex = "0123456789ABCDEF";
    String out;
    for (size_t i = 0; i < Bytes.size();) {
        const size_t n = rtl_utf8::SequenceLength(Bytes, i);
        if (rtl_utf8::WellFormedAt(Bytes, i)) {
            out.append(Bytes, i, n);
        } else {
            // The two halves of the byte index the digit table: 0x8F gives 8 and 15, written
            // "\x8F".
            const auto b = static_cast<unsigned char>(Bytes[i]);
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        i += n;
    }
    return out;
}
