// TDaoTable: Locate, Lookup and the find-key methods, which let the engine
// find records by condition texts, and master/detail, which restricts a
// detail table to the rows of the master's current record.

#include <algorithm>

#include "dao/DaoCommon.h"
#include "dao/DaoTableInternal.h"
#include "dao/DaoDatabase.h"
#include "platform/classes/Strings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace daomember;

namespace {

// A text inside a condition: always in double quotes, every double quote doubled.
String Quoted(const String& Text) { return "\"" + StringReplace(Text, "\"", "\"\"", {rfReplaceAll}) + "\""; }

// A LIKE pattern: the engine's wildcard characters stand for themselves.
String LikePattern(const String& Text)
{
    String out;
    for (char c : Text) {
        // The test for the zero character is needed because strchr also finds the terminator of
        // its own list. Each wildcard goes into a bracket pair of its own, so a*b becomes a[*]b.
        if (std::strchr("!#*-?[]", c) && c != '\0') out += String("[") + c + "]";
        else out += c;
    }
    return out;
}

// Only the types a recordset's fields are given have a key text; a field of
// any other type cannot take part in a key.
bool IsTextField(TFieldType T) { return T == ftString || T == ftBlob || T == ftMemo; }
// Booleans count as numbers here, so BuildCondition writes their key text through DaoNumberText.
// BuildMasterSQL tests for ftBoolean before it reaches its number branch and writes True or False
// instead. A type in neither this list nor IsTextField needs a branch of its own in
// BuildCondition, or it raises an error there.
bool IsNumberField(TFieldType T)
{
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftBoolean || T == ftFloat || T == ftCurrency ||
           T == ftBCD || T == ftAutoInc;
}

// The date text of a key value, tidied first: only digits, '/', and the
// locale's date and time separators count; the blank before the time stays.
String NormalisedDateText(const String& Text)
{
    const TFormatSettings& fs = FormatSettings();
    // A stray marker pair some date texts carry is dropped, once.
    String raw = Text;
    if (size_t marker = raw.find("\xE3\x2E"); marker != String::npos) raw.erase(marker, 2);
    String s;
    for (char c : raw) {
        bool keep = (c >= '0' && c <= '9') || c == '/' || c == fs.DateSeparator || c == fs.TimeSeparator;
        // A dropped character leaves a blank rather than nothing, so the parts on either side of
        // it don't run together before the blank ahead of the time is looked for.
        s += keep ? c : ' ';
    }
    String collapsed;
    // Runs of blanks shrink to one and leading blanks go. One blank can still be left at the end,
    // which the Trim below removes.
    for (char c : s)
        if (!(c == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed += c;
    collapsed = Trim(collapsed);
    size_t time = collapsed.find(fs.TimeSeparator);
    size_t keepBlank = String::npos;
    // With ':' as the time separator, "1/2/2024 at 10:30" has by now become "1/2/2024 10:30". The
    // separator is at index 11 and the search back from it finds the blank at index 8, the one
    // that is kept. Without a time, keepBlank stays npos and every blank is dropped.
    if (time != String::npos) keepBlank = collapsed.rfind(' ', time);
    String out;
    for (size_t i = 0; i < collapsed.size(); ++i)
        if (collapsed[i] != ' ' || i == keepBlank) out += collapsed[i];
    return out;
}

}  // namespace

// Brackets go around each part of a dotted name, not around the whole: Orders.Id becomes
// [Orders].[Id]. With UseBrackets off the name passes through as it is, so it must then be one the
// engine accepts bare.
String TDaoTable::QuoteName(const String& Name) const
{
    if (!UseBrackets) return Name;
    String out;
    size_t start = 0;
    for (;;) {
        size_t dot = Name.find('.', start);
        out += "[" + Name.substr(start, dot == String::npos ? String::npos : dot - start) + "]";
        if (dot == String::npos) break;
        out += ".";
        start = dot + 1;
    }
    return out;
}

// Names and Values are appended to, so callers pass empty lists. After a normal return both have
// the same length, and the value at an index belongs to the name at that index.
void TDaoTable::SplitKeyValues(const String& KeyFields, const Variant& KeyValues, std::vector<String>& Names,
                               std::vector<String>& Values) const
{
    for (const String& n : SplitFieldNames(KeyFields)) Names.push_back(Trim(n));
    // A null has no text of its own, so it travels as the word NULL, which BuildCondition
    // recognises and turns into IS NULL.
    auto text = [](const Variant& V) { return VarIsNull(V) ? String("NULL") : VarToStr(V); };
    if (VarIsArray(KeyValues)) {
        // The loop runs between the array's own bounds, so an array that doesn't start at 0 works
        // too.
        for (int i = VarArrayLowBound(KeyValues, 1); i <= VarArrayHighBound(KeyValues, 1); ++i)
            Values.push_back(text(KeyValues[i]));
    } else {
        Values.push_back(text(KeyValues));
    }
    // A plain value counts as one element, so it fits one key field; "A;B" with a single value
    // raises this error.
    if (Names.size() != Values.size())
        DaoError("Number of elements in the KeyValues array must be equal to the number of fields.");
}

// The plain form, used by Lookup: a text field must equal the whole key text, and no locate
// options apply.
String TDaoTable::BuildKeySQL(const String& KeyFields, std::vector<String>& KeyValues)
{
    return BuildCondition(KeyFields, KeyValues, TLocateOptions(), false);
}

// The form used by Locate and the find-key methods, where the options choose between an exact, a
// prefix and a case-insensitive comparison of text fields.
String TDaoTable::BuildLookupSQL(const String& KeyFields, std::vector<String>& KeyValues, TLocateOptions Options)
{
    return BuildCondition(KeyFields, KeyValues, Options, true);
}

String TDaoTable::BuildCondition(const String& KeyFields, std::vector<String>& KeyValues, TLocateOptions Options,
                                 bool Lookup)
{
    std::vector<String> names = SplitFieldNames(KeyFields);
    String sql;
    // KeyValues is also an output: texts may be lower-cased and dates tidied in place. A caller
    // that still needs the original values must pass a copy, as Locate does after a seek.
    for (size_t i = 0; i < names.size() && i < KeyValues.size(); ++i) {
        TField* field = FieldByName(Trim(names[i]));
        String& value = KeyValues[i];
        TFieldType t = field->GetDataType();
        String cmp;
        if (value == "NULL") {
            cmp = "IS NULL";
        } else if (IsTextField(t) && Lookup) {
            if (Options.Contains(loCaseInsensitive)) value = AnsiLowerCase(value);
            const bool ci = Options.Contains(loCaseInsensitive), partial = Options.Contains(loPartialKey);
            // The key's own wildcards are bracketed before the closing * is added, so that last
            // one alone acts as a wildcard and the pattern matches beginnings. The key a"b* gives
            // "a""b[*]*".
            String pattern = "\"" + StringReplace(LikePattern(value), "\"", "\"\"", {rfReplaceAll}) + "*\"";
            if (partial && ci) cmp = " LIKE LCASE(" + pattern + ")";
            else if (partial) cmp = " LIKE " + pattern;
            else if (ci) cmp = " = LCASE(" + Quoted(value) + ")";
            else cmp = " = " + Quoted(value);
        } else if (IsTextField(t)) {
            cmp = " = " + Quoted(value);
        } else if (IsNumberField(t)) {
            // An empty text is no number, and a comparison with nothing on its right side would be
            // no valid condition, so it asks for null instead. Dates and byte fields below treat
            // an empty text the same way.
            cmp = value.empty() ? String(" IS NULL") : " = " + DaoNumberText(value);
        } else if (t == ftDate || t == ftTime || t == ftDateTime) {
            if (value.empty()) {
                cmp = " IS NULL";
            } else {
                value = NormalisedDateText(value);
                cmp = " = #" + DaoDateText(StrToDateTime(value), t) + "#";
            }
        } else if (t == ftBytes) {
            // Field numbers start at 1 while the definitions are indexed from 0. A field without a
            // number has no definition to ask, so the first test must come before the lookup.
            if (value.empty()) cmp = " IS NULL";
            else if (field->GetFieldNo() > 0 && GetFieldDefs()->Items(field->GetFieldNo() - 1)->Precision == 47554944)
                cmp = " = {guid " + value + "}";
            else cmp = " = " + Quoted(value);
        } else {
            DaoError(Lookup ? "Unable to build Lookup Key SQL!" : "Unable to build Key SQL!");
        }
        if (!sql.empty()) sql += " AND ";
        // Each comparison has its own parentheses, so the parts can be joined safely by AND. With
        // brackets on, "City;Name" with a null and O"Neil gives ([City] IS NULL) AND ([Name]  =
        // "O""Neil").
        sql += "(" + QuoteName(Trim(names[i])) + " " + cmp + ")";
    }
    return sql;
}

// ---- Locate and the find-key methods ---------------------------------------------------------------------

void TDaoTable::MoveToClone(const Variant& Clone, bool Centered)
{
    // A clone shares its bookmarks with the recordset it was made from, so this number also leads
    // the table's own cursor to the found record. The callers close the clone after this method
    // returns.
    int32_t bm = DaoBookmarkToInt(Clone.Get(kBookmark));
    CheckBrowseMode();
    CursorPosChanged();
    DoBeforeScroll();
    int pos = -1;
    // A table-type recordset has no AbsolutePosition, so there the position is found by walking.
    // That walk moves the table's cursor, which is why the jump to the bookmark comes after it.
    if (FTableType != dao::dbOpenTable) pos = Clone.Get(kAbsolutePosition).AsInteger();
    else pos = PositionOfBookmark(bm);
    GotoRecordsetBookmark(bm);
    FPosition = pos;
    // InternalGotoBookmark rejects a bookmark that has no remembered position, so the found record
    // is entered here.
    RememberBookmark(bm, pos);
    Resync(Centered ? TResyncMode{rmExact, rmCenter} : TResyncMode{rmExact});
    DoAfterScroll();
}

std::vector<String> TDaoTable::StoredIndexFields(const String& IndexName)
{
    std::vector<String> out;
    Variant fields = FDatabase->GetDatabaseObject()
                         .Get("TableDefs").Call("Item", {FTableName})
                         .Get("Indexes").Call("Item", {IndexName})
                         .Get("Fields");
    // The names are collected in the index's own order. Locate depends on that order, as Seek
    // takes its values field by field from the first.
    const int count = fields.Get("Count").AsInteger();
    for (int i = 0; i < count; ++i) out.push_back(VarToStr(fields.Call("Item", {i}).Get("Name")));
    return out;
}

bool TDaoTable::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    if (!GetActive() || IsEmpty() || FBulkMode || FilteredByEvent() || !FDatabase || !FDatabase->GetConnected())
        return false;
    std::vector<String> names, values;
    SplitKeyValues(KeyFields, KeyValues, names, values);
    CheckBrowseMode();
    // This brings the recordset's cursor to the active record first, so the position kept next is
    // the one to return to when a search without bookmarks finds nothing.
    UpdateCursorPos();
    const int remembered = FPosition;
    if (FBookmarkable) {
        String index;
        if (FTableType == dao::dbOpenTable) {
            TIndexDef* exact = nullptr;
            TIndexDef* prefix = nullptr;
            for (int i = 0; i < FDaoIndexDefs->Count(); ++i) {
                TIndexDef* def = FDaoIndexDefs->Items(i);
                std::vector<String> fields = SplitFieldNames(def->Fields);
                auto has = [&](const String& n) {
                    return std::any_of(fields.begin(), fields.end(), [&](const String& f) { return SameText(f, n); });
                };
                // For the key A;B, an index on B;A is exact, as order doesn't matter here, and one
                // on A;B;C is a prefix candidate. One on C;A;B is neither, because its first field
                // is not in the key. The first match of each sort in the list wins.
                bool all = std::all_of(names.begin(), names.end(), has);
                if (!exact && all && fields.size() == names.size()) exact = def;
                if (!prefix && all && fields.size() >= names.size() && !fields.empty() &&
                    std::any_of(names.begin(), names.end(), [&](const String& n) { return SameText(n, fields[0]); }))
                    prefix = def;
            }
            // IndexName names an index of the stored table, whether or not the
            // definitions list it: the definitions may be empty or out of date.
            TIndexDef* found = AutoFindIndex ? (exact ? exact : prefix) : nullptr;
            // With AutoFindIndex a matching definition goes before IndexName. Without it IndexName
            // goes first, and a matching definition is the last resort.
            if (found) index = found->Name;
            else if (!FIndexName.empty()) index = FIndexName;
            else if ((found = exact ? exact : prefix)) index = found->Name;
        }
        // The search runs on a clone, so a failed one leaves the table's own cursor and record
        // where they were.
        Variant clone = Rs().Call("Clone");
        auto close = guard::on_exit([&] { IgnoreFailure([&] { clone.Call("Close"); }); });
        bool found = false;
        bool useFind = FTableType != dao::dbOpenTable;
        if (FTableType == dao::dbOpenTable) {
            if (index.empty()) DaoError("Index Property is Empty!\r\nYou must set an index before using Locate with StandardTables");
            std::vector<String> fields = StoredIndexFields(index);
            // The key fields must be the index's leading fields; with a gap a
            // seek would match the wrong rows, so the engine searches instead.
            std::vector<Variant> seekValues;
            // Values are put into index order: key A;B with values 1;2 on an index B;A seeks 2, 1.
            // On an index A;C;B the loop stops at C with one value for two names, and the size
            // test below then chooses FindFirst.
            for (const String& f : fields) {
                auto it = std::find_if(names.begin(), names.end(), [&](const String& n) { return SameText(n, f); });
                if (it == names.end()) break;
                seekValues.push_back(values[static_cast<size_t>(it - names.begin())]);
            }
            if (seekValues.size() != names.size()) {
                useFind = true;
            } else {
                // An equal seek needs a value for every field of the index. With fewer values, or
                // a partial key, the seek asks for the first key at or after them, and its result
                // has to be checked.
                String cmp = seekValues.size() == fields.size() && !Options.Contains(loPartialKey) ? "=" : ">=";
                clone.Put("Index", index);
                clone.Call(kMoveFirst);
                std::vector<Variant> args{cmp};
                for (const Variant& v : seekValues) args.push_back(v);
                clone.Call("Seek", args);
                found = !clone.Get("NoMatch").AsBoolean();
                if (found && cmp == ">=") {
                    // A ">=" seek lands on the next key when there is no match.
                    std::vector<String> probe = values;
                    // The condition is built from a copy, because building it rewrites the values.
                    String cond = BuildLookupSQL(KeyFields, probe, Options);
                    clone.Call("FindFirst", {cond});
                    found = !clone.Get("NoMatch").AsBoolean();
                }
            }
        }
        if (useFind) {
            String cond = BuildLookupSQL(KeyFields, values, Options);
            clone.Call(kMoveFirst);
            clone.Call("FindFirst", {cond});
            found = !clone.Get("NoMatch").AsBoolean();
        }
        if (found) MoveToClone(clone, false);
        return found;
    }
    // Without bookmarks the records are compared here, one by one.
    CheckBrowseMode();
    DoBeforeScroll();
    const bool ci = Options.Contains(loCaseInsensitive), partial = Options.Contains(loPartialKey);
    std::vector<String> keys = values;
    // A partial key may come with a * at either end, which is taken off because the comparison
    // below is a plain text search: *abc* is looked for as abc.
    for (String& k : keys) {
        if (ci) k = AnsiLowerCase(k);
        if (partial) {
            if (!k.empty() && k.front() == '*') k.erase(0, 1);
            if (!k.empty() && k.back() == '*') k.pop_back();
        }
    }
    std::vector<TField*> fields;
    for (const String& n : names) fields.push_back(FieldByName(n));
    Rs().Call(kMoveFirst);
    int pos = 0;
    bool found = false;
    while (!Rs().Get(kEOF).AsBoolean()) {
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            // The field number less one indexes both the field objects and FFieldTypes, so each
            // key field must be a data field with a number of 1 or more.
            size_t no = static_cast<size_t>(fields[i]->GetFieldNo() - 1);
            bool dummy = false;
            String v = ReadFieldText(static_cast<int>(no), FFieldTypes[no], dummy);
            if (ci) v = AnsiLowerCase(v);
            // A partial key matches anywhere in the text here, so "ab" is found in "xaby", and an
            // empty key is found in any text.
            match = partial ? v.find(keys[i]) != String::npos : v == keys[i];
        }
        if (match) {
            found = true;
            break;
        }
        Rs().Call(kMoveNext);
        // pos goes up together with the cursor, so on a match it is the zero-based position of the
        // record the cursor stands on.
        ++pos;
    }
    if (found) {
        FPosition = pos;
        Resync({rmExact});
    } else {
        // The walk has left the cursor past the last record. With no bookmark to return to, the
        // old record is reached by its position.
        MoveToPosition(remembered);
        Resync({rmExact, rmCenter});
    }
    DoAfterScroll();
    return found;
}

bool TDaoTable::FindByKey(const char* Method, const String& KeyFields, const Variant& KeyValues,
                          TLocateOptions Options)
{
    if (!GetActive() || IsEmpty() || FilteredByEvent() || !FBookmarkable) return false;
    std::vector<String> names, values;
    SplitKeyValues(KeyFields, KeyValues, names, values);
    CheckBrowseMode();
    UpdateCursorPos();
    String cond = BuildLookupSQL(KeyFields, values, Options);
    Variant clone = Rs().Call("Clone");
    auto close = guard::on_exit([&] { IgnoreFailure([&] { clone.Call("Close"); }); });
    // FindNext and FindPrevious search from the clone's current record, and a new clone has none,
    // so it is first put on the table's record. Without a bookmark the search starts from the
    // first record.
    int32_t here = CurrentBookmark();
    if (here != 0) clone.Put(kBookmark, DaoIntToBookmark(here));
    else clone.Call(kMoveFirst);
    clone.Call(Method, {cond});
    const bool found = !clone.Get("NoMatch").AsBoolean();
    // A found record is centred here, whereas Locate asks for no centring.
    if (found) MoveToClone(clone, true);
    return found;
}

bool TDaoTable::FindFirstKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    return FindByKey("FindFirst", KeyFields, KeyValues, Options);
}
bool TDaoTable::FindLastKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    return FindByKey("FindLast", KeyFields, KeyValues, Options);
}
bool TDaoTable::FindNextKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    return FindByKey("FindNext", KeyFields, KeyValues, Options);
}
bool TDaoTable::FindPriorKey(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    return FindByKey("FindPrevious", KeyFields, KeyValues, Options);
}

bool TDaoTable::FindRecord(bool, bool) { return false; }

// ---- Lookup -----------------------------------------------------------------------------------------------------

// The found record of a lookup snapshot is read into a scratch buffer, its
// calculated and lookup fields are computed there, and the results are read
// from the field objects, so that the table's own record stays as it is.
std::vector<Variant> TDaoTable::CalculatedLookupValues(const Variant& SnapshotFields, const std::vector<TField*>& Results)
{
    // The snapshot's field objects are collected in field order, because ReadFieldValue finds a
    // field's object by its index.
    std::vector<Variant> snapshotObjects;
    const int n = SnapshotFields.Get("Count").AsInteger();
    for (int i = 0; i < n; ++i) snapshotObjects.push_back(SnapshotFields.Call("Item", {i}));
    std::vector<Variant> got;
    TRecordBuffer scratch = AllocRecordBuffer();
    // The buffer is forgotten before it is freed, so nothing still refers to it afterwards. This
    // also runs when a calculation raises an error.
    auto release = guard::on_exit([&] {
        ForgetBuffer(scratch);
        FreeRecordBuffer(scratch);
    });
    TDaoRecord* rec = RecordOf(scratch);
    {
        // The values are read the way a fetch reads them, from the snapshot's fields.
        std::swap(FFieldObjects, snapshotObjects);
        // While the lists are swapped, any field read goes to the snapshot. They must be swapped
        // back even after an error, or the table would go on reading from a snapshot that its
        // caller closes.
        auto swapBack = guard::on_exit([&] { std::swap(FFieldObjects, snapshotObjects); });
        for (size_t i = 0; i < rec->Values().size() && i < FFieldObjects.size() && i < FFieldTypes.size(); ++i) {
            bool deleted = false;
            ReadFieldValue(static_cast<int>(i), FFieldTypes[i], rec->Values()[i], deleted);
        }
    }
    WithRecordBuffer(scratch, [&] {
        for (TField* f : Results) got.push_back(f->GetValue());
        return true;
    });
    return got;
}

Variant TDaoTable::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields)
{
    // False is the answer both when the search can't be made and when no record matches.
    Variant result = false;
    if (!GetActive() || IsEmpty() || FBulkMode) return result;
    std::vector<String> names, values;
    SplitKeyValues(KeyFields, KeyValues, names, values);
    std::vector<String> resultNames;
    for (const String& n : SplitFieldNames(ResultFields))
        if (!Trim(n).empty()) resultNames.push_back(Trim(n));
    if (resultNames.empty()) DaoError("ResultFields are not defined");
    std::vector<TField*> resultFields;
    for (const String& n : resultNames) {
        // Result names are checked before the filter is touched, so a wrong name raises its error
        // with the recordset unchanged.
        TField* f = FindField(n);
        if (!f) DaoError("Invalid field name: " + n);
        resultFields.push_back(f);
    }
    // A recordset's Filter acts on recordsets opened from it afterwards, not on its own rows. The
    // table therefore keeps its records while the snapshot opened below holds the matching ones.
    const String oldFilter = VarToStr(Rs().Get("Filter"));
    auto restoreFilter = guard::on_failure([&] { IgnoreFailure([&] { Rs().Put("Filter", oldFilter); }); });
    Rs().Put("Filter", BuildKeySQL(KeyFields, values));
    FDatabase->EngineIdle();
    {
        Variant snapshot = Rs().Call("OpenRecordset", {dao::dbOpenSnapshot, 2});
        auto close = guard::on_exit([&] { IgnoreFailure([&] { snapshot.Call("Close"); }); });
        // BOF and EOF together mean an empty snapshot, on which MoveFirst would fail.
        if (!(snapshot.Get(kBOF).AsBoolean() && snapshot.Get(kEOF).AsBoolean())) {
            snapshot.Call(kMoveFirst);
            Variant fields = snapshot.Get("Fields");
            std::vector<Variant> got;
            const bool calculated = std::any_of(resultFields.begin(), resultFields.end(), [](TField* f) {
                return f->FieldKind == fkCalculated || f->FieldKind == fkLookup;
            });
            if (calculated) got = CalculatedLookupValues(fields, resultFields);
            else
                for (TField* f : resultFields)
                    got.push_back(f->GetFieldNo() > 0 ? fields.Call("Item", {f->GetFieldNo() - 1}).Get(kValue)
                                                      : Null());
            // One result field gives its bare value and several give an array in the order of
            // ResultFields: "Name" answers a text, "Name;City" an array of two.
            result = got.size() == 1 ? got[0] : VarArrayOf(got);
        }
    }
    // Once the search is done, a filter that cannot be put back is the caller's error.
    restoreFilter.Dismiss();
    Rs().Put("Filter", oldFilter);
    return result;
}

// ---- master/detail -----------------------------------------------------------------------------------------------

void TDaoTable::ParseMasterFields(std::vector<String>& Detail, std::vector<String>& Master) const
{
    Detail.clear();
    Master.clear();
    // A single line with semicolons is the short form, where both tables use the same names:
    // "Id;Code" links Id to Id and Code to Code.
    if (FMasterFields->GetCount() == 1 && FMasterFields->Get(0).find(';') != String::npos) {
        for (const String& n : SplitFieldNames(FMasterFields->Get(0))) {
            if (Trim(n).empty()) continue;
            Detail.push_back(Trim(n));
            Master.push_back(Trim(n));
        }
        return;
    }
    for (int i = 0; i < FMasterFields->GetCount(); ++i) {
        const String line = FMasterFields->Get(i);
        size_t arrow = line.find(" -> ");
        // A line without the arrow adds no pair. In "CustNo -> Id" the detail field is CustNo and
        // the master field Id; the 4 added below is the length of the arrow with its blanks.
        if (arrow == String::npos) continue;
        Detail.push_back(Trim(line.substr(0, arrow)));
        Master.push_back(Trim(line.substr(arrow + 4)));
    }
}

bool TDaoTable::MasterLinkActive()
{
    return FMasterSource && FMasterSource->GetDataSet() && FMasterSource->GetDataSet()->GetActive();
}

String TDaoTable::BuildMasterSQL()
{
    std::vector<String> detail, master;
    ParseMasterFields(detail, master);
    if (detail.size() != master.size()) DaoError("The number of Master and Detail fields must be equal!");
    TDataSet* ds = FMasterSource->GetDataSet();
    String sql;
    for (size_t i = 0; i < detail.size(); ++i) {
        TField* f = ds->FieldByName(master[i]);
        TFieldType t = f->GetDataType();
        // The last test relies on the order of TFieldType: ftGraphic and every type declared after
        // it are refused. Reordering the enumeration would change which fields can link.
        if (t == ftUnknown || t == ftVarBytes || t >= ftGraphic)
            DaoError("Unable to build Master/Detail SQL Relationship!");
        String cmp;
        // A null in the master selects the detail rows whose own field is null, as an equals
        // comparison with null would match no row.
        if (f->IsNull()) {
            cmp = "IS NULL";
        } else if (IsTextField(t)) {
            cmp = " = " + Quoted(f->GetAsString());
        } else if (t == ftBoolean) {
            cmp = f->GetAsBoolean() ? " = True" : " = False";
        } else if (t == ftDate || t == ftTime || t == ftDateTime) {
            cmp = " = #" + DaoDateText(f->GetAsDateTime(), t) + "#";
        } else if (t == ftBytes) {
            TValueBuffer bytes;
            f->GetData(bytes);
            // The definitions belong to the master's dataset, which may be of another kind, so
            // their count is checked before the field number is used as an index.
            const bool guid = f->GetFieldNo() > 0 && ds->GetFieldDefs()->Count() >= f->GetFieldNo() &&
                              ds->GetFieldDefs()->Items(f->GetFieldNo() - 1)->Precision == 47554944;
            cmp = guid ? " = {guid " + DaoGuidText(ValueBufferText(bytes)) + "}" : " = " + Quoted(ValueBufferText(bytes));
        } else {
            cmp = " = " + DaoNumberText(f->GetAsString());
        }
        if (!sql.empty()) sql += " AND ";
        sql += "(" + QuoteName(detail[i]) + " " + cmp + ")";
    }
    return sql;
}

void TDaoTable::CopyMasterParams()
{
    if (!MasterLinkActive() || !ParamCheck) return;
    TDataSet* ds = FMasterSource->GetDataSet();
    // In this state the master's fields hold a search key being typed, not a record's values.
    if (ds->GetState() == dsSetKey) return;
    for (int i = 0; i < FParams->Count(); ++i) {
        TParam* p = FParams->Items(i);
        // A parameter with no master field of its name keeps the value it had.
        if (TField* f = ds->FindField(p->Name)) p->AssignField(f);
    }
}

void TDaoTable::ApplyMasterDetail()
{
    if (!FMasterSource) return;
    TDataSet* ds = FMasterSource->GetDataSet();
    // The master is opened first, because the condition is made from the values of its current
    // record.
    if (ds && !ds->GetActive() && MasterAutoActivate) ds->Open();
    if (!MasterLinkActive() || !FMasterSource->GetEnabled() || FMasterFields->GetCount() == 0) return;
    String cond = BuildMasterSQL();
    if (cond.empty()) return;
    // Both sides are put in parentheses, so an OR in the user's filter can't let in rows of
    // another master record: (link) AND (a OR b).
    if (GetFiltered() && !GetFilter().empty()) cond = "(" + cond + ") AND (" + GetFilter() + ")";
    const int options = DaoOptions();
    if (!FTableName.empty() && Trim(FSQL->GetText()).empty() && FQueryDefName.empty()) {
        String sort = SortText();
        String sql = "Select * From [" + FTableName + "] Where " + cond + (sort.empty() ? String() : " Order By " + sort) + ";";
        Variant rs = FDatabase->GetDatabaseObject().Call("OpenRecordset", {sql, FTableType, options, FLockType});
        // The old recordset is closed after the new one has opened, so a failed open leaves the
        // table with the recordset it had.
        IgnoreFailure([&] { Rs().Call("Close"); });
        SetRecordset(rs);
    } else {
        // For a query or SQL text the unrestricted recordset is kept as the base, and the rows
        // shown come from a second recordset opened from it through the filter.
        FBaseRecordset = Rs();
        FBaseRecordset.Put("Filter", cond);
        SetRecordset(FBaseRecordset.Call("OpenRecordset", {FTableType, options}));
    }
    // The recordset has been replaced, and the new one may differ in whether it supports
    // bookmarks, on which Locate and the navigation depend.
    FBookmarkable = Rs().Get("Bookmarkable").AsBoolean();
}

void TDaoTable::MasterChanged(TObject*)
{
    if (!GetActive()) return;
    // A pending edit is posted or given up before the rows are replaced, as it belongs to the old
    // master record.
    CheckBrowseMode();
    if (GetComponentState().Contains(csDestroying) || !FMasterSource || !MasterLinkActive()) return;
    TDataSet* ds = FMasterSource->GetDataSet();
    // While the master is being edited its link fields may still change, so the detail isn't
    // reopened at each keystroke. Disabled controls on either side hold it back too.
    if (ControlsDisabled() || ds->ControlsDisabled() || !FMasterSource->GetEnabled() || ds->GetState() == dsEdit ||
        FMasterFields->GetCount() == 0)
        return;
    ReopenInPlace();
    // The reopened table holds other rows, so the cached count must be taken anew.
    FCountStale = true;
}

void TDaoTable::MasterDisabled(TObject*)
{
    if (GetActive()) CheckBrowseMode();
}

void TDaoTable::DoOnNewRecord()
{
    if (MasterLinkActive() && FMasterFields->GetCount() > 0) {
        std::vector<String> detail, master;
        ParseMasterFields(detail, master);
        TDataSet* ds = FMasterSource->GetDataSet();
        for (size_t i = 0; i < detail.size() && i < master.size(); ++i) {
            TField* from = ds->FindField(master[i]);
            TField* to = FindField(detail[i]);
            // The link values are set before the inherited call raises OnNewRecord, so a handler
            // sees them and may still replace them. Without them the new row would fall outside
            // the master's condition.
            if (from && to) to->SetValue(from->GetValue());
        }
    }
    TDataSet::DoOnNewRecord();
}
