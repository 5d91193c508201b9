#pragma once
// What the files of TDaoTable share: the record buffer, the cached text forms
// of values, and the blob stream.

#include <memory>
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

// The field types whose values are kept as doubles, and as whole numbers.
inline bool DaoIsFloatType(TFieldType T) { return T == ftFloat || T == ftCurrency || T == ftBCD; }
inline bool DaoIsIntegerType(TFieldType T)
{
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc || T == ftLargeint;
}

// A whole number as a field of type Type reads it: cut to the type's width,
// as PutInteger stores it; false for a type read otherwise.
inline bool DaoPeekInteger(int64_t Value, TFieldType Type, TFieldValueRef& Out)
{
    switch (Type) {
    case ftSmallint: Out.Integer = static_cast<int16_t>(Value); break;
    case ftWord: Out.Integer = static_cast<uint16_t>(Value); break;
    case ftInteger: case ftAutoInc: Out.Integer = static_cast<int32_t>(Value); break;
    default: return false;
    }
    Out.Kind = TFieldValueRef::fvInteger;
    return true;
}

// What a field of type Type makes of the value in Cell of Run, for the kinds
// of value a walk reads most (null, a double in a number field, a whole
// number in an integer field, a text in a text field), read in place: the
// same as caching the cell and reading the cached value. False for any other.
inline bool DaoPeekCell(const TVarPackReader& Run, const uint8_t* Cell, TFieldType Type, TFieldValueRef& Out)
{
    switch (TVarPackReader::CodeAt(Cell)) {
    case varNull:
        Out.Kind = TFieldValueRef::fvNull;
        return true;
    case varDouble:
        if (!DaoIsFloatType(Type)) return false;
        Out.Kind = TFieldValueRef::fvFloat;
        Out.Float = TVarPackReader::DoubleAt(Cell);
        return true;
    case varInteger: return DaoIsIntegerType(Type) && DaoPeekInteger(TVarPackReader::IntAt(Cell), Type, Out);
    case varpack::StringCell: {
        std::string_view text;
        if (Type != ftString || !Run.TryTextAt(Cell, text)) return false;
        Out.Kind = text.empty() ? TFieldValueRef::fvNull : TFieldValueRef::fvText;
        Out.Text = text;
        return true;
    }
    default: return false;
    }
}

// One cached value of a record buffer. Its text (empty = null) is the cached
// form; a number, Boolean or date that came from the engine or from a field is
// kept as that value beside it, and the text is made from it only when
// someone asks for the text. A field read then takes the value as it came,
// without formatting it and parsing it back: both ways give the same value.
//
// A value a forward walk read in a run of rows is first kept as its cell in
// that run (SetCell): a walk reads most values once, if at all, and a double
// or a text is then read straight from the cell without being copied into
// the value first. Anything else than such a read (the text, the native
// value, a copy) first caches the cell as CacheRow would. The record holds
// the run while any of its values is a cell.
class alignas(64) TDaoValue {
public:
    TDaoValue() = default;
    // A copy never refers to the run of the value copied: it may outlive it.
    TDaoValue(const TDaoValue& Other) { CopyFrom(Other); }
    TDaoValue& operator=(const TDaoValue& Other)
    {
        if (this != &Other) CopyFrom(Other);
        return *this;
    }

    // The cached text, made now from the kept value when it was not made yet.
    const String& Text()
    {
        if (FKind == kCell) Settle();
        if (FPending) MakeText();
        return FText;
    }
    bool IsNull()
    {
        if (FKind == kCell) Settle();
        return FKind == kText && FText.empty();
    }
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
        FStamp = {Day, MSecs};
    }
    // Cell Cell of Run, a value of a field of type Type, not cached yet. Run
    // must outlive the value, or the value be given another one first.
    void SetCell(const TVarPackReader& Run, size_t Cell, TFieldType Type)
    {
        FKind = kCell;
        FPending = false;
        FRun = &Run;
        FCellAt = Run.CellAt(Cell);
        FCellType = static_cast<uint8_t>(Type);
    }
    // The native value handed to a field of type Type, as parsing the text
    // would give it; false for null.
    bool Native(TFieldType Type, bool Guid, TValueBuffer& Out);
    // What a field of type Type makes of Native's answer, when the value is
    // kept in that type's own form (or is null); false otherwise.
    bool Peek(TFieldType Type, TFieldValueRef& Out)
    {
        // A value still in its cell, most of a walk's reads, is answered
        // in place.
        if (FKind == kCell && PeekCell(Type, Out)) return true;
        return PeekAny(Type, Out);
    }

private:
    enum TKind : uint8_t { kText, kFloat, kInteger, kBoolean, kStamp, kCell };
    TDaoValue& Keep(TKind Kind)
    {
        FKind = Kind;
        FPending = Kind != kText && Kind != kCell;
        return *this;
    }
    void MakeText();
    bool PeekAny(TFieldType Type, TFieldValueRef& Out);
    // A cell cached as CacheRow caches it.
    void Settle();
    // What Peek answers once the cell is cached, for the kinds of value a
    // walk reads most, straight from the cell; false for any other.
    bool PeekCell(TFieldType Type, TFieldValueRef& Out) const
    {
        return Type == static_cast<TFieldType>(FCellType) && DaoPeekCell(*FRun, FCellAt, Type, Out);
    }
    void CopyFrom(const TDaoValue& Other);

    // Laid out in one line of the cache: a record holds one per field, and a
    // walk writes and reads every one of them at every row. A cell is kept
    // as where it lies, so that a read goes to it without a step through the run.
    String FText;
    TKind FKind = kText;
    bool FPending = false;
    uint8_t FCellType = ftUnknown;   // kCell: the type of its field
    struct TStampParts {
        int32_t Day, MSecs;
    };
    union {
        double FFloat;
        int64_t FInteger = 0;
        TStampParts FStamp;
    };
    // kCell: the run, and where in it the value lies.
    const TVarPackReader* FRun = nullptr;
    const uint8_t* FCellAt = nullptr;
};
static_assert(sizeof(TDaoValue) <= 64, "a record's values are read at every row of a walk");

// Caches cell Cell of Rows, a value of a field of type Type, in Out: what a
// fetch of the same value field by field caches.
void DaoCacheCell(const TVarPackReader& Rows, size_t Cell, TFieldType Type, TDaoValue& Out);

// One record buffer: the record's cached values, each with a changed mark,
// its place and bookmark in the recordset, and its flag.
//
// A record a forward walk steps onto is first only bound to its row of the
// run (BindRow): a step then costs the same however many fields there are,
// and a browsing field reads its cell straight from the row. Anything else
// that reads or writes a value asks for Values(), which first makes every
// value a cell of that row, as if each had been set then. While bound, the
// values the record held before are stale: they are neither read nor copied.
struct TDaoTable::TDaoRecord {
    int32_t Position = -1;
    std::vector<uint8_t> Changed;
    TBookmarkFlag Flag = bfCurrent;
    int32_t Bookmark = 0;
    // The run of rows the record's row, or its values that are still cells, lie in.
    std::shared_ptr<const TVarPackReader> Run;

    TDaoRecord() = default;
    TDaoRecord(const TDaoRecord& Other) { *this = Other; }
    TDaoRecord& operator=(const TDaoRecord& Other);

    std::vector<TDaoValue>& Values()
    {
        if (FRow) Spread();
        return FValues;
    }
    // The record becomes row Row of Rows, for fields of *Types (the table's
    // own list, which outlives its records); columns the run lacks read empty.
    void BindRow(const std::shared_ptr<const TVarPackReader>& Rows, size_t Row, const std::vector<TFieldType>& Types);
    // While bound: the first cell of the row, and how many fields it holds.
    const uint8_t* RowCells() const { return FRow; }
    size_t RowFields() const { return FRowKept; }
    // How many values the record holds, bound or not.
    size_t FieldCount() const { return FValues.size(); }

private:
    void Spread();

    std::vector<TDaoValue> FValues;
    const uint8_t* FRow = nullptr;
    const std::vector<TFieldType>* FRowTypes = nullptr;
    size_t FRowKept = 0;
};

// The rows a forward walk has read ahead: a GetRowsPacked answer, served
// row by row as the cursor steps onto each.
struct TDaoTable::TReadAhead {
    // The rows' values, a row after another; shared with the records whose
    // values are still cells in it.
    std::shared_ptr<const TVarPackReader> Rows;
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
