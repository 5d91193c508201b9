// The engine reached the way the database component reaches it: created by
// class name and called only by member name.

#include "tests/platform/daoengine/JetFixture.h"

#include <cstring>
#include <functional>
#include <optional>

#include <sqlite3.h>

#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/DaoObjects.h"
#include "platform/ole/Automation.h"
#include "platform/ole/VariantPack.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

using jettest::kPassword;
using jettest::Threw;
using jettest::Thrown;
using jettest::WhatThrew;

// Gives each test its own copy of the template database in a temporary directory, and an engine
// and workspace reached through Variants by member name. Tests that need the database assign
// Open() to db, which TearDown then closes.
class DaoEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes first, because CreateOleObject below finds the engine by its class
        // name.
        RegisterDaoEngine();
        path = dir.File("LorvaneData.mdb");
        std::filesystem::copy_file(jettest::TemplatePath(), path);
        engine = CreateOleObject("DAO.DBEngine.36");
        // The engine's defaults are put before the first workspace is made.
        engine.Put("SystemDB", String());
        engine.Put("DefaultUser", "Admin");
        engine.Put("DefaultPassword", String());
        engine.Put("DefaultType", 2);
        ws = engine.Call("CreateWorkspace", {"DaoWorkspace", "Admin", String(), 2});
        // Appending adds this workspace to the engine's own collection, beside the default one, so
        // the collection counts two.
        engine.Get("Workspaces").Call("Append", {ws});
    }
    void TearDown() override
    {
        // A test that opens no database leaves db empty, so the close is conditional. The database
        // goes before the workspace that opened it, and the class names are unregistered last.
        if (!VarIsEmpty(db)) db.Call("Close");
        ws.Call("Close");
        UnregisterDaoEngine();
    }
    // Returns the database without storing it, so a test of a refused open leaves db as it was. A
    // test that wants it closed in TearDown must assign the result to db.
    Variant Open(const String& connect = String(";UID=Admin;PWD=") + kPassword + ";")
    {
        return ws.Call("OpenDatabase", {path, false, false, connect});
    }
    // The key may be a field's name or its position, since it is passed on to Item unchanged.
    static Variant Field(const Variant& rs, const Variant& key) { return rs.Get("Fields").Call("Item", {key}); }
    static Variant Value(const Variant& rs, const Variant& key) { return Field(rs, key).Get("Value"); }

    // Declared before the Variants and so destroyed after them: they let go of their objects
    // before the directory object goes.
    testsupport::TempDir dir;
    std::string path;
    Variant engine, ws, db;
};

// The engine's error as a caller by member name sees it.
Thrown OleError(const std::string& Message) { return Threw<EOleException>(Message); }

TEST_F(DaoEngineTest, EveryProgIdMakesAnEngineOfItsVersion)
{
    // The last name is in lower case on purpose: class names are found whatever their case.
    const std::pair<const char*, const char*> ids[] = {
        {"DAO.DBEngine.35", "3.5"}, {"DAO.DBEngine.36", "3.6"}, {"DAO.DBEngine.120", "12.0"},
        {"DAO.PrivateDBEngine.35", "3.5"}, {"DAO.PrivateDBEngine.36", "3.6"}, {"dao.privatedbengine.120", "12.0"},
    };
    for (const auto& [id, version] : ids) EXPECT_EQ(version, CreateOleObject(id).Get("Version").AsString()) << id;
    EXPECT_EQ("DaoWorkspace", ws.Get("Name").AsString());
    EXPECT_EQ(2, engine.Get("Workspaces").Get("Count").AsInteger());   // the default one and ours
    engine.Call("Idle", {1});
    engine.Call("Idle", {8});
    for (const char* c : {"Errors", "Workspaces", "Properties"}) EXPECT_NO_THROW(engine.Get(c).Call("Refresh")) << c;
    EXPECT_THROW(engine.Call("CreateWorkspace", {"x", "Admin", String(), 1}), EOleException);   // no ODBCDirect
}

TEST_F(DaoEngineTest, AWorkspaceNeedsTheWorkgroupsOneAccount)
{
    // The account is Admin, in any case, without a password.
    EXPECT_NO_THROW(engine.Call("CreateWorkspace", {"a", "admin", String(), 2}).Call("Close"));
    const std::pair<const char*, const char*> refused[] = {{"guest", ""}, {"", ""}, {"Admin", "pw"}};
    for (const auto& [user, password] : refused) {
        // A fresh exception for each account, so that a code left by an earlier pass cannot
        // satisfy the check.
        EOleException e("");
        EXPECT_EQ(WhatThrew([&] { engine.Call("CreateWorkspace", {"b", user, password, 2}); }, e),
                  OleError("Not a valid account name or password."))
            << user << "/" << password;
        // The code is the engine's own error number in the low half under 0x800A0000: 3029 gives
        // 0x800A0BD5. The cast matches it to the signed ErrorCode.
        EXPECT_EQ(static_cast<int32_t>(0x800A0000u | 3029), e.ErrorCode);
    }
}

TEST_F(DaoEngineTest, OpeningReportsTheEnginesErrors)
{
    EOleException wrong("");
    EXPECT_EQ(WhatThrew([&] { Open(";UID=Admin;PWD=nope;"); }, wrong), OleError("Not a valid password."));
    EXPECT_EQ(static_cast<int32_t>(0x800A0000u | 3031), wrong.ErrorCode);
    Variant errors = engine.Get("Errors");
    // One failure leaves one entry, and this is asserted because the next line takes entry 0.
    ASSERT_EQ(1, errors.Get("Count").AsInteger());
    Variant e = errors.Call("Item", {0});
    EXPECT_EQ(3031, e.Get("Number").AsInteger());
    EXPECT_EQ("DAO.Workspace", e.Get("Source").AsString());
    EXPECT_EQ("Not a valid password.", e.Get("Description").AsString());
    // The help context is 5000000 plus the error number, here 3031.
    EXPECT_EQ(5003031, e.Get("HelpContext").AsInteger());
    EXPECT_FALSE(e.Get("HelpFile").AsString().empty());

    const String missing = dir.File("none.mdb");
    EXPECT_EQ(WhatThrew([&] { ws.Call("OpenDatabase", {missing, false, false, String(";PWD=x")}); }),
              OleError("Could not find file '" + missing + "'."));

    // The second argument, true, opens the file for this caller alone, so the plain Open below
    // must be refused. The result is kept in db so that TearDown releases the file.
    db = ws.Call("OpenDatabase", {path, true, false, String(";PWD=") + kPassword});
    EXPECT_EQ(WhatThrew([&] { Open(); }), OleError("Could not use '" + path + "'; file already in use."));
    // Entry 0 is now the latest failure, not the 3031 from the start of the test: a new error does
    // not queue up behind old ones.
    EXPECT_EQ(3045, engine.Get("Errors").Call("Item", {0}).Get("Number").AsInteger());
}

TEST_F(DaoEngineTest, DatabaseDefinitionsAsTheComponentReadsThem)
{
    db = Open();
    EXPECT_EQ("4.0", db.Get("Version").AsString());
    EXPECT_EQ(2052, db.Get("CollatingOrder").AsInteger());
    db.Put("QueryTimeout", 30);
    for (const char* c : {"TableDefs", "QueryDefs", "Containers", "Relations", "Recordsets", "Properties"})
        EXPECT_NO_THROW(db.Get(c).Call("Refresh")) << c;
    for (const char* c : {"Users", "Groups", "Databases", "Properties"}) EXPECT_NO_THROW(ws.Get(c).Call("Refresh")) << c;

    Variant defs = db.Get("TableDefs");
    // Definitions are sorted by their attributes, not by name. Either bit of the mask is enough to
    // count a table as a system one; the cast is needed because the top bit does not fit a
    // positive int.
    std::vector<String> user, system;
    for (int i = 0; i < defs.Get("Count").AsInteger(); ++i) {
        Variant t = defs.Call("Item", {i});
        ((t.Get("Attributes").AsInteger() & static_cast<int>(0x80000002u)) ? system : user).push_back(t.Get("Name").AsString());
    }
    // The count belongs to the template database, so it has to change when a table is added there.
    EXPECT_EQ(20u, user.size());
    EXPECT_FALSE(system.empty());
    // The table is called SectionLine; looking it up in lower case shows that names are matched
    // without regard to case.
    Variant sectionLine = defs.Call("Item", {"sectionline"});
    Variant pk = sectionLine.Get("Indexes").Call("Item", {0});
    EXPECT_EQ("PrimaryKey", pk.Get("Name").AsString());
    EXPECT_TRUE(pk.Get("Primary").AsBoolean());
    EXPECT_TRUE(pk.Get("Unique").AsBoolean());
    EXPECT_EQ("ID", pk.Get("Fields").Call("Item", {0}).Get("Name").AsString());

    // An index made the way the component makes one, then dropped.
    Variant idx = sectionLine.Call("CreateIndex", {"ByNumber"});
    Variant f = sectionLine.Call("CreateField", {"SectionNumber"});
    f.Put("Attributes", 1);
    // The field goes into the index before the index goes into the table, so the index is complete
    // when it is stored.
    idx.Get("Fields").Call("Append", {f});
    sectionLine.Get("Indexes").Call("Append", {idx});
    // The index is read back through a new lookup from the database, so the checks see what was
    // stored and not the object still in hand.
    Variant stored = db.Get("TableDefs").Call("Item", {"SectionLine"}).Get("Indexes").Call("Item", {"ByNumber"});
    EXPECT_EQ(1, stored.Get("Fields").Call("Item", {0}).Get("Attributes").AsInteger());
    EXPECT_FALSE(stored.Get("Unique").AsBoolean());
    db.Get("TableDefs").Call("Item", {"SectionLine"}).Get("Indexes").Call("Delete", {"ByNumber"});
    // Back to the primary key alone, which shows that Delete took the new index and nothing else.
    EXPECT_EQ(1, db.Get("TableDefs").Call("Item", {"SectionLine"}).Get("Indexes").Get("Count").AsInteger());

    // No queries at the start means that position 0 further down can only be "Deep".
    EXPECT_EQ(0, db.Get("QueryDefs").Get("Count").AsInteger());
    db.Call("CreateQueryDef", {"Deep", "Select * From dbBedInfo Where FCdepth>10"});
    Variant q = db.Get("QueryDefs").Call("Item", {"deep"});
    // Putting SQL on a query already stored changes the stored query. The next line proves it by
    // fetching the query afresh, by position.
    q.Put("SQL", "Select * From dbBedInfo Where FCdepth>20");
    EXPECT_EQ("Select * From dbBedInfo Where FCdepth>20", db.Get("QueryDefs").Call("Item", {0}).Get("SQL").AsString());
    EXPECT_EQ(0, q.Get("Type").AsInteger());
    // A query's name serves as the source of a recordset, just as a table's name does.
    EXPECT_NO_THROW(db.Call("OpenRecordset", {"Deep", 2, 0, 3}));
}

TEST_F(DaoEngineTest, FieldsDescribeThemselves)
{
    db = Open();
    Variant rs = db.Call("OpenRecordset", {"Histogram", 2, 0, 3});
    EXPECT_TRUE(rs.Get("Updatable").AsBoolean());
    EXPECT_TRUE(rs.Get("Bookmarkable").AsBoolean());
    Variant fields = rs.Get("Fields");
    EXPECT_EQ(20, fields.Get("Count").AsInteger());
    // One row for each field checked: its type, size and required flag, its default as text, and
    // its Format property, with an empty text where it has none.
    struct Case { const char* name; int type; int size; bool required; const char* def; const char* format; };
    const Case cases[] = {
        {"ZKNumber", 10, 50, true, "", ""}, {"Altitude", 7, 8, true, "", ""}, {"BeginDate", 8, 8, false, "", "Short Date"},
        {"FinishDate", 8, 8, false, "", "General Date"}, {"Coordinate", 10, 50, false, "\"X = ? , Y = ?\"", ""},
        {"HaveRock", 1, 1, false, "No", ""},
    };
    for (const Case& c : cases) {
        Variant f = fields.Call("Item", {c.name});
        EXPECT_EQ(c.type, f.Get("Type").AsInteger()) << c.name;
        EXPECT_EQ(c.size, f.Get("Size").AsInteger()) << c.name;
        EXPECT_EQ(c.required, f.Get("Required").AsBoolean()) << c.name;
        EXPECT_EQ(c.def, f.Get("DefaultValue").AsString()) << c.name;
        // The other attribute bits are left open, so just this one is tested.
        EXPECT_TRUE(f.Get("Attributes").AsInteger() & 32) << c.name;
        String format;
        Variant props = f.Get("Properties");
        // The properties are searched one by one because not all fields have a Format. Where none
        // turns up, the text stays empty and matches the empty entry in the table of cases.
        for (int i = 0; i < props.Get("Count").AsInteger(); ++i)
            if (props.Call("Item", {i}).Get("Name").AsString() == "Format") format = props.Call("Item", {i}).Get("Value").AsString();
        EXPECT_EQ(c.format, format) << c.name;
    }
    Variant sl = db.Call("OpenRecordset", {"SectionLine", 2, 0, 3});
    // Masking both ways requires all three bits and ignores the rest: 16 + 32 + 1 = 49 must
    // remain.
    EXPECT_EQ(16 | 32 | 1, sl.Get("Fields").Call("Item", {0}).Get("Attributes").AsInteger() & (16 | 32 | 1));
    EXPECT_EQ(11, sl.Get("Fields").Call("Item", {"SectionData"}).Get("Type").AsInteger());
}

// A bookmark is a value of its own: whatever one holder does to its bytes,
// the recordset and every other holder keep theirs.
TEST_F(DaoEngineTest, BookmarksAreValuesOfTheirOwn)
{
    db = Open();
    db.Call("Execute", {"INSERT INTO GetPoint (ID) VALUES (1)"});
    db.Call("Execute", {"INSERT INTO GetPoint (ID) VALUES (2)"});
    Variant rs = db.Call("OpenRecordset", {"GetPoint", 2, 0, 3});
    rs.Call("MoveLast");
    // Two reads on the same row give two holders of the same bytes; one is then altered and the
    // other must not follow.
    Variant first = rs.Get("Bookmark");
    Variant second = rs.Get("Bookmark");
    // The bytes are copied out before the change, to compare everything later against them.
    const String bytes = VarArrayToBytes(first);
    first.PutElement(0, 0x7F);
    first.PutElement(1, 0x7F);
    EXPECT_EQ(bytes, VarArrayToBytes(second));
    EXPECT_EQ(bytes, VarArrayToBytes(rs.Get("Bookmark")));
    rs.Call("MoveFirst");
    // The cursor is on the first row, so arriving at ID 2 can only come from the untouched
    // bookmark.
    rs.Put("Bookmark", second);
    EXPECT_EQ(2, Value(rs, "ID").AsInteger());
    EXPECT_THROW(rs.Put("Bookmark", first), EOleException);   // no row has the changed bytes
    // The refused bookmark has not moved the cursor: the empty edit lands on the row with ID 2,
    // and LastModified answers that row's bytes.
    rs.Call("Edit");
    rs.Call("Update");
    EXPECT_EQ(bytes, VarArrayToBytes(rs.Get("LastModified")));

    // A walk asks for every row's bookmark: one still held keeps the bytes
    // of its row when the walk moves on, and one let go of is no loss.
    rs.Call("MoveFirst");
    Variant held = rs.Get("Bookmark");
    const String heldBytes = VarArrayToBytes(held);
    // This bookmark is dropped at once while another for the same row is still held, which covers
    // both fates the walk can give one.
    rs.Get("Bookmark");
    rs.Call("MoveNext");
    EXPECT_EQ(bytes, VarArrayToBytes(rs.Get("Bookmark")));
    EXPECT_EQ(heldBytes, VarArrayToBytes(held));
    // After the walk has moved on, the held bookmark still leads back to its own row.
    rs.Put("Bookmark", held);
    EXPECT_EQ(1, Value(rs, "ID").AsInteger());
}

// A walk calls the recordset and the engine by kept names, which run the
// engine's members straight once found: they answer and fail as calls by
// plain names do, the engine's own errors included.
TEST_F(DaoEngineTest, KeptNamesAnswerAndFailAsPlainNames)
{
    db = Open();
    for (int id = 1; id <= 3; ++id) db.Call("Execute", {"INSERT INTO GetPoint (ID) VALUES (" + IntToStr(id) + ")"});
    Variant rs = db.Call("OpenRecordset", {"GetPoint", 2, 0, 3});
    // Turns a call's answer or its failure into one text, so a single comparison covers value,
    // message, code and source. For an array the text shows just the number of rows.
    auto outcome = [](const std::function<Variant()>& Run) {
        try {
            const Variant v = Run();
            return "= " + (VarIsArray(v) ? "[" + IntToStr(VarArrayHighBound(v, 2) + 1) + " rows]" : VarToStr(v));
        } catch (const EOleException& e) {
            return "! " + e.Message + " | " + IntToHex(static_cast<uint32_t>(e.ErrorCode), 8) + " | " + e.Source;
        }
    };
    // The first name is in lower case while the plain calls say "EOF", so a kept name has to
    // ignore case as well.
    const TDispatchName kEOF("eof"), kMoveNext("MoveNext"), kCount("RecordCount"), kGetRows("GetRows"),
        kMove("Move"), kIdle("Idle");
    // The second pass repeats everything on a closed recordset, where kept names must raise the
    // same errors as plain ones. The order matters, since the recordset is not opened again.
    for (bool closed : {false, true}) {
        if (closed) rs.Call("Close");
        // The first round meets the names before they have been found, the later ones after that.
        for (int round = 0; round < 3; ++round) {
            outcome([&] { return rs.Call("MoveFirst"); });
            const String plainEOF = outcome([&] { return rs.Get("EOF"); });
            EXPECT_EQ(outcome([&] { return rs.Get(kEOF); }), plainEOF) << round;
            // A property is read here through Call with a kept name and through Get with a plain
            // one; both must give the same count.
            EXPECT_EQ(outcome([&] { return rs.Call(kCount); }), outcome([&] { return rs.Get("RecordCount"); }));
            EXPECT_EQ(outcome([&] { return rs.Call(kMoveNext); }), outcome([&] { return rs.Call("MoveNext"); }));
            // GetRows leaves the cursor after the rows it read, so each of these calls goes back
            // to the first row to compare equal runs.
            const String plainRows = outcome([&] { rs.Call("MoveFirst"); return rs.Call("GetRows", {2}); });
            EXPECT_EQ(outcome([&] { rs.Call("MoveFirst"); return rs.Call(kGetRows, {2}); }), plainRows);
            EXPECT_EQ(outcome([&] { rs.Call("MoveFirst"); return rs.Call(kGetRows, TDispatchConstArgs{2}); }),
                      plainRows);
            // A text where a number belongs has to fail the same way by both names.
            EXPECT_EQ(outcome([&] { return rs.Call(kGetRows, {"many"}); }),
                      outcome([&] { return rs.Call("GetRows", {"many"}); }));
            const String plainMove = outcome([&] { rs.Call("MoveFirst"); return rs.Call("Move", {5}); });
            // Perform gives no result, so the lambda returns an empty Variant to match what the
            // plain Move answers. Moving by 5 goes beyond the three rows.
            EXPECT_EQ(outcome([&] { rs.Call("MoveFirst"); rs.Perform(kMove, TDispatchConstArgs{5}); return Variant(); }),
                      plainMove);
            // What Perform did shows in the cursor, so EOF is read after it.
            String performed = outcome([&] { rs.Call("MoveFirst"); rs.Perform(kMoveNext); return rs.Get(kEOF); });
            EXPECT_EQ(performed, outcome([&] { rs.Call("MoveFirst"); rs.Call("MoveNext"); return rs.Get("EOF"); }));
            // The engine is not closed with the recordset, so this answers an empty value in all
            // rounds of both passes.
            EXPECT_EQ(outcome([&] { engine.Perform(kIdle, TDispatchConstArgs{1}); return engine.Call(kIdle, {8}); }),
                      "= ");
        }
    }
    // The code ends in 0D5C, which is 3420, under the same 0x800A0000 as the engine's other
    // errors.
    EXPECT_EQ(outcome([&] { return rs.Get(kEOF); }), "! Object is invalid or no longer set. | 800A0D5C | DAO.Recordset");
}

// GetRows answers up to the rows asked for, from the current one on, as a
// [field, row] array, and leaves the cursor after the last row read; a row
// deleted elsewhere since the recordset was opened is stepped over.
TEST_F(DaoEngineTest, GetRowsReadsRunsOfRows)
{
    db = Open();
    for (int id = 1; id <= 5; ++id)
        db.Call("Execute", {"INSERT INTO GetPoint (ID, PointType) VALUES (" + IntToStr(id) + ", '点" + IntToStr(id) + "')"});
    Variant rs = db.Call("OpenRecordset", {"Select ID, PointType, H From GetPoint", 2, 0, 3});
    // The row goes after the recordset was opened, so the recordset still expects it and has to
    // step over it.
    db.Call("Execute", {"DELETE FROM GetPoint WHERE ID = 2"});
    // Joins one field over all rows of the answer. Fields are the first dimension and rows the
    // second, so the row count comes from dimension 2.
    auto column = [](const Variant& Rows, int Field) {
        String out;
        for (int r = 0; r <= VarArrayHighBound(Rows, 2); ++r) out += VarToStr(VarArrayGet(Rows, {Field, r})) + ";";
        return out;
    };
    Variant rows = rs.Call("GetRows", {3});
    ASSERT_EQ(2, VarArrayDimCount(rows));
    // Bounds start at zero: three fields give a high bound of 2.
    EXPECT_EQ(2, VarArrayHighBound(rows, 1));
    // The deleted row is not counted against the three asked for, so the run reaches ID 4.
    EXPECT_EQ("1;3;4;", column(rows, 0));
    EXPECT_EQ("点1;点3;点4;", column(rows, 1));
    EXPECT_TRUE(VarIsNull(VarArrayGet(rows, {2, 0})));
    EXPECT_EQ(5, Value(rs, "ID").AsInteger());
    // Three rows are asked for and one is left: the array is sized to what was read, not to the
    // request.
    rows = rs.Call("GetRows", {3});
    EXPECT_EQ("5;", column(rows, 0));
    EXPECT_TRUE(rs.Get("EOF").AsBoolean());
    // At the end of the recordset GetRows raises an error; it does not answer an empty array.
    EXPECT_EQ(WhatThrew([&] { rs.Call("GetRows", {3}); }), OleError("No current record."));

    // Asking for every row there may be answers the rows there are.
    for (bool runs : {true, false}) {
        // This switch is not tied to a recordset, so it stays set for whatever runs next. That is
        // why it is put back to true after the loop.
        daoauto::SetGetRowsReadsRuns(runs);
        Variant all = db.Call("OpenRecordset", {"Select ID, PointType, H From GetPoint", 2, 0, 3});
        rows = all.Call("GetRows", {2147483647});
        EXPECT_EQ("1;3;4;5;", column(rows, 0)) << runs;
        EXPECT_TRUE(all.Get("EOF").AsBoolean());
    }
    daoauto::SetGetRowsReadsRuns(true);
}

// GetRows answers every value as the field's Value reads it, whatever the
// recordset type, with nulls, texts, numbers and the pending values of an
// edit (which hold for the edited row only: moving on gives the edit up).
TEST_F(DaoEngineTest, GetRowsAnswersWhatTheFieldsRead)
{
    db = Open();
    const char* const inserts[] = {
        "INSERT INTO GetPoint (ID, PointType, H, Dist) VALUES (1, '起点', 101.25, 0)",
        "INSERT INTO GetPoint (ID, PointType, H) VALUES (2, NULL, NULL)",
        "INSERT INTO GetPoint (ID, PointType, H, Dist) VALUES (3, '', -0.5, 1e300)",
        "INSERT INTO GetPoint (ID, Layer, H) VALUES (4, 'Road', 7)",
    };
    for (const char* sql : inserts) db.Call("Execute", {sql});
    const String fields[] = {"ID", "PointType", "Layer", "H", "Dist"};
    // The type is shown beside the value, so that an integer 7 and a double 7 do not pass as
    // equal. Null has a word of its own, to differ from an empty text.
    auto show = [](const Variant& V) { return VarIsNull(V) ? String("<null>") : VarToStr(V) + "/" + IntToStr(VarType(V)); };
    struct TCase {
        const char* Name;
        int Type;
        bool Edit;
    };
    const TCase cases[] = {{"dynaset", 2, false}, {"snapshot", 4, false}, {"dynaset in an edit", 2, true}};
    for (const TCase& c : cases) {
        const String sql = "Select ID, PointType, Layer, H, Dist From GetPoint Order By ID";
        Variant rs = db.Call("OpenRecordset", {sql, c.Type, 0, 3});
        // A second recordset over the same query is walked row by row, while the first is read in
        // one call.
        Variant walk = db.Call("OpenRecordset", {sql, c.Type, 0, 3});
        // Both recordsets get the same pending values and neither calls Update. The first row must
        // show them, and the rows after it the stored values.
        if (c.Edit) {
            rs.Call("Edit");
            Field(rs, "H").Put("Value", 55.5);
            Field(rs, "PointType").Put("Value", Null());
            walk.Call("Edit");
            Field(walk, "H").Put("Value", 55.5);
            Field(walk, "PointType").Put("Value", Null());
        }
        Variant rows = rs.Call("GetRows", {10});
        // Ten rows are asked for and four exist, so the high bound is 3.
        ASSERT_EQ(3, VarArrayHighBound(rows, 2)) << c.Name;
        for (int r = 0; r <= 3; ++r) {
            for (int f = 0; f < 5; ++f)
                EXPECT_EQ(show(Value(walk, fields[f])), show(VarArrayGet(rows, {f, r}))) << c.Name << " row " << r << " " << fields[f];
            // In the edit case this first move gives up the pending values, as GetRows has to do
            // when it passes the first row.
            walk.Call("MoveNext");
        }
        EXPECT_TRUE(rs.Get("EOF").AsBoolean()) << c.Name;
    }
}

// GetRows reading runs of rows straight from the engine's statements answers
// exactly what reading them row by row through the recordset answers: every
// value and its type, the rows stepped over, where the cursor ends, and what
// the recordset answers afterwards, with rows changed, deleted and added by
// others during the run, rows deleted through the recordset, an edit in
// progress, other orders, snapshots and runs longer than one read.
TEST_F(DaoEngineTest, GetRowsReadingRunsAnswersAsRowByRow)
{
    auto show = [](const Variant& V) { return VarIsNull(V) ? String("<null>") : VarToStr(V) + "/" + IntToStr(VarType(V)); };
    // The current record's ID and type, or the error reading them raises.
    auto current = [&](const Variant& Rs) {
        try {
            return show(Value(Rs, "ID")) + " " + show(Value(Rs, "PointType"));
        } catch (const EOleException& e) {
            return e.Message;
        }
    };
    // Inserts Count rows with ids Step apart. The remainder of i by 5 picks the values, so rows 5,
    // 10, 15 and so on hold nulls, and the others mix empty text, non-ASCII text, limits of whole
    // numbers and very large and small fractions.
    auto fill = [&](int Count, int Step) {
        for (int i = 1; i <= Count; ++i) {
            const String id = IntToStr(i * Step);
            const String kinds[] = {
                "NULL, NULL, NULL",
                "'', 0, -0.5",
                "'地形点', 101.25, 1e300",
                "'DGX', -2147483648, 2147483647",
                "'" + String(60, 'x').substr(0, 50) + "', 1e-300, 0",
            };
            db.Call("Execute", {"INSERT INTO GetPoint (ID, PointType, H, Dist) VALUES (" + id + ", " +
                                    kinds[static_cast<size_t>(i % 5)] + ")"});
        }
    };
    // One scenario: what is stored, how it is read and what happens between the first read and the
    // second. A null During means that nothing is disturbed.
    struct TCase {
        const char* Name;
        const char* Sql;
        int Type;
        int Rows, Step;   // rows inserted first, with ids Step apart
        int Ask;          // rows each GetRows asks for
        // Done after the first GetRows; rs is the recordset read.
        std::function<void(Variant& Db, Variant& Rs)> During;
    };
    const char* const all = "Select * From GetPoint";
    const char* const some = "Select ID, PointType, Layer, H, Dist From GetPoint";
    // Rows and Ask are chosen together. "Longer than a read", for example, stores 700 rows and
    // asks for 300 at a time, which gives runs of 300, 300 and 100. Where rows change, the ids
    // fall on both sides of the first run and of later run ends.
    const TCase cases[] = {
        {"plain", all, 2, 23, 1, 4, nullptr},
        {"one at a time", some, 2, 7, 1, 1, nullptr},
        {"ids far apart", some, 2, 20, 97, 3, nullptr},
        {"another order", "Select ID, PointType, H From GetPoint Order By ID DESC", 2, 20, 1, 6, nullptr},
        {"snapshot", all, 4, 20, 1, 6, nullptr},
        {"longer than a read", some, 2, 700, 1, 300, nullptr},
        {"deleted elsewhere", some, 2, 30, 1, 4,
         [](Variant& D, Variant&) { D.Call("Execute", {"DELETE FROM GetPoint WHERE ID IN (5, 6, 9, 12, 13, 30)"}); }},
        // Rows the condition leaves out lie between the recordset's rows; the
        // last rows of runs go, so a run meets a row past its end.
        {"a condition, the ends of runs deleted elsewhere",
         "Select ID, PointType, H From GetPoint Where PointType Is Not Null", 2, 40, 1, 4,
         [](Variant& D, Variant&) { D.Call("Execute", {"DELETE FROM GetPoint WHERE ID IN (9, 14, 18, 19, 38, 39)"}); }},
        {"every later row deleted elsewhere", some, 2, 12, 1, 4,
         [](Variant& D, Variant&) { D.Call("Execute", {"DELETE FROM GetPoint WHERE ID > 3"}); }},
        {"changed elsewhere", all, 2, 20, 1, 5,
         [](Variant& D, Variant&) {
             // The first read has already taken rows 1 to 5, so the change to row 2 comes too late
             // for it, while 6, 7 and 19 have still to be read.
             D.Call("Execute", {"UPDATE GetPoint SET PointType = '改', H = 7.5 WHERE ID IN (2, 6, 7, 19)"});
             D.Call("Execute", {"UPDATE GetPoint SET Layer = NULL, Dist = NULL WHERE ID > 10"});
         }},
        {"added elsewhere", some, 2, 10, 1, 3,
         [](Variant& D, Variant&) {
             Variant other = D.Call("OpenRecordset", {"GetPoint", 2, 0, 3});
             // The id 4000 lies far beyond the ten stored rows, and 5 repeats an id that is
             // already there.
             for (int id : {4000, 5}) {
                 other.Call("AddNew");
                 Field(other, "ID").Put("Value", id);
                 Field(other, "PointType").Put("Value", "新");
                 other.Call("Update");
             }
         }},
        {"deleted through the recordset", some, 2, 15, 1, 4,
         [](Variant&, Variant& Rs) {
             // After the first read of four the cursor is on ID 5. This deletes 5, moves on by two
             // and deletes 7, so the next read starts on a deleted record.
             Rs.Call("Delete");
             Rs.Call("MoveNext");
             Rs.Call("MoveNext");
             Rs.Call("Delete");
         }},
        {"edit in progress", all, 2, 15, 1, 4,
         [](Variant&, Variant& Rs) {
             // The edit is left open, so the next GetRows starts on a row with pending values.
             Rs.Call("Edit");
             Field(Rs, "H").Put("Value", 55.5);
             Field(Rs, "PointType").Put("Value", Null());
         }},
        {"edited through the recordset", some, 2, 12, 1, 4,
         [](Variant&, Variant& Rs) {
             // Here the edit of row 5 is completed, so the next read starts on a row changed by
             // the recordset itself.
             Rs.Call("Edit");
             Field(Rs, "PointType").Put("Value", "改");
             Field(Rs, "H").Put("Value", Null());
             Rs.Call("Update");
         }},
        {"deleted and rolled back", some, 2, 12, 1, 4,
         [this](Variant&, Variant& Rs) {
             // Rows 5 and 6 are deleted and brought back. The cursor is then set on row 2, so the
             // next read takes some rows a second time and must find the restored ones.
             ws.Call("BeginTrans");
             Rs.Call("Delete");
             Rs.Call("MoveNext");
             Rs.Call("Delete");
             ws.Call("Rollback");
             Rs.Call("MoveFirst");
             Rs.Call("MoveNext");
         }},
        // Rows gone from the keyset at the last places of runs, right after
        // a run, several side by side, and the last row: each run reads the
        // live rows that follow, no more than it asks for.
        {"deleted through a clone at the ends of runs", some, 2, 24, 1, 4,
         [](Variant&, Variant& Rs) {
             Variant clone = Rs.Call("Clone");
             // From the last place down, so that each place still counts from the first row.
             for (int place : {23, 16, 10, 8, 7}) {
                 clone.Call("MoveFirst");
                 clone.Call("Move", {place});
                 clone.Call("Delete");
             }
         }},
        {"deleted through a clone", some, 2, 12, 1, 4,
         [](Variant&, Variant& Rs) {
             Variant clone = Rs.Call("Clone");
             // The clone goes to the record the recordset stands on, then deletes the one after
             // it. The recordset's own cursor stays put in front of a gap.
             clone.Put("Bookmark", Rs.Get("Bookmark"));
             clone.Call("MoveNext");
             clone.Call("Delete");
         }},
        {"added through the recordset", some, 2, 8, 1, 3,
         [](Variant&, Variant& Rs) {
             // The row is added in the middle of the reading, through the very recordset being
             // read.
             Rs.Call("AddNew");
             Field(Rs, "ID").Put("Value", 77);
             Rs.Call("Update");
         }},
    };
    // Ways: GetRows reading runs, GetRows row by row, and GetRowsPacked both
    // ways, its cells read back as the variants they were packed from, then
    // with each row's bookmark after its fields: the bookmark must lead a
    // clone to the row's ID (ID is the first field of every query here).
    for (const TCase& c : cases) {
        // One transcript for each way. Ways 0 and 1 use GetRows, 2 and 3 GetRowsPacked, 4 and 5
        // GetRowsPacked with bookmarks; the even ones read runs and the odd ones go row by row.
        String seen[6];
        for (int way = 0; way < 6; ++way) {
            // Each way starts from the same fresh database.
            if (!VarIsEmpty(db)) db.Call("Close");
            // The old file has to go first, since copy_file without options fails when the target
            // exists. The database was closed just above.
            std::filesystem::remove(path);
            std::filesystem::copy_file(jettest::TemplatePath(), path);
            db = Open();
            fill(c.Rows, c.Step);
            daoauto::SetGetRowsReadsRuns(way % 2 == 0);
            // The guard puts the switch back however this pass ends, an exception included.
            auto restore = guard::on_exit([] { daoauto::SetGetRowsReadsRuns(true); });
            Variant rs = db.Call("OpenRecordset", {String(c.Sql), c.Type, 0, 3});
            String& out = seen[way];
            for (int read = 0; !rs.Get("EOF").AsBoolean(); ++read) {
                // The disturbance happens once, before the second read, and just when the first
                // read has not already reached the end.
                if (read == 1 && c.During) c.During(db, rs);
                Variant rows;
                try {
                    rows = way < 2 ? rs.Call("GetRows", {c.Ask})
                                   : rs.Call("GetRowsPacked", {c.Ask, Variant(way >= 4)});
                } catch (const EOleException& e) {
                    // A failed read is written to the transcript as well. The move that follows
                    // gets the loop past the failing place, where it might otherwise stay for
                    // good.
                    out += "error " + e.Message + "\n";
                    rs.Call("MoveNext");
                    continue;
                }
                if (way < 2) {
                    const int fields = VarArrayHighBound(rows, 1) + 1;
                    for (int r = 0; r <= VarArrayHighBound(rows, 2); ++r) {
                        for (int f = 0; f < fields; ++f) out += show(VarArrayGet(rows, {f, r})) + ";";
                        out += "\n";
                    }
                } else {
                    // The packed cells form one sequence, row after row, so the cell of row r and
                    // field f is at r times the number of columns, plus f.
                    const TVarPackReader cells(rows);
                    // With bookmarks the last column is not a field. It is left out of the
                    // transcript, which can then equal that of the other ways.
                    const size_t fields = cells.Columns() - (way >= 4 ? 1 : 0);
                    for (size_t r = 0; r < cells.Rows(); ++r) {
                        const size_t first = r * cells.Columns();
                        for (size_t f = 0; f < fields; ++f) out += show(cells.Value(first + f)) + ";";
                        if (way >= 4) {
                            // The bookmark is tried on a clone, because moving the recordset
                            // itself would disturb the reading under test.
                            Variant clone = rs.Call("Clone");
                            clone.Put("Bookmark", cells.Value(first + fields));
                            // Nothing is written when the bookmark leads to the right row. A wrong
                            // one adds text that the reference transcript does not have, so the
                            // comparison at the end fails.
                            if (show(Value(clone, "ID")) != show(cells.Value(first)))
                                out += " bookmark of " + show(Value(clone, "ID"));
                        }
                        out += "\n";
                    }
                }
                // The end flag or the current record goes in after each read, so ways that return
                // equal rows but leave the cursor in different places still differ.
                out += rs.Get("EOF").AsBoolean() ? String("EOF\n") : "at " + current(rs) + "\n";
            }
            // What the recordset answers afterwards, walked back from its end.
            rs.Call("MoveLast");
            for (; !rs.Get("BOF").AsBoolean(); rs.Call("MovePrevious")) out += current(rs) + ";";
            rs.Call("Close");
        }
        // Way 1, plain GetRows row by row, is the reference the other five are held to.
        EXPECT_EQ(seen[1], seen[0]) << c.Name;
        EXPECT_EQ(seen[1], seen[2]) << c.Name;
        EXPECT_EQ(seen[1], seen[3]) << c.Name;
        EXPECT_EQ(seen[1], seen[4]) << c.Name;
        EXPECT_EQ(seen[1], seen[5]) << c.Name;
        // Six empty transcripts would be equal too, so this makes sure that something was read.
        EXPECT_NE(String(), seen[0]) << c.Name;
    }
}

// GetRowsPacked answers what GetRows answers, value for value and type for
// type, for every kind of field, nulls, edge values and values another
// program stored in the wrong kind of column, read in runs and row by row.
TEST_F(DaoEngineTest, GetRowsPackedAnswersWhatGetRowsAnswers)
{
    // The template is replaced by a database with a single table, which has a column for each kind
    // of field.
    jet::Schema schema = jet::ParseSchema(R"(
table Kinds
  field ID     Long autonumber
  field Name   Text 50
  field Num    Integer
  field Small  Byte
  field Count  Long
  field Big    BigInt
  field Flag   YesNo
  field Amount Currency
  field Ratio  Single
  field Elev   Double
  field Code   Char 4
  field Day    Date
  field Tag    GUID
  field Data   Binary 16
  field Notes  Memo
)");
    // The same password as the template's, so that Open works here without arguments.
    schema.password = kPassword;
    std::filesystem::remove(path);
    jet::WriteDatabase(schema, path);
    {
        // The rows are written straight through SQLite, past the engine, because the engine would
        // convert or refuse values of the wrong kind.
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr));
        // Row 1 holds ordinary values, row 2 nulls beside its id, and row 3 empty texts and
        // limits, such as 5e-324, the smallest double above zero. Rows 4 to 6 put values into
        // columns of another kind.
        const char* const rows[] = {
            ("(1, 'ZK1', 7, 200, 2147483647, 9000000000, -1, 1.5, 0.25, -0.0, 'ab', 45293.25, "
             "'{0B4A4F2E-1111-4A4A-8888-000000000001}', x'00FF10', '说明')"),
            "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
            "(3, '', -32768, 0, -2147483648, -1, 0, -922337203685477, 1e300, 5e-324, '', -1, '', x'', '')",
            // Texts in number columns, numbers in text columns, fractions in whole-number columns.
            "(4, 12, 3.75, 2.5, 'seven', 'many', 'yes', '1,5', 'abc', '12.5', 1.25, 'day', 5, 'text', 7)",
            "(5, 1.25, '12', 255, 2.5, 2.5, 2, 3, 1e300, x'0102', x'FF00C3', 1.5, x'01', 3.5, x'41')",
            "(6, '钻孔', 1, 1, 9000000000, 1e300, 'maybe', 'abc', -0.0, 'inf', 'abcd', 1e300, NULL, 'ab', NULL)",
        };
        for (const char* r : rows)
            EXPECT_EQ(SQLITE_OK, sqlite3_exec(raw, (std::string("INSERT INTO Kinds VALUES ") + r).c_str(), nullptr,
                                              nullptr, nullptr)) << r << sqlite3_errmsg(raw);
        // The direct connection is closed before the engine opens the file.
        sqlite3_close(raw);
    }
    db = Open();
    // Binary values are compared by their raw bytes and all others by type and text, so a
    // difference in type alone shows up.
    auto described = [](const Variant& V) {
        if (const String* bytes = VarArrayBytesRef(V)) return IntToStr(VarType(V)) + " bytes " + *bytes;
        return VarIsNull(V) ? String("<null>") : IntToStr(VarType(V)) + " " + VarToStr(V);
    };
    // Types 2 and 4 are each read both in runs and row by row, which makes four combinations.
    for (int type : {2, 4}) {
        for (bool runs : {true, false}) {
            daoauto::SetGetRowsReadsRuns(runs);
            auto restore = guard::on_exit([] { daoauto::SetGetRowsReadsRuns(true); });
            // Two recordsets, because each call uses up the rows it reads. The order by ID keeps
            // row r the same in both.
            Variant a = db.Call("OpenRecordset", {"SELECT * FROM Kinds ORDER BY ID", type, 0, 3});
            Variant b = db.Call("OpenRecordset", {"SELECT * FROM Kinds ORDER BY ID", type, 0, 3});
            const Variant rows = a.Call("GetRows", {100});
            const TVarPackReader cells(b.Call("GetRowsPacked", {100}));
            // Fifteen columns are the table's fields alone: without the second argument no
            // bookmark column is added.
            ASSERT_EQ(15u, cells.Columns());
            ASSERT_EQ(6u, cells.Rows());
            ASSERT_EQ(5, VarArrayHighBound(rows, 2));
            for (size_t r = 0; r < cells.Rows(); ++r)
                for (size_t f = 0; f < cells.Columns(); ++f) {
                    const Variant v = VarArrayGet(rows, {static_cast<int>(f), static_cast<int>(r)});
                    const Variant p = cells.Value(r * cells.Columns() + f);
                    EXPECT_EQ(described(v), described(p)) << type << runs << " row " << r << " field " << f;
                    // Numbers bit for bit, beyond the digits a text shows.
                    if (VarType(v) == varDouble || VarType(v) == varSingle || VarType(v) == varDate) {
                        // Comparing bytes also tells -0.0 from 0.0, which the equality operator
                        // would treat as the same; row 1 stores -0.0 in Elev.
                        const double x = v.AsDouble(), y = p.AsDouble();
                        EXPECT_EQ(0, std::memcmp(&x, &y, sizeof x)) << type << runs << " row " << r << " field " << f;
                    }
                }
            EXPECT_TRUE(b.Get("EOF").AsBoolean());
        }
    }
}

TEST_F(DaoEngineTest, EditingThroughTheRecordset)
{
    db = Open();
    Variant rs = db.Call("OpenRecordset", {"Select * From GetPoint", 2, 0, 3});
    // BOF and EOF both true is how an empty recordset shows itself.
    EXPECT_TRUE(rs.Get("BOF").AsBoolean());
    EXPECT_TRUE(rs.Get("EOF").AsBoolean());
    EXPECT_EQ(0, rs.Get("EditMode").AsInteger());
    rs.Call("AddNew");
    // EditMode goes from 0 to 2 with AddNew, and is 1 during an Edit further down.
    EXPECT_EQ(2, rs.Get("EditMode").AsInteger());
    Field(rs, "ID").Put("Value", 1);
    Field(rs, "H").Put("Value", "101.5");   // text is converted to the field's type
    Field(rs, "PointType").Put("Value", "起点");
    rs.Call("Update");
    // LastModified is the bookmark of the row just added. The recordset is moved there before the
    // values are read back.
    Variant bm = rs.Get("LastModified");
    EXPECT_EQ(4, VarArrayHighBound(bm, 1) - VarArrayLowBound(bm, 1) + 1);
    rs.Put("Bookmark", bm);
    EXPECT_DOUBLE_EQ(101.5, Value(rs, "H").AsDouble());
    // The value was put in as text, yet it comes back as a double: the type is that of the field,
    // not of what was assigned.
    EXPECT_EQ(varDouble, VarType(Value(rs, "H")));
    EXPECT_EQ(varInteger, VarType(Value(rs, "ID")));
    EXPECT_TRUE(VarIsNull(Value(rs, "Memo")));
    rs.Call("Edit");
    EXPECT_EQ(1, rs.Get("EditMode").AsInteger());
    Field(rs, "Memo").Put("Value", "m");
    rs.Call("Update");
    // Moving by zero stays on the record; the value read after it is the one stored by Update.
    rs.Call("Move", {0});
    EXPECT_EQ("m", Value(rs, "Memo").AsString());
    EXPECT_EQ(1, rs.Get("RecordCount").AsInteger());
    EXPECT_EQ(0, rs.Get("AbsolutePosition").AsInteger());

    // Update ended the edit, so a field takes no value until Edit or AddNew is called again.
    EXPECT_EQ(WhatThrew([&] { Field(rs, "Angle").Put("Value", "北偏东145度30分20秒"); }),
              OleError("Update or CancelUpdate without AddNew or Edit."));
    EXPECT_EQ(3020, engine.Get("Errors").Call("Item", {0}).Get("Number").AsInteger());   // no Edit yet
    // The cursor stays on the deleted record. The recordset remains usable, but reading a field
    // there is an error until it moves.
    rs.Call("Delete");
    EOleException deleted("");
    EXPECT_EQ(WhatThrew([&] { Value(rs, "ID"); }, deleted), OleError("Record is deleted."));
    EXPECT_EQ("DAO.Recordset", deleted.Source);
    EXPECT_EQ(5003167, deleted.HelpContext);
    EXPECT_EQ(3167, engine.Get("Errors").Call("Item", {0}).Get("Number").AsInteger());
}

// UpdateRows writes what Edit, each field's Value, Update and MoveNext on
// each row would: from the current row on, an Empty value leaving its field,
// a row of Empty values left alone, a row deleted meanwhile stepped over.
TEST_F(DaoEngineTest, UpdateRowsWritesWhatEditingEachRowWould)
{
    db = Open();
    for (int i = 1; i <= 6; ++i)
        db.Call("Execute", {"INSERT INTO GetPoint (ID, H, Memo) VALUES (" + std::to_string(i) + ", " +
                                std::to_string(100 + i) + ", \"m" + std::to_string(i) + "\")", 128});
    // Reads the table through a new recordset. It orders by H because the tests change the ids and
    // leave H alone, so the rows keep their places in the text.
    auto stored = [&] {
        Variant all = db.Call("OpenRecordset", {"SELECT ID, H, Memo FROM GetPoint ORDER BY H", 4});
        String out;
        for (; !all.Get("EOF").AsBoolean(); all.Call("MoveNext"))
            out += VarToStr(Value(all, "ID")) + "/" + VarToStr(Value(all, "H")) + "/" + VarToStr(Value(all, "Memo")) + " ";
        return out;
    };
    // The order of these names is the order of the packed cells: ID first, then Memo.
    auto names = VarArrayOf({"ID", "Memo"});
    Variant rs = db.Call("OpenRecordset", {"SELECT * FROM GetPoint ORDER BY H", 2, 0, 3});
    // The row of H 104 goes after the recordset was opened: it takes no values.
    db.Call("Execute", {"DELETE * FROM GetPoint WHERE H=104", 128});
    // The cursor moves to H 102, which shows that UpdateRows starts at the current row and not at
    // the first one.
    rs.Call("MoveNext");   // from the second row on
    TVarPacker values;
    values.Integer(20);            // H 102: ID only
    values.Value(Variant());
    values.Value(Variant());       // H 103: nothing
    values.Value(Variant());
    values.Double(50.0);           // H 105 (104 is gone): both
    values.Value(Variant("五"));
    // Finish is told the number of columns, so the six cells become three rows.
    rs.Call("UpdateRows", {names, values.Finish(2)});
    // H 101 lies before the cursor and is untouched, 103 got empty values, and 104 is gone, so its
    // turn passed to 105.
    EXPECT_EQ(stored(), "1/101/m1 20/102/m2 3/103/m3 50/105/五 6/106/m6 ");
    EXPECT_EQ(106, Value(rs, "H").AsInteger()) << "the cursor stands on the row after the last one given";
    // The id was packed as the double 50.0 and is stored in the field's own integer type.
    EXPECT_EQ(varInteger, VarType(Value(db.Call("OpenRecordset", {"SELECT ID FROM GetPoint WHERE H=105", 4}), "ID")));

    // A row that refuses its value raises its error; the rows before it keep theirs.
    const struct {
        const char* Name;
        std::function<Variant()> Values;
        int Columns;
        Thrown Error;
        const char* Stored;
    } failures[] = {
        {"a text that is no number", [] {
             // The first row takes ID 7. The second is refused because its text is no number, and
             // the 7 stays.
             TVarPacker v;
             v.Integer(7);
             v.Value(Variant());
             v.Value(Variant("七"));   // into ID
             v.Value(Variant());
             return v.Finish(2);
         }, 2, OleError("Data type conversion error."), "7/101/m1 20/102/m2 3/103/m3 50/105/五 6/106/m6 "},
        {"more rows than the recordset holds", [] {
             TVarPacker v;
             // Five rows are left after the delete, so 90 to 94 are written and the sixth set of
             // values meets the end.
             for (int i = 0; i < 6; ++i) v.Integer(90 + i), v.Value(Variant());
             return v.Finish(2);
         }, 2, OleError("No current record."), "90/101/m1 91/102/m2 92/103/m3 93/105/五 94/106/m6 "},
        {"values that do not fill the fields", [] {
             TVarPacker v;
             // One column is packed for two names. This is refused as a whole before any row is
             // written, so the stored text is the same as in the case before.
             v.Integer(1);
             return v.Finish(1);
         }, 1, OleError("Invalid argument."), "90/101/m1 91/102/m2 92/103/m3 93/105/五 94/106/m6 "},
    };
    for (const auto& f : failures) {
        // The call before left the cursor further down, so each case starts again from the first
        // row.
        rs.Call("MoveFirst");
        EXPECT_EQ(WhatThrew([&] { rs.Call("UpdateRows", {names, f.Values()}); }), f.Error) << f.Name;
        EXPECT_EQ(stored(), f.Stored) << f.Name;
    }
    // A read-only recordset refuses before it writes anything.
    Variant snapshot = db.Call("OpenRecordset", {"GetPoint", 4});
    TVarPacker one;
    one.Integer(1);
    one.Value(Variant());
    EXPECT_EQ(WhatThrew([&] { snapshot.Call("UpdateRows", {names, one.Finish(2)}); }),
              OleError("Cannot update. Database or object is read-only."));
}

// Rows gone after the recordset was opened, wherever they stand among the
// rows given values, are stepped over: a row given values and one given
// none alike, several in a row, the row deleted through the recordset
// itself; values left when the rows run out raise "No current record."
// with the rows before written.
TEST_F(DaoEngineTest, UpdateRowsStepsOverRowsGoneWhereverTheyStand)
{
    // A row's ID and Memo, or nothing for a row left alone.
    using TRow = std::optional<std::pair<int, const char*>>;
    // Rows lists the values in turn for the rows that still exist. In "before a row left alone", H
    // 102 is gone: the first entry goes to 101, the empty one skips 103 and the third goes to 104.
    const struct {
        const char* Name;
        const char* Gone;      // the rows deleted elsewhere, by H
        bool DeleteFirst;      // the first row deleted through the recordset itself
        std::vector<TRow> Rows;
        // A default Thrown stands for a call that raises nothing.
        Thrown Error;
        const char* Stored;
    } cases[] = {
        {"nothing gone", "", false, {TRow({10, "a"}), std::nullopt, TRow({30, "c"})}, Thrown(),
         "10/101/a 2/102/m2 30/103/c 4/104/m4 5/105/m5 6/106/m6 "},
        {"before a row left alone", "102", false, {TRow({10, "a"}), std::nullopt, TRow({30, "c"})}, Thrown(),
         "10/101/a 3/103/m3 30/104/c 5/105/m5 6/106/m6 "},
        {"two before a row given values", "102, 103", false, {TRow({10, "a"}), TRow({20, "b"})}, Thrown(),
         "10/101/a 20/104/b 5/105/m5 6/106/m6 "},
        {"the first row, deleted through the recordset", "", true, {TRow({20, "b"}), std::nullopt, TRow({40, "d"})},
         Thrown(), "20/102/b 3/103/m3 40/104/d 5/105/m5 6/106/m6 "},
        {"the last rows, with values left", "105, 106", false,
         {std::nullopt, std::nullopt, std::nullopt, TRow({40, "d"}), TRow({50, "e"})},
         OleError("No current record."), "1/101/m1 2/102/m2 3/103/m3 40/104/d "},
        {"the last rows, with a row left alone left", "105, 106", false,
         {std::nullopt, std::nullopt, std::nullopt, TRow({40, "d"}), std::nullopt},
         OleError("No current record."), "1/101/m1 2/102/m2 3/103/m3 40/104/d "},
    };
    for (const auto& c : cases) {
        // The database is opened for the first case and shared by the others, so the table is
        // emptied and filled again each time.
        if (VarIsEmpty(db)) db = Open();
        db.Call("Execute", {"DELETE * FROM GetPoint", 128});
        for (int i = 1; i <= 6; ++i)
            db.Call("Execute", {"INSERT INTO GetPoint (ID, H, Memo) VALUES (" + std::to_string(i) + ", " +
                                    std::to_string(100 + i) + ", \"m" + std::to_string(i) + "\")", 128});
        Variant rs = db.Call("OpenRecordset", {"SELECT * FROM GetPoint ORDER BY H", 2, 0, 3});
        // Every row read once before, as the walk that gathers the values reads them.
        for (; !rs.Get("EOF").AsBoolean(); rs.Call("MoveNext")) Value(rs, "ID");
        // The walk above ended at EOF, so the cursor has to go back before the values are written.
        rs.Call("MoveFirst");
        // An empty text means that nothing is deleted elsewhere; an IN list without entries would
        // be no valid condition.
        if (*c.Gone) db.Call("Execute", {std::string("DELETE * FROM GetPoint WHERE H IN (") + c.Gone + ")", 128});
        // The cursor stays on the row it has just deleted, so UpdateRows begins on a dead record
        // and must move on to H 102.
        if (c.DeleteFirst) rs.Call("Delete");
        TVarPacker values;
        for (const TRow& row : c.Rows) {
            // A row to be left alone is still packed, as two empty cells, so that the rows after
            // it keep their places.
            values.Value(row ? Variant(row->first) : Variant());
            values.Value(row ? Variant(row->second) : Variant());
        }
        EXPECT_EQ(WhatThrew([&] { rs.Call("UpdateRows", {VarArrayOf({"ID", "Memo"}), values.Finish(2)}); }), c.Error)
            << c.Name;
        Variant all = db.Call("OpenRecordset", {"SELECT ID, H, Memo FROM GetPoint ORDER BY H", 4});
        String stored;
        for (; !all.Get("EOF").AsBoolean(); all.Call("MoveNext"))
            stored += VarToStr(Value(all, "ID")) + "/" + VarToStr(Value(all, "H")) + "/" + VarToStr(Value(all, "Memo")) + " ";
        EXPECT_EQ(stored, c.Stored) << c.Name;
    }
}

TEST_F(DaoEngineTest, ExecuteTransactionsAndRecordsAffected)
{
    db = Open();
    db.Call("Execute", {"INSERT INTO GetPoint (ID, H) VALUES (1, 0)", 128});
    db.Call("Execute", {"INSERT INTO GetPoint (ID, H) VALUES (2, 5)", 128});
    db.Call("Execute", {"UPDATE GetPoint SET H=1 WHERE H=0", 128});
    // Two rows exist and one has H 0, so the count is that of the last statement, not of the
    // inserts before it.
    EXPECT_EQ(1, db.Get("RecordsAffected").AsInteger());

    Variant rs = db.Call("OpenRecordset", {"GetPoint", 2, 0, 3});
    ws.Call("BeginTrans");
    // A second transaction opens inside the first. What the inner one commits still depends on the
    // outer one.
    ws.Call("BeginTrans");
    db.Call("Execute", {"DELETE * FROM GetPoint", 128});
    rs.Call("MoveFirst");
    rs.Call("AddNew");
    Field(rs, "ID").Put("Value", 3);
    rs.Call("Update");
    // This commits the inner level alone: the delete and the added row can still be undone by
    // rolling back the outer level.
    ws.Call("CommitTrans", {1});
    ws.Call("BeginTrans");
    EOleException failed("");
    // Altitude is left out though it is required, so the statement fails. The error comes from the
    // database, as its Source shows, and the transaction stays open for the rollbacks below.
    EXPECT_EQ(WhatThrew([&] { db.Call("Execute", {"INSERT INTO Histogram (ZKNumber) VALUES (\"ZK1\")", 128}); }, failed),
              OleError("The field 'Histogram.Altitude' cannot contain a Null value because the Required property for this "
                       "field is set to True.  Enter a value in this field."));
    EXPECT_EQ(3314, engine.Get("Errors").Call("Item", {0}).Get("Number").AsInteger());
    EXPECT_EQ("DAO.Database", failed.Source);
    ws.Call("Rollback");
    // The first Rollback ends the level opened after the commit. This one ends the outer level and
    // takes back the delete and the added row.
    ws.Call("Rollback");
    Variant check = db.Call("OpenRecordset", {"Select Count(*) As N, Sum(H) As S From GetPoint", 4});
    EXPECT_EQ(2, Value(check, "N").AsInteger());
    // Both original rows count again: H was changed from 0 to 1 before the transaction, and 1 + 5
    // = 6.
    EXPECT_DOUBLE_EQ(6, Value(check, 1).AsDouble());
    // The open recordset reads its rows again: the two rows are back, the added one is gone.
    EXPECT_EQ(2, rs.Get("RecordCount").AsInteger());
    rs.Call("MoveLast");
    EXPECT_EQ(2, Value(rs, "ID").AsInteger());
    // Both levels are closed, so one Rollback more has nothing to undo and raises an error.
    EXPECT_THROW(ws.Call("Rollback"), EOleException);
}

TEST_F(DaoEngineTest, FindSeekCloneSortAndFilter)
{
    db = Open();
    for (int i = 1; i <= 4; ++i)
        db.Call("Execute", {"INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"ZK"
                                + std::to_string(i) + "\", " + std::to_string(300 + i) + ", 10, \"1:100\", \"91 10\", \"\")", 128});
    Variant rs = db.Call("OpenRecordset", {"Histogram", 2, 0, 3});
    // The clone searches with a cursor of its own; the recordset itself stays where it is until it
    // is given the clone's bookmark.
    Variant clone = rs.Call("Clone");
    clone.Call("MoveFirst");
    // The stored text is "ZK3", so the search ignores case.
    clone.Call("FindFirst", {"([ZKNumber]  = \"zk3\")"});
    EXPECT_FALSE(clone.Get("NoMatch").AsBoolean());
    rs.Put("Bookmark", clone.Get("Bookmark"));
    EXPECT_EQ("ZK3", Value(rs, "ZKNumber").AsString());
    // Positions count from zero, so the third row is at 2.
    EXPECT_EQ(2, clone.Get("AbsolutePosition").AsInteger());
    clone.Call("FindNext", {"([ZKNumber]  = \"zk3\")"});
    // One row matches, so the next search finds none and says so through NoMatch, not through an
    // error.
    EXPECT_TRUE(clone.Get("NoMatch").AsBoolean());
    clone.Call("Close");

    rs.Put("Filter", "([ZKNumber] LIKE LCASE(\"zk*\")) AND Altitude > 302");
    rs.Put("Sort", "[Altitude] DESC ");
    // Filter and Sort take effect in a recordset opened from this one. Altitudes 303 and 304 pass
    // the filter, and the descending order puts ZK4 first.
    Variant sorted = rs.Call("OpenRecordset", {2, 0});
    EXPECT_EQ(2, sorted.Get("RecordCount").AsInteger());
    EXPECT_EQ("ZK4", Value(sorted, 0).AsString());
    Variant snap = sorted.Call("OpenRecordset", {4, 2});
    EXPECT_FALSE(snap.Get("Updatable").AsBoolean());

    // Opened by table name with no type given, this becomes type 1, the kind that Index and Seek
    // are used on below.
    Variant table = db.Call("OpenRecordset", {"SectionLine"});
    EXPECT_EQ(1, table.Get("Type").AsInteger());
    db.Call("Execute", {"INSERT INTO SectionLine (SectionNumber) VALUES (\"S1\")", 128});
    db.Call("Execute", {"INSERT INTO SectionLine (SectionNumber) VALUES (\"S2\")", 128});
    // The two rows were inserted after the recordset was opened, so it is queried again before the
    // search.
    table.Call("Requery");
    // Seek compares with the fields of the chosen index, so the index is named first. The rows
    // were inserted without an ID, and the second one was numbered 2.
    table.Put("Index", "PrimaryKey");
    table.Call("MoveFirst");
    table.Call("Seek", {"=", 2});
    EXPECT_FALSE(table.Get("NoMatch").AsBoolean());
    EXPECT_EQ("S2", Value(table, "SectionNumber").AsString());
    EXPECT_EQ(1, db.Get("TableDefs").Call("Item", {"SectionLine"}).Get("Indexes").Call("Item", {"PrimaryKey"}).Get("Fields").Get("Count").AsInteger());
}

TEST_F(DaoEngineTest, MembersOutsideTheProgramSayNotSupported)
{
    db = Open();
    // The member is known by name and its refusal is an ordinary engine error with a text, which a
    // caller can catch like the others.
    EXPECT_EQ(WhatThrew([&] { ws.Call("OpenConnection", {"x", 1, false, ";"}); }),
              OleError("Operation is not supported for this type of object."));
    EXPECT_THROW(engine.Call("CompactDatabase", {path, path}), EOleException);
    EXPECT_THROW(db.Get("TableDefs").Call("Append", {1}), EOleException);
}

}  // namespace
