#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/data/cxFilterDistinct.h"

namespace {

// The first met of each distinct text in text order, as a list kept sorted
// takes the texts one by one: each searched for among those kept so far.
std::vector<size_t> FirstOfEachTextInTurn(const std::vector<String>& ATexts, bool ACaseless)
{
    auto form = [&](size_t k) { return ACaseless ? AnsiUpperCase(ATexts[k]) : ATexts[k]; };
    std::vector<size_t> kept;
    for (size_t i = 0; i < ATexts.size(); ++i) {
        auto at = std::lower_bound(kept.begin(), kept.end(), i,
                                   [&](size_t a, size_t b) { return AnsiCompareStr(form(a), form(b)) < 0; });
        if (at == kept.end() || AnsiCompareStr(form(*at), form(i)) != 0) kept.insert(at, i);
    }
    return kept;
}

// Texts of ACount characters from AFirst to ALast, drawn in turn.
std::vector<String> DrawnTexts(size_t ATexts, size_t ACount, char AFirst, char ALast)
{
    std::vector<String> texts;
    uint32_t seed = 7;
    for (size_t t = 0; t < ATexts; ++t) {
        String text;
        for (size_t c = 0; c < ACount; ++c) {
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>(AFirst + static_cast<int>((seed >> 16) % static_cast<uint32_t>(ALast - AFirst + 1)));
        }
        texts.push_back(text);
    }
    return texts;
}

// Columns of texts whose first eight bytes tell most of them apart, some
// or none, with few or many different bytes at each place: the first of
// each distinct text comes out as adding them in turn gives it.
TEST(cxFilterDistinct, FirstOfEachTextKeepsWhatAddingInTurnKeeps)
{
    std::vector<String> numbers, oneLead, mixed;
    for (int i = 0; i < 3000; ++i) numbers.push_back(IntToStr((i * 7919) % 2011 - 700));
    for (int i = 0; i < 400; ++i)
        oneLead.push_back((i % 3 ? "borehole-" : "Borehole-") + IntToStr((i * 37) % 150) + (i % 5 ? "" : "a"));
    std::vector<String> fewBytes = DrawnTexts(1000, 9, 'a', 'c');
    for (const String& t : DrawnTexts(1000, 4, 'a', 'c')) fewBytes.push_back(t);
    mixed = DrawnTexts(500, 3, 'a', 'e');
    mixed.push_back("粉土");
    mixed.push_back("A");
    const struct {
        const char* Name;
        std::vector<String> Texts;
    } columns[] = {
        {"numbers", numbers},
        {"one lead, then numbers", oneLead},
        // Every printable byte at every place: the places do not all fit
        // beside the positions, and texts equal in those that do are told
        // apart by the rest.
        {"every printable byte at each place", DrawnTexts(3000, 10, ' ', '~')},
        {"few bytes, short and long", fewBytes},
        {"one text not ASCII", mixed},
        {"a zero byte", {String("a\0b", 3), "a", "A", String("a\0", 2), String("a\0b", 3), "", "A"}},
    };
    for (const auto& c : columns)
        for (bool caseless : {false, true}) {
            TcxFilterValueRoom room;
            cxFirstOfEachText(c.Texts, caseless, room);
            EXPECT_EQ(room.Firsts, FirstOfEachTextInTurn(c.Texts, caseless)) << c.Name << (caseless ? " caseless" : "");
        }
}

// Of texts met in turn, the first of each distinct one in text order: as a
// list kept sorted would take them one by one.
TEST(cxFilterDistinct, FirstOfEachTextKeepsTheFirstMet)
{
    TcxFilterValueRoom room;
    const std::vector<String> texts{"b", "B", "a", "b", "A", "粉土", "a", "粉土"};
    cxFirstOfEachText(texts, false, room);
    EXPECT_EQ(room.Firsts, (std::vector<size_t>{2, 4, 0, 1, 5}));
    cxFirstOfEachText(texts, true, room);
    EXPECT_EQ(room.Firsts, (std::vector<size_t>{2, 0, 5}));
}

// Of keys met in ascending records, the record of the first of each
// distinct key in key order: keys that differ in few bits sort beside their
// records in one word, keys that differ in all 64 bits the long way; both
// keep the first met of equal keys.
TEST(cxFilterDistinct, FirstOfEachKeyKeepsTheFirstMet)
{
    using TRow = TcxFilterValueRoom::TKeyRow;
    const uint64_t high = uint64_t(1) << 63;
    struct {
        const char* Name;
        std::vector<TRow> Rows;
        std::vector<size_t> Firsts;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{42, 7}}, {7}},
        {"all equal", {{5, 0}, {5, 3}, {5, 4}}, {0}},
        {"few bits", {{0x30, 0}, {0x10, 2}, {0x30, 3}, {0x20, 5}, {0x10, 6}}, {2, 5, 0}},
        {"records skipped, high keys",
         {{high | 9, 1}, {high | 2, 4}, {high | 9, 8}, {high, 9}, {high | 2, 1000000}},
         {9, 4, 1}},
        {"all 64 bits",
         {{~uint64_t(0), 0}, {0, 1}, {high, 2}, {~uint64_t(0), 3}, {1, 4}, {0, 5}},
         {1, 4, 2, 0}},
    };
    for (const auto& c : cases) {
        TcxFilterValueRoom room;
        room.Firsts = {99};   // what a filling before left
        for (int pass = 0; pass < 2; ++pass) {
            room.Rows = c.Rows;
            cxFirstOfEachKey(room);
            EXPECT_EQ(room.Firsts, c.Firsts) << c.Name << " pass " << pass;
        }
    }
}

}  // namespace
