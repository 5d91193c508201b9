// Handles of a drawing's entities: a handle an entity brings along (read
// from a file) is kept while no other entity has it; new ones continue
// above every handle kept, whether in model space or in a block.

#include <gtest/gtest.h>

#include "platform/cadhost/CadDrawing.h"

namespace {

std::unique_ptr<TCadEntity> LineWithHandle(const String& Handle)
{
    auto l = std::make_unique<TCadLine>();
    l->Handle = Handle;
    l->End = {1, 1, 0};
    return l;
}

TEST(CadDrawing, HandlesAreKeptWhileFreeAndNewOnesContinueAboveThem)
{
    TCadDrawing d;
    TCadBlock& block = d.AddBlock("ZK", {0, 0, 0});
    struct {
        const char* Brought;
        bool InBlock;
        const char* Given;
    } steps[] = {
        {"2ff", false, "2FF"},    // kept, in capitals; new handles go on from 300
        {"2FF", false, "300"},    // taken: a new one
        {"", false, "301"},
        {" 10 ", false, "10"},    // kept without its blanks, below the new ones
        {"301", true, "302"},     // taken, in a block too
        {"5000", true, "5000"},   // kept in a block: new ones go on above it
        {"", false, "5001"},
        {"zk1", false, "ZK1"},    // no number: kept all the same
        {"", false, "5002"},
    };
    std::vector<std::shared_ptr<TCadEntity>> model;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Brought);
        TCadEntity& e = s.InBlock ? d.AddToBlock(block, LineWithHandle(s.Brought)) : *model.emplace_back(d.Add(LineWithHandle(s.Brought)));
        EXPECT_EQ(e.Handle, s.Given);
        EXPECT_EQ(d.HandleToObject(String(s.Given)).get(), &e);
    }
    EXPECT_EQ(d.HandleSeed(), 0x5003u);
    // An erased entity's handle is free again.
    d.Erase(*model[0]);
    EXPECT_EQ(d.HandleToObject("2FF"), nullptr);
    EXPECT_EQ(d.Add(LineWithHandle("2FF"))->Handle, "2FF");
    EXPECT_EQ(d.HandleToObject("300"), model[1]);
    EXPECT_EQ(d.HandleToObject("Zk1"), model[5]);
}

}  // namespace
