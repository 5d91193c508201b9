#pragma once
// The engine's numbers the components pass to it or react to, named once.

namespace dao {

// Workspace types, as EngineType holds them: which engine a workspace talks to.
constexpr int dbUseODBC = 1;            // ODBC direct: a connection to a server
constexpr int dbUseJet = 2;             // the Jet engine over database files

// Recordset types, as OpenRecordset takes them and TableType holds them.
constexpr int dbOpenTable = 1;          // the stored table itself, with its indexes
constexpr int dbOpenDynaset = 2;        // an updatable view of rows by key
constexpr int dbOpenSnapshot = 4;       // a read-only copy
constexpr int dbOpenForwardOnly = 8;    // a read-only copy walked once
constexpr int dbOpenDynamic = 16;       // ODBC connections only

// A recordset's EditMode.
constexpr int dbEditNone = 0;
constexpr int dbEditInProgress = 1;     // Edit called, not yet updated
constexpr int dbEditAdd = 2;            // AddNew called, not yet updated

// The engine's error number for a record another recordset deleted meanwhile.
constexpr int errRecordIsDeleted = 3167;

// The engine's error numbers for a database file that fails as a whole.
constexpr int errNotEnoughDiskSpace = 3026;
constexpr int errReadOnlyDatabase = 3027;
constexpr int errDiskOrNetwork = 3043;
constexpr int errFileAlreadyInUse = 3045;
constexpr int errDatabaseCorrupt = 3049;
constexpr int errCouldNotLockFile = 3050;
constexpr int errOpenedExclusively = 3051;
constexpr int errCurrentlyLocked = 3218;
constexpr int errUnrecognizedFormat = 3343;
// An engine error carries its number in its help context, past this base.
constexpr int kErrorHelpContextBase = 5000000;

}  // namespace dao
