// TDaoDatabase: engine and workspace creation, properties refused while
// connected, connecting and disconnecting, definitions, and transactions with
// the stack of saved table positions.

#include "dao/DaoDatabase.h"

#include <cstdio>

#include "dao/DBLoginUnit.h"
#include "dao/DaoCommon.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Strings.h"
#include "platform/controls/StdCtrls.h"
#include "platform/ole/Automation.h"
#include "platform/ole/Dispatch.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ---- shared helpers ----------------------------------------------------------------------

void DaoError(const String& Message) { throw EDatabaseError(Message); }

void DaoShowMessage(const String& Text, unsigned Flags)
{
    if (Application) Application->MessageBox(Text, Application->Title, Flags);
    else MessageBox(nullptr, Text, String(), Flags);
}

// The bytes are read lowest first, so 01 02 00 00 gives 0x0201, which is 513. Bytes after the
// fourth are ignored. DaoIntToBookmark is the inverse.
int32_t DaoBookmarkToInt(const Variant& Bookmark)
{
    // A walk reads a bookmark at every row: a byte array's bytes are read in
    // place, any other array's converted first.
    String converted;
    // The pointer refers either to the variant's own bytes or to converted below. Both outlive the
    // loop, so nothing is copied for a byte array.
    const String* bytes = VarArrayBytesRef(Bookmark);
    if (!bytes) {
        try {
            converted = VarArrayToBytes(Bookmark);
        } catch (const Exception&) {
            // A variant that cannot be turned into bytes reads as 0, the same result as one that
            // is too short.
            return 0;
        }
        bytes = &converted;
    }
    if (bytes->size() < 4) return 0;
    uint32_t u = 0;
    // The cast to unsigned char matters where char is signed: a byte of 0xFF would otherwise widen
    // to 0xFFFFFFFF and overwrite the bits already gathered.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>((*bytes)[static_cast<size_t>(i)]);
    return static_cast<int32_t>(u);
}

// Writes the lowest byte first, so 513 becomes 01 02 00 00. The shift is done on the unsigned
// value, which makes -1 come out as four 0xFF bytes and read back as -1.
Variant DaoIntToBookmark(int32_t Bookmark)
{
    String bytes(4, '\0');
    for (int k = 0; k < 4; ++k)
        bytes[static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(Bookmark) >> (8 * k)) & 0xFF);
    return VarArrayFromBytes(bytes);
}

namespace {

struct TEngineProgId {
    const char* Version;
    const char* Public;
    const char* Private;
};
// The order is part of the logic. CreateDaoEngine maps a version to its index here and tries the
// rows after it, and ProbeDaoVersions lists the versions in this order, so the constructor starts
// with the first row that works. A row added or moved needs the indexes and the loop bound in
// CreateDaoEngine changed too.
const TEngineProgId EngineProgIds[] = {
    {"3.5", "DAO.DBEngine.35", "DAO.PrivateDBEngine.35"},
    {"3.6", "DAO.DBEngine.36", "DAO.PrivateDBEngine.36"},
    {"12.0", "DAO.DBEngine.120", "DAO.PrivateDBEngine.120"},
};

const char* const SUnableInitOle = "Unable to init OLE objects!";
const char* const SNoDao = "Cannot find DAO on your system!";
const char* const SOldDao = "You does not have Microsoft DAO installed ot it is an OLD Version!";

// The engine's registry folder for a version: the system database and the
// installable formats live below it.
String EngineRegistryRoot(const String& Version)
{
    // Any version other than these two, an unknown one included, uses the 3.5 folder.
    if (Version == "3.6") return "SOFTWARE\\Microsoft\\JET\\4.0";
    if (Version == "12.0") return "SOFTWARE\\Microsoft\\Office\\12.0\\Access Connectivity Engine";
    return "SOFTWARE\\Microsoft\\JET\\3.5";
}

// Only the start of the text is compared, so a reported "3.51" counts as 3.5. An unknown version
// gives an empty string, which UpdateVersionInfo takes as a sign to keep the text it has.
String VersionInfoOf(const String& Details)
{
    if (Details.rfind("3.5", 0) == 0) return "(In Access'97 mode)";
    if (Details.rfind("3.6", 0) == 0) return "(In Access'2000 mode)";
    if (Details.rfind("12.0", 0) == 0) return "(In Access'2007 mode)";
    return String();
}

// A key that cannot be opened leaves List as it was, so a caller that wants an empty list in that
// case must clear it first, as FillOdbcLists does.
void ReadRegistryNames(HKEY Root, const String& Key, TStrings* List, bool SubKeys)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(Root);
    if (!reg.OpenKeyReadOnly(Key)) return;
    if (SubKeys) reg.GetKeyNames(List);
    else reg.GetValueNames(List);
}

// A missing key, a missing value and a value that cannot be read as a string all give an empty
// string. Callers cannot tell these cases apart.
String ReadRegistryString(HKEY Root, const String& Key, const String& Name)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(Root);
    if (!reg.OpenKeyReadOnly(Key) || !reg.ValueExists(Name)) return String();
    try {
        return reg.ReadString(Name);
    } catch (const Exception&) {
        return String();
    }
}

// Shows only that the class is registered, not that an object of it can be made. ProbeDaoVersions
// therefore creates one as well.
bool HasClassKey(const String& ProgId)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    return reg.KeyExists(ProgId);
}

// Entries of the position stack: "name=value" items joined by ",".
std::vector<std::pair<String, String>> SplitEntry(const String& Entry)
{
    // "Orders=12,Items=-1" gives the pairs (Orders, 12) and (Items, -1). An item is split at its
    // first "=", and one without "=" is dropped. Names must hold neither "," nor "=" to survive
    // JoinEntry and this split.
    std::vector<std::pair<String, String>> items;
    size_t start = 0;
    while (start < Entry.size()) {
        size_t comma = Entry.find(',', start);
        String item = Entry.substr(start, comma == String::npos ? String::npos : comma - start);
        size_t eq = item.find('=');
        if (eq != String::npos) items.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        if (comma == String::npos) break;
        start = comma + 1;
    }
    return items;
}

// The inverse of SplitEntry. No items give an empty string, which BeginTrans still stores as an
// entry, so the depth is right even with no table open.
String JoinEntry(const std::vector<std::pair<String, String>>& Items)
{
    String out;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (i) out += ",";
        out += Items[i].first + "=" + Items[i].second;
    }
    return out;
}

}  // namespace

// ---- construction ------------------------------------------------------------------------

TDaoDatabase::TDaoDatabase(TComponent* AOwner)
    : TComponent(AOwner), FDaoVersions(std::make_unique<TStringList>()),
      FDatabaseTypes(std::make_unique<TStringList>()), FODBCDrivers(std::make_unique<TStringList>()),
      FSystemDSNs(std::make_unique<TStringList>()), FUserDSNs(std::make_unique<TStringList>()),
      FDSNFiles(std::make_unique<TStringList>()), FLoginParams(std::make_unique<TStringList>()),
      FTableNames(std::make_unique<TStringList>()), FQueryDefNames(std::make_unique<TStringList>()),
      FActiveTables(std::make_unique<TStringList>()), FTransactionPositions(std::make_unique<TStringList>())
{
    PublishDaoDatabaseProperties();
    // COM has to be up on this thread before any engine object can be created, so this comes
    // before the probing.
    InitCom();
    {
        // A constructor that throws never reaches its destructor, so the guard does the clean-up
        // here. The engine is released first because COM objects must be gone before
        // CoUninitialize.
        auto undo = guard::on_failure([&] {
            FEngine = Variant();
            DoneCom();
        });
        ProbeDaoVersions();
        if (FDaoVersions->GetCount() == 0) DaoError(SNoDao);
        // The first version that could be created is the default. CreateDaoEngine may replace
        // FVersion with a later one, so the registry look-ups come after it.
        FVersion = FDaoVersions->Get(0);
        CreateDaoEngine(FVersion);
        FSystemDatabase = RegistrySystemDatabase();
        if (!FSystemDatabase.empty()) FEngine.Put("SystemDB", FSystemDatabase);
        FEngine.Put("DefaultUser", FUserName);
        FEngine.Put("DefaultPassword", String());
        FEngine.Put("DefaultType", FEngineType);
        FVersionDetails = FEngine.Get("Version").AsString();
        FVersionInfo = VersionInfoOf(FVersionDetails);
    }
    FInitialVersion = FVersion;
    FInitialSystemDatabase = FSystemDatabase;
    FInitialVersionDetails = FVersionDetails;
    FInitialVersionInfo = FVersionInfo;
    FillDatabaseTypes();
    FillOdbcLists();
}

TDaoDatabase::~TDaoDatabase()
{
    // Nothing the engine or a handler reports may leave a destructor, so each closing step
    // swallows its failure. The order runs from the inside out: database, workspace, engine, then
    // COM.
    if (FConnected) IgnoreFailure([&] { DoDisconnect(); });
    if (!VarIsEmpty(FWorkspaceObj)) IgnoreFailure([&] { FWorkspaceObj.Call("Close"); });
    FWorkspaceObj = Variant();
    // Normally empty already after DoDisconnect. It still holds the object when disconnecting
    // failed part way, and must be released before COM goes down.
    FDatabaseObj = Variant();
    FEngine = Variant();
    DoneCom();
}

void TDaoDatabase::Loaded()
{
    TComponent::Loaded();
    // While the form stream is read, the setters built on RebuildWith only store their values. The
    // workspace is then built once here with all of them. A failure stays silent, since DoConnect
    // builds the workspace again and reports its own.
    if (!FConnected) IgnoreFailure([&] { CreateDaoWorkspace(); });
}

void TDaoDatabase::InitCom()
{
    int32_t r = CoInitialize(nullptr);
    // S_FALSE means COM was already initialized on this thread. It still has to be matched by a
    // CoUninitialize, so it sets the flag just as S_OK does.
    if (r != S_OK && r != S_FALSE) DaoError(SUnableInitOle);
    FComInitialized = true;
}

void TDaoDatabase::DoneCom()
{
    // The flag keeps the calls balanced: a second DoneCom without an InitCom between them does
    // nothing.
    if (FComInitialized) CoUninitialize();
    FComInitialized = false;
}

void TDaoDatabase::ProbeDaoVersions()
{
    FDaoVersions->Clear();
    for (const TEngineProgId& id : EngineProgIds) {
        const char* progId = FPrivateEngine ? id.Private : id.Public;
        if (!HasClassKey(progId)) continue;
        try {
            // The object exists only to prove that the server starts and is released at the end of
            // the block. A version that is registered but fails to start is left out of the list.
            Variant probe = CreateOleObject(progId);
        } catch (const Exception&) {
            continue;
        }
        FDaoVersions->Add(id.Version);
    }
}

void TDaoDatabase::CreateDaoEngine(const String& Version)
{
    FUsesDynaDao = true;
    int first = -1;
    if (Version == "3.5") first = 0;
    else if (Version == "3.6") first = 1;
    else if (Version == "12.0") first = 2;
    // An unknown version is not an error here: FEngine keeps what it held. CreateDaoWorkspace
    // empties FEngine beforehand and so can recognise this case.
    if (first < 0) return;
    bool priv = FPrivateEngine || (GetComponentState().Contains(csDesigning) && FEngineType == dao::dbUseJet);
    // Falls forward, never back. If "3.6" is asked for and cannot be created, "12.0" is tried, and
    // FVersion then says "12.0". A caller must read FVersion afterwards rather than rely on the
    // version it passed.
    for (int i = first; i < 3; ++i) {
        try {
            FEngine = CreateOleObject(priv ? EngineProgIds[i].Private : EngineProgIds[i].Public);
            FVersion = EngineProgIds[i].Version;
            return;
        } catch (const Exception&) {
        }
    }
    DaoError(SOldDao);
}

String TDaoDatabase::RegistrySystemDatabase() const
{
    return ReadRegistryString(HKEY_LOCAL_MACHINE, EngineRegistryRoot(FVersion) + "\\Engines", "SystemDB");
}

void TDaoDatabase::FillDatabaseTypes()
{
    TStringList formats;
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(EngineRegistryRoot(FVersion) + "\\ISAM Formats")) {
        reg.GetKeyNames(&formats);
        // Assign replaces the whole list, the two leading entries included, so they are put back
        // below in either case.
        FDatabaseTypes->Assign(&formats);
    } else if (FDatabaseTypes->GetCount() >= 2 && FDatabaseTypes->Get(0) == "Access" && FDatabaseTypes->Get(1) == "ODBC") {
        // The formats stay as they were; the two leading entries are added once only.
        FDatabaseTypes->Delete(0);
        FDatabaseTypes->Delete(0);
    }
    // Both go in at index 0, so the one inserted last leads: the result is "Access", "ODBC", then
    // the formats.
    FDatabaseTypes->Insert(0, "ODBC");
    FDatabaseTypes->Insert(0, "Access");
}

void TDaoDatabase::FillOdbcLists()
{
    FODBCDrivers->Clear();
    FSystemDSNs->Clear();
    FUserDSNs->Clear();
    FDSNFiles->Clear();
    ReadRegistryNames(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers", FODBCDrivers.get(), false);
    ReadRegistryNames(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\ODBC\\odbc.ini\\ODBC Data Sources", FSystemDSNs.get(), false);
    ReadRegistryNames(HKEY_CURRENT_USER, "\\SOFTWARE\\ODBC\\odbc.ini\\ODBC Data Sources", FUserDSNs.get(), false);
    // Adds "name=file" for each data source that has a DBQ value; sources without one are skipped.
    // The name lists must be filled before this runs.
    auto addFiles = [&](HKEY Root, TStringList* Names) {
        for (int i = 0; i < Names->GetCount(); ++i) {
            String file = ReadRegistryString(Root, "SOFTWARE\\ODBC\\ODBC.INI\\" + Names->Get(i), "DBQ");
            if (!file.empty()) FDSNFiles->Add(Names->Get(i) + "=" + file);
        }
    };
    // User sources come before system ones. A name present in both lists gets two entries, the
    // user's first.
    addFiles(HKEY_CURRENT_USER, FUserDSNs.get());
    addFiles(HKEY_LOCAL_MACHINE, FSystemDSNs.get());
}

void TDaoDatabase::UpdateVersionInfo()
{
    String info = VersionInfoOf(FVersionDetails);
    if (!info.empty()) FVersionInfo = info;
}

void TDaoDatabase::CreateDaoWorkspace()
{
    // A failing Close must not stop the rebuild, as the old workspace is given up either way.
    if (!VarIsEmpty(FWorkspaceObj)) {
        IgnoreFailure([&] { FWorkspaceObj.Call("Close"); });
        FWorkspaceObj = Variant();
    }
    // The engine is created anew rather than reused, and its last reference has to go before COM
    // is shut down and started again. Objects obtained from the old engine do not carry over,
    // which is why the callers run this only while disconnected.
    FEngine = Variant();
    DoneCom();
    InitCom();
    CreateDaoEngine(FVersion);
    // Reached with no engine when FVersion is unknown. The method then ends quietly without a
    // workspace.
    if (VarIsEmpty(FEngine)) return;
    // The engine takes the system database into account when it starts its first workspace, so
    // this is set before CreateWorkspace.
    FEngine.Put("SystemDB", FSystemDatabase);
    FVersionDetails = FEngine.Get("Version").AsString();
    UpdateVersionInfo();
    FEngine.Put("DefaultUser", FUserName);
    FEngine.Put("DefaultPassword", FPassword);
    FWorkspaceObj = FEngine.Call("CreateWorkspace", {FWorkspace, FUserName, FPassword, FEngineType});
    FEngine.Get("Workspaces").Call("Append", {FWorkspaceObj});
    // The cursor driver belongs to ODBC workspaces only, so the stored value is passed on for
    // those alone.
    if (FEngineType == dao::dbUseODBC) FWorkspaceObj.Put("DefaultCursorDriver", FDefaultCursorDriver);
    // The name is read back so that the property shows what the engine really uses.
    FWorkspace = FWorkspaceObj.Get("Name").AsString();
}

// ---- properties -----------------------------------------------------------------------------

void TDaoDatabase::CheckDisconnected(const char* Message) const
{
    if (FConnected) DaoError(Message);
}

// Stores the value first, because CreateDaoWorkspace reads the fields, and then rebuilds. With
// IgnoreRebuildFailure the new value stays even if the rebuild fails. Without it the old value
// returns and the error reaches the caller.
template <typename T>
void TDaoDatabase::RebuildWith(T& Field, const T& Value, bool IgnoreRebuildFailure)
{
    T old = Field;
    Field = Value;
    // Loaded builds the workspace once the whole stream is read.
    if (GetComponentState().Contains(csLoading)) return;
    if (IgnoreRebuildFailure) {
        IgnoreFailure([&] { CreateDaoWorkspace(); });
        return;
    }
    // The field is restored before the second rebuild, which then runs with the old value. A
    // failure of that second rebuild is swallowed so that the first error is the one reported.
    auto undo = guard::on_failure([&] {
        Field = old;
        IgnoreFailure([&] { CreateDaoWorkspace(); });
    });
    CreateDaoWorkspace();
}

void TDaoDatabase::SetDatabase(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_Database: Cannot set Database while Database is connected!");
    FDatabase = Value;
}

// Outside loading, storing a type clears the file name, even when the type is the same as before.
// Code that sets both must set the type first.
void TDaoDatabase::SetDatabaseType(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_DatabaseType: Cannot set Database Type while Database is connected!");
    FDatabaseType = Value;
    // A form stream holds the file before the type: the file read first stays.
    if (!GetComponentState().Contains(csLoading)) FDatabase.clear();
}

void TDaoDatabase::SetDatabaseParameters(const String& Value)
{
    CheckDisconnected(
        "TDaoDatabase.F_Set_DatabaseParameters: Cannot set DatabaseParameters while Database is connected!");
    FDatabaseParameters = Value;
}

void TDaoDatabase::SetReadOnly(bool Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_ReadOnly: Cannot change mode while Database is connected!");
    FReadOnly = Value;
    // Only true is passed on to the tables. Going back to false leaves each table's own setting
    // alone. The cast holds because RegisterTable is what puts objects into this list.
    if (Value)
        for (int i = 0; i < FActiveTables->GetCount(); ++i)
            static_cast<TDaoTable*>(FActiveTables->GetObject(i))->SetReadOnly(true);
}

void TDaoDatabase::SetExclusive(bool Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_Exclusive: Cannot change Exclusive mode while Database is connected!");
    FExclusive = Value;
}

void TDaoDatabase::SetLoginPrompt(bool Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_LoginPrompt: Cannot change LoginPrompt while Database is connected!");
    FLoginPrompt = Value;
}

void TDaoDatabase::SetUserName(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_UserName: Cannot change User Name while Database is connected!");
    // The rebuild failure is ignored because a name can arrive before its password, and the engine
    // may refuse that pair. The name is kept and used at the next rebuild.
    RebuildWith(FUserName, Value, true);
}

void TDaoDatabase::SetPassword(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_Password: Cannot change Password while Database is connected!");
    RebuildWith(FPassword, Value, true);
}

void TDaoDatabase::SetDatabasePassword(const String& Value)
{
    CheckDisconnected(
        "TDaoDatabase.F_Set_DatabasePassword: Cannot change Database Password while Database is connected!");
    // No rebuild is needed: this password is not given to the workspace, only to the connect
    // string in OpenDatabaseObject.
    FDatabasePassword = Value;
}

void TDaoDatabase::SetSystemDatabase(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_SystemDatabase: Cannot set SystemDatabase while Database is connected!");
    // An empty value means the path registered for the current FVersion, so the field is empty
    // only when the registry has none.
    RebuildWith(FSystemDatabase, Value.empty() ? RegistrySystemDatabase() : Value);
}

void TDaoDatabase::SetShowSystemObjects(bool Value)
{
    FShowSystemObjects = Value;
    // Allowed while connected, since it only changes which table names are listed. The refresh
    // applies it at once.
    if (FConnected) RefreshDefinitions();
}

void TDaoDatabase::SetEngineType(int Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_EngineType: Cannot set EngineType Type while Database is connected!");
    RebuildWith(FEngineType, Value);
}

void TDaoDatabase::SetPrivateEngine(bool Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_EngineType: Cannot set PrivateEngine Type while Database is connected!");
    RebuildWith(FPrivateEngine, Value);
}

void TDaoDatabase::SetTrackTransactions(bool Value)
{
    // Fixed while connected, so that an entry BeginTrans pushes is matched by the CommitTrans or
    // RollbackTrans that removes it.
    CheckDisconnected("Cannot set TrackTransactions property when Database is connected!");
    FTrackTransactions = Value;
}

void TDaoDatabase::SetVersion(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_DaoVersion: Cannot set Dao Version while Database is connected!");
    // Only the major version and the first digit after the point matter: 3.51 is 3.5.
    String v;
    // With a point, the text up to one character past it is kept. "3.51" has its point at 1, so
    // three characters stay: "3.5". "12.01" has it at 2, so four stay: "12.0".
    size_t dot = Value.find('.');
    if (dot == String::npos) v = Value.substr(0, 1);
    else v = Value.substr(0, dot + 2);
    String oldVersion = FVersion;
    FVersion = v;
    FillDatabaseTypes();
    if (!GetComponentState().Contains(csLoading)) {
        // Version and formats list go back before the engine is rebuilt, since the rebuild reads
        // FVersion. The error then goes on to the caller.
        auto undo = guard::on_failure([&] {
            FVersion = oldVersion;
            FillDatabaseTypes();
            IgnoreFailure([&] { CreateDaoWorkspace(); });
        });
        CreateDaoWorkspace();
    }
    if (!VarIsEmpty(FEngine)) FVersionDetails = FEngine.Get("Version").AsString();
}

void TDaoDatabase::SetWorkspace(const String& Value)
{
    CheckDisconnected("TDaoDatabase.F_Set_Workspace: Cannot set Workspace while Database is connected!");
    RebuildWith(FWorkspace, Value);
}

void TDaoDatabase::SetDefaultCursorDriver(int Value)
{
    FDefaultCursorDriver = Value;
    // There is no connection check here: a live ODBC workspace takes the new driver at once. In
    // other cases the value waits for CreateDaoWorkspace.
    if (!GetComponentState().Contains(csLoading) && FEngineType == dao::dbUseODBC && !VarIsEmpty(FWorkspaceObj))
        FWorkspaceObj.Put("DefaultCursorDriver", Value);
}

String TDaoDatabase::GetDatabaseLanguage()
{
    if (!FConnected) return String();
    // Reset first, so that a failed read ends in the -1 case below instead of showing the order of
    // an earlier database. An order the engine reports but the switch does not list gives an empty
    // string.
    FCollatingOrder = -1;
    IgnoreFailure([&] { FCollatingOrder = FDatabaseObj.Get("CollatingOrder").AsInteger(); });
    switch (FCollatingOrder) {
    case 1024: return "Neutral";
    case 1025: return "Arabic";
    case 1028: return "Traditional Chinese";
    case 1029: return "Czech";
    case 1030: return "Norwegian or Danish";
    case 1032: return "Greek";
    case 1033: return "General (English, French, German, Portuguese, Italian, and Modern Spanish)";
    case 1034: return "Spanish";
    case 1037: return "Hebrew";
    case 1038: return "Hungarian";
    case 1039: return "Icelandic";
    case 1041: return "Japanese";
    case 1042: return "Korean";
    case 1043: return "Dutch";
    case 1045: return "Polish";
    case 1049: return "Bulgarian or Russian";
    case 1053: return "Swedish or Finnish";
    case 1054: return "Thai";
    case 1055: return "Turkish";
    case 1060: return "Slovenian";
    case 2052: return "Simplified Chinese";
    case -1: return "Undefined or unknown";
    default: return String();
    }
}

// ---- connecting --------------------------------------------------------------------------------

void TDaoDatabase::SetConnected(bool Value)
{
    // Setting the present state again does nothing and runs no events. After setting true,
    // FConnected can still be false without an exception, because DoConnect returns quietly when
    // the user cancelled the login.
    if (Value == FConnected) return;
    if (Value) DoConnect();
    else DoDisconnect();
}

// Fills the three credential fields from the first source that applies: the OnLogin handler, then
// LoginParams, then the dialog. The result tells DoConnect whether asking again could change
// anything.
TDaoDatabase::TCredentials TDaoDatabase::GatherCredentials()
{
    auto takeFrom = [&](TStrings* List) {
        // A name missing from the list leaves its field alone, while a name present with an empty
        // value clears it.
        if (List->IndexOfName("USER NAME") >= 0) FUserName = List->GetValue("USER NAME");
        if (List->IndexOfName("PASSWORD") >= 0) FPassword = List->GetValue("PASSWORD");
        if (List->IndexOfName("DBPASSWORD") >= 0) FDatabasePassword = List->GetValue("DBPASSWORD");
    };
    // A handler takes precedence over both LoginParams and the dialog. It gets the present values
    // in a temporary list and answers by changing that list.
    if (OnLogin) {
        TStringList params;
        params.Add("USER NAME=" + FUserName);
        params.Add("PASSWORD=" + FPassword);
        params.Add("DBPASSWORD=" + FDatabasePassword);
        OnLogin(this, &params);
        takeFrom(&params);
        return TCredentials::Stored;
    }
    // Any entry in LoginParams keeps the dialog from showing, even with LoginPrompt on. With the
    // prompt off and an empty list, the fields stay as they are.
    if (FLoginParams->GetCount() > 0 || !FLoginPrompt) {
        takeFrom(FLoginParams.get());
        return TCredentials::Stored;
    }
    std::unique_ptr<TDbLogin> dialog = std::make_unique<TDbLogin>(nullptr);
    dialog->Username->SetText(SaveUserName ? FUserName : String());
    dialog->DatabaseName->SetCaption(FDatabase);
    if (dialog->ShowModal() == mrOk) {
        FUserName = dialog->Username->GetText();
        FPassword = dialog->Password->GetText();
        FDatabasePassword = dialog->DbPassword->GetText();
        return TCredentials::Dialog;
    }
    // The dialog is destroyed before the message appears, so the two are not on screen together.
    dialog.reset();
    DaoShowMessage("If You not enter Username and Password You may not gain access to your data!", MB_OK);
    // Cancelling does not end the attempt: DoConnect still tries once with blank credentials.
    FUserName.clear();
    FPassword.clear();
    FDatabasePassword.clear();
    return TCredentials::Cancelled;
}

void TDaoDatabase::DoConnect()
{
    if (FDatabase.empty()) DaoError("TDaoDatabase.F_Set_Active: Database property is not defined!");
    if (FDatabaseType.empty()) DaoError("TDaoDatabase.F_Set_Active: DatabaseType property is not defined!");
    if (OnBeforeConnect) OnBeforeConnect(this);
    // Each pass asks for credentials again. The loop ends with a workspace, with a quiet return
    // after a cancelled login, or with the exception passed on.
    for (;;) {
        const TCredentials credentials = GatherCredentials();
        try {
            // Comes first because it may change FVersion, which CreateDaoWorkspace uses to choose
            // the engine. The workspace is then rebuilt with the credentials just gathered.
            if (MdbVersionAutoDetect) DetectMdbVersion(FDatabase);
            CreateDaoWorkspace();
            break;
        } catch (const Exception& E) {
            if (!FLoginPrompt) throw;
            // The user was already warned when cancelling, so this failure is not shown. The
            // component stays disconnected and OnAfterConnect does not run.
            if (credentials == TCredentials::Cancelled) return;
            // Asking again only helps when the user can type something else:
            // credentials from OnLogin or LoginParams would fail the same way
            // for ever.
            if (credentials != TCredentials::Dialog) throw;
            DaoShowMessage(E.Message, MB_OK | MB_ICONERROR);
        }
    }
    // Outside the loop: a failure to open the database goes straight to the caller without a new
    // login prompt, and FConnected is still false.
    OpenDatabaseObject();
    if (QueryTimeout != 60) FDatabaseObj.Put("QueryTimeout", QueryTimeout);
    if (FDatabaseType != "ODBC") FDatabaseVersionInfo = VarToStr(FDatabaseObj.Get("Version"));
    // Has to be set before GetDatabaseLanguage, which returns at once when not connected. That
    // call is made for FCollatingOrder; its text is not used here.
    FConnected = true;
    RefreshDefinitions();
    GetDatabaseLanguage();
    EngineIdle();
    if (OnAfterConnect) OnAfterConnect(this);
}

void TDaoDatabase::OpenDatabaseObject()
{
    if (SameText(FDatabaseType, "Access")) {
        if (SmartOpen && !FileExists(FDatabase)) {
            // A bare file name means the copy beside the program; a path that
            // names a folder is the project's own file, and its absence must
            // never be covered up by opening a same-named file elsewhere.
            if (ExtractFilePath(FDatabase).empty()) FDatabase = IncludeTrailingPathDelimiter(ProgramFolder()) + FDatabase;
            if (!FileExists(FDatabase)) DaoError("Cannot find Database:\r\n" + FDatabase);
        }
        if (FEngineType != dao::dbUseJet)
            DaoError("TDaoDatabase.F_Set_Active: ODBC direct workspaces\r\nare NOT supported for MS Access Databases!");
        // PWD carries the password of the database file. The user's own password was already given
        // to the workspace. The leading ";" leaves the type part of the connect string empty, as
        // the engine expects for its native format.
        String connect = Format(";UID=%s;PWD=%s;%s", {FUserName, FDatabasePassword, FDatabaseParameters});
        FDatabaseObj = FWorkspaceObj.Call("OpenDatabase", {FDatabase, FExclusive, FReadOnly, connect});
    } else if (SameText(FDatabaseType, "ODBC")) {
        String connect;
        // A Database that starts with "odbc;" in any case is already a full connect string, so
        // only the parameters are added. Otherwise it is taken as a data source name and put after
        // DSN=.
        if (LowerCase(FDatabase).rfind("odbc;", 0) == 0)
            connect = Format("%s;%s", {FDatabase, FDatabaseParameters});
        else
            connect = Format("%s;UID=%s;PWD=%s;DSN=%s;%s",
                             {FDatabaseType, FUserName, FPassword, FDatabase, FDatabaseParameters});
        // An ODBC workspace opens connections, a Jet one opens databases. The result goes into
        // FDatabaseObj either way.
        const char* member = FEngineType == dao::dbUseJet ? "OpenDatabase" : "OpenConnection";
        FDatabaseObj = FWorkspaceObj.Call(member, {FDatabase, 1, FReadOnly, connect});
    } else {
        if (FEngineType != dao::dbUseJet) DaoError("TDaoDatabase.F_Set_Active: ODBC direct workspaces NOT supported!");
        // The credentials go in only when both are set. With either one empty, the string is just
        // the type and the parameters.
        String connect = !FPassword.empty() && !FUserName.empty()
                             ? Format("%s;UID=%s;PWD=%s;%s", {FDatabaseType, FUserName, FPassword, FDatabaseParameters})
                             : Format("%s;%s", {FDatabaseType, FDatabaseParameters});
        FDatabaseObj = FWorkspaceObj.Call("OpenDatabase", {FDatabase, FExclusive, FReadOnly, connect});
    }
}

void TDaoDatabase::DoDisconnect()
{
    // Runs before anything changes, so an exception from the handler leaves the connection as it
    // was.
    if (OnBeforeDisconnect) OnBeforeDisconnect(this);
    FTableNames->Clear();
    FQueryDefNames->Clear();
    FClosingTables = true;
    // The tables are closed while the database object is still open. A failure in one does not
    // keep the others from closing.
    for (int i = 0; i < FActiveTables->GetCount(); ++i) {
        auto* table = static_cast<TDaoTable*>(FActiveTables->GetObject(i));
        IgnoreFailure([&] { table->CloseByDatabase(); });
    }
    FClosingTables = false;
    FActiveTables->Clear();
    // Even if the engine refuses to close, the reference is dropped and the component counts as
    // disconnected.
    IgnoreFailure([&] { FDatabaseObj.Call("Close"); });
    FDatabaseObj = Variant();
    // Saved positions mean nothing once the connection is gone, so TransactionDepth starts from 0
    // at the next one.
    FTransactionPositions->Clear();
    FConnected = false;
    if (OnAfterDisconnect) OnAfterDisconnect(this);
}

void TDaoDatabase::DetectMdbVersion(const String& FileName)
{
    if (FDatabaseType != "Access") return;
    FILE* f = std::fopen(FileName.c_str(), "rb");
    if (!f) return;
    unsigned char head[160];
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The checks below read up to offset 157. A file that is shorter than the buffer or cannot be
    // opened leaves the version as it is.
    if (got < sizeof head) return;
    // Each step goes through the Version setter, so that the formats list
    // and the engine follow the version the file needs.
    if (FDaoVersions->IndexOf("3.5") >= 0) SetVersion("3.5");
    // The conditions build on each other. For a file with "4." at 156 and "ACE" at 13, FVersion
    // goes from "3.5" to "3.6" here and to "12.0" below. Without "ACE" it stops at "3.6". If the
    // engine already fell forward to "12.0", the next step is skipped.
    if (head[156] == '4' && head[157] == '.' && FVersion == "3.5" && FUsesDynaDao) SetVersion("3.6");
    if (head[156] == '4' && head[157] == '.' && head[13] == 'A' && head[14] == 'C' && head[15] == 'E' &&
        (FVersion == "3.5" || FVersion == "3.6") && FUsesDynaDao)
        SetVersion("12.0");
}

// ---- definitions ----------------------------------------------------------------------------------

void TDaoDatabase::RefreshDefinitions()
{
    FTableNames->Clear();
    FQueryDefNames->Clear();
    const bool jet = FEngineType == dao::dbUseJet;
    // Each refresh swallows its own failure, so a collection that the engine or workspace type
    // does not offer does not stop the others. Table definitions, users and groups are asked for
    // only with Jet.
    if (jet) IgnoreFailure([&] { FDatabaseObj.Get("TableDefs").Call("Refresh"); });
    IgnoreFailure([&] { FDatabaseObj.Get("QueryDefs").Call("Refresh"); });
    if (FDatabaseType == "Access") {
        IgnoreFailure([&] { FDatabaseObj.Get("Containers").Call("Refresh"); });
        IgnoreFailure([&] { FDatabaseObj.Get("Relations").Call("Refresh"); });
    }
    IgnoreFailure([&] { FDatabaseObj.Get("Recordsets").Call("Refresh"); });
    if (jet) IgnoreFailure([&] { FDatabaseObj.Get("Properties").Call("Refresh"); });
    IgnoreFailure([&] { FEngine.Get("Errors").Call("Refresh"); });
    IgnoreFailure([&] { FEngine.Get("Workspaces").Call("Refresh"); });
    IgnoreFailure([&] { FEngine.Get("Properties").Call("Refresh"); });
    if (jet) {
        IgnoreFailure([&] { FWorkspaceObj.Get("Users").Call("Refresh"); });
        IgnoreFailure([&] { FWorkspaceObj.Get("Groups").Call("Refresh"); });
    }
    IgnoreFailure([&] { FWorkspaceObj.Get("Databases").Call("Refresh"); });
    IgnoreFailure([&] { FWorkspaceObj.Get("Properties").Call("Refresh"); });
    if (jet) {
        // The whole walk is one guarded step: if the engine fails part way, the names added so far
        // stay in the list.
        IgnoreFailure([&] {
            Variant defs = FDatabaseObj.Get("TableDefs");
            int count = defs.Get("Count").AsInteger();
            for (int i = 0; i < count; ++i) {
                Variant def = defs.Call("Item", {i});
                // The top bit makes the attribute negative as a signed 32-bit number. The cast
                // keeps the bit pattern, so -2147483648 becomes 0x80000000 and matches the mask.
                uint32_t attrs = static_cast<uint32_t>(def.Get("Attributes").AsInt64());
                // Either bit of the mask is enough to mark a system object; it need not have both.
                if ((attrs & 0x80000002u) != 0 && !FShowSystemObjects) continue;
                FTableNames->Add(def.Get("Name").AsString());
            }
        });
    }
    IgnoreFailure([&] {
        Variant defs = FDatabaseObj.Get("QueryDefs");
        int count = defs.Get("Count").AsInteger();
        for (int i = 0; i < count; ++i) FQueryDefNames->Add(defs.Call("Item", {i}).Get("Name").AsString());
    });
}

void TDaoDatabase::EngineIdle()
{
    if (VarIsEmpty(FEngine)) return;
    // Called before every fetch and after every posted record: the name and
    // the arguments are made once.
    static const TDispatchName idle("Idle");
    static const TDispatchConstArgs freeLocks{1};
    static const TDispatchConstArgs refreshCache{8};
    // Both calls share one guard, so if the first fails the second is skipped.
    IgnoreFailure([&] {
        FEngine.Perform(idle, freeLocks);
        FEngine.Perform(idle, refreshCache);
    });
}

TDaoErrRec TDaoDatabase::GetLastDaoError()
{
    TDaoErrRec rec;
    // Without an engine or without errors the caller gets the record as constructed. Otherwise
    // only the first error in the engine's collection is reported.
    if (VarIsEmpty(FEngine)) return rec;
    Variant errors = FEngine.Get("Errors");
    if (errors.Get("Count").AsInteger() == 0) return rec;
    Variant e = errors.Call("Item", {0});
    rec.Number = e.Get("Number").AsInteger();
    rec.Source = VarToStr(e.Get("Source"));
    rec.Description = VarToStr(e.Get("Description"));
    rec.HelpFile = VarToStr(e.Get("HelpFile"));
    rec.HelpContext = e.Get("HelpContext").AsInteger();
    return rec;
}

void TDaoDatabase::DeleteIndex(const String& TableName, const String& IndexName)
{
    // Refreshed first so that tables made elsewhere can be found, and afterwards so that the lists
    // match. An engine error in the deletion reaches the caller and skips the second refresh.
    RefreshDefinitions();
    FDatabaseObj.Get("TableDefs").Call("Item", {TableName}).Get("Indexes").Call("Delete", {IndexName});
    RefreshDefinitions();
}

bool TDaoDatabase::CreateQueryDef(const String& Name, const String& SQL)
{
    // Failure is reported by an exception only, so a return is always true.
    FDatabaseObj.Call("CreateQueryDef", {Name, SQL});
    RefreshDefinitions();
    return true;
}

void TDaoDatabase::ModifyQueryDef(const String& Name, const String& SQL)
{
    RefreshDefinitions();
    FDatabaseObj.Get("QueryDefs").Call("Item", {Name}).Put("SQL", SQL);
    RefreshDefinitions();
}

String TDaoDatabase::GetQueryDefSQLText(const String& Name)
{
    try {
        return VarToStr(FDatabaseObj.Get("QueryDefs").Call("Item", {Name}).Get("SQL"));
    } catch (const Exception&) {
        // An unknown query gives an empty string, like one whose text is empty.
        return String();
    }
}

// ---- transactions ---------------------------------------------------------------------------------

int TDaoDatabase::TransactionDepth() const { return FTransactionPositions->GetCount(); }

// Gives one "name=position" item per active table, for example "Table1=5,Table2=0". The component
// name is the key by which RollbackTrans finds the table again.
String TDaoDatabase::BuildPositionEntry()
{
    std::vector<std::pair<String, String>> items;
    for (int i = 0; i < FActiveTables->GetCount(); ++i) {
        auto* table = static_cast<TDaoTable*>(FActiveTables->GetObject(i));
        items.emplace_back(table->GetName(), IntToStr(table->TrackedPosition()));
    }
    return JoinEntry(items);
}

void TDaoDatabase::BeginTrans()
{
    if (!FConnected) DaoError("TDaoDatabase.BeginTrans: Cannot start transactions while Database is NOT connected!");
    FWorkspaceObj.Call("BeginTrans");
    // Added only after the engine has accepted the transaction, so a failed start leaves the stack
    // unchanged. Without tracking, TransactionDepth stays 0 even inside a transaction.
    if (FTrackTransactions) FTransactionPositions->Add(BuildPositionEntry());
}

void TDaoDatabase::CommitTrans()
{
    if (!FConnected)
        DaoError("TDaoDatabase.CommitTrans: Cannot commit transactions while Database is NOT connected!");
    FWorkspaceObj.Call("CommitTrans", {1});
    // Removed after the engine has committed. If the commit fails, the entry stays for a later
    // rollback.
    if (FTrackTransactions && FTransactionPositions->GetCount() > 0)
        FTransactionPositions->Delete(FTransactionPositions->GetCount() - 1);
}

void TDaoDatabase::RollbackTrans()
{
    // A table with no saved place to go back to stays on the record it shows
    // now: its place is taken before the rollback re-reads it.
    std::vector<int> current(static_cast<size_t>(FActiveTables->GetCount()), -1);
    for (size_t i = 0; i < current.size(); ++i) {
        auto* table = static_cast<TDaoTable*>(FActiveTables->GetObject(static_cast<int>(i)));
        // A table whose position cannot be read keeps the -1 it was given above.
        IgnoreFailure([&] { current[i] = table->TrackedPosition(); });
    }
    // Counted before the engine call, so values read ahead are treated as stale even if the
    // rollback raises.
    DaoNoteWrite();
    FWorkspaceObj.Call("Rollback");
    const int depth = FTransactionPositions->GetCount();
    String entry = FTrackTransactions && depth > 0 ? FTransactionPositions->Get(depth - 1) : String("");
    // The count is checked again at each step, because restoring a table may change the list that
    // is being walked.
    for (size_t i = 0; i < current.size() && static_cast<int>(i) < FActiveTables->GetCount(); ++i) {
        auto* table = static_cast<TDaoTable*>(FActiveTables->GetObject(static_cast<int>(i)));
        String position = FTrackTransactions && depth > 0 ? GetTrackedPosition(entry, table->GetName()) : String("-1");
        // With the entry "A=4" and tables A on 9 and B on 2, A goes back to 4, while B, which has
        // no saved place, stays on 2.
        if (position == "-1") position = IntToStr(current[i]);
        IgnoreFailure([&] { table->RestoreAfterRollback(position); });
    }
    // Dropped last, and only if the engine rolled back: an exception from Rollback leaves the
    // entry in place.
    if (FTrackTransactions && depth > 0) FTransactionPositions->Delete(depth - 1);
}

// Changes the innermost transaction's entry only. With "A=4,B=2" on top, setting B to 7 makes it
// "A=4,B=7". Outside a tracked transaction it does nothing.
void TDaoDatabase::SetTrackedPosition(const String& TableName, int Position)
{
    const int depth = FTransactionPositions->GetCount();
    if (depth == 0) return;
    IgnoreFailure([&] {
        auto items = SplitEntry(FTransactionPositions->Get(depth - 1));
        bool found = false;
        for (auto& item : items)
            if (SameText(item.first, TableName)) {
                item.second = IntToStr(Position);
                found = true;
            }
        // A table opened after BeginTrans has no item yet and is added at the end.
        if (!found) items.emplace_back(TableName, IntToStr(Position));
        FTransactionPositions->Put(depth - 1, JoinEntry(items));
    });
}

String TDaoDatabase::GetTrackedPosition(const String& Entry, const String& TableName)
{
    for (const auto& item : SplitEntry(Entry))
        if (SameText(item.first, TableName)) {
            int v = 0;
            // Text that is not a number counts as no saved place, which RollbackTrans replaces by
            // the current position.
            return TryStrToInt(item.second, v) ? item.second : String("-1");
        }
    return "-1";
}

void TDaoDatabase::RegisterTable(TDaoTable* Table)
{
    // Tables are told apart by object, not by name, so registering one twice has no effect. The
    // list holds a bare pointer, so a table must be unregistered before it is destroyed.
    if (FActiveTables->IndexOfObject(Table) < 0) FActiveTables->AddObject(Table->GetName(), Table);
}

void TDaoDatabase::UnregisterTable(TDaoTable* Table)
{
    int i = FActiveTables->IndexOfObject(Table);
    // A table that is not listed is ignored, for instance one that unregisters after DoDisconnect
    // has cleared the list.
    if (i >= 0) FActiveTables->Delete(i);
}
