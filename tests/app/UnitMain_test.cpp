// The main window's creation, message boxes, command-state rules and the
// reset of the working section.
#include "boreholes/BoreholeCommands.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Strings.h"
#include "section/PointProcessing.h"
#include "tests/app/AppFixture.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SectionPlot.h"
#include "section/SectionStore.h"

namespace {

using apptest::SeenBox;
using MainWindow = apptest::AppFixture;

TEST_F(MainWindow, MessageBoxesByKind)
{
    TfrmMain* main = CreateMain();
    const String title = "洛凡[Lorvane]  - 2011";
    EXPECT_EQ(frmMain->ProgramInfo.Title, title);
    struct Case {
        char kind;
        int answer;
        UINT flags;
    };
    // The flags are the Windows message box bits. '?' is Yes/No/Cancel with the first button as
    // default, 'E' shows the warning icon and 'I' the information icon, both with OK alone. 'Q' is
    // Yes/No with No as default (0x100), whereas AskYesNo below leaves Yes as default (0x24).
    const Case cases[] = {{'?', IDNO, 0x23}, {'E', IDOK, 0x30}, {'I', IDOK, 0x40}, {'Q', IDYES, 0x124}};
    for (const Case& c : cases) {
        boxes.clear();
        answers = {c.answer};
        EXPECT_EQ(main->MsgBox("正文", c.kind), c.answer) << c.kind;
        EXPECT_EQ(boxes, (std::vector<SeenBox>{{title, "正文", c.flags}})) << c.kind;
    }
    // An unknown kind shows nothing and answers Cancel.
    boxes.clear();
    EXPECT_EQ(main->MsgBox("看不见", 'X'), IDCANCEL);
    // Kinds are case-sensitive here, unlike a reader of NoticeBox might expect, which does show a
    // box for 'e'.
    EXPECT_EQ(main->MsgBox("看不见", 'e'), IDCANCEL);
    EXPECT_TRUE(boxes.empty());
    answers = {IDYES, IDCANCEL};
    EXPECT_EQ(main->AskYesNo("是否？"), IDYES);
    EXPECT_EQ(main->AskYesNoCancel("是否？"), IDCANCEL);
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{title, "是否？", 0x24}, {title, "是否？", 0x223}}));
}

TEST_F(MainWindow, CreationLocksTheProjectCommands)
{
    TfrmMain* main = CreateMain();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_EQ(frmMain->ProgramInfo.Path, program);
    EXPECT_TRUE(DirectoryExists(data + "Data"));
    ASSERT_NE(frmMain->dbMd, nullptr);
    EXPECT_EQ(main->GetWindowState(), wsMaximized);
    // These commands need an open project, so they start disabled; the group after them must stay
    // usable, since it holds the ways to choose a project folder or leave.
    for (TCommandItem* item : {&main->mnuSection, &main->mnuData, &main->mnuOption, &main->mnuList, &main->mnuViewSection,
                               &main->Boreholes->mnuHistogram, &main->Link->nbSectionLinkCAD, &main->nbWorkInfo})
        EXPECT_FALSE(item->GetEnabled());
    for (TCommandItem* item : {&main->mnuChangeDir, &main->nbWorkDir, &main->mnuSectionExit, &main->mnuHelpAbout})
        EXPECT_TRUE(item->GetEnabled());
    // The tag tells whether a project is open: 0 at creation, 1 once a folder has been chosen.
    EXPECT_EQ(main->mnuChangeDir.Tag, 0);
    EXPECT_EQ(main->StatusText[0], "未链接");
    // Soil names first, then rock names, from the shipped config.ini.
    const TStringList* names = main->Boreholes->RockSoilNames.get();
    ASSERT_NE(names, nullptr);
    // The count is asserted, not just expected, because the indexed reads below rely on it.
    ASSERT_EQ(names->GetCount(), 14);
    EXPECT_EQ(names->Get(0), "素填土");
    EXPECT_EQ(names->Get(8), "砂岩");
}

TEST_F(MainWindow, AMissingTemplateIsReportedOnceAndEndsTheProgram)
{
    // The template must go before CreateMain, which looks for it while the window is being made.
    // Comparing the whole list of boxes also proves that the message comes only once.
    DeleteFile(program + "data.mdb");
    CreateMain();
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title,
                                            "丢失应用程序必须的数据文件data.mdb，无法启动程序！\r\r请重新安装程序",
                                            0x30}}));
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_NE(frmMain->dbMd, nullptr);   // start-up went on
}

TEST_F(MainWindow, AProjectsFolderThatCannotBeMadeEndsTheProgram)
{
    // A file where the projects' folder should be: the folder cannot be made.
    DeleteFolderTree(ExcludeTrailingPathDelimiter(data + "Data"));
    // The parent folder has to exist, or the blocking file could not be written. A plain file of
    // that name stops the folder from being made whatever rights the test runs with.
    ForceDirectories(data);
    testsupport::WriteFileBytes(data + "Data", "not a folder");
    CreateMain();
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title,
                                            "无法建立应用程序必须的数据目录\r\r程序将中止运行\r\r"
                                            "请检查你是否有访问此计算机目录的权利！",
                                            0x30}}));
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_NE(frmMain->dbMd, nullptr);
}

TEST_F(MainWindow, RockSoilNamesFromConfigIni)
{
    TfrmMain* main = CreateMain();
    struct Case {
        const char* text;   // nullptr: no file
        std::vector<String> names;
    };
    // Soil names come before rock names whichever section the file puts first, and a name listed
    // twice is kept twice. A missing file or a count that is not a number gives an empty list, not
    // an error.
    const Case cases[] = {
        {nullptr, {}},
        // Count 2 with one name key: the second name is empty.
        {"[SOIL]\r\nCount=2\r\nNAME1=黏土\r\n[ROCK]\r\nCount=1\r\nNAME1=砂岩\r\n", {"黏土", "", "砂岩"}},
        {"[ROCK]\r\nCount=2\r\nNAME1=砂岩\r\nNAME2=砂岩\r\n[SOIL]\r\nCount=1\r\nNAME1=粉土\r\n", {"粉土", "砂岩", "砂岩"}},
        {"[SOIL]\r\nCount=abc\r\n", {}},
    };
    for (const Case& c : cases) {
        // Removing the file first keeps one row's names from reaching the next, above all for the
        // row that wants no file.
        DeleteFile(program + "config.ini");
        // The names are read from the file as GBK, so the UTF-8 literals are converted before
        // writing.
        if (c.text) testsupport::WriteFileBytes(program + "config.ini", Utf8ToGbk(c.text));
        // The caller owns the returned list.
        std::unique_ptr<TStringList> names(main->LoadRockSoilNames());
        std::vector<String> got;
        for (int i = 0; i < names->GetCount(); ++i) got.push_back(names->Get(i));
        EXPECT_EQ(got, c.names) << (c.text ? c.text : "(no file)");
    }
}

TEST_F(MainWindow, CommandStateFollowsRowsLinkAndSelection)
{
    TfrmMain* main = CreateMain();
    ConnectProject();
    // Zero, one and two rows are the counts where the rules change; with both flags that makes
    // twelve combinations.
    for (int rows : {0, 1, 2}) {
        Exec("Delete * From GetPoint");
        for (int i = 1; i <= rows; ++i)
            Exec("INSERT INTO GetPoint (ID, CurrentSection, Dist) VALUES (" + IntToStr(i) + ", \"2F" + IntToStr(i) +
                 "\", " + IntToStr(i * 10) + ")");
        // The rows were written by SQL behind the open table's back, so it is reopened to see them
        // before the state is worked out.
        main->tableData->Close();
        main->tableData->Open();
        for (bool linked : {false, true})
            for (bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message() << rows << " rows, linked " << linked << ", selected " << selected);
                main->Link->CadLinked = linked;
                main->SelectedPointIDs = selected ? std::vector<int>{1} : std::vector<int>{};
                main->UpdateCommandState();
                EXPECT_EQ(main->Capture->mnuSelectPline.GetEnabled(), linked);
                EXPECT_EQ(main->Capture->nbSectionSelectLine.GetEnabled(), linked);
                EXPECT_EQ(main->Plotter->nbSectionPlotCAD.GetEnabled(), rows > 0 && linked);
                EXPECT_EQ(main->Capture->mnuPupLookupCad.GetEnabled(), rows > 0 && linked);
                // Plotting the section and automatic insertion need at least two points, but only
                // plotting also needs the CAD link. Plotting into CAD and looking a point up there
                // make do with one.
                EXPECT_EQ(main->Plotter->mnuPlot.GetEnabled(), rows > 1 && linked);
                EXPECT_EQ(main->Processing->mnuSectionAutoInsert.GetEnabled(), rows > 1);
                for (TCommandItem* item : {&main->Store->nbSectionSaveData, &main->Store->mnuSave, &main->Store->mnuSaveAs,
                                           &main->Processing->mnuDataSort, &main->mnuDataExportText, &main->Processing->mnuAutoFilter,
                                           &main->mnuDeleteZeroHPoint, &main->mnuPupAddPoint})
                    EXPECT_EQ(item->GetEnabled(), rows > 0);
                // Deleting a selection looks at the selected IDs alone: with no rows but an ID
                // still listed, the command stays enabled.
                EXPECT_EQ(main->mnuDeleteSelect.GetEnabled(), selected);
                EXPECT_EQ(main->mnupupDeleteSelect.GetEnabled(), selected);
                // The handle is that of the first row, so a second row does not change it.
                EXPECT_EQ(main->Capture->CurrentSectionHandle, rows ? "2F1" : "");
            }
    }
}

TEST_F(MainWindow, ResetEmptiesTheSectionAndNumbersFromOne)
{
    TfrmMain* main = CreateMain();
    ConnectProject();
    Exec("INSERT INTO GetPoint (ID, Dist) VALUES (7, 3)");
    main->labSectionName = "剖面一";
    main->labSectionNumber = "1-1";
    main->labElevation = "120.50";
    // Both commands are switched on by hand so that the reset has something to switch off.
    SetCommandsEnabled({&main->Capture->nbSectionHandGetPoint, &main->Capture->mnuAutoGet}, true);
    frmMain->OpenSection.PointCounter = 7;
    frmMain->OpenSection.Modified = true;
    frmMain->OpenSection.ID = 3;
    main->ResetSection();
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{});
    EXPECT_TRUE(main->tableData->GetActive());
    EXPECT_EQ(frmMain->OpenSection.PointCounter, 0);
    EXPECT_FALSE(frmMain->OpenSection.Modified);
    // The reset empties the section's content but does not forget which section is open.
    EXPECT_EQ(frmMain->OpenSection.ID, 3);
    EXPECT_EQ(main->labSectionName, "未知");
    EXPECT_EQ(main->labSectionNumber, "未知");
    EXPECT_EQ(main->labElevation, "0.00");
    EXPECT_FALSE(main->Capture->mnuAutoGet.GetEnabled());
    EXPECT_FALSE(main->Capture->nbSectionHandGetPoint.GetEnabled());
    EXPECT_FALSE(main->Store->mnuSave.GetEnabled());
    // The first row after the reset is point 1.
    main->tableData->Append();
    main->tableData->FieldByName("Dist")->SetAsFloat(5);
    main->tableData->Post();
    // The test sets no ID, so the 1 was given by the table's own numbering. Had the counter kept
    // its 7, the new point would not start the section afresh.
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{"1"});
    // Deleting a row marks the section modified.
    main->tableData->Delete();
    EXPECT_TRUE(frmMain->OpenSection.Modified);
}

}  // namespace

namespace {

// Closing the window writes the options, empties the point table and lets
// the database go.
TEST_F(MainWindow, ClosingLeavesTheProjectClean)
{
    TfrmMain* main = CreateMain();
    ASSERT_TRUE(OpenProjectNamed("甲"));
    // The path is noted while the project is open, because closing disconnects the database and
    // the check at the end has to open it again.
    const String database = frmMain->WorkDir + "/LorvaneData.mdb";
    Exec("INSERT INTO GetPoint (ID, Dist, H) VALUES (1, 0, 100)");
    main->mnuOptionAutoInsert.SetChecked(true);
    // The action starts as something other than caFree, so the value checked below must have been
    // set by FormClose.
    TCloseAction action = caHide;
    main->FormClose(main, action);
    EXPECT_EQ(action, caFree);
    EXPECT_FALSE(main->DB()->GetConnected());
    EXPECT_EQ(frmMain->PlotSettings.CustomTable, nullptr);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The false means the key is not created when absent, so this fails if no options were stored.
    ASSERT_TRUE(reg.OpenKey(OptionsKey, false));
    EXPECT_TRUE(reg.ReadBool("OptionAutoInsert"));
    // Rows needs a live connection, so the test connects again to see what closing left in the
    // file itself.
    main->DB()->SetDatabase(database);
    main->DB()->SetDatabasePassword(ProjectDatabasePassword());
    main->DB()->Connect();
    EXPECT_EQ(Rows("Select ID From GetPoint"), std::vector<String>{});
}

}  // namespace
