#pragma once
// The program with a project open, for the borehole and test-hole commands:
// message boxes answered from `answers` (their texts kept in `boxes`), file
// dialogs from `files` (an empty name cancels), other windows by `onForm`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <deque>
#include <functional>
#include <memory>

#include "app/Shared.h"
#include "ui/startup/UserInterface.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/DptCommands.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"

namespace boretest {

class ProjectTest : public ::testing::Test {
protected:
    ProjectTest() : hive("LORVANE_REGISTRY_DIR", dir.File("registry")), xdg("XDG_DATA_HOME", dir.File("userdata")) {}
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_CLASSES_ROOT);
            reg.CreateKey("DAO.DBEngine.36");
        }
        RegisterDaoEngine();
        program = dir.Path() + "/program/";
        ForceDirectories(program);
        ForceDirectories(data + "Data/工程");
        CopyFile(testsupport::ProgramDir() + "/data.mdb", program + "data.mdb", false);
        CopyFile(testsupport::ProgramDir() + "/config.ini", program + "config.ini", false);
        oldProgram = ProgramFolder();
        SetProgramFolder(program);
        // The pictures, cursors and texts the windows' controls load from the program folder.
        for (const char* shipped : {"bitmaps", "cursors", "strings.txt"})
            ASSERT_EQ(symlink((testsupport::ProgramDir() + "/" + shipped).c_str(), (program + shipped).c_str()), 0);
        StartUserInterface();
        SetModalHook([this](const TModalLoopInfo& info) { return Answer(info); });
        Application->CreateForm(frmMain);
        frmMain->ProgramInfo.Path = program;
        OpenProject(data + "Data/工程");
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        StopUserInterface();
        StopControls();
        ResetWindowSystem();
        UnregisterDaoEngine();
        SetProgramFolder(oldProgram);
    }
    // Connects the main window to a copy of the template database in Folder.
    void OpenProject(const String& Folder)
    {
        ForceDirectories(Folder);
        if (frmMain->dbMd->DB->GetConnected()) {
            for (TDaoTable* t : {frmMain->dbMd->dbBasic, frmMain->TestHoles->dbDongtan, frmMain->dbQuery}) t->Close();
            frmMain->dbMd->DB->Disconnect();
        }
        CopyFile(program + "data.mdb", Folder + "/LorvaneData.mdb", false);
        frmMain->dbMd->DB->SetDatabase(Folder + "/LorvaneData.mdb");
        frmMain->dbMd->DB->SetDatabasePassword(ProjectDatabasePassword());
        frmMain->dbMd->DB->Connect();
        frmMain->dbMd->dbBasic->Open();
        frmMain->TestHoles->dbDongtan->Open();
        frmMain->WorkDir = Folder;
    }
    int Answer(const TModalLoopInfo& info)
    {
        if (info.Kind == "dialog") {
            auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
            if (!form || files.empty()) return int(mrCancel);
            const String name = files.front();
            files.pop_front();
            if (name.empty()) return int(mrCancel);
            form->FileNameEdit->SetText(name);
            form->OKButton->Click();
            return form->ModalResult != mrNone ? 0 : int(mrCancel);
        }
        if (info.Kind == "form") return onForm ? onForm(info) : int(mrCancel);
        boxes.push_back(info.Text);
        if (answers.empty()) return int(IDOK);
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Exec(const String& Sql) { frmMain->dbQuery->ExecSQL(Sql); }
    // A statement run on the project file by the sqlite3 shell, behind the engine's back.
    void Shell(const String& Sql)
    {
        const String cmd = "sqlite3 '" + frmMain->WorkDir + "/LorvaneData.mdb' '" + Sql + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << Sql;
    }
    // What the sqlite3 shell prints for a query on the project file.
    String ShellRows(const String& Sql)
    {
        const String out = dir.File("shell.txt");
        const String cmd = "sqlite3 '" + frmMain->WorkDir + "/LorvaneData.mdb' '" + Sql + "' > '" + out + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << Sql;
        return testsupport::ReadFileBytes(out);
    }
    int Count(const String& Table)
    {
        std::unique_ptr<TDaoTable> q(new TDaoTable(nullptr));
        q->SetDatabase(frmMain->dbMd->DB);
        q->SetSQLText("Select Count(*) as C From " + Table);
        q->Open();
        return q->Fields(0)->GetAsInteger();
    }
    // Borehole ZK1 of the log fixtures: fits the A4 frame at 1:100.
    void AddBorehole(const String& Number = "ZK1")
    {
        const String n = SqlText(Number);
        Exec("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
             "Values (" + n + ", 300, 10.2, \"1:100\", \"91 3.5 75 10.2\", \"干孔\", False, 0)");
        Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (" + n + ", \"mlQ4\", 4, \"粘土\")");
        Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (" + n + ", \"mlQ4\", 10.2, \"砂土\")");
        // Read again: a refresh shows only the rows the table already had.
        frmMain->dbMd->dbBasic->Close();
        frmMain->dbMd->dbBasic->Open();
    }

    testsupport::TempDir dir;
    testsupport::EnvScope hive;
    // What the program writes goes to the user's data folder, here in the test's.
    testsupport::EnvScope xdg;
    String data = dir.Path() + "/userdata/lorvane/";
    String program, oldProgram;
    std::vector<String> boxes;
    std::deque<int> answers;
    std::deque<String> files;
    std::function<int(const TModalLoopInfo&)> onForm;
};

}  // namespace boretest
