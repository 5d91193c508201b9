// Handles of a drawing's entities: a handle an entity brings along (read
// from a file) is kept while no other entity has it; new ones continue
// above every handle kept, whether in model space or in a block.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"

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

namespace {

std::unique_ptr<TCadEntity> TextOnLayer(const String& Layer, const String& Style)
{
    auto t = std::make_unique<TCadText>();
    t->Layer = Layer;
    t->StyleName = Style;
    t->Text = "1";
    return t;
}

// Handles given out of order, kept as text, erased and given again are
// found as the entity that has each one now, whether in model space or in
// a block, and never as one that gave it up.
TEST(CadDrawing, EveryHandleFindsTheEntityThatHasItNow)
{
    TCadDrawing d;
    std::map<String, std::shared_ptr<TCadEntity>> byHandle;
    for (const char* h : {"300", "100", "0200", "zk1", "150", "8000000000000000", "301"}) {
        auto e = d.Add(LineWithHandle(h));
        byHandle[e->Handle] = e;
    }
    // Kept as given (a text where it is no plain number); new ones go on
    // above every number, also one a text starts with.
    for (const char* h : {"300", "100", "0200", "ZK1", "150", "8000000000000000", "301"}) {
        SCOPED_TRACE(h);
        ASSERT_TRUE(byHandle.count(h));
        EXPECT_EQ(d.HandleToObject(h), byHandle[h]);
    }
    EXPECT_EQ(d.HandleToObject("200"), nullptr);   // "0200" is another handle
    EXPECT_EQ(d.HandleToObject("7FFFFFFFFFFFFFFF"), nullptr);

    TCadDrawing fresh;
    for (const char* h : {"12F", "130", "11A", "131"}) fresh.Add(LineWithHandle(h));
    EXPECT_EQ(fresh.Add(LineWithHandle(""))->Handle, "132");
    EXPECT_EQ(fresh.Add(LineWithHandle("11A"))->Handle, "133");   // taken out of order too
    for (const char* h : {"12F", "130", "11A", "131", "132", "133"}) EXPECT_NE(fresh.HandleToObject(h), nullptr) << h;

    // Erased: gone, and free for the next entity that brings it, in
    // order or not.
    for (const char* h : {"300", "100", "ZK1", "301"}) {
        SCOPED_TRACE(h);
        d.Erase(*byHandle[h]);
        EXPECT_EQ(d.HandleToObject(h), nullptr);
        auto again = d.Add(LineWithHandle(h));
        EXPECT_EQ(again->Handle, h);
        EXPECT_EQ(d.HandleToObject(h), again);
        d.Erase(*again);
        EXPECT_EQ(d.HandleToObject(h), nullptr);
    }
    EXPECT_EQ(d.HandleToObject("150"), byHandle["150"]);

    // A block's entities have handles of the drawing too, until the block is made anew.
    TCadBlock& block = d.AddBlock("ZK", {0, 0, 0});
    TCadEntity& inBlock = d.AddToBlock(block, LineWithHandle("100"));
    EXPECT_EQ(inBlock.Handle, "100");
    EXPECT_EQ(d.HandleToObject("100").get(), &inBlock);
    EXPECT_NE(d.Add(LineWithHandle("100"))->Handle, "100");
    d.AddBlock("ZK", {0, 0, 0});
    EXPECT_EQ(d.HandleToObject("100"), nullptr);
    EXPECT_EQ(d.Add(LineWithHandle("100"))->Handle, "100");
}

// Entities on the same layer share its name; names differing only in case
// stay each as written; giving one entity another name leaves the others
// as they were; an entity outliving its drawing keeps its names.
// A file may bring the highest handle there is: new handles must not wrap
// round to 0, which no drawing program gives out, nor meet one in use.
TEST(CadDrawing, NewHandlesAfterTheHighestOneAreNeitherZeroNorTaken)
{
    TCadDrawing d;
    for (const char* h : {"1", "FFFFFFFFFFFFFFFF"}) d.Add(LineWithHandle(h));
    std::set<String> seen{"1", "FFFFFFFFFFFFFFFF"};
    for (int i = 0; i < 3; ++i) {
        const auto e = d.Add(LineWithHandle(""));
        const String h = e->Handle;
        SCOPED_TRACE(h);
        EXPECT_FALSE(h.empty());
        EXPECT_NE(h, "0");
        EXPECT_TRUE(seen.insert(h).second);
        EXPECT_EQ(d.HandleToObject(h), e);
    }
    EXPECT_NE(d.HandleToObject("FFFFFFFFFFFFFFFF"), nullptr);
}

// Handles in ascending order on both sides of what 32 bits hold, whether
// read from a file or given by a caller: each finds its entity, is free
// again once erased, and new ones go on above the highest.
TEST(CadDrawing, HandlesBeyondThirtyTwoBitsAreFoundAsAnyOther)
{
    for (bool read : {false, true}) {
        SCOPED_TRACE(read);
        TCadDrawing d;
        const std::vector<String> handles = {"FFFFFFFE", "FFFFFFFF", "100000000", "100000001", "123456789AB"};
        std::vector<std::shared_ptr<TCadEntity>> all;
        for (const String& h : handles) all.push_back(read ? d.AddRead(LineWithHandle(h)) : d.Add(LineWithHandle(h)));
        for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(d.HandleToObject(handles[i]), all[i]) << handles[i];
        EXPECT_EQ(d.HandleToObject("1"), nullptr);
        EXPECT_EQ(d.HandleToObject("100000002"), nullptr);
        EXPECT_EQ(d.Add(LineWithHandle(""))->Handle, "123456789AC");
        d.Erase(*all[2]);
        EXPECT_EQ(d.HandleToObject("100000000"), nullptr);
        const auto again = d.Add(LineWithHandle("100000000"));
        EXPECT_EQ(again->Handle, "100000000");
        EXPECT_EQ(d.HandleToObject("100000000"), again);
        EXPECT_EQ(d.HandleToObject("FFFFFFFF"), all[1]);
        EXPECT_EQ(d.HandleToObject("100000001"), all[3]);
    }
}

TEST(CadDrawing, EntitiesKeepTheirOwnNamesWhileSharingThem)
{
    std::shared_ptr<TCadEntity> survivor, copied;
    {
        TCadDrawing d;
        auto a = d.Add(TextOnLayer("测点", "仿宋"));
        auto b = d.Add(TextOnLayer("测点", "仿宋"));
        auto upper = d.Add(TextOnLayer("LAYER1", "STANDARD"));
        auto lower = d.Add(TextOnLayer("Layer1", "Standard"));
        EXPECT_TRUE(a->Layer.SameText(b->Layer));
        EXPECT_TRUE(static_cast<TCadText&>(*a).StyleName.SameText(static_cast<TCadText&>(*b).StyleName));
        EXPECT_EQ(upper->Layer, "LAYER1");
        EXPECT_EQ(lower->Layer, "Layer1");
        EXPECT_EQ(static_cast<TCadText&>(*upper).StyleName, "STANDARD");
        EXPECT_EQ(static_cast<TCadText&>(*lower).StyleName, "Standard");

        d.AddLayer("新层");
        a->Layer = d.Name("新层");
        b->Linetype = "DASHED";
        EXPECT_EQ(a->Layer, "新层");
        EXPECT_EQ(b->Layer, "测点");
        EXPECT_EQ(a->Linetype, "ByLayer");
        EXPECT_EQ(b->Linetype, "DASHED");

        // A copy names the same; it is added to another drawing as it is.
        auto copy = a->Clone();
        EXPECT_EQ(copy->Layer, "新层");
        TCadDrawing other;
        copied = other.Add(std::move(copy));
        EXPECT_EQ(copied->Layer, "新层");
        d.Erase(*b);
        survivor = b;
    }
    EXPECT_EQ(copied->Layer, "新层");
    EXPECT_EQ(survivor->Layer, "测点");
    EXPECT_EQ(survivor->Linetype, "DASHED");
    EXPECT_EQ(static_cast<TCadText&>(*survivor).StyleName, "仿宋");
}

}  // namespace

namespace {

// A text, a polyline and a line with every field set away from its
// default, names and texts long enough to live outside the object.
std::vector<std::unique_ptr<TCadEntity>> ReadFixture()
{
    std::vector<std::unique_ptr<TCadEntity>> all;
    auto t = std::make_unique<TCadText>();
    t->Text = "钻孔 ZK12 的孔口标高，写得比一个短文本长";
    t->InsertionPoint = {1, 2, 3};
    t->Height = 1.5;
    t->Rotation = 0.3;
    t->WidthFactor = 0.8;
    t->StyleName = "仿宋体的文字样式";
    t->SetAlignment(cadtext::taMiddleRight);
    t->SetAnchorPoint({20, 30, 3});
    all.push_back(std::move(t));
    auto p = std::make_unique<TCadPolyline>();
    p->AddVertex({0, 0, 0.5}, 0.1, 0.2);
    p->AddVertex({10, 0, 0}, 0.3, 0.4);
    p->AddVertex({10, 10, -0.25});
    p->Elevation = 7;
    p->Closed = true;
    all.push_back(std::move(p));
    auto line = std::make_unique<TCadLine>();
    line->Start = {1, 2, 3};
    line->End = {4, 5, 6};
    all.push_back(std::move(line));
    for (auto& e : all) {
        e->Layer = "测点的图层，名字长过一个短文本";
        e->Linetype = "DASHED";
        e->LinetypeScale = 2.5;
        e->Color = 3;
    }
    return all;
}

// The drawing written with only the entities given.
std::string ImageOf(std::vector<std::unique_ptr<TCadEntity>> Entities)
{
    TCadDrawing d;
    d.AddLayer("测点的图层，名字长过一个短文本");
    d.AddLinetype({"DASHED", "- -", {1, -1}});
    d.AddTextStyle({"仿宋体的文字样式", "fsdb.shx", "", 0, 0.8});
    for (auto& e : Entities) d.Add(std::move(e));
    return DxfImage(d);
}

// An entity read from a file is kept with the drawing's other read
// entities: whoever still holds it may read it whole after it was erased
// and after its drawing is gone, and what nobody holds any more is freed.
TEST(CadDrawing, EntitiesReadFromAFileLastWhileHeldAndGoWithTheLastHolder)
{
    std::vector<std::shared_ptr<TCadEntity>> held;
    std::weak_ptr<TCadEntity> unheld;
    {
        TCadDrawing read;
        std::vector<std::shared_ptr<TCadEntity>> all;
        for (int copy = 0; copy < 3; ++copy)
            for (auto& e : ReadFixture()) all.push_back(read.AddRead(std::move(e)));
        for (const auto& e : all) EXPECT_EQ(read.HandleToObject(e->Handle), e) << e->Handle;
        // Erased, and held or not.
        for (size_t i = 0; i < all.size(); i += 2) read.Erase(*all[i]);
        held = {all[0], all[1], all[5]};
        unheld = all[4];
    }
    std::vector<std::unique_ptr<TCadEntity>> copies;
    for (const auto& e : held) copies.push_back(e->Clone());
    auto fixture = ReadFixture();
    std::vector<std::unique_ptr<TCadEntity>> expected;
    for (size_t i : {0, 1, 2}) expected.push_back(std::move(fixture[i]));
    EXPECT_EQ(ImageOf(std::move(copies)), ImageOf(std::move(expected)));
    held.clear();
    EXPECT_TRUE(unheld.expired());
}

}  // namespace

namespace {

// A drawing read from a file and then added to, with many of the added
// entities erased again: model space, a handle and a fence each hand out
// the live entities in drawing order, held as the drawing keeps them, so
// that they stay whole after every one was erased and the drawing is gone.
TEST(CadDrawing, EntitiesReadAndAddedAreHandedOutHeldAsTheDrawingKeepsThem)
{
    std::vector<std::shared_ptr<TCadEntity>> space, byHandle, fenced;
    std::vector<double> expected;
    {
        TCadDrawing d;
        for (int i = 0; i < 400; ++i) {
            auto l = std::make_unique<TCadLine>();
            l->Start = {double(i), 0, 0};
            l->End = {double(i), 1, 0};
            // Read, added and kept, or added and erased at once.
            const auto e = i % 4 == 0 ? d.AddRead(std::move(l)) : d.Add(std::move(l));
            if (i % 4 >= 2)
                d.Erase(*e);
            else
                expected.push_back(i);
        }
        space = d.ModelSpace();
        for (const auto& e : space) byHandle.push_back(d.HandleToObject(e->Handle));
        fenced = d.SelectFence({{-1, 0.5, 0}, {500, 0.5, 0}});
        EXPECT_EQ(byHandle, space);
        EXPECT_EQ(fenced, space);
        for (const auto& e : space) d.Erase(*e);
        EXPECT_EQ(d.Count(), 0);
        EXPECT_TRUE(d.ModelSpace().empty());
    }
    std::vector<double> xs;
    for (const auto& held : {space, byHandle, fenced}) {
        xs.clear();
        for (const auto& e : held) xs.push_back(static_cast<const TCadLine&>(*e).Start.x);
        EXPECT_EQ(xs, expected);
    }
}

}  // namespace

namespace {

// What model space holds is followed by a mark: an entity added, changed or
// erased moves it; an entity added, changed and erased again leaves it
// where it was, as does reading the drawing.
TEST(CadDrawing, TheContentMarkFollowsWhatModelSpaceHolds)
{
    TCadDrawing d;
    auto line = std::make_unique<TCadLine>();
    line->End = {10, 0, 0};
    auto kept = d.Add(std::move(line));
    const uint64_t start = d.ContentMark();
    d.SelectFence({{0, -1, 0}, {5, 1, 0}});
    EXPECT_EQ(d.ContentMark(), start);
    auto fence = d.Add(std::make_unique<TCadPolyline>());
    EXPECT_NE(d.ContentMark(), start);
    d.Changed(*fence);
    d.Changed(*fence);
    d.Erase(*fence);
    EXPECT_EQ(d.ContentMark(), start);
    d.Changed(*kept);
    EXPECT_NE(d.ContentMark(), start);
}

}  // namespace
