// Editing in the grid through posted input only, on the virtual clock: each
// case is a short script of clicks and keys, and what it leaves behind (the
// editor, the focused row and cell, the values, the events in order).
//
// The rows, 19 pixels apart from y = 1 with the header divider at x = 101:
//   0 编号 "ZK1"   1 类 (category)   2 深度 "12" (in 类)   3 a row of three
//   editors "x" "y" "z"   4 备注 ""
// Below the grid, an edit box to leave to.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/controls/StdCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Timer.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

struct Script {
    const char* Name;
    bool Immediate, NextOnEnter, NextOnTab, Refuse;
    const char* Steps;
    bool Open;          // an editor is open afterwards
    int Row, Cell;      // focused row by number above (-1: none) and cell
    const char* Expanded; // the category and the row of three editors, + or -
    const char* Values; // every value, "|" between rows and "," between editors
    const char* Events; // nullptr: not looked at
};

class VGridEditingTest : public VGridTest {
protected:
    void SetUpGrid(const Script& S)
    {
        delete Grid;
        Rows.clear();
        Events.clear();
        Grid = new TcxVerticalGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBorderStyle(cxcbsNone);
        Grid->SetBounds(0, 0, 300, 150);
        TcxvgOptionsBehavior* Options = Grid->GetOptionsBehavior();
        Options->SetImmediateEditor(S.Immediate);
        Options->SetGoToNextCellOnEnter(S.NextOnEnter);
        Options->SetGoToNextCellOnTab(S.NextOnTab);
        Rows.push_back(AddEditor("编号"));
        auto* Category = AddCategory("类");
        Rows.push_back(Category);
        Rows.push_back(AddEditor("深度", "String", Category));
        Multi = Grid->Add<TcxMultiEditorRow>();
        for (const char* V : {"x", "y", "z"}) {
            TcxEditorRowItemProperties* E = Multi->GetProperties()->GetEditors()->Add();
            E->SetCaption(String("多") + V);
            E->SetValue(Variant(String(V)));
        }
        Rows.push_back(Multi);
        Rows.push_back(AddEditor("备注"));
        Editor(0)->SetValue(Variant(String("ZK1")));
        Editor(2)->SetValue(Variant(String("12")));
        if (S.Refuse) {
            Editor(0)->SetEditPropertiesClassName("TcxTextEditProperties");
            Editor(0)->GetEditProperties()->OnValidate = [](TObject*, Variant&, String& ErrorText, bool& Error) {
                Error = true;
                ErrorText = "编号不对";
            };
        }
        if (!Other) {
            Other = new TEdit(Form);
            Other->SetParent(Form);
            Other->SetBounds(0, 160, 300, 30);
        }
        Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Log("down"); };
        Grid->OnItemChanged = [this](TObject*, TcxCustomRow*, int) {
            Log("item " + std::to_string(RowNumber(Grid->GetFocusedRow())));
        };
        Grid->OnEditValueChanged = [this](TObject*, TcxCustomEditorRowProperties* P) {
            for (int I = 0; I < static_cast<int>(Rows.size()); ++I)
                if (auto* Row = dynamic_cast<TcxEditorRow*>(Rows[I]); Row && Row->GetProperties() == P)
                    Log("value " + std::to_string(I));
        };
        Grid->LayoutChanged();
        ProcessPendingMessages();
    }
    TcxEditorRowProperties* Editor(int I) { return static_cast<TcxEditorRow*>(Rows[I])->GetProperties(); }
    int RowNumber(TcxCustomRow* Row)
    {
        for (int I = 0; I < static_cast<int>(Rows.size()); ++I)
            if (Rows[I] == Row) return I;
        return -1;
    }
    void Log(const std::string& Event)
    {
        if (!Events.empty()) Events += ' ';
        Events += Event;
    }
    POINT At(int X, int Y)
    {
        const TPoint P = Grid->ClientToScreen(TPoint{X, Y});
        return POINT{P.x, P.y};
    }
    static int RowY(char Digit) { return 10 + 19 * (Digit - '0'); }
    void KeyWithCtrl(int Vk)
    {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(Vk);
        Input::ReleaseModifiers();
    }
    // c<row> clicks a caption, v<row> a value, d<row> double-clicks a value,
    // w waits past the double-click time, =<text> types, ^<key> holds Ctrl,
    // leave clicks the edit box below; the rest name keys.
    void Run(const char* Steps)
    {
        std::istringstream In(Steps);
        std::string Step;
        while (In >> Step) {
            const char Kind = Step[0];
            if (Kind == 'c' && Step.size() == 2)
                Input::Click(TInputButton::Left, At(50, RowY(Step[1])));
            else if (Kind == 'v' && Step.size() == 2)
                Input::Click(TInputButton::Left, At(200, RowY(Step[1])));
            else if (Kind == 'd' && Step.size() == 2)
                Input::DoubleClick(TInputButton::Left, At(200, RowY(Step[1])));
            else if (Step == "w")
                RunFor(static_cast<DWORD>(GetDblClickInterval()) + 10);
            else if (Kind == '=')
                Input::Type(Step.substr(1));
            else if (Step == "^c")
                KeyWithCtrl('C');
            else if (Step == "^v")
                KeyWithCtrl('V');
            else if (Step == "^pgdn")
                KeyWithCtrl(VK_NEXT);
            else if (Step == "leave") {
                const TPoint P = Other->ClientToScreen(TPoint{20, 10});
                Input::Click(TInputButton::Left, POINT{P.x, P.y});
            } else
                Input::KeyPress(KeyNamed(Step));
            ProcessPendingMessages();
        }
    }
    static int KeyNamed(const std::string& Name)
    {
        const std::pair<const char*, int> Keys[] = {
            {"esc", VK_ESCAPE}, {"enter", VK_RETURN}, {"tab", VK_TAB},      {"left", VK_LEFT},
            {"right", VK_RIGHT}, {"pad-", VK_SUBTRACT}, {"pad+", VK_ADD}, {"pad*", VK_MULTIPLY},
        };
        for (auto& [N, Vk] : Keys)
            if (Name == N) return Vk;
        ADD_FAILURE() << "no key " << Name;
        return 0;
    }
    std::string Expanded() const
    {
        return std::string(Rows[1]->GetExpanded() ? "+" : "-") + (Multi->GetExpanded() ? "+" : "-");
    }
    std::string Values()
    {
        std::string Result;
        for (int I = 0; I < static_cast<int>(Rows.size()); ++I) {
            if (I == 1) continue;
            if (!Result.empty()) Result += '|';
            if (Rows[I] == Multi) {
                for (int E = 0; E < 3; ++E)
                    Result += (E ? "," : "") + VarToStr(Multi->GetProperties()->GetEditors()->GetItem(E)->GetValue());
            } else
                Result += VarToStr(Editor(I)->GetValue());
        }
        return Result;
    }
    std::vector<TcxCustomRow*> Rows;
    TcxMultiEditorRow* Multi = nullptr;
    TEdit* Other = nullptr;
    std::string Events;
};

TEST_F(VGridEditingTest, ScriptsOfClicksAndKeys)
{
    const Script Scripts[] = {
        {"a click on a value opens its editor at once", true, false, false, false, "v0", true, 0, 0,
         "++", "ZK1|12|x,y,z|", "down item 0"},
        {"without the immediate editor a click only focuses", false, false, false, false, "v0", false, 0, 0,
         "++", "ZK1|12|x,y,z|", "down item 0"},
        {"a second click opens it after the double-click time", false, false, false, false, "v0 w v0 w", true, 0,
         0, "++", "ZK1|12|x,y,z|", "down item 0 down"},
        {"a double click opens nothing", false, false, false, false, "v0 w d0 w", false, 0, 0, "++", "ZK1|12|x,y,z|",
         "down item 0 down down"},
        {"Esc drops the typing, a second Esc reaches the grid", true, false, false, false, "v0 =Q esc esc", false, 0,
         0, "++", "ZK1|12|x,y,z|", "down item 0 value 0"},
        {"a character opens the editor and arrives", true, false, false, false, "c4 =7 enter", false, 4, 0,
         "++", "ZK1|12|x,y,z|7", "down item 4 value 4"},
        {"Ctrl+V opens the editor and pastes", true, false, false, false, "c4 ^v enter", false, 4, 0,
         "++", "ZK1|12|x,y,z|粘贴", "down item 4 value 4"},
        {"Ctrl+C opens nothing", true, false, false, false, "c4 ^c", false, 4, 0, "++", "ZK1|12|x,y,z|",
         "down item 4"},
        {"Enter goes on to the next row and skips the category's editor", true, true, false, false,
         "v0 =A enter enter", true, 2, 0, "++", "A|12|x,y,z|", "down item 0 value 0 item 1 item 2"},
        {"Tab walks the editors of a row, then on, and stops at the last", true, false, true, false, "c3 tab tab tab", false, 4, 0,
         "++", "ZK1|12|x,y,z|", "down item 3 item 3 item 4"},
        {"Left and Right move between editors before they collapse", true, false, false, false,
         "c3 right right left left left", false, 3, 0, "+-", "ZK1|12|x,y,z|",
         "down item 3 item 3 item 3 item 3"},
        {"the pad keys collapse and expand", true, false, false, false, "c1 pad- pad+ pad-", false, 1, 0, "-+",
         "ZK1|12|x,y,z|", "down item 1"},
        {"the pad's star expands", true, false, false, false, "c1 pad- pad*", false, 1, 0, "++", "ZK1|12|x,y,z|",
         "down item 1"},
        {"Ctrl+Page Down goes to the last shown row", true, false, false, false, "c0 ^pgdn", false, 4, 0,
         "++", "ZK1|12|x,y,z|", "down item 0 item 4"},
        {"a refused value keeps the editor and the focus", true, false, false, true, "v0 =bad v4 v4", true, 0,
         0, "++", "ZK1|12|x,y,z|", nullptr},
        {"leaving the grid posts", true, false, false, false, "v0 =L leave", false, 0, 0, "++", "L|12|x,y,z|",
         "down item 0 value 0"},
    };
    SetClipboardText("粘贴");
    for (const Script& S : Scripts) {
        SCOPED_TRACE(S.Name);
        SetUpGrid(S);
        Run(S.Steps);
        TcxCustomControlController* C = Grid->GetController();
        EXPECT_EQ(C->GetEditingController()->GetEdit() != nullptr && C->IsEditing(), S.Open);
        EXPECT_EQ(RowNumber(Grid->GetFocusedRow()), S.Row);
        EXPECT_EQ(Grid->GetVgController()->CellIndex, S.Cell);
        EXPECT_EQ(Expanded(), S.Expanded);
        EXPECT_EQ(Values(), S.Values);
        if (S.Events) {
            EXPECT_EQ(Events, S.Events);
        }
    }
}

// Esc takes back one thing at a time: the typing of a modified editor, then
// the record being edited; with nothing left to take back it reaches the
// form, which closes on it through its Cancel button, whether the editor
// stays shown or not.
TEST_F(VGridEditingTest, EscTakesBackOneThingAtATimeThenTheDialogCloses)
{
    auto* Cancel = new TButton(Form);
    Cancel->SetParent(Form);
    Cancel->SetBounds(0, 200, 80, 24);
    Cancel->ModalResult = mrCancel;
    Cancel->Cancel = true;
    struct Case {
        const char* Name;
        bool AlwaysShow, RecordEdited;   // the record is being edited before the keys
        const char* Steps;
        TModalResult Result;             // the form's answer afterwards
        bool StillEdited;                // the record is still being edited
        const char* Values;
    };
    // Typing into an editor starts editing the record. With the grid itself
    // focused, Esc goes to the form first, as any key the grid does not ask
    // the form for.
    const Case Cases[] = {
        {"an editor with nothing to undo lets the form close", false, false, "v0 esc", mrCancel, false,
         "ZK1|12|x,y,z|"},
        {"so does one always shown", true, false, "v0 esc", mrCancel, false, "ZK1|12|x,y,z|"},
        {"a modified editor takes back its typing only", false, false, "v0 =Q esc", mrNone, true, "ZK1|12|x,y,z|"},
        {"then the grid has the focus and the form the next Esc", false, false, "v0 =Q esc esc", mrCancel, true,
         "ZK1|12|x,y,z|"},
        {"always shown, a modified editor takes back its typing only", true, false, "v0 =Q esc", mrNone, true,
         "ZK1|12|x,y,z|"},
        {"always shown, the next Esc cancels the record", true, false, "v0 =Q esc esc", mrNone, false,
         "ZK1|12|x,y,z|"},
        {"always shown, and the one after reaches the form", true, false, "v0 =Q esc esc esc", mrCancel, false,
         "ZK1|12|x,y,z|"},
        {"a record being edited is cancelled first", false, true, "v4 esc", mrNone, false, "ZK1|12|x,y,z|"},
        {"then the form closes", false, true, "v4 esc esc", mrCancel, false, "ZK1|12|x,y,z|"},
        {"always shown, a record being edited is cancelled first", true, true, "v4 esc", mrNone, false,
         "ZK1|12|x,y,z|"},
        {"always shown, then the form closes", true, true, "v4 esc esc", mrCancel, false, "ZK1|12|x,y,z|"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        SetUpGrid(Script{C.Name, true, false, false, false, "", false, 0, 0, "", "", nullptr});
        Grid->GetOptionsBehavior()->SetAlwaysShowEditor(C.AlwaysShow);
        Form->ModalResult = mrNone;
        TcxCustomDataController* Data = Grid->GetDataController();
        if (C.RecordEdited) {
            Data->Edit();
            ASSERT_TRUE(Data->SetEditValue(0, Variant(String("改")), evsValue));
        }
        Run(C.Steps);
        EXPECT_EQ(Form->ModalResult, C.Result);
        EXPECT_EQ(Data->IsEditing(), C.StillEdited);
        EXPECT_EQ(Values(), C.Values);
        EXPECT_EQ(Grid->GetController()->IsEditing(), C.AlwaysShow);
    }
}

// A dialog hosting the grid is answered by the Esc typed into an editor
// nobody changed.
TEST_F(VGridEditingTest, EscInAnUnchangedEditorAnswersAModalDialog)
{
    TForm* Dialog = new TForm(Application);
    Dialog->SetBounds(100, 100, 320, 260);
    auto* DialogGrid = new TcxVerticalGrid(Dialog);
    DialogGrid->SetParent(Dialog);
    DialogGrid->SetBounds(0, 0, 300, 150);
    auto* Row = DialogGrid->Add<TcxEditorRow>();
    Row->GetProperties()->SetCaption("编号");
    Row->GetProperties()->GetDataBinding()->SetValueType("String");
    Row->GetProperties()->SetValue(Variant(String("ZK1")));
    auto* Cancel = new TButton(Dialog);
    Cancel->SetParent(Dialog);
    Cancel->SetBounds(0, 200, 80, 24);
    Cancel->ModalResult = mrCancel;
    Cancel->Cancel = true;
    // The hook types while the loop starts and answers what the dialog says
    // then; a dialog still open answers mrAbort.
    SetModalHook([&](const TModalLoopInfo&) -> int {
        ProcessPendingMessages();
        const TPoint P = DialogGrid->ClientToScreen(TPoint{200, 10});
        Input::Click(TInputButton::Left, POINT{P.x, P.y});
        ProcessPendingMessages();
        EXPECT_TRUE(DialogGrid->GetController()->IsEditing());
        Input::KeyPress(VK_ESCAPE);
        ProcessPendingMessages();
        return Dialog->ModalResult != mrNone ? Dialog->ModalResult : mrAbort;
    });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    SetModalHook(nullptr);
    EXPECT_EQ(VarToStr(Row->GetProperties()->GetValue()), "ZK1");
    delete Dialog;
}

}  // namespace
