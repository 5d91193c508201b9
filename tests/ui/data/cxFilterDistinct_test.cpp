#include <gtest/gtest.h>

#include <vector>

#include "ui/data/cxFilterDistinct.h"

namespace {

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
