#pragma once
// What the files of TDaoTable share: the record buffer, the cached text forms
// of values, and the blob stream.

#include <string_view>
#include <vector>

#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "platform/ole/Dispatch.h"
#include "platform/ole/VariantPack.h"

// The recordset and field members the table calls at every record, kept so
// that each call reaches its member without looking the name up again.
namespace daomember {
extern const TDispatchName kBOF, kEOF, kMoveNext, kMovePrevious, kMoveFirst, kMoveLast, kBookmark, kValue,
    kEditMode, kAddNew, kUpdate, kLastModified, kAbsolutePosition, kRecordCount, kDelete;
}

// One cached value of a record buffer. Its text (empty = null) is the cached
// form; a number, Boolean or date that came from the engine or from a field is
// kept as that value beside it, and the text is made from it only when
// someone asks for the text. A field read then takes the value as it came,
// without formatting it and parsing it back: both ways give the same value.
class TDaoValue {
public:
    // The cached text, made now from the kept value when it was not made yet.
    const String& Text()
    {
        if (FPending) MakeText();
        return FText;
    }
    bool IsNull() const { return FKind == kText && FText.empty(); }
    // A text that is the whole value: any kept value is forgotten.
    void SetText(const String& Value) { Keep(kText).FText = Value; }
    void SetText(String&& Value) { Keep(kText).FText = std::move(Value); }
    // The text's bytes copied into the room the value already has: a walk
    // caches a text per field per row, and makes no string for it first.
    void SetText(std::string_view Value) { Keep(kText).FText.assign(Value.data(), Value.size()); }
    void Clear() { Keep(kText).FText.clear(); }
    // Kept values; the text follows from them ("1.5", "-3", "True", "737790 0").
    void SetFloat(double Value) { Keep(kFloat).FFloat = Value; }
    void SetInteger(int64_t Value) { Keep(kInteger).FInteger = Value; }
    void SetBoolean(bool Value) { Keep(kBoolean).FInteger = Value ? 1 : 0; }
    void SetStamp(int32_t Day, int32_t MSecs)
    {
        Keep(kStamp);
        FDay = Day;
        FMSecs = MSecs;
    }
    // The native value handed to a field of type Type, as parsing the text
    // would give it; false for null.
    bool Native(TFieldType Type, bool Guid, TValueBuffer& Out);
    // What a field of type Type makes of Native's answer, when the value is
    // kept in that type's own form (or is null); false otherwise.
    bool Peek(TFieldType Type, TFieldValueRef& Out) const;

private:
    enum TKind : uint8_t { kText, kFloat, kInteger, kBoolean, kStamp };
    TDaoValue& Keep(TKind Kind)
    {
        FKind = Kind;
        FPending = Kind != kText;
        return *this;
    }
    void MakeText();

    String FText;
    TKind FKind = kText;
    bool FPending = false;
    int32_t FDay = 0, FMSecs = 0;
    union {
        double FFloat;
        int64_t FInteger = 0;
    };
};

// One record buffer: the record's cached values, each with a changed mark,
// its place and bookmark in the recordset, and its flag.
struct TDaoTable::TDaoRecord {
    int32_t Position = -1;
    std::vector<TDaoValue> Values;
    std::vector<uint8_t> Changed;
    TBookmarkFlag Flag = bfCurrent;
    int32_t Bookmark = 0;
};

// The rows a forward walk has read ahead: a GetRowsPacked answer, served
// row by row as the cursor steps onto each.
struct TDaoTable::TReadAhead {
    TVarPackReader Rows;          // the rows' values, a row after another
    size_t Count = 0;             // rows it holds
    size_t Next = 0;              // the row the next step reaches
    int Position = -1;            // the position of the row served last
    uint64_t Writes = 0;          // DaoWriteCount when read
    std::shared_ptr<IDispatchObject> Recordset;   // the recordset read from
    // How many rows the next run takes: none until the walk has gone on for
    // a few rows, then more with every run used up, and none again after a
    // run had to be given up, so that a walk that writes as it goes does
    // not read rows it will never use.
    int RunSize = 0;
    int PlainSteps = 0;           // forward steps of this walk fetched field by field
    int Reached = -2;             // the position the walk's last step reached
    int Patience = 2;             // steps field by field before the walk reads ahead
};

// The cached value of Field in the table's active record buffer.
TDaoValue& DaoActiveValue(TDaoTable& Table, TField* Field);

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
// Caches a value read from the engine for a field of type Type.
void DaoCacheValue(const Variant& Value, TFieldType Type, TDaoValue& Out);
// The same by the rules of every type, without DaoCacheValue's shortcuts.
void DaoCacheValueByType(const Variant& Value, TFieldType Type, TDaoValue& Out);
// Caches a native value (TValueBuffer) handed over by a field.
void DaoCacheNative(const TValueBuffer& Value, TFieldType Type, bool Guid, TDaoValue& Out);
// A native value from a cached text; false for null.
bool DaoTextToNative(const String& Text, TFieldType Type, bool Guid, TValueBuffer& Out);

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
