/*
 * Checks the container classes mostly by direct calls, with little simulated input. The first
 * tests work on single items created without an owner or a control: value type names, stored
 * types, properties and options. The later ones build a strip with MakeStrip and check the layout
 * bracket, cell geometry, button visibility and the way styles are resolved. Several run a table
 * of cases through one strip, so each case sets again whatever the previous one changed.
 */
#include "ui/vgrid/container/cxInplaceContainer.h"

#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "tests/ui/vgrid/container/ContainerTestSupport.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"

using namespace containertest;

namespace {

// ---- names, binding, properties --------------------------------------------------------------

TEST_F(ContainerTest, ValueTypeNamesCompareWithoutCaseAndKeepTheFirstName)
{
    TcxValueTypeClassRepository* R = cxValueTypeClassRepository();
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->GetCount(), 7);
    EXPECT_EQ(R->GetClassByName("float"), cxValueTypeClass<TcxFloatValueType>());
    EXPECT_EQ(R->GetClassByName("DATETIME"), cxValueTypeClass<TcxDateTimeValueType>());
    EXPECT_EQ(R->GetClassByName("Double"), nullptr);
    // The class is already registered, so the call returns its existing index, 4, and drops the
    // new name. "Float" remains its name and "Real" finds nothing.
    EXPECT_EQ(R->AddValueTypeName("Real", cxValueTypeClass<TcxFloatValueType>()), 4);
    EXPECT_EQ(R->GetNameByClass(cxValueTypeClass<TcxFloatValueType>()), "Float");
    EXPECT_EQ(R->GetClassByName("Real"), nullptr);
}

// The binding tells a type that was never set from one set to the string type. Both read as
// "String", but only the first has a null stored class, and only the first counts as stored.
TEST_F(ContainerTest, ValueTypeIsStoredUnlessSetToTheStringType)
{
    TStripItem Item(nullptr);
    auto* Binding = static_cast<TcxItemDataBinding*>(Item.GetDataBinding());
    EXPECT_EQ(Binding->GetValueType(), "String");
    EXPECT_TRUE(Binding->IsValueTypeStored());   // never set: writes "String"
    // Setting the type that is already in effect changes nothing, so the stored class remains
    // null.
    Binding->SetValueType("String");
    EXPECT_EQ(Binding->GetStoredValueTypeClass(), nullptr);
    // The detour over "Float" makes the return to "String" a real change, which records the string
    // class.
    Binding->SetValueType("Float");
    Binding->SetValueType("String");
    EXPECT_EQ(Binding->GetStoredValueTypeClass(), cxValueTypeClass<TcxStringValueType>());
    EXPECT_FALSE(Binding->IsValueTypeStored());
    Binding->SetValueType("Float");
    // An unknown name is ignored without an error, and the earlier type stays.
    Binding->SetValueType("NoSuchType");
    EXPECT_EQ(Binding->GetValueType(), "Float");
}

TEST_F(ContainerTest, DefaultPropertiesFollowTheValueTypeUntilOwnOnesAreNamed)
{
    TStripItem Item(nullptr);
    static_cast<TcxItemDataBinding*>(Item.GetDataBinding())->SetValueType("Float");
    TcxEditRepositoryItem* Default = GetEditDataRegisteredRepositoryItems()->GetItem(cxValueTypeClass<TcxFloatValueType>());
    ASSERT_NE(Default, nullptr);
    // The pointers are compared: the item uses the repository's properties object itself, not a
    // copy, until it has its own.
    EXPECT_EQ(Item.GetCurrentProperties(), Default->GetProperties());
    Item.SetPropertiesClassName("TcxTextEditProperties");
    ASSERT_NE(Item.GetOwnProperties(), nullptr);
    EXPECT_EQ(Item.GetCurrentProperties(), Item.GetOwnProperties());
    EXPECT_EQ(Item.GetPropertiesClassName(), "TcxTextEditProperties");
}

// The class name is checked before the old properties are given up, so a failed change leaves the
// item as it was.
TEST_F(ContainerTest, UnknownPropertiesClassIsRefusedAndKeepsTheOwnProperties)
{
    TStripItem Item(nullptr);
    Item.SetPropertiesClassName("TcxTextEditProperties");
    // Serves as a mark: a freshly made object of the same class would not carry it, so finding it
    // later shows the old object was kept.
    Item.GetOwnProperties()->SetReadOnly(true);
    try {
        Item.SetPropertiesClassName("TcxNoSuchProperties");
        // Reached only if the call did not throw.
        ADD_FAILURE() << "an unknown class was taken";
    } catch (const Exception& E) {
        EXPECT_NE(E.Message.find("TcxNoSuchProperties"), String::npos) << E.Message;
    }
    ASSERT_NE(Item.GetOwnProperties(), nullptr);
    EXPECT_TRUE(Item.GetOwnProperties()->GetReadOnly());
    EXPECT_EQ(Item.GetPropertiesClassName(), "TcxTextEditProperties");
    Item.SetPropertiesClassName("");
    EXPECT_EQ(Item.GetOwnProperties(), nullptr);
    EXPECT_EQ(Item.GetPropertiesClassName(), "");
}

TEST_F(ContainerTest, OptionDefaultsAndCopies)
{
    TStripItem Item(nullptr);
    TcxCustomEditContainerItemOptions* O = Item.GetOptions();
    EXPECT_TRUE(O->GetEditing() && O->GetFiltering() && O->GetFocusing() && O->GetIncSearch() && O->GetTabStop());
    EXPECT_EQ(O->GetShowEditButtons(), eisbDefault);
    TStripItem Other(nullptr);
    // The values set here differ from the defaults checked above, so each one found in O
    // afterwards must have come from Assign.
    Other.GetOptions()->SetTabStop(false);
    Other.GetOptions()->SetFocusing(false);
    Other.GetOptions()->SetShowEditButtons(eisbAlways);
    Other.GetOptions()->Moving = false;
    O->Assign(Other.GetOptions());
    EXPECT_FALSE(O->GetTabStop());
    EXPECT_FALSE(O->GetFocusing());
    EXPECT_FALSE(O->Moving);
    EXPECT_EQ(O->GetShowEditButtons(), eisbAlways);

    MakeStrip(1, 1);
    TcxControlOptionsBehavior* B = Strip->GetOptionsBehavior();
    EXPECT_TRUE(B->GetImmediateEditor());
    EXPECT_FALSE(B->GetAlwaysShowEditor() || B->GetCellHints() || B->GetGoToNextCellOnEnter() || B->GetGoToNextCellOnTab());
    EXPECT_TRUE(Strip->GetOptionsData()->GetCancelOnExit());
    EXPECT_EQ(Strip->GetOptionsView()->GetShowEditButtons(), ecsbNever);
    // The control asks for the Tab key only while Tab moves between cells; otherwise Tab stays
    // free to move between the form's controls.
    EXPECT_FALSE(Strip->GetKeys().Contains(ckTab));
    B->SetGoToNextCellOnTab(true);
    EXPECT_TRUE(Strip->GetKeys().Contains(ckTab));
    B->SetGoToNextCellOnTab(false);
    EXPECT_FALSE(Strip->GetKeys().Contains(ckTab));
}

// ---- layout bracket -----------------------------------------------------------------------

TEST_F(ContainerTest, NestedLayoutChangesFinishOnceAndEndUpdateAsksBeforeLayout)
{
    MakeStrip(2, 1);
    Strip->Events.clear();
    // Two nested layouts on top of the first make three calculations.
    Strip->Nest = 2;
    Strip->LayoutChanged();
    EXPECT_EQ(Strip->Events, (std::vector<String>{"calculate", "calculate", "calculate", "after"}));

    Strip->Events.clear();
    Strip->BeginUpdate();
    // Inside the bracket the request is held back, and EndUpdate carries it out.
    Strip->LayoutChanged();
    EXPECT_TRUE(Strip->Events.empty());
    Strip->EndUpdate();
    EXPECT_EQ(Strip->Events, (std::vector<String>{"before", "calculate", "after"}));

    Strip->Events.clear();
    Strip->BeginUpdate();
    // Releases the lock without a layout, and the count must still return to zero.
    Strip->EndUpdateQuiet();
    EXPECT_TRUE(Strip->Events.empty());
    EXPECT_EQ(Strip->GetLockCount(), 0);
}

// The flag is true while the key handler runs and must be reset even when the handler throws, or a
// later drag would find itself cancelled.
TEST_F(ContainerTest, EscClearsTheDragCancelFlagAfterItsHandler)
{
    MakeStrip(1, 1);
    Strip->SetFocus();
    bool SeenDuring = false;
    Strip->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
        SeenDuring = Strip->GetController()->DragCancel;
        if (Key == VK_ESCAPE) throw Exception("handler failed");
    };
    WORD Key = VK_ESCAPE;
    // KeyDown is called directly, so the exception arrives here and not in the message loop.
    EXPECT_THROW(Strip->KeyDown(Key, TShiftState()), Exception);
    EXPECT_TRUE(SeenDuring);
    EXPECT_FALSE(Strip->GetController()->DragCancel);
}

// ---- cells --------------------------------------------------------------------------------

TEST_F(ContainerTest, EditRectangleCoversOnlyTheVisiblePart)
{
    MakeStrip(1, 1);
    TcxEditCellViewInfo* Cell = Strip->CellOf(Items[0]);
    struct Case {
        TRect Bounds;
        TcxBorders Borders;
        TRect Edit;
    };
    const TRect Visible{0, 0, 100, 50};
    for (const Case& C : {Case{{-20, 10, 40, 30}, TcxBorders(), {1, 11, 39, 29}},
                          Case{{-20, 10, 40, 30}, TcxBorders{bLeft, bTop, bRight, bBottom}, {1, 12, 38, 28}},
                          Case{{80, 40, 140, 70}, TcxBorders{bBottom}, {81, 41, 99, 49}},
                          Case{{200, 0, 260, 20}, TcxBorders{bTop}, {0, 0, 0, 0}}}) {
        // Borders come first because the edit rectangle is worked out from them when the bounds
        // are set.
        Cell->Borders = C.Borders;
        Cell->SetBounds(C.Bounds, Visible);
        EXPECT_EQ(Cell->EditRect, C.Edit) << C.Bounds.left << "," << C.Bounds.top;
    }
}

// An item's own setting wins over the control's; only eisbDefault passes the decision on. The
// focused and the other cell differ in just one case, ecsbFocused.
TEST_F(ContainerTest, ButtonTransparencyByItemAndControl)
{
    MakeStrip(2, 1);
    Strip->GetController()->SetFocusedItem(Items[0]);
    struct Case {
        TcxEditItemShowEditButtons Item;
        TcxEditingControlEditShowButtons Control;
        TcxEditButtonTransparency Focused, Other;
    };
    for (const Case& C : {Case{eisbAlways, ecsbNever, ebtNone, ebtNone},
                          Case{eisbNever, ecsbAlways, ebtHideInactive, ebtHideInactive},
                          Case{eisbDefault, ecsbAlways, ebtNone, ebtNone},
                          Case{eisbDefault, ecsbFocused, ebtNone, ebtHideInactive},
                          Case{eisbDefault, ecsbNever, ebtHideInactive, ebtHideInactive}}) {
        for (TStripItem* Item : Items) Item->GetOptions()->SetShowEditButtons(C.Item);
        Strip->GetOptionsView()->SetShowEditButtons(C.Control);
        EXPECT_EQ(Strip->CellOf(Items[0])->GetButtonTransparency(), C.Focused) << C.Item << C.Control;
        EXPECT_EQ(Strip->CellOf(Items[1])->GetButtonTransparency(), C.Other) << C.Item << C.Control;
    }
}

TEST_F(ContainerTest, CellOutsideTheRecordsShowsNull)
{
    MakeStrip(1, 0);
    // Starts with a text, so that a null afterwards shows the call overwrote it.
    Variant V = Variant(String("x"));
    Strip->CellOf(Items[0])->GetDisplayValue(V);
    EXPECT_TRUE(VarIsNull(V));
}

// Each attribute is looked up by itself, from the first style that assigns it. First gives the
// color, and the text color falls through to Second although Second has a color too. The font, set
// by neither, comes from the control, and the null entry in the list is skipped.
TEST_F(ContainerTest, StylesFillWhatTheyDoNotAssignFromTheNextAndTheDefaults)
{
    MakeStrip(1, 1);
    TcxStyle First(nullptr), Second(nullptr);
    First.SetColor(clRed);
    Second.SetColor(clBlue);
    Second.SetTextColor(clGreen);
    TcxViewParams P;
    ResolveViewParams(Strip->GetStyles(), 1, nullptr, P, {nullptr, &First, &Second});
    EXPECT_EQ(P.Color, clRed);
    EXPECT_EQ(P.TextColor, clGreen);
    EXPECT_EQ(P.Font, Strip->GetFont());
    EXPECT_EQ(P.Bitmap, nullptr);
}

TEST_F(ContainerTest, SelectionLooksFollowTheFocus)
{
    MakeStrip(1, 1);
    TcxStyle Selection(nullptr), Inactive(nullptr);
    Selection.SetColor(clRed);
    Inactive.SetColor(clGray);
    Strip->GetStyles()->SetSelection(&Selection);
    Strip->GetStyles()->SetInactive(&Inactive);
    // The strip does not have the focus yet, so this layout picks the inactive style.
    Strip->LayoutChanged();
    EXPECT_EQ(Strip->GetViewInfo()->SelectionParams.Color, clGray);
    Strip->SetFocus();
    // Gaining the focus has to switch the colors by itself; no layout is asked for here.
    ProcessPendingMessages();
    EXPECT_EQ(Strip->GetViewInfo()->SelectionParams.Color, clRed);
    // The styles are local and are destroyed before the strip, so they are detached first.
    Strip->GetStyles()->SetSelection(nullptr);
    Strip->GetStyles()->SetInactive(nullptr);
}

}  // namespace
