// The lookup combo box over a table of a project database: rows written by
// the sqlite3 shell are found by a typed prefix, and the dropped-down list is
// drawn with its header and its focused row.

#include <gtest/gtest.h>

#include <filesystem>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/DataSource.h"
#include "tests/dao/DaoFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/cxDBDataTestSupport.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

namespace {

// Runs the lookup combo box on a real project database instead of a client dataset. SetUp copies
// the database, adds rows with the shell, then connects a database component, a table and a data
// source to the copy. The test types into the editor, checks the key it takes against the shell's
// own answer, and reads pixels of the open list. TearDown takes the chain apart from the editor
// back to the engine.
class LookupComboBoxDao : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        daotest::RegisterEngineClassKey("DAO.DBEngine.36");
        RegisterDaoEngine();
        Project = Dir.File("LorvaneData.mdb");
        // The test writes to a copy in its own temporary directory, so data.mdb stays as it was.
        std::filesystem::copy_file(testsupport::ProgramDir() + "/data.mdb", Project);
        // The rows come from another program before the project is opened.
        Shell("INSERT INTO CustomTable (Name, Hight) VALUES ('粉质黏土', 1), ('黏土', 2), ('粉砂', 3), ('砾石', 4)");
        Owner = std::make_unique<TComponent>(nullptr);
        Db = new TDaoDatabase(Owner.get());
        Db->SetName("DB");
        // The component is built in code and not streamed from a form, so nothing else here calls
        // Loaded.
        Db->Loaded();
        Db->SetDatabase(Project);
        Db->SetDatabasePassword("Lv#Sect2006Geo!Prof9");
        Db->Connect();
        Table = new TDaoTable(Owner.get());
        Table->SetDatabase(Db);
        Table->SetTableName("CustomTable");
        Table->Open();
        Source.SetDataSet(Table);
    }
    void TearDown() override
    {
        // The order matters: the editor goes before the source and table it reads, the source lets
        // go of the table before Owner frees it with the database, and the engine is unregistered
        // last. Combo is still null if the test stopped early, which delete allows.
        delete Combo;
        Source.SetDataSet(nullptr);
        Owner.reset();
        UnregisterDaoEngine();
        ValueEditTest::TearDown();
    }
    std::string Shell(const std::string& Sql) { return cxdbtest::ShellQuery(Project, Sql); }

    testsupport::TempDir Dir;
    // Members are initialised in this order, so Dir exists when its path is needed, and the
    // variable is set before SetUp registers the engine's class key.
    testsupport::EnvScope Hive{"LORVANE_REGISTRY_DIR", Dir.File("registry")};
    std::string Project;
    std::unique_ptr<TComponent> Owner;
    TDaoDatabase* Db = nullptr;
    TDaoTable* Table = nullptr;
    TDataSource Source{nullptr};
    TcxLookupComboBox* Combo = nullptr;
};

TEST_F(LookupComboBoxDao, APrefixFindsTheRowAndTheOpenListShowsIt)
{
    Combo = NewValueEdit<TcxLookupComboBox>();
    TcxLookupComboBoxProperties* P = Combo->GetProperties();
    P->SetListSource(&Source);
    P->SetKeyFieldNames("ID");
    P->SetListFieldNames("Name;Hight");
    Combo->SetFocus();
    ProcessPendingMessages();
    // '粉砂' shares the first character, so the second one decides the row.
    Input::Type("粉质");
    ProcessPendingMessages();
    EXPECT_EQ(Combo->GetText(), "粉质黏土");
    // The selection counts characters: the two typed ones stay and the completed rest is selected.
    EXPECT_EQ(Combo->GetSelStart(), 2);
    Combo->SetDroppedDown(false);
    ProcessPendingMessages();
    ASSERT_TRUE(Combo->ValidateEdit(false));
    const std::string Id = Shell("SELECT ID FROM CustomTable WHERE Name = '粉质黏土'");
    ASSERT_FALSE(Id.empty());
    // The shell's answer ends in a blank, which is added here to match.
    EXPECT_EQ(VarToStr(Combo->GetEditValue()) + " ", Id);

    // Open again: the row of the value is focused, in the selection colours.
    Combo->SetDroppedDown(true);
    ProcessPendingMessages();
    ASSERT_TRUE(Combo->GetDroppedDown());
    TcxLookupDBGrid* Grid = P->GetGrid();
    ASSERT_TRUE(Grid->HandleAllocated());
    const TcxLookupGridViewInfo& V = *Grid->GetViewInfo();
    ASSERT_EQ(V.Columns.size(), 2u);
    ASSERT_GE(V.Rows.size(), 4u);
    const int Focused = Grid->GetFocusedRowIndex();
    ASSERT_GE(Focused, 0);
    EXPECT_EQ(VarToStr(Grid->GetDataController()->GetValue(V.Rows[Focused].RecordIndex, 0)), "粉质黏土");
    TcxLookAndFeelPainterClass Painter = Grid->GetPainter();
    const TRect Header = V.Columns[1].Bounds;
    const TRect Row = V.Rows[Focused].Cells[0].ContentBounds;
    // Needs a row below the focused one. The row of the value was inserted first of four, so
    // others follow it.
    const TRect Other = V.Rows[Focused + 1].Cells[0].ContentBounds;
    struct Probe {
        const char* Name;
        int X, Y;
        TColor Colour;
    };
    // The points lie near the right edge of their cells, away from the start of the text, to hit
    // the background and not a letter.
    const Probe Probes[] = {
        {"header", Header.right - 4, (Header.top + Header.bottom) / 2, Painter->DefaultHeaderColor()},
        {"focused row", Row.right - 3, Row.bottom - 2, Painter->DefaultSelectionColor()},
        {"next row", Other.right - 3, Other.bottom - 2, Grid->GetColor()},
    };
    // ColorToRGB resolves system colour constants into the plain colours a pixel can hold.
    for (const Probe& Pr : Probes) EXPECT_EQ(ShownPixel(Grid, Pr.X, Pr.Y), ColorToRGB(Pr.Colour)) << Pr.Name;
    Combo->SetDroppedDown(false);
    ProcessPendingMessages();
}

}  // namespace
