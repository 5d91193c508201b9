// TDaoTable: properties, opening and closing the recordset, field
// definitions from the recordset's fields, parameters and SQL execution.

#include "dao/DaoTable.h"

#include <atomic>

#include "dao/DaoCommon.h"
#include "dao/DaoTableInternal.h"
#include "dao/DaoDatabase.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace daomember;

namespace {

// Unnamed tables are named from one counter for the whole process, so two of
// them can never take the same name in the database's list of open tables.
std::atomic<int> UnnamedTableCounter{0};

// Bytes from 0x80 up count as name characters, so a parameter name with non-ASCII letters is not
// cut in the middle when ExpandParams tests the characters around a mark.
bool IsIdentChar(unsigned char C)
{
    return C == '_' || C >= 0x80 || (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// Blobs count as text here, so ExpandParams writes a blob parameter as a quoted literal, just like
// a string or memo.
bool IsTextType(TFieldType T) { return T == ftString || T == ftMemo || T == ftBlob; }

// True when the place at Pos of Text is on the right-hand side of an
// assignment (the SET list of an UPDATE) rather than a comparison.
// Whether Pos lies inside a quoted text or a bracketed name of Text: a
// parameter mark there is part of the text, as the parameter list reads it.
bool InsideQuotes(const String& Text, size_t Pos)
{
    // Walks from the start and jumps over each quoted run as a whole. A doubled quote inside a run
    // is an escaped quote and does not end it; brackets have no such escape. In 'a''b' :x the run
    // opens at 0, the pair at 2 and 3 is skipped, the run closes at 5, and the mark at 7 is found
    // to be outside.
    for (size_t i = 0; i < Pos;) {
        const char c = Text[i];
        if (c != '\'' && c != '"' && c != '[') {
            ++i;
            continue;
        }
        const char close = c == '[' ? ']' : c;
        size_t j = i + 1;
        while (j < Text.size()) {
            if (Text[j] == close) {
                if (close != ']' && j + 1 < Text.size() && Text[j + 1] == close) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        // The closing character still counts as inside. With no closing character j runs to the
        // end of Text, so everything after the opening one is inside.
        if (Pos <= j) return true;
        i = j + 1;
    }
    return false;
}

// True when the last whole word SET before Pos comes after the last whole word WHERE. In UPDATE T
// SET A = :p WHERE B = :q, the first mark sees SET at 9 and no WHERE (-1), so it is an assignment;
// the second sees WHERE later than SET, so it is a comparison. With neither word, -1 > -1 gives
// false.
bool InSetClause(const String& Text, size_t Pos)
{
    String upper = UpperCase(Text.substr(0, Pos));
    auto lastWord = [&](const char* Word) -> long {
        size_t len = std::strlen(Word);
        size_t at = upper.rfind(Word);
        while (at != String::npos) {
            // A match inside a longer name, such as the end of OFFSET, is passed over and the
            // search goes on to the left.
            bool before = at == 0 || !IsIdentChar(static_cast<unsigned char>(upper[at - 1]));
            bool after = at + len >= upper.size() || !IsIdentChar(static_cast<unsigned char>(upper[at + len]));
            if (before && after) return static_cast<long>(at);
            if (at == 0) break;
            at = upper.rfind(Word, at - 1);
        }
        return -1;
    };
    return lastWord("SET") > lastWord("WHERE");
}

}  // namespace

// The separators are quoted in the format, so they stay / and : whatever the regional settings
// say, and the month comes first. 5 March 2024, 14:07:09 becomes 03/05/2024 14:07:09.
String DaoDateText(TDateTime Value, TFieldType Type)
{
    switch (Type) {
    case ftDate: return FormatDateTime("mm\"/\"dd\"/\"yyyy", Value);
    case ftTime: return FormatDateTime("hh\":\"nn\":\"ss", Value);
    default: return FormatDateTime("mm\"/\"dd\"/\"yyyy hh\":\"nn\":\"ss", Value);
    }
}

// Turns a number written with the regional separators into one with a plain decimal point. With
// comma as decimal and point as thousand separator, 1.234,5 becomes 1234.5. If both separators are
// the same character, it is taken as the decimal one and not dropped.
String DaoNumberText(const String& Text)
{
    const TFormatSettings& fs = FormatSettings();
    String out;
    for (char c : Text) {
        if (c == fs.ThousandSeparator && fs.ThousandSeparator != fs.DecimalSeparator) continue;
        out += c == fs.DecimalSeparator ? '.' : c;
    }
    return out;
}

// Builds the braced text from 16 raw bytes. The first three groups are stored low byte first and
// are therefore reversed; the last two are written in order. Bytes 00 01 02 up to 0F give
// {03020100-0504-0706-0809-0A0B0C0D0E0F}. A value of another length, or sixteen zero bytes, gives
// an empty text.
String DaoGuidText(const String& Bytes)
{
    if (Bytes.size() != 16 || Bytes == String(16, '\0')) return String();
    auto hex = [&](int From, int To, bool Reverse) {
        String s;
        if (Reverse)
            for (int i = To; i >= From; --i) s += IntToHex(static_cast<unsigned char>(Bytes[static_cast<size_t>(i)]), 2);
        else
            for (int i = From; i <= To; ++i) s += IntToHex(static_cast<unsigned char>(Bytes[static_cast<size_t>(i)]), 2);
        return s;
    };
    return "{" + hex(0, 3, true) + "-" + hex(4, 5, true) + "-" + hex(6, 7, true) + "-" + hex(8, 9, false) + "-" +
           hex(10, 15, false) + "}";
}

// ---- construction -------------------------------------------------------------------------

TDaoTable::TDaoTable(TComponent* AOwner)
    : TDataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParams(std::make_unique<TParams>(this)),
      FQueryDefParameters(std::make_unique<TStringList>()), FQueryDefSQLText(std::make_unique<TStringList>()),
      FDaoIndexDefs(std::make_unique<TDaoIndexDefs>(this)), FSortedBy(std::make_unique<TStringList>()),
      FMasterFields(std::make_unique<TStringList>()), FMasterLink(std::make_unique<TMasterDataLink>(this))
{
    // These handlers and the SQL change hook capture this table, so the destructor takes them off
    // before the members go.
    FMasterLink->OnMasterChange = [this](TObject* Sender) { MasterChanged(Sender); };
    FMasterLink->OnMasterDisable = [this](TObject* Sender) { MasterDisabled(Sender); };
    FSQL->OnChange = [this](TObject*) { ReparseParams(); };
    // Code that knows the table only as a dataset reaches its parameters by
    // the published name (a detail view reopening it for another master row).
    static const bool published = (RegisterObjectProp<TDaoTable>("Params", &TDaoTable::GetParams), true);
    (void)published;
    PublishDaoTableProperties();
    // S_FALSE means COM was already initialized on this thread. It is still a success that must be
    // balanced by CoUninitialize, so both results lead to FComInitialized being set.
    int32_t r = CoInitialize(nullptr);
    if (r != S_OK && r != S_FALSE) DaoError("Unable to init OLE objects!");
    FComInitialized = true;
}

TDaoTable::~TDaoTable()
{
    // Failures are swallowed throughout, since an exception leaving a destructor ends the program.
    // If Close fails half way, InternalClose is run directly to release the recordset. COM is let
    // go at the end, after the engine objects have been closed.
    Destroying();
    IgnoreFailure([&] { Close(); });
    if (GetActive() || FCursorOpen) IgnoreFailure([&] { InternalClose(); });
    // The handlers are removed before the link is detached, so that detaching cannot call back
    // into a table that is being destroyed.
    FMasterLink->OnMasterChange = nullptr;
    FMasterLink->OnMasterDisable = nullptr;
    IgnoreFailure([&] { FMasterLink->SetDataSource(nullptr); });
    FSQL->OnChange = nullptr;
    if (FComInitialized) CoUninitialize();
}

void TDaoTable::Loaded()
{
    try {
        TDataSet::Loaded();
    } catch (const Exception&) {
        InternalHandleException();
    }
}

// May be called only from inside a catch block, as Loaded does: the bare throw passes on the
// exception being handled, and without one it would end the program.
void TDaoTable::InternalHandleException()
{
    // A table that cannot open while a form is being read is reported through
    // the application's exception handler, and the form goes on loading.
    // Without an application there is no one to report to: the caller gets it.
    if (!Application) throw;
    Application->HandleException(this);
}

void TDaoTable::Notification(TComponent* AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The table is closed while FDatabase is still set, because InternalClose uses it to take the
    // table off the list of open tables. Only then is the pointer dropped.
    if (AComponent == FDatabase) {
        if (GetActive()) IgnoreFailure([&] { Close(); });
        FDatabase = nullptr;
    }
    if (AComponent == FMasterSource) {
        FMasterSource = nullptr;
        FMasterLink->SetDataSource(nullptr);
    }
    // The close comes first here too, so the open rows are gone before the encrypter they may have
    // been read through is forgotten.
    if (AComponent == FEncrypter) {
        if (GetActive()) IgnoreFailure([&] { Close(); });
        FEncrypter = nullptr;
        FEncrypterActive = false;
    }
}

// ---- properties ----------------------------------------------------------------------------

void TDaoTable::CheckInactiveFor(const char* Message) const
{
    if (GetActive() || FCursorOpen) DaoError(Message);
}

void TDaoTable::ClearDefinitions()
{
    GetFieldDefs()->Clear();
    FDaoIndexDefs->Clear();
}

// The free notification makes the database report its own destruction to Notification, which
// clears the pointer. It must be moved along with the pointer, or the table would be left holding
// a deleted database.
void TDaoTable::SetDatabase(TDaoDatabase* Value)
{
    CheckInactiveFor("TDaoTable.F_Set_Database: Cannot set Database while Table is Active!");
    if (FDatabase) FDatabase->RemoveFreeNotification(this);
    FDatabase = Value;
    if (FDatabase) FDatabase->FreeNotification(this);
}

// Table name, SQL text and stored query name are rival sources. A non-empty name clears the other
// two, along with the index, sort order and definitions that belonged to them. An empty name
// clears just itself, so emptying this property does not wipe an SQL text already set.
void TDaoTable::SetTableName(const String& Value)
{
    CheckInactiveFor("TDaoTable.F_Set_TableName: Cannot set TableName while Table is active!");
    FTableName = Value;
    if (Value.empty()) return;
    FIndexName.clear();
    FSQL->Clear();   // the parameters follow the emptied text
    FQueryDefName.clear();
    FQueryDefSQLText->Clear();
    FQueryDefParameters->Clear();
    FSortedBy->Clear();
    ClearDefinitions();
}

// Lines changed through this list reparse the parameters but do not pass through SetSQLText, so
// the table name and stored query name stay as they are.
TStrings* TDaoTable::GetSQL() const { return FSQL.get(); }

void TDaoTable::SetSQL(TStrings* Value) { SetSQLText(Value ? Value->GetText() : String()); }

// Unlike SetTableName this is allowed on an open table: the present rows stay until the next
// opening. A non-empty text clears the rival sources; an empty one clears the SQL alone.
void TDaoTable::SetSQLText(const String& Value)
{
    if (!Value.empty()) {
        FQueryDefParameters->Clear();
        FQueryDefSQLText->Clear();
        FQueryDefName.clear();
        FIndexName.clear();
        FTableName.clear();
        FDaoIndexDefs->Clear();
        // The record buffers of an open table are laid out by its field
        // definitions: they go only once the table is closed, and its next
        // opening reads them again from the new source.
        if (!FCursorOpen) GetFieldDefs()->Clear();
    }
    // Set last, because the change hook reparses the parameters from the new text.
    FSQL->SetText(Value);
}

// Rebuilds the parameter list from the SQL text. ParseSQL starts the list afresh, so the old one
// is copied first and its values are put back for the names that still occur; a value whose name
// has gone from the text is lost.
void TDaoTable::ReparseParams()
{
    if (!ParamCheck && !GetComponentState().Contains(csDesigning)) return;
    // While the form is being read the parameter list is left alone, so that values read along
    // with the table are not replaced by a reparse.
    if (GetComponentState().Contains(csLoading)) return;
    TParams old;
    old.Assign(*FParams);
    FParams->ParseSQL(FSQL->GetText(), true);
    FParams->AssignValues(old);
}

void TDaoTable::SetParams(TParams* Value)
{
    // Takes over values for parameters that already exist under the same name. The list of names
    // itself comes from the SQL text, so this neither adds nor removes parameters.
    if (Value) FParams->AssignValues(*Value);
}

// Makes a stored query the source and clears the rival ones when the name is not empty. Unlike
// SetTableName it also drops the master fields, and it leaves the sort order in place.
void TDaoTable::SetQueryDefName(const String& Value)
{
    CheckInactiveFor("TDaoTable.F_Set_QueryDefName: Cannot set QueryDefName while Table is Active!");
    FQueryDefName = Value;
    // No name, or a name the database lacks, leaves no query text behind.
    if (FDatabase && FDatabase->GetConnected())
        IgnoreFailure([&] { FQueryDefSQLText->SetText(Value.empty() ? String() : FDatabase->GetQueryDefSQLText(Value)); });
    if (Value.empty()) return;
    FIndexName.clear();
    FTableName.clear();
    FSQL->Clear();   // the parameters follow the emptied text
    FQueryDefParameters->Clear();
    FMasterFields->Clear();
    ClearDefinitions();
    // A table-type recordset can be opened on a stored table but not on a query, so these two
    // types fall back to a dynaset.
    if (FTableType == dao::dbOpenTable || FTableType == dao::dbOpenDynamic) FTableType = dao::dbOpenDynaset;
}

TStrings* TDaoTable::GetQueryDefParameters() const { return FQueryDefParameters.get(); }
TStrings* TDaoTable::GetQueryDefSQLText() const { return FQueryDefSQLText.get(); }

// Writes the text to the database as the stored query of this name, creating it if it is not
// there. The call does nothing when disconnected, open, unnamed, loading, or when
// QueryDefSQLModify is off.
void TDaoTable::SetQueryDefSQLText(TStrings* Value)
{
    if (!FDatabase || !FDatabase->GetConnected() || FCursorOpen || FQueryDefName.empty() || !QueryDefSQLModify ||
        GetComponentState().Contains(csLoading))
        return;
    // With ParamCheck on, parameter marks are replaced by their present values before storing, so
    // the saved query holds literals and does not follow later parameter changes.
    String text = ExpandParams(Value ? Value->GetText() : String());
    if (FDatabase->QueryDefNames()->IndexOf(FQueryDefName) < 0) FDatabase->CreateQueryDef(FQueryDefName, text);
    else FDatabase->ModifyQueryDef(FQueryDefName, text);
    FDatabase->RefreshDefinitions();
    // Setting the same name again reads the stored text back from the database and clears the
    // rival sources and old definitions.
    SetQueryDefName(FQueryDefName);
}

// Translates the engine's type number into its DAO constant name. No connection, no query name, an
// unlisted number or a failed lookup all give an empty text.
String TDaoTable::GetQueryDefType()
{
    if (!FDatabase || !FDatabase->GetConnected() || FQueryDefName.empty()) return String();
    try {
        int type = FDatabase->GetDatabaseObject().Get("QueryDefs").Call("Item", {FQueryDefName}).Get("Type").AsInteger();
        switch (type) {
        case 0: return "dbQSelect";
        case 16: return "dbQCrosstab";
        case 32: return "dbQDelete";
        case 48: return "dbQUpdate";
        case 64: return "dbQAppend";
        case 80: return "dbQMakeTable";
        case 96: return "dbQDDL";
        case 112: return "dbQSQLPassThrough";
        case 128: return "dbQSetOperation";
        case 144: return "dbQSPTBulk";
        case 160: return "dbQCompound";
        case 224: return "dbQProcedure";
        case 240: return "dbQAction";
        default: return String();
        }
    } catch (const Exception&) {
        return String();
    }
}

void TDaoTable::SetTableType(int Value)
{
    CheckInactiveFor("TDaoTable.F_Set_TableType: Cannot set TableType while Table is active!");
    FTableType = Value;
    // An index and a sort order exclude each other by type: a table-type recordset is ordered by
    // an index, the others by SortedBy. Changing the type drops whichever setting no longer
    // applies; forward-only drops both.
    if (Value == dao::dbOpenTable) {
        FSortedBy->Clear();
    } else {
        FIndexName.clear();
        FDaoIndexDefs->Clear();
        if (Value == dao::dbOpenForwardOnly) FSortedBy->Clear();
    }
}

void TDaoTable::SetLockType(int Value)
{
    CheckInactiveFor("TDaoTable.F_Set_LockType: Cannot set LockType while Table is active!");
    FLockType = Value;
}

// The options are handed to the engine when the recordset is opened, so an open table has to open
// it again for them to take effect.
void TDaoTable::SetOpenOptions(TOOSet Value)
{
    FOpenOptions = Value;
    if (GetActive()) ReopenInPlace();
}

void TDaoTable::SetIndexName(const String& Value)
{
    // On an open table the index is switched on the live recordset without reopening it. For other
    // types just an empty name is accepted, and it is stored without touching the engine.
    if (GetActive()) {
        if (FTableType != dao::dbOpenTable) {
            if (!Value.empty()) DaoError("TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!");
            FIndexName = Value;
            return;
        }
        FSortedBy->Clear();
        FIndexName = Value;
        // A pending edit is cancelled before the index changes the row order. Bookmark maps and
        // the count describe the old order, so they are discarded, and the table starts again from
        // its first row.
        LeaveEditing();
        Rs().Put("Index", Value);
        ClearBookmarkMaps();
        FCountStale = true;
        First();
        return;
    }
    if (!Value.empty()) {
        if (FTableType != dao::dbOpenTable) DaoError("TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!");
        FSortedBy->Clear();
    }
    FIndexName = Value;
}

// Asks the database's table definition rather than the recordset, so it also works while the table
// is closed. Without a table type, table name, index name or connection, or if the lookup fails,
// the count is 0.
int TDaoTable::GetIndexFieldCount()
{
    if (FTableType != dao::dbOpenTable || FTableName.empty() || FIndexName.empty() || !FDatabase || !FDatabase->GetConnected())
        return 0;
    try {
        return FDatabase->GetDatabaseObject()
            .Get("TableDefs").Call("Item", {FTableName})
            .Get("Indexes").Call("Item", {FIndexName})
            .Get("Fields").Get("Count").AsInteger();
    } catch (const Exception&) {
        return 0;
    }
}

TStrings* TDaoTable::GetSortedBy() const { return FSortedBy.get(); }

void TDaoTable::SetSortedBy(TStrings* Value) { SetSortedByText(Value ? Value->GetText() : String()); }

void TDaoTable::SetSortedByText(const String& Value)
{
    FSortedBy->SetText(Value);
    FIndexName.clear();
    if (GetActive()) ReopenInPlace();
}

void TDaoTable::SetMasterSource(TDataSource* Value)
{
    // A table that is its own master, directly or through a chain of links, would reopen itself
    // without end.
    if (Value && (Value->IsLinkedTo(this) || Value->GetDataSet() == this)) DaoError("Circular links not allowed!");
    if (FMasterSource) FMasterSource->RemoveFreeNotification(this);
    FMasterSource = Value;
    if (FMasterSource) FMasterSource->FreeNotification(this);
    FMasterLink->SetDataSource(Value);
    // Master fields mean nothing without a master, so they go with it. An open table is then
    // reopened, since the link is applied while the recordset is being opened.
    if (!Value) FMasterFields->Clear();
    if (GetActive()) ReopenInPlace();
}

TStrings* TDaoTable::GetMasterFields() const { return FMasterFields.get(); }

void TDaoTable::SetMasterFields(TStrings* Value) { SetMasterFieldsText(Value ? Value->GetText() : String()); }

void TDaoTable::SetMasterFieldsText(const String& Value)
{
    FMasterFields->SetText(Value);
    std::vector<String> detail, master;
    // Each pairing is split into a detail side and a master side. The link needs only the master
    // names, joined by semicolons: A and B become A;B.
    ParseMasterFields(detail, master);
    String names;
    for (size_t i = 0; i < master.size(); ++i) names += (i ? ";" : "") + master[i];
    FMasterLink->SetFieldNames(names);
    if (GetActive()) ReopenInPlace();
}

void TDaoTable::SetReadOnly(bool Value)
{
    // The requested value is kept apart from the effective one. OpenDaoRecordset works out
    // FReadOnly again from FUserReadOnly, so a read-only database or a snapshot does not overwrite
    // what the program asked for.
    FUserReadOnly = Value;
    if (FDatabase && FDatabase->GetConnected() && FDatabase->GetReadOnly()) Value = true;
    FReadOnly = Value;
}

// Asks the engine just for updatable table and dynaset recordsets outside ODBC; elsewhere, and
// when the question fails, the answer is false.
bool TDaoTable::GetLockEdits()
{
    if (!GetActive() || !FDatabase || FDatabase->GetDatabaseType() == "ODBC" || FDatabase->GetReadOnly() ||
        FReadOnly || (FTableType != dao::dbOpenTable && FTableType != dao::dbOpenDynaset))
        return false;
    try {
        return Rs().Get("LockEdits").AsBoolean();
    } catch (const Exception&) {
        return false;
    }
}

// What is cached is decided when the table opens: an open table opens again.
void TDaoTable::SetCacheMemos(bool Value) { SetCacheOption(FCacheMemos, Value); }
void TDaoTable::SetCacheBlobs(bool Value) { SetCacheOption(FCacheBlobs, Value); }
void TDaoTable::SetCacheLookups(bool Value) { SetCacheOption(FCacheLookups, Value); }
void TDaoTable::SetShowGUID(bool Value) { SetCacheOption(FShowGUID, Value); }

void TDaoTable::SetCacheOption(bool& Option, bool Value)
{
    Option = Value;
    // A full Close and Open is needed here, not ReopenInPlace: display handlers and lookup lists
    // are set up in InternalOpen, which ReopenInPlace does not run. While loading, the value is
    // just stored.
    if (GetActive() && !GetComponentState().Contains(csLoading)) {
        Close();
        Open();
    }
}

void TDaoTable::SetEncrypter(TComponent* Value)
{
    if (Value == FEncrypter) return;
    if (FEncrypter) FEncrypter->RemoveFreeNotification(this);
    FEncrypter = Value;
    if (Value) Value->FreeNotification(this);
    if (GetActive() && !GetComponentState().Contains(csLoading)) {
        Close();
        Open();
    }
}

// The encrypter is used through two linked published properties: the stored text is written to one
// and the plain text read from the other. Encrypted goes the opposite way. Both need an encrypter
// that publishes the two names, which InternalOpen checks before setting FEncrypterActive.
String TDaoTable::Decrypted(const String& Stored)
{
    SetStrProp(FEncrypter, "EncodedString", Stored);
    return GetStrProp(FEncrypter, "DecodedString");
}

String TDaoTable::Encrypted(const String& Shown)
{
    SetStrProp(FEncrypter, "DecodedString", Shown);
    return GetStrProp(FEncrypter, "EncodedString");
}

String TDaoTable::GetTableDateCreated()
{
    if (!GetActive()) return String();
    try {
        // A table-type recordset carries its own dates; for the other types they are looked up on
        // the stored query. If that lookup fails, the result is an empty text.
        if (FTableType == dao::dbOpenTable) return VarToStr(Rs().Get("DateCreated"));
        return VarToStr(FDatabase->GetDatabaseObject().Get("QueryDefs").Call("Item", {FQueryDefName}).Get("DateCreated"));
    } catch (const Exception&) {
        return String();
    }
}

String TDaoTable::GetTableLastUpdated()
{
    if (!GetActive()) return String();
    try {
        if (FTableType == dao::dbOpenTable) return VarToStr(Rs().Get("LastUpdated"));
        return VarToStr(FDatabase->GetDatabaseObject().Get("QueryDefs").Call("Item", {FQueryDefName}).Get("LastUpdated"));
    } catch (const Exception&) {
        return String();
    }
}

void TDaoTable::SetFiltered(bool Value)
{
    bool old = GetFiltered();
    if (old == Value) return;
    TDataSet::SetFiltered(Value);
    if (!GetActive()) return;
    // A condition the engine rejects makes the reopening fail after the old recordset has been
    // closed. The guard then puts the former setting back and reopens with it. It writes the field
    // directly, because going through the setter would start another reopening.
    auto undo = guard::on_failure([&] {
        FFiltered = old;
        IgnoreFailure([&] { ReopenInPlace(); });
    });
    ReopenInPlace();
}

void TDaoTable::SetFilterText(const String& Value)
{
    TDataSet::SetFilterText(Value);
    if (GetActive() && GetFiltered()) ReopenInPlace();
}

void TDaoTable::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    TDataSet::SetOnFilterRecord(Value);
    if (GetActive() && GetFiltered()) ReopenInPlace();
}

// ---- parameters and SQL execution -------------------------------------------------------------

String TDaoTable::ExpandParams(const String& Text)
{
    // Parameters are replaced as text, one after another, each working on the result of those
    // before. With ParamCheck off the text goes through untouched, and a mark with no parameter of
    // that name stays as written.
    if (!ParamCheck) return Text;
    String result = Text;
    for (int p = 0; p < FParams->Count(); ++p) {
        TParam* param = FParams->Items(p);
        const bool isNull = param->IsNull();
        String replacement;
        if (!isNull) {
            TFieldType t = param->DataType;
            String quote;
            String value;
            // Text is put between double quotes with inner ones doubled, so a quote in the value
            // cannot end the literal: say "hi" becomes "say ""hi""".
            if (IsTextType(t)) {
                quote = "\"";
                value = StringReplace(param->GetAsString(), "\"", "\"\"", {rfReplaceAll});
            } else if (t == ftFloat || t == ftCurrency || t == ftBCD) {
                // Numbers and dates are rewritten in the form the engine's SQL expects, not the
                // regional one: a decimal point, and month first between # marks.
                value = DaoNumberText(param->GetAsString());
            } else if (t == ftDate || t == ftTime || t == ftDateTime) {
                quote = "#";
                value = DaoDateText(param->GetAsDateTime(), t);
            } else if (t == ftBytes) {
                String bytes;
                IgnoreFailure([&] { bytes = VarArrayToBytes(param->GetValue()); });
                value = "{guid " + DaoGuidText(bytes) + "}";
            } else {
                value = VarToStr(param->GetValue());
            }
            replacement = quote + value + quote;
        }
        const String place = ":" + param->Name;
        const String lowerPlace = AnsiLowerCase(place);
        size_t from = 0;
        for (;;) {
            // The lowered copy is made again on each pass because the last replacement changed the
            // text. Positions found in it are used in result, so the two must have the same
            // length.
            String lower = AnsiLowerCase(result);
            size_t at = lower.find(lowerPlace, from);
            if (at == String::npos) break;
            size_t end = at + place.size();
            // The neighbours must not be name characters, so a parameter ID does not replace the
            // start of :IDX.
            bool before = at == 0 || !IsIdentChar(static_cast<unsigned char>(result[at - 1]));
            bool after = end >= result.size() || !IsIdentChar(static_cast<unsigned char>(result[end]));
            // Not a place either: a mark inside a quoted text, including the
            // value put in for an earlier parameter.
            if (!before || !after || InsideQuotes(result, at)) {
                from = at + 1;
                continue;
            }
            size_t start = at;
            String text = replacement;
            if (isNull) {
                // A comparison with a null value is written as IS NULL (or IS NOT
                // NULL); an assignment or a value list takes a plain NULL.
                size_t k = at;
                while (k > 0 && (result[k - 1] == ' ' || result[k - 1] == '\t')) --k;
                // For WHERE A = :p with a null p, the mark is at 10 and the equals sign at 8.
                // Replacement starts at 8 and gives WHERE A IS NULL. The same text after SET gives
                // A = NULL, and A >= :p gives A >= NULL, since >=, <= and != are left out of the
                // rewriting.
                bool assignment = InSetClause(result, at);
                if (k >= 2 && result.compare(k - 2, 2, "<>") == 0 && !assignment) {
                    start = k - 2;
                    text = " IS NOT NULL";
                } else if (k >= 1 && result[k - 1] == '=' && !assignment &&
                           !(k >= 2 && (result[k - 2] == '<' || result[k - 2] == '>' || result[k - 2] == '!'))) {
                    start = k - 1;
                    text = " IS NULL";
                } else {
                    text = "NULL";
                }
                // The leading space is there for text such as A=:p. Where a space already stands
                // before the operator, one of the two is dropped.
                if (text[0] == ' ' && start > 0 && result[start - 1] == ' ') text.erase(0, 1);
            }
            result.replace(start, end - start, text);
            // The search goes on behind the inserted text, so a value that contains its own
            // parameter mark is not expanded again, which could loop forever.
            from = start + text.size();
        }
    }
    return result;
}

int TDaoTable::ExecSQL(const String& SQL)
{
    // Reset first, so a failed statement does not leave the count of the one before. The SQL
    // passed in is expanded with this table's own parameters; ExecuteSQL does the same with the
    // SQL property.
    RowsAffected = 0;
    if (!FDatabase || !FDatabase->GetConnected())
        DaoError("TDaoTable.ExecSQL: Cannot execute SQL query while Database is not Assigned or Connected!");
    String text = ExpandParams(SQL);
    DaoNoteWrite();
    FDatabase->GetDatabaseObject().Call("Execute", {text, ExecuteOptions});
    // RecordsAffected describes the last Execute on the shared database object, so it is read
    // straight after the call.
    RowsAffected = FDatabase->GetDatabaseObject().Get("RecordsAffected").AsInteger();
    return RowsAffected;
}

int TDaoTable::ExecuteSQL()
{
    RowsAffected = 0;
    if (!FDatabase || !FDatabase->GetConnected())
        DaoError("TDaoTable.ExecuteSQL: Cannot execute SQL query while Database is not Assigned or Connected!");
    String text = ExpandParams(FSQL->GetText());
    DaoNoteWrite();
    FDatabase->GetDatabaseObject().Call("Execute", {text, ExecuteOptions});
    RowsAffected = FDatabase->GetDatabaseObject().Get("RecordsAffected").AsInteger();
    return RowsAffected;
}

TDaoErrRec TDaoTable::GetLastDaoError()
{
    if (FDatabase && FDatabase->GetConnected()) return FDatabase->GetLastDaoError();
    return TDaoErrRec();
}

// A closed table is opened for the names and closed again afterwards; an open one is left open. An
// error while opening is not reported, and List then simply stays unfilled.
void TDaoTable::GetFieldNames(std::vector<String>& List)
{
    bool wasOpen = GetActive();
    try {
        if (!wasOpen) Open();
        GetFields()->GetFieldNames(List);
    } catch (const Exception&) {
    }
    if (!wasOpen) IgnoreFailure([&] { Close(); });
}

// ---- opening ------------------------------------------------------------------------------------

int TDaoTable::DaoOptions() const
{
    // Each option has its own engine value; forward-only is not append-only.
    static const int values[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    // Values are picked by the option's position in the enumeration, so the table above must keep
    // the same order and have an entry for each option up to dbExecDirect. Options at positions 0
    // and 3 give 1 + 8 = 9.
    int sum = 0;
    for (int i = 0; i <= static_cast<int>(dbExecDirect); ++i)
        if (FOpenOptions.Contains(static_cast<TOO>(i))) sum += values[i];
    return sum;
}

// Joins the lines into one ORDER BY list with a trailing space: the lines A and B DESC become "A,B
// DESC ". An empty list gives an empty text.
String TDaoTable::SortText() const
{
    String text;
    const int n = FSortedBy->GetCount();
    for (int i = 0; i < n; ++i) {
        text += FSortedBy->Get(i);
        if (i < n - 1) text += ",";
    }
    return n > 0 ? text + " " : String();
}

// Returns one SELECT statement that does the sorting and filtering in a single opening, or an
// empty text when OpenDaoRecordset must take the general way. Needs a connected database. Filter
// Qty > 5 and sort Name on table T give SELECT * FROM [T] WHERE Qty > 5 ORDER BY Name.
String TDaoTable::SortedOrFilteredSource() const
{
    const bool sorted = FSortedBy->GetCount() > 0;
    const bool filtered = GetFiltered() && !GetFilter().empty();
    if (!sorted && !filtered) return String();
    // Only a stored table named alone: a stored query or a statement has
    // clauses of its own for the engine to join the order and condition to,
    // and an index is set on the table's own recordset.
    if (!FQueryDefName.empty() || !Trim(FSQL->GetText()).empty() || !FIndexName.empty() || FMasterSource)
        return String();
    if (FTableType != dao::dbOpenDynaset && FTableType != dao::dbOpenTable) return String();
    const int at = FDatabase->TableNames()->IndexOf(FTableName);
    // The name must be a known table and not also that of a stored query. The statement uses the
    // spelling from the database's list.
    if (at < 0 || FDatabase->QueryDefNames()->IndexOf(FTableName) >= 0) return String();
    String sql = "SELECT * FROM [" + FDatabase->TableNames()->Get(at) + "]";
    if (filtered) sql += " WHERE " + GetFilter();
    if (sorted) sql += " ORDER BY " + SortText();
    return sql;
}

// Opens the engine recordset without touching fields or buffers, so InternalOpen, ReopenInPlace
// and InternalInitFieldDefs can share it. A stored query takes precedence, then the combined sort
// and filter statement, then the SQL text, then the table name. Sort, filter and master link
// follow, and the field objects are cached last.
void TDaoTable::OpenDaoRecordset()
{
    if (!FDatabase) DaoError("TDaoTable.OpenDaoRecordset: Missing Database Property");
    if (FTableName.empty() && Trim(FSQL->GetText()).empty() && FQueryDefName.empty())
        DaoError("TDaoTable.OpenDaoRecordset: Missing TableName or QueryDefName, or SQL is empty!");
    if (!FDatabase->GetConnected()) {
        if (DatabaseAutoActivate) FDatabase->Connect();
        else DaoError("TDaoTable.OpenDaoRecordset: Database is NOT connected");
    }
    if (FTableType == dao::dbOpenDynamic && FDatabase->GetDatabaseType() != "ODBC")
        DaoError("TDaoTable.OpenDaoRecordset: DynamicTables are for ODBC connections only!");
    // Read-only is forced for this opening only; a later opening as a dynaset
    // starts again from the table's own setting.
    FReadOnly = FUserReadOnly || FDatabase->GetReadOnly() || FTableType == dao::dbOpenForwardOnly || FTableType == dao::dbOpenSnapshot;
    const int options = DaoOptions();
    if (!VarIsEmpty(FQueryDef)) IgnoreFailure([&] { FQueryDef.Call("Close"); });
    FQueryDef = Variant();
    FBaseRecordset = Variant();
    FQueryDefOutputs = Variant();
    RowsAffected = 0;
    bool openedDirect = false;
    const Variant& db = FDatabase->GetDatabaseObject();
    String source = FTableName;
    if (FSQL->GetCount() > 0 && !Trim(FSQL->GetText()).empty()) {
        // The master row's values are copied into the parameters before expansion, since expansion
        // turns them into fixed text.
        if (FMasterSource) CopyMasterParams();
        source = ExpandParams(FSQL->GetText());
    }
    if (!FQueryDefName.empty()) {
        FQueryDef = db.Get("QueryDefs").Call("Item", {FQueryDefName});
        try {
            Variant params = FQueryDef.Get("Parameters");
            int count = params.Get("Count").AsInteger();
            int line = 0;
            for (int i = 0; i < count; ++i) {
                Variant p = params.Call("Item", {i});
                int dir = p.Get("Direction").AsInteger();
                // Only input (1) and input/output (3) parameters take a line from
                // QueryDefParameters, so the line number advances separately from i. With
                // directions 1, 2, 3 the first line goes to parameter 0 and the second to
                // parameter 2. A line reading NULL in either case passes a null.
                if (dir != 1 && dir != 3) continue;
                String v = FQueryDefParameters->Get(line++);
                p.Put(kValue, SameText(v, "NULL") ? Null() : Variant(v));
            }
        } catch (const Exception&) {
            DaoError("TDaoTable.OpenDaoRecordset: Invalid number of QueryDef parameters or parameter is not in valid format!");
        }
        FQueryDefSQLText->SetText(VarToStr(FQueryDef.Get("SQL")));
        FQueryDef.Put("MaxRecords", QueryDefODBCMaxRecords);
        if (FDatabase->QueryTimeout != 60) FQueryDef.Put("ODBCTimeout", FDatabase->QueryTimeout);
        SetRecordset(FQueryDef.Call("OpenRecordset", {FTableType, options, FLockType}));
        // The recordset is open: values the engine cannot hand back do not undo that.
        IgnoreFailure([&] { StoreQueryDefOutputs(); });
    } else if (const String direct = SortedOrFilteredSource(); !direct.empty()) {
        // The engine turns a sorted or filtered table into this statement's
        // dynaset; opened straight away, its rows are read once rather than
        // for the table and again for the order or the condition.
        SetRecordset(db.Call("OpenRecordset", {direct, dao::dbOpenDynaset, options, FLockType}));
        openedDirect = true;
    } else {
        SetRecordset(db.Call("OpenRecordset", {source, FTableType, options, FLockType}));
    }
    FDatabase->EngineIdle();
    // The engine can add a read-only state but not lift one: an updatable recordset leaves
    // FReadOnly as worked out above.
    if (!Rs().Get("Updatable").AsBoolean()) FReadOnly = true;
    FBookmarkable = Rs().Get("Bookmarkable").AsBoolean();
    ClearBookmarkMaps();
    FDatabase->RefreshDefinitions();
    IgnoreFailure([&] { RowsAffected = db.Get("RecordsAffected").AsInteger(); });
    if (!FIndexName.empty()) IgnoreFailure([&] { Rs().Put("Index", FIndexName); });
    ReadFieldProperties();
    if (openedDirect) {
        FAppliedSort = SortText();
    } else if (FSortedBy->GetCount() > 0) {
        FAppliedSort = SortText();
        // In DAO, Sort does not reorder the recordset it is set on; it takes effect in a recordset
        // opened from it. So a second one is opened, the first closed, and the second put in its
        // place. The filter below works the same way, on top of the sorted result.
        Rs().Put("Sort", FAppliedSort);
        Variant sorted = Rs().Call("OpenRecordset", {FTableType, options});
        IgnoreFailure([&] { Rs().Call("Close"); });
        SetRecordset(sorted);
    }
    if (GetFiltered() && !GetFilter().empty() && !openedDirect) {
        Rs().Put("Filter", GetFilter());
        Variant filtered = Rs().Call("OpenRecordset", {FTableType, options});
        IgnoreFailure([&] { Rs().Call("Close"); });
        SetRecordset(filtered);
    }
    ApplyMasterDetail();
    // Must follow sorting, filtering and the master link, because field objects belong to one
    // recordset and those steps may replace it.
    CacheFieldObjects();
    FCountStale = true;
    FPositionUnknown = false;
    FPosition = -1;
    FHighestPosition = 0;
    FDatabase->EngineIdle();
}

// The values a stored query hands back through its output parameters: one
// value, or an array of them when there are several.
void TDaoTable::StoreQueryDefOutputs()
{
    FQueryDefOutputs = Variant();
    Variant params = FQueryDef.Get("Parameters");
    const int count = params.Get("Count").AsInteger();
    std::vector<Variant> outputs;
    for (int i = 0; i < count; ++i) {
        Variant p = params.Call("Item", {i});
        const int dir = p.Get("Direction").AsInteger();
        // Output (2), input/output (3) and return value (4) parameters are collected. With none of
        // them the result stays empty.
        if (dir == 2 || dir == 3 || dir == 4) outputs.push_back(p.Get(kValue));
    }
    if (outputs.size() == 1) FQueryDefOutputs = outputs.front();
    else if (outputs.size() > 1) FQueryDefOutputs = VarArrayOf(outputs);
}

// Fills FWritable and FDefaults by the engine's field order. A read-only table, or one with
// UseDaoProperties off, keeps the initial values: writable and without default.
void TDaoTable::ReadFieldProperties()
{
    Variant fields = Rs().Get("Fields");
    const int count = fields.Get("Count").AsInteger();
    FWritable.assign(static_cast<size_t>(count), true);
    FDefaults.assign(static_cast<size_t>(count), String());
    if (FReadOnly || !UseDaoProperties) return;
    for (int i = 0; i < count; ++i) {
        // Each field is read under its own guard, so a property one field lacks does not cost the
        // others their values.
        IgnoreFailure([&] {
            Variant f = fields.Call("Item", {i});
            int attrs = f.Get("Attributes").AsInteger();
            // Writable needs bit 32 set and bits 16 and 8192 clear. Attributes 34 (32 + 2) pass;
            // 50 (32 + 16 + 2) do not, and 16 is the bit InternalInitFieldDefs reads as
            // auto-increment.
            FWritable[static_cast<size_t>(i)] = (attrs & 32) != 0 && (attrs & 16) == 0 && (attrs & 8192) == 0;
            if (FDatabase->GetEngineType() != dao::dbUseJet) return;
            String def = VarToStr(f.Get("DefaultValue"));
            int type = f.Get("Type").AsInteger();
            // Text defaults come as quoted literals, so "abc" is stored as abc.
            if ((type == 10 || type == 12) && def.size() >= 2 && def.front() == '"' && def.back() == '"')
                def = def.substr(1, def.size() - 2);
            if (type == 8) {
                String text;
                // Only a date literal between # marks is kept, in the table's own text form. An
                // expression such as Now() is not a value and leaves the default empty.
                if (def.size() >= 2 && def.front() == '#' && def.back() == '#') {
                    TDateTime d;
                    if (TryStrToDateTime(def.substr(1, def.size() - 2), d)) text = DaoStampText(d, ftDateTime);
                }
                def = text;
            }
            if (SameText(def, "Null")) def.clear();
            FDefaults[static_cast<size_t>(i)] = def;
        });
    }
}

// The list follows the engine's field order, so a field's object is found at its field number
// minus one.
void TDaoTable::CacheFieldObjects()
{
    FFieldObjects.clear();
    Variant fields = Rs().Get("Fields");
    const int count = fields.Get("Count").AsInteger();
    for (int i = 0; i < count; ++i) FFieldObjects.push_back(fields.Call("Item", {i}));
}

void TDaoTable::CloseDaoRecordset()
{
    // Rows read ahead belong to the recordset, and never outlive it.
    FReadAhead.reset();
    // Field objects are released before the recordset they belong to is closed.
    FFieldObjects.clear();
    FCursorLag = 0;   // a cursor about to close need not catch up
    if (!VarIsEmpty(Rs())) IgnoreFailure([&] { Rs().Call("Close"); });
    // An empty recordset is how InternalInitFieldDefs recognizes that none is open, so it is
    // emptied even if the engine's Close failed.
    SetRecordset(Variant());
    if (!VarIsEmpty(FBaseRecordset)) IgnoreFailure([&] { FBaseRecordset.Call("Close"); });
    FBaseRecordset = Variant();
}

// Runs in a fixed order: recordset, name, definitions, fields, binding, then per-field settings,
// which need bound fields and the lists filled on the way. The table is marked open and registered
// with the database near the end, so a failure before that leaves no entry in the list of open
// tables.
void TDaoTable::InternalOpen()
{
    OpenDaoRecordset();
    if (GetName().empty()) {
        String name;
        do {
            name = "DaoTable_" + IntToStr(++UnnamedTableCounter);
        } while (GetOwner() && GetOwner()->FindComponent(name));
        SetName(name);
    }
    // The recordset is already open here, so InternalInitFieldDefs reads from it and does not open
    // one of its own.
    InitFieldDefs();
    if (GetFields()->Count() == 0) CreateFields();
    // Complex values are objects of the engine, which the table cannot write.
    for (int i = 0; i < GetFields()->Count(); ++i)
        if (GetFields()->Fields(i)->GetDataType() == ftIDispatch) GetFields()->Fields(i)->SetReadOnly(true);
    BindFields(true);
    TFieldDefs* defs = GetFieldDefs();
    FFieldTypes.clear();
    FGuidFields.clear();
    for (int i = 0; i < defs->Count(); ++i) {
        FFieldTypes.push_back(defs->Items(i)->DataType);
        // This precision is the mark InternalInitFieldDefs puts on engine type 15, which tells
        // GUID fields from other byte fields.
        FGuidFields.push_back(defs->Items(i)->Precision == 47554944);
    }
    if (UseCaptions) {
        for (int i = 0; i < GetFields()->Count(); ++i) {
            TField* f = GetFields()->Fields(i);
            int no = f->GetFieldNo();
            // Field numbers start at 1, so the lists are indexed with no - 1. Fields without a
            // column in the recordset have no such number and are skipped.
            if (no <= 0 || no > static_cast<int>(FFieldObjects.size())) continue;
            IgnoreFailure([&] {
                Variant props = FFieldObjects[static_cast<size_t>(no - 1)].Get("Properties");
                const int n = props.Get("Count").AsInteger();
                for (int k = 0; k < n; ++k) {
                    Variant p = props.Call("Item", {k});
                    if (SameText(VarToStr(p.Get("Name")), "Caption")) f->SetDisplayLabel(VarToStr(p.Get(kValue)));
                }
            });
        }
    }
    SetBookmarkSize(FBookmarkable ? 4 : 0);
    for (int i = 0; i < GetFields()->Count(); ++i) {
        TField* f = GetFields()->Fields(i);
        int no = f->GetFieldNo();
        if (no <= 0 || no > static_cast<int>(FWritable.size())) continue;
        size_t k = static_cast<size_t>(no - 1);
        if (!FWritable[k]) f->SetReadOnly(true);
        String expr = f->DefaultExpression;
        if (!expr.empty()) {
            // A field's own default expression replaces the engine's. One quote is taken off each
            // end, so 'abc' is stored as abc.
            if (expr.front() == '\'') expr.erase(0, 1);
            if (!expr.empty() && expr.back() == '\'') expr.pop_back();
            FDefaults[k] = expr;
        }
        // Widths are widened just for fields the table created itself; fields the program defined
        // keep theirs.
        if (GetDefaultFields() && f->GetDataType() == ftDateTime && f->GetDisplayWidth() < 20) f->SetDisplayWidth(20);
        if (GetDefaultFields() && f->GetDataType() == ftMemo && FCacheMemos && f->GetDisplayWidth() < 30)
            f->SetDisplayWidth(30);
        if (auto* ff = dynamic_cast<TFloatField*>(f); ff && f->GetDataType() == ftFloat) ff->SetPrecision(7);
        if (k < FGuidFields.size() && FGuidFields[k] && FShowGUID) ShowGuidText(f);
        if (f->GetDataType() == ftMemo && FCacheMemos) ShowFirstMemoLine(f);
    }
    // Encryption is used only if the component publishes both properties, as Decrypted and
    // Encrypted access them by name.
    FEncrypterActive = FEncrypter && IsPublishedProp(FEncrypter, "EncodedString")
                       && IsPublishedProp(FEncrypter, "DecodedString");
    if (FCacheLookups) {
        for (int i = 0; i < GetFields()->Count(); ++i) {
            TField* f = GetFields()->Fields(i);
            if (f->FieldKind != fkLookup) continue;
            f->LookupCache = true;
            f->RefreshLookupList();
        }
    }
    FCursorOpen = true;
    FClosedByDatabase = false;
    if (FTableType == dao::dbOpenTable) IgnoreFailure([&] { GetRecordCount(); });
    FPosition = -1;
    // The database knows open tables by name, so this has to come after the unnamed table was
    // given one.
    FDatabase->RegisterTable(this);
    if (FDatabase->GetTrackTransactions() && FDatabase->TransactionDepth() > 0)
        FDatabase->SetTrackedPosition(GetName(), 1);
    FDatabase->EngineIdle();
}

// A GUID is shown and typed as its 38-character text in braces.
void TDaoTable::ShowGuidText(TField* Field)
{
    if (Field->OnGetText || Field->OnSetText) return;   // the program's own handlers win
    if (Field->GetDisplayWidth() < 38) Field->SetDisplayWidth(38);
    Field->OnGetText = [](TField* Sender, String& Text, bool) {
        TValueBuffer bytes;
        Text = Sender->GetData(bytes) ? DaoGuidText(ValueBufferText(bytes)) : String();
    };
    Field->OnSetText = [](TField* Sender, const String& Text) {
        if (Text.empty()) {
            Sender->Clear();
            return;
        }
        TValueBuffer bytes;
        // 38 characters are 32 hex digits, four hyphens and two braces. The character test is a
        // first sieve; DaoTextToNative must also accept the layout.
        const bool valid = Text.size() == 38 && Text.find_first_not_of("-0123456789ABCDEFabcdef{}") == String::npos &&
                           DaoTextToNative(Text, ftBytes, true, bytes);
        if (!valid) DaoError("'" + Text + "' is not a valid GUID value for field '" + Sender->GetFieldName() + "'");
        Sender->SetData(&bytes);
    };
    // Remembered so that ForgetTextHandlers can take off exactly the handlers set here and leave
    // the program's own.
    FTextHandlerFields.push_back(Field);
}

// A cached memo shows its first line in grids and lists; editing sees it whole.
void TDaoTable::ShowFirstMemoLine(TField* Field)
{
    if (Field->OnGetText) return;
    Field->OnGetText = [](TField* Sender, String& Text, bool DisplayText) {
        Text = Sender->GetAsString();
        // A memo without a carriage return is shown whole, since substr then runs to the end.
        if (DisplayText) Text = Text.substr(0, Text.find('\r'));
    };
    FTextHandlerFields.push_back(Field);
}

void TDaoTable::ForgetTextHandlers()
{
    for (TField* f : FTextHandlerFields) {
        // A field may have been removed from the table since its handler was set. Its pointer is
        // only compared, not followed, until it is found in the list.
        if (GetFields()->IndexOf(f) < 0) continue;
        f->OnGetText = nullptr;
        // ShowFirstMemoLine sets no OnSetText, so one found on a memo field is the program's and
        // must stay.
        if (f->GetDataType() != ftMemo) f->OnSetText = nullptr;
    }
    FTextHandlerFields.clear();
}

void TDaoTable::InternalClose()
{
    // An edit still pending in the engine is cancelled before the recordset is closed.
    if (FCursorOpen && !VarIsEmpty(Rs()))
        IgnoreFailure([&] {
            if (Rs().Get(kEditMode).AsInteger() != dao::dbEditNone) Rs().Call("CancelUpdate");
        });
    FCursorOpen = false;
    FAppliedSort.clear();
    // Must come before DestroyFields, while the fields created by the table still exist.
    ForgetTextHandlers();
    if (GetDefaultFields()) DestroyFields();
    BindFields(false);
    CloseDaoRecordset();
    if (!VarIsEmpty(FQueryDef)) IgnoreFailure([&] { FQueryDef.Call("Close"); });
    FQueryDef = Variant();
    // When the database itself is closing its tables, the table does not take itself off the list;
    // the database is working through it.
    if (FDatabase && !FClosedByDatabase && !FDatabase->ClosingTables()) FDatabase->UnregisterTable(this);
    FEditCopy.reset();
    ClearBookmarkMaps();
}

void TDaoTable::CloseByDatabase()
{
    // The flag tells InternalClose to leave the database's list alone. The guard resets it even if
    // Close throws, so a later ordinary close unregisters the table again.
    FClosedByDatabase = true;
    auto done = guard::on_exit([&] { FClosedByDatabase = false; });
    Close();
}

// Cancels rather than posts: unsaved changes are dropped when an index, filter, sort order or
// master link changes under an edit.
void TDaoTable::LeaveEditing()
{
    if (GetState() == dsEdit || GetState() == dsInsert) Cancel();
}

// Exchanges the recordset while the dataset stays active, with its fields and buffers unchanged,
// so the new one must have the same columns. Controls are held off while no recordset exists, and
// the guard turns them on again if opening fails. The row position is not kept: the table goes to
// its first row.
void TDaoTable::ReopenInPlace()
{
    LeaveEditing();
    {
        DisableControls();
        auto enable = guard::on_exit([&] { EnableControls(); });
        CloseDaoRecordset();
        OpenDaoRecordset();
        ClearBookmarkMaps();
    }
    First();
}

// ---- field definitions ------------------------------------------------------------------------------

void TDaoTable::InternalInitFieldDefs()
{
    TFieldDefs* defs = GetFieldDefs();
    defs->Clear();
    bool opened = false;
    if (VarIsEmpty(Rs())) {
        OpenDaoRecordset();
        opened = true;
    }
    {
        // A recordset opened only to read the definitions is closed again.
        auto close = guard::on_exit([&] {
            if (opened) CloseDaoRecordset();
        });
        Variant fields = Rs().Get("Fields");
        const int count = fields.Get("Count").AsInteger();
        const bool jet = FDatabase->GetEngineType() == dao::dbUseJet;
        for (int i = 0; i < count; ++i) {
            Variant f = fields.Call("Item", {i});
            int type = f.Get("Type").AsInteger();
            String name = f.Get("Name").AsString();
            int size = 0;
            // Size is asked for just the text and binary types in this list; for the others it
            // stays 0.
            if (type == 9 || type == 10 || type == 11 || type == 12 || type == 15 || type == 17 || type == 18 ||
                type == 107 || type == 109)
                size = f.Get("Size").AsInteger();
            int attrs = 0;
            IgnoreFailure([&] { attrs = f.Get("Attributes").AsInteger(); });
            TFieldType ft = ftUnknown;
            bool autoInc = type == 4 && (attrs & 16) != 0;
            switch (type) {
            case 1: ft = ftBoolean; break;
            case 2: case 3: ft = ftSmallint; break;
            case 4: ft = autoInc ? ftAutoInc : ftInteger; break;
            case 16: ft = ftInteger; break;
            case 5: ft = ftCurrency; break;
            case 6: case 7: case 19: case 20: case 21: ft = ftFloat; break;
            // The engine has one date and time type, so the field's Format property decides. Short
            // Time gives ftTime, General Date stays ftDateTime, and another format such as yyyy
            // gives ftDate. A field without the property stays ftDateTime.
            case 8: {
                ft = ftDateTime;
                IgnoreFailure([&] {
                    Variant props = f.Get("Properties");
                    int n = props.Get("Count").AsInteger();
                    for (int k = 0; k < n; ++k) {
                        Variant p = props.Call("Item", {k});
                        if (!SameText(VarToStr(p.Get("Name")), "Format")) continue;
                        String format = VarToStr(p.Get(kValue));
                        if (SameText(format, "Long Time") || SameText(format, "Medium Time") ||
                            SameText(format, "Short Time"))
                            ft = ftTime;
                        else if (SameText(format, "General Date"))
                            ft = ftDateTime;
                        else
                            ft = ftDate;
                    }
                });
                break;
            }
            case 9: case 15: ft = ftBytes; break;
            case 10: case 18: ft = ftString; break;
            case 11: case 17: ft = ftBlob; break;
            case 12: ft = ftMemo; break;
            case 22: ft = ftTime; break;
            case 23: ft = ftDateTime; break;
            default: ft = type >= 101 && type <= 109 ? ftIDispatch : ftUnknown; break;
            }
            // A text field that reports size 0 gets 255 characters, so that its buffer is not
            // empty.
            if (type == 10 && size == 0) size = 255;
            bool required = false;
            if (!FReadOnly && UseDaoProperties) IgnoreFailure([&] { required = f.Get("Required").AsBoolean(); });
            TFieldDef* def = defs->Add(name, ft, ft == ftString || ft == ftBytes ? size : 0, required);
            // Marks GUID fields for InternalOpen, since ftBytes alone does not tell them from type
            // 9.
            if (type == 15) def->Precision = 47554944;
            size_t k = static_cast<size_t>(i);
            // Defaults that the engine generates itself, such as auto-increment numbers,
            // GenUniqueID and GenGUID, are removed, so their expression text is not taken for a
            // value to put in a new row. Blob defaults are dropped too.
            if (k < FDefaults.size()) {
                if (ft == ftBlob) FDefaults[k].clear();
                if (jet && autoInc) FDefaults[k].clear();
                String lowerDefault = LowerCase(FDefaults[k]);
                if (jet && ((type >= 3 && type <= 7) || type == 16 || (type >= 19 && type <= 21)) &&
                    lowerDefault.find("genuniqueid") != String::npos)
                    FDefaults[k].clear();
                if (jet && type == 15 && lowerDefault.find("genguid") != String::npos) FDefaults[k].clear();
            }
        }
    }
    // Read after the block, when a recordset opened just for the definitions has been closed
    // again.
    FDaoIndexDefs->ReadFromEngine();
}

// FCursorOpen is set late in InternalOpen and cleared early in InternalClose, so the table does
// not count as modifiable during either.
bool TDaoTable::GetCanModify() { return FCursorOpen && !FReadOnly; }
