#pragma once
// The program in a test: a private registry hive, the engine registered, a
// program folder of its own holding the built template database and
// config.ini, a headless window system with Application and Screen, the main
// window created as the program creates it, and message boxes and the
// program's dialogs answered by script.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "app/HandKeyInput.h"
#include "app/ProgramDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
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

namespace apptest {

// A file dialog as the modal hook saw it: its caption, the name it
// proposed and the folder it opened in.
struct SeenFileDialog {
    String Caption;
    String Proposed;
    String Folder;
};

// A message box as the modal hook saw it.
struct SeenBox {
    String Caption;
    String Text;
    UINT Flags = 0;
    bool operator==(const SeenBox&) const = default;
};

inline void PrintTo(const SeenBox& b, std::ostream* os)
{
    *os << "{\"" << b.Caption << "\", \"" << b.Text << "\", 0x" << std::hex << b.Flags << std::dec << "}";
}

// The program's dialogs, each answered by a function a test sets.
class ScriptedDialogs : public TProgramDialogs {
public:
    std::function<int(String&)> OnSelectWork;
    std::function<int(TfrmMain&)> OnInputSectionName, OnManageSection, OnAddPoint, OnAddCliff, OnExportSet,
        OnInportData, OnSetPlot, OnSetplotLayer;
    std::function<int(TfrmMain&, THandKeyInput&)> OnHandKeyInput;
    std::function<int(TfrmMain&, TSetJDValues&)> OnSetJD;
    std::vector<String> ProgressLog;

    int SelectWork(TfrmMain& Main, String& Folder) override
    {
        return OnSelectWork ? OnSelectWork(Folder) : TProgramDialogs::SelectWork(Main, Folder);
    }
    int InputSectionName(TfrmMain& Main) override
    {
        return OnInputSectionName ? OnInputSectionName(Main) : TProgramDialogs::InputSectionName(Main);
    }
    int ManageSection(TfrmMain& Main) override
    {
        return OnManageSection ? OnManageSection(Main) : TProgramDialogs::ManageSection(Main);
    }
    int SetJD(TfrmMain& Main, TSetJDValues& Values) override
    {
        return OnSetJD ? OnSetJD(Main, Values) : TProgramDialogs::SetJD(Main, Values);
    }
    int SetplotLayer(TfrmMain& Main) override
    {
        return OnSetplotLayer ? OnSetplotLayer(Main) : TProgramDialogs::SetplotLayer(Main);
    }
    int AddPoint(TfrmMain& Main) override { return OnAddPoint ? OnAddPoint(Main) : TProgramDialogs::AddPoint(Main); }
    int AddCliff(TfrmMain& Main) override { return OnAddCliff ? OnAddCliff(Main) : TProgramDialogs::AddCliff(Main); }
    int SetPlot(TfrmMain& Main) override { return OnSetPlot ? OnSetPlot(Main) : TProgramDialogs::SetPlot(Main); }
    int ExportSet(TfrmMain& Main) override { return OnExportSet ? OnExportSet(Main) : TProgramDialogs::ExportSet(Main); }
    int InportData(TfrmMain& Main) override
    {
        return OnInportData ? OnInportData(Main) : TProgramDialogs::InportData(Main);
    }
    int HandKeyInput(TfrmMain& Main, THandKeyInput& Entry) override
    {
        return OnHandKeyInput ? OnHandKeyInput(Main, Entry) : TProgramDialogs::HandKeyInput(Main, Entry);
    }
    void ProgressShow(const TProgressState& S) override { ProgressLog.push_back("show " + S.Caption); }
    void ProgressClose(const TProgressState& S) override { ProgressLog.push_back("close " + S.Caption); }
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture() : hive("LORVANE_REGISTRY_DIR", dir.File("registry")), xdg("XDG_DATA_HOME", dir.File("userdata")) {}

    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        Application->Title = "洛凡[Lorvane]  - 2011";
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_CLASSES_ROOT);
            reg.CreateKey("DAO.DBEngine.36");
        }
        RegisterDaoEngine();
        program = dir.Path() + "/program/";
        ForceDirectories(program);
        CopyFile(testsupport::ProgramDir() + "/data.mdb", program + "data.mdb", false);
        CopyFile(testsupport::ProgramDir() + "/config.ini", program + "config.ini", false);
        oldProgramFolder = ProgramFolder();
        SetProgramFolder(program);
        SetProgramDialogs(&dialogs);
        SetModalHook([this](const TModalLoopInfo& info) {
            if (info.Kind == "dialog") return AnswerFileDialog(info);
            if (info.Kind != "messagebox") {
                ADD_FAILURE() << "unexpected modal loop " << info.Kind << " " << info.Caption;
                return int(mrCancel);
            }
            boxes.push_back({info.Caption, info.Text, info.Flags});
            if (answers.empty()) return int(IDOK);
            int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        SetProgramDialogs(nullptr);
        StopControls();
        ResetWindowSystem();
        UnregisterDaoEngine();
        SetProgramFolder(oldProgramFolder);
    }

    // The main window as the program makes it (its creation runs).
    TfrmMain* CreateMain()
    {
        Application->CreateForm(frmMain);
        return frmMain;
    }

    // A project folder under the program's Data folder, with a copy of the
    // template database; the data module connected to it.
    void ConnectProject(const String& Name = "测试工程")
    {
        const String folder = data + "Data/" + Name;
        ForceDirectories(folder);
        CopyFile(program + "data.mdb", folder + "/LorvaneData.mdb", false);
        frmMain->dbMd->DB->SetDatabase(folder + "/LorvaneData.mdb");
        frmMain->dbMd->DB->SetDatabasePassword(ProjectDatabasePassword());
        frmMain->dbMd->DB->Connect();
        frmMain->tableData->Open();
        frmMain->WorkDir = folder;
    }

    // Opens a project of that name through the project command, the chooser
    // answering with its folder; answers whether it opened.
    bool OpenProjectNamed(const String& Name)
    {
        const String folder = data + "Data/" + Name;
        ForceDirectories(folder);
        dialogs.OnSelectWork = [folder](String& Folder) {
            Folder = folder;
            return int(mrOk);
        };
        frmMain->mnuChangeDirClick(frmMain);
        return frmMain->mnuChangeDir.Tag == 1 && frmMain->WorkDir == folder;
    }

    // Answers a file dialog as a user would: types the next of fileAnswers
    // and presses OK (Cancel for an empty text); a name the dialog refuses
    // (with a box on the way) is followed by the next one.
    int AnswerFileDialog(const TModalLoopInfo& Info)
    {
        auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(Info.Window));
        if (!form) return int(mrCancel);
        fileDialogs.push_back({Info.Caption, form->FileNameEdit->GetText(), form->Folder});
        while (!fileAnswers.empty()) {
            const String typed = fileAnswers.front();
            fileAnswers.pop_front();
            if (typed.empty()) {
                form->CancelButton->Click();
                return 0;
            }
            form->FileNameEdit->SetText(typed);
            form->OKButton->Click();
            if (form->ModalResult != mrNone) return 0;
        }
        ADD_FAILURE() << "no answer left for the file dialog " << Info.Caption;
        return int(mrCancel);
    }

    void Exec(const String& Sql) { frmMain->dbQuery->ExecSQL(Sql); }

    // Rows of a query, each row its fields' texts joined by '|'.
    std::vector<String> Rows(const String& Sql)
    {
        std::unique_ptr<TDaoTable> q(new TDaoTable(nullptr));
        q->SetDatabase(frmMain->dbMd->DB);
        q->SetSQLText(Sql);
        q->Open();
        std::vector<String> out;
        for (q->First(); !q->GetEOF(); q->Next()) {
            String row;
            for (int i = 0; i < q->GetFieldCount(); ++i)
                row += (i ? "|" : "") + q->GetFields()->Fields(i)->GetAsString();
            out.push_back(row);
        }
        return out;
    }

    testsupport::TempDir dir;
    testsupport::EnvScope hive;
    // What the program writes goes to the user's data folder, here in the test's.
    testsupport::EnvScope xdg;
    String data = dir.Path() + "/userdata/lorvane/";
    String program;
    String oldProgramFolder;
    ScriptedDialogs dialogs;
    std::vector<SeenBox> boxes;
    std::deque<int> answers;
    std::deque<String> fileAnswers;
    std::vector<SeenFileDialog> fileDialogs;
};

// The main window with a project "甲" open, nothing asked yet.
class OpenProjectFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ASSERT_TRUE(OpenProjectNamed("甲"));
        boxes.clear();
    }
};

}  // namespace apptest
