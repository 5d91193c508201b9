// The database and table components in form streams: their settings and
// the table's parameters read back, nothing stored at the defaults, and
// damaged streams refused with the table left as it was.

#include <algorithm>
#include <cstring>
#include <functional>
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

// Whether a stream stores a property of the name at its top level.
bool Stores(const String& Bytes, const String& Name) { return Bytes.find(char(Name.size()) + Name) != String::npos; }

// The engine version and the system database start as this machine has
// them; a form keeps them only where it chose others, and the values read
// back are the ones written, whatever the order the stream holds them in.
TEST_F(DaoStreamingTest, ADatabaseStoresTheEngineSettingsItChoseAndReadsThemBack)
{
    RegisterEngineClassKey("DAO.DBEngine.35");
    RegisterEngineClassKey("DAO.DBEngine.120");
    struct Case {
        const char* what;
        std::function<void(TDaoDatabase&)> set;
        std::vector<const char*> stored, notStored;
        std::function<void(TDaoDatabase&)> check;
    };
    const Case cases[] = {
        {"another engine version", [](TDaoDatabase& D) { D.SetVersion("3.6"); }, {"Version"}, {"SystemDatabase"},
         [](TDaoDatabase& D) {
             EXPECT_EQ(D.GetVersion(), "3.6");
             EXPECT_EQ(D.GetVersionDetails(), "3.6");
             EXPECT_EQ(D.GetVersionInfo(), "(In Access'2000 mode)");
         }},
        {"the version it started with, written longer", [](TDaoDatabase& D) { D.SetVersion("3.51"); }, {},
         {"Version", "VersionDetails", "VersionInfo"}, [](TDaoDatabase& D) { EXPECT_EQ(D.GetVersion(), "3.5"); }},
        {"a system database of its own", [](TDaoDatabase& D) { D.SetSystemDatabase("系统.mdw"); },
         {"SystemDatabase"}, {"Version"},
         [](TDaoDatabase& D) { EXPECT_EQ(D.GetSystemDatabase(), "系统.mdw"); }},
        {"the system database emptied: the registry's again", [](TDaoDatabase& D) { D.SetSystemDatabase(""); }, {},
         {"SystemDatabase"}, [](TDaoDatabase& D) { EXPECT_EQ(D.GetSystemDatabase(), ""); }},
        // The file comes before its type in a stream; the type set after it
        // must not empty it as it does when a user changes the type.
        {"a data source of another type",
         [](TDaoDatabase& D) {
             D.SetDatabaseType("ODBC");
             D.SetDatabase("钻孔数据源");
         },
         {"Database", "DatabaseType"}, {},
         [](TDaoDatabase& D) {
             EXPECT_EQ(D.GetDatabaseType(), "ODBC");
             EXPECT_EQ(D.GetDatabase(), "钻孔数据源");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComponent sourceOwner(nullptr), readOwner(nullptr);
        auto* source = new TDaoDatabase(&sourceOwner);
        source->SetName("DB");
        source->Loaded();
        EXPECT_EQ(source->GetVersion(), "3.5");
        c.set(*source);
        const String bytes = Written(source);
        for (const char* name : c.stored) EXPECT_TRUE(Stores(bytes, name)) << name;
        for (const char* name : c.notStored) EXPECT_FALSE(Stores(bytes, name)) << name;

        auto* read = new TDaoDatabase(&readOwner);
        ReadInto(bytes, read);
        c.check(*read);
        EXPECT_EQ(Written(read), bytes);
    }
}

// Values the component reports but does not take: a stream that claims
// others changes nothing.
TEST_F(DaoStreamingTest, ReportedValuesInAStreamChangeNothing)
{
    TComponent readOwner(nullptr);
    auto* read = new TDaoDatabase(&readOwner);
    const String details = read->GetVersionDetails();
    const String info = read->GetVersionInfo();
    String bytes = String("LCS1") + char(12) + "TDaoDatabase" + char(2) + "DB";
    for (const char* name : {"ComponentVersion", "DatabaseVersionInfo", "VersionDetails", "VersionInfo"})
        bytes += char(std::strlen(name)) + String(name) + char(vaString) + char(3) + "9.9";
    bytes += char(11) + String("UsesDynaDao") + char(vaFalse);
    bytes += String(2, '\0');
    ReadInto(bytes, read);
    EXPECT_EQ(read->GetComponentVersion(), "11.00");
    EXPECT_EQ(read->GetDatabaseVersionInfo(), "");
    EXPECT_EQ(read->GetVersionDetails(), details);
    EXPECT_EQ(read->GetVersionInfo(), info);
    EXPECT_TRUE(read->GetUsesDynaDao());
    EXPECT_EQ(Written(read), Bare("TDaoDatabase", "DB"));

    TDaoTable table(nullptr);
    String tableBytes = String("LCS1") + char(9) + "TDaoTable" + char(3) + "tbl";
    tableBytes += char(15) + String("IndexFieldCount") + char(vaInt8) + char(3);
    tableBytes += char(9) + String("LockEdits") + char(vaTrue);
    tableBytes += char(16) + String("ComponentVersion") + char(vaString) + char(3) + "9.9";
    tableBytes += String(2, '\0');
    ReadInto(tableBytes, &table);
    EXPECT_EQ(table.GetIndexFieldCount(), 0);
    EXPECT_FALSE(table.GetLockEdits());
    EXPECT_EQ(table.GetComponentVersion(), "11.00");
    EXPECT_EQ(Written(&table), Bare("TDaoTable", "tbl"));
}

// A database written while connected is connected right after the read,
// with every other setting taken first; one whose file is gone is refused,
// naming the property, and keeps what it had.
TEST_F(DaoStreamingTest, ADatabaseWrittenConnectedConnectsAsItIsRead)
{
    Connect();
    const String bytes = Written(db);
    ASSERT_TRUE(Stores(bytes, "Connected"));

    TComponent readOwner(nullptr);
    auto* read = new TDaoDatabase(&readOwner);
    ReadInto(bytes, read);
    EXPECT_TRUE(read->GetConnected());
    EXPECT_EQ(read->GetDatabase(), path);
    EXPECT_GT(read->TableNames()->GetCount(), 0);
    read->Disconnect();

    String gone = bytes;
    const size_t at = gone.find("test.mdb");
    ASSERT_NE(at, String::npos);
    gone.replace(at, 8, "gone.mdb");
    TComponent targetOwner(nullptr);
    auto* target = new TDaoDatabase(&targetOwner);
    target->SetName("Kept");
    target->SetDatabase("旧.mdb");
    try {
        ReadInto(gone, target);
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find("TDaoDatabase"), String::npos) << E.Message;
        EXPECT_NE(E.Message.find("Connected"), String::npos) << E.Message;
    }
    EXPECT_FALSE(target->GetConnected());
    EXPECT_EQ(target->GetName(), "Kept");
    EXPECT_EQ(target->GetDatabase(), "旧.mdb");
    EXPECT_EQ(target->GetDatabasePassword(), "");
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

// A database stream cut at any byte is refused, naming the database and,
// where the cut falls inside a value, the property it belongs to; the
// database keeps what it had and stays unconnected, even when the stream
// was written connected and the cut falls after its "Connected".
TEST_F(DaoStreamingTest, ACutDatabaseStreamLeavesTheDatabaseAsItWas)
{
    RegisterEngineClassKey("DAO.DBEngine.35");
    struct Source {
        const char* what;
        std::function<void(TDaoDatabase&)> set;
        std::vector<const char*> names;   // among those stored
    };
    const Source sources[] = {
        {"engine settings of its own",
         [](TDaoDatabase& D) {
             D.SetDatabase("工程.mdb");
             D.SetSystemDatabase("系统.mdw");
             D.SetVersion("3.6");
         },
         {"Database", "SystemDatabase", "Version"}},
        {"written connected",
         [this](TDaoDatabase& D) {
             D.SetDatabase(path);
             D.SetDatabasePassword(kPassword);
             D.Connect();
         },
         {"Database", "DatabasePassword", "Connected"}},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        TComponent sourceOwner(nullptr);
        auto* source = new TDaoDatabase(&sourceOwner);
        source->SetName("DB");
        source->Loaded();
        s.set(*source);
        const String bytes = Written(source);
        source->Disconnect();

        // Where the value of each property the stream names begins and ends.
        struct Span {
            String name;
            size_t from, to;
        };
        std::vector<Span> spans;
        for (const TPropInfo* info : GetPropList(source))
            if (const size_t at = bytes.find(char(info->Name.size()) + info->Name); at != String::npos)
                spans.push_back({info->Name, at + 1 + info->Name.size(), 0});
        std::sort(spans.begin(), spans.end(), [](const Span& A, const Span& B) { return A.from < B.from; });
        for (size_t i = 0; i < spans.size(); ++i)
            spans[i].to = i + 1 < spans.size() ? spans[i + 1].from - 1 - spans[i + 1].name.size() : bytes.size() - 2;
        for (const char* name : s.names)
            EXPECT_TRUE(std::any_of(spans.begin(), spans.end(), [name](const Span& S) { return S.name == name; }))
                << name;

        TComponent targetOwner(nullptr);
        auto* target = new TDaoDatabase(&targetOwner);
        target->SetName("Kept");
        target->Loaded();
        target->SetDatabase("旧.mdb");
        target->SetSystemDatabase("旧.mdw");
        const String before = Written(target);
        const String version = target->GetVersion();
        const String details = target->GetVersionDetails();
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            const String where = "cut at " + IntToStr(static_cast<int64_t>(cut));
            try {
                ReadInto(bytes.substr(0, cut), target);
                ADD_FAILURE() << where << " read";
            } catch (const EReadError& E) {
                EXPECT_NE(E.Message.find("字节"), String::npos) << where << ": " << E.Message;
                if (cut > 4 + 1 + std::strlen("TDaoDatabase"))
                    EXPECT_NE(E.Message.find("TDaoDatabase"), String::npos) << where << ": " << E.Message;
                for (const Span& span : spans)
                    if (cut >= span.from && cut < span.to)
                        EXPECT_NE(E.Message.find("TDaoDatabase." + span.name), String::npos)
                            << where << ": " << E.Message;
            }
            EXPECT_FALSE(target->GetConnected()) << where;
            EXPECT_EQ(target->GetName(), "Kept") << where;
            EXPECT_EQ(target->GetDatabase(), "旧.mdb") << where;
            EXPECT_EQ(target->GetSystemDatabase(), "旧.mdw") << where;
            EXPECT_EQ(target->GetVersion(), version) << where;
            EXPECT_EQ(target->GetVersionDetails(), details) << where;
            EXPECT_EQ(Written(target), before) << where;
        }
        // The whole stream reads, so each refusal above was the cut's.
        ReadInto(bytes, target);
        EXPECT_EQ(target->GetName(), "DB");
        EXPECT_EQ(target->GetConnected(), Stores(bytes, "Connected"));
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
