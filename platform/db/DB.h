#pragma once
// The vocabulary of datasets: field types, dataset states, data events, the
// record-request protocol between TDataSet and its descendants, and the
// database error helpers with the class library's English messages.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

class TComponent;
class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TFieldDef;
class TFieldDefs;
class TFields;
class TIndexDef;
class TIndexDefs;
class TParam;
class TParams;
class Variant;

// Field types in the class library's order: streams and descendants index
// type-name tables by these numbers.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
    ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo,
    ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar,
    ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob,
    ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

// The class library's name of a field type without the "ft" prefix
// ("Integer", "String", ...).
String FieldTypeName(TFieldType Type);

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter,
    dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
    deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
using TFieldKinds = Set<TFieldKind>;

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };

enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = Set<TResyncModeItem>;

enum TDataAction { daFail, daAbort, daRetry };

enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = Set<TLocateOption>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = Set<TFilterOption>;

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// A record buffer: memory whose layout belongs to the dataset descendant that
// allocated it (AllocRecordBuffer); the base only moves the pointers around.
using TRecordBuffer = uint8_t*;

// A field value in the dataset's native form, exchanged by GetFieldData and
// SetFieldData. Layout by field type (little-endian, no terminators):
//   String, FixedChar, WideString, Guid, Memo, FmtMemo: the UTF-8 bytes of the text
//   Smallint: int16; Integer, AutoInc: int32; Word: uint16; Largeint: int64
//   Boolean: int16, 0 = False, any other = True
//   Float, Currency, BCD: double (a currency amount in units, not scaled)
//   Date: int32 day number of the time stamp (1899-12-30 is 693594)
//   Time: int32 milliseconds since midnight
//   DateTime, TimeStamp: double, the time stamp as milliseconds (days x 86400000 + time)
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
    uint8_t& operator[](std::size_t I) { return data()[I]; }
    const uint8_t& operator[](std::size_t I) const { return data()[I]; }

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

// A bookmark as the dataset hands it out: BookmarkSize bytes; empty = none.
using TBookmark = std::vector<uint8_t>;
// The same bytes held in a string, as the Bookmark property exchanges them.
using TBookmarkStr = std::string;

// The class library's time stamp: the day number counted so that
// 30 December 1899 is day 693594, and the milliseconds since midnight.
struct TTimeStamp {
    int32_t Time = 0;
    int32_t Date = 0;
};
constexpr int32_t DateDelta = 693594;
constexpr double MSecsPerDay = 86400000.0;
TTimeStamp DateTimeToTimeStamp(TDateTime Value);
TDateTime TimeStampToDateTime(const TTimeStamp& Value);
double TimeStampToMSecs(const TTimeStamp& Value);
TTimeStamp MSecsToTimeStamp(double MSecs);

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

// ---- errors ------------------------------------------------------------------
// Raises EDatabaseError. With a named component the message reads
// "<Name>: <message>", as the class library shows dataset errors.
[[noreturn]] void DatabaseError(const String& Message, TComponent* Component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const String& Message, const std::vector<TVarRec>& Args,
                                   TComponent* Component = nullptr);

// The class library's messages (Format patterns).
namespace DBConsts {
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* SDataSetUnidirectional = "Operation not allowed on a unidirectional dataset";
inline constexpr const char* SRecordNotFound = "Record not found";
inline constexpr const char* SFieldNotFound = "Field '%s' not found";
inline constexpr const char* SFieldRequired = "Field '%s' must have a value";
inline constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* SFieldNameMissing = "Field name missing";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SDataSetMissing = "Field '%s' has no dataset";
inline constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr const char* SFieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* SFieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* SInvalidFieldSize = "Invalid field size";
inline constexpr const char* SUnknownFieldType = "Field '%s' is of an unknown type";
inline constexpr const char* SNotCalculatedField = "Field '%s' is not a calculated field";
inline constexpr const char* SLookupInfoError = "Lookup information for field '%s' is incomplete";
inline constexpr const char* SFieldIndexError = "Field index out of range";
inline constexpr const char* SNoFieldDefs = "Missing data provider or data packet";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* SParameterNotFound = "Parameter '%s' not found";
inline constexpr const char* SIndexNotFound = "Index '%s' not found";
inline constexpr const char* SNoIndexForFields = "No index for fields '%s'";
inline constexpr const char* SDuplicateIndexName = "Duplicate index name '%s'";
inline constexpr const char* SInvalidBookmark = "Invalid bookmark";
inline constexpr const char* SNotSupported = "Operation not supported";
inline constexpr const char* SInvalidPacket = "Invalid data packet";
inline constexpr const char* SBlobTooLarge = "Invalid BLOB length";
}  // namespace DBConsts

// ---- field-name lists --------------------------------------------------------
// Splits "A; B;;C" at ';' as datasets do: every name trimmed, an empty name
// between two ';' counts, a final ';' adds none.
std::vector<String> SplitFieldNames(const String& FieldNames);
