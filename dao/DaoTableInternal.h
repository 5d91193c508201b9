#pragma once
// What the files of TDaoTable share: the record buffer, the cached text forms
// of values, and the blob stream.

#include <vector>

#include "dao/KDaoTable.h"
#include "platform/classes/Streams.h"

// One record buffer: the record's values as text (empty = null), each with a
// changed mark, its place and bookmark in the recordset, and its flag.
struct TDaoTable::TDaoRecord {
    int32_t Position = -1;
    std::vector<String> Values;
    std::vector<uint8_t> Changed;
    TBookmarkFlag Flag = bfCurrent;
    int32_t Bookmark = 0;
};

// Text forms used in conditions and parameters: dates as #mm/dd/yyyy# parts
// whatever the locale, numbers with '.', GUIDs as {XXXXXXXX-...}.
String DaoDateText(TDateTime Value, TFieldType Type);
String DaoNumberText(const String& Text);
String DaoGuidText(const String& Bytes);

// The cached text of a date, time or date-time value: the time stamp's day
// count, a blank and its milliseconds.
String DaoStampText(TDateTime Value, TFieldType Type);
// The date-time value of a cached stamp text; false when it does not convert.
bool DaoStampValue(const String& Text, TDateTime& Value);
// The cached text of a value read from the engine.
String DaoValueText(const Variant& Value, TFieldType Type);
// A native value (TValueBuffer) from a cached text, and back; false for null.
bool DaoTextToNative(const String& Text, TFieldType Type, bool Guid, TValueBuffer& Out);
String DaoNativeToText(const TValueBuffer& Value, TFieldType Type, bool Guid);

class TKBlobStream : public TStream {
public:
    TKBlobStream(TField* Field, TBlobStreamMode Mode);
    ~TKBlobStream() override;

    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FContent.size()); }

private:
    TField* FField;
    TDaoTable* FTable;
    TDaoTable::TDaoRecord* FRecord = nullptr;
    TBlobStreamMode FMode;
    bool FOpened = false;
    bool FWritten = false;
    std::string FContent;
    int64_t FPosition = 0;
};
