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

}  // namespace
