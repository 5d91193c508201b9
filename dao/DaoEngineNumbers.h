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

}  // namespace dao
