// What the components send to the engine: every call by member name goes
// through a recording stand-in wrapped around the real engine, so a test can
// see the members called, their order and the arguments given.

#include <memory>
#include <vector>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/Streams.h"
#include "platform/ole/Automation.h"
#include "platform/ole/VariantPack.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

// One call as the engine received it.
struct TEngineCall {
    String Name;
    TDispatchKind Kind;
    std::vector<Variant> Args;
    Variant Value;
};

using TCallLog = std::vector<TEngineCall>;

// Forwards every call to the engine object it wraps and logs it; objects the
// engine hands out come back wrapped too, and wrapped objects passed as
// arguments reach the engine unwrapped.
class TRecordingObject : public IDispatchObject {
public:
    TRecordingObject(std::shared_ptr<IDispatchObject> Inner, std::shared_ptr<TCallLog> Log)
        : FInner(std::move(Inner)), FLog(std::move(Log))
    {
    }

    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        std::vector<Variant> args;
        for (int i = 0; i < Args.Count(); ++i) args.push_back(Unwrap(Args[i]));
        FLog->push_back({Name, Kind, args, Value});
        Variant result = DispatchInvoke(*FInner, Name, Kind, args, Unwrap(Value));
        if (VarType(result) != varDispatch) return result;
        return Variant(std::make_shared<TRecordingObject>(result.AsDispatch(), FLog));
    }
    String DispatchSource() const override { return FInner->DispatchSource(); }

private:
    static Variant Unwrap(const Variant& V)
    {
        if (VarType(V) != varDispatch) return V;
        auto* wrapped = dynamic_cast<TRecordingObject*>(V.AsDispatch().get());
        return wrapped ? Variant(wrapped->FInner) : V;
    }

    std::shared_ptr<IDispatchObject> FInner;
    std::shared_ptr<TCallLog> FLog;
};

// The fixture's database made again on a recording engine.
class DaoEngineCallsTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        auto log = calls;
        ConnectThrough([log] { return std::make_shared<TRecordingObject>(NewDaoEngine("3.6"), log); });
        for (int i = 1; i <= 3; ++i)
            Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i) + ".5)");
    }

    // The calls made by Body, as "Name" for reads and calls and "Name=" for
    // writes, with the arguments of calls in brackets.
    template <typename F>
    String CallsOf(F&& Body)
    {
        calls->clear();
        Body();
        String out;
        for (const TEngineCall& c : *calls) {
            if (!out.empty()) out += " ";
            out += c.Name;
            if (c.Kind == TDispatchKind::Put) out += "=" + ValueText(c.Value);
            if (c.Kind == TDispatchKind::Call && !c.Args.empty()) {
                out += "(";
                for (size_t i = 0; i < c.Args.size(); ++i) out += (i ? "," : "") + VarToStr(c.Args[i]);
                out += ")";
            }
        }
        return out;
    }

    // A value written to the engine with its kind; arrays (bookmarks) unshown.
    static String ValueText(const Variant& V)
    {
        switch (VarType(V)) {
        case varNull: return "null";
        case varDouble: return VarToStr(V) + ":double";
        case varInteger: case varSmallint: case varInt64: return VarToStr(V) + ":int";
        case varBoolean: return VarToStr(V) + ":bool";
        case varString: case varOleStr: return VarToStr(V) + ":text";
        case varDate: return VarToStr(V) + ":date";
        default: return String();
        }
    }

    // The options argument of the last OpenRecordset call on the database.
    int OpenedWithOptions()
    {
        for (auto it = calls->rbegin(); it != calls->rend(); ++it)
            if (SameText(it->Name, "OpenRecordset") && it->Args.size() == 4) return it->Args[2].AsInteger();
        return -1;
    }

    std::shared_ptr<TCallLog> calls = std::make_shared<TCallLog>();
};

}  // namespace

// Each open option has its own engine value: forward-only is 256, never the
// append-only 8 (which would open a recordset that shows no rows).
TEST_F(DaoEngineCallsTest, OpenOptionsReachTheEngineAsTheirOwnValues)
{
    struct TCase {
        TOOSet Options;
        int Sent;
    };
    const TCase cases[] = {
        {TOOSet(), 0},
        {TOOSet{dbForwardOnly}, 256},
        {TOOSet{dbAppendOnly}, 8},
        {TOOSet{dbAppendOnly, dbForwardOnly}, 264},
        {TOOSet{dbReadOnly, dbForwardOnly, dbSeeChanges}, 772},
        {TOOSet{dbDenyWrite, dbFailOnError, dbExecDirect}, 2177},
    };
    for (const TCase& c : cases) {
        TDaoTable* t = NewTable("", "Borehole");
        t->SetOpenOptions(c.Options);
        calls->clear();
        t->Open();
        EXPECT_EQ(c.Sent, OpenedWithOptions()) << c.Sent;
        t->Close();
    }
}

// A walk asks the engine to idle before every fetch, then reads the
// bookmark and every field's value of the record it stands on; once it has
// gone on for a few records it reads the values of the rows ahead in one
// run and steps back to the record.
TEST_F(DaoEngineCallsTest, AWalkIdlesBeforeEveryFetch)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    const String fetch = "Idle(1) Idle(8) Bookmark Value Value";
    const String run = "Idle(1) Idle(8) Bookmark AbsolutePosition GetRowsPacked(16,True) EOF RecordCount Move(-1)";
    EXPECT_EQ("BOF MoveFirst MovePrevious EOF MoveNext EOF " + fetch +
                  " EOF MoveNext EOF " + fetch + " EOF MoveNext EOF " + run + " EOF MoveNext EOF",
              CallsOf([&] {
                  t->First();
                  while (!t->GetEOF()) {
                      t->FieldByName("ZKNumber")->GetAsString();
                      t->FieldByName("Depth")->GetAsFloat();
                      t->Next();
                  }
              }));
}

// The rows of a run are served from it: the engine is only moved on, since
// the run brought each row's values and bookmark and was read after an idle,
// and only when the recordset is next used, by all the rows served at once.
TEST_F(DaoEngineCallsTest, RowsReadAheadAreNotFetchedAgain)
{
    for (int i = 4; i <= 5; ++i)
        Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i) + ".5)");
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    const String fetch = "Idle(1) Idle(8) Bookmark Value Value";
    const String run = "Idle(1) Idle(8) Bookmark AbsolutePosition GetRowsPacked(16,True) EOF RecordCount Move(-3)";
    std::vector<String> seen;
    std::vector<TBookmark> marks;
    EXPECT_EQ("BOF MoveFirst MovePrevious EOF MoveNext EOF " + fetch + " EOF MoveNext EOF " + fetch +
                  " EOF MoveNext EOF " + run + " Move(2) EOF MoveNext EOF",
              CallsOf([&] {
                  for (t->First(); !t->GetEOF(); t->Next()) {
                      seen.push_back(t->FieldByName("ZKNumber")->GetAsString());
                      marks.push_back(t->GetBookmark());
                  }
              }));
    EXPECT_EQ(seen, (std::vector<String>{"ZK1", "ZK2", "ZK3", "ZK4", "ZK5"}));
    // The bookmarks the run brought lead back to their rows.
    for (size_t i = marks.size(); i-- > 0;) {
        t->GotoBookmark(marks[i]);
        EXPECT_EQ(t->FieldByName("ZKNumber")->GetAsString(), seen[i]);
    }
    for (TBookmark& m : marks) t->FreeBookmark(m);
}

// The engine calls of editing, appending and the table stream, in order: an
// edit writes only the field that changed, an append every field it was
// given, each with its value's own type; a fetch follows every post.
TEST_F(DaoEngineCallsTest, EditsAppendsAndTableStreamsCallTheEngineInOrder)
{
    const String idle = "Idle(1) Idle(8)";
    const String fetch = idle + " Bookmark Value Value";
    const String afterUpdate = "LastModified Bookmark= AbsolutePosition " + idle + " BOF EOF " + fetch;
    const String posted = "Update " + afterUpdate;
    // A posted insert first goes to the last record (nothing to do in a table that was empty).
    const String toLast = " BOF MoveLast RecordCount MoveNext";
    auto inserted = [&](bool WasEmpty) { return "Update" + (WasEmpty ? String(" BOF EOF") : toLast) + " " + afterUpdate; };
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->First();
    EXPECT_EQ("EditMode Edit " + fetch + " EditMode Value=7.25:double " + posted, CallsOf([&] {
                  t->Edit();
                  t->FieldByName("Depth")->SetAsFloat(7.25);
                  t->Post();
              }));
    EXPECT_EQ("EditMode " + idle + toLast + " EditMode AddNew Value=ZK9:text Value=9.5:double " + inserted(false),
              CallsOf([&] {
                  t->Append();
                  t->FieldByName("ZKNumber")->SetAsString("ZK9");
                  t->FieldByName("Depth")->SetAsFloat(9.5);
                  t->Post();
              }));
    Exec("DELETE FROM Borehole WHERE ZKNumber = \"ZK9\"");
    t->Close();
    t->Open();

    TMemoryStream image;
    // A walk that an event watches fetches record after record; one that
    // nothing watches reads the rows in a run (packed, when every value can
    // go straight to the stream), and idles after each as well.
    const String restore = " BOF Bookmark= BOF EOF " + fetch;
    t->AfterScroll = [](TDataSet*) {};
    const String run = idle + " Bookmark AbsolutePosition GetRowsPacked(16,True) EOF RecordCount Move(-1)";
    EXPECT_EQ("BOF MoveFirst MoveLast RecordCount Bookmark= BOF MoveFirst MovePrevious EOF MoveNext EOF " +
                  fetch + " EOF MoveNext EOF " + fetch + " " + idle + " EOF MoveNext EOF " + run + " " + idle +
                  " EOF MoveNext EOF " + idle + restore,
              CallsOf([&] { t->WriteTableStream(&image); }));
    t->AfterScroll = nullptr;
    const std::string watchedImage(reinterpret_cast<const char*>(image.GetMemory()), static_cast<size_t>(image.GetSize()));
    image.Clear();
    EXPECT_EQ("BOF MoveFirst GetRowsPacked(256) " + idle + " " + idle + " EOF " + idle + restore,
              CallsOf([&] { t->WriteTableStream(&image); }));
    EXPECT_EQ(watchedImage, std::string(reinterpret_cast<const char*>(image.GetMemory()), static_cast<size_t>(image.GetSize())));

    image.SetPosition(0);
    // With events that watch every record (here one after each post and one
    // before each deletion), each record goes through the dataset's deletion,
    // which shows the next one; the first record read goes into the emptied
    // table, the others after the last one.
    String expected = "BeginTrans BOF BOF BOF MoveFirst MovePrevious EOF MoveNext EOF " + fetch;
    for (int i = 0; i < 3; ++i) expected += " Delete " + idle + " MoveNext EOF BOF EOF" + (i < 2 ? " " + fetch : "");
    expected += " BOF BOF EOF EOF EOF Requery BOF EOF EOF EOF";
    const char* const depths[] = {"7.25", "2.5", "3.5"};
    for (int i = 0; i < 3; ++i)
        expected += " EditMode " + idle + (i == 0 ? " BOF EOF" : toLast) + " EditMode AddNew Value=ZK" +
                    IntToStr(i + 1) + ":text Value=" + depths[i] + ":double " + inserted(i == 0) + " " + idle;
    t->AfterPost = [](TDataSet*) {};
    t->BeforeDelete = [](TDataSet*) {};
    EXPECT_EQ(expected + " CommitTrans(1)", CallsOf([&] { t->ReadTableStream(&image, 1); }));

    // With nothing watching, the recordset deletes its rows in one call and
    // adds the new ones without the dataset fetching a record between, and
    // the table goes to the last record added once at the end.
    t->AfterPost = nullptr;
    t->BeforeDelete = nullptr;
    image.SetPosition(0);
    expected = "BeginTrans BOF BOF DeleteAll " + idle;
    expected += " Requery BOF EOF EOF EOF EditMode " + idle;
    for (int i = 0; i < 3; ++i)
        expected += " AddNew Value=ZK" + IntToStr(i + 1) + ":text Value=" + depths[i] + ":double Update " + idle;
    expected += " LastModified Bookmark= BOF MoveLast RecordCount MoveNext BOF MovePrevious BOF " + fetch;
    EXPECT_EQ(expected + " CommitTrans(1)", CallsOf([&] { t->ReadTableStream(&image, 1); }));
}

// Posting an edit that changed nothing still updates the record, with no value written.
TEST_F(DaoEngineCallsTest, AnUnchangedEditIsUpdatedWithNothingAssigned)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->First();
    const String sent = CallsOf([&] {
        t->Edit();
        t->Post();
    });
    EXPECT_NE(String::npos, sent.find("Edit")) << sent;
    EXPECT_NE(String::npos, sent.find("EditMode Update")) << sent;
    EXPECT_EQ(String::npos, sent.find("Value=")) << sent;
}

// A stored table opened as it is, sorted, filtered or both reads its rows
// once: one recordset, never requeried, opened from the statement the engine would have made of the
// table's own recordset, with the rows in the order and under the condition
// asked for, and editable as before.
TEST_F(DaoEngineCallsTest, ATableOpensOneRecordsetSortedOrFilteredOrNot)
{
    Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK0\", 9.5)");
    const struct {
        const char* Name;
        const char* Sort;
        const char* Filter;
        int Type;
        std::vector<String> Rows;
    } cases[] = {
        {"neither", "", "", dao::dbOpenDynaset, {"ZK1", "ZK2", "ZK3", "ZK0"}},
        {"sorted", "Depth DESC", "", dao::dbOpenDynaset, {"ZK0", "ZK3", "ZK2", "ZK1"}},
        {"filtered", "", "Depth > 2", dao::dbOpenDynaset, {"ZK2", "ZK3", "ZK0"}},
        {"sorted and filtered", "Depth", "Depth < 3", dao::dbOpenDynaset, {"ZK1", "ZK2"}},
        {"a table-type table sorted", "ZKNumber DESC", "", dao::dbOpenTable, {"ZK3", "ZK2", "ZK1", "ZK0"}},
    };
    for (const auto& c : cases) {
        TDaoTable* t = NewTable("", "borehole");   // named as the user typed it
        t->SetTableType(c.Type);
        if (*c.Sort) t->SetSortedByText(c.Sort);
        if (*c.Filter) {
            t->SetFilter(c.Filter);
            t->SetFilteredProp(true);
        }
        calls->clear();
        t->Open();
        // (A table-type table also counts its records on a snapshot copy,
        // opened with its type alone: that is its count, not its rows.)
        // Nor is its keyset read again by a requery.
        int opened = 0;
        for (const TEngineCall& call : *calls)
            opened += (SameText(call.Name, "OpenRecordset") && call.Args.size() != 1) || SameText(call.Name, "Requery");
        EXPECT_EQ(opened, 1) << c.Name;
        EXPECT_EQ(Column(t, "ZKNumber"), c.Rows) << c.Name;
        t->First();
        t->Edit();
        t->FieldByName("Depth")->SetAsFloat(50);
        t->Post();
        EXPECT_EQ(t->FieldByName("Depth")->GetAsFloat(), 50) << c.Name;
        delete t;
        Exec("UPDATE Borehole SET Depth = 9.5 WHERE ZKNumber = \"ZK0\"");
        for (int i = 1; i <= 3; ++i)
            Exec("UPDATE Borehole SET Depth = " + IntToStr(i) + ".5 WHERE ZKNumber = \"ZK" + IntToStr(i) + "\"");
    }
}

// Records given new values in one run: the engine writes them in one call
// when nothing watches the records one by one, and the dataset's own edit
// and post runs for each record that changes when something does; both
// leave the same rows, and the table shows them at once.
TEST_F(DaoEngineCallsTest, UpdateRecordsWritesInOneCallWhenNothingWatches)
{
    for (const bool watched : {false, true}) {
        Exec("DELETE * FROM Borehole");
        for (int i = 1; i <= 4; ++i)
            Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i) + ".5)");
        TDaoTable* t = NewTable("", "Borehole");
        t->SetSortedByText("ZKNumber DESC");
        int posts = 0;
        if (watched) t->AfterPost = [&](TDataSet*) { ++posts; };
        t->Open();
        TVarPacker values;
        values.Double(40);   // ZK4
        values.Value(Variant());
        values.Value(Variant());   // ZK3: nothing
        values.Value(Variant());
        values.Value(Variant());   // ZK2: its name only
        values.Value(Variant("ZK22"));
        calls->clear();
        t->UpdateRecords({t->FieldByName("Depth"), t->FieldByName("ZKNumber")}, values);
        int updateRows = 0, updates = 0;
        for (const TEngineCall& call : *calls) {
            updateRows += SameText(call.Name, "UpdateRows");
            updates += SameText(call.Name, "Update");
        }
        EXPECT_EQ(updateRows, watched ? 0 : 1) << watched;
        EXPECT_EQ(updates, watched ? 2 : 0) << watched;
        EXPECT_EQ(posts, watched ? 2 : 0);
        EXPECT_EQ(t->FieldByName("Depth")->GetAsFloat(), 40) << "the first record shows its new value at once";
        EXPECT_EQ(Column(t, "Depth"), (std::vector<String>{"40", "3.5", "2.5", "1.5"})) << watched;
        EXPECT_EQ(Column(t, "ZKNumber"), (std::vector<String>{"ZK4", "ZK3", "ZK22", "ZK1"})) << watched;
        delete t;
    }
}
