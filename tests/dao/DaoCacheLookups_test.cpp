// Lookup fields and calculated fields: a table set to cache its lookups reads
// the pairs of each lookup field once when it opens, instead of asking the
// lookup table for every record; Lookup answers calculated and lookup
// results from the record it found.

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
        depth = AddLookupField(new TFloatField(layers), layers, "HoleDepth", "ZKNumber", holes, "ZKNumber", "Depth");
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

TEST_F(DaoCacheLookupsTest, LookupAnswersCalculatedAndLookupResultsOfTheRecordItFinds)
{
    TDaoTable* t = NewTable("tableC", "Borehole");
    auto* zk = new TStringField(t);
    zk->SetFieldName("ZKNumber");
    zk->SetSize(20);
    zk->SetDataSet(t);
    auto* d = new TFloatField(t);
    d->SetFieldName("Depth");
    d->SetDataSet(t);
    auto* twice = new TFloatField(t);
    twice->SetFieldName("Twice");
    twice->FieldKind = fkCalculated;
    twice->SetDataSet(t);
    t->OnCalcFields = [&](TDataSet*) { twice->SetAsFloat(d->GetAsFloat() * 2); };
    t->Open();
    ASSERT_EQ(zk->GetAsString(), "ZK1");

    EXPECT_DOUBLE_EQ(t->Lookup("ZKNumber", "ZK2", "Twice").AsDouble(), 60);
    Variant both = t->Lookup("ZKNumber", "ZK2", "Depth;Twice");
    ASSERT_TRUE(VarIsArray(both));
    EXPECT_DOUBLE_EQ(both[0].AsDouble(), 30);
    EXPECT_DOUBLE_EQ(both[1].AsDouble(), 60);
    EXPECT_FALSE(t->Lookup("ZKNumber", "ZK7", "Twice").AsBoolean());
    // The table's own record and its calculated value are untouched.
    EXPECT_EQ(zk->GetAsString(), "ZK1");
    EXPECT_DOUBLE_EQ(twice->GetAsFloat(), 25);

    layers->Open();
    EXPECT_DOUBLE_EQ(layers->Lookup("ZKNumber", "ZK2", "HoleDepth").AsDouble(), 30);
}

}  // namespace
