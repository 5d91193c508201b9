// A dataset-bound table view in a form stream: its data controller keeps the
// data source it reads, its key fields, its data mode, its filter switches,
// options and summaries, among them summaries of dataset fields no column
// shows, and reads them back on the new form.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/grid/GridStreamingTestSupport.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxDataStorage.h"
#include "ui/grid/cxGridDBDataBinding.h"

namespace {

class GridDBStreamingTest : public GridStreamingTest {
protected:
    void SetUp() override
    {
        GridStreamingTest::SetUp();
        Source = new TDataSource(Form);
        Source->SetName("dsHoles");
        DBView = static_cast<TcxGridDBTableView*>(Grid->CreateView(ClassOf<TcxGridDBTableView>()));
        DBView->SetName("DBView");
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Form);
        level->SetName("DBLevel");
        level->SetGridView(DBView);
    }
    TcxGridDBDataController* Data() const { return DBView->GetDataController(); }
    TcxGridDBDataController* ReadData() const { return Find<TcxGridDBTableView>("DBView")->GetDataController(); }
    TDataSource* Source = nullptr;
    TcxGridDBTableView* DBView = nullptr;
};

struct TSettingCase {
    const char* Path;   // under the view's DataController
    std::function<void(TcxGridDBDataController*, TDataSource*)> Set;
    // Whether the controller holds what Set gave it (a data source of its
    // own form).
    std::function<bool(TcxGridDBDataController*, TDataSource*)> Holds;
};

const std::vector<TSettingCase>& SettingCases()
{
    using C = TcxGridDBDataController;
    static const std::vector<TSettingCase> cases = {
        {"DataSource", [](C* D, TDataSource* S) { D->SetDataSource(S); },
         [](C* D, TDataSource* S) { return D->GetDataSource() == S; }},
        {"KeyFieldNames", [](C* D, TDataSource*) { D->SetKeyFieldNames("ZKNumber"); },
         [](C* D, TDataSource*) { return D->GetKeyFieldNames() == "ZKNumber"; }},
        // A view of the program names detail keys without master keys:
        // they count for nothing then, and are kept all the same.
        {"DetailKeyFieldNames", [](C* D, TDataSource*) { D->SetDetailKeyFieldNames("ID"); },
         [](C* D, TDataSource*) { return D->GetStoredDetailKeyFieldNames() == "ID"; }},
        {"MasterKeyFieldNames", [](C* D, TDataSource*) { D->SetMasterKeyFieldNames("ZKNumber;HoleID"); },
         [](C* D, TDataSource*) { return D->GetMasterKeyFieldNames() == "ZKNumber;HoleID"; }},
        {"DataModeController.DetailInSQLMode", [](C* D, TDataSource*) { D->GetDataModeController()->SetDetailInSQLMode(true); },
         [](C* D, TDataSource*) { return D->GetDataModeController()->GetDetailInSQLMode(); }},
        {"DataModeController.GridMode", [](C* D, TDataSource*) { D->GetDataModeController()->SetGridMode(true); },
         [](C* D, TDataSource*) { return D->GetDataModeController()->GetGridMode(); }},
        // One above the default, which takes the controller's own count.
        {"DataModeController.GridModeBufferCount",
         [](C* D, TDataSource*) { D->GetDataModeController()->SetGridModeBufferCount(1); },
         [](C* D, TDataSource*) { return D->GetDataModeController()->GetGridModeBufferCount() == 1; }},
        {"DataModeController.SmartRefresh", [](C* D, TDataSource*) { D->GetDataModeController()->SetSmartRefresh(true); },
         [](C* D, TDataSource*) { return D->GetDataModeController()->GetSmartRefresh(); }},
        {"DataModeController.SyncMode", [](C* D, TDataSource*) { D->GetDataModeController()->SetSyncMode(false); },
         [](C* D, TDataSource*) { return !D->GetDataModeController()->GetSyncMode(); }},
        {"Filter.AutoDataSetFilter", [](C* D, TDataSource*) { D->DBFilter()->SetAutoDataSetFilter(true); },
         [](C* D, TDataSource*) { return D->DBFilter()->GetAutoDataSetFilter(); }},
        {"Filter.IgnoreOrigin", [](C* D, TDataSource*) { D->DBFilter()->SetIgnoreOrigin(false); },
         [](C* D, TDataSource*) { return !D->DBFilter()->GetIgnoreOrigin(); }},
        {"Filter.TranslateIn", [](C* D, TDataSource*) { D->DBFilter()->TranslateIn = true; },
         [](C* D, TDataSource*) { return D->DBFilter()->TranslateIn; }},
        {"Options",
         [](C* D, TDataSource*) { D->SetOptions(D->GetOptions() + TcxDataControllerOptions{dcoImmediatePost}); },
         [](C* D, TDataSource*) { return D->GetOptions().Contains(dcoImmediatePost); }},
        {"Summary.Options", [](C* D, TDataSource*) { D->GetSummary()->SetOptions(TcxSummaryOptions{soNullIgnore}); },
         [](C* D, TDataSource*) { return D->GetSummary()->GetOptions() == TcxSummaryOptions{soNullIgnore}; }},
    };
    return cases;
}

// Each setting, set away from what a fresh view holds, is stored under its
// name and read back on the new form; the data source read back is the new
// form's own.
TEST_F(GridDBStreamingTest, EachControllerSettingIsStoredUnderItsNameAndReadBack)
{
    for (const TSettingCase& c : SettingCases()) {
        SCOPED_TRACE(c.Path);
        c.Set(Data(), Source);
        ASSERT_TRUE(c.Holds(Data(), Source));
    }
    const String bytes = Written();
    ReadBack(bytes);
    auto* source = Find<TDataSource>("dsHoles");
    ASSERT_NE(source, nullptr);
    for (const TSettingCase& c : SettingCases()) {
        SCOPED_TRACE(c.Path);
        EXPECT_TRUE(Holds(bytes, String("DataController.") + c.Path)) << "not stored";
        EXPECT_TRUE(c.Holds(ReadData(), source)) << "not read back";
    }
}

// A fresh view stores none of them; a buffer count set below nothing is
// nothing and stays out too, one record is stored.
TEST_F(GridDBStreamingTest, SettingsAtTheirDefaultsStoreNothing)
{
    Data()->GetDataModeController()->SetGridModeBufferCount(-5);
    EXPECT_EQ(Data()->GetDataModeController()->GetGridModeBufferCount(), 0);
    String bytes = Written();
    for (const TSettingCase& c : SettingCases())
        EXPECT_FALSE(Holds(bytes, String("DataController.") + c.Path)) << c.Path;
    ReadBack(bytes);
    EXPECT_TRUE(ReadData()->GetDataModeController()->GetSyncMode());
    EXPECT_TRUE(ReadData()->DBFilter()->GetIgnoreOrigin());
    EXPECT_EQ(ReadData()->GetDataSource(), nullptr);
}

// A summary of a dataset field that no column shows keeps the field's name;
// one bound to a column keeps the column.
TEST_F(GridDBStreamingTest, ASummaryOfAFieldNoColumnShowsKeepsTheFieldsName)
{
    TcxGridDBColumn* depth = DBView->CreateColumn();
    depth->SetName("DBColDepth");
    depth->GetDataBinding()->SetFieldName("Depth");
    TcxDataSummaryItems* footer = Data()->GetSummary()->GetFooterSummaryItems();
    auto* ofField = dynamic_cast<TcxDBDataSummaryItem*>(footer->Add(nullptr, spFooter, skMax, "0.0"));
    ASSERT_NE(ofField, nullptr);
    ofField->SetFieldName("Dist");
    footer->Add(depth, spFooter, skSum);

    ReadBack(Written());
    TcxDataSummaryItems* read = ReadData()->GetSummary()->GetFooterSummaryItems();
    ASSERT_EQ(read->Count(), 2);
    auto* readField = dynamic_cast<TcxDBDataSummaryItem*>(read->Items(0));
    ASSERT_NE(readField, nullptr);
    EXPECT_EQ(readField->GetFieldName(), "Dist");
    EXPECT_EQ(readField->GetKind(), skMax);
    EXPECT_EQ(readField->GetFormat(), "0.0");
    EXPECT_NE(readField->GetField(), nullptr);
    auto* readColumn = dynamic_cast<TcxDBDataSummaryItem*>(read->Items(1));
    ASSERT_NE(readColumn, nullptr);
    EXPECT_EQ(readColumn->GetFieldName(), "");
    EXPECT_EQ(readColumn->GetItemLink(), Find<TcxGridDBColumn>("DBColDepth"));
}

// A view read onto a form whose data source stands over a dataset with
// fields of its own: right after the read its columns are bound to those
// fields and take their value types, whether the dataset was open while the
// view was read or stayed closed.
TEST_F(GridDBStreamingTest, ReadColumnsAreBoundToTheDatasetsFieldsRightAfterTheRead)
{
    struct TColumnCase {
        const char* Name;
        const char* FieldName;
        TcxValueTypeClass Type;
    };
    const TColumnCase columns[] = {
        {"DBColHole", "ZKNumber", cxValueTypeClass<TcxStringValueType>()},
        {"DBColDepth", "Depth", cxValueTypeClass<TcxFloatValueType>()},
        {"DBColLayers", "Layers", cxValueTypeClass<TcxIntegerValueType>()},
    };
    for (const TColumnCase& c : columns) {
        TcxGridDBColumn* column = DBView->CreateColumn();
        column->SetName(c.Name);
        column->GetDataBinding()->SetFieldName(c.FieldName);
    }
    Data()->SetDataSource(Source);
    const String bytes = Written();

    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "dataset open" : "dataset closed");
        delete Other;
        Other = new TForm(nullptr);
        auto* holes = new TClientDataSet(Other);
        auto* hole = new TStringField(nullptr);
        hole->SetSize(10);
        auto* depth = new TFloatField(nullptr);
        auto* layers = new TIntegerField(nullptr);
        const std::pair<TField*, const char*> fields[] = {{hole, "ZKNumber"}, {depth, "Depth"}, {layers, "Layers"}};
        for (const auto& f : fields) {
            f.first->SetFieldName(f.second);
            f.first->SetDataSet(holes);
        }
        if (open) {
            holes->CreateDataSet();
            holes->AppendRecord({Variant("ZK1"), Variant(12.5), Variant(3)});
        }
        auto* source = new TDataSource(Other);
        source->SetName("dsHoles");
        source->SetDataSet(holes);

        TStringStream stream(bytes);
        stream.ReadComponent(Other);
        ASSERT_EQ(ReadData()->GetDataSource(), source);
        for (const TColumnCase& c : columns) {
            SCOPED_TRACE(c.Name);
            auto* column = Find<TcxGridDBColumn>(c.Name);
            ASSERT_NE(column, nullptr);
            EXPECT_EQ(column->GetDataBinding()->GetField(), holes->FindField(c.FieldName));
            EXPECT_EQ(column->GetDataBinding()->GetValueTypeClass(), c.Type);
        }
        EXPECT_EQ(ReadData()->GetRecordCount(), open ? 1 : 0);
    }
}

// Cut at every byte of its summary, a stream with a field's summary is
// refused each time and the new form keeps nothing.
TEST_F(GridDBStreamingTest, AStreamWithAFieldsSummaryCutAtEveryByteIsRefused)
{
    auto* item = dynamic_cast<TcxDBDataSummaryItem*>(
        Data()->GetSummary()->GetDefaultGroupSummaryItems()->Add(nullptr, spGroup, skSum));
    ASSERT_NE(item, nullptr);
    item->SetFieldName("Dist");
    const String bytes = Written();
    const size_t name = bytes.find("\x04" "Dist");
    ASSERT_NE(name, String::npos);
    const size_t items = bytes.find("DataController.Summary.DefaultGroupSummaryItems");
    ASSERT_NE(items, String::npos);
    // From the list's name to past its end: the list, the item, the field's
    // name and the ends of the item and the list.
    for (size_t cut = items - 1; cut < name + 8; ++cut) {
        EXPECT_THROW(ReadBack(bytes.substr(0, cut)), EReadError) << "cut at " << cut;
        ASSERT_EQ(Other->GetComponentCount(), 0) << "cut at " << cut;
    }
}

// A field's name where no dataset is read, or a value of another kind in its
// place, is refused naming the summary, and the new form keeps nothing.
TEST_F(GridDBStreamingTest, AFieldNameWhereItCannotBeTakenIsRefused)
{
    TcxGridColumn* plain = Column("ColDepth", "深度");
    View->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add(plain, spFooter, skSum);
    auto* item = dynamic_cast<TcxDBDataSummaryItem*>(
        Data()->GetSummary()->GetFooterSummaryItems()->Add(nullptr, spFooter, skCount));
    ASSERT_NE(item, nullptr);
    item->SetFieldName("Dist");
    const String bytes = Written();
    // The plain view's item ends with its column, the dataset view's with its field.
    const String link = "\x06" "Column" + String(1, char(vaIdent)) + "\x08" "ColDepth";
    const String field = "\x09" "FieldName" + String(1, char(vaString)) + "\x04" "Dist";
    struct TCase {
        const char* What;
        String From, To;
        const char* View;
    };
    const std::vector<TCase> cases = {
        {"a plain view's summary naming a field", link + String(1, '\0'), link + field + String(1, '\0'), "TcxGridTableView"},
        {"a name that is no text", field, "\x09" "FieldName" + String(1, char(vaIdent)) + "\x04" "Dist", "TcxGridDBTableView"},
        {"a number where the name belongs", field, "\x09" "FieldName" + String(1, char(vaInt8)) + "\x04",
         "TcxGridDBTableView"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            ReadBack(testsupport::Replaced(bytes, c.From, c.To));
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(String(c.View) + ".DataController.Summary.FooterSummaryItems["), String::npos)
                << E.Message;
            EXPECT_NE(E.Message.find("].FieldName"), String::npos) << E.Message;
        }
        EXPECT_EQ(Other->GetComponentCount(), 0);
    }
}

}  // namespace
