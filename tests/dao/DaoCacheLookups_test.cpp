// A table set to cache its lookups reads the pairs of each lookup field once
// when it opens, instead of asking the lookup table for every record.

#include <gtest/gtest.h>

#include "tests/dao/DaoFixture.h"

using namespace daotest;

namespace {

class DaoCacheLookupsTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
        Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK1\", 12.5)");
        Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK2\", 30)");
        for (const char* zk : {"ZK2", "ZK1", "ZK9"})
            Exec(String("INSERT INTO Layer (ZKNumber, FCDepth) VALUES (\"") + zk + "\", 1)");
        holes = NewTable("tableB", "Borehole");
        holes->Open();
        layers = NewTable("tableL", "Layer");
        for (const char* n : {"ID", "ZKNumber"}) {
            TField* f = n == String("ID") ? static_cast<TField*>(new TIntegerField(layers)) : new TStringField(layers);
            f->SetFieldName(n);
            if (auto* s = dynamic_cast<TStringField*>(f)) s->SetSize(20);
            f->SetDataSet(layers);
        }
        depth = new TFloatField(layers);
        depth->SetFieldName("HoleDepth");
        depth->FieldKind = fkLookup;
        depth->KeyFields = "ZKNumber";
        depth->SetLookupDataSet(holes);
        depth->LookupKeyFields = "ZKNumber";
        depth->LookupResultField = "Depth";
        depth->SetDataSet(layers);
    }

    std::vector<String> Depths()
    {
        std::vector<String> out;
        for (layers->First(); !layers->GetEOF(); layers->Next())
            out.push_back(depth->IsNull() ? "<null>" : depth->GetAsString());
        return out;
    }

    TDaoTable* holes = nullptr;
    TDaoTable* layers = nullptr;
    TFloatField* depth = nullptr;
};

TEST_F(DaoCacheLookupsTest, TheLookupFieldAnswersFromThePairsReadAtOpen)
{
    layers->SetCacheLookups(true);
    layers->Open();
    EXPECT_TRUE(depth->LookupCache);
    EXPECT_EQ(Depths(), (std::vector<String>{"30", "12.5", "<null>"}));
    // A depth changed afterwards is not seen until the table opens again.
    Exec("UPDATE Borehole SET Depth = 40 WHERE ZKNumber = \"ZK2\"");
    holes->Refresh();
    EXPECT_EQ(Depths()[0], "30");
    layers->SetCacheLookups(true);   // an open table opens again
    layers->Close();
    layers->Open();
    EXPECT_EQ(Depths()[0], "40");
}

TEST_F(DaoCacheLookupsTest, WithoutTheCacheEveryRecordAsksTheLookupTable)
{
    layers->Open();
    EXPECT_FALSE(depth->LookupCache);
    EXPECT_EQ(Depths(), (std::vector<String>{"30", "12.5", "<null>"}));
    Exec("UPDATE Borehole SET Depth = 40 WHERE ZKNumber = \"ZK2\"");
    holes->Refresh();
    EXPECT_EQ(Depths()[0], "40");
}

}  // namespace
