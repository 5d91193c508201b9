// A forward walk, and the table stream's writer, read the rows ahead in runs. Whatever happens during
// the walk (rows deleted or changed elsewhere, edits through the table,
// jumps back and forth, another order), it must see exactly what a walk
// fetching field by field sees: each scenario runs both ways on a database
// made afresh and the records seen are compared.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "tests/dao/DaoFixture.h"
#include "dao/DaoCommon.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

const char* const kWalkColumns = "ID, Name, Num, Flag, Amount, Elev, Day, Stamp, Tm";
constexpr int kWalkRows = 700;

// An encrypter that changes nothing: texts pass through it unchanged, and a
// table with one fetches its records field by field.
class TWalkSameEncrypter : public TComponent {
public:
    using TComponent::TComponent;
    String Text;
};

const bool WalkEncrypterPublished = [] {
    auto isSame = [](const TObject& O) { return dynamic_cast<const TWalkSameEncrypter*>(&O) != nullptr; };
    auto get = [](TObject& O) { return static_cast<TWalkSameEncrypter&>(O).Text; };
    auto set = [](TObject& O, const String& V) { static_cast<TWalkSameEncrypter&>(O).Text = V; };
    RegisterStrProp("EncodedString", isSame, get, set);
    RegisterStrProp("DecodedString", isSame, get, set);
    return true;
}();

// A table whose fields read every value through the native buffer.
class TWalkBufferedTable : public TDaoTable {
public:
    using TDaoTable::TDaoTable;
    bool PeekFieldValue(TField*, TFieldValueRef&) override { return false; }
};

// Every read a program makes of a field, as one line: nullness, text, display
// text, variant, and the number for number fields.
String WalkReadings(TDataSet* T)
{
    String line;
    for (int i = 0; i < T->GetFieldCount(); ++i) {
        TField* f = T->Fields(i);
        line += f->IsNull() ? " <null>" : " =";
        line += " " + f->GetAsString() + " [" + f->GetDisplayText() + "] " + VarToStrDef(f->GetAsVariant(), "<null>");
        if (dynamic_cast<TFloatField*>(f)) line += " " + FloatToStr(f->GetAsFloat());
        if (dynamic_cast<TIntegerField*>(f)) line += " " + IntToStr(f->GetAsInteger()) + " " + FloatToStr(f->GetAsFloat());
        // A text read as a number: the number, or what refuses it.
        if (dynamic_cast<TStringField*>(f)) {
            for (const auto& read : {std::function<String()>([f] { return FloatToStr(f->GetAsFloat()); }),
                                     std::function<String()>([f] { return IntToStr(f->GetAsInteger()); })}) {
                try {
                    line += " " + read();
                } catch (const Exception& E) {
                    line += " refused: " + E.Message;
                }
            }
        }
    }
    return line;
}

// A view of many records of a table at once, as a grid holds them; it lets
// go of the table when it goes.
struct TManyRecordsView {
    explicit TManyRecordsView(TDataSet* Table)
    {
        Source.SetDataSet(Table);
        Link.SetDataSource(&Source);
        Link.SetBufferCount(40);
    }
    ~TManyRecordsView()
    {
        Link.SetDataSource(nullptr);
        Source.SetDataSet(nullptr);
    }
    TDataSource Source{nullptr};
    TDataLink Link;
};

// What Read answers for each record View holds, the view left on the record
// it stood on.
String ViewReadings(TDataLink& View, const std::function<String()>& Read)
{
    String line;
    const int active = View.GetActiveRecord();
    for (int r = 0; r < View.GetRecordCount(); ++r) {
        View.SetActiveRecord(r);
        line += Read() + ";";
    }
    View.SetActiveRecord(active);
    return line;
}

class DaoTableWalkTest : public DaoFixture {
protected:
    // Rows of every kind of value, nulls in every column, texts in the
    // system's code page, numbers at their edges.
    void Fill()
    {
        TDaoTable* t = NewTable("tableFill", "Kinds");
        t->Open();
        db->BeginTrans();
        const double elevs[] = {0.0, -1.5, 1e308, 5e-324, -2.25e-10, 123456.789};
        for (int i = 1; i <= kWalkRows; ++i) {
            const bool nulls = i % 11 == 0;
            const String name = i % 5 == 0 ? "钻孔" + IntToStr(i) : i % 7 == 0 ? String("") : "ZK" + IntToStr(i);
            t->AppendRecord({Variant(), nulls ? Null() : Variant(name),
                             nulls ? Null() : Variant(i % 3 ? (i * 97) % 65536 - 32768 : -i),
                             nulls ? Null() : Variant(i % 2 == 0), nulls ? Null() : Variant(i * 0.0001 - 0.03),
                             i % 13 == 0 ? Null() : Variant(elevs[i % 6] + i),
                             nulls ? Null() : VarFromDateTime(EncodeDate(1899 + i % 200, 1 + i % 12, 1 + i % 28)),
                             nulls ? Null() : VarFromDateTime(i * 10.37),
                             i % 4 == 0 ? Null() : VarFromDateTime((i % 86400) / 86400.0)});
        }
        db->CommitTrans();
        delete t;
    }

    // The database made again, filled alike.
    void Afresh()
    {
        TearDown();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
        SetUp();
        Connect();
        Fill();
    }

    // A dynaset of the table's columns that the walk can read in runs (no
    // memo or blob), in the given order; Plain makes it fetch field by field.
    TDaoTable* WalkTable(bool Plain, const String& Order)
    {
        TDaoTable* t = NewTable("tableWalk", "");
        t->SetSQLText(String("SELECT ") + kWalkColumns + " FROM Kinds" + (Order.empty() ? "" : " ORDER BY " + Order));
        if (Plain) t->SetEncrypter(new TWalkSameEncrypter(t));
        t->Open();
        return t;
    }

    // A table of Sql, not open yet, whose fields take its values straight
    // (K == 0) or through the native buffer.
    TDaoTable* StraightOrBuffered(int K, const String& Sql)
    {
        TDaoTable* t = K == 0 ? new TDaoTable(owner.get()) : new TWalkBufferedTable(owner.get());
        t->SetDatabase(db);
        t->SetSQLText(Sql);
        return t;
    }

    // What the walk saw, one line per record: its bookmark and every value
    // with its nullness.
    static String Seen(TDaoTable* T)
    {
        const TBookmark mark = T->GetBookmark();
        int32_t bookmark = 0;
        std::memcpy(&bookmark, mark.data(), std::min<size_t>(4, mark.size()));
        String line = IntToStr(bookmark) + ":";
        for (int i = 0; i < T->GetFieldCount(); ++i) {
            TField* f = T->Fields(i);
            line += f->IsNull() ? String(" <null>") : " " + f->GetAsString();
        }
        return line;
    }
};

// One walk: Step runs before the walk moves on from its n-th record, and may
// move, edit or write elsewhere; the walk ends at the end of the table or
// after Limit steps.
struct TWalkCase {
    const char* Name;
    const char* Order;
    std::function<void(TDaoTable*, int)> Step;
};

void WalkNoStep(TDaoTable*, int) {}

// Steps after which a walk looks at the recordset: each look ends the steps
// served since the one before, so the gaps between them vary, and some fall
// at the edges of the runs read ahead.
bool WalkLooks(int N)
{
    static const std::vector<int> looks = {0, 1, 2, 3, 4, 5, 18, 19, 20, 21, 50, 51, 52, 53, 100, 500, 501, 699};
    return std::find(looks.begin(), looks.end(), N) != looks.end();
}

// The recordset stands on the record the walk reached, and reads its values.
void ExpectRecordsetOnTheRecord(TDaoTable* T, int N)
{
    const Variant& rs = T->GetRecordset();
    const TBookmark mark = T->GetBookmark();
    int32_t bookmark = 0;
    std::memcpy(&bookmark, mark.data(), std::min<size_t>(4, mark.size()));
    EXPECT_EQ(DaoBookmarkToInt(rs.Get("Bookmark")), bookmark) << "step " << N;
    EXPECT_EQ(VarToStrDef(rs.Get("Fields").Call("Item", {Variant("ID")}).Get("Value"), "<null>"),
              T->FieldByName("ID")->GetAsString())
        << "step " << N;
}

}  // namespace

TEST_F(DaoTableWalkTest, ReadingAheadSeesWhatAFetchByFieldSees)
{
    const TWalkCase cases[] = {
        {"plain walk", "", WalkNoStep},
        {"other order", "Elev DESC, ID", WalkNoStep},
        {"rows deleted elsewhere before the walk",
         "",
         [this](TDaoTable*, int n) {
             if (n == 0) Exec("DELETE FROM Kinds WHERE ID IN (3, 40, 41, 42, 300, 699)");
         }},
        {"rows changed, deleted and added elsewhere while walking",
         "",
         [this](TDaoTable*, int n) {
             if (n == 20) Exec("UPDATE Kinds SET Name = \"改\", Elev = 2.5 WHERE ID IN (19, 25, 60, 400)");
             if (n == 30) Exec("DELETE FROM Kinds WHERE ID IN (35, 36, 500)");
             if (n == 310) Exec("INSERT INTO Kinds (Name, Elev) VALUES (\"new\", 1)");
             if (n == 320) Exec("UPDATE Kinds SET Num = 1 WHERE ID > 330");
         }},
        {"the walk edits and deletes as it goes",
         "",
         [](TDaoTable* T, int n) {
             if (n % 7 == 3) {
                 T->Edit();
                 T->FieldByName("Elev")->SetAsFloat(n * 1.25);
                 T->FieldByName("Name")->SetAsString("编辑" + IntToStr(n));
                 T->Post();
             }
             if (n % 50 == 49) T->Delete();
         }},
        {"jumps back and forth",
         "",
         [](TDaoTable* T, int n) {
             if (n == 40) T->Prior();
             if (n == 41) T->MoveBy(-5);
             if (n == 90) T->MoveBy(-60);
             if (n == 120) T->SetRecNo(400);
             if (n == 130) T->MoveBy(250);
             if (n == 140) T->GetRecordCount();
             if (n == 150) T->Locate("ID", 20, {});
         }},
        // Whatever looks at the recordset finds it on the record the walk
        // reached, however many steps were served from the rows read ahead,
        // and after a write elsewhere (which may change the rows it holds).
        {"the recordset looked at now and then",
         "",
         [](TDaoTable* T, int n) {
             if (WalkLooks(n)) ExpectRecordsetOnTheRecord(T, n);
         }},
        {"the recordset looked at, in another order",
         "Elev DESC, ID",
         [](TDaoTable* T, int n) {
             if (WalkLooks(n)) ExpectRecordsetOnTheRecord(T, n);
         }},
        {"the recordset looked at after a write elsewhere",
         "",
         [this](TDaoTable* T, int n) {
             if (!WalkLooks(n)) return;
             Exec("UPDATE Kinds SET Num = " + IntToStr(n) + " WHERE ID = 699");
             ExpectRecordsetOnTheRecord(T, n);
         }},
        {"bookmarks taken and gone back to",
         "",
         [](TDaoTable* T, int n) {
             static TBookmark mark;
             if (n == 25) mark = T->GetBookmark();
             if (n == 60) T->GotoBookmark(mark);
             if (n == 61) T->Refresh();
         }},
    };
    for (const TWalkCase& c : cases) {
        std::vector<String> seen[2];
        for (int plain = 0; plain < 2; ++plain) {
            Afresh();
            TDaoTable* t = WalkTable(plain != 0, c.Order);
            t->First();
            for (int n = 0; n < 2 * kWalkRows && !t->GetEOF(); ++n) {
                seen[plain].push_back(Seen(t));
                c.Step(t, n);
                t->Next();
            }
            seen[plain].push_back(t->GetEOF() ? "end" : "stopped");
            delete t;
        }
        EXPECT_GT(seen[0].size(), 100u) << c.Name;
        ASSERT_EQ(seen[1].size(), seen[0].size()) << c.Name;
        for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << c.Name << ", record " << i;
    }
}

// A view showing many records at once (a grid) keeps the records of earlier
// runs in its buffers while the walk reads later ones, and after the rows
// read ahead were given up (a write elsewhere): every record it holds reads
// as a fetch field by field read it, and so does the record an edit keeps
// of its old values.
TEST_F(DaoTableWalkTest, RecordsAViewHoldsReadTheSameAfterTheirRunIsGone)
{
    std::vector<String> seen[2];
    for (int plain = 0; plain < 2; ++plain) {
        Afresh();
        TDaoTable* t = WalkTable(plain != 0, "");
        auto view = std::make_unique<TManyRecordsView>(t);
        t->First();
        for (int n = 0; !t->GetEOF(); ++n) {
            if (n % 23 == 0) seen[plain].push_back(ViewReadings(view->Link, [t] { return Seen(t); }));
            if (n == 260) Exec("UPDATE Kinds SET Name = \"改\" WHERE ID = 2");
            if (n % 97 == 50) {
                t->Edit();
                t->FieldByName("Name")->SetAsString("编辑");
                String old;
                for (int i = 0; i < t->GetFieldCount(); ++i) old += " " + VarToStrDef(t->Fields(i)->GetOldValue(), "<null>");
                seen[plain].push_back("old:" + old);
                t->Cancel();
            }
            t->Next();
        }
        view.reset();
        delete t;
    }
    EXPECT_GT(seen[0].size(), size_t{kWalkRows / 23});
    ASSERT_EQ(seen[1].size(), seen[0].size());
    for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << "reading " << i;
}

// A record the walk stepped onto is read value by value, copied as an edit
// begins (its old values) and written by the edit: read right after each
// step, each copy and each write, through the first runs read ahead (their first and last rows)
// and at the end of the table, it reads what a fetch field by field reads,
// whichever kind of field was written.
TEST_F(DaoTableWalkTest, ARecordCopiedOrWrittenRightAfterAStepReadsAsFetched)
{
    const struct {
        const char* Field;
        Variant Value;
    } writes[] = {
        {"Name", Variant("改")},     {"Num", Variant(-32768)},          {"Flag", Variant(true)},
        {"Amount", Variant(12.5)},   {"Elev", Variant(-0.0)},           {"Day", VarFromDateTime(EncodeDate(2000, 2, 29))},
        {"Stamp", VarFromDateTime(36585.75)}, {"Tm", VarFromDateTime(0.5)}, {"Name", Null()},
        {"Elev", Null()},
    };
    std::vector<String> seen[2];
    for (int plain = 0; plain < 2; ++plain) {
        Afresh();
        TDaoTable* t = WalkTable(plain != 0, "");
        std::vector<String>& out = seen[plain];
        t->First();
        for (int n = 0; !t->GetEOF(); ++n) {
            // Read first as a walk reads, value by value with no question
            // about nullness: the texts and the plain numbers, whose values
            // the table hands over as they are, then the other kinds.
            String peeked;
            for (const bool plainKinds : {true, false})
                for (int i = 0; i < t->GetFieldCount(); ++i) {
                    TField* f = t->Fields(i);
                    const TFieldType type = f->GetDataType();
                    const bool plainKind = type == ftString || type == ftFloat || type == ftSmallint ||
                                           type == ftInteger || type == ftAutoInc;
                    if (plainKind != plainKinds) continue;
                    peeked += " " + f->GetAsString();
                    if (dynamic_cast<TFloatField*>(f) || dynamic_cast<TIntegerField*>(f))
                        peeked += " " + FloatToStr(f->GetAsFloat());
                }
            out.push_back("peeked:" + peeked);
            // Each of the first rows, and the last ones, a few in between:
            // the edit begins before anything else was read of the record.
            if (n < 130 || n >= kWalkRows - 4 || n % 41 == 0) {
                t->Edit();
                String old;
                for (int i = 0; i < t->GetFieldCount(); ++i) old += " " + VarToStrDef(t->Fields(i)->GetOldValue(), "<null>");
                out.push_back("old:" + old);
                const auto& w = writes[static_cast<size_t>(n) % std::size(writes)];
                t->FieldByName(w.Field)->SetAsVariant(w.Value);
                out.push_back("written:" + WalkReadings(t));
                // A post is a write, after which the walk fetches field by
                // field for a while: only a few rows are posted.
                if (n == 70 || n == kWalkRows - 2) t->Post();
                else t->Cancel();
                out.push_back("after:" + WalkReadings(t));
            } else {
                out.push_back(WalkReadings(t));
            }
            t->Next();
        }
        delete t;
    }
    ASSERT_EQ(seen[1].size(), seen[0].size());
    EXPECT_GT(seen[0].size(), size_t{2 * kWalkRows + 2 * 130});
    for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << "reading " << i;
}

// Every read through the native buffer (nullness, text, variant, number, of
// every kind of field) answers what a walk fetching field by field answers,
// read right after each step and each action: in the record shown and in the
// other records a view holds, in a calculated field and a lookup field worked
// out from the record, in an edit's old values, while a field is written,
// after a cancel and a post, while inserting and after a delete.
TEST_F(DaoTableWalkTest, ReadsThroughTheBufferAnswerAsAFetchByFieldRightAfterEachAction)
{
    const struct {
        const char* Field;
        Variant Value;
    } writes[] = {
        {"Flag", Variant(false)}, {"Day", VarFromDateTime(EncodeDate(1900, 3, 1))}, {"Name", Null()},
        {"Amount", Variant(-0.5)}, {"Num", Variant(32767)}, {"Tm", Null()}, {"Elev", Variant(1e-300)},
    };
    std::vector<String> seen[2];
    for (int plain = 0; plain < 2; ++plain) {
        Afresh();
        for (int i = 1; i <= 60; i += 3) Exec("INSERT INTO Borehole VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i) + ".5)");
        TDaoTable* holes = NewTable("tableHoles", "Borehole");
        holes->Open();
        TDaoTable* t = new TWalkBufferedTable(owner.get());
        t->SetDatabase(db);
        t->SetSQLText(String("SELECT ") + kWalkColumns + " FROM Kinds");
        if (plain) t->SetEncrypter(new TWalkSameEncrypter(t));
        t->GetFieldDefs()->Update();
        std::vector<TField*> data;
        for (int i = 0; i < t->GetFieldDefs()->Count(); ++i) data.push_back(t->GetFieldDefs()->Items(i)->CreateField(t));
        auto* sum = new TStringField(t);
        sum->SetFieldName("Sum");
        sum->SetSize(500);
        sum->FieldKind = fkCalculated;
        sum->SetDataSet(t);
        AddLookupField(new TFloatField(t), t, "Depth", "Name", holes, "ZKNumber", "Depth");
        t->OnCalcFields = [&](TDataSet*) {
            String line;
            for (TField* f : data) line += f->IsNull() ? String("|") : "|" + f->GetAsString();
            sum->SetAsString(line);
        };
        t->Open();
        auto view = std::make_unique<TManyRecordsView>(t);
        std::vector<String>& out = seen[plain];
        // Edits the record shown, posted or cancelled by N.
        auto edit = [&](int N) {
            t->Edit();
            String old;
            for (TField* f : data) old += " " + VarToStrDef(f->GetOldValue(), "<null>");
            out.push_back("old:" + old);
            const auto& w = writes[static_cast<size_t>(N) % std::size(writes)];
            t->FieldByName(w.Field)->SetAsVariant(w.Value);
            out.push_back("written:" + WalkReadings(t));
            if (N % 2) t->Post();
            else t->Cancel();
            out.push_back("after:" + WalkReadings(t));
        };
        t->First();
        for (int n = 0; !t->GetEOF(); ++n) {
            out.push_back(WalkReadings(t));
            if (n % 23 == 0) out.push_back("view:" + ViewReadings(view->Link, [t] { return WalkReadings(t); }));
            if (n % 37 == 5 || n == 130) edit(n);
            if (n == 300) {
                t->Insert();
                out.push_back("inserting:" + WalkReadings(t));
                t->FieldByName("Name")->SetAsString("ZK4");
                t->FieldByName("Day")->SetAsDateTime(EncodeDate(2024, 2, 29));
                out.push_back("inserting:" + WalkReadings(t));
                t->Cancel();
                out.push_back("cancelled:" + WalkReadings(t));
            }
            if (n % 50 == 49) {
                t->Delete();
                out.push_back("deleted:" + WalkReadings(t));
                continue;
            }
            t->Next();
        }
        out.push_back("last:" + WalkReadings(t));
        edit(1);
        view.reset();
        delete t;
        delete holes;
    }
    EXPECT_GT(seen[0].size(), size_t{kWalkRows});
    ASSERT_EQ(seen[1].size(), seen[0].size());
    for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << "reading " << i;
}

// Walks over the same open table one after another, each a little way and
// then back, see the rows as they are now: a run read by an earlier walk is
// never served to a later one after something changed.
TEST_F(DaoTableWalkTest, ALaterWalkSeesWhatChangedSinceAnEarlierOne)
{
    Connect();
    Fill();
    TDaoTable* t = WalkTable(false, "");
    TDaoTable* other = NewTable("tableOther", "Kinds");
    other->Open();
    for (int round = 0; round < 4; ++round) {
        t->First();
        t->MoveBy(10);
        // The table walked past record 11 and read the rows ahead; another
        // table changes the record the walk reaches next.
        other->First();
        other->MoveBy(11 + round);
        other->Edit();
        other->FieldByName("Name")->SetAsString("round" + IntToStr(round));
        other->Post();
        t->MoveBy(round + 1);
        EXPECT_EQ("round" + IntToStr(round), t->FieldByName("Name")->GetAsString()) << round;
    }
}

// An image written from runs of rows (nothing watches the walk) holds the
// same bytes as one written by the dataset's walk (an event watches it),
// over every kind of value, nulls and edges included, in either order and
// with a field hidden.
TEST_F(DaoTableWalkTest, AnImageFromRunsOfRowsIsTheImageOfTheWalk)
{
    Connect();
    Fill();
    const struct {
        const char* Order;
        const char* Hidden;
    } cases[] = {{"", ""}, {"Elev DESC, ID", ""}, {"Name, ID", "Num"}, {"", "ID"}};
    for (const auto& c : cases) {
        std::string images[2];
        for (int watched = 0; watched < 2; ++watched) {
            TDaoTable* t = WalkTable(false, c.Order);
            if (*c.Hidden) t->FieldByName(c.Hidden)->SetVisible(false);
            if (watched) t->AfterScroll = [](TDataSet*) {};
            TMemoryStream m;
            t->WriteTableStream(&m);
            images[watched].assign(reinterpret_cast<const char*>(m.GetMemory()), static_cast<size_t>(m.GetSize()));
            delete t;
        }
        EXPECT_GT(images[0].size(), 20000u) << c.Order;
        EXPECT_TRUE(images[0] == images[1]) << c.Order << " " << c.Hidden;
    }
}

// A field reads the same whether the table hands it the kept value or the
// native buffer: browsing, editing (new and old values), inserting, while a
// field validates its new value, and with translation on.
TEST_F(DaoTableWalkTest, FieldsReadTheSameStraightAndThroughTheBuffer)
{
    std::vector<String> seen[2];
    for (int k = 0; k < 2; ++k) {
        Afresh();
        TDaoTable* t = StraightOrBuffered(k, String("SELECT ") + kWalkColumns + " FROM Kinds");
        t->Open();
        std::vector<String>& out = seen[k];
        // What the fields read while they validate their new values.
        for (const char* name : {"Elev", "Name", "Num"})
            t->FieldByName(name)->OnValidate = [&out, t](TField* F) {
                out.push_back("validating " + F->GetFieldName() + ":" + WalkReadings(t));
            };
        t->First();
        for (int n = 0; !t->GetEOF(); ++n) {
            out.push_back(WalkReadings(t));
            if (n % 37 == 5) {
                t->Edit();
                t->FieldByName("Elev")->SetAsFloat(n % 2 ? -0.0 : n * 1.25e10);
                t->FieldByName("Name")->SetAsString(n % 3 ? String("改") + IntToStr(n) : String());
                t->FieldByName("Num")->SetAsInteger(n % 2 ? -32768 : 32767);
                t->FieldByName("Amount")->Clear();
                out.push_back("editing:" + WalkReadings(t));
                String old;
                for (int i = 0; i < t->GetFieldCount(); ++i) old += " " + VarToStrDef(t->Fields(i)->GetOldValue(), "<null>");
                out.push_back("old:" + old);
                if (n % 2) t->Post();
                else t->Cancel();
                out.push_back("after:" + WalkReadings(t));
            }
            if (n % 101 == 7) {
                t->Translation = true;
                out.push_back("translated:" + WalkReadings(t));
                t->Translation = false;
            }
            if (n == 300) {
                t->Insert();
                out.push_back("inserting:" + WalkReadings(t));
                t->FieldByName("Elev")->SetAsFloat(5e-324);
                t->FieldByName("Name")->SetAsString("钻孔");
                out.push_back("inserting:" + WalkReadings(t));
                t->Cancel();
            }
            t->Next();
        }
        delete t;
    }
    EXPECT_GT(seen[0].size(), size_t{kWalkRows});
    ASSERT_EQ(seen[1].size(), seen[0].size());
    for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << "reading " << i;
}

// Data fields read while the table calculates a record's fields, or asks a
// filter event about one, read that record, not the one shown: what each
// calculation and each filter event saw is the same handed straight to the
// fields and through the native buffer, with a view of many records (so the
// record calculated is seldom the active one), before and after an edit.
TEST_F(DaoTableWalkTest, FieldsReadInCalculationsAndFiltersAsThroughTheBuffer)
{
    std::vector<String> seen[2];
    for (int k = 0; k < 2; ++k) {
        Afresh();
        TDaoTable* t = StraightOrBuffered(k, "SELECT ID, Name, Num, Elev FROM Kinds");
        auto add = [t](TField* F, const char* Name) {
            F->SetFieldName(Name);
            F->SetDataSet(t);
            return F;
        };
        TField* id = add(new TAutoIncField(t), "ID");
        auto* name = static_cast<TStringField*>(add(new TStringField(t), "Name"));
        name->SetSize(50);
        TField* num = add(new TSmallintField(t), "Num");
        TField* elev = add(new TFloatField(t), "Elev");
        auto* sum = static_cast<TStringField*>(add(new TStringField(t), "Sum"));
        sum->SetSize(200);
        sum->FieldKind = fkCalculated;
        auto reading = [&] {
            return id->GetAsString() + "|" + (name->IsNull() ? String("<null>") : name->GetAsString()) + "|" +
                   num->GetAsString() + "|" + (elev->IsNull() ? String("<null>") : FloatToStr(elev->GetAsFloat()));
        };
        t->OnCalcFields = [&](TDataSet*) { sum->SetAsString(reading()); };
        t->Open();
        auto view = std::make_unique<TManyRecordsView>(t);
        std::vector<String>& out = seen[k];
        for (t->First(); !t->GetEOF(); t->Next()) {
            out.push_back(sum->GetAsString() + " shown " + reading());
            if (id->GetAsInteger() % 97 == 5) {
                t->Edit();
                elev->SetAsFloat(-2.5);
                name->SetAsString("改");
                out.push_back("editing " + sum->GetAsString());
                t->Post();
                out.push_back("posted " + sum->GetAsString() + " shown " + reading());
            }
        }
        TDataSet* filtered = t;
        filtered->SetOnFilterRecord([&](TDataSet*, bool& Accept) {
            out.push_back("filter " + reading());
            Accept = num->IsNull() || num->GetAsInteger() % 3 != 0;
        });
        filtered->SetFilteredProp(true);
        for (t->First(); !t->GetEOF(); t->Next()) out.push_back("filtered " + sum->GetAsString());
        filtered->SetFilteredProp(false);
        view.reset();
        delete t;
    }
    EXPECT_GT(seen[0].size(), size_t{2 * kWalkRows});
    ASSERT_EQ(seen[1].size(), seen[0].size());
    for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << "reading " << i;
}

// Values at their edges read the same handed straight to the fields and
// through the native buffer, in runs read ahead and fetched field by field:
// nulls and empty texts, texts that hold numbers, the widest whole numbers
// and the extreme doubles.
TEST_F(DaoTableWalkTest, ValuesAtTheirEdgesReadTheSameStraightAndThroughTheBuffer)
{
    struct TRow {
        const char* Name;   // nullptr: null
        Variant Num, Elev;
    };
    const TRow rows[] = {
        {"", Variant(-32768), Variant(1e308)},       {nullptr, Variant(32767), Variant(-0.0)},
        {"12.5", Variant(0), Variant(5e-324)},       {"-7", Null(), Null()},
        {"2147483647", Variant(-1), Variant(-1e308)}, {"-2147483648", Variant(1), Variant(0.1 + 0.2)},
        {"2147483648", Variant(32767), Variant(2147483647.0)}, {"1e308", Variant(-32768), Variant(-2147483648.0)},
        {"abc", Variant(7), Variant(9007199254740993.0)},
    };
    std::vector<String> seen[2];
    for (int k = 0; k < 2; ++k) {
        TearDown();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
        SetUp();
        Connect();
        TDaoTable* fill = NewTable("tableFill", "Kinds");
        fill->Open();
        // Enough rows for the walk to read most of them ahead in runs.
        for (int round = 0; round < 12; ++round)
            for (const TRow& r : rows)
                fill->AppendRecord({Variant(), r.Name ? Variant(String(r.Name)) : Null(), r.Num, Null(), Null(), r.Elev});
        delete fill;
        // The widest whole numbers a Long holds, and null.
        db->BeginTrans();
        for (int round = 0; round < 12; ++round)
            for (const char* n : {"2147483647", "-2147483648", "0", "-1", "Null"})
                Exec(String("INSERT INTO Counts (N) VALUES (") + n + ")");
        db->CommitTrans();
        for (const String& sql : {String("SELECT ") + kWalkColumns + " FROM Kinds", String("SELECT N FROM Counts")}) {
            TDaoTable* t = k == 0 ? new TDaoTable(owner.get()) : new TWalkBufferedTable(owner.get());
            t->SetDatabase(db);
            t->SetSQLText(sql);
            t->Open();
            for (t->First(); !t->GetEOF(); t->Next()) seen[k].push_back(WalkReadings(t));
            delete t;
        }
    }
    ASSERT_EQ(seen[0].size(), 12 * (std::size(rows) + 5));
    ASSERT_EQ(seen[1].size(), seen[0].size());
    for (size_t i = 0; i < seen[0].size(); ++i) ASSERT_EQ(seen[1][i], seen[0][i]) << "record " << i;
}
