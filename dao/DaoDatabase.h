#pragma once
// TDaoDatabase: the database component. It owns one DAO engine object, one
// workspace and at most one open database, all reached by member name through
// automation, and it keeps the tables that are open on it so that a rollback
// can put each of them back on the record it stood on.

#include <functional>
#include <memory>

#include "dao/DaoEngineNumbers.h"
#include "platform/classes/Classes.h"
#include "platform/ole/Variant.h"

class TStrings;
class TStringList;
class TDaoTable;

// The newest error of the engine's Errors collection.
struct TDaoErrRec {
    int Number = 0;
    String Source;
    String Description;
    String HelpFile;
    int HelpContext = 0;
};

class TDaoDatabase;

// Describes the database component's published settings for form streams;
// its constructor does, once.
void PublishDaoDatabaseProperties();

using TLoginEvent = std::function<void(TDaoDatabase* Database, TStrings* LoginParams)>;
using TConnectEvent = std::function<void(TDaoDatabase* Database)>;

class TDaoDatabase : public TComponent {
    LORVANE_CLASS(TDaoDatabase, TComponent)
public:
    explicit TDaoDatabase(TComponent* AOwner);
    ~TDaoDatabase() override;
    void Loaded() override;

    // ---- published properties -------------------------------------------------------
    String GetComponentVersion() const { return "11.00"; }
    void SetComponentVersion(const String&) {}
    const String& GetDatabase() const { return FDatabase; }
    void SetDatabase(const String& Value);
    const String& GetDatabaseType() const { return FDatabaseType; }
    void SetDatabaseType(const String& Value);
    const String& GetDatabaseParameters() const { return FDatabaseParameters; }
    void SetDatabaseParameters(const String& Value);
    // The collating order's name; empty while disconnected.
    String GetDatabaseLanguage();
    const String& GetDatabaseVersionInfo() const { return FDatabaseVersionInfo; }
    void SetDatabaseVersionInfo(const String&) {}
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetExclusive() const { return FExclusive; }
    void SetExclusive(bool Value);
    bool GetLoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value);
    const String& GetUserName() const { return FUserName; }
    void SetUserName(const String& Value);
    const String& GetPassword() const { return FPassword; }
    void SetPassword(const String& Value);
    const String& GetDatabasePassword() const { return FDatabasePassword; }
    void SetDatabasePassword(const String& Value);
    const String& GetSystemDatabase() const { return FSystemDatabase; }
    void SetSystemDatabase(const String& Value);
    bool SaveUserName = true;
    bool UseODBCDialog = true;
    bool GetShowSystemObjects() const { return FShowSystemObjects; }
    void SetShowSystemObjects(bool Value);
    bool SmartOpen = true;
    int GetEngineType() const { return FEngineType; }
    void SetEngineType(int Value);
    bool GetPrivateEngine() const { return FPrivateEngine; }
    void SetPrivateEngine(bool Value);
    bool GetTrackTransactions() const { return FTrackTransactions; }
    void SetTrackTransactions(bool Value);
    bool GetUsesDynaDao() const { return FUsesDynaDao; }
    void SetUsesDynaDao(bool) {}
    const String& GetVersion() const { return FVersion; }
    void SetVersion(const String& Value);
    const String& GetVersionDetails() const { return FVersionDetails; }
    void SetVersionDetails(const String&) {}
    const String& GetVersionInfo() const { return FVersionInfo; }
    void SetVersionInfo(const String&) {}
    const String& GetWorkspace() const { return FWorkspace; }
    void SetWorkspace(const String& Value);
    int GetDefaultCursorDriver() const { return FDefaultCursorDriver; }
    void SetDefaultCursorDriver(int Value);
    int QueryTimeout = 60;
    bool MdbVersionAutoDetect = false;
    bool GetConnected() const { return FConnected; }
    void SetConnected(bool Value);

    TLoginEvent OnLogin;
    TConnectEvent OnBeforeConnect, OnAfterConnect, OnBeforeDisconnect, OnAfterDisconnect;

    // ---- operations -------------------------------------------------------------------
    void Connect() { SetConnected(true); }
    void Disconnect() { SetConnected(false); }
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const;
    void RefreshDefinitions();
    TDaoErrRec GetLastDaoError();
    void DeleteIndex(const String& TableName, const String& IndexName);
    bool CreateQueryDef(const String& Name, const String& SQL);
    void ModifyQueryDef(const String& Name, const String& SQL);
    String GetQueryDefSQLText(const String& Name);
    // Frees read locks and refreshes the engine's cache.
    void EngineIdle();
    void CreateDaoWorkspace();
    // Chooses the engine version that matches the database file's header.
    void DetectMdbVersion(const String& FileName);

    // The collating order read at the last DatabaseLanguage request (-1 unknown).
    int GetCollatingOrder() const { return FCollatingOrder; }

    // ---- lists ---------------------------------------------------------------------------
    TStringList* DaoVersions() const { return FDaoVersions.get(); }
    TStringList* DatabaseTypes() const { return FDatabaseTypes.get(); }
    TStringList* ODBCDrivers() const { return FODBCDrivers.get(); }
    TStringList* SystemDSNs() const { return FSystemDSNs.get(); }
    TStringList* UserDSNs() const { return FUserDSNs.get(); }
    TStringList* DSNFiles() const { return FDSNFiles.get(); }
    TStringList* LoginParams() const { return FLoginParams.get(); }
    TStringList* TableNames() const { return FTableNames.get(); }
    TStringList* QueryDefNames() const { return FQueryDefNames.get(); }
    // Name and object of every open table on this database, in opening order.
    TStringList* ActiveTables() const { return FActiveTables.get(); }
    TStringList* TransactionPositions() const { return FTransactionPositions.get(); }

    // ---- for the tables -------------------------------------------------------------------
    // The engine's objects (empty variants when absent).
    const Variant& GetEngine() const { return FEngine; }
    const Variant& GetWorkspaceObject() const { return FWorkspaceObj; }
    const Variant& GetDatabaseObject() const { return FDatabaseObj; }
    // Sets the position of TableName in the newest tracked transaction entry.
    void SetTrackedPosition(const String& TableName, int Position);
    // The value of TableName in a comma-separated entry; "-1" when absent.
    static String GetTrackedPosition(const String& Entry, const String& TableName);
    // What the constructor found on this machine: the engine version, its
    // system database and what the engine says of itself. A form stream
    // keeps these settings only where they differ.
    const String& GetInitialVersion() const { return FInitialVersion; }
    const String& GetInitialSystemDatabase() const { return FInitialSystemDatabase; }
    const String& GetInitialVersionDetails() const { return FInitialVersionDetails; }
    const String& GetInitialVersionInfo() const { return FInitialVersionInfo; }
    void RegisterTable(TDaoTable* Table);
    void UnregisterTable(TDaoTable* Table);
    // True while the database closes its tables (they need not unregister).
    bool ClosingTables() const { return FClosingTables; }

private:
    void CheckDisconnected(const char* Message) const;
    void ProbeDaoVersions();
    void CreateDaoEngine(const String& Version);
    void InitCom();
    void DoneCom();
    void FillDatabaseTypes();
    void FillOdbcLists();
    void UpdateVersionInfo();
    String RegistrySystemDatabase() const;
    // Runs CreateDaoWorkspace after a setter changed a value the workspace is
    // built from; a failure restores the old value, rebuilds and raises.
    template <typename T>
    void RebuildWith(T& Field, const T& Value, bool IgnoreFailure = false);
    void DoConnect();
    void DoDisconnect();
    // Where the credentials of one connect attempt came from.
    enum class TCredentials { Stored, Dialog, Cancelled };
    // Asks OnLogin, LoginParams or (with LoginPrompt) the login dialog.
    TCredentials GatherCredentials();
    void OpenDatabaseObject();
    String BuildPositionEntry();

    Variant FEngine;
    Variant FWorkspaceObj;
    Variant FDatabaseObj;
    bool FComInitialized = false;

    String FDatabase;
    String FDatabaseType = "Access";
    String FDatabaseParameters;
    String FDatabaseVersionInfo;
    bool FReadOnly = false;
    bool FExclusive = false;
    bool FLoginPrompt = false;
    String FUserName = "Admin";
    String FPassword;
    String FDatabasePassword;
    String FSystemDatabase;
    bool FShowSystemObjects = false;
    int FEngineType = dao::dbUseJet;
    bool FPrivateEngine = false;
    bool FTrackTransactions = true;
    bool FUsesDynaDao = false;
    String FVersion;
    String FVersionDetails;
    String FVersionInfo;
    String FWorkspace = "DaoWorkspace";
    int FDefaultCursorDriver = -1;
    bool FConnected = false;
    int FCollatingOrder = -1;
    bool FClosingTables = false;
    String FInitialVersion, FInitialSystemDatabase, FInitialVersionDetails, FInitialVersionInfo;

    std::unique_ptr<TStringList> FDaoVersions, FDatabaseTypes, FODBCDrivers, FSystemDSNs, FUserDSNs,
        FDSNFiles, FLoginParams, FTableNames, FQueryDefNames, FActiveTables, FTransactionPositions;
};
