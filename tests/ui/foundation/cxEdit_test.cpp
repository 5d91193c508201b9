/*
 * Drives a test editor on a real form through keys, mouse moves and messages, then checks its
 * text, events, focus, validation, posting, button layout, size and styles. A test usually shows a
 * form, places editors on it, hooks handlers on the editor's settings, gives it the focus and
 * sends input. The settings in force are the editor's own or those of a repository item, and
 * several tests turn on which of the two answers. Layout and state are read after
 * ProcessPendingMessages has run. Later tests cover in-place editors, which are created without a
 * place on a form and then activated by a key or handed out by a list.
 */
#include "ui/foundation/cxEdit.h"

#include "platform/controls/Messages.h"
#include "platform/rtl/Exceptions.h"
#include "ui/foundation/cxGraphics.h"
#include "tests/ui/foundation/EditFixture.h"

namespace edit_test {

TEST_F(EditTest, TypingMarksTheEditorModifiedAndFiresOnChange)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    int Changes = 0;
    // The sender must be the editor itself and not the settings object that carries the handler,
    // since settings can serve several editors.
    E->GetProperties()->OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, E);
        ++Changes;
    };
    Focus(E);
    EXPECT_FALSE(E->GetModifiedAfterEnter());
    Type("ab");
    EXPECT_EQ(E->Text(), "ab");
    // Each typed character is one change, so "ab" counts 2.
    EXPECT_EQ(Changes, 2);
    EXPECT_TRUE(E->GetModifiedAfterEnter());
    EXPECT_TRUE(E->GetEditModified());

    // Three changes in a lock give one event on unlock, none when dropped.
    E->LockChangeEvents(true);
    // The count stays at 2 while the lock holds and goes to 3 on unlock, one event for the three
    // characters.
    Type("cde");
    E->LockChangeEvents(false);
    EXPECT_EQ(Changes, 3);
    E->LockChangeEvents(true);
    Type("f");
    // The second argument false drops the pending change, so the count stays at 3.
    E->LockChangeEvents(false, false);
    EXPECT_EQ(Changes, 3);
}

// Settings that compare edit values report a value set twice once; others on
// every set (through OnChange). Values set by the program click nothing.
class ComparingProperties : public TestEditProperties {
    LORVANE_CLASS(ComparingProperties, TestEditProperties)
public:
    explicit ComparingProperties(TPersistent* AOwner) : TestEditProperties(AOwner) {}
    // With this on, the editor can tell that a new value equals the old one, which makes the
    // second of two equal sets silent.
    bool CanCompareEditValue() override { return true; }
};

TEST_F(EditTest, ValuesSetByTheProgram)
{
    TForm* Form = ShowForm();
    for (bool Compares : {true, false}) {
        TestEdit* E = NewEdit(Form);
        // The comparing settings come in through a repository item, because the editor creates its
        // own settings itself and they are of the plain kind.
        if (Compares) {
            auto* Repository = new TcxEditRepository(Form);
            E->SetRepositoryItem(Repository->AddNewItem(ClassOf<TcxEditRepositoryItemOf<ComparingProperties>>()));
        }
        int ValueChanges = 0, Clicks = 0;
        // The handler sits on the editor's own settings even when the item's are in force. The
        // count of 1 in the comparing pass shows that it is still called then.
        E->GetProperties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
        E->OnClick = [&](TObject*) { ++Clicks; };
        E->SetEditValue(Variant(String("a")));
        E->SetEditValue(Variant(String("a")));
        // Setting "a" twice gives one event with comparing settings. The plain settings never
        // raise this event here, so their count is 0 throughout.
        EXPECT_EQ(ValueChanges, Compares ? 1 : 0) << Compares;
        EXPECT_EQ(Clicks, 0);
        EXPECT_FALSE(E->GetEditModified());
        // The integer 5 follows the string "a", so the comparing pass counts a second change and
        // goes from 1 to 2.
        E->SetEditValue(Variant(int32_t(5)));
        EXPECT_EQ(ValueChanges, Compares ? 2 : 0) << "another type is another value";
    }
}

TEST_F(EditTest, EscRevertsAndSwallowsItsCharacterOnlyWhenModified)
{
    TForm* Form = ShowForm();
    auto* Cancel = new TButton(Form);
    Cancel->SetParent(Form);
    Cancel->SetBounds(200, 150, 60, 24);
    // This button answers an Esc that the editor does not take, so its click count tells who got
    // the key.
    Cancel->Cancel = true;
    int Cancels = 0;
    Cancel->OnClick = [&](TObject*) { ++Cancels; };
    TestEdit* E = NewEdit(Form);
    E->SetEditValue(Variant(String("old")));
    Focus(E);
    std::vector<char32_t> Chars;
    // Every character that reaches the editor is recorded, so an Esc that was not swallowed would
    // show up as 27.
    E->OnKeyPress = [&](TObject*, char32_t& Key) { Chars.push_back(Key); };

    Type("new");
    // The typed text lands in front of "old": taking the focus selected nothing here and left the
    // caret at the start.
    EXPECT_EQ(E->Text(), "newold");
    Press(VK_ESCAPE);
    EXPECT_EQ(E->Text(), "old") << "the value from entering is back";
    EXPECT_FALSE(E->GetModifiedAfterEnter());
    // The two flags differ after a revert. The one counting from entering is cleared, while the
    // general one stays set even though the old text is back.
    EXPECT_TRUE(E->GetEditModified());
    EXPECT_EQ(Cancels, 0);
    EXPECT_EQ(std::count(Chars.begin(), Chars.end(), char32_t(27)), 0) << "its character is swallowed";

    // Nothing typed: Esc is not the editor's and reaches the dialog.
    Press(VK_ESCAPE);
    // The revert cleared the modified-after-enter flag, so this second Esc finds nothing to undo
    // and goes on to the cancel button.
    EXPECT_EQ(Cancels, 1);
}

TEST_F(EditTest, AValidationErrorKeepsTheTextSelectedAndTheFocus)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    TestEdit* Next = NewEdit(Form, 50);
    // The handler only raises the error flag and leaves the error text alone, so the default
    // message is the one expected below.
    E->GetProperties()->OnValidate = [](TObject*, Variant&, String&, bool& Error) { Error = true; };
    Focus(E);
    Type("bad");
    // Tab tries to leave the editor, which starts validation. The refusal arrives in Reported and
    // is not thrown into the test.
    Press(VK_TAB);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0], "无效的输入值。 使用ESC键放弃改变");
    EXPECT_TRUE(E->Focused()) << "the focus came back to the refused text";
    EXPECT_FALSE(Next->Focused());
    EXPECT_EQ(E->Text(), "bad");
    // The selection covers all three characters of "bad", so that typing on replaces the refused
    // text.
    EXPECT_EQ(E->Inner()->GetSelLength(), 3);
    EXPECT_TRUE(E->GetModifiedAfterEnter());

    // ValidateEdit raising: class and message.
    try {
        // With true a refusal raises an exception. With false, as in the clear key test below, it
        // is returned as a result.
        E->ValidateEdit(true);
        FAIL() << "no error raised";
    } catch (const Exception& X) {
        // The catch would also take a descendant, so the exact class is compared separately.
        EXPECT_EQ(typeid(X), typeid(Exception));
        EXPECT_EQ(X.Message, "无效的输入值。 使用ESC键放弃改变");
    }
    // A handler that accepts lets the focus go on.
    E->GetProperties()->OnValidate = [](TObject*, Variant&, String&, bool& Error) { Error = false; };
    Press(VK_TAB);
    EXPECT_TRUE(Next->Focused());
    // Either state will do once the focus has left: the value is marked as validated, or the
    // editor no longer counts as modified since entering.
    EXPECT_TRUE(E->IsValidated() || !E->GetModifiedAfterEnter());
}

TEST_F(EditTest, CtrlEnterClicksTheDefaultButtonWithoutOnKeyDown)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    TcxEditButton* B = E->GetProperties()->GetButtons()->Add();
    B->SetKind(bkEllipsis);
    int KeyDowns = 0;
    std::vector<int> Clicks;
    E->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_RETURN) ++KeyDowns;
    };
    E->GetProperties()->OnButtonClick = [&](TObject*, int Index) { Clicks.push_back(Index); };
    Focus(E);
    // The modifier is held around the key press and released before the messages are processed, so
    // no later key in the test carries it.
    auto CtrlEnter = [] {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(VK_RETURN);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    };
    CtrlEnter();
    EXPECT_TRUE(Clicks.empty()) << "no default button yet";
    // Without a default button the key takes the ordinary way and reaches OnKeyDown once.
    EXPECT_EQ(KeyDowns, 1);
    B->SetDefault(true);
    ProcessPendingMessages();
    CtrlEnter();
    EXPECT_EQ(Clicks, std::vector<int>{0});
    // The count is still 1: with a default button the key is used up before OnKeyDown, and only
    // the click at index 0 is seen.
    EXPECT_EQ(KeyDowns, 1);
    EXPECT_EQ(E->Text(), "") << "no character of the key reached the text";
}

TEST_F(EditTest, AButtonsAcceleratorClicksIt)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    TcxEditButton* Go = E->GetProperties()->GetButtons()->Add();
    Go->SetKind(bkText);
    Go->SetCaption("&Go");
    TcxEditButton* Off = E->GetProperties()->GetButtons()->Add();
    Off->SetKind(bkText);
    Off->SetCaption("&Stop");
    Off->SetEnabled(false);
    std::vector<int> Clicks;
    E->GetProperties()->OnButtonClick = [&](TObject*, int Index) { Clicks.push_back(Index); };
    ProcessPendingMessages();
    // The result 1 means the character was taken. The lower-case g matches the caption "&Go", so
    // case does not matter.
    EXPECT_EQ(E->Perform(CM_DIALOGCHAR, 'g'), 1);
    EXPECT_EQ(E->Perform(CM_DIALOGCHAR, 's'), 0) << "a disabled button takes no accelerator";
    // Only index 0 is listed, so the disabled second button neither answered nor clicked.
    EXPECT_EQ(Clicks, std::vector<int>{0});
}

TEST_F(EditTest, TabMovesTheFocusOn)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    TestEdit* Next = NewEdit(Form, 50);
    Focus(E);
    Press(VK_TAB);
    EXPECT_TRUE(Next->Focused());
    // The editor reports itself focused, but the control the form knows as active is the inner
    // edit inside it. Code comparing ActiveControl with the editor would miss this.
    EXPECT_EQ(Form->GetActiveControl(), Next->Inner());
}

TEST_F(EditTest, AReadOnlyEditorCopiesInsteadOfCuttingAndNeverPastes)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->SetEditValue(Variant(String("keep")));
    E->Perform(WM_CUT);
    EXPECT_EQ(E->Cuts, 1);
    E->GetProperties()->SetReadOnly(true);
    // The same message now ends in a copy: Cuts stays at 1 from the call before read-only was set,
    // and Copies goes to 1.
    E->Perform(WM_CUT);
    E->Perform(WM_PASTE);
    EXPECT_EQ(E->Cuts, 1);
    EXPECT_EQ(E->Copies, 1);
    EXPECT_EQ(E->Text(), "keep");
    EXPECT_TRUE(E->Inner()->GetReadOnly()) << "the inner edit follows the settings";
}

// A data binding whose store refuses, as a database may.
class RefusingBinding : public TcxEditDataBinding {
    LORVANE_CLASS(RefusingBinding, TcxEditDataBinding)
public:
    explicit RefusingBinding(TComponent* AEdit) : TcxEditDataBinding(AEdit) {}
    void StoreValue(const Variant&) override { throw EDatabaseErrorLike("the data refused"); }
    struct EDatabaseErrorLike : Exception {
        using Exception::Exception;
    };
};

TEST_F(EditTest, APostTheDataRefusesIsReportedAndTheEditorStaysModified)
{
    TForm* Form = ShowForm();
    // In place: the grid's post event raises.
    TestEdit* E = static_cast<TestEdit*>(CreateInplaceEdit(&NewEditOf<TestEdit>, Form));
    // The post event below belongs to in-place use, so the test stops here if the editor was not
    // created in that mode.
    ASSERT_TRUE(E->InPlaceMode());
    E->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
    E->SetParent(Form);
    E->SetBounds(10, 10, 120, 21);
    ProcessPendingMessages();
    E->GetProperties()->BeepOnError = true;
    // The exception thrown here has to travel through PostEditValue to the caller, even with
    // BeepOnError on.
    E->OnPost = [](TObject*) { throw Exception("the data refused"); };
    Focus(E);
    Type("x");
    ASSERT_TRUE(E->GetEditModified());
    try {
        E->PostEditValue(false);
        FAIL() << "the refusal was swallowed";
    } catch (const Exception& X) {
        EXPECT_EQ(X.Message, "the data refused");
    }
    EXPECT_TRUE(E->GetEditModified()) << "a refused value does not look saved";
    EXPECT_TRUE(E->Focused());
    // One selected character is the whole text "x", ready to be typed over.
    EXPECT_EQ(E->Inner()->GetSelLength(), 1);
    // The posting mark has to be taken back on the way out through the exception too, or the
    // editor would go on looking as if a post were running.
    EXPECT_FALSE(E->IsPosting());
}

TEST_F(EditTest, TheClearKeyValidatesOnlyAValueItCleared)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->GetProperties()->ClearKey = ShortCut(VK_DELETE, TShiftState{ssCtrl});
    int Validations = 0;
    // The handler counts its calls and refuses every value, so any ValidateEdit that returns true
    // must have skipped it.
    E->GetProperties()->OnValidate = [&](TObject*, Variant&, String&, bool& Error) {
        ++Validations;
        Error = true;
    };
    auto CtrlDelete = [] {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(VK_DELETE);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    };
    E->SetEditValue(Variant(String("old")));
    Focus(E);
    Type("x");
    // Editing refused: the typed text stays and still has to pass validation.
    E->Editable = false;
    CtrlDelete();
    // "x" was typed in front of "old", and the refused clear left both in place.
    EXPECT_EQ(E->Text(), "xold");
    EXPECT_FALSE(E->IsValidated());
    // This call does reach the handler, which makes the count 1 and the result false.
    EXPECT_FALSE(E->ValidateEdit(false)) << "the refused clear let an invalid value through";
    EXPECT_EQ(Validations, 1);
    // Allowed: cleared, and what is shown counts as validated.
    E->Editable = true;
    CtrlDelete();
    EXPECT_EQ(E->Text(), "");
    EXPECT_TRUE(E->IsValidated());
    // The handler would refuse, yet the result is true and the count stays at 1. After a clear
    // that went through, validation is not run again.
    EXPECT_TRUE(E->ValidateEdit(false));
    EXPECT_EQ(Validations, 1);
}

TEST_F(EditTest, TheSettingsTransparencyShowsOnTheEditorBothWays)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->GetProperties()->SetTransparent(true);
    EXPECT_TRUE(E->GetTransparent());
    EXPECT_TRUE(E->IsTransparent());
    // The way back is checked as well, because an editor that only ever took over the value true
    // would pass the first half.
    E->GetProperties()->SetTransparent(false);
    EXPECT_FALSE(E->GetTransparent());
    EXPECT_EQ(E->GetViewInfo()->GetBackgroundKind(), 1);
}

TEST_F(EditTest, RepositoryItemsOfAnotherKindAreRefusedAndFreedItemsFallBack)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    auto* Repository = new TcxEditRepository(Form);
    // The item is valid in the repository. Only its kind of settings does not fit this editor, and
    // that is noticed on assignment.
    auto* Foreign = static_cast<OtherEditRepositoryItem*>(
        Repository->AddNewItem(ClassOf<OtherEditRepositoryItem>()));
    try {
        E->SetRepositoryItem(Foreign);
        FAIL() << "a foreign item was taken";
    } catch (const Exception& X) {
        EXPECT_EQ(typeid(X), typeid(Exception));
        EXPECT_EQ(X.Message, "此仓库项目不可接收");
    }
    // A refused assignment leaves nothing behind: there is no item, and the editor's own settings
    // stay in force.
    EXPECT_EQ(E->GetRepositoryItem(), nullptr);
    EXPECT_EQ(E->CurrentProperties(), E->GetProperties());

    auto* Item = Repository->AddNewItem(ClassOf<TestEditRepositoryItem>());
    E->SetRepositoryItem(Item);
    EXPECT_EQ(E->CurrentProperties(), Item->GetProperties());
    Item->GetProperties()->SetReadOnly(true);
    EXPECT_TRUE(E->Inner()->GetReadOnly()) << "the item's settings reach the editor";
    // Assigning the editor's own settings while an item is in force must not reach the inner edit,
    // which keeps the item's read-only state.
    E->GetProperties()->SetReadOnly(false);
    EXPECT_TRUE(E->Inner()->GetReadOnly()) << "its own settings are out of force";

    // The editor has to let go of the item when it is freed, otherwise its current settings would
    // point into deleted memory.
    delete Item;
    EXPECT_EQ(E->GetRepositoryItem(), nullptr);
    EXPECT_EQ(E->CurrentProperties(), E->GetProperties());
}

TEST_F(EditTest, NewDefaultsReachOnlyTheEditorWhoseDataChanged)
{
    TForm* Form = ShowForm();
    TestEdit* E1 = NewEdit(Form);
    TestEdit* E2 = NewEdit(Form, 50);
    auto* Repository = new TcxEditRepository(Form);
    auto* Item = Repository->AddNewItem(ClassOf<TestEditRepositoryItem>());
    E1->SetRepositoryItem(Item);
    E2->SetRepositoryItem(Item);
    // Assigning the item may itself count as a change of settings, so both counters start from
    // zero only now.
    E1->PropertiesChanges = E2->PropertiesChanges = 0;
    // The binding belongs to E1 alone although the item is shared, so only E1 is told and the
    // counts are 1 and 0.
    E1->GetDataBinding()->DefaultValuesChanged();
    EXPECT_EQ(E1->PropertiesChanges, 1);
    EXPECT_EQ(E2->PropertiesChanges, 0) << "the other user of the item is not told";
    // A change in the shared item itself goes to both users, which takes the counts to 2 and 1.
    Item->GetProperties()->SetAutoSelect(false);
    EXPECT_EQ(E1->PropertiesChanges, 2);
    EXPECT_EQ(E2->PropertiesChanges, 1);

    // An editor without an item goes another way, from the binding to its own settings, and must
    // be told exactly once.
    TestEdit* Own = NewEdit(Form, 90);
    Own->PropertiesChanges = 0;
    Own->GetDataBinding()->DefaultValuesChanged();
    EXPECT_EQ(Own->PropertiesChanges, 1);
}

TEST_F(EditTest, ButtonsAreLaidOutByAlignmentInCollectionOrder)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    TcxEditButtons* Buttons = E->GetProperties()->GetButtons();
    TcxEditButton* A = Buttons->Add();
    TcxEditButton* B = Buttons->Add();
    TcxEditButton* L1 = Buttons->Add();
    TcxEditButton* L2 = Buttons->Add();
    L1->SetLeftAlignment(true);
    L2->SetLeftAlignment(true);
    // Equal widths of 15 let the edges of the text area be worked out from the button positions
    // below.
    for (TcxEditButton* X : {A, B, L1, L2}) X->SetWidth(15);
    ProcessPendingMessages();
    // The pointer is read again after the style change further down, so the test counts on the
    // view info being recalculated in place.
    TcxCustomEditViewInfo* V = E->GetViewInfo();
    ASSERT_EQ(V->GetButtonCount(), 4);
    // Looks a button up by its collection index, because the view info may list the buttons in
    // another order. A button that is not laid out gives -1.
    auto LeftOf = [&](TcxEditButton* X) {
        for (int i = 0; i < V->GetButtonCount(); ++i)
            if (V->GetButton(i)->ButtonIndex == X->GetIndex()) return static_cast<long>(V->GetButton(i)->Bounds.left);
        return -1L;
    };
    EXPECT_LT(LeftOf(A), LeftOf(B)) << "right-aligned: in collection order";
    EXPECT_LT(LeftOf(L2), LeftOf(L1)) << "left-aligned: in reverse";
    // From left to right the order is L2, L1, text, A, B. The text starts at L1's right edge, 15
    // beyond its left, and ends where A begins.
    EXPECT_EQ(V->InnerControlRect.left, LeftOf(L1) + 15);
    EXPECT_EQ(V->InnerControlRect.right, LeftOf(A));

    // Hidden while inactive: no buttons at all for an unfocused editor.
    E->GetStyle()->SetButtonTransparency(ebtHideInactive);
    ProcessPendingMessages();
    EXPECT_EQ(V->GetButtonCount(), 0);
    // With no buttons the inner edit takes the whole area inside the frame.
    EXPECT_EQ(V->InnerControlRect, V->FrameInnerRect);
}

TEST_F(EditTest, ADisabledEditorsButtonsAreDisabledEvenUnderTheMouse)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->GetProperties()->GetButtons()->Add()->SetWidth(16);
    ProcessPendingMessages();
    const TRect B = E->GetViewInfo()->GetButton(0)->Bounds;
    // The centre of the button is turned into screen coordinates, which is what the mouse is moved
    // in.
    const TPoint Over = E->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
    MoveMouse(Over.x, Over.y);
    EXPECT_EQ(E->GetViewInfo()->GetButton(0)->State, ebsHot);
    // The mouse stays where it is, so the button would still be hot if the disabled state did not
    // come first.
    E->SetEnabled(false);
    ProcessPendingMessages();
    // The set must hold the disabled flag alone, with no hot flag left over from the mouse.
    EXPECT_EQ(E->GetViewInfo()->State, TcxContainerStateFlags{csfDisabled});
    EXPECT_EQ(E->GetViewInfo()->GetButton(0)->State, ebsDisabled);
}

TEST_F(EditTest, MeasuringAnEditorStaysWithinTheIntegers)
{
    // A shadow and a thick frame added to the measuring extent must not
    // overflow (the sanitizer would stop the test).
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->GetStyle()->SetShadow(true);
    E->GetStyle()->SetBorderStyle(cbsThick);
    E->GetStyle()->SetTransparentBorder(false);
    E->GetProperties()->GetButtons()->Add()->SetKind(bkText);
    E->GetProperties()->GetButtons()->GetItem(0)->SetCaption("Go");
    TSize Size{};
    TcxEditSizeProperties SizeProperties;
    E->GetProperties()->GetEditSize(GetScreenCanvas(), E->GetStyle(), false, Null(), SizeProperties, Size);
    // The limits are wide on purpose: they catch an extent that leaked into the result without
    // tying the test to font sizes.
    EXPECT_GT(Size.cx, 0);
    EXPECT_LT(Size.cx, 1000);
    EXPECT_GT(Size.cy, 0);
    EXPECT_LT(Size.cy, 1000);
    // The frame (2 a side) and the shadow (3) are the constant part.
    std::unique_ptr<TcxCustomEditViewData> Data(E->GetProperties()->CreateViewData(E->GetStyle(), false));
    TcxCustomEditViewInfo Info;
    Data->Calculate(GetScreenCanvas(), TRect{0, 0, cxEditUnboundedExtent, cxEditUnboundedExtent}, TPoint{-1, -1},
                    cmbNone, TShiftState(), &Info, false);
    // The shadow takes room on the right and bottom only. The left and top edges therefore move in
    // by 2, the right and bottom ones by 2 + 3 = 5.
    EXPECT_EQ(Info.FrameInnerRect, TRect(2, 2, cxEditUnboundedExtent - 5, cxEditUnboundedExtent - 5));
}

TEST_F(EditTest, TheInPlaceListKeepsOneEditorPerSettingsAndCopiesThemQuietly)
{
    TcxInplaceEditList List;
    TestEditProperties Column1(nullptr), Column2(nullptr);
    int Changes = 0;
    Column1.OnChange = [&](TObject*) { ++Changes; };
    Column1.SetReadOnly(true);
    // The list is keyed by the settings object: asking again with the same one returns the same
    // editor, and another one gets an editor of its own.
    TcxCustomEdit* E1 = List.GetEdit(&Column1);
    EXPECT_TRUE(E1->InPlaceMode());
    EXPECT_FALSE(E1->GetVisible());
    EXPECT_EQ(List.GetEdit(&Column1), E1);
    TcxCustomEdit* E2 = List.GetEdit(&Column2);
    EXPECT_NE(E2, E1);
    EXPECT_EQ(List.GetCount(), 2);
    EXPECT_TRUE(E1->GetProperties()->GetReadOnly());

    Column1.SetReadOnly(false);
    Column1.SetTransparent(true);
    // Asking again also copies the settings as they are now, so the existing editor loses the
    // read-only state it got at first.
    EXPECT_EQ(List.GetEdit(&Column1), E1);
    EXPECT_FALSE(E1->GetProperties()->GetReadOnly());
    EXPECT_EQ(Changes, 0) << "applying settings fires no change event";

    TestEditProperties Unused(nullptr);
    // Dropping settings the list has never seen changes nothing.
    List.DropItem(&Unused);
    EXPECT_EQ(List.GetCount(), 2);
    List.DropItem(&Column1);
    EXPECT_EQ(List.GetCount(), 1);
    // With the first entry gone, the second moves up to index 0, so an index is not a lasting
    // handle.
    EXPECT_EQ(List.FindItem(&Column2), 0);
}

// A grid's activation: shown and focused, the typed key arriving as text.
class NoForwardEdit : public TestEdit {
public:
    using TestEdit::TestEdit;
    // Declining leaves the activation itself alone: the editor is still shown and focused, only
    // its text stays empty.
    bool ForwardsActivationKey(char32_t) override { return false; }
};

// An in-place editor on the form at (10, 10), hidden until activated, as a
// grid keeps it.
TcxCustomEdit* HiddenInplaceEdit(TcxCustomEditClass Make, TForm* Form)
{
    TcxCustomEdit* E = CreateInplaceEdit(Make, Form);
    // Auto-sizing goes off first, so that the editor keeps the height of 20 given below and does
    // not choose its own.
    E->SetAutoSize(false);
    // It is hidden before it gets a parent, so it never appears on the form ahead of its
    // activation.
    E->SetVisible(false);
    E->SetParent(Form);
    E->SetBounds(10, 10, 100, 20);
    ProcessPendingMessages();
    return E;
}

TEST_F(EditTest, ActivationByAKeyTypesItUnlessTheEditorDeclines)
{
    TForm* Form = ShowForm();
    for (bool Forward : {true, false}) {
        auto* E = static_cast<TestEdit*>(
            HiddenInplaceEdit(Forward ? &NewEditOf<TestEdit> : &NewEditOf<NoForwardEdit>, Form));
        TcxCustomEditData* Data = nullptr;
        E->ActivateByKey(U'z', Data);
        ProcessPendingMessages();
        EXPECT_TRUE(E->GetVisible());
        EXPECT_TRUE(E->Focused());
        EXPECT_EQ(E->Text(), Forward ? "z" : "") << Forward;
        EXPECT_EQ(Data, nullptr) << "the base kind keeps no edit data";
        // Deleted here so that the next pass has the place at (10, 10) to itself.
        delete E;
    }
}

// An editor that watches what reaches its inner window's procedure while
// the activation by key has hooked it.
class HookWatchEdit : public TestEdit {
public:
    using TestEdit::TestEdit;
    std::vector<UINT> Seen;

protected:
    void InnerEditWndProc(TMessage& Message) override
    {
        // Only the focus messages are kept, which makes the expected list short and exact. Every
        // message still goes on to the base class, or the activation would not work.
        if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Seen.push_back(Message.Msg);
        TestEdit::InnerEditWndProc(Message);
    }
};

TEST_F(EditTest, ActivationByAKeyHooksTheInnerWindowForItsLengthOnly)
{
    TForm* Form = ShowForm();
    // A plain edit gives the focus somewhere to go, so that it can leave the editor and come back
    // later.
    auto* Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 60, 100, 20);
    auto* E = static_cast<HookWatchEdit*>(HiddenInplaceEdit(&NewEditOf<HookWatchEdit>, Form));
    TcxCustomEditData* Data = nullptr;
    E->ActivateByKey(U'z', Data);
    // The focus coming with the activation passed through the hook; the
    // typed key still arrives.
    EXPECT_EQ(E->Seen, (std::vector<UINT>{WM_SETFOCUS}));
    // No pending messages were processed since the activation, so the key was delivered inside the
    // call.
    EXPECT_EQ(E->Text(), "z");
    // Afterwards the inner window has its own procedure back.
    Other->SetFocus();
    E->SetFocus();
    ProcessPendingMessages();
    // The focus left and returned, yet the list still has its one entry: neither message passed
    // through the hook.
    EXPECT_EQ(E->Seen, (std::vector<UINT>{WM_SETFOCUS}));
    EXPECT_TRUE(E->Focused());
    delete E;
}

TEST_F(EditTest, EditDataOutlivesItsEditor)
{
    // Created without an owner, so deleting it is left to the test.
    auto* E = static_cast<TestEdit*>(CreateInplaceEdit(&NewEditOf<TestEdit>, nullptr));
    auto Data = std::make_unique<TcxCustomEditData>(E);
    EXPECT_TRUE(Data->Cleared);
    EXPECT_EQ(Data->GetEdit(), E);
    delete E;
    // The data drops its pointer when the editor goes, so the holder can ask for the editor at any
    // time and gets null.
    EXPECT_EQ(Data->GetEdit(), nullptr);
    // Clearing must work without an editor behind the data.
    Data->Clear();
    EXPECT_TRUE(Data->Cleared);
}

TEST_F(EditTest, TheProvidersReadOnlyIsTheDefaultUntilAssigned)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    // Settings and binding have to name the same provider, otherwise defaults from the data would
    // not reach the settings.
    EXPECT_EQ(E->GetProperties()->GetDefaultValuesProvider(), E->GetDataBinding()->GetDefaultValuesProvider());
    EXPECT_FALSE(E->IsEffectivelyReadOnly());
    EXPECT_TRUE(E->CanModify());
    E->GetProperties()->SetReadOnly(true);
    EXPECT_FALSE(E->CanModify());
    EXPECT_TRUE(E->IsEffectivelyReadOnly());
}

TEST_F(EditTest, StylesAnswerFromTheNormalStyleAndTheControllerChain)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    auto* Style = static_cast<TcxEditStyle*>(E->GetStyle());
    auto* Focused = static_cast<TcxEditStyle*>(E->GetStyleFocused());
    EXPECT_EQ(Style->GetStyleController(), nullptr) << "the default controller is never named";
    EXPECT_EQ(Style->GetActiveStyleController(), GetDefaultEditStyleController());
    // The default controller is shared by every style that names no other, so its value is put
    // back further down, before other tests see it.
    GetDefaultEditStyleController()->GetStyle()->SetButtonStyle(btsFlat);
    EXPECT_EQ(Style->GetButtonStyle(), btsFlat) << "from the controller";
    EXPECT_EQ(Focused->GetButtonStyle(), btsFlat) << "a state style asks the normal one";
    Style->SetButtonStyle(bts3D);
    // A value of the style's own wins over the controller's btsFlat.
    EXPECT_EQ(Style->GetButtonStyle(), bts3D);
    GetDefaultEditStyleController()->GetStyle()->SetButtonStyle(btsDefault);

    Focused->SetButtonTransparency(ebtAlways);
    EXPECT_EQ(Style->GetButtonTransparency(), ebtAlways) << "set through a state style, kept by the normal one";
    String Name;
    // Index 13 has a name and 14 has none, so this also fixes where the list of names ends.
    EXPECT_TRUE(Style->GetValueName(13, Name));
    EXPECT_EQ(Name, "GradientButtons");
    EXPECT_FALSE(Style->GetValueName(14, Name));

    auto* InPlace = CreateInplaceEdit(&NewEditOf<TestEdit>, Form);
    // An in-place editor does not fall back to the default controller, so its style is not touched
    // by application-wide defaults.
    EXPECT_EQ(InPlace->GetStyle()->GetActiveStyleController(), nullptr);
}

}  // namespace edit_test
