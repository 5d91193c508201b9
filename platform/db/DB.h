#pragma once
// The vocabulary of datasets: field types, dataset states, data events, the
// record-request protocol between TDataSet and its descendants, and the
// database error helpers with their English messages.

#include <cstdint>
#include <functional>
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

// Field types in their fixed order: streams and descendants index
// type-name tables by these numbers.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
    ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo,
    ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar,
    ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob,
    ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};

// The name of a field type without the "ft" prefix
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

// A field value in the dataset's native form: platform/db/ValueBuffer.h.
class TValueBuffer;

// A bookmark as the dataset hands it out: BookmarkSize bytes; empty = none.
using TBookmark = std::vector<uint8_t>;
// The same bytes held in a string, as the Bookmark property exchanges them.
using TBookmarkStr = std::string;

// A time stamp: the day number counted so that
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
// "<Name>: <message>", so that the user sees which dataset failed.
[[noreturn]] void DatabaseError(const String& Message, TComponent* Component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const String& Message, const std::vector<TVarRec>& Args,
                                   TComponent* Component = nullptr);

// The dataset messages (Format patterns).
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
// What a person typed into a number field, refused with the field's caption
// and what it takes.
inline constexpr const char* SInvalidIntegerValue = "“%s”不是整数：%s只能填写整数";
inline constexpr const char* SInvalidFloatValue = "“%s”不是数字：%s只能填写数字";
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
