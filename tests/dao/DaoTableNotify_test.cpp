// What views bound to a table see of it: a walk from inside the table's own
// notifications, and a key search after the views read the table.

#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

using namespace daotest;

namespace {

// A view that reads every record, with the table's controls disabled, each
// time the table reports a change, as data views do to reload.
class TWalkingLink : public TDataLink {
public:
    std::vector<int> Seen;

protected:
    void DataSetChanged() override
    {
        TDataSet* ds = GetDataSet();
        if (!ds || ds->GetState() != dsBrowse || FWalking) return;
        FWalking = true;
        ds->DisableControls();
        const TBookmarkStr here = ds->IsEmpty() ? TBookmarkStr() : ds->GetBookmarkStr();
        int count = 0;
        for (ds->First(); !ds->GetEOF(); ds->Next()) ++count;
        if (!here.empty()) ds->SetBookmarkStr(here);
        Seen.push_back(count);
        ds->EnableControls();   // reports the change again: not walked twice
        FWalking = false;
    }

private:
    bool FWalking = false;
};

// The layer table with a walking view bound to it.
class DaoTableNotifyTest : public DaoSeededFixture {
protected:
    void SetUp() override
    {
        DaoSeededFixture::SetUp();
        table = NewTable("Layers", "Layer");
        table->Open();
        source.SetDataSet(table);
        link.SetDataSource(&source);
    }
    void TearDown() override
    {
        link.SetDataSource(nullptr);
        source.SetDataSet(nullptr);
        DaoSeededFixture::TearDown();
    }
    TDaoTable* table = nullptr;
    TDataSource source{nullptr};
    TWalkingLink link;
};

TEST_F(DaoTableNotifyTest, AWalkInsideThePostsNotificationSeesEveryRecord)
{
    struct TCase {
        const char* What;
        bool Insert;   // else an edit of the first record
        int Records;
    };
    for (const TCase& c : {TCase{"append", true, 5}, TCase{"edit", false, 5}, TCase{"insert", true, 6}}) {
        table->First();
        if (c.Insert && c.Records == 6)
            table->Insert();
        else if (c.Insert)
            table->Append();
        else
            table->Edit();
        table->FieldByName("FCName")->SetAsString(c.What);
        link.Seen.clear();
        table->Post();
        ASSERT_FALSE(link.Seen.empty()) << c.What;
        for (int seen : link.Seen) EXPECT_EQ(seen, c.Records) << c.What;
    }
}

TEST_F(DaoTableNotifyTest, ALocateAfterAPostMovesTheCursor)
{
    ASSERT_TRUE(table->Locate("ID", Variant(2), TLocateOptions()));
    table->Edit();
    table->FieldByName("FCName")->SetAsString("粉质黏土");
    table->Post();   // the view reads the table from the post's notification
    EXPECT_EQ(table->FieldByName("ID")->GetAsInteger(), 2);
    for (int id : {2, 4, 1, 3}) {
        ASSERT_TRUE(table->Locate("ID", Variant(id), TLocateOptions())) << id;
        EXPECT_EQ(table->FieldByName("ID")->GetAsInteger(), id);
    }
}

}  // namespace
