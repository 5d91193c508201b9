// Behaviour at the edges of opening, locating and transactions: an index
// named by IndexName alone, positions kept across a rollback, the source
// properties that displace one another, display rules of special fields,
// and the key and parameter texts of the less common field types.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "platform/db/Params.h"
#include "platform/ole/Automation.h"
#include "platform/win/MessageQueue.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

class DaoOpenGapsTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        // The shared schema plus a table with a GUID column.
        jet::Schema schema = jet::ParseSchema(std::string(kSchema) + "\ntable Tagged\n  field Tag GUID\n  field Label Text 20\n");
        schema.password = kPassword;
        std::filesystem::remove(path);
        jet::WriteDatabase(schema, path);
        Connect();
        const std::pair<const char*, double> layers[] = {{"ZK1", 1.5}, {"ZK1", 3.0}, {"ZK3", 2.0}, {"ZK1", 0.5}};
        for (const auto& [hole, depth] : layers)
            Exec(String("INSERT INTO Layer (ZKNumber, FCDepth, FCName) VALUES (\"") + hole + "\", " +
                 FloatToStr(depth) + ", \"c\")");
        const std::pair<const char*, double> kinds[] = {{"b", 20.0}, {"a", 10.0}, {"c", 30.0}};
        for (const auto& [name, elev] : kinds)
            Exec(String("INSERT INTO Kinds (Name, Elev) VALUES (\"") + name + "\", " + FloatToStr(elev) + ")");
    }

    TDaoTable* OpenTableType(const String& Name, const String& TableName)
    {
        TDaoTable* t = NewTable(Name, TableName);
        t->SetTableType(1);
        t->Open();
        return t;
    }
};

}  // namespace

// The index named by IndexName is sought on even when the definitions do
// not list it, whether they are empty or simply lack it.
TEST_F(DaoOpenGapsTest, LocateSeeksOnTheNamedIndexOutsideTheDefinitions)
{
    struct Case {
        const char* Table;
        const char* Index;
        bool ClearAll;        // else only the named index is dropped from the definitions
        bool AutoFindIndex;
        const char* Key;
        Variant Value;
        const char* Field;
        const char* Expected;
    };
    const Case cases[] = {
        {"Layer", "PrimaryKey", true, true, "ID", Variant(3), "FCDepth", "2"},
        {"Layer", "PrimaryKey", true, false, "ID", Variant(2), "FCDepth", "3"},
        {"Kinds", "PrimaryKey", false, true, "ID", Variant(2), "Name", "a"},
        {"Kinds", "ByName", false, false, "Name", Variant("c"), "Elev", "30"},
        {"Kinds", "ByElevDown", true, true, "Elev", Variant(20.0), "Name", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.Table) + "/" + c.Index);
        TDaoTable* t = OpenTableType("", c.Table);
        t->AutoFindIndex = c.AutoFindIndex;
        t->SetIndexName(c.Index);
        if (c.ClearAll) t->GetDaoIndexDefs()->Clear();
        else t->GetDaoIndexDefs()->Delete(t->GetDaoIndexDefs()->IndexOf(c.Index));
        EXPECT_TRUE(t->Locate(c.Key, c.Value, {}));
        EXPECT_EQ(c.Expected, t->FieldByName(c.Field)->GetAsString());
        delete t;
    }
}

TEST_F(DaoOpenGapsTest, LocateOnATableTypeWithoutAnyIndexIsRefused)
{
    TDaoTable* t = OpenTableType("", "Layer");
    t->GetDaoIndexDefs()->Clear();
    EXPECT_EQ("Index Property is Empty!\r\nYou must set an index before using Locate with StandardTables",
              MessageOf([&] { t->Locate("ID", Variant(3), {}); }));
}

// Keys that are not the leading fields of the named index are searched instead of sought.
TEST_F(DaoOpenGapsTest, LocateOnTheNamedIndexWithAKeyOutsideItSearches)
{
    TDaoTable* t = OpenTableType("", "Layer");
    t->GetDaoIndexDefs()->Clear();
    t->SetIndexName("PrimaryKey");
    EXPECT_TRUE(t->Locate("FCDepth", Variant(0.5), {}));
    EXPECT_EQ(4, t->FieldByName("ID")->GetAsInteger());
}

// A named index the stored table lacks is the engine's error, not a silent miss.
TEST_F(DaoOpenGapsTest, LocateOnAMissingNamedIndexRaises)
{
    TDaoTable* t = NewTable("", "Layer");
    t->SetTableType(1);
    t->SetIndexName("NoSuchIndex");   // opening ignores an index the recordset refuses
    t->Open();
    t->GetDaoIndexDefs()->Clear();
    EXPECT_NE("<no error>", MessageOf([&] { t->Locate("ID", Variant(3), {}); }));
}

// A table the rollback has no saved place for stays on the record it shows;
// one with a saved place goes back to it.
TEST_F(DaoOpenGapsTest, RollbackLeavesUntrackedTablesOnTheirRecord)
{
    enum Setup { TrackingOff, RenamedAfterBegin, Tracked };
    struct Case {
        const char* Name;
        Setup How;
        int Expected;   // RecNo after the rollback
    };
    const Case cases[] = {
        {"tracking off", TrackingOff, 3},
        {"missing from the saved places", RenamedAfterBegin, 3},
        {"tracked", Tracked, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.How == TrackingOff) {
            db->Disconnect();
            db->SetTrackTransactions(false);
            Connect();
        }
        TDaoTable* t = NewTable("layers", "Layer");
        t->Open();
        t->SetRecNo(2);
        db->BeginTrans();
        if (c.How == RenamedAfterBegin) t->SetName("layersRenamed");
        t->SetRecNo(3);
        Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK9\", 9)");
        db->RollbackTrans();
        EXPECT_EQ(c.Expected, t->GetRecNo());
        EXPECT_EQ(4, t->GetRecordCount());
        delete t;
        if (c.How == TrackingOff) {
            db->Disconnect();
            db->SetTrackTransactions(true);
            Connect();
        }
    }
}

// Any SQL text, even blanks only, displaces the table name, the index and
// the stored query, whether the table is open or not.
TEST_F(DaoOpenGapsTest, SqlDisplacesTheOtherSources)
{
    struct Case {
        const char* Name;
        bool Open;
        const char* Sql;
    };
    const Case cases[] = {
        {"closed", false, "Select ZKNumber from Layer"},
        {"open", true, "Select ZKNumber from Layer"},
        {"closed, blanks only", false, "  "},
        {"open, blanks only", true, " \r\n "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDaoTable* t = NewTable("", "Layer");
        t->SetTableType(1);
        t->SetIndexName("PrimaryKey");
        if (c.Open) {
            t->Open();
            ASSERT_GE(t->GetDaoIndexDefs()->Count(), 1);
        }
        t->SetSQLText(c.Sql);
        EXPECT_EQ("", t->GetTableName());
        EXPECT_EQ("", t->GetIndexName());
        EXPECT_EQ(0, t->GetDaoIndexDefs()->Count());
        if (!c.Open) {
            EXPECT_EQ(0, t->GetFieldDefs()->Count());
        }
        delete t;
    }
}

// An open table keeps working on its recordset and opens next from the SQL.
TEST_F(DaoOpenGapsTest, SqlSetWhileOpenTakesEffectAtTheNextOpening)
{
    TDaoTable* t = NewTable("", "Layer");
    t->Open();
    t->SetSQLText("Select ZKNumber from Layer where FCDepth > 1");
    EXPECT_EQ(4, t->GetRecordCount());
    EXPECT_EQ("c", t->FieldByName("FCName")->GetAsString());
    t->Close();
    t->Open();
    EXPECT_EQ(1, t->GetFieldDefs()->Count());
    EXPECT_EQ(3, t->GetRecordCount());
}

TEST_F(DaoOpenGapsTest, ShowGuidShowsAndTakesTheBracedText)
{
    const String guid = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
    TDaoTable* t = NewTable("tags", "Tagged");
    t->SetShowGUID(true);
    t->Open();
    TField* tag = t->FieldByName("Tag");
    EXPECT_GE(tag->GetDisplayWidth(), 38);
    t->Append();
    tag->SetText("{12345678-9abc-def0-1234-56789abcdef0}");
    t->FieldByName("Label")->SetAsString("one");
    t->Post();
    EXPECT_EQ(guid, tag->GetDisplayText());
    EXPECT_EQ(guid, tag->GetText());
    EXPECT_EQ(16, static_cast<int>(tag->GetAsString().size()));

    // Texts that are not a braced GUID are refused and change nothing.
    t->Edit();
    for (const char* bad : {"12345678-9ABC-DEF0-1234-56789ABCDEF0", "{12345678-9ABC-DEF0-1234-56789ABCDEFG}", "xyz"})
        EXPECT_ANY_THROW(tag->SetText(bad)) << bad;
    t->Cancel();
    EXPECT_EQ(guid, tag->GetDisplayText());

    // Turning it off opens the table again, showing the field as plain bytes.
    t->Next();
    t->SetShowGUID(false);
    EXPECT_TRUE(t->GetActive());
    EXPECT_FALSE(t->GetShowGUID());
    EXPECT_NE(guid, t->FieldByName("Tag")->GetDisplayText());
    EXPECT_EQ("one", t->FieldByName("Label")->GetAsString());
    t->SetShowGUID(true);
    EXPECT_EQ(guid, t->FieldByName("Tag")->GetDisplayText());
}

TEST_F(DaoOpenGapsTest, CachedMemoShowsItsFirstLine)
{
    TDaoTable* t = NewTable("kinds", "Kinds");
    t->Open();
    t->Edit();
    t->FieldByName("Note")->SetAsString("first line\r\nsecond line");
    t->Post();
    EXPECT_EQ("(MEMO)", t->FieldByName("Note")->GetDisplayText());
    t->SetCacheMemos(true);
    TField* note = t->FieldByName("Note");
    EXPECT_EQ("first line", note->GetDisplayText());
    EXPECT_EQ("first line\r\nsecond line", note->GetText());
    EXPECT_GE(note->GetDisplayWidth(), 30);
    t->SetCacheMemos(false);
    EXPECT_EQ("(MEMO)", t->FieldByName("Note")->GetDisplayText());
}

// With ProcessMessages the export pumps the application's queue as it goes.
TEST_F(DaoOpenGapsTest, ExportPumpsMessagesOnlyWhenAsked)
{
    StartControls();
    for (bool pump : {false, true}) {
        SCOPED_TRACE(pump ? "pumping" : "not pumping");
        TDaoTable* t = NewTable("", "Layer");
        t->ProcessMessages = pump;
        t->Open();
        const UINT marker = WM_USER + 77;
        PostMessage(0, marker, 0, 0);
        TMemoryStream stream;
        t->WriteTableStream(&stream);
        EXPECT_GT(stream.GetSize(), 0);
        MSG msg;
        EXPECT_EQ(!pump, PeekMessage(&msg, reinterpret_cast<HWND>(-1), marker, marker, PM_REMOVE));
        delete t;
    }
    StopControls();
}

// Detecting the file's version sets it as the Version property does: the
// list of formats follows the version, and refreshing it adds "Access" and
// "ODBC" once only.
TEST_F(DaoOpenGapsTest, DetectedVersionRefreshesTheFormats)
{
    db->Disconnect();
    RegisterEngineClassKey("DAO.DBEngine.120");
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.CreateKey("SOFTWARE\\Microsoft\\Office\\12.0\\Access Connectivity Engine\\ISAM Formats\\Excel 12.0");
    }
    const std::string file = dir.File("ace.accdb");
    std::string head(160, '\0');
    head.replace(13, 3, "ACE");
    head.replace(156, 2, "4.");
    testsupport::WriteFileBytes(file, head);
    ASSERT_EQ("3.6", db->GetVersion());
    db->DetectMdbVersion(file);
    EXPECT_EQ("12.0", db->GetVersion());
    auto types = [&] {
        String out;
        for (int i = 0; i < db->DatabaseTypes()->GetCount(); ++i) out += db->DatabaseTypes()->Get(i) + ";";
        return out;
    };
    EXPECT_EQ("Access;ODBC;Excel 12.0;", types());

    db->SetVersion("3.5");   // no formats registered for it: the list stays
    EXPECT_EQ("Access;ODBC;Excel 12.0;", types());
}

// Naming a table or a stored query empties SQL and with it the parameters;
// an empty stored-query name leaves no query text behind.
TEST_F(DaoOpenGapsTest, OtherSourcesEmptySqlAndItsParameters)
{
    db->CreateQueryDef("deepLayers", "Select * from Layer where FCDepth > 1");
    TDaoTable* t = NewTable("", "");
    const std::function<void()> displace[] = {
        [&] { t->SetTableName("Layer"); },
        [&] { t->SetQueryDefName("deepLayers"); },
    };
    for (const auto& setSource : displace) {
        t->SetSQLText("Select * from Layer where ZKNumber=:ZK");
        ASSERT_EQ(1, t->GetParams()->Count());
        setSource();
        EXPECT_EQ(0, t->GetSQL()->GetCount());
        EXPECT_EQ(0, t->GetParams()->Count());
    }
    EXPECT_NE("", Trim(t->GetQueryDefSQLText()->GetText()));
    t->SetQueryDefName("");
    EXPECT_EQ("", t->GetQueryDefSQLText()->GetText());
}

// Key and parameter texts are built for the types a recordset gives its
// fields; a field or parameter of another text type is not quoted as text.
TEST_F(DaoOpenGapsTest, KeyAndParameterTextsOfOtherTextTypes)
{
    TDaoTable* t = NewTable("", "Layer");
    auto* wide = new TWideStringField(t);
    wide->SetFieldName("ZKNumber");
    wide->SetDataSet(t);
    t->Open();
    std::vector<String> values{"ZK1"};
    EXPECT_EQ("Unable to build Key SQL!", MessageOf([&] { t->BuildKeySQL("ZKNumber", values); }));
    EXPECT_EQ("Unable to build Lookup Key SQL!", MessageOf([&] { t->BuildLookupSQL("ZKNumber", values, {}); }));

    const TFieldType types[] = {ftFixedChar, ftWideString, ftFmtMemo};
    for (TFieldType type : types) {
        t->SetSQLText("x=:p");
        TParam* p = t->GetParams()->ParamByName("p");
        p->SetAsString("ab");
        p->DataType = type;
        EXPECT_EQ("x=ab\r\n", t->ExpandParams(t->GetSQL()->GetText())) << FieldTypeName(type);
    }
}

// The marker pair in a date key text is dropped before the text is read.
TEST_F(DaoOpenGapsTest, DateKeyTextDropsTheMarkerPair)
{
    TFormatSettings old = FormatSettings();
    TFormatSettings dotted = old;
    dotted.DateSeparator = '.';
    dotted.ShortDateFormat = "yyyy.M.d";
    SetFormatSettings(dotted);
    TDaoTable* t = NewTable("", "Kinds");
    t->Open();
    std::vector<String> values{"2020\xE3\x2E.12.31"};
    String sql = MessageOf([&] { values.front() = t->BuildKeySQL("Day", values); });
    SetFormatSettings(old);
    EXPECT_EQ("<no error>", sql);
    EXPECT_EQ("([Day]  = #12/31/2020#)", values.front());
}

namespace {

// A stored query's parameter as the engine describes it.
class TParamStandIn : public IDispatchObject {
public:
    TParamStandIn(int Direction, const Variant& Value) : FDirection(Direction), FValue(Value) {}
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs&, const Variant& Value) override
    {
        if (SameText(Name, "Direction")) return Variant(FDirection);
        if (!SameText(Name, "Value")) throw Exception("Unknown name: " + Name);
        if (Kind == TDispatchKind::Put) FValue = Value;
        return FValue;
    }

private:
    int FDirection;
    Variant FValue;
};

using TParamList = std::vector<std::shared_ptr<TParamStandIn>>;

class TParamListStandIn : public IDispatchObject {
public:
    explicit TParamListStandIn(std::shared_ptr<TParamList> List) : FList(std::move(List)) {}
    Variant Invoke(const String& Name, TDispatchKind, TDispatchArgs& Args, const Variant&) override
    {
        if (SameText(Name, "Count")) return Variant(static_cast<int>(FList->size()));
        if (SameText(Name, "Item")) return Variant(std::shared_ptr<IDispatchObject>(FList->at(Args[0].AsInteger())));
        throw Exception("Unknown name: " + Name);
    }

private:
    std::shared_ptr<TParamList> FList;
};

// The engine as it is, except that every stored query has the parameters
// the test gives it.
class TQueryParamsOverlay : public IDispatchObject {
public:
    TQueryParamsOverlay(std::shared_ptr<IDispatchObject> Inner, std::shared_ptr<TParamList> Params,
                        std::shared_ptr<std::vector<String>> Members)
        : FInner(std::move(Inner)), FParams(std::move(Params)), FMembers(std::move(Members))
    {
    }
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        if (SameText(Name, "Parameters") && FInner->DispatchSource() == "DAO.QueryDef")
            return Variant(std::shared_ptr<IDispatchObject>(std::make_shared<TParamListStandIn>(FParams)));
        FMembers->push_back(Name);
        std::vector<Variant> args;
        for (int i = 0; i < Args.Count(); ++i) args.push_back(Inner(Args[i]));
        Variant result = DispatchInvoke(*FInner, Name, Kind, args, Inner(Value));
        if (VarType(result) != varDispatch) return result;
        return Variant(std::shared_ptr<IDispatchObject>(std::make_shared<TQueryParamsOverlay>(result.AsDispatch(), FParams, FMembers)));
    }
    String DispatchSource() const override { return FInner->DispatchSource(); }

private:
    // Objects handed back to the engine go as the engine made them.
    static Variant Inner(const Variant& V)
    {
        auto* overlay = VarType(V) == varDispatch ? dynamic_cast<TQueryParamsOverlay*>(V.AsDispatch().get()) : nullptr;
        return overlay ? Variant(overlay->FInner) : V;
    }

    std::shared_ptr<IDispatchObject> FInner;
    std::shared_ptr<TParamList> FParams;
    std::shared_ptr<std::vector<String>> FMembers;   // the members asked of the engine, in order
};

class DaoEngineOverlayTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        delete db;
        auto list = params;
        auto log = members;
        RegisterOleClass("DAO.DBEngine.36",
                         [list, log] { return std::make_shared<TQueryParamsOverlay>(NewDaoEngine("3.6"), list, log); });
        db = new TDaoDatabase(owner.get());
        db->SetName("DB");
        db->Loaded();
        Connect();
        db->CreateQueryDef("layersOf", "Select * from Layer");
    }

    std::shared_ptr<TParamList> params = std::make_shared<TParamList>();
    std::shared_ptr<std::vector<String>> members = std::make_shared<std::vector<String>>();
};

}  // namespace

// After a stored query opens, the values of its output, input-output and
// return parameters are kept: one value alone, several as an array.
TEST_F(DaoEngineOverlayTest, OutputParameterValuesAreKept)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<int, Variant>> Params;   // direction, value before opening
        const char* Inputs;                            // the QueryDefParameters lines
        const char* Expected;                          // the kept values, "|" between array items
    };
    const Case cases[] = {
        {"inputs only", {{1, Variant()}}, "5", ""},
        {"one output", {{1, Variant()}, {2, Variant(7)}}, "5", "7"},
        {"several", {{1, Variant()}, {2, Variant(7)}, {3, Variant(1)}, {4, Variant(9)}}, "5\nNULL", "7|NULL|9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        params->clear();
        for (const auto& [direction, value] : c.Params) params->push_back(std::make_shared<TParamStandIn>(direction, value));
        TDaoTable* t = NewTable("", "");
        t->SetQueryDefName("layersOf");
        t->GetQueryDefParameters()->SetText(c.Inputs);
        t->Open();
        const Variant& kept = t->GetQueryDefOutputs();
        auto text = [](const Variant& V) { return VarIsNull(V) ? String("NULL") : VarToStr(V); };
        String got;
        if (VarIsArray(kept)) {
            for (int i = VarArrayLowBound(kept, 1); i <= VarArrayHighBound(kept, 1); ++i)
                got += (got.empty() ? "" : "|") + text(kept[i]);
        } else if (!VarIsEmpty(kept)) {
            got = text(kept);
        }
        EXPECT_EQ(c.Expected, got);
        delete t;
    }
}

// A table-type table reads its record count as it opens.
TEST_F(DaoEngineOverlayTest, TableTypeReadsItsRecordCountWhenOpening)
{
    Exec("INSERT INTO Layer (ZKNumber, FCDepth, FCName) VALUES (\"ZK1\", 1.5, \"c\")");
    TDaoTable* t = NewTable("", "Layer");
    t->SetTableType(1);
    members->clear();
    t->Open();
    EXPECT_NE(members->end(), std::find(members->begin(), members->end(), String("RecordCount")));
}
