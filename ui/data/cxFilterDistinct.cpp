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
// most eleven bits over ADiffer, the bits in which the keys may differ
// (found here when not given); ASpare is room. The digits of every pass
// are counted in one read of the items: a large column's items are out of
// the nearer caches, and each read of them costs about what a pass does.
template <typename T, typename TKeyOf>
void fdRadixSort(std::vector<T>& AItems, std::vector<T>& ASpare, TKeyOf AKeyOf, uint64_t ADiffer = 0)
{
    const size_t count = AItems.size();
    if (count < 2) return;
    uint64_t differ = ADiffer;
    if (differ == 0) {
        uint64_t any = 0, all = ~uint64_t(0);
        for (const T& item : AItems) {
            any |= AKeyOf(item);
            all &= AKeyOf(item);
        }
        differ = any ^ all;
    }
    if (differ == 0) return;
    const auto low = static_cast<unsigned>(std::countr_zero(differ));
    const unsigned bits = 64 - static_cast<unsigned>(std::countl_zero(differ)) - low;
    constexpr unsigned mostPasses = 6;   // of 64 bits
    const unsigned passes = (bits + 10) / 11;
    const unsigned width = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t(1) << width) - 1;
    const size_t digits = size_t(1) << width;
    ASpare.resize(count);
    assert(count < UINT32_MAX);   // records and positions are of 32 bits
    std::array<std::array<uint32_t, 2048>, mostPasses> offsets;
    for (unsigned p = 0; p < passes; ++p) std::fill_n(offsets[p].begin(), digits, 0);
    for (const T& item : AItems) {
        const uint64_t key = AKeyOf(item) >> low;
        for (unsigned p = 0; p < passes; ++p) ++offsets[p][(key >> (p * width)) & mask];
    }
    T* from = AItems.data();
    T* to = ASpare.data();
    for (unsigned p = 0; p < passes; ++p) {
        const unsigned shift = low + p * width;
        std::array<uint32_t, 2048>& offset = offsets[p];
        uint32_t sum = 0;
        for (size_t d = 0; d < digits; ++d) {
            const uint32_t c = offset[d];
            offset[d] = sum;
            sum += c;
        }
        for (size_t i = 0; i < count; ++i) to[offset[(AKeyOf(from[i]) >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    if (from != AItems.data()) AItems.swap(ASpare);
}

}  // namespace

namespace {

// The leads of ASCII texts packed beside their positions in one word each,
// with the order of the leads kept: each of a lead's eight bytes becomes
// its rank among the bytes met at its place, in as few bits as those take
// (a column's texts mostly hold few of them: digits, or letters of one
// case), and the places that do not fit beside the positions are left to
// the comparison of equal packed leads. Into ARoom.Packed, ascending by
// position; the lead's bits above APositionBits, as many as it returns.
unsigned fdPackLeads(const std::vector<TcxFilterValueRoom::TTextEntry>& AEntries, unsigned APositionBits,
                     TcxFilterValueRoom& ARoom)
{
    // Marked by stores alone: a set of bits kept in memory would wait on
    // its own last change at every text.
    std::array<std::array<uint8_t, 256>, 8> met{};
    for (const auto& e : AEntries)
        for (unsigned place = 0; place < 8; ++place) met[place][(e.Lead >> (56 - 8 * place)) & 0xffu] = 1;
    // Ranks of the bytes met at each place, and the bits each place takes;
    // places from the first on, while they fit.
    std::array<std::array<uint8_t, 256>, 8> rank{};
    std::array<unsigned, 8> width{};
    unsigned places = 0, used = 0;
    for (; places < 8; ++places) {
        unsigned count = 0;
        for (unsigned byte = 0; byte < 256; ++byte) {
            rank[places][byte] = static_cast<uint8_t>(count);
            count += met[places][byte];
        }
        width[places] = static_cast<unsigned>(std::bit_width(count - 1));
        if (used + width[places] + APositionBits > 64) break;
        used += width[places];
    }
    ARoom.Packed.resize(AEntries.size());
    for (size_t i = 0; i < AEntries.size(); ++i) {
        uint64_t key = 0;
        for (unsigned place = 0; place < places; ++place)
            key = key << width[place] | rank[place][(AEntries[i].Lead >> (56 - 8 * place)) & 0xffu];
        ARoom.Packed[i] = key << APositionBits | AEntries[i].Position;
    }
    return used;
}

}  // namespace

void cxFirstOfEachText(const String* const* ATexts, size_t ACount, bool ACaseless, TcxFilterValueRoom& ARoom)
{
    ARoom.Entries.resize(ACount);
    for (size_t i = 0; i < ACount; ++i) {
        const TcxTextOrderKey key = cxTextOrderKeyOf(*ATexts[i]);
        ARoom.Entries[i] = {key.Lead, static_cast<uint32_t>(i), key.Ascii};
    }
    cxFirstOfEachKeyedText(ATexts, ACount, ACaseless, ARoom);
}

void cxFirstOfEachKeyedText(const String* const* ATexts, size_t ACount, bool ACaseless, TcxFilterValueRoom& ARoom)
{
    assert(ACount < UINT32_MAX && ARoom.Entries.size() == ACount);
    // Upper-case forms compared as AnsiCompareStr compares: made only for
    // a caseless list. A text of plain ASCII has the key of its upper-case
    // form.
    std::vector<const String*>& upper = ARoom.UpperOf;
    if (ACaseless) {
        ARoom.Upper.resize(ACount);
        upper.resize(ACount);
        for (size_t i = 0; i < ACount; ++i) {
            ARoom.Upper[i] = cxAnsiUpperCaseOf(*ATexts[i]);
            upper[i] = &ARoom.Upper[i];
        }
    }
    const String* const* texts = ACaseless ? upper.data() : ATexts;
    using TEntry = TcxFilterValueRoom::TTextEntry;
    std::vector<TEntry>& entries = ARoom.Entries;
    bool ascii = true;
    for (const TEntry& e : entries) ascii = ascii && e.Ascii;
    auto compare = [&](const TEntry& a, const TEntry& b) {
        return cxCompareTextsByKey(*texts[a.Position], {a.Lead, a.Ascii}, *texts[b.Position], {b.Lead, b.Ascii}, false);
    };
    // Equal texts in the order they were met: the first of each run is the
    // one that adding in turn keeps.
    auto less = [&](const TEntry& a, const TEntry& b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : a.Position < b.Position;
    };
    ARoom.Firsts.clear();
    const auto positionBits = static_cast<unsigned>(std::bit_width(uint64_t{ACount}));
    if (ascii && ACount > 1) {
        // Leads decide most pairs: the packed leads are sorted with their
        // positions (keeping the order met), then each run of one packed
        // lead by the whole texts.
        const unsigned leadBits = fdPackLeads(entries, positionBits, ARoom);
        std::vector<uint64_t>& packed = ARoom.Packed;
        const uint64_t positionMask = (uint64_t(1) << positionBits) - 1;
        auto leadOf = [positionBits](uint64_t AWord) { return AWord >> positionBits; };
        fdRadixSort(packed, ARoom.SparePacked, leadOf, leadBits == 0 ? 0 : ~uint64_t(0) >> (64 - leadBits));
        for (size_t k = 0; k < packed.size();) {
            size_t end = k + 1;
            while (end < packed.size() && leadOf(packed[end]) == leadOf(packed[k])) ++end;
            if (end - k == 1) {
                ARoom.Firsts.push_back(packed[k] & positionMask);
                k = end;
                continue;
            }
            // Texts of one packed lead: the entries of their positions,
            // sorted and made distinct by the whole texts.
            const size_t from = ARoom.Firsts.size();
            for (size_t j = k; j < end; ++j) ARoom.Firsts.push_back(packed[j] & positionMask);
            auto run = ARoom.Firsts.begin() + static_cast<std::ptrdiff_t>(from);
            std::sort(run, ARoom.Firsts.end(),
                      [&](size_t a, size_t b) { return less(entries[a], entries[b]); });
            auto last = std::unique(run, ARoom.Firsts.end(),
                                    [&](size_t a, size_t b) { return compare(entries[a], entries[b]) == 0; });
            ARoom.Firsts.erase(last, ARoom.Firsts.end());
            k = end;
        }
        return;
    }
    std::sort(entries.begin(), entries.end(), less);
    for (size_t k = 0; k < entries.size(); ++k)
        if (k == 0 || compare(entries[k - 1], entries[k]) != 0) ARoom.Firsts.push_back(entries[k].Position);
}

void cxFirstOfEachText(const std::vector<String>& ATexts, bool ACaseless, TcxFilterValueRoom& ARoom)
{
    std::vector<const String*>& texts = ARoom.TextOf;
    texts.resize(ATexts.size());
    for (size_t i = 0; i < ATexts.size(); ++i) texts[i] = &ATexts[i];
    cxFirstOfEachText(texts.data(), texts.size(), ACaseless, ARoom);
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
        fdRadixSort(packed, ARoom.SparePacked, keyOf, keyMask);
        for (size_t k = 0; k < packed.size(); ++k)
            if (k == 0 || keyOf(packed[k - 1]) != keyOf(packed[k])) firsts.push_back(packed[k] & recordMask);
        return;
    }
    fdRadixSort(rows, ARoom.SpareRows, [](const TRow& r) { return r.Key; });
    for (size_t k = 0; k < rows.size(); ++k)
        if (k == 0 || rows[k - 1].Key != rows[k].Key) firsts.push_back(rows[k].Record);
}
