// The drop-down protocol: the keys that open and close the popup and the
// reasons they give, one show for two requests, a refused close, the user's
// popup size kept, and an editor freed with its popup open or queued.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "tests/ui/foundation/EditFixture.h"
#include "ui/editors/text/cxDropDownEdit.h"

namespace {

class DropDownTestProperties : public TcxCustomDropDownEditProperties {
    LORVANE_CLASS(DropDownTestProperties, TcxCustomDropDownEditProperties)
public:
    explicit DropDownTestProperties(TPersistent* AOwner) : TcxCustomDropDownEditProperties(AOwner)
    {
        PopupAutoSize = false;
    }
};

// A drop-down kind whose popup holds a fixed-size area and leaves the focus
// in the editor's text box.
class DropDownTestEdit : public TcxCustomDropDownEdit {
public:
    explicit DropDownTestEdit(TComponent* AOwner)
        : TcxCustomDropDownEdit(AOwner, MaskEditClasses(ClassOf<DropDownTestProperties>()))
    {
    }
    TCustomEdit* Inner() { return static_cast<TCustomEdit*>(GetInnerEdit()->GetControl()); }
    bool CanDropDown() override { return true; }
    void GetPopupContentSize(TSize& Size) override { Size = TSize{100, 80}; }
    void PreparePopupWindow() override
    {
        ++Prepared;
        TcxCustomDropDownEdit::PreparePopupWindow();
    }
    int Prepared = 0;
};

class DropDownEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        form = ShowForm();
        edit = new DropDownTestEdit(form);
        edit->SetAutoSize(false);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 120, 21);
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 100, 100, 21);
        TcxCustomDropDownEditProperties* p = edit->GetProperties();
        p->ImmediateDropDown = false;
        p->OnClosePopup = [this](TObject*, int reason) { reasons.push_back(static_cast<PopupCloseReason>(reason)); };
        p->OnPopup = [this](TObject*) { ++popups; };
        p->OnInitPopup = [this](TObject*) { ++inits; };
        p->OnDonePopup = [this](TObject*) { ++dones; };
        ProcessPendingMessages();
        Focus(edit);
    }
    void Open()
    {
        edit->SetDroppedDown(true);
        ProcessPendingMessages();
        ASSERT_TRUE(edit->GetDroppedDown());
    }
    static void AltKey(int key)
    {
        Input::KeyDown(VK_MENU);
        Input::KeyPress(key);
        Input::KeyUp(VK_MENU);
        ProcessPendingMessages();
    }
    TForm* form = nullptr;
    DropDownTestEdit* edit = nullptr;
    TEdit* other = nullptr;
    std::vector<PopupCloseReason> reasons;
    int popups = 0, inits = 0, dones = 0;
};

TEST_F(DropDownEditTest, KeysOpenAndCloseThePopupWithTheirReasons)
{
    enum Key { F4, AltDown, AltUp, Enter, Esc, Tab };
    struct Case {
        bool open;
        Key key;
        bool postOnTab, readOnly;
        bool openAfter;
        std::vector<PopupCloseReason> reasons;
    };
    const Case cases[] = {
        {false, F4, false, false, true, {}},
        {true, F4, false, false, false, {pcrToggle}},
        {false, AltDown, false, false, true, {}},
        {true, AltDown, false, false, false, {pcrToggle}},
        {true, AltUp, false, false, false, {pcrToggle}},
        {true, Enter, false, false, false, {pcrAccept}},
        {true, Enter, false, true, false, {pcrCancel}},
        {true, Esc, false, false, false, {pcrCancel}},
        {true, Tab, true, false, false, {pcrTab}},
        {true, Tab, false, false, false, {pcrUnknown}},
        {false, Esc, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.open << " key " << c.key << " tab posts " << c.postOnTab
                                        << " read-only " << c.readOnly);
        edit->GetProperties()->PostPopupValueOnTab = c.postOnTab;
        edit->GetProperties()->SetReadOnly(c.readOnly);
        Focus(edit);
        if (c.open) Open();
        reasons.clear();
        const int beeps = GetBeepCount();
        switch (c.key) {
        case F4: Press(VK_F4); break;
        case AltDown: AltKey(VK_DOWN); break;
        case AltUp: AltKey(VK_UP); break;
        case Enter: Press(VK_RETURN); break;
        case Esc: Press(VK_ESCAPE); break;
        case Tab: Press(VK_TAB); break;
        }
        EXPECT_EQ(edit->GetDroppedDown(), c.openAfter);
        EXPECT_EQ(reasons, c.reasons);
        if (!c.reasons.empty()) {
            EXPECT_EQ(edit->GetCloseReason(), c.reasons.back());
        }
        // The closing key's character never reaches the text box.
        EXPECT_EQ(GetBeepCount(), beeps);
        EXPECT_EQ(edit->Inner()->GetText(), "");
        edit->SetDroppedDown(false);
        ProcessPendingMessages();
    }
    EXPECT_EQ(inits, dones);
}

// A press on the drop-down button opens the popup; on the button of an
// open popup it closes it, the popup's item not taken.
TEST_F(DropDownEditTest, TheDropDownButtonOpensAndClosesThePopup)
{
    ASSERT_FALSE(edit->GetViewInfo()->ButtonsInfo.empty());
    const TRect b = edit->GetViewInfo()->ButtonsInfo[0]->Bounds;
    const TPoint at = edit->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    Input::MouseMove(at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_TRUE(edit->GetDroppedDown());
    Input::MouseMove(TPoint{at.x - 1, at.y});
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_FALSE(edit->GetDroppedDown());
    EXPECT_EQ(reasons, (std::vector<PopupCloseReason>{pcrUnknown}));
    // The next press opens it again.
    Input::MouseMove(TPoint{at.x + 1, at.y});
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_TRUE(edit->GetDroppedDown());
}

// Two requests before the show runs make one opening.
TEST_F(DropDownEditTest, DroppedDownTwiceQueuesOneShow)
{
    edit->SetDroppedDown(true);
    edit->SetDroppedDown(true);
    EXPECT_FALSE(edit->GetDroppedDown());
    EXPECT_EQ(edit->Prepared, 1);
    ProcessPendingMessages();
    EXPECT_TRUE(edit->GetDroppedDown());
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(inits, 1);
    edit->SetDroppedDown(true);
    ProcessPendingMessages();
    EXPECT_EQ(edit->Prepared, 1);
}

TEST_F(DropDownEditTest, ARefusedCloseKeepsThePopupOpen)
{
    bool allow = false;
    edit->GetProperties()->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
    Open();
    Press(VK_ESCAPE);
    Press(VK_F4);
    EXPECT_TRUE(edit->GetDroppedDown());
    EXPECT_TRUE(reasons.empty());
    allow = true;
    Press(VK_ESCAPE);
    EXPECT_FALSE(edit->GetDroppedDown());
    EXPECT_EQ(reasons, (std::vector<PopupCloseReason>{pcrCancel}));
}

// A size the user gives a sizeable popup is where it opens next time; a
// stand-alone editor keeps it in its settings.
TEST_F(DropDownEditTest, AUserSizedPopupReopensAtThatSize)
{
    TcxCustomDropDownEditProperties* p = edit->GetProperties();
    p->SetPopupSizeable(true);
    p->SetPopupSysPanelStyle(true);
    p->SetPopupWidth(150);
    p->SetPopupHeight(120);
    Open();
    TcxCustomEditPopupWindow* popup = edit->GetPopupWindow();
    EXPECT_EQ(popup->GetWidth(), 150);
    EXPECT_EQ(popup->GetHeight(), 120);
    const TRect grip = popup->GetEditViewInfo()->SizeGripSizingRect;
    const TPoint at = popup->ClientToScreen(TPoint{grip.left + 2, grip.top + 2});
    Input::MouseDown(TInputButton::Left, at);
    Input::MouseMove(TPoint{at.x + 40, at.y + 25});
    Input::MouseUp(TInputButton::Left, TPoint{at.x + 40, at.y + 25});
    ProcessPendingMessages();
    EXPECT_EQ(popup->GetWidth(), 190);
    Focus(edit);
    Press(VK_F4);
    EXPECT_FALSE(edit->GetDroppedDown());
    EXPECT_EQ(p->GetPopupWidth(), 190);
    EXPECT_EQ(p->GetPopupHeight(), 145);
    Press(VK_F4);
    EXPECT_EQ(popup->GetWidth(), 190);
    EXPECT_EQ(popup->GetHeight(), 145);
    // Opened and closed without sizing, the size stays.
    Press(VK_F4);
    EXPECT_EQ(p->GetPopupWidth(), 190);
}

TEST_F(DropDownEditTest, SettingsClampThePopupSize)
{
    TcxCustomDropDownEditProperties* p = edit->GetProperties();
    p->SetPopupWidth(-5);
    EXPECT_EQ(p->GetPopupWidth(), 0);
    p->SetPopupMinWidth(80);
    p->SetPopupWidth(30);
    EXPECT_EQ(p->GetPopupWidth(), 80);
    p->SetPopupWidth(0);
    EXPECT_EQ(p->GetPopupWidth(), 0);   // 0: the editor's width
    p->SetPopupHeight(10);
    p->SetPopupMinHeight(50);
    EXPECT_EQ(p->GetPopupHeight(), 50);
    p->SetPopupMinHeight(-3);
    EXPECT_EQ(p->GetPopupMinHeight(), 0);
    for (TAlignment a : {taCenter, taRightJustify, taLeftJustify}) {
        p->SetPopupAlignment(a);
        EXPECT_EQ(p->GetPopupAlignment(), a);
    }
}

// Closing to take the value takes the item the list points at; a cancel or
// a lost focus leaves the text alone.
TEST_F(DropDownEditTest, OnlyAClosingThatTakesTheValueTakesTheListItem)
{
    enum Key { F4, Enter, Esc, TabPosting, TabLeaving, ElsewhereClicked };
    struct Case {
        Key key;
        bool taken;
    };
    const Case cases[] = {{F4, true},          {Enter, true},       {Esc, false},
                          {TabPosting, true},  {TabLeaving, false}, {ElsewhereClicked, false}};
    TStringList* items = edit->GetProperties()->GetLookupItems();
    items->Add("粉土");
    items->Add("粉质黏土");
    items->Add("砂岩");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        edit->GetProperties()->PostPopupValueOnTab = c.key == TabPosting;
        Focus(edit);
        edit->SetEditValue(Variant(String("粉土")));
        Open();
        // The list moved to 砂岩 without the text following yet.
        edit->GetLookupData()->SetListItemIndex(2);
        switch (c.key) {
        case F4: Press(VK_F4); break;
        case Enter: Press(VK_RETURN); break;
        case Esc: Press(VK_ESCAPE); break;
        case TabPosting:
        case TabLeaving: Press(VK_TAB); break;
        case ElsewhereClicked:
            other->SetFocus();
            ProcessPendingMessages();
            break;
        }
        EXPECT_FALSE(edit->GetDroppedDown());
        EXPECT_EQ(edit->GetDisplayText(), c.taken ? "砂岩" : "粉土");
        EXPECT_EQ(VarToStr(edit->GetEditValue()), c.taken ? "砂岩" : "粉土");
    }
}

// Text pasted into the closed editor opens the list at the item it names.
TEST_F(DropDownEditTest, APasteOpensTheListInStepWithTheText)
{
    TStringList* items = edit->GetProperties()->GetLookupItems();
    items->Add("粉土");
    items->Add("砂岩");
    edit->GetProperties()->ImmediateDropDown = true;
    SetClipboardText("砂岩");
    Input::HoldModifiers(false, true, false);
    Input::KeyPress('V');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_TRUE(edit->GetDroppedDown());
    EXPECT_EQ(edit->GetDisplayText(), "砂岩");
    EXPECT_EQ(edit->GetILookupData()->GetCurrentKey().AsInteger(), 1);
    EXPECT_TRUE(edit->GetFindSelection());
}

// The drop-down button looks pressed while the popup is open only with
// ArrowPressedWhileOpen.
TEST_F(DropDownEditTest, TheArrowLooksPressedWhileOpenWhenAskedTo)
{
    for (bool asked : {false, true}) {
        for (bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << "asked " << asked << " open " << open);
            edit->GetProperties()->SetArrowPressedWhileOpen(asked);
            if (open) Open();
            std::unique_ptr<TcxCustomEditViewData> data(edit->CreateViewData());
            EXPECT_EQ(data->IsButtonDrawnPressed(edit->GetViewInfo(), 0), asked && open);
            edit->SetDroppedDown(false);
            ProcessPendingMessages();
        }
    }
}

// Freed with its popup open, or with the show still queued, the editor
// leaves no popup behind.
TEST_F(DropDownEditTest, AnEditorFreedWithItsPopupOpenOrQueuedLeavesNothing)
{
    Open();
    EXPECT_EQ(GetVisiblePopupCount(), 1);
    delete edit;
    edit = nullptr;
    ProcessPendingMessages();
    EXPECT_EQ(GetVisiblePopupCount(), 0);

    auto* queued = new DropDownTestEdit(form);
    queued->SetParent(form);
    queued->SetBounds(10, 40, 120, 21);
    ProcessPendingMessages();
    queued->SetDroppedDown(true);
    delete queued;
    ProcessPendingMessages();
    EXPECT_EQ(GetVisiblePopupCount(), 0);
}

// An editor that starts to dock elsewhere closes its list first.
TEST_F(DropDownEditTest, StartingADockDragClosesThePopup)
{
    Open();
    bool openAtStart = true;
    edit->OnStartDock = [&](TObject*, TDragDockObject*&) { openAtStart = edit->GetDroppedDown(); };
    edit->DragKind = dkDock;
    edit->BeginDrag(true);
    EXPECT_FALSE(openAtStart);
    EXPECT_FALSE(edit->GetDroppedDown());
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], pcrUnknown);
    edit->EndDrag(false);
    // A plain drag leaves the list alone.
    Open();
    edit->DragKind = dkDrag;
    edit->BeginDrag(true);
    EXPECT_TRUE(edit->GetDroppedDown());
    edit->EndDrag(false);
}

}  // namespace
