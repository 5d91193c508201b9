// Handles kept as numbers where the text round-trips, as text elsewhere:
// either way they read back as the text they were given (blanks left out,
// letters in capitals), compare by that text, and copy without sharing.

#include <gtest/gtest.h>

#include "platform/cadhost/CadHandle.h"

namespace {

TEST(CadHandle, ReadsBackAsGivenWhateverItIsKeptAs)
{
    struct {
        const char* Given;
        const char* Reads;
        uint64_t Number;   // 0: kept as text (or none)
        uint64_t Value;    // what new handles go on above
    } cases[] = {
        {"", "", 0, 0},
        {"1A", "1A", 0x1A, 0x1A},
        {" 2ff\t", "2FF", 0x2FF, 0x2FF},
        {"0", "0", 0, 0},
        {"01B", "01B", 0, 0x1B},
        {"zk1", "ZK1", 0, 0},
        {"1AZ", "1AZ", 0, 0x1A},
        {"FFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFF},
        {"7fffffffffffffff", "7FFFFFFFFFFFFFFF", 0, 0x7FFFFFFFFFFFFFFF},
        {"8000000000000000", "8000000000000000", 0, 0x8000000000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        TCadHandle h;
        h = c.Given;
        EXPECT_EQ(h.str(), c.Reads);
        EXPECT_EQ(h, c.Reads);
        EXPECT_EQ(h.empty(), *c.Reads == 0);
        EXPECT_EQ(h.Number(), c.Number);
        EXPECT_EQ(h.Value(), c.Value);
        EXPECT_EQ(h, TCadHandle(c.Reads));
        if (c.Value > 0) EXPECT_EQ(TCadHandle::OfNumber(c.Value), c.Number ? c.Reads : TCadHandle::OfNumber(c.Value).str());
        // Copies own their text: each lives and dies on its own.
        TCadHandle copy(h), assigned;
        assigned = copy;
        h.clear();
        EXPECT_EQ(copy, c.Reads);
        EXPECT_EQ(assigned, c.Reads);
        TCadHandle moved(std::move(copy));
        EXPECT_EQ(moved.str() + "|" + assigned, String(c.Reads) + "|" + c.Reads);
    }
    EXPECT_NE(TCadHandle("01B"), TCadHandle("1B"));
    EXPECT_EQ(TCadHandle::OfNumber(0x8000000000000001).str(), "8000000000000001");
}

}  // namespace
