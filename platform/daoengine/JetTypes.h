#pragma once
// The engine's vocabulary: field type numbers, attribute bits, recordset and
// option constants, and the plain stored value that travels between SQLite and
// the recordset cursor. The numbers are the engine's own, because callers test
// them by value.

#include <cstdint>
#include <string>
#include <vector>

namespace jet {

// Field types.
enum FieldType : int {
    dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6,
    dbDouble = 7, dbDate = 8, dbBinary = 9, dbText = 10, dbLongBinary = 11, dbMemo = 12,
    dbGUID = 15, dbBigInt = 16, dbVarBinary = 17, dbChar = 18, dbNumeric = 19, dbDecimal = 20,
    dbFloat = 21, dbTime = 22, dbTimeStamp = 23,
};

// Field attribute bits.
enum : int {
    dbFixedField = 1, dbVariableField = 2, dbAutoIncrField = 16, dbUpdatableField = 32,
    dbSystemField = 8192, dbHyperlinkField = 32768, dbDescending = 1,
};

// Table attribute bits.
enum : int32_t {
    dbAttachExclusive = 65536, dbAttachSavePWD = 131072, dbSystemObject = static_cast<int32_t>(0x80000002u),
    dbAttachedTable = 1073741824, dbAttachedODBC = 536870912, dbHiddenObject = 1,
};

// Recordset types, options and lock types.
enum : int {
    dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8, dbOpenDynamic = 16,
    dbDenyWrite = 1, dbDenyRead = 2, dbReadOnly = 4, dbAppendOnly = 8, dbInconsistent = 16,
    dbConsistent = 32, dbSQLPassThrough = 64, dbFailOnError = 128, dbForwardOnly = 256,
    dbSeeChanges = 512, dbRunAsync = 1024, dbExecDirect = 2048,
    dbPessimistic = 2, dbOptimistic = 3, dbOptimisticValue = 1, dbOptimisticBatch = 5,
    dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2,
    dbUseJet = 2, dbUseODBC = 1,
    dbFreeLocks = 1, dbRefreshCache = 8,
};

// Collating orders a database may report.
enum : int {
    dbSortNeutral = 1024, dbSortGeneral = 1033, dbSortChineseSimplified = 2052,
    dbSortChineseTraditional = 1028, dbSortUndefined = -1,
};

// Query definition types.
enum : int {
    dbQSelect = 0, dbQDelete = 32, dbQUpdate = 48, dbQAppend = 64, dbQDDL = 96, dbQAction = 240,
};

// A value as SQLite stores it.
struct Value {
    enum Kind : uint8_t { Null, Int, Real, Text, Blob } kind = Null;
    int64_t i = 0;
    double d = 0;
    std::string s;   // text (UTF-8) or blob bytes

    static Value MakeNull() { return {}; }
    static Value MakeInt(int64_t v) { Value r; r.kind = Int; r.i = v; return r; }
    static Value MakeReal(double v) { Value r; r.kind = Real; r.d = v; return r; }
    static Value MakeText(std::string v) { Value r; r.kind = Text; r.s = std::move(v); return r; }
    static Value MakeBlob(std::string v) { Value r; r.kind = Blob; r.s = std::move(v); return r; }
    bool IsNull() const { return kind == Null; }
    double AsReal() const { return kind == Int ? static_cast<double>(i) : kind == Real ? d : 0.0; }
    bool operator==(const Value& o) const {
        return kind == o.kind && i == o.i && d == o.d && s == o.s;
    }
};
using Row = std::vector<Value>;

// True for the types kept as text in SQLite (compared without regard to case).
inline bool IsTextType(int t) { return t == dbText || t == dbMemo || t == dbChar; }
inline bool IsBinaryType(int t) { return t == dbBinary || t == dbLongBinary || t == dbVarBinary || t == dbGUID; }
inline bool IsIntegerType(int t) { return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong || t == dbBigInt; }

// The engine's name of a type, as its catalogue and the schema file spell it.
const char* TypeName(int type);
// -1 when the name is not a type.
int TypeFromName(const std::string& name);

// ---- dates: the OLE date (days since 1899-12-30, time as the fraction) ----
double EncodeOleDate(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
void DecodeOleDate(double date, int& year, int& month, int& day, int& hour, int& minute, int& second);
// Parses "m/d/yyyy", "m/d/yyyy h:nn[:ss]", "yyyy-m-d[ h:nn[:ss]]", "h:nn[:ss]"; false when none fits.
bool ParseDateText(const std::string& text, double& date, bool monthFirst = true);

// Text to number with '.' or ',' as the decimal separator; false when it is no number.
bool ParseNumber(const std::string& text, double& value);
// Text to Boolean as the engine reads it: True/False, Yes/No, On/Off, numbers.
bool ParseBoolean(const std::string& text, bool& value);
// What storing a value into a field gave.
enum class StoreOutcome { Stored, NotConvertible, TooLong };
// The value as a field of the given type and size holds it: text read as a
// number, a date or Yes/No; numbers rounded to the type (halves to the even
// neighbour) and kept within its range; Yes/No as -1 or 0; numbers written as
// text for text fields. A text longer than size characters is cut to size
// when cutText is set and refused otherwise (size 0: no limit). Null stays Null.
StoreOutcome StoreAs(int type, int size, const Value& in, Value& out, bool cutText = false);
// The same for a value the caller gives up: a text for a text field is
// taken as it is rather than copied.
StoreOutcome StoreAs(int type, int size, Value&& in, Value& out, bool cutText = false);
// The number of code points of a UTF-8 text.
int64_t CodePointCount(const std::string& text);

// The shortest text that reads back as the same double ("1.5", "100").
std::string FormatNumber(double v);

// Case-insensitive comparison of identifiers (ASCII letters fold).
bool SameName(const std::string& a, const std::string& b);
std::string LowerAscii(std::string s);

}  // namespace jet
