// The file dialogs, answered through the modal hook as a user would: a name
// typed into the box, then OK.
#include "platform/controls/Dialogs.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

using namespace testsupport;

namespace {

// Drives the file dialogs from a modal hook that runs while Execute waits: it finds the dialog's
// form from its window, fills the edits, clicks the buttons, and the test then checks what the
// dialog object holds. The hook has to be installed before Execute, since nothing else answers the
// dialog. The first fixture plays a list of typed texts and records captions, message box texts
// and listed names in its fields. The second hands the live form to a callback, so a test can mix
// keys, clicks and checks. Both work in a temporary folder that SetUp fills anew for each test.
class DialogsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The extensions differ in case on purpose: a.HDB has to pass a *.hdb filter. The content
        // doesn't matter here, only the names do.
        for (const char* f : {"b.hdb", "a.HDB", "c.zhu", "notes.txt"}) WriteFileBytes(dir.File(f), "x");
    }
    // Answers the dialog by typing each text in turn and pressing OK (or
    // Cancel for an empty text); message boxes on the way get Answer.
    void Answer(std::vector<String> typed, int boxAnswer = IDOK)
    {
        // The texts are captured by value because Answer returns before Execute runs the hook. The
        // index next lives in the mutable lambda, so if the hook is called again it goes on with
        // the following text instead of starting over.
        SetModalHook([this, typed, boxAnswer, next = size_t(0)](const TModalLoopInfo& info) mutable {
            // A message box also arrives at this hook, so it has to be told apart before the form
            // lookup. Its text is recorded and the box is closed with the chosen button.
            if (info.Kind == "messagebox") {
                boxes.push_back(info.Text);
                return boxAnswer;
            }
            EXPECT_EQ(info.Kind, "dialog");
            captions.push_back(info.Caption);
            form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
            if (!form) return static_cast<int>(mrCancel);
            // Rewritten for each dialog before anything is typed, so it holds the names as the
            // dialog opened with them, each followed by ";", as in "a.HDB;b.hdb;".
            listed.clear();
            for (const String& n : form->ListedNames()) listed += n + ";";
            // Goes on typing while the dialog refuses to close. With "missing.hdb" and "b.hdb",
            // the first OK leaves ModalResult at mrNone, so the second text is typed, and that one
            // ends the dialog.
            while (next < typed.size()) {
                const String t = typed[next++];
                // An empty text stands for Cancel, so this helper can't be used to press OK on an
                // empty name box.
                if (t.empty()) {
                    form->CancelButton->Click();
                    return 0;
                }
                form->FileNameEdit->SetText(t);
                form->OKButton->Click();
                // Returning 0 leaves the result to the form, which has already set its own
                // ModalResult.
                if (form->ModalResult != mrNone) return 0;
            }
            // The texts ran out with the dialog still open. Cancelling here ends Execute, so a
            // test that expected success fails instead of waiting for more input.
            return static_cast<int>(mrCancel);
        });
    }
    // Ends every entry with a newline, the last one too, so the expected texts need a trailing
    // "\n"; an empty list gives an empty string.
    static String Lines(TStrings* s)
    {
        String all;
        for (int i = 0; i < s->GetCount(); ++i) all += s->Get(i) + "\n";
        return all;
    }
    TempDir dir;
    TFileDialogForm* form = nullptr;
    // Both grow with every dialog and box in a test; a test that runs a second dialog clears them
    // itself if it compares the whole list.
    std::vector<String> captions, boxes;
    String listed;
};

// The cases cover quoted names split into several files, an absolute path that ignores the
// dialog's folder, and a default extension given as "*.hdb", ".dtd" or "dtd". The extension is
// added once: "ZK1.dtd" stays as it is. Spaces around the typed name are dropped while the one
// inside "孔 1" is kept.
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
        // Puts the real folder in for each "~", searching from the start every time. This ends
        // only because the temporary path has no "~" of its own.
        for (size_t p; (p = expected.find('~')) != String::npos;) expected.replace(p, 1, dir.Path());
        EXPECT_EQ(Lines(d->GetFiles()), expected);
        // FileName is the first entry of Files, so only the part before the first newline is
        // compared; with two files chosen that is a.HDB.
        EXPECT_EQ(d->FileName, expected.substr(0, expected.find('\n')));
    }
}

// The dialog starts with a name already set, which shows that Cancel neither clears FileName nor
// copies it into Files. The caption check shows that Title reaches the form.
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

// FilterIndex counts from 1 over pairs of description and mask, and ";" separates masks within one
// pair. Index 3 thus takes "*.hdb;*.zhu" and lists three files, while notes.txt matches no mask.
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
        // The result is of no interest: the names were recorded when the dialog opened, before
        // Cancel was clicked.
        d.Execute();
        EXPECT_EQ(listed, c.listed) << c.index;
    }
}

// Each dialog gets one name that raises a question and one that doesn't. A single recorded box
// shows that the second name was accepted without asking.
TEST_F(DialogsTest, AMissingFileOrAReplacementIsAskedAboutAndTheDialogStays)
{
    TOpenDialog open(nullptr);
    open.InitialDir = dir.Path();
    open.Options += ofFileMustExist;
    Answer({"missing.hdb", "b.hdb"});
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, dir.File("b.hdb"));
    EXPECT_EQ(boxes, std::vector<String>{dir.File("missing.hdb") + "\r\n找不到文件。\r\n请检查文件名是否正确。"});

    // Drops the open dialog's message so that the comparison below sees only the save dialog's
    // question.
    boxes.clear();
    TSaveDialog save(nullptr);
    save.InitialDir = dir.Path();
    save.Options += ofOverwritePrompt;
    // IDNO declines to replace b.hdb, which has to leave the dialog open for new.hdb; that name
    // isn't on disk, so no question follows.
    Answer({"b.hdb", "new.hdb"}, IDNO);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, dir.File("new.hdb"));
    EXPECT_EQ(boxes, std::vector<String>{dir.File("b.hdb") + " 已存在。\r\n要替换它吗？"});
}

}  // namespace

namespace {

// The dialog as a person uses it: folders, keys, places, columns.
class DialogBrowsingTest : public ControlsTest {
protected:
    // Two folders and three files, one nested file to open, and z.txt to be filtered out. The 3000
    // bytes of a.hdb set it apart from the one-byte files when sorting by size.
    void SetUp() override
    {
        ControlsTest::SetUp();
        ASSERT_EQ(mkdir(dir.File("工程一").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.File("b-folder").c_str(), 0755), 0);
        WriteFileBytes(dir.File("工程一/剖面.hdb"), "x");
        WriteFileBytes(dir.File("a.hdb"), std::string(3000, 'x'));
        WriteFileBytes(dir.File("c.hdb"), "x");
        WriteFileBytes(dir.File("z.txt"), "x");
    }
    // Runs the dialog; Steps acts on the shown form and closes it.
    bool Run(TOpenDialog& d, std::function<void(TFileDialogForm*)> Steps)
    {
        // Message boxes are answered with OK. If Steps leaves the form open, the dialog is
        // cancelled so that Execute still returns.
        SetModalHook([Steps](const TModalLoopInfo& info) {
            if (info.Kind != "dialog") return static_cast<int>(IDOK);
            auto* f = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
            if (!f) return static_cast<int>(mrCancel);
            Steps(f);
            return f->ModalResult != mrNone ? 0 : static_cast<int>(mrCancel);
        });
        return d.Execute();
    }
    static void Post(HWND h, UINT msg, WPARAM w, LPARAM l)
    {
        PostMessage(h, msg, w, l);
        ProcessPendingMessages();
    }
    // ItemRect is in the list's client coordinates but Input works on the screen, hence the
    // conversion. The offset moves the point off the row's corner and onto the item.
    static void DoubleClick(TListView* lv, int index)
    {
        TRect r = lv->ItemRect(index);
        Input::DoubleClick(TInputButton::Left, lv->ClientToScreen(Point(r.left + 30, r.top + 4)));
        ProcessPendingMessages();
    }
    TempDir dir;
};

TEST_F(DialogBrowsingTest, FoldersComeFirstAndOpenByDoubleClickOrEnter)
{
    TOpenDialog d(nullptr);
    d.InitialDir = dir.Path();
    d.Filter = "数据|*.hdb|全部|*";
    // Filled while the dialog is open and compared after Execute has returned.
    std::vector<std::vector<String>> seen;
    String folderAfterUp;
    ASSERT_TRUE(Run(d, [&](TFileDialogForm* f) {
        EXPECT_EQ(f->GetActiveControl(), f->FileNameEdit);   // the focus starts in the name box
        EXPECT_EQ(f->FolderEdit->GetText(), dir.Path());
        seen.push_back(f->ListedNames());
        DoubleClick(f->FileList, 1);   // 工程一
        EXPECT_EQ(f->Folder, dir.File("工程一"));
        seen.push_back(f->ListedNames());
        f->FileList->SetFocus();
        // Backspace in the list goes up to the parent folder.
        Key(VK_BACK);
        folderAfterUp = f->Folder;
        f->FileList->SetItemIndex(1);   // 工程一 again, by Enter
        Key(VK_RETURN);
        f->FileList->SetItemIndex(0);
        // If F2 opened an editor, the Enter below would go to that editor instead of choosing the
        // file.
        Key(VK_F2);                     // names are chosen here, not edited
        EXPECT_FALSE(f->FileList->IsEditing());
        Key(VK_RETURN);                 // a file: chosen
    }));
    EXPECT_EQ(seen[0], (std::vector<String>{"b-folder", "工程一", "a.hdb", "c.hdb"}));
    EXPECT_EQ(seen[1], (std::vector<String>{"剖面.hdb"}));
    EXPECT_EQ(folderAfterUp, dir.Path());
    EXPECT_EQ(d.FileName, dir.File("工程一/剖面.hdb"));
}

// OK on a name that is a folder enters it and empties the name box instead of ending the dialog,
// and ".." goes back up. Only the last name, which is no folder, closes the dialog, with the
// default extension added.
TEST_F(DialogBrowsingTest, ATypedFolderOpensAndATypedNameChooses)
{
    TSaveDialog d(nullptr);
    d.InitialDir = dir.Path();
    d.DefaultExt = "hdb";
    ASSERT_TRUE(Run(d, [&](TFileDialogForm* f) {
        f->FileNameEdit->SetText("工程一");
        f->OKButton->Click();
        EXPECT_EQ(f->Folder, dir.File("工程一"));
        EXPECT_EQ(f->FileNameEdit->GetText(), "");
        f->FileNameEdit->SetText("..");
        f->OKButton->Click();
        EXPECT_EQ(f->Folder, dir.Path());
        // The folder box takes a path too.
        f->FolderEdit->SetFocus();
        f->FolderEdit->SetText(dir.File("b-folder"));
        f->OKButton->Click();
        EXPECT_EQ(f->Folder, dir.File("b-folder"));
        f->FolderEdit->SetText(dir.File("没有"));
        f->OKButton->Click();
        EXPECT_EQ(f->Folder, dir.File("b-folder"));   // no such folder: it stays
        EXPECT_EQ(f->FolderEdit->GetText(), dir.File("b-folder"));
        // The focus moves back from the folder box before the name is typed, so that OK acts on
        // the name.
        f->FileNameEdit->SetFocus();
        f->FileNameEdit->SetText("新剖面");
        f->OKButton->Click();
    }));
    EXPECT_EQ(d.FileName, dir.File("b-folder/新剖面.hdb"));
}

// A folder and a file whose names are GBK bytes (from an archive) are
// shown as their characters, in the list and in the folder box, as a
// window's title shows them; chosen by the name shown, the file chosen is
// the one the file system holds.
TEST_F(DialogBrowsingTest, GbkNamesAreShownAsTheirCharactersAndChooseTheirFile)
{
    // Joined by hand from raw GBK bytes; dir.File("旧工程") would name a different, UTF-8 path.
    const String folder = dir.Path() + "/" + Utf8ToGbk("旧工程");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const String file = folder + "/" + Utf8ToGbk("剖面.hdb");
    WriteFileBytes(file, "x");
    const struct {
        const char* Name;
        std::function<void(TFileDialogForm*)> Choose;
    } cases[] = {
        {"typed as shown", [](TFileDialogForm* f) {
             f->FileNameEdit->SetText("剖面.hdb");
             f->OKButton->Click();
         }},
        {"by Enter in the list", [](TFileDialogForm* f) {
             f->FileList->SetFocus();
             f->FileList->SetItemIndex(0);
             Key(VK_RETURN);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOpenDialog d(nullptr);
        d.InitialDir = dir.Path();
        d.Filter = "数据|*.hdb";
        // With this option the name is accepted only if the file is found, so the shown text has
        // to lead back to the GBK name on disk.
        d.Options.Include(ofFileMustExist);
        std::vector<String> top, inside;
        String folderBox;
        ASSERT_TRUE(Run(d, [&](TFileDialogForm* f) {
            top = f->ListedNames();
            f->FileNameEdit->SetText("旧工程");   // the folder, typed as shown
            f->OKButton->Click();
            inside = f->ListedNames();
            folderBox = f->FolderEdit->GetText();
            c.Choose(f);
        }));
        // Sorted by bytes because the order among folders isn't the point here; ASCII names come
        // first, then 工程一, then 旧工程.
        std::sort(top.begin(), top.end());
        EXPECT_EQ(top, (std::vector<String>{"a.hdb", "b-folder", "c.hdb", "工程一", "旧工程"}));
        EXPECT_EQ(inside, std::vector<String>{"剖面.hdb"});
        // The box shows the UTF-8 form of the folder, while FileName below must hold the GBK
        // bytes.
        EXPECT_EQ(folderBox, dir.File("旧工程"));
        EXPECT_EQ(d.FileName, file);
    }
}

// Hidden entries (names starting with '.') are listed once Ctrl+H is
// pressed, wherever the focus is, and go again with a second Ctrl+H; the
// name box keeps what was typed. ofForceShowHidden lists them from the start.
TEST_F(DialogBrowsingTest, CtrlHShowsHiddenEntries)
{
    ASSERT_EQ(mkdir(dir.File(".备份").c_str(), 0755), 0);
    WriteFileBytes(dir.File(".草稿.hdb"), "x");
    const std::vector<String> plain{"b-folder", "工程一", "a.hdb", "c.hdb"},
        all{".备份", "b-folder", "工程一", ".草稿.hdb", "a.hdb", "c.hdb"};
    // The key toggles from whatever the start was: the plain run lists plain, all, plain, and the
    // forced run all, plain, all.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "plain");
        TOpenDialog d(nullptr);
        d.InitialDir = dir.Path();
        d.Filter = "数据|*.hdb";
        if (forced) d.Options.Include(ofForceShowHidden);
        std::vector<std::vector<String>> seen;
        String typed;
        Run(d, [&](TFileDialogForm* f) {
            seen.push_back(f->ListedNames());
            // Left in the box to show that the H of Ctrl+H isn't typed into it.
            f->FileNameEdit->SetText("abc");
            const auto ctrlH = [] {
                Input::HoldModifiers(false, true, false);
                Input::KeyPress('H');
                Input::ReleaseModifiers();
                ProcessPendingMessages();
            };
            ctrlH();   // in the name box
            seen.push_back(f->ListedNames());
            typed = f->FileNameEdit->GetText();
            f->FileList->SetFocus();
            ctrlH();   // in the list
            seen.push_back(f->ListedNames());
            f->CancelButton->Click();
        });
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], forced ? all : plain);
        EXPECT_EQ(seen[1], forced ? plain : all);
        EXPECT_EQ(seen[2], forced ? all : plain);
        EXPECT_EQ(typed, "abc");
    }
}

TEST_F(DialogBrowsingTest, ColumnsSortAndPlacesJump)
{
    TOpenDialog d(nullptr);
    d.InitialDir = dir.Path();
    // This setting lives outside the dialog object, so it is set before the dialog opens and
    // emptied at the end; otherwise later dialogs would still offer this test's temporary folder.
    SetFileDialogProjectFolder(dir.File("工程一"));
    Run(d, [&](TFileDialogForm* f) {
        using V = std::vector<String>;
        EXPECT_EQ(f->ListedNames(), (V{"b-folder", "工程一", "a.hdb", "c.hdb", "z.txt"}));
        f->SortBy(1);   // size: the 3000-byte file last; folders stay first
        EXPECT_EQ(f->ListedNames(), (V{"b-folder", "工程一", "c.hdb", "z.txt", "a.hdb"}));
        f->SortBy(1);   // again: the other way round
        // The reversal also covers the two folders and the files of equal size, but folders still
        // come before files.
        EXPECT_EQ(f->ListedNames(), (V{"工程一", "b-folder", "a.hdb", "z.txt", "c.hdb"}));
        // Two folders come first, so index 2 is a.hdb, whose 3000 bytes are shown as 3 KB.
        TListItem* item = f->FileList->GetItem(2);
        EXPECT_EQ(item->SubItems[0], "3 KB");
        // The places: home, (the desktop when there is one), the project folder, "/".
        ASSERT_GE(f->Places.size(), 3u);
        // Places are counted from the back because the desktop entry may be absent, which would
        // shift the indexes from the front.
        EXPECT_EQ(f->Places.back().second, "/");
        EXPECT_EQ(f->Places[f->Places.size() - 2].second, dir.File("工程一"));
        f->PlacesList->SetItemIndex(static_cast<int>(f->Places.size()) - 2);
        // Calls the handler directly in place of a mouse click on the row selected above.
        f->PlacesList->OnClick(f->PlacesList);
        EXPECT_EQ(f->Folder, dir.File("工程一"));
        f->CancelButton->Click();
    });
    SetFileDialogProjectFolder("");
}

TEST_F(DialogBrowsingTest, TheDialogIsOwnedByTheFormItBelongsTo)
{
    auto* owner = new TForm(Application);
    owner->Show();
    ProcessPendingMessages();
    TOpenDialog d(owner);
    d.InitialDir = dir.Path();
    // Both values are read inside the callback, as the dialog's window and the disabling of its
    // owner last only while it is shown.
    HWND ownerOfDialog = nullptr;
    bool ownerEnabled = true;
    Run(d, [&](TFileDialogForm* f) {
        ownerOfDialog = GetWindow(f->GetHandle(), GW_OWNER);
        ownerEnabled = IsWindowEnabled(owner->GetHandle());
        f->CancelButton->Click();
    });
    EXPECT_EQ(ownerOfDialog, owner->GetHandle());
    EXPECT_FALSE(ownerEnabled);   // modal to it
    EXPECT_TRUE(IsWindowEnabled(owner->GetHandle()));
}

}  // namespace
