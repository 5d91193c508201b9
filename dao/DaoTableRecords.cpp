// TDaoTable: record buffers and their cached texts, how the recordset's
// cursor follows the dataset's navigation, bookmarks, record counts and
// record numbers.

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dao/DaoCommon.h"
#include "dao/DaoTableInternal.h"
#include "dao/DaoDatabase.h"
#include "platform/db/DataSource.h"
#include "platform/controls/Forms.h"
#include "platform/db/Fields.h"
#include "platform/ole/VariantPeek.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace daomember {
const TDispatchName kBOF("BOF");
const TDispatchName kEOF("EOF");
const TDispatchName kMoveNext("MoveNext");
const TDispatchName kMovePrevious("MovePrevious");
const TDispatchName kMoveFirst("MoveFirst");
const TDispatchName kMoveLast("MoveLast");
const TDispatchName kBookmark("Bookmark");
const TDispatchName kValue("Value");
const TDispatchName kEditMode("EditMode");
const TDispatchName kAddNew("AddNew");
const TDispatchName kUpdate("Update");
const TDispatchName kLastModified("LastModified");
const TDispatchName kAbsolutePosition("AbsolutePosition");
const TDispatchName kRecordCount("RecordCount");
const TDispatchName kDelete("Delete");
}  // namespace daomember

using namespace daomember;

// ---- cached text forms --------------------------------------------------------------------------

String DaoStampText(TDateTime Value, TFieldType Type)
{
    TTimeStamp ts = DateTimeToTimeStamp(Value);
    switch (Type) {
    case ftDate: return IntToStr(ts.Date) + " 0";
    case ftTime: return IntToStr(DateDelta) + " " + IntToStr(ts.Time);
    default: return IntToStr(ts.Date) + " " + IntToStr(ts.Time);
    }
}

bool DaoStampValue(const String& Text, TDateTime& Value)
{
    size_t blank = Text.find(' ');
    if (blank == String::npos) return false;
    int64_t day = 0, ms = 0;
    if (!TryStrToInt64(Text.substr(0, blank), day) || !TryStrToInt64(Text.substr(blank + 1), ms)) return false;
    if (day <= 0 || ms < 0 || ms >= 86400000) return false;
    TTimeStamp ts;
    ts.Date = static_cast<int32_t>(day);
    ts.Time = static_cast<int32_t>(ms);
    Value = TimeStampToDateTime(ts);
    return true;
}

namespace {

bool ParseFloat(const String& Text, double& Value)
{
    auto r = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (r.ec == std::errc() && r.ptr == Text.data() + Text.size()) return true;
    return TryStrToFloat(Text, Value);
}

String GuidBytesFromText(const String& Text)
{
    // "{guid {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}}" or the bare braced form.
    String s = Text;
    if (s.rfind("{guid ", 0) == 0) s = s.substr(6, s.size() - 7);
    String hex;
    for (char c : s)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    if (hex.size() != 32) return String();
    auto byteAt = [&](size_t i) { return static_cast<char>(std::stoi(hex.substr(i * 2, 2), nullptr, 16)); };
    String out(16, '\0');
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(order[i])] = byteAt(static_cast<size_t>(i));
    return out;
}

}  // namespace

namespace {

bool IsIntegerType(TFieldType T) { return DaoIsIntegerType(T); }
bool IsFloatType(TFieldType T) { return DaoIsFloatType(T); }
bool IsStampType(TFieldType T) { return T == ftDate || T == ftTime || T == ftDateTime; }

// Writes a scalar into Out in place (ValueBufferOf's layout).
template <typename T>
void PutNative(TValueBuffer& Out, T Value)
{
    Out.resize(sizeof(T));
    std::memcpy(Out.data(), &Value, sizeof(T));
}

// An integer as the field of type Type holds it.
void PutInteger(TValueBuffer& Out, int64_t V, TFieldType Type)
{
    if (Type == ftSmallint) PutNative(Out, static_cast<int16_t>(V));
    else if (Type == ftWord) PutNative(Out, static_cast<uint16_t>(V));
    else if (Type == ftLargeint) PutNative(Out, V);
    else PutNative(Out, static_cast<int32_t>(V));
}

// A time stamp's parts as the field of type Type holds them.
void PutStamp(TValueBuffer& Out, int64_t Day, int64_t MSecs, TFieldType Type)
{
    if (Type == ftDate) PutNative(Out, static_cast<int32_t>(Day));
    else if (Type == ftTime) PutNative(Out, static_cast<int32_t>(MSecs));
    else PutNative(Out, static_cast<double>(Day) * MSecsPerDay + static_cast<double>(MSecs));
}

// The cached day count and milliseconds of a time stamp: a date keeps no
// time, a time is on day 693594.
void CacheStamp(const TTimeStamp& Stamp, TFieldType Type, TDaoValue& Out)
{
    switch (Type) {
    case ftDate: Out.SetStamp(Stamp.Date, 0); break;
    case ftTime: Out.SetStamp(static_cast<int32_t>(DateDelta), Stamp.Time); break;
    default: Out.SetStamp(Stamp.Date, Stamp.Time); break;
    }
}

// Integer variants whose text is their decimal number.
bool IsIntegerVariant(TVarType T)
{
    return T == varSmallint || T == varInteger || T == varShortInt || T == varByte || T == varWord ||
           T == varLongWord || T == varInt64;
}

// Appends the shortest decimal form of Value; 32 characters hold that of any
// double or 64-bit integer.
template <typename T>
void AppendNumber(String& Out, T Value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    assert(r.ec == std::errc());
    Out.append(buf, r.ptr);
}

}  // namespace

void TDaoValue::MakeText()
{
    switch (FKind) {
    case kFloat:
        // Numbers are cached in their shortest exact form with '.', whatever
        // the locale: a cached text always reads back as the very same number.
        FText.clear();
        AppendNumber(FText, FFloat);
        break;
    case kInteger:
        FText.clear();
        AppendNumber(FText, FInteger);
        break;
    case kBoolean: FText = FInteger != 0 ? "True" : "False"; break;
    case kStamp:
        FText.clear();
        AppendNumber(FText, FStamp.Day);
        FText += ' ';
        AppendNumber(FText, FStamp.MSecs);
        break;
    case kText: case kCell: break;   // a cell is cached before its text is made
    }
    FPending = false;
}

bool TDaoValue::Native(TFieldType Type, bool Guid, TValueBuffer& Out)
{
    if (FKind == kCell) Settle();
    switch (FKind) {
    case kFloat:
        if (!IsFloatType(Type)) break;
        PutNative(Out, FFloat);
        return true;
    case kInteger:
        if (!IsIntegerType(Type)) break;
        PutInteger(Out, FInteger, Type);
        return true;
    case kBoolean:
        if (Type != ftBoolean) break;
        PutNative(Out, static_cast<int16_t>(FInteger));
        return true;
    case kStamp:
        if (!IsStampType(Type)) break;
        PutStamp(Out, FStamp.Day, FStamp.MSecs, Type);
        return true;
    case kText: case kCell: break;   // a cell was cached above
    }
    return DaoTextToNative(Text(), Type, Guid, Out);
}

bool TDaoValue::PeekAny(TFieldType Type, TFieldValueRef& Out)
{
    if (IsNull()) {
        Out.Kind = TFieldValueRef::fvNull;
        return true;
    }
    switch (FKind) {
    case kText:
        // A text field's native value is the text's bytes.
        if (Type != ftString && Type != ftWideString) return false;
        Out.Kind = TFieldValueRef::fvText;
        Out.Text = FText;
        return true;
    case kFloat:
        if (!IsFloatType(Type)) return false;
        Out.Kind = TFieldValueRef::fvFloat;
        Out.Float = FFloat;
        return true;
    case kInteger: return DaoPeekInteger(FInteger, Type, Out);
    default: return false;
    }
}

namespace {
// DaoCacheValue's body, inline where a run of rows is cached.
inline void DaoCacheValueInline(const Variant& Value, TFieldType Type, TDaoValue& Out)
{
    // Every field of every row comes through here: a double in a number
    // field and a text in a text field, most of a walk, are kept at once.
    const TVarType type = VarType(Value.Target());
    if (type == varDouble && IsFloatType(Type)) {
        Out.SetFloat(Value.AsDouble());
    } else if (type == varString && Type == ftString) {
        Out.SetText(Value.AsString());
    } else if (IsIntegerVariant(type) && IsIntegerType(Type)) {
        Out.SetInteger(Value.AsInt64());
    } else {
        DaoCacheValueByType(Value, Type, Out);
    }
}
}  // namespace

void DaoCacheValue(const Variant& Value, TFieldType Type, TDaoValue& Out) { DaoCacheValueInline(Value, Type, Out); }

void DaoCacheCell(const TVarPackReader& Rows, size_t Cell, TFieldType Type, TDaoValue& Out)
{
    try {
        // A double in a number field, a text in a text field and a whole
        // number in an integer field, most of a walk, are read in place;
        // any other value as the variant it was. A value that does not
        // convert is left empty, as a fetch leaves it.
        const uint8_t code = Rows.Code(Cell);
        if (code == varDouble && IsFloatType(Type)) Out.SetFloat(Rows.Double(Cell));
        else if (code == varpack::StringCell && Type == ftString) Out.SetText(Rows.Text(Cell));
        else if (code == varInteger && IsIntegerType(Type)) Out.SetInteger(Rows.Int(Cell));
        else DaoCacheValueInline(Rows.Value(Cell), Type, Out);
    } catch (const Exception&) {
        Out.Clear();
    }
}

void TDaoValue::Settle()
{
    assert(FKind == kCell && FRun);
    const TVarPackReader& run = *FRun;
    FRun = nullptr;
    DaoCacheCell(run, run.IndexOf(FCellAt), static_cast<TFieldType>(FCellType), *this);
    assert(FKind != kCell);
}

void TDaoValue::CopyFrom(const TDaoValue& Other)
{
    FText = Other.FText;
    FKind = Other.FKind;
    FPending = Other.FPending;
    // The number or the stamp's parts, whichever the value keeps.
    std::memcpy(static_cast<void*>(&FFloat), &Other.FFloat, sizeof FFloat);
    FRun = Other.FRun;
    FCellAt = Other.FCellAt;
    FCellType = Other.FCellType;
    if (FKind == kCell) Settle();
}

void DaoCacheValueByType(const Variant& Value, TFieldType Type, TDaoValue& Out)
{
    const TVarType type = VarType(Value.Target());
    if (type == varNull || type == varEmpty || (type == varDispatch && VarIsEmpty(Value))) {
        Out.Clear();
    } else if (type & varArray) {
        Out.SetText(VarArrayToBytes(Value));
    } else if (IsStampType(Type)) {
        CacheStamp(DateTimeToTimeStamp(Value.AsDateTime()), Type, Out);
    } else if (Type == ftBoolean) {
        Out.SetBoolean(Value.AsBoolean());
    } else if (IsFloatType(Type)) {
        Out.SetFloat(Value.AsDouble());
    } else if (IsIntegerType(Type) && IsIntegerVariant(type)) {
        Out.SetInteger(Value.AsInt64());
    } else {
        Out.SetText(VarToStr(Value));
    }
}

bool DaoTextToNative(const String& Text, TFieldType Type, bool Guid, TValueBuffer& Out)
{
    if (Text.empty()) return false;
    switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        int64_t v = 0;
        if (!TryStrToInt64(Text, v)) {
            double d = 0;
            if (!ParseFloat(Text, d)) return false;
            v = Round(d);
        }
        PutInteger(Out, v, Type);
        return true;
    }
    case ftBoolean: {
        String s = Text;
        if (!s.empty() && s[0] == '=') s.erase(0, 1);
        String l = LowerCase(s);
        int16_t v;
        int n = 0;
        if (l == "false" || l == "no" || l == "off") v = 0;
        else if (l == "true" || l == "yes" || l == "on" || l == "-1") v = 1;
        else if (TryStrToInt(s, n)) v = static_cast<int16_t>(n);
        else return false;   // not a Yes/No value: the engine decides
        PutNative(Out, v);
        return true;
    }
    case ftFloat: case ftCurrency: case ftBCD: {
        double d = 0;
        if (!ParseFloat(Text, d)) return false;
        PutNative(Out, d);
        return true;
    }
    case ftDate: case ftTime: case ftDateTime: {
        size_t blank = Text.find(' ');
        if (blank == String::npos) return false;
        PutStamp(Out, StrToInt64(Text.substr(0, blank)), StrToInt64(Text.substr(blank + 1)), Type);
        return true;
    }
    case ftBytes: case ftVarBytes:
        if (Guid) {
            String bytes = GuidBytesFromText(Text);
            if (bytes.empty()) return false;
            Out.assign(bytes.begin(), bytes.end());
            return true;
        }
        Out.assign(Text.begin(), Text.end());
        return true;
    default:
        Out.assign(Text.begin(), Text.end());
        return true;
    }
}

void DaoCacheNative(const TValueBuffer& Value, TFieldType Type, bool Guid, TDaoValue& Out)
{
    switch (Type) {
    case ftSmallint: Out.SetInteger(ValueBufferAs<int16_t>(Value)); break;
    case ftWord: Out.SetInteger(ValueBufferAs<uint16_t>(Value)); break;
    case ftInteger: case ftAutoInc: Out.SetInteger(ValueBufferAs<int32_t>(Value)); break;
    case ftLargeint: Out.SetInteger(ValueBufferAs<int64_t>(Value)); break;
    case ftBoolean: Out.SetBoolean(ValueBufferAs<int16_t>(Value) != 0); break;
    case ftFloat: case ftCurrency: case ftBCD: Out.SetFloat(ValueBufferAs<double>(Value)); break;
    case ftDate: Out.SetStamp(ValueBufferAs<int32_t>(Value), 0); break;
    case ftTime: Out.SetStamp(static_cast<int32_t>(DateDelta), ValueBufferAs<int32_t>(Value)); break;
    case ftDateTime: CacheStamp(MSecsToTimeStamp(std::round(ValueBufferAs<double>(Value))), Type, Out); break;
    case ftBytes: case ftVarBytes:
        if (Guid) {
            String g = DaoGuidText(ValueBufferText(Value));
            Out.SetText(g.empty() ? String() : "{guid " + g + "}");
            break;
        }
        Out.SetText(ValueBufferText(Value));
        break;
    default: Out.SetText(ValueBufferText(Value)); break;
    }
}

// ---- buffers -----------------------------------------------------------------------------------------

TRecordBuffer TDaoTable::AllocRecordBuffer()
{
    auto* rec = new TDaoRecord;
    size_t n = static_cast<size_t>(GetFieldDefs()->Count());
    rec->Values().resize(n);
    rec->Changed.assign(n, 0);
    return reinterpret_cast<TRecordBuffer>(rec);
}

void TDaoTable::FreeRecordBuffer(TRecordBuffer& Buffer)
{
    delete RecordOf(Buffer);
    Buffer = nullptr;
}

bool TDaoTable::GetCurrentRecord(TRecordBuffer Buffer)
{
    if (!GetActive() || IsEmpty() || !Buffer) return false;
    *RecordOf(Buffer) = *RecordOf(ActiveBuffer());
    return true;
}

int32_t TDaoTable::CurrentBookmark()
{
    if (!FBookmarkable) return 0;
    return DaoBookmarkToInt(Rs().Get(kBookmark));
}

void TDaoTable::ReadFieldValue(int Index, TFieldType Type, TDaoValue& Out, bool& RecordGone)
{
    assert(Index >= 0 && static_cast<size_t>(Index) < FFieldObjects.size());
    // A field reads the row under the recordset's cursor.
    if (FCursorLag) CatchUpCursor();
    const Variant& field = FFieldObjects[static_cast<size_t>(Index)];
    const bool blob = Type == ftBlob || Type == ftMemo || Type == ftGraphic || Type == ftFmtMemo;
    try {
        if (Type == ftIDispatch) {
            Out.Clear();
            return;
        }
        if (blob && !((Type == ftMemo && FCacheMemos) || (Type != ftMemo && FCacheBlobs))) {
            int size = field.Get("FieldSize").AsInteger();
            if (size == 0) Out.Clear();
            else Out.SetText(IntToStr(size));
            return;
        }
        Variant v = field.Get(kValue);
        if (blob && Type != ftMemo) {
            if (VarIsNull(v)) Out.Clear();
            else Out.SetText(FEncrypterActive ? Decrypted(VarArrayToBytes(v)) : VarArrayToBytes(v));
            return;
        }
        DaoCacheValue(v, Type, Out);
        if (FEncrypterActive && (Type == ftString || blob) && !Out.IsNull()) Out.SetText(Decrypted(Out.Text()));
    } catch (EOleException& E) {
        if (DaoErrorNumber() == dao::errRecordIsDeleted) RecordGone = true;
        Out.Clear();
    } catch (const Exception&) {
        Out.Clear();
    }
}

String TDaoTable::ReadFieldText(int Index, TFieldType Type, bool& RecordGone)
{
    TDaoValue value;
    ReadFieldValue(Index, Type, value, RecordGone);
    return value.Text();
}

bool TDaoTable::FetchRecord(TDaoRecord* Rec)
{
    FDatabase->EngineIdle();
    Rec->Bookmark = CurrentBookmark();
    Rec->Position = FPosition;
    Rec->Flag = bfCurrent;
    const size_t n = FFieldTypes.size();
    Rec->Values().resize(n);
    Rec->Changed.assign(n, 0);
    for (size_t i = 0; i < n && i < FFieldObjects.size(); ++i) {
        bool deleted = false;
        ReadFieldValue(static_cast<int>(i), FFieldTypes[i], Rec->Values()[i], deleted);
        if (deleted) return false;
    }
    return true;
}

TGetResult TDaoTable::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool)
{
    if (FBulkDelete && ControlsDisabled() && GetMode != gmCurrent && !FilteredByEvent()) return grEOF;
    if (LeftEditingForFetch()) return grError;
    TDaoRecord* rec = RecordOf(Buffer);
    if (GetMode == gmNext && NextFromReadAhead(rec)) return grOK;
    for (;;) {
        TGetResult result = BrowseRecord(rec, GetMode);
        if (result != grOK) return result;
        if (!(GetMode == gmNext ? FetchNextRecord(rec) : FetchRecord(rec))) {
            // A record deleted since the recordset was opened is a hole: a
            // walk steps over it instead of ending there, so no record after
            // it is lost (an export would otherwise stop short without a word).
            if (GetMode == gmCurrent) return grError;
            continue;
        }
        if (!FilteredByEvent() || FilterRecord(Buffer)) return grOK;
        if (GetMode == gmCurrent) return grError;
    }
}

// ---- reading rows in runs ----------------------------------------------------------------------------

bool TDaoTable::CachesRowsAsTheyCome() const
{
    if (!FBookmarkable || IsForwardOnly() || FEncrypterActive) return false;
    if (FFieldObjects.size() != FFieldTypes.size()) return false;
    for (TFieldType t : FFieldTypes)
        if (t == ftBlob || t == ftMemo || t == ftGraphic || t == ftFmtMemo || t == ftIDispatch) return false;
    return true;
}

namespace {
// A record just read: no value marked changed (the marks kept in place).
// Fields: the record's field count (asked of the table, so that a record
// bound to its row stays bound).
template <typename TRecord>
void ClearChangedMarks(TRecord* Rec, size_t Fields)
{
    if (Rec->Changed.size() == Fields) std::fill(Rec->Changed.begin(), Rec->Changed.end(), uint8_t{0});
    else Rec->Changed.assign(Fields, 0);
}
}  // namespace

void TDaoTable::CacheRow(const TVarPackReader& Rows, size_t Row, TDaoRecord* Rec)
{
    const size_t n = FFieldTypes.size(), columns = Rows.Columns();
    Rec->Values().resize(n);
    // A row's values lie side by side in the run; a value the run does not
    // hold is left empty, as a fetch leaves it.
    for (size_t i = 0, cell = Row * columns; i < n; ++i, ++cell) {
        if (i < columns) DaoCacheCell(Rows, cell, FFieldTypes[i], Rec->Values()[i]);
        else Rec->Values()[i].Clear();
    }
}

void TDaoTable::KeepRowCells(const std::shared_ptr<const TVarPackReader>& Rows, size_t Row, TDaoRecord* Rec)
{
    Rec->BindRow(Rows, Row, FFieldTypes);
}

void TDaoTable::TDaoRecord::BindRow(const std::shared_ptr<const TVarPackReader>& Rows, size_t Row,
                                    const std::vector<TFieldType>& Types)
{
    // The record holds the run its row lies in; whatever run its values lay
    // in before is let go, as they are stale from now on.
    const size_t n = Types.size(), columns = Rows->Columns();
    FRow = Rows->CellAt(Row * columns);
    FRowTypes = &Types;
    FRowKept = std::min(n, columns);
    if (Run != Rows) Run = Rows;
    if (FValues.size() != n) FValues.resize(n);
}

void TDaoTable::TDaoRecord::Spread()
{
    assert(FRow && Run && FRowTypes && FValues.size() == FRowTypes->size());
    const TVarPackReader& run = *Run;
    const size_t first = run.IndexOf(FRow), n = FValues.size();
    FRow = nullptr;
    for (size_t i = 0; i < FRowKept; ++i) FValues[i].SetCell(run, first + i, (*FRowTypes)[i]);
    for (size_t i = FRowKept; i < n; ++i) FValues[i].Clear();
}

TDaoTable::TDaoRecord& TDaoTable::TDaoRecord::operator=(const TDaoRecord& Other)
{
    if (this == &Other) return *this;
    Position = Other.Position;
    Changed = Other.Changed;
    Flag = Other.Flag;
    Bookmark = Other.Bookmark;
    // A bound record's values are stale: the copy is bound to the same row
    // instead, and makes its values from it when asked.
    if (!Other.FRow) FValues = Other.FValues;
    else if (FValues.size() != Other.FValues.size()) FValues.resize(Other.FValues.size());
    FRow = Other.FRow;
    FRowTypes = Other.FRowTypes;
    FRowKept = Other.FRowKept;
    Run = Other.Run;
    return *this;
}

namespace {
constexpr int ReadAheadFirstRun = 16;    // rows of the first run of a walk
// Rows of a run at most: each run is a read of the file of its own, whose
// start and end cost as much as a few hundred rows.
constexpr int ReadAheadMaxRun = 1024;
constexpr int ReadAheadAfterSteps = 2;   // forward steps field by field before a walk reads ahead
constexpr int ReadAheadMaxPatience = 4096;
}  // namespace

bool TDaoTable::ReadsAhead()
{
    // Only a plain browse with nothing between the engine and the cached
    // values: a filter event, blobs and memos (fetched on demand), encrypted
    // texts and record states other than browse go field by field.
    return GetState() == dsBrowse && (FTableType == dao::dbOpenDynaset || FTableType == dao::dbOpenSnapshot) &&
           !FilteredByEvent() && CachesRowsAsTheyCome();
}

void TDaoTable::DropReadAhead()
{
    if (!FReadAhead) return;
    TReadAhead& a = *FReadAhead;
    // A run given up before its end was read for nothing: the walk starts
    // over field by field.
    if (a.Next < a.Count) {
        a.RunSize = 0;
        a.PlainSteps = 0;
        // A walk that keeps writing as it goes waits ever longer before it
        // reads ahead again.
        a.Patience = std::min(a.Patience * 2, ReadAheadMaxPatience);
    }
    a.Rows.reset();
    a.Count = a.Next = 0;
    a.Recordset.reset();
}

bool TDaoTable::NextFromReadAhead(TDaoRecord* Rec)
{
    if (!FReadAhead || FReadAhead->Count == 0) return false;
    TReadAhead& a = *FReadAhead;
    // The rows stand while the walk goes on from the row served last, on the
    // same recordset, with nothing written since they were read, in browse
    // state with no filter event. What else ReadsAhead asks holds for as
    // long as the recordset it was asked of stays open.
    if (a.Next >= a.Count || a.Position != FPosition || a.Writes != DaoWriteCount() || GetState() != dsBrowse ||
        FilteredByEvent() || VarPeekDispatch(FRecordset) != a.Recordset.get()) {
        DropReadAhead();
        return false;
    }
    // The rows were read from here on with no hole between them, so the
    // next one is the row MoveNext reaches. Nothing is fetched from the
    // engine for it (the engine idled before the run was read), and its
    // bookmark came with the run. The engine's cursor follows only when the
    // recordset is next used (Rs).
    ++FCursorLag;
    ++FPosition;
    if (FHighestPosition < FPosition) FHighestPosition = FPosition;
    const size_t bookmarkCell = a.Next * a.Rows->Columns() + FFieldTypes.size();
    Rec->Bookmark = static_cast<int32_t>(a.Rows->Int(bookmarkCell));
    FLagBookmark = Rec->Bookmark;
    FLagWrites = DaoWriteCount();
    Rec->Position = FPosition;
    Rec->Flag = bfCurrent;
    KeepRowCells(a.Rows, a.Next++, Rec);
    ClearChangedMarks(Rec, FFieldTypes.size());
    a.Position = a.Reached = FPosition;
    if (a.Next == a.Count) {
        // A run used up: the walk goes on, so the next run takes more rows.
        a.RunSize = std::min(a.RunSize * 2, ReadAheadMaxRun);
        a.Patience = ReadAheadAfterSteps;
        a.Rows.reset();
        a.Count = a.Next = 0;
        a.Recordset.reset();
    }
    return true;
}

void TDaoTable::CatchUpCursor() const
{
    const int lag = FCursorLag;
    FCursorLag = 0;
    // With nothing written since the walk's last step, the rows to step
    // over are the ones it served, and moving by their count lands where
    // its steps would have. A write may have changed which rows the
    // recordset holds: the record served last is then found by its bookmark.
    static const TDispatchName move("Move");
    if (FLagWrites != DaoWriteCount()) {
        try {
            FRecordset.Put(kBookmark, DaoIntToBookmark(FLagBookmark));
            return;
        } catch (const Exception&) {
            // Gone meanwhile: the steps are taken as they were counted.
        }
    }
    IgnoreFailure([&] {
        if (lag == 1) FRecordset.Perform(kMoveNext);
        else FRecordset.Call(move, {lag});
    });
}

bool TDaoTable::FetchNextRecord(TDaoRecord* Rec)
{
    if (!ReadsAhead()) return FetchRecord(Rec);
    if (!FReadAhead) FReadAhead = std::make_unique<TReadAhead>();
    TReadAhead& a = *FReadAhead;
    DropReadAhead();
    // A step that does not go on from the last one begins a new walk, which
    // reads field by field until it has gone on for a few rows.
    if (a.Reached != FPosition - 1) {
        a.RunSize = 0;
        a.PlainSteps = 0;
    }
    a.Reached = FPosition;
    if (a.RunSize == 0 && ++a.PlainSteps > a.Patience) a.RunSize = ReadAheadFirstRun;
    if (a.RunSize == 0) return FetchRecord(Rec);

    FDatabase->EngineIdle();
    const int32_t bookmark = CurrentBookmark();
    // The engine's packed answer: the same values GetRows answers, in one
    // byte array rather than a variant each, each row followed by its
    // bookmark.
    static const TDispatchName getRows("GetRowsPacked");
    const int from = Rs().Get(kAbsolutePosition).AsInteger();
    TVarPackReader rows;
    int reached = -1;
    try {
        rows = TVarPackReader(Rs().Call(getRows, {Variant(a.RunSize), Variant(true)}));
        reached = Rs().Get(kEOF).AsBoolean() ? Rs().Get(kRecordCount).AsInteger()
                                                   : Rs().Get(kAbsolutePosition).AsInteger();
    } catch (const Exception&) {
        // The run could not be read: the cursor goes back to the record and
        // the record is fetched field by field, which reports what is wrong.
    }
    size_t count = rows.Columns() == FFieldTypes.size() + 1 ? rows.Rows() : 0;
    // A bookmark that is not a whole number is not one the engine gave.
    for (size_t r = 0; r < count; ++r)
        if (rows.Code(r * rows.Columns() + FFieldTypes.size()) != varInteger) count = 0;
    // GetRows steps over rows deleted meanwhile; a run that stepped over any
    // no longer lines up with the cursor's steps, and is not used.
    const bool whole = count > 0 && reached - from == static_cast<int>(count);
    if (!whole) {
        Rs().Put(kAbsolutePosition, from);
        a.RunSize = 0;
        a.PlainSteps = 0;
        a.Patience = std::min(a.Patience * 2, ReadAheadMaxPatience);
        return FetchRecord(Rec);
    }
    // Back to the record: stepping back over the rows read leaves the
    // engine's rows as they were read, where going to the bookmark would
    // read the record's row anew.
    static const TDispatchName move("Move");
    Rs().Call(move, {-static_cast<int>(count)});
    Rec->Bookmark = bookmark;
    Rec->Position = FPosition;
    Rec->Flag = bfCurrent;
    a.Rows = std::make_shared<const TVarPackReader>(std::move(rows));
    KeepRowCells(a.Rows, 0, Rec);
    ClearChangedMarks(Rec, FFieldTypes.size());
    a.Count = count;
    a.Next = 1;
    a.Position = FPosition;
    a.Writes = DaoWriteCount();
    a.Recordset = Rs().AsDispatch();
    a.PlainSteps = 0;
    if (a.Next == a.Count) DropReadAhead();
    return true;
}

bool TDaoTable::LeftEditingForFetch()
{
    const TDataSetState state = GetState();
    if (state != dsInsert && state != dsEdit) return false;
    if (state == dsInsert ? RecordsetEmpty() : Rs().Get(kEditMode).AsInteger() != dao::dbEditInProgress) return false;
    // A record is never fetched over one being edited: what was typed is
    // posted, an untouched record is given up, and this fetch answers no record.
    if (GetModified()) Post();
    else Cancel();
    return true;
}

TGetResult TDaoTable::BrowseRecord(TDaoRecord*, TGetMode GetMode)
{
    TGetResult result = grOK;
    switch (GetMode) {
    case gmCurrent:
        if (Rs().Get(kBOF).AsBoolean()) result = grBOF;
        else if (Rs().Get(kEOF).AsBoolean()) result = grEOF;
        break;
    case gmNext:
        if (IsForwardOnly() && FPosition == -1 && !Rs().Get(kBOF).AsBoolean()) {
            // The forward-only cursor already stands on its first record.
        } else if (!Rs().Get(kEOF).AsBoolean()) {
            Rs().Perform(kMoveNext);
        }
        if (Rs().Get(kEOF).AsBoolean()) result = grEOF;
        else ++FPosition;
        break;
    case gmPrior:
        if (IsForwardOnly()) {
            result = grBOF;
            break;
        }
        if (!Rs().Get(kBOF).AsBoolean()) Rs().Perform(kMovePrevious);
        if (Rs().Get(kBOF).AsBoolean()) result = grBOF;
        else --FPosition;
        break;
    }
    if (result == grEOF) {
        if (FHighestPosition < FPosition + 1) FHighestPosition = FPosition + 1;
    } else if (result == grOK && FHighestPosition < FPosition) {
        FHighestPosition = FPosition;
    }
    if (result == grBOF) FPosition = -1;
    return result;
}

bool TDaoTable::RecordsetEmpty()
{
    return Rs().Get(kBOF).AsBoolean() && Rs().Get(kEOF).AsBoolean();
}

void TDaoTable::InternalFirst()
{
    FPosition = -1;
    if (IsForwardOnly()) return;
    IgnoreFailure([&] {
        if (RecordsetEmpty()) return;
        Rs().Perform(kMoveFirst);
        Rs().Perform(kMovePrevious);
    });
}

void TDaoTable::InternalLast()
{
    if (RecordsetEmpty()) {
        FPosition = -1;
        return;
    }
    if (IsForwardOnly()) {
        while (!Rs().Get(kEOF).AsBoolean()) {
            Rs().Perform(kMoveNext);
            ++FPosition;
        }
        return;
    }
    IgnoreFailure([&] {
        Rs().Perform(kMoveLast);
        const int previous = FPosition;
        const int count = Rs().Get(kRecordCount).AsInteger();
        Rs().Perform(kMoveNext);
        FPosition = count;
        if (FTableType == dao::dbOpenTable && (count > FHighestPosition || count < previous)) {
            // The cursor stands after the last record: after as many as
            // the snapshot really holds.
            FHighestPosition = CheckedRecordCount(count);
            FPosition = FHighestPosition;
        }
    });
}

int TDaoTable::CheckedRecordCount(int Reported)
{
    // A table-type recordset's own count can lag behind after a crash; a
    // snapshot copy counts its records one by one.
    int counted = Reported;
    Variant snapshot = Rs().Call("OpenRecordset", {dao::dbOpenSnapshot});
    IgnoreFailure([&] { snapshot.Call(kMoveLast); });   // an empty snapshot has no last record
    IgnoreFailure([&] { counted = snapshot.Get(kRecordCount).AsInteger(); });
    IgnoreFailure([&] { snapshot.Call("Close"); });
    if (counted != Reported && WarnOnBadDatabase) {
        String text = Format("Database %s needs to be repaired and compacted!", {FDatabase->GetDatabase()});
        IgnoreFailure([&] { DaoShowMessage(text, MB_OK | MB_ICONWARNING); });
    }
    return counted;
}

void TDaoTable::GotoRecordsetBookmark(int32_t Bookmark)
{
    Rs().Put(kBookmark, DaoIntToBookmark(Bookmark));
}

void TDaoTable::InternalSetToRecord(TRecordBuffer Buffer)
{
    TDaoRecord* rec = RecordOf(Buffer);
    if (rec->Flag != bfCurrent && rec->Flag != bfInserted) return;
    if (IsForwardOnly() || GetState() == dsSetKey) return;
    if (rec->Flag == bfInserted && rec->Bookmark == 0) return;
    if (RecordsetEmpty()) return;
    const int old = FPosition;
    if (!FBookmarkable) {
        // Positions are all there is: the cursor moves by them in any state.
        FPosition = rec->Position;
        bool moved = false;
        if (!FilteredByEvent()) {
            try {
                Rs().Call("Move", {rec->Position - old});
                moved = true;
            } catch (const Exception&) {
            }
        }
        if (!moved) {
            Rs().Perform(kMoveFirst);
            Rs().Call("Move", {rec->Position});
        }
        return;
    }
    if (GetState() == dsEdit || GetState() == dsInsert) return;
    FPosition = rec->Position;
    try {
        GotoRecordsetBookmark(rec->Bookmark);
    } catch (Exception& E) {
        // The engine's own words reach the user, and the table is left on
        // its first record rather than on a row it could not reach; a record
        // deleted meanwhile first has the table read again.
        const TDaoErrRec error = GetLastDaoError();
        if (error.Number == dao::errRecordIsDeleted) IgnoreFailure([&] { DaoRefresh(); });
        InternalFirst();
        CursorPosChanged();
        IgnoreFailure([&] { Resync({}); });
        DaoError(error.Description.empty() ? E.Message : error.Description);
    }
}

TDaoValue& DaoActiveValue(TDaoTable& Table, TField* Field)
{
    TDaoTable::TDaoRecord* rec = Table.RecordOf(Table.ActiveRecordBuffer());
    assert(rec && Field->GetFieldNo() > 0 && static_cast<size_t>(Field->GetFieldNo()) <= rec->Values().size());
    return rec->Values()[static_cast<size_t>(Field->GetFieldNo() - 1)];
}

// ---- bookmarks -----------------------------------------------------------------------------------------

void TDaoTable::RememberBookmark(int32_t Bookmark, int Position)
{
    if (Bookmark == 0) return;
    FBookmarkPositions.Set(Bookmark, Position);
    if (Position > FMaxMappedPosition) FMaxMappedPosition = Position;
}

void TDaoTable::GetBookmarkData(TRecordBuffer Buffer, void* Data)
{
    TDaoRecord* rec = RecordOf(Buffer);
    std::memcpy(Data, &rec->Bookmark, 4);
    RememberBookmark(rec->Bookmark, rec->Position);
}

void TDaoTable::SetBookmarkData(TRecordBuffer Buffer, const void* Data)
{
    std::memcpy(&RecordOf(Buffer)->Bookmark, Data, 4);
}

TBookmarkFlag TDaoTable::GetBookmarkFlag(TRecordBuffer Buffer) { return RecordOf(Buffer)->Flag; }

void TDaoTable::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value)
{
    RecordOf(Buffer)->Flag = Value;
    if ((Value == bfEOF || Value == bfInserted) && FBulkMode && ControlsDisabled()) FBulkDelete = true;
}

TBookmarkStr TDaoTable::GetBookmarkStr()
{
    TBookmark b = GetBookmark();
    if (b.empty() && GetBookmarkSize() > 0) b.assign(static_cast<size_t>(GetBookmarkSize()), 0);
    return TBookmarkStr(b.begin(), b.end());
}

void TDaoTable::SetBookmarkStr(const TBookmarkStr& Value)
{
    if (!GetActive() || IsEmpty() || !FBookmarkable) return;
    GotoBookmark(TBookmark(Value.begin(), Value.end()));
}

void TDaoTable::InternalGotoBookmark(const void* Bookmark)
{
    if (!FCursorOpen) DaoError("TDaoTable.InternalGotoBookmark: Cannot goto Bookmark - Table is not Active");
    if (!Bookmark) DaoError("Invalid Bookmark!");
    if (RecordsetEmpty()) return;
    int32_t bm = 0;
    std::memcpy(&bm, Bookmark, 4);
    if (!FBookmarkable || bm == 0) DaoError("Bookmarks are not supported!");
    int position = -1;
    if (!FBookmarkPositions.Find(bm, position)) DaoError("Invalid Bookmark!");
    // A bookmark that cannot be reached is reported, never left on
    // another row; a record deleted meanwhile refreshes the table first.
    auto undo = guard::on_failure([&] {
        if (DaoErrorNumber() == dao::errRecordIsDeleted) {
            IgnoreFailure([&] { DaoRefresh(); });
            InternalFirst();
        }
    });
    GotoRecordsetBookmark(bm);
    FPosition = position;
}

bool TDaoTable::BookmarkValid(const TBookmark& Bookmark)
{
    if (!GetActive() || IsEmpty() || !FBookmarkable || Bookmark.size() < 4) return false;
    int32_t bm = 0;
    std::memcpy(&bm, Bookmark.data(), 4);
    if (!FBookmarkPositions.Contains(bm)) return false;
    // A walk that ended past either end leaves the recordset on no record:
    // there is nothing to return to, and the dataset finds its row again.
    const bool offRecord = Rs().Get(kEOF).AsBoolean() || Rs().Get(kBOF).AsBoolean();
    int32_t current = offRecord ? 0 : CurrentBookmark();
    bool ok = true;
    try {
        GotoRecordsetBookmark(bm);
    } catch (const Exception&) {
        ok = false;
    }
    IgnoreFailure([&] {
        if (current != 0) GotoRecordsetBookmark(current);
    });
    CursorPosChanged();
    return ok;
}

int TDaoTable::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    if (Bookmark1.empty()) return 1;
    if (Bookmark2.empty()) return -1;
    int32_t a = 0, b = 0;
    std::memcpy(&a, Bookmark1.data(), std::min<size_t>(4, Bookmark1.size()));
    std::memcpy(&b, Bookmark2.data(), std::min<size_t>(4, Bookmark2.size()));
    return a < b ? -1 : (a > b ? 1 : 0);
}

int TDaoTable::PositionOfBookmark(int32_t Bookmark)
{
    if (!UseGetRecNo) return -1;
    // Dynasets and snapshots know their position; a table-type recordset is walked.
    if (FTableType != dao::dbOpenTable) {
        GotoRecordsetBookmark(Bookmark);
        return Rs().Get(kAbsolutePosition).AsInteger();
    }
    int count = Rs().Get(kRecordCount).AsInteger();
    double percent = Rs().Get("PercentPosition").AsDouble();
    if (percent < 0) percent = 0;
    int pos = static_cast<int>(Round(count * (percent - 2) / 100.0));
    if (pos < 0) pos = 0;
    Rs().Perform(kMoveFirst);
    Rs().Call("Move", {pos});
    while (!Rs().Get(kEOF).AsBoolean() && CurrentBookmark() != Bookmark) {
        Rs().Perform(kMoveNext);
        ++pos;
    }
    if (Rs().Get(kEOF).AsBoolean()) {
        pos = 0;
        Rs().Perform(kMoveFirst);
        while (!Rs().Get(kEOF).AsBoolean() && CurrentBookmark() != Bookmark) {
            Rs().Perform(kMoveNext);
            ++pos;
        }
    }
    return pos;
}

// ---- counts and record numbers ----------------------------------------------------------------------------

int TDaoTable::GetRecordCount()
{
    if (!FCursorOpen) return 0;
    if (IsForwardOnly()) return -1;
    if (UseRecordCount && !FCountStale) return FRecordCountCache;
    FCountStale = false;
    if (RecordsetEmpty()) {
        FPosition = -1;
        FRecordCountCache = 0;
        FHighestPosition = 0;
        return 0;
    }
    // The count moves the cursor; it goes back to the record shown afterwards.
    TRecordBuffer active = GetActiveRecBuf();
    const int32_t bookmark = FBookmarkable && active ? RecordOf(active)->Bookmark : 0;
    int position = FPosition;
    int count = 0;
    if (FilteredByEvent()) {
        TRecordBuffer scratch = AllocRecordBuffer();
        const TDataSetState state = SetTempState(dsBrowse);
        IgnoreFailure([&] {
            InternalFirst();
            while (GetRecord(scratch, gmNext, false) == grOK) ++count;
        });
        RestoreState(state);
        ForgetBuffer(scratch);
        FreeRecordBuffer(scratch);
    } else if (FTableType == dao::dbOpenTable) {
        IgnoreFailure([&] {
            count = Rs().Get(kRecordCount).AsInteger();
            if (count > FHighestPosition) count = CheckedRecordCount(count);
        });
    } else {
        IgnoreFailure([&] {
            Rs().Perform(kMoveFirst);
            Rs().Perform(kMoveLast);
            count = Rs().Get(kRecordCount).AsInteger();
        });
    }
    IgnoreFailure([&] {
        if (bookmark != 0) {
            GotoRecordsetBookmark(bookmark);
            position = RecordOf(active)->Position;
        } else {
            Rs().Perform(kMoveFirst);
            if (position >= 0 && position < count) {
                Rs().Call("Move", {position});
            } else {
                Rs().Perform(kMovePrevious);
                position = -1;
            }
        }
    });
    FPosition = position;
    CursorPosChanged();
    FRecordCountCache = count;
    FHighestPosition = count;
    return count;
}

int TDaoTable::GetRecNo()
{
    if (!UseGetRecNo || !FCursorOpen) return -1;
    if (IsForwardOnly()) return FPosition + 1;
    TRecordBuffer buffer = GetActiveRecBuf();
    if (!buffer || RecordsetEmpty()) return -1;
    TDaoRecord* rec = RecordOf(buffer);
    if (GetState() == dsInsert && rec->Flag == bfInserted) return -1;
    if (FilteredByEvent()) {
        TRecordBuffer scratch = AllocRecordBuffer();
        const TDataSetState state = SetTempState(dsBrowse);
        int n = 0, found = -1;
        IgnoreFailure([&] {
            InternalFirst();
            while (GetRecord(scratch, gmNext, false) == grOK) {
                ++n;
                if (RecordOf(scratch)->Bookmark == rec->Bookmark) {
                    found = n;
                    break;
                }
            }
        });
        RestoreState(state);
        ForgetBuffer(scratch);
        FreeRecordBuffer(scratch);
        CursorPosChanged();
        return found;
    }
    if (FTableType != dao::dbOpenTable) {
        int pos = -1;
        IgnoreFailure([&] {
            UpdateCursorPos();
            pos = Rs().Get(kAbsolutePosition).AsInteger();
        });
        if (pos >= 0) {
            rec->Position = pos;
            FPositionUnknown = false;
            return pos + 1;
        }
    }
    if (FPositionUnknown || rec->Position < -1) {
        IgnoreFailure([&] {
            if (FTableType == dao::dbOpenTable) rec->Position = TablePositionOf(rec);
            else if (FBookmarkable && rec->Bookmark != 0) rec->Position = PositionOfBookmark(rec->Bookmark);
        });
        CursorPosChanged();
        FPositionUnknown = false;
    }
    return rec->Position + 1;
}

int TDaoTable::TablePositionOf(TDaoRecord* Rec)
{
    UpdateCursorPos();
    // The last record is known by its place; any other is searched or counted.
    Rs().Perform(kMoveNext);
    const bool last = Rs().Get(kEOF).AsBoolean();
    const int count = last ? Rs().Get(kRecordCount).AsInteger() : 0;
    Rs().Perform(kMovePrevious);
    if (last) return count - 1;
    if (FBookmarkable && Rec->Bookmark != 0) return PositionOfBookmark(Rec->Bookmark);
    int pos = -1;
    while (!Rs().Get(kBOF).AsBoolean()) {
        Rs().Perform(kMovePrevious);
        ++pos;
    }
    Rs().Perform(kMoveFirst);
    if (pos > 0) Rs().Call("Move", {pos});
    return pos;
}

void TDaoTable::MoveToPosition(int Position)
{
    Rs().Perform(kMoveFirst);
    if (Position > 0) Rs().Call("Move", {Position});
    FPosition = Position;
}

void TDaoTable::SetRecNo(int Value)
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (FilteredByEvent()) {
        TRecordBuffer scratch = AllocRecordBuffer();
        auto release = guard::on_exit([&] {
            ForgetBuffer(scratch);
            FreeRecordBuffer(scratch);
        });
        InternalFirst();
        for (int i = 0; i < Value; ++i)
            if (GetRecord(scratch, gmNext, false) != grOK) break;
    } else {
        MoveToPosition(Value - 1);
    }
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

// ---- field data ------------------------------------------------------------------------------------------------

TDaoTable::TDaoRecord* TDaoTable::DataFieldRecord(TField* Field, size_t& Index)
{
    TRecordBuffer buf = GetActiveRecBuf();
    if (GetState() == dsOldValue && FEditCopy) buf = reinterpret_cast<TRecordBuffer>(FEditCopy.get());
    if (!buf) return nullptr;
    TDaoRecord* rec = RecordOf(buf);
    const int i = Field->GetFieldNo() - 1;
    if (i < 0 || i >= static_cast<int>(rec->FieldCount())) return nullptr;
    Index = static_cast<size_t>(i);
    return rec;
}

bool TDaoTable::NativeOfValue(TDaoValue& Value, size_t Index, TValueBuffer* Buffer)
{
    if (!Buffer) return !Value.IsNull();
    const TFieldType type = FFieldTypes[Index];
    if (type == ftString && Translation) {
        String translated;
        Translate(Value.Text(), translated, false);
        return DaoTextToNative(translated, type, false, *Buffer);
    }
    return Value.Native(type, FGuidFields[Index], *Buffer);
}

bool TDaoTable::GetFieldData(TField* Field, TValueBuffer* Buffer)
{
    if (!FCursorOpen) return false;
    if (Field->FieldKind == fkCalculated || Field->FieldKind == fkLookup) return TDataSet::GetFieldData(Field, Buffer);
    size_t i = 0;
    TDaoRecord* rec = DataFieldRecord(Field, i);
    if (!rec) return false;
    if (!rec->RowCells()) return NativeOfValue(rec->Values()[i], i, Buffer);
    // A record still bound to its row answers from the field's cell alone:
    // IsNull or a Boolean or date read of one field would otherwise make
    // every value of the record. A column the run lacks reads empty.
    if (i >= rec->RowFields()) return false;
    const TVarPackReader& run = *rec->Run;
    const uint8_t* cell = rec->RowCells() + i * TVarPacker::CellSize;
    const TFieldType type = FFieldTypes[i];
    TFieldValueRef peek;
    if (!(Translation && type == ftString) && DaoPeekCell(run, cell, type, peek)) {
        // What Native makes of the same value cached.
        switch (peek.Kind) {
        case TFieldValueRef::fvNull: return false;
        case TFieldValueRef::fvFloat:
            if (Buffer) PutNative(*Buffer, peek.Float);
            return true;
        case TFieldValueRef::fvInteger:
            if (Buffer) PutInteger(*Buffer, peek.Integer, type);
            return true;
        case TFieldValueRef::fvText:
            if (Buffer) Buffer->assign(peek.Text.begin(), peek.Text.end());
            return true;
        }
    }
    TDaoValue value;
    DaoCacheCell(run, run.IndexOf(cell), type, value);
    return NativeOfValue(value, i, Buffer);
}

bool TDaoTable::PeekFieldValue(TField* Field, TFieldValueRef& Value)
{
    // Data fields whose type is their definition's: GetFieldData's answer
    // then reads back as the kept value. Translated texts take the long way.
    if (!FCursorOpen || Field->FieldKind != fkData || Translation) return false;
    // A walk reads every field of every record in browse state: the active
    // record is taken straight, without asking which buffer the state
    // reads, and while it is bound to its row the value is read in its cell.
    if (GetState() == dsBrowse && !IsEmpty()) {
        const TDaoRecord* rec = RecordOf(ActiveBuffer());
        const size_t i = static_cast<size_t>(Field->GetFieldNo() - 1);   // a field without a number wraps past the end
        if (rec && rec->RowCells() && i < rec->RowFields()) {
            const TFieldType type = FFieldTypes[i];
            if (Field->GetDataType() != type) return false;
            if (DaoPeekCell(*rec->Run, rec->RowCells() + i * TVarPacker::CellSize, type, Value)) return true;
        }
    }
    return PeekKeptValue(Field, Value);
}

bool TDaoTable::PeekKeptValue(TField* Field, TFieldValueRef& Value)
{
    TDaoRecord* rec = nullptr;
    size_t i = 0;
    if (GetState() == dsBrowse) {
        if (IsEmpty()) return false;
        rec = RecordOf(ActiveBuffer());
        i = static_cast<size_t>(Field->GetFieldNo() - 1);
        if (!rec || i >= rec->FieldCount()) return false;
    } else {
        rec = DataFieldRecord(Field, i);
        if (!rec) return false;
    }
    // A value of a bound row that its cell does not answer in place is read
    // through GetFieldData, which takes that one cell, not the whole record.
    if (rec->RowCells()) return false;
    const TFieldType type = FFieldTypes[i];
    return Field->GetDataType() == type && rec->Values()[i].Peek(type, Value);
}

void TDaoTable::SetFieldData(TField* Field, const TValueBuffer* Buffer)
{
    if (Field->FieldKind == fkCalculated || Field->FieldKind == fkLookup) {
        TDataSet::SetFieldData(Field, Buffer);
        return;
    }
    TRecordBuffer buf = GetActiveRecBuf();
    if (!buf) DaoError("Dataset not in edit or insert mode");
    if (Field->FieldKind == fkData || Field->FieldKind == fkInternalCalc) Field->Validate(Buffer);
    if (Field->GetReadOnly() && GetState() != dsSetKey) return;
    int i = Field->GetFieldNo() - 1;
    TDaoRecord* rec = RecordOf(buf);
    if (i < 0 || i >= static_cast<int>(rec->Values().size())) return;
    const size_t k = static_cast<size_t>(i);
    if (Buffer) DaoCacheNative(*Buffer, FFieldTypes[k], FGuidFields[k], rec->Values()[k]);
    else rec->Values()[k].Clear();
    rec->Changed[k] = 1;
    TDataSetState s = GetState();
    if (s != dsCalcFields && s != dsFilter && s != dsNewValue && s != dsInternalCalc)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

void TDaoTable::NotifyFieldChanged(TField* Field)
{
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

int TDaoTable::Translate(const String& Src, String& Dest, bool ToOem)
{
    // The system's OEM and ANSI code pages are the same (GBK) here, so a
    // translated text keeps its characters.
    return TDataSet::Translate(Src, Dest, ToOem);
}

// ---- refresh -------------------------------------------------------------------------------------------------------

void TDaoTable::InternalRefresh()
{
    FCountStale = true;
    if (ControlsDisabled()) return;
    // Bookmarks handed out before a refresh are not honoured after it.
    ClearBookmarkMaps();
    try {
        Resync({rmExact, rmCenter});
    } catch (const Exception&) {
        // The record shown is gone: the table reads its records again.
        DaoRefresh();
    }
}

void TDaoTable::DaoRefresh()
{
    FCountStale = true;
    int remembered = FPosition;
    CloseDaoRecordset();
    OpenDaoRecordset();
    ClearBuffers();
    int count = GetRecordCount();
    if (remembered >= 0 && remembered < count) MoveToPosition(remembered);
    else InternalLast();
    CursorPosChanged();
    try {
        Resync({});
    } catch (const Exception&) {
    }
}

int TDaoTable::TrackedPosition()
{
    if (!FCursorOpen || IsEmpty() || RecordsetEmpty()) return -1;
    if (!FBookmarkable || FMasterSource) return GetRecNo();
    TRecordBuffer buf = ActiveBuffer();
    return buf ? RecordOf(buf)->Bookmark : -1;
}

void TDaoTable::RestoreAfterRollback(const String& Position)
{
    if (!FCursorOpen) return;
    if (GetState() == dsEdit || GetState() == dsInsert) IgnoreFailure([&] { Cancel(); });
    FCountStale = true;
    // The rows a rolled-back transaction added or removed must not linger in
    // the cursor: it reads the tables again.
    IgnoreFailure([&] { Rs().Call("Requery"); });
    ClearBookmarkMaps();
    FPosition = -1;
    int value = -1;
    TryStrToInt(Position, value);
    bool moved = false;
    if (Position != "-1" && !RecordsetEmpty()) {
        try {
            if (!FBookmarkable || FMasterSource) {
                MoveToPosition(value - 1);
            } else {
                GotoRecordsetBookmark(value);
                FPosition = Rs().Get(kAbsolutePosition).AsInteger();
            }
            moved = !Rs().Get(kEOF).AsBoolean() && !Rs().Get(kBOF).AsBoolean();
        } catch (const Exception&) {
            moved = false;
        }
    }
    if (moved) {
        ClearBuffers();
        try {
            Resync({rmExact, rmCenter});
            return;
        } catch (const Exception&) {
        }
    }
    First();
}
