/*
 * Gives the class library its whole-file reads and writes, a stamp for noticing that a file
 * changed, and conversion between bytes and hexadecimal text. The file helpers work through
 * TFileStream, and ReadWholeFile uses the stamp to tell a missing file from one that will not
 * open.
 */
#include "platform/classes/Internal.h"

#include <sys/stat.h>

#include "platform/classes/Streams.h"

namespace classes_internal {

String WithNumber(const String& Msg, long long Data)
{
    String text = Msg;
    auto at = text.find("%d");
    if (at != String::npos) text.replace(at, 2, std::to_string(Data));
    return text;
}

TFileStamp TFileStamp::Of(const String& FileName)
{
    TFileStamp stamp;
    struct stat st {};
    // Any failure of stat gives the empty stamp, with Exists false.
    if (::stat(FileName.c_str(), &st) != 0) return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = static_cast<unsigned long long>(st.st_size);
    stamp.Seconds = st.st_mtim.tv_sec;
    stamp.Nanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

bool ReadWholeFile(const String& FileName, std::string& Bytes)
{
    Bytes.clear();
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
        Bytes.resize(static_cast<std::size_t>(stream.GetSize()));
        if (!Bytes.empty()) stream.ReadBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
    } catch (const EFOpenError&) {
        // The open error alone does not say why it failed, so a file that exists passes it on.
        if (TFileStamp::Of(FileName).Exists) throw;
        return false;
    }
    return true;
}

void WriteWholeFile(const String& FileName, const std::string& Bytes)
{
    TFileStream stream(FileName, fmCreate);
    if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
    // Reached only when the write raised nothing.
    stream.Commit();
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

String HexText(const std::string& Bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    String out;
    out.reserve(Bytes.size() * 2);
    for (char c : Bytes) {
        // A plain char may be negative, which would index outside digits; 0xAF must give 10 and
        // 15.
        auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool HexBytes(const String& Text, std::string& Bytes)
{
    if (Text.size() % 2 != 0) return false;
    std::string out;
    out.reserve(Text.size() / 2);
    for (std::size_t i = 0; i < Text.size(); i += 2) {
        int high = HexValue(Text[i]), low = HexValue(Text[i + 1]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
    }
    // Bytes changes only on success. Empty text succeeds with no bytes.
    Bytes.swap(out);
    return true;
}

}  // namespace classes_internal
