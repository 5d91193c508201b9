// The recordset's row cache: a window of rows read together, so that a walk
// reads its rows in runs rather than one statement per row, and rows written
// since are read again.

#include <sqlite3.h>

#include <algorithm>
#include <cassert>

#include "platform/daoengine/JetRecordset.h"
#include "platform/rtl/ScopeGuard.h"

namespace jet {

namespace {
const char* const kSource = "DAO.Recordset";
}  // namespace

const Row* Recordset::RowOf(Entry& e)
{
    if (e.removed) return nullptr;
    if (static_) return &e.values;
    const uint64_t gen = db_->Generation();
    if (e.hole && e.generation == gen) return nullptr;
    const size_t place = static_cast<size_t>(&e - keys_->rows.data());
    const bool backwards = place + 1 == lastPlace_;
    lastPlace_ = place;
    const bool current = cacheGeneration_ == gen;
    if (!current || place < windowStart_ || place - windowStart_ >= windowKeys_.size()
        || windowKeys_[place - windowStart_] != e.key) {
        // A walk that runs on from the window reads more rows at a time;
        // anything else (a jump, a write since) starts again with one.
        const size_t count = windowKeys_.size();
        const bool runsOn = current && count > 0
                            && (backwards ? place + 1 == windowStart_ : place == windowStart_ + count);
        windowSize_ = runsOn ? std::min(windowSize_ * 2, kRangeWindow) : 1;
        FetchWindow(place, backwards);
    }
    const size_t slot = place - windowStart_;
    // The window holds the row now, and every slot has its state.
    assert(slot < windowKeys_.size() && windowKeys_[slot] == e.key);
    assert(windowState_.size() == windowKeys_.size() && window_.size() >= windowKeys_.size());
    if (windowState_[slot] == SlotState::Stale) RefetchSlot(slot);
    if (windowState_[slot] == SlotState::Absent) {
        e.hole = true;
        e.generation = gen;
        return nullptr;
    }
    e.hole = false;
    return &window_[slot];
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
    delete_.reset();
    writes_.clear();
}

void Recordset::FetchWindow(size_t place, bool backwards)
{
    CheckSchema();
    const auto& rows = keys_->rows;
    cacheGeneration_ = 0;   // until the window is complete
    // The window runs on from this row in the direction of the walk.
    auto bounds = [&](size_t size, size_t& first, size_t& count) {
        first = !backwards ? place : place + 1 >= size ? place + 1 - size : 0;
        count = std::min(size, rows.size() - first);
    };
    size_t first, count;
    bounds(windowSize_, first, count);
    // Keys in id order, as a table without a sort gives them, are read as one
    // range and matched in step; other orders are read by the list of ids.
    // A range much wider than the window would read too many rows of others.
    bool ascending = true;
    for (size_t k = first + 1; k < first + count && ascending; ++k) ascending = rows[k].key > rows[k - 1].key;
    const uint64_t span = static_cast<uint64_t>(rows[first + count - 1].key) - static_cast<uint64_t>(rows[first].key);
    const bool range = count == 1 || (ascending && span < 8 * count);
    if (!range && count > kWindow) {
        windowSize_ = kWindow;
        bounds(windowSize_, first, count);
    }
    assert(count > 0 && first + count <= rows.size());
    windowStart_ = first;
    windowKeys_.resize(count);
    for (size_t k = 0; k < count; ++k) windowKeys_[k] = rows[first + k].key;
    // Rows keep their storage from window to window, however many are read.
    if (window_.size() < count) window_.resize(count);
    windowState_.assign(count, SlotState::Absent);
    int rc;
    if (range) {
        Statement& st = RangeStatement();
        auto reset = OnExit([&] { sqlite3_reset(st.get()); });
        sqlite3_bind_int64(st.get(), 1, windowKeys_.front());
        sqlite3_bind_int64(st.get(), 2, windowKeys_.back());
        size_t k = 0;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const int64_t key = sqlite3_column_int64(st.get(), 0);
            while (k < count && windowKeys_[k] < key) ++k;   // rows the table no longer has
            if (k < count && windowKeys_[k] == key) TakeRow(st, k++);
        }
        if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kSource, SqlTranslation::Select);
    } else {
        Statement& st = Prepared(refetch_, [&] {
            std::string marks;
            for (size_t k = 1; k <= kWindow; ++k) marks += (k > 1 ? ",?" : "?") + std::to_string(k);
            return refetchSql_ + " IN (" + marks + ")";
        }, SqlTranslation::Select, std::string());
        auto reset = OnExit([&] { sqlite3_reset(st.get()); });
        for (size_t k = 0; k < kWindow; ++k) {
            if (k < count) sqlite3_bind_int64(st.get(), static_cast<int>(k + 1), windowKeys_[k]);
            else sqlite3_bind_null(st.get(), static_cast<int>(k + 1));
        }
        std::vector<std::pair<int64_t, size_t>> slots(count);
        for (size_t k = 0; k < count; ++k) slots[k] = {windowKeys_[k], k};
        std::sort(slots.begin(), slots.end());
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const int64_t key = sqlite3_column_int64(st.get(), 0);
            auto it = std::lower_bound(slots.begin(), slots.end(), std::make_pair(key, size_t{0}));
            // A key a keyset holds twice (a row id the table gave again) fills each of its places.
            for (; it != slots.end() && it->first == key; ++it) TakeRow(st, it->second);
        }
        if (rc != SQLITE_DONE) db_->RaiseSqlite(rc, kSource, SqlTranslation::Select);
    }
    cacheGeneration_ = db_->Generation();
}

Statement& Recordset::RangeStatement()
{
    return Prepared(refetchRange_, [&] { return refetchSql_ + " BETWEEN ?1 AND ?2 ORDER BY " + rowidName_; },
                    SqlTranslation::Select, std::string());
}

void Recordset::RefetchSlot(size_t slot)
{
    CheckSchema();
    Statement& st = RangeStatement();
    auto reset = OnExit([&] { sqlite3_reset(st.get()); });
    sqlite3_bind_int64(st.get(), 1, windowKeys_[slot]);
    sqlite3_bind_int64(st.get(), 2, windowKeys_[slot]);
    windowState_[slot] = SlotState::Absent;
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        TakeRow(st, slot);
        rc = sqlite3_step(st.get());
    }
    if (rc != SQLITE_DONE) {
        cacheGeneration_ = 0;
        db_->RaiseSqlite(rc, kSource, SqlTranslation::Select);
    }
}

void Recordset::TakeRow(const Statement& st, size_t slot)
{
    assert(slot < windowKeys_.size() && slot < window_.size());
    Row& row = window_[slot];
    const size_t n = static_cast<size_t>(sqlite3_column_count(st.get()) - 1);
    row.resize(n);
    // Values land in place, so that a walk reuses the same storage.
    for (size_t c = 0; c < n; ++c) st.ColumnInto(static_cast<int>(c + 1), row[c]);
    windowState_[slot] = SlotState::Present;
}

void Recordset::KeepWindowAfterOwnWrite(uint64_t before, const Entry* written)
{
    if (cacheGeneration_ != before) return;   // stale already: read again anyway
    cacheGeneration_ = db_->Generation();
    if (!written) return;
    const size_t place = static_cast<size_t>(written - keys_->rows.data());
    if (place >= windowStart_ && place - windowStart_ < windowKeys_.size()
        && windowKeys_[place - windowStart_] == written->key)
        windowState_[place - windowStart_] = SlotState::Stale;
}


}  // namespace jet
