#include "ui/data/cxFilterDistinct.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <climits>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxFilterValueList.h"

namespace {

// Sorts AItems ascending by AKeyOf(item), stably, one pass per digit of at
// most eleven bits over the bits in which the keys differ; ASpare is room.
template <typename T, typename TKeyOf>
void fdRadixSort(std::vector<T>& AItems, std::vector<T>& ASpare, TKeyOf AKeyOf)
{
    const size_t count = AItems.size();
    if (count < 2) return;
    uint64_t any = 0, all = ~uint64_t(0);
    for (const T& item : AItems) {
        any |= AKeyOf(item);
        all &= AKeyOf(item);
    }
    const uint64_t differ = any ^ all;
    if (differ == 0) return;
    const auto low = static_cast<unsigned>(std::countr_zero(differ));
    const unsigned bits = 64 - static_cast<unsigned>(std::countl_zero(differ)) - low;
    const unsigned passes = (bits + 10) / 11;
    const unsigned width = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t(1) << width) - 1;
    ASpare.resize(count);
    std::array<size_t, 2048> offsets;
    T* from = AItems.data();
    T* to = ASpare.data();
    for (unsigned p = 0; p < passes; ++p) {
        const unsigned shift = low + p * width;
        std::fill_n(offsets.begin(), size_t(1) << width, 0);
        for (size_t i = 0; i < count; ++i) ++offsets[(AKeyOf(from[i]) >> shift) & mask];
        size_t sum = 0;
        for (size_t d = 0; d < (size_t(1) << width); ++d) {
            const size_t c = offsets[d];
            offsets[d] = sum;
            sum += c;
        }
        for (size_t i = 0; i < count; ++i) to[offsets[(AKeyOf(from[i]) >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    if (from != AItems.data()) AItems.swap(ASpare);
}

}  // namespace

void cxFirstOfEachText(const std::vector<String>& ATexts, bool ACaseless, TcxFilterValueRoom& ARoom)
{
    assert(ATexts.size() < UINT32_MAX);
    // Upper-case forms compared as AnsiCompareStr compares: made only for
    // a caseless list.
    if (ACaseless) {
        ARoom.Upper.resize(ATexts.size());
        for (size_t i = 0; i < ATexts.size(); ++i) ARoom.Upper[i] = cxAnsiUpperCaseOf(ATexts[i]);
    }
    const std::vector<String>& texts = ACaseless ? ARoom.Upper : ATexts;
    using TEntry = TcxFilterValueRoom::TTextEntry;
    std::vector<TEntry>& entries = ARoom.Entries;
    entries.resize(texts.size());
    bool ascii = true;
    for (size_t i = 0; i < texts.size(); ++i) {
        const TcxTextOrderKey key = cxTextOrderKeyOf(texts[i]);
        entries[i] = {key.Lead, static_cast<uint32_t>(i), key.Ascii};
        ascii = ascii && key.Ascii;
    }
    auto compare = [&](const TEntry& a, const TEntry& b) {
        return cxCompareTextsByKey(texts[a.Position], {a.Lead, a.Ascii}, texts[b.Position], {b.Lead, b.Ascii}, false);
    };
    // Equal texts in the order they were met: the first of each run is the
    // one that adding in turn keeps.
    auto less = [&](const TEntry& a, const TEntry& b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : a.Position < b.Position;
    };
    if (ascii) {
        // Leads decide most pairs: sorted by lead first (keeping the order
        // met), then each run of one lead by the whole texts.
        fdRadixSort(entries, ARoom.SpareEntries, [](const TEntry& e) { return e.Lead; });
        for (size_t k = 0; k < entries.size();) {
            size_t end = k + 1;
            while (end < entries.size() && entries[end].Lead == entries[k].Lead) ++end;
            if (end - k > 1) std::sort(entries.begin() + static_cast<std::ptrdiff_t>(k),
                                       entries.begin() + static_cast<std::ptrdiff_t>(end), less);
            k = end;
        }
    } else {
        std::sort(entries.begin(), entries.end(), less);
    }
    ARoom.Firsts.clear();
    for (size_t k = 0; k < entries.size(); ++k)
        if (k == 0 || compare(entries[k - 1], entries[k]) != 0) ARoom.Firsts.push_back(entries[k].Position);
}

void cxKeepFirstMet(std::vector<size_t>& AFirsts, size_t ARoom)
{
    if (AFirsts.size() <= ARoom) return;
    std::vector<size_t> met = AFirsts;
    std::nth_element(met.begin(), met.begin() + static_cast<std::ptrdiff_t>(ARoom), met.end());
    const size_t limit = met[ARoom];
    AFirsts.erase(std::remove_if(AFirsts.begin(), AFirsts.end(), [&](size_t i) { return i >= limit; }), AFirsts.end());
    assert(AFirsts.size() == ARoom);
}

void cxAppendFirstMet(TcxFilterValueList& AList, std::vector<size_t>& AFirsts, size_t APositions,
                      const std::function<Variant(size_t)>& AValueOf, const std::function<String(size_t)>& ATextOf)
{
    assert(AList.FirstValueIndex() == AList.GetCount() && APositions < UINT32_MAX);
    // A bounded list takes the values met first, up to its bound.
    if (AList.MaxCount() != 0) cxKeepFirstMet(AFirsts, static_cast<size_t>(std::max(0, AList.MaxCount() - AList.GetCount())));
    // Each entry is made in the order of its position, and only its place
    // among the entries shown is out of order: the values of a large column
    // are read one after another, as they lie, and the entries, which are
    // large, are written one after another too.
    std::vector<uint32_t>& ranks = AList.GetRoom().Ranks;
    ranks.assign(APositions, UINT32_MAX);
    for (size_t k = 0; k < AFirsts.size(); ++k) {
        assert(AFirsts[k] < APositions && ranks[AFirsts[k]] == UINT32_MAX);
        ranks[AFirsts[k]] = static_cast<uint32_t>(k);
    }
    const int base = AList.GetCount();
    AList.AppendValueSlots(AFirsts.size());
    auto drop = guard::on_failure([&] { AList.DropValueSlots(base); });
    for (size_t i = 0; i < APositions; ++i)
        if (ranks[i] != UINT32_MAX) AList.MakeValueAt(base + static_cast<int>(ranks[i]), AValueOf(i), ATextOf(i));
}

void cxAddFirstOfEachText(TcxFilterValueList& AList, std::vector<String>& ATexts,
                          const std::function<Variant(size_t)>& AValueOf)
{
    TcxFilterValueRoom& room = AList.GetRoom();
    cxFirstOfEachText(ATexts, AList.GetCriteria()->GetOptions().Contains(fcoCaseInsensitive), room);
    cxAppendFirstMet(AList, room.Firsts, ATexts.size(), AValueOf, [&](size_t i) { return std::move(ATexts[i]); });
}

void cxFirstOfEachKey(TcxFilterValueRoom& ARoom)
{
    using TRow = TcxFilterValueRoom::TKeyRow;
    std::vector<TRow>& rows = ARoom.Rows;
    std::vector<size_t>& firsts = ARoom.Firsts;
    firsts.clear();
    if (rows.empty()) return;
    uint64_t any = 0, all = ~uint64_t(0);
    for (const TRow& row : rows) {
        any |= row.Key;
        all &= row.Key;
    }
    // Only the bits in which the keys differ order them. With the record
    // beside them in one word, the rows take half the room, and a large
    // column's sort stays in the nearer caches; equal keys keep their
    // records' order as the sort is stable.
    const uint64_t differ = any ^ all;
    const auto low = differ ? static_cast<unsigned>(std::countr_zero(differ)) : 0u;
    const auto span = differ ? 64 - static_cast<unsigned>(std::countl_zero(differ)) - low : 0u;
    const auto recordBits = static_cast<unsigned>(std::bit_width(uint64_t{rows.back().Record}));
    if (span + recordBits <= 64) {
        const uint64_t keyMask = span >= 64 ? ~uint64_t(0) : (uint64_t(1) << span) - 1;
        const uint64_t recordMask = (uint64_t(1) << recordBits) - 1;   // a record has at most 32 bits
        std::vector<uint64_t>& packed = ARoom.Packed;
        packed.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            packed[i] = ((rows[i].Key >> low) & keyMask) << recordBits | rows[i].Record;
        auto keyOf = [recordBits](uint64_t AWord) { return AWord >> recordBits; };
        fdRadixSort(packed, ARoom.SparePacked, keyOf);
        for (size_t k = 0; k < packed.size(); ++k)
            if (k == 0 || keyOf(packed[k - 1]) != keyOf(packed[k])) firsts.push_back(packed[k] & recordMask);
        return;
    }
    fdRadixSort(rows, ARoom.SpareRows, [](const TRow& r) { return r.Key; });
    for (size_t k = 0; k < rows.size(); ++k)
        if (k == 0 || rows[k - 1].Key != rows[k].Key) firsts.push_back(rows[k].Record);
}
