#pragma once
// The Jet SQL dialect the program speaks, translated to SQLite's. Every text
// goes through a tokenizer and a rewriter: names are quoted, string and date
// literals re-written, functions mapped, and the forms SQLite lacks
// ("DELETE * FROM", "INSERT INTO t SELECT * FROM s" by column name) spelled out.

#include <string>
#include <vector>

#include "platform/daoengine/JetErrors.h"

namespace jet {

// A stored column as the translator sees it: writes convert what they store
// to the column's field type and size.
struct SqlColumn {
    std::string name;
    int type = 0;   // the engine's field type number
    int size = 0;   // characters for text fields
};

// What the translator needs to know of the stored tables.
class SqlCatalog {
public:
    virtual ~SqlCatalog() = default;
    // The table's name as stored and its columns in order; false when absent.
    virtual bool LookupTable(const std::string& name, std::string& canonical,
                             std::vector<SqlColumn>& columns) = 0;
};

struct SqlTranslation {
    enum Kind { Select, Insert, Update, Delete } kind = Select;
    std::string sql;            // the SQLite statement
    // Selects that read one table without grouping can carry the row id, so
    // that their rows stay addressable for editing and bookmarks.
    // For writes, the table written ("" when it is not a stored table).
    std::string table;          // canonical table name ("" when not addressable)
    std::string rowidSql;       // the statement with the row id as column 0
    std::string keysetSql;      // the row ids alone, in the statement's order
    std::string orderedSql;     // the statement, rows of equal keys in the order they were added
};

// Translates one statement. Every value an INSERT or UPDATE stores goes
// through jet_store: text becomes the number, date or Yes/No its column holds
// or the statement fails, and INSERT ... SELECT cuts over-long text to the
// column's size. Errors are raised with the engine's numbers
// (syntax, unknown table, unknown function) and recorded in log.
SqlTranslation TranslateSql(const std::string& jetSql, SqlCatalog& catalog, ErrorLog* log,
                            const std::string& source);

// Translates a condition (a recordset's Filter, a Find criterion) on its own.
std::string TranslateExpression(const std::string& jetExpr, SqlCatalog& catalog, ErrorLog* log,
                                const std::string& source);

// True when the text is a statement rather than a table or query name.
bool LooksLikeSql(const std::string& source);

// A Jet select split at its top-level clauses, for recordsets that re-open
// themselves with another filter or sort order.
struct SelectParts {
    std::string head;      // "SELECT ... FROM ..." (with GROUP BY / HAVING when present)
    std::string where;     // condition without the keyword, "" when none
    std::string orderBy;   // order list without the keywords, "" when none
};
SelectParts SplitSelect(const std::string& jetSql);
std::string JoinSelect(const SelectParts& parts);

// A name as SQLite quotes it: in double quotes, quotes doubled.
std::string SqlName(const std::string& name);

// A text as a Jet string literal: enclosed in double quotes, quotes doubled.
std::string JetQuote(const std::string& text);

}  // namespace jet
