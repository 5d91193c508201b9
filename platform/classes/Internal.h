#pragma once
// Helpers the class-library files share; not for use outside this folder.

#include "platform/rtl/System.h"

namespace classes_internal {

// Msg with its first "%d" replaced by Data, as the library's list errors read.
String WithNumber(const String& Msg, long long Data);

// What a file looked like when it was last read: a change by anyone (an atomic
// replacement makes a new inode) shows as a different stamp.
struct TFileStamp {
    bool Exists = false;
    unsigned long long Device = 0, Inode = 0, Size = 0;
    long long Seconds = 0, Nanoseconds = 0;
    bool operator==(const TFileStamp&) const = default;

    static TFileStamp Of(const String& FileName);
};

// The whole file; false (and no bytes) when there is no such file. A file that
// is there but cannot be read raises the open error.
bool ReadWholeFile(const String& FileName, std::string& Bytes);
// Replaces the file by Bytes, written aside first (see TFileStream, fmCreate).
void WriteWholeFile(const String& FileName, const std::string& Bytes);

// Two upper-case hexadecimal digits per byte.
String HexText(const std::string& Bytes);
// The bytes of hexadecimal text (either case); false when it is not.
bool HexBytes(const String& Text, std::string& Bytes);

}  // namespace classes_internal
