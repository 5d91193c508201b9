// A recordset's runs of writes: values for many rows at once, as the numbers
// and spacings of a table renumbered after a sort.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

#include "platform/daoengine/JetRecordset.h"

namespace jet {

void Recordset::UpdateRows(const std::vector<int>& fields, size_t rows,
                           const std::function<bool(size_t, size_t, Value&)>& valueOf)
{
    if (!open_) Fail(errObjectClosed);
    if (!updatable_) Fail(errReadOnly);
    if (rows == 0) return;
    if (WritesInRuns(fields)) {
        const int64_t start = cur_;
        const bool bof = bof_, eof = eof_;
        if (UpdateRowsInRuns(fields, rows, valueOf)) return;
        cur_ = start;
        bof_ = bof;
        eof_ = eof;
    }
    UpdateRowByRow(fields, rows, valueOf);
}

void Recordset::UpdateRowByRow(const std::vector<int>& fields, size_t rows,
                               const std::function<bool(size_t, size_t, Value&)>& valueOf)
{
    Value value;
    for (size_t row = 0; row < rows; ++row) {
        // A row found gone is stepped over, and its values go to the next.
        // A row that takes values is not read first: its write finds out
        // whether it is still there (a read of every row cost as much as
        // the walk that gathered the values).
        for (;;) {
            if (eof_ || bof_) Fail(errNoCurrentRecord);
            Entry& e = CurrentEntry();
            if (!e.removed) {
                LeaveEdit();
                editMode_ = dbEditInProgress;
                pending_.assign(fields_.size(), std::nullopt);
                bool values = false;
                for (size_t k = 0; k < fields.size(); ++k) {
                    if (!valueOf(row, k, value)) continue;
                    values = true;
                    SetValue(fields[k], std::move(value));
                }
                if (values) {
                    if (WriteEdit()) break;
                } else {
                    LeaveEdit();
                    if (RowOf(e)) break;
                }
            }
            MoveNext();
        }
        MoveNext();
    }
}

bool Recordset::WritesInRuns(const std::vector<int>& fields)
{
    // A row's fields given and left are told apart by bits of one word.
    if (fields.empty() || fields.size() > 64 || table_.empty() || static_) return false;
    const TableDef* base = db_->FindTable(table_);
    if (!base) return false;
    for (int index : fields) {
        if (index < 0 || index >= FieldCount()) return false;
        const FieldInfo& f = fields_[static_cast<size_t>(index)];
        if (f.column < 0 || !(f.def.attributes & dbUpdatableField) || (f.def.attributes & dbAutoIncrField))
            return false;
        for (const IndexDef& x : base->indexes) {
            if (!x.unique && !x.primary) continue;
            for (const IndexFieldDef& xf : x.fields)
                if (SameName(xf.name, f.def.name)) return false;
        }
    }
    return true;
}

Statement& Recordset::RunStatement(const std::vector<int>& columns, size_t rows)
{
    for (RunWrite& w : runWrites_)
        if (w.rows == rows && w.columns == columns) return *w.st;
    // The rows' ids and values stand in a list of their own, joined to the
    // table by row id: each row is found by its id, as a row's own write finds it.
    const TableDef* base = db_->FindTable(table_);
    const std::string table = SqlName(table_);
    std::string sql = "UPDATE " + table + " SET ";
    if (rows == 0) {
        sql += SqlName(base->fields[static_cast<size_t>(columns[0])].name) + " = rowid + ?1 WHERE rowid BETWEEN ?2 AND ?3";
        if (runWrites_.size() >= 8) runWrites_.erase(runWrites_.begin());
        runWrites_.push_back(RunWrite{columns, rows, MakeStatement(sql, SqlTranslation::Update, table_)});
        return *runWrites_.back().st;
    }
    for (size_t k = 0; k < columns.size(); ++k)
        sql += (k ? ", " : "") + SqlName(base->fields[static_cast<size_t>(columns[k])].name) + " = v.column" +
               std::to_string(k + 2);
    std::string marks = "(?";
    for (size_t k = 0; k < columns.size(); ++k) marks += ", ?";
    marks += ")";
    sql += " FROM (VALUES " + marks;
    for (size_t r = 1; r < rows; ++r) sql += ", " + marks;
    sql += ") AS v WHERE " + table + ".rowid = v.column1";
    // Few sets of columns are written in runs: a caller that keeps changing
    // them should not make the list grow without end.
    if (runWrites_.size() >= 8) runWrites_.erase(runWrites_.begin());
    RunWrite w{columns, rows, MakeStatement(sql, SqlTranslation::Update, table_)};
    runWrites_.push_back(std::move(w));
    return *runWrites_.back().st;
}

bool Recordset::UpdateRowsInRuns(const std::vector<int>& fields, size_t rows,
                                 const std::function<bool(size_t, size_t, Value&)>& valueOf)
{
    // Row by row raises what stands in the way before anything is written.
    if (db_->TransactionLost() || eof_ || bof_) return false;
    CheckSchema();
    LeaveEdit();
    sqlite3* h = db_->Handle();
    if (sqlite3_exec(h, "SAVEPOINT jet_rows", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool kept = false;
    bool lost = false;   // the transaction around the run ended with a failed write
    int failure = SQLITE_OK;
    std::string failureText;
    const size_t n = fields.size();
    std::vector<Value>& values = runValues_;   // each row's values given, one row after another
    std::vector<RunRow>& pending = runRows_;
    values.clear();
    pending.clear();
    std::vector<int> columns;
    std::vector<uint64_t> masks;   // the sets of fields the rows give, in the order first met
    int64_t lastWritten = 0;
    // Writes the pending rows chosen, which give the same fields: whole
    // runs in one statement each, the rest in shorter ones.
    std::vector<size_t>& chosen = runChosen_;
    auto write = [&](uint64_t mask) -> bool {
        columns.clear();
        for (size_t k = 0; k < n; ++k)
            if (mask >> k & 1) columns.push_back(fields_[static_cast<size_t>(fields[k])].column);
        const size_t given = columns.size();
        // How many rows from the one at `from` on are neighbours in the
        // table whose one whole number is their row id and the same offset:
        // a table numbered in the order its rows were added, and every
        // number moved by as many, as a point added before the others moves them.
        auto idRun = [&](size_t from) -> size_t {
            if (given != 1) return 0;
            const RunRow& first = pending[chosen[from]];
            const Value& v = values[first.at];
            if (v.kind != Value::Int) return 0;
            size_t end = from + 1;
            for (; end < chosen.size(); ++end) {
                const RunRow& row = pending[chosen[end]];
                const Value& w = values[row.at];
                if (row.key != first.key + static_cast<int64_t>(end - from) || w.kind != Value::Int ||
                    w.i - row.key != v.i - first.key)
                    break;
            }
            return end - from;
        };
        for (size_t from = 0; from < chosen.size();) {
            const size_t left = chosen.size() - from;
            const size_t run = idRun(from);
            const bool range = run >= kIdRunRows;
            // A row id holds no row between neighbours: the range is exactly their rows.
            const size_t each = range             ? run
                                : left >= kRunRows ? kRunRows
                                : left >= kShortRunRows ? kShortRunRows
                                                        : 1;
            Statement& st = RunStatement(columns, range ? 0 : each);
            if (range) {
                const RunRow& first = pending[chosen[from]];
                st.Bind(1, Value::MakeInt(values[first.at].i - first.key), false);
                st.Bind(2, Value::MakeInt(first.key), false);
                st.Bind(3, Value::MakeInt(pending[chosen[from + run - 1]].key), false);
            } else {
                int p = 1;
                for (size_t r = from; r < from + each; ++r) {
                    const RunRow& row = pending[chosen[r]];
                    st.Bind(p++, Value::MakeInt(row.key), false);
                    for (size_t k = 0; k < given; ++k) st.Bind(p++, values[row.at + k], false);
                }
            }
            const int rc = sqlite3_step(st.get());
            if (rc != SQLITE_DONE) {
                failure = rc;
                failureText = sqlite3_errmsg(h);
                lost = db_->TransactionDepth() > 0 && sqlite3_get_autocommit(h);
            }
            sqlite3_reset(st.get());
            if (rc != SQLITE_DONE) return false;
            // Fewer rows changed than given: a row is gone from the table.
            if (static_cast<size_t>(sqlite3_changes(h)) != each) return false;
            from += each;
        }
        return true;
    };
    try {
        Value value;
        std::vector<Value> rowValues(n);
        bool complete = true;
        for (size_t row = 0; row < rows && complete; ++row) {
            // A row deleted through this recordset is stepped over.
            while (!eof_ && !bof_ && CurrentEntry().removed) MoveNext();
            if (eof_ || bof_) {
                complete = false;
                break;
            }
            Entry& e = CurrentEntry();
            uint64_t mask = 0;
            for (size_t k = 0; k < n && complete; ++k) {
                if (!valueOf(row, k, value)) continue;
                const FieldInfo& f = fields_[static_cast<size_t>(fields[k])];
                complete = StoreAs(f.def.type, f.def.size, std::move(value), rowValues[k]) == StoreOutcome::Stored;
                mask |= uint64_t{1} << k;
            }
            if (!complete) break;
            if (mask == 0) {
                // A row left alone must still be there, or the values after it belong to another row.
                complete = RowOf(e) != nullptr;
            } else {
                pending.push_back({e.key, mask, values.size()});
                for (size_t k = 0; k < n; ++k)
                    if (mask >> k & 1) values.push_back(std::move(rowValues[k]));
                lastWritten = e.key;
            }
            if (complete) MoveNext();
        }
        // The rows are written in the order of their ids, not the
        // recordset's: each statement then finds its rows side by side in
        // the file rather than scattered over it. A key the recordset holds
        // twice is left to row by row, which writes it twice in the
        // recordset's order.
        // A table walked in the order its rows were added is in that order already.
        const auto byKey = [](const RunRow& a, const RunRow& b) { return a.key < b.key; };
        if (!std::is_sorted(pending.begin(), pending.end(), byKey)) std::sort(pending.begin(), pending.end(), byKey);
        for (size_t r = 1; r < pending.size() && complete; ++r) complete = pending[r].key != pending[r - 1].key;
        // Rows that give the same fields share statements. A walk gives few
        // sets of them (a number and a spacing, a number alone); rows that
        // give many are left to row by row.
        masks.clear();
        for (size_t r = 0; r < pending.size() && complete; ++r)
            if (std::find(masks.begin(), masks.end(), pending[r].mask) == masks.end()) {
                masks.push_back(pending[r].mask);
                complete = masks.size() <= kRunFieldSets;
            }
        for (size_t m = 0; m < masks.size() && complete; ++m) {
            chosen.clear();
            for (size_t r = 0; r < pending.size(); ++r)
                if (pending[r].mask == masks[m]) chosen.push_back(r);
            complete = write(masks[m]);
        }
        kept = complete && sqlite3_exec(h, "RELEASE jet_rows", nullptr, nullptr, nullptr) == SQLITE_OK;
    } catch (...) {
        kept = false;
    }
    values.clear();
    pending.clear();
    // The rows the window holds may have been written meanwhile, or taken back.
    window_.generation = 0;
    lastRow_ = nullptr;
    db_->Touch();
    if (!kept) {
        if (!sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK TO jet_rows; RELEASE jet_rows", nullptr, nullptr, nullptr);
        // The transaction went with the failure: its writes are gone, and
        // rows written one by one now would be kept outside it.
        if (lost) db_->RaiseSqliteMessage(failure, failureText, kRecordsetSource, SqlTranslation::Update, table_);
        return false;
    }
    if (lastWritten) lastModified_ = lastWritten;
    return true;
}

}  // namespace jet
