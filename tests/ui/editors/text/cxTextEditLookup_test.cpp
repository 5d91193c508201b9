// Typing against the lookup list in the three list modes, through posted
// keys and the input method; the list object's locate and movement.
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/editors/text/TextEditFixture.h"

namespace text_edit_lookup_test {

class LookupTypingTest : public TextEditTest {
protected:
    ModeTextEdit* NewListEdit(TForm* Form, TcxTextEditingMode Mode)
    {
        auto* E = NewTextEdit(Form);
        for (const char* Item : {"粉土", "粉质黏土", "砂岩"}) E->Props()->GetLookupItems()->Add(Item);
        E->Props()->SetMode(Mode);
        Focus(E);
        return E;
    }
};

void ExpectShown(ModeTextEdit* E, const char* Text, int SelStart, int SelLength)
{
    EXPECT_EQ(E->GetText(), Text);
    EXPECT_EQ(E->GetSelStart(), SelStart);
    EXPECT_EQ(E->GetSelLength(), SelLength);
}

// Each step: what is typed (a character, or "\b"), and what shows after it.
struct TypingStep {
    const char* Typed;
    const char* Text;
    int SelStart, SelLength;
    int ItemIndex;
};

struct TypingCase {
    TcxTextEditingMode Mode;
    bool KeepFindSelection;
    std::vector<TypingStep> Steps;
};

TEST_F(LookupTypingTest, TypingCompletesFromTheListInEachMode)
{
    const TypingCase Cases[] = {
        // Free text: completion while typing at the end; a character that
        // continues no item is typed as it is.
        {temFree, true,
         {{"粉", "粉土", 1, 1, 0},
          {"质", "粉质黏土", 2, 2, 1},
          {"\b", "粉土", 1, 1, 0},
          {"砂", "粉砂", 2, 0, -1}}},
        // The text must stay an item: a character that continues none is dropped.
        {temListEdit,
         true,
         {{"粉", "粉土", 1, 1, 0},
          {"砂", "粉土", 1, 1, 0},
          {"质", "粉质黏土", 2, 2, 1},
          {"\b", "粉土", 1, 1, 0}}},
        // Only items: typed characters choose them; no caret.
        {temListOnly,
         true,
         {{"粉", "粉土", 1, 1, 0}, {"质", "粉质黏土", 2, 2, 1}, {"x", "粉质黏土", 2, 2, 1}}},
        // Without the kept find selection a character that continues no item
        // starts the search anew, and Backspace is ignored.
        {temListOnly,
         false,
         {{"粉", "粉土", 1, 1, 0}, {"砂", "砂岩", 1, 1, 2}, {"\b", "砂岩", 0, 0, 2}, {"粉", "粉土", 1, 1, 0}}},
    };
    TForm* Form = ShowForm();
    for (const TypingCase& C : Cases) {
        auto* E = NewListEdit(Form, C.Mode);
        E->Props()->SetKeepFindSelection(C.KeepFindSelection);
        for (const TypingStep& S : C.Steps) {
            SCOPED_TRACE(std::to_string(C.Mode) + (C.KeepFindSelection ? " keep " : " ") + S.Typed);
            if (String(S.Typed) == "\b")
                Press(VK_BACK);
            else
                Type(S.Typed);
            ExpectShown(E, S.Text, S.SelStart, S.SelLength);
            EXPECT_EQ(E->GetItemIndex(), S.ItemIndex);
        }
        delete E;
    }
}

// Locating searches the items as they are after every kind of change,
// also while a change of them is still under way.
TEST_F(LookupTypingTest, LocatingSeesEveryChangeOfTheItems)
{
    TForm* Form = ShowForm();
    auto* E = NewListEdit(Form, temFree);
    TStringList* Items = E->Props()->GetLookupItems();
    auto Found = [E](const char* Typed) {
        String Text = Typed, Tail;
        return E->GetILookupData()->Locate(Text, Tail, false) ? E->GetItemIndex() : -1;
    };
    struct Step {
        std::function<void()> Change;
        const char* Typed;
        int Index;
    };
    const Step Steps[] = {
        {[] {}, "砂", 2},
        {[&] { Items->Put(2, "黏土"); }, "砂", -1},
        {[] {}, "黏", 2},
        {[&] { Items->Insert(0, "砂砾"); }, "砂", 0},
        {[&] { Items->Delete(0); }, "砂", -1},
        {[&] { Items->Exchange(0, 2); }, "黏", 0},
        {[&] {
             Items->BeginUpdate();
             Items->Clear();
             Items->Add("Sand");
         },
         "s", 0},
        {[&] { Items->Add("Silt"); }, "si", 1},
        {[&] { Items->EndUpdate(); }, "SAN", 0},
        {[&] { Items->Put(0, "Clay"); }, "c", 0},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Typed);
        S.Change();
        EXPECT_EQ(Found(S.Typed), S.Index);
    }
    delete E;
}

TEST_F(LookupTypingTest, AChineseCharacterFromTheInputMethodCompletesAsTypingDoes)
{
    TForm* Form = ShowForm();
    for (TcxTextEditingMode Mode : {temFree, temListEdit, temListOnly}) {
        SCOPED_TRACE(Mode);
        auto* E = NewListEdit(Form, Mode);
        Commit("粉");
        ExpectShown(E, "粉土", 1, 1);
        Commit("质");
        ExpectShown(E, "粉质黏土", 2, 2);
        EXPECT_TRUE(E->GetFindSelection());
        delete E;
    }
}

TEST_F(LookupTypingTest, TypingInTheMiddleOfAFreeTextDoesNotSearch)
{
    TForm* Form = ShowForm();
    auto* E = NewListEdit(Form, temFree);
    E->SetText("粉岩");
    E->SetSelection(1, 0);
    Type("土");
    ExpectShown(E, "粉土岩", 2, 0);
    EXPECT_FALSE(E->GetFindSelection());

    // With incremental search off nothing completes at the end either.
    E->Props()->SetIncrementalSearch(false);
    E->SetText("");
    Type("粉");
    ExpectShown(E, "粉", 1, 0);
}

TEST_F(LookupTypingTest, KeysAroundAFoundItem)
{
    TForm* Form = ShowForm();
    // Right takes the completion and ends the find selection.
    auto* E = NewListEdit(Form, temFree);
    Type("粉");
    Press(VK_RIGHT);
    ExpectShown(E, "粉土", 2, 0);
    EXPECT_FALSE(E->GetFindSelection());
    delete E;

    // In the list-edit mode Delete cannot take characters away.
    E = NewListEdit(Form, temListEdit);
    Type("粉");
    Press(VK_END);
    Press(VK_DELETE);
    Press(VK_HOME);
    Press(VK_DELETE);
    EXPECT_EQ(E->GetText(), "粉土");
    delete E;
}

// The plain text editor never moves through its list with keys: a single
// line hands Up and Down to its container.
TEST_F(LookupTypingTest, UpAndDownGoToTheContainerNotThroughTheList)
{
    TForm* Form = ShowForm();
    auto* E = NewListEdit(Form, temFree);
    std::vector<WORD> After;
    E->OnAfterKeyDown = [&](TObject*, WORD& Key, TShiftState) { After.push_back(Key); };
    Type("粉");
    Press(VK_DOWN);
    Press(VK_UP);
    EXPECT_EQ(E->GetText(), "粉土");
    EXPECT_EQ(After, (std::vector<WORD>{VK_DOWN, VK_UP}));
}

TEST_F(LookupTypingTest, ItemIndexSetsTheTextAndClicksOnlyOnAChange)
{
    TForm* Form = ShowForm();
    auto* E = NewListEdit(Form, temListOnly);
    int Clicks = 0;
    E->OnClick = [&](TObject*) { ++Clicks; };
    E->SetItemIndex(2);
    EXPECT_EQ(E->GetText(), "砂岩");
    EXPECT_EQ(Clicks, 1);
    E->SetItemIndex(2);
    EXPECT_EQ(Clicks, 1);
    E->SetItemIndex(-1);
    EXPECT_EQ(E->GetText(), "");
    EXPECT_EQ(Clicks, 2);
    E->SetItemIndex(7);
    EXPECT_EQ(E->GetItemIndex(), -1);
}

// Locating a typed prefix: the first item that starts with it, in the item's
// own spelling, from the start or after the focused item, never wrapping.
TEST_F(LookupTypingTest, LocateFindsThePrefixInTheItemsSpelling)
{
    struct Case {
        int From;   // the list's focused item before, -1 for none
        bool Next;
        const char* Typed;
        bool Found;
        const char* Text;
        const char* Tail;
        int Current;
    };
    const Case Cases[] = {
        {-1, false, "ba", true, "Ba", "", 1}, {1, true, "ba", true, "BA", "Z", 2}, {2, true, "ba", false, "ba", "", -1},
        {-1, false, "b", true, "b", "", 0},   {-1, false, "", false, "", "", -1}, {-1, false, "粉", false, "粉", "", -1},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (const char* Item : {"b", "Ba", "BAZ"}) E->Props()->GetLookupItems()->Add(Item);
    TcxCustomTextEditLookupData* Data = E->GetLookupData();
    for (const Case& C : Cases) {
        SCOPED_TRACE(String(C.Typed) + " from " + std::to_string(C.From));
        Data->SetCurrent(C.From);
        String Text = C.Typed, Tail = "unset";
        EXPECT_EQ(Data->Locate(Text, Tail, C.Next), C.Found);
        EXPECT_EQ(Text, C.Text);
        EXPECT_EQ(Tail, C.Tail);
        EXPECT_EQ(Data->GetCurrentKey().AsInteger(), C.Current);
    }
}

TEST_F(LookupTypingTest, GoMovesThroughTheListWithoutAListBox)
{
    struct Case {
        int From;
        TcxLookupDirection Direction;
        bool Cycle;
        int To;
    };
    const Case Cases[] = {
        {19, ldNext, false, 19}, {19, ldNext, true, 0},     {0, ldPageDown, false, 7},   {-1, ldPageDown, false, 7},
        {15, ldPageDown, false, 19}, {19, ldPageDown, true, 0}, {10, ldPageUp, false, 3}, {2, ldPageUp, false, 0},
        {0, ldPageUp, true, 19},  {0, ldPrevious, false, 0}, {0, ldPrevious, true, 19}, {5, ldFirst, false, 0},
        {5, ldLast, false, 19},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (int i = 0; i < 20; ++i) E->Props()->GetLookupItems()->Add("item" + std::to_string(i));
    TcxCustomTextEditLookupData* Data = E->GetLookupData();
    int Selected = 0;
    Data->SetOnSelectItem([&](TObject*) { ++Selected; });
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.From) + " dir " + std::to_string(C.Direction));
        Data->SetCurrent(C.From);
        Data->Go(C.Direction, C.Cycle);
        EXPECT_EQ(Data->GetCurrentKey().AsInteger(), C.To);
    }
    EXPECT_GT(Selected, 0);
}

}  // namespace text_edit_lookup_test
