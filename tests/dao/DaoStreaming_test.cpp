// The database and table components in form streams: their settings and
// the table's parameters read back, nothing stored at the defaults, and
// damaged streams refused with the table left as it was.

#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "platform/db/Params.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/dao/DaoFixture.h"

using namespace daotest;

namespace {

class DaoStreamingTest : public DaoFixture {
protected:
    static String Written(TComponent* C)
    {
        TStringStream s;
        s.WriteComponent(C);
        return s.GetDataString();
    }
    static void ReadInto(const String& Bytes, TComponent* C)
    {
        TStringStream s(Bytes);
        s.ReadComponent(C);
    }
    static String Bare(const String& ClassName, const String& Name)
    {
        return String("LCS1") + char(ClassName.size()) + ClassName + char(Name.size()) + Name + String(2, '\0');
    }
    // A table with a parameter query and every kind of setting away from
    // where a new table has it.
    std::unique_ptr<TDaoTable> QueryTable()
    {
        auto t = std::make_unique<TDaoTable>(nullptr);
        t->SetName("tblLayer");
        t->SetSQLText("Select * from Layer where ZKNumber=:ZKNumber and FCDepth>:Depth");
        t->GetParams()->ParamByName("Depth")->DataType = ftFloat;
        t->GetParams()->ParamByName("Depth")->ParamType = ptInput;
        t->SetTableType(4);
        t->SetLockType(1);
        t->SetOpenOptions(TOOSet{dbReadOnly, dbSeeChanges});
        t->SetMasterFieldsText("ZKNumber -> ZKNumber");
        t->SetSortedByText("[FCdepth] ASC");
        t->UseBrackets = false;
        t->Translation = true;
        t->ExportMethod = AllFields;
        t->QueryDefODBCMaxRecords = 500;
        t->SetCacheMemos(true);
        t->SetFilter("FCName='粘土'");
        return t;
    }
};

TEST_F(DaoStreamingTest, NewComponentsStoreOnlyTheirClassAndName)
{
    TDaoTable table(nullptr);
    table.SetName("tbl");
    EXPECT_EQ(Written(&table), Bare("TDaoTable", "tbl"));
    EXPECT_EQ(Written(db), Bare("TDaoDatabase", "DB"));
}

TEST_F(DaoStreamingTest, ATableReadsBackItsSettingsAndParameters)
{
    std::unique_ptr<TDaoTable> source = QueryTable();
    const String bytes = Written(source.get());
    EXPECT_NE(bytes.find("ParamData"), String::npos);

    TDaoTable read(nullptr);
    ReadInto(bytes, &read);
    EXPECT_EQ(read.GetName(), "tblLayer");
    EXPECT_EQ(read.GetSQL()->GetText(), source->GetSQL()->GetText());
    ASSERT_EQ(read.GetParams()->Count(), 2);
    EXPECT_EQ(read.GetParams()->Items(0)->Name, "ZKNumber");
    EXPECT_EQ(read.GetParams()->Items(1)->Name, "Depth");
    EXPECT_EQ(read.GetParams()->Items(1)->DataType, ftFloat);
    EXPECT_EQ(read.GetParams()->Items(1)->ParamType, ptInput);
    EXPECT_EQ(read.GetParams()->Items(0)->DataType, ftUnknown);
    EXPECT_EQ(read.GetTableType(), 4);
    EXPECT_EQ(read.GetLockType(), 1);
    EXPECT_EQ(read.GetOpenOptions(), (TOOSet{dbReadOnly, dbSeeChanges}));
    EXPECT_EQ(read.GetMasterFields()->GetText(), source->GetMasterFields()->GetText());
    EXPECT_EQ(read.GetSortedBy()->GetText(), source->GetSortedBy()->GetText());
    EXPECT_FALSE(read.UseBrackets);
    EXPECT_TRUE(read.Translation);
    EXPECT_EQ(read.ExportMethod, AllFields);
    EXPECT_EQ(read.QueryDefODBCMaxRecords, 500);
    EXPECT_TRUE(read.GetCacheMemos());
    EXPECT_EQ(read.GetFilter(), "FCName='粘土'");
    EXPECT_EQ(Written(&read), bytes);
}

// The parameters read from the stream are the table's; the text read
// before them does not make its own while the table is being read.
TEST_F(DaoStreamingTest, TheStoredParametersAreKeptWhereTheTextWouldMakeOthers)
{
    std::unique_ptr<TDaoTable> source = QueryTable();
    source->GetParams()->Items(0)->Name = "Hole";
    TDaoTable read(nullptr);
    ReadInto(Written(source.get()), &read);
    ASSERT_EQ(read.GetParams()->Count(), 2);
    EXPECT_EQ(read.GetParams()->Items(0)->Name, "Hole");
}

TEST_F(DaoStreamingTest, ADatabaseReadsBackItsSettings)
{
    db->SetLoginPrompt(true);
    db->SetDatabaseParameters(";COUNTRY=0");
    db->SetWorkspace("Survey");
    db->SetExclusive(true);
    db->SetTrackTransactions(false);
    db->QueryTimeout = 30;
    db->SetDefaultCursorDriver(2);
    db->SetDatabase("工程.mdb");
    const String bytes = Written(db);

    TComponent otherOwner(nullptr);
    auto* read = new TDaoDatabase(&otherOwner);
    ReadInto(bytes, read);
    EXPECT_EQ(read->GetName(), "DB");
    EXPECT_TRUE(read->GetLoginPrompt());
    EXPECT_EQ(read->GetDatabaseParameters(), ";COUNTRY=0");
    EXPECT_EQ(read->GetWorkspace(), "Survey");
    EXPECT_TRUE(read->GetExclusive());
    EXPECT_FALSE(read->GetTrackTransactions());
    EXPECT_EQ(read->QueryTimeout, 30);
    EXPECT_EQ(read->GetDefaultCursorDriver(), 2);
    EXPECT_EQ(read->GetDatabase(), "工程.mdb");
    EXPECT_FALSE(read->GetConnected());
}

// A cut or a parameter of an unknown type refuses the stream, naming the
// table and the property, and the table keeps what it had.
TEST_F(DaoStreamingTest, ADamagedTableStreamLeavesTheTableAsItWas)
{
    std::unique_ptr<TDaoTable> source = QueryTable();
    const String bytes = Written(source.get());
    auto expectUntouched = [](TDaoTable& T, const String& What) {
        EXPECT_EQ(T.GetName(), "tblKeep") << What;
        ASSERT_EQ(T.GetSQL()->GetCount(), 1) << What;
        EXPECT_EQ(T.GetSQL()->Get(0), "Select * from Borehole where Depth>:Min") << What;
        ASSERT_EQ(T.GetParams()->Count(), 1) << What;
        EXPECT_EQ(T.GetParams()->Items(0)->Name, "Min") << What;
        EXPECT_EQ(T.GetTableType(), 2) << What;
        EXPECT_TRUE(T.UseBrackets) << What;
    };
    TDaoTable target(nullptr);
    target.SetName("tblKeep");
    target.SetSQLText("Select * from Borehole where Depth>:Min");
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_THROW(ReadInto(bytes.substr(0, cut), &target), EReadError) << "cut at " << cut;
        expectUntouched(target, "cut at " + IntToStr(static_cast<int64_t>(cut)));
    }
    struct Case {
        const char* what;
        String from, to;
    };
    const Case cases[] = {
        {"an unknown data type", "ftFloat", "ftFloaX"},
        {"an unknown kind of parameter", "ptInput", "ptInpuX"},
        {"a number where the name belongs", String(1, char(vaString)) + char(5) + "Depth",
         String(1, char(vaInt8)) + char(5) + "Depth"},
    };
    for (const Case& c : cases) {
        String damaged = bytes;
        const size_t at = damaged.find(c.from);
        ASSERT_NE(at, String::npos) << c.what;
        damaged.replace(at, c.from.size(), c.to);
        try {
            ReadInto(damaged, &target);
            ADD_FAILURE() << c.what;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TDaoTable"), String::npos) << c.what << ": " << E.Message;
            EXPECT_NE(E.Message.find("ParamData"), String::npos) << c.what << ": " << E.Message;
        }
        expectUntouched(target, c.what);
    }
}

// A table whose stream says whether it is open, as a form of another
// program may keep it: the program's own tables are opened by the program
// and keep no such value.
class TStreamedOpenTable : public TDaoTable {
    LORVANE_CLASS(TStreamedOpenTable, TDaoTable)
public:
    explicit TStreamedOpenTable(TComponent* AOwner) : TDaoTable(AOwner)
    {
        static const bool published = [] {
            // Written closed as well, so that a test can open it in the stream.
            PublishBool<TStreamedOpenTable>("Active", &TDataSet::GetActive, &TDataSet::SetActive, false).HasDefault =
                false;
            return true;
        }();
        (void)published;
    }
};

// A table read open whose table the database lacks reports the engine's
// error to the application's exception handler, once, and the read is not
// refused for it: the table keeps what the stream gave and stays closed.
// One whose table is there is open right after the read, and no one hears
// of an error.
TEST_F(DaoStreamingTest, ATableReadOpenThatCannotOpenGoesToTheApplicationsHandler)
{
    StartControls();
    auto stop = guard::on_exit([] { StopControls(); });
    std::vector<String> seen;
    Application->OnException = [&](TObject*, const Exception& E) { seen.push_back(E.ClassName() + ": " + E.Message); };
    Connect();
    struct Case {
        const char* table;
        std::vector<String> seen;
        bool open;
    };
    const Case cases[] = {
        {"NoSuchTable",
         {"EOleException: The Microsoft Jet database engine cannot find the input table or query 'NoSuchTable'. "
          "Make sure it exists and that its name is spelled correctly."},
         false},
        {"Borehole", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TStreamedOpenTable source(nullptr);
        source.SetName("tblRead");
        source.SetTableName(c.table);
        String bytes = Written(&source);
        const String closed = String("\x06") + "Active" + char(vaFalse);
        const size_t at = bytes.find(closed);
        ASSERT_NE(at, String::npos);
        bytes[at + closed.size() - 1] = char(vaTrue);

        TStreamedOpenTable target(owner.get());
        target.SetDatabase(db);
        seen.clear();
        EXPECT_NO_THROW(ReadInto(bytes, &target));
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(target.GetName(), "tblRead");
        EXPECT_EQ(target.GetTableName(), c.table);
        EXPECT_EQ(target.GetActive(), c.open);
    }
}

}  // namespace
