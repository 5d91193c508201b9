// The file dialogs, answered through the modal hook as a user would: a name
// typed into the box, then OK.
#include "platform/controls/Dialogs.h"

#include "platform/classes/Strings.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;

namespace {

class DialogsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        for (const char* f : {"b.hdb", "a.HDB", "c.zhu", "notes.txt"}) WriteFileBytes(dir.File(f), "x");
    }
    // Answers the dialog by typing each text in turn and pressing OK (or
    // Cancel for an empty text); message boxes on the way get Answer.
    void Answer(std::vector<String> typed, int boxAnswer = IDOK)
    {
        SetModalHook([this, typed, boxAnswer, next = size_t(0)](const TModalLoopInfo& info) mutable {
            if (info.Kind == "messagebox") {
                boxes.push_back(info.Text);
                return boxAnswer;
            }
            EXPECT_EQ(info.Kind, "dialog");
            captions.push_back(info.Caption);
            form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
            if (!form) return static_cast<int>(mrCancel);
            listed.clear();
            for (int i = 0; i < form->FileList->GetCount(); ++i) listed += form->FileList->GetItems()->Get(i) + ";";
            while (next < typed.size()) {
                const String t = typed[next++];
                if (t.empty()) {
                    form->CancelButton->Click();
                    return 0;
                }
                form->FileNameEdit->SetText(t);
                form->OKButton->Click();
                if (form->ModalResult != mrNone) return 0;
            }
            return static_cast<int>(mrCancel);
        });
    }
    static String Lines(TStrings* s)
    {
        String all;
        for (int i = 0; i < s->GetCount(); ++i) all += s->Get(i) + "\n";
        return all;
    }
    TempDir dir;
    TFileDialogForm* form = nullptr;
    std::vector<String> captions, boxes;
    String listed;
};

TEST_F(DialogsTest, TheChosenNamesComeBackWithTheirFolder)
{
    struct Case {
        bool save, multi;
        String defaultExt, typed;
        String files;   // as Files lists them, with "~" for the folder
    } const cases[] = {
        {false, false, "", "b.hdb", "~/b.hdb\n"},
        {false, true, "", "\"a.HDB\" \"c.zhu\"", "~/a.HDB\n~/c.zhu\n"},
        {false, true, "", "c.zhu", "~/c.zhu\n"},
        {false, false, "", "/elsewhere/x.hdb", "/elsewhere/x.hdb\n"},
        {true, false, "*.hdb", "ZK1", "~/ZK1.hdb\n"},
        {true, false, ".dtd", "ZK1.dtd", "~/ZK1.dtd\n"},
        {true, false, "dtd", "  孔 1  ", "~/孔 1.dtd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<TOpenDialog> d(c.save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
        d->InitialDir = dir.Path();
        d->DefaultExt = c.defaultExt;
        if (c.multi) d->Options += ofAllowMultiSelect;
        Answer({c.typed});
        ASSERT_TRUE(d->Execute());
        String expected = c.files;
        for (size_t p; (p = expected.find('~')) != String::npos;) expected.replace(p, 1, dir.Path());
        EXPECT_EQ(Lines(d->GetFiles()), expected);
        EXPECT_EQ(d->FileName, expected.substr(0, expected.find('\n')));
    }
}

TEST_F(DialogsTest, CancelKeepsWhatTheDialogHeld)
{
    TOpenDialog d(nullptr);
    d.InitialDir = dir.Path();
    d.FileName = "old.hdb";
    d.Title = "导入钻孔数据文件";
    Answer({""});
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName, "old.hdb");
    EXPECT_EQ(d.GetFiles()->GetCount(), 0);
    EXPECT_EQ(captions, std::vector<String>{"导入钻孔数据文件"});
}

TEST_F(DialogsTest, TheFilterChoosesWhichFilesAreListed)
{
    struct Case {
        int index;
        String listed;
    } const cases[] = {
        {1, "a.HDB;b.hdb;"},
        {2, "c.zhu;"},
        {3, "a.HDB;b.hdb;c.zhu;"},
    };
    for (const Case& c : cases) {
        TOpenDialog d(nullptr);
        d.InitialDir = dir.Path();
        d.Filter = "旧版钻孔柱状图数据（*.hdb）|*.hdb|旧版钻孔柱状图数据（*.zhu）|*.zhu|全部|*.hdb;*.zhu";
        d.FilterIndex = c.index;
        Answer({""});
        d.Execute();
        EXPECT_EQ(listed, c.listed) << c.index;
    }
}

TEST_F(DialogsTest, AMissingFileOrAReplacementIsAskedAboutAndTheDialogStays)
{
    TOpenDialog open(nullptr);
    open.InitialDir = dir.Path();
    open.Options += ofFileMustExist;
    Answer({"missing.hdb", "b.hdb"});
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, dir.File("b.hdb"));
    EXPECT_EQ(boxes, std::vector<String>{dir.File("missing.hdb") + "\r\n找不到文件。\r\n请检查文件名是否正确。"});

    boxes.clear();
    TSaveDialog save(nullptr);
    save.InitialDir = dir.Path();
    save.Options += ofOverwritePrompt;
    Answer({"b.hdb", "new.hdb"}, IDNO);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, dir.File("new.hdb"));
    EXPECT_EQ(boxes, std::vector<String>{dir.File("b.hdb") + " 已存在。\r\n要替换它吗？"});
}

}  // namespace
