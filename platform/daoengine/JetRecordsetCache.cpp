// The recordset's row cache: a window of rows read together, so that a walk
// reads its rows in runs rather than one statement per row, and rows written
// since are read again.

#include <sqlite3.h>

#include <algorithm>
#include <cassert>

#include "platform/daoengine/JetRecordset.h"
#include "platform/rtl/ScopeGuard.h"

namespace jet {

const Row* Recordset::RowOf(Entry& e)
{
    if (e.removed) return nullptr;
    if (static_) return &e.values;
    const uint64_t gen = db_->Generation();
    if (e.hole && e.generation == gen) return nullptr;
    const size_t place = static_cast<size_t>(&e - keys_->rows.data());
    const bool backwards = place + 1 == window_.lastPlace;
    window_.lastPlace = place;
    const bool current = window_.generation == gen;
    if (!current || place < window_.start || place - window_.start >= window_.keys.size()
        || window_.keys[place - window_.start] != e.key) {
        // A walk that runs on from the window reads more rows at a time;
        // anything else (a jump, a write since) starts again with one.
        const size_t count = window_.keys.size();
        const bool runsOn = current && count > 0
                            && (backwards ? place + 1 == window_.start : place == window_.start + count);
        window_.size = runsOn ? std::min(window_.size * 2, RowWindow::kRangeRows) : 1;
        FetchWindow(place, backwards);
    }
    const size_t slot = place - window_.start;
    // The window holds the row now, and every slot has its state.
    assert(slot < window_.keys.size() && window_.keys[slot] == e.key);
    assert(window_.state.size() == window_.keys.size() && window_.rows.size() >= window_.keys.size());
    if (window_.state[slot] == RowWindow::SlotState::Stale) RefetchSlot(slot);
    if (window_.state[slot] == RowWindow::SlotState::Absent) {
        e.hole = true;
        e.generation = gen;
        return nullptr;
    }
    e.hole = false;
    return &window_.rows[slot];
}


void Recordset::CheckSchema()
{
    if (schemaGeneration_ == db_->SchemaGeneration()) return;
    DropStatements();
    schemaGeneration_ = db_->SchemaGeneration();
}

void Recordset::DropStatements()
{
    refetch_.reset();
    refetchRange_.reset();
    refetchFrom_.reset();
    delete_.reset();
    writes_.clear();
    runWrites_.clear();
}

void Recordset::FetchWindow(size_t place, bool backwards)
{
    CheckSchema();
    const auto& rows = keys_->rows;
    window_.generation = 0;   // until the window is complete
    lastRow_ = nullptr;
    // The window runs on from this row in the direction of the walk.
    auto bounds = [&](size_t size, size_t& first, size_t& count) {
        first = !backwards ? place : place + 1 >= size ? place + 1 - size : 0;
        count = std::min(size, rows.size() - first);
    };
    size_t first, count;
    bounds(window_.size, first, count);
    // Keys in id order, as a table without a sort gives them, are read as one
    // range and matched in step; other orders are read by the list of ids.
    // A range much wider than the window would read too many rows of others.
    auto takeKeys = [&] {
        window_.keys.resize(count);
        for (size_t k = 0; k < count; ++k) window_.keys[k] = rows[first + k].key;
    };
    takeKeys();
    const bool range = ReadAsRange(window_.keys.data(), count);
    if (!range && count > RowWindow::kListRows) {
        window_.size = RowWindow::kListRows;
        bounds(window_.size, first, count);
        takeKeys();
    }
    assert(count > 0 && first + count <= rows.size());
    window_.start = first;
    // Rows keep their storage from window to window, however many are read.
    if (window_.rows.size() < count) window_.rows.resize(count);
    window_.state.assign(count, RowWindow::SlotState::Absent);
    int rc;
    if (range) {
        Statement& st = RangeStatement();
        auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
        sqlite3_bind_int64(st.get(), 1, window_.keys.front());
        sqlite3_bind_int64(st.get(), 2, window_.keys.back());
        size_t k = 0;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const int64_t key = sqlite3_column_int64(st.get(), 0);
            while (k < count && window_.keys[k] < key) ++k;   // rows the table no longer has
            if (k < count && window_.keys[k] == key) TakeRow(st, k++);
        }
        if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Select);
    } else {
        Statement& st = Prepared(refetch_, [&] {
            std::string marks;
            for (size_t k = 1; k <= RowWindow::kListRows; ++k) marks += (k > 1 ? ",?" : "?") + std::to_string(k);
            return refetchSql_ + " IN (" + marks + ")";
        }, SqlTranslation::Select, std::string());
        auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
        for (size_t k = 0; k < RowWindow::kListRows; ++k) {
            if (k < count) sqlite3_bind_int64(st.get(), static_cast<int>(k + 1), window_.keys[k]);
            else sqlite3_bind_null(st.get(), static_cast<int>(k + 1));
        }
        std::vector<std::pair<int64_t, size_t>> slots(count);
        for (size_t k = 0; k < count; ++k) slots[k] = {window_.keys[k], k};
        std::sort(slots.begin(), slots.end());
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const int64_t key = sqlite3_column_int64(st.get(), 0);
            auto it = std::lower_bound(slots.begin(), slots.end(), std::make_pair(key, size_t{0}));
            // A key a keyset holds twice (a row id the table gave again) fills each of its places.
            for (; it != slots.end() && it->first == key; ++it) TakeRow(st, it->second);
        }
        if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Select);
    }
    window_.generation = db_->Generation();
}

bool Recordset::ReadAsRange(const int64_t* keys, size_t count)
{
    bool ascending = true;
    for (size_t k = 1; k < count && ascending; ++k) ascending = keys[k] > keys[k - 1];
    const uint64_t span = static_cast<uint64_t>(keys[count - 1]) - static_cast<uint64_t>(keys[0]);
    return count == 1 || (ascending && span < 8 * count);
}

int64_t Recordset::ReadRuns(int64_t count, RowSink& sink)
{
    if (!open_ || static_ || editMode_ != dbEditNone || fields_.empty()) return 0;
    int64_t read = 0;
    auto& entries = keys_->rows;
    while (read < count && !bof_ && !eof_) {
        // The live places of the next run, the current one first (unless this
        // recordset deleted it: a read of it fails, and a walk steps over it).
        runPlaces_.clear();
        runKeys_.clear();
        const size_t want = static_cast<size_t>(std::min<int64_t>(count - read, kReadRunRows));
        constexpr size_t none = static_cast<size_t>(-1);   // Live's answer when no row is left
        size_t p = Live(static_cast<size_t>(cur_), 1);
        while (p != none && runPlaces_.size() < want) {
            // Live rows side by side, most of a run, are taken as they lie;
            // past a removed one the live count finds the next.
            const size_t end = std::min(entries.size(), p + (want - runPlaces_.size()));
            for (; p < end && !entries[p].removed; ++p) {
                runPlaces_.push_back(p);
                runKeys_.push_back(entries[p].key);
            }
            if (runPlaces_.size() < want) p = Live(p, 1);
        }
        if (runPlaces_.empty()) {   // nothing live from here: the cursor goes to the end as a move would
            MoveNext();
            continue;
        }
        const size_t n = runPlaces_.size();
        if (!ReadAsRange(runKeys_.data(), n)) break;
        CheckSchema();
        const uint64_t gen = db_->Generation();
        // A row not found is gone from the table: it is marked as RowOf marks it.
        auto markHole = [&](size_t k) {
            Entry& e = entries[runPlaces_[k]];
            e.hole = true;
            e.generation = gen;
        };
        {
            // No upper bound: the run stops stepping once its last row is
            // found, or a row past it shows the rest gone.
            Statement& st = Prepared(refetchFrom_, [&] { return refetchSql_ + " >= ?1 ORDER BY " + rowidName_; },
                                     SqlTranslation::Select, std::string());
            auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
            sqlite3_bind_int64(st.get(), 1, runKeys_.front());
            size_t k = 0;
            int rc = SQLITE_DONE;
            while (k < n && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
                const int64_t key = sqlite3_column_int64(st.get(), 0);
                while (k < n && runKeys_[k] < key) markHole(k++);
                if (k < n && runKeys_[k] == key) {
                    sink.Take(st, key);
                    entries[runPlaces_[k++]].hole = false;
                    ++read;
                }
            }
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Select);
            while (k < n) markHole(k++);
        }
        window_.lastPlace = runPlaces_.back();
        cur_ = static_cast<int64_t>(runPlaces_.back());
        MoveNext();
    }
    return read;
}

Statement& Recordset::RangeStatement()
{
    return Prepared(refetchRange_, [&] { return refetchSql_ + " BETWEEN ?1 AND ?2 ORDER BY " + rowidName_; },
                    SqlTranslation::Select, std::string());
}

void Recordset::RefetchSlot(size_t slot)
{
    lastRow_ = nullptr;
    CheckSchema();
    Statement& st = RangeStatement();
    auto reset = guard::on_exit([&] { sqlite3_reset(st.get()); });
    sqlite3_bind_int64(st.get(), 1, window_.keys[slot]);
    sqlite3_bind_int64(st.get(), 2, window_.keys[slot]);
    window_.state[slot] = RowWindow::SlotState::Absent;
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        TakeRow(st, slot);
        rc = sqlite3_step(st.get());
    }
    if (rc != SQLITE_DONE) {
        window_.generation = 0;
        db_->RaiseSqlite(rc, kRecordsetSource, SqlTranslation::Select);
    }
}

void Recordset::TakeRow(const Statement& st, size_t slot)
{
    assert(slot < window_.keys.size() && slot < window_.rows.size());
    Row& row = window_.rows[slot];
    const size_t n = static_cast<size_t>(sqlite3_column_count(st.get()) - 1);
    row.resize(n);
    // Values land in place, so that a walk reuses the same storage.
    for (size_t c = 0; c < n; ++c) st.ColumnInto(static_cast<int>(c + 1), row[c]);
    window_.state[slot] = RowWindow::SlotState::Present;
}

void Recordset::KeepWindowAfterOwnWrite(uint64_t before, const Entry* written)
{
    lastRow_ = nullptr;
    if (window_.generation != before) return;   // stale already: read again anyway
    window_.generation = db_->Generation();
    if (!written) return;
    const size_t place = static_cast<size_t>(written - keys_->rows.data());
    if (place >= window_.start && place - window_.start < window_.keys.size()
        && window_.keys[place - window_.start] == written->key)
        window_.state[place - window_.start] = RowWindow::SlotState::Stale;
}


}  // namespace jet
