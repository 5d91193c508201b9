#include "ui/editors/value/cxRadioGroup.h"

#include <gtest/gtest.h>

namespace {

// The file layouts the data import dialog offers in its "数据格式" group.
const char* const kLayouts[] = {"方位角 累距 高程 备注", "方位角 间距 高程 备注", "坐标X 坐标Y 高程 备注"};

TEST(RadioGroupValue, ItemsWithoutValuesAreChosenByTheirCaptionInTheSameCase)
{
    TcxRadioGroupItems items(nullptr);
    for (const char* c : kLayouts) items.Add()->SetCaption(c);
    struct Case {
        Variant value;
        int index;
        String text;
    } cases[] = {
        {Variant("方位角 间距 高程 备注"), 1, "方位角 间距 高程 备注"},
        {Variant("坐标X 坐标Y 高程 备注"), 2, "坐标X 坐标Y 高程 备注"},
        {Variant("坐标x 坐标y 高程 备注"), -1, "无"},
        {Null(), -1, "无"},
        {Variant(1), -1, "无"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GetRadioGroupItemIndex(k.value, &items), k.index) << VarToStr(k.value);
        EXPECT_EQ(RadioGroupDisplayText(k.value, &items, "无"), k.text) << VarToStr(k.value);
    }
    // An index gives the caption back as the edit value.
    EXPECT_EQ(VarToStr(PrepareRadioGroupEditValue(2, &items, Null())), kLayouts[2]);
    EXPECT_TRUE(VarIsNull(PrepareRadioGroupEditValue(-1, &items, Null())));
}

TEST(RadioGroupValue, ItemsWithValuesAreChosenByEqualValuesTheFirstWinning)
{
    TcxRadioGroupItems items(nullptr);
    items.Add()->SetCaption("甲");
    TcxRadioGroupItem* b = items.Add();
    b->SetCaption("乙");
    b->SetValue(2);
    TcxRadioGroupItem* c = items.Add();
    c->SetCaption("丙");
    c->SetValue(2);
    items.Add()->SetCaption("3");
    struct Case {
        Variant value;
        int index;
    } cases[] = {
        {Variant("甲"), 0}, {Variant(2), 1}, {Variant(2.0), 1}, {Variant("乙"), -1}, {Variant(3), 3}, {Variant(5), -1},
    };
    for (const Case& k : cases) EXPECT_EQ(GetRadioGroupItemIndex(k.value, &items), k.index) << VarToStr(k.value);

    struct Prepared {
        int index;
        Variant value;
    } prepared[] = {{0, Variant("甲")}, {1, Variant(2)}, {-1, Variant("无")}, {9, Variant("无")}};
    for (const Prepared& k : prepared) {
        Variant v = PrepareRadioGroupEditValue(k.index, &items, Variant("无"));
        EXPECT_EQ(VarType(v), VarType(k.value)) << k.index;
        EXPECT_EQ(VarToStr(v), VarToStr(k.value)) << k.index;
    }
}

TEST(RadioGroupValue, IndexesAreClampedAndColumnsLimitedByTheItems)
{
    struct Clamp {
        int value, buttons, index;
    } clamps[] = {{5, 3, 2}, {-7, 3, -1}, {1, 3, 1}, {-1, 3, -1}, {0, 0, -1}};
    for (const Clamp& k : clamps) EXPECT_EQ(ClampRadioGroupItemIndex(k.value, k.buttons), k.index) << k.value;
    struct Columns {
        int asked, items, columns;
    } columns[] = {{3, 4, 3}, {3, 5, 3}, {1, 3, 1}, {3, 0, 1}, {5, 2, 2}};
    for (const Columns& k : columns) EXPECT_EQ(RadioGroupColumnCount(k.asked, k.items), k.columns) << k.asked;
}

TEST(RadioGroupValue, AnItemsValueChangesOnlyForAnotherTypeOrContentAndIsCopied)
{
    TcxRadioGroupItems items(nullptr);
    TcxRadioGroupItem* a = items.Add();
    a->SetCaption("甲");
    a->SetTag(4);
    a->SetValue(1);
    a->SetValue(1.0);
    EXPECT_EQ(VarType(a->GetValue()), varDouble);
    TcxRadioGroupItem* b = items.Add();
    EXPECT_TRUE(VarIsNull(b->GetValue()));   // Null when made
    b->Assign(a);
    EXPECT_EQ(VarType(b->GetValue()), varDouble);
    EXPECT_EQ(b->GetCaption(), "甲");
    EXPECT_EQ(b->GetTag(), 4);
}

}  // namespace

// ---- the radio group window ------------------------------------------------------------

#include <memory>
#include <vector>

#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxGeometry.h"

namespace radio_group_window_test {

class RadioGroupWindowTest : public ValueEditTest {
protected:
    // The import dialog's "数据格式" group, or one of Count items "1".."Count".
    TcxRadioGroup* NewGroup(int Count = 0, int Columns = 1)
    {
        auto* G = new TcxRadioGroup(Form);
        G->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        G->SetParent(Form);
        G->SetBounds(10, 10, Count ? 240 : 171, 105);
        G->SetText(" 数据格式 ");
        TcxRadioGroupProperties* P = G->GetProperties();
        P->SetColumns(Columns);
        if (Count == 0)
            for (const char* c : kLayouts) P->GetItems()->Add()->SetCaption(c);
        for (int i = 1; i <= Count; ++i) P->GetItems()->Add()->SetCaption(std::to_string(i));
        P->OnChange = [this](TObject*) { ++Changes; };
        ProcessPendingMessages();
        return G;
    }
    static std::vector<bool> Checks(TcxRadioGroup* G)
    {
        std::vector<bool> out;
        for (int i = 0; i < G->GetButtonCount(); ++i) out.push_back(G->GetRadioButton(i)->GetChecked());
        return out;
    }
    static POINT Centre(TControl* C)
    {
        const TPoint P = C->ClientToScreen(TPoint{C->GetWidth() / 2, C->GetHeight() / 2});
        return POINT{P.x, P.y};
    }
    void ClickButton(TcxRadioGroup* G, int Index)
    {
        const POINT At = Centre(G->GetRadioButton(Index));
        Input::MouseMove(At);
        Input::Click(TInputButton::Left, At);
        ProcessPendingMessages();
    }
    int Changes = 0;
};

TEST_F(RadioGroupWindowTest, AnItemIndexIsKeptToTheButtonsAndGivesTheValue)
{
    TcxRadioGroup* G = NewGroup();
    G->GetProperties()->SetDefaultValue(Variant("无"));
    ASSERT_EQ(G->GetButtonCount(), 3);
    struct Case {
        int set, index;
        std::vector<bool> checks;
        Variant value;
    } cases[] = {
        {0, 0, {true, false, false}, Variant(kLayouts[0])},
        {5, 2, {false, false, true}, Variant(kLayouts[2])},
        {-7, -1, {false, false, false}, Variant("无")},
        {1, 1, {false, true, false}, Variant(kLayouts[1])},
    };
    for (const Case& k : cases) {
        G->SetItemIndex(k.set);
        EXPECT_EQ(G->GetItemIndex(), k.index) << k.set;
        EXPECT_EQ(Checks(G), k.checks) << k.set;
        EXPECT_EQ(VarToStr(G->GetEditValue()), VarToStr(k.value)) << k.set;
    }
    // A value no item stands for checks none and shows the default caption.
    G->GetProperties()->SetDefaultCaption("（无）");
    G->SetEditValue(Variant("坐标x 坐标y 高程 备注"));
    EXPECT_EQ(G->GetItemIndex(), -1);
    EXPECT_EQ(Checks(G), (std::vector<bool>{false, false, false}));
    String Text;
    G->GetProperties()->FormatDisplayText(G->GetEditValue(), Text);
    EXPECT_EQ(Text, "（无）");
    G->SetEditValue(Variant(kLayouts[2]));
    EXPECT_EQ(G->GetItemIndex(), 2);
    G->Clear();
    EXPECT_EQ(G->GetItemIndex(), -1);
    EXPECT_EQ(VarToStr(G->GetEditValue()), "无");
}

TEST_F(RadioGroupWindowTest, AValueSetBeforeTheItemsIsKeptAndCheckedWhenTheyCome)
{
    auto* G = new TcxRadioGroup(Form);
    G->SetParent(Form);
    G->GetProperties()->SetDefaultValue(Variant("无"));
    // A value read before the items are filled in (a bound field, a stored
    // setting) must not be replaced by the default as the buttons appear.
    G->SetEditValue(Variant(kLayouts[1]));
    ProcessPendingMessages();
    EXPECT_EQ(G->GetItemIndex(), -1);
    for (const char* c : kLayouts) G->GetProperties()->GetItems()->Add()->SetCaption(c);
    ProcessPendingMessages();
    EXPECT_EQ(VarToStr(G->GetEditValue()), kLayouts[1]);
    EXPECT_EQ(G->GetItemIndex(), 1);
    // Of two items of one value the one chosen stays checked while the items change.
    G->GetProperties()->GetItems()->GetItem(0)->SetValue(Variant(7));
    G->GetProperties()->GetItems()->GetItem(2)->SetValue(Variant(7));
    G->SetItemIndex(2);
    EXPECT_EQ(G->GetItemIndex(), 2);
    G->GetProperties()->GetItems()->GetItem(1)->SetCaption("方位角 间距 高程");
    ProcessPendingMessages();
    EXPECT_EQ(G->GetItemIndex(), 2);
    EXPECT_TRUE(VariantsEqual(G->GetEditValue(), Variant(7)));
}

TEST_F(RadioGroupWindowTest, AGroupReadFromAFormTakesItsDefaultValueThenItsStoredItem)
{
    auto* G = new TcxRadioGroup(Form);
    std::vector<String> values;
    G->GetProperties()->OnEditValueChanged = [&](TObject*) { values.push_back(VarToStr(G->GetEditValue())); };
    TComponent* AsRead = G;
    AsRead->Loading();
    G->SetParent(Form);
    G->GetProperties()->SetDefaultValue(Variant("无"));
    for (const char* c : kLayouts) G->GetProperties()->GetItems()->Add()->SetCaption(c);
    G->SetItemIndex(0);
    // Nothing is chosen while the form is read.
    EXPECT_EQ(G->GetItemIndex(), -1);
    EXPECT_TRUE(VarIsNull(G->GetEditValue()));
    AsRead->Loaded();
    ProcessPendingMessages();
    EXPECT_EQ(G->GetButtonCount(), 3);
    EXPECT_EQ(G->GetItemIndex(), 0);
    EXPECT_EQ(VarToStr(G->GetEditValue()), kLayouts[0]);
    EXPECT_EQ(values, (std::vector<String>{"无", kLayouts[0]}));
}

// A radio group written on its own, as the root of its stream, or with the
// form that holds it reads back with its items and its chosen item; its
// buttons are its own making and never stand in the stream.
TEST_F(RadioGroupWindowTest, AGroupReadsBackAsRootAndInsideAForm)
{
    TcxRadioGroup* G = NewGroup();
    G->SetName("cxRadioKinds");
    G->GetProperties()->SetColumns(2);
    G->SetItemIndex(2);
    for (bool AsRoot : {true, false}) {
        SCOPED_TRACE(AsRoot ? "as root" : "inside a form");
        const String Bytes = testsupport::Written(AsRoot ? static_cast<TComponent*>(G) : Form);
        EXPECT_EQ(Bytes.find("RadioGroupButton"), String::npos);

        std::unique_ptr<TForm> Other(new TForm(nullptr));
        TcxRadioGroup* R = nullptr;
        if (AsRoot) {
            R = new TcxRadioGroup(Other.get());
            R->SetParent(Other.get());
            testsupport::ReadInto(R, Bytes);
        } else {
            testsupport::ReadInto(Other.get(), Bytes);
            R = dynamic_cast<TcxRadioGroup*>(Other->FindComponent("cxRadioKinds"));
            ASSERT_NE(R, nullptr);
        }
        EXPECT_EQ(R->GetName(), "cxRadioKinds");
        TcxRadioGroupItems* Items = R->GetProperties()->GetItems();
        ASSERT_EQ(Items->GetCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Items->GetItem(i)->GetCaption(), kLayouts[i]);
        EXPECT_EQ(R->GetProperties()->GetColumns(), 2);
        EXPECT_EQ(R->GetItemIndex(), 2);
        EXPECT_EQ(VarToStr(R->GetEditValue()), kLayouts[2]);
        // One button per item, the group's own: none came from the stream.
        EXPECT_EQ(R->GetButtonCount(), 3);
        EXPECT_EQ(R->GetComponentCount(), G->GetComponentCount());
        EXPECT_EQ(Checks(R), (std::vector<bool>{false, false, true}));
    }
}

TEST_F(RadioGroupWindowTest, ItsButtonsStandInColumnsInsideTheFrameWithTheItemsCaptions)
{
    TcxRadioGroup* G = NewGroup(5, 3);
    ASSERT_EQ(G->GetButtonCount(), 5);
    const TRect Client = G->GetViewInfo()->InnerControlRect;
    struct Case {
        int index, column, row;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}};
    for (const Case& k : cases) {
        TcxCustomRadioGroupButton* B = G->GetRadioButton(k.index);
        SCOPED_TRACE(k.index);
        EXPECT_EQ(B->GetParent(), G);
        EXPECT_EQ(B->GetText(), std::to_string(k.index + 1));
        EXPECT_EQ(B->Column, k.column);
        EXPECT_EQ(B->Row, k.row);
        const TRect R = B->GetBoundsRect();
        EXPECT_GE(R.left, Client.left);
        EXPECT_GE(R.top, Client.top);
        EXPECT_LE(R.right, Client.right);
        EXPECT_LE(R.bottom, Client.bottom);
        // Buttons of one column share their left edge, of one row their top.
        EXPECT_EQ(R.left, G->GetRadioButton(k.column * 2)->GetLeft());
        EXPECT_EQ(R.top, G->GetRadioButton(k.row)->GetTop());
    }
    // Removing items takes their buttons away; the value stays.
    G->SetItemIndex(1);
    G->GetProperties()->GetItems()->Delete(4);
    G->GetProperties()->GetItems()->Delete(3);
    ProcessPendingMessages();
    EXPECT_EQ(G->GetButtonCount(), 3);
    EXPECT_EQ(G->GetItemIndex(), 1);
}

TEST_F(RadioGroupWindowTest, AClickChoosesAnItemUnlessTheGroupIsReadOnly)
{
    TcxRadioGroup* G = NewGroup();
    G->SetItemIndex(0);
    Changes = 0;
    ClickButton(G, 2);
    EXPECT_EQ(G->GetItemIndex(), 2);
    EXPECT_EQ(VarToStr(G->GetEditValue()), kLayouts[2]);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(G->GetRadioButton(2)->Focused());

    G->GetProperties()->SetReadOnly(true);
    ClickButton(G, 1);
    EXPECT_EQ(G->GetItemIndex(), 2);
    EXPECT_EQ(VarToStr(G->GetEditValue()), kLayouts[2]);
    EXPECT_EQ(Changes, 1);
}

TEST_F(RadioGroupWindowTest, ArrowsMoveColumnWiseAndTheFocusedButtonIsChosen)
{
    TcxRadioGroup* G = NewGroup(5, 3);   // columns {1, 2}, {3, 4}, {5}
    G->SetItemIndex(0);
    G->GetRadioButton(0)->SetFocus();
    ProcessPendingMessages();
    struct Step {
        int key, focused;
    } steps[] = {
        {VK_DOWN, 1}, {VK_DOWN, 1}, {VK_RIGHT, 3}, {VK_UP, 2}, {VK_RIGHT, 4}, {VK_RIGHT, 4},
        {VK_DOWN, 4}, {VK_LEFT, 2}, {VK_LEFT, 0}, {VK_LEFT, 0},
    };
    for (const Step& s : steps) {
        Input::KeyPress(s.key);
        ProcessPendingMessages();
        EXPECT_EQ(G->GetFocusedButtonIndex(), s.focused) << s.key;
        EXPECT_EQ(G->GetItemIndex(), s.focused) << s.key;
        EXPECT_EQ(VarToStr(G->GetEditValue()), std::to_string(s.focused + 1)) << s.key;
    }
}

TEST_F(RadioGroupWindowTest, TabbingIntoTheGroupFocusesItsCheckedButton)
{
    auto* Before = new TEdit(Form);
    Before->SetParent(Form);
    Before->SetBounds(10, 150, 100, 21);
    TcxRadioGroup* G = NewGroup();
    G->SetItemIndex(1);
    Before->SetFocus();
    ProcessPendingMessages();
    Input::KeyPress(VK_TAB);
    ProcessPendingMessages();
    EXPECT_EQ(G->GetFocusedButtonIndex(), 1);
    EXPECT_EQ(G->GetItemIndex(), 1);
    Input::KeyPress(VK_DOWN);
    ProcessPendingMessages();
    EXPECT_EQ(G->GetItemIndex(), 2);
    // Shift+Tab leaves the group for the control before it, Tab for the
    // one after (round to the first here).
    for (bool shift : {true, false}) {
        G->GetRadioButton(2)->SetFocus();
        ProcessPendingMessages();
        PressWith(shift, false, VK_TAB);
        EXPECT_TRUE(Before->Focused()) << shift;
        EXPECT_EQ(G->GetItemIndex(), 2) << shift;
    }
}

// Dialog characters go round every control of a form: the group answers
// its own caption's hotkey by focusing its first button and lets every
// other character pass, whatever number of items it has.
TEST_F(RadioGroupWindowTest, ADialogCharacterPassesTheGroupUnlessItIsItsHotkey)
{
    auto* Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 150, 100, 21);
    TcxRadioGroup* G = NewGroup(4);
    G->SetText("格式[&F]");
    G->SetItemIndex(2);
    Other->SetFocus();
    ProcessPendingMessages();
    struct Case {
        char32_t key;
        LRESULT result;
        bool groupFocused;
    } const cases[] = {{U'q', 0, false}, {U'\r', 0, false}, {U'f', 1, true}};
    for (const Case& c : cases) {
        Other->SetFocus();
        LRESULT result = -1;
        ASSERT_NO_THROW(result = Form->Perform(CM_DIALOGCHAR, c.key, 0)) << int(c.key);
        EXPECT_EQ(result, c.result) << int(c.key);
        EXPECT_EQ(G->GetFocusedButtonIndex() >= 0, c.groupFocused) << int(c.key);
        EXPECT_EQ(G->GetItemIndex(), 2) << int(c.key);
    }
}

TEST_F(RadioGroupWindowTest, AHeldButtonShowsPressedInsideAndHotOutside)
{
    TcxRadioGroup* G = NewGroup();
    TcxCustomRadioGroupButton* B = G->GetRadioButton(1);
    const POINT At = Centre(B);
    Input::MouseMove(At);
    ProcessPendingMessages();
    EXPECT_EQ(B->GetButtonState(), cxbsHot);
    Input::MouseDown(TInputButton::Left, At);
    ProcessPendingMessages();
    EXPECT_EQ(B->GetButtonState(), cxbsPressed);
    const TPoint Outside = Form->ClientToScreen(TPoint{300, 300});
    Input::MouseMove(POINT{Outside.x, Outside.y});
    ProcessPendingMessages();
    EXPECT_EQ(B->GetButtonState(), cxbsHot);
    Input::MouseUp(TInputButton::Left, POINT{Outside.x, Outside.y});
    ProcessPendingMessages();
    EXPECT_EQ(B->GetButtonState(), cxbsNormal);
    // The press gave the button the focus, and a focused button is chosen.
    EXPECT_TRUE(B->Focused());
    EXPECT_EQ(G->GetItemIndex(), 1);
}

TEST_F(RadioGroupWindowTest, EachButtonDrawsItsOwnGlyphCheckedOrNot)
{
    TcxRadioGroup* G = NewGroup();
    G->SetItemIndex(1);
    ProcessPendingMessages();
    auto centre = [](TcxCustomRadioGroupButton* B) {
        const TRect R = B->GetGlyphRect();
        return ShownPixel(B, (R.left + R.right) / 2, (R.top + R.bottom) / 2);
    };
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(RectIsEmpty(G->GetRadioButton(i)->GetGlyphRect())) << i;
    // The dot of the checked glyph against the empty inside of the others.
    EXPECT_NE(centre(G->GetRadioButton(1)), centre(G->GetRadioButton(0)));
    EXPECT_EQ(centre(G->GetRadioButton(0)), centre(G->GetRadioButton(2)));
    G->SetItemIndex(2);
    ProcessPendingMessages();
    EXPECT_EQ(centre(G->GetRadioButton(1)), centre(G->GetRadioButton(0)));
    EXPECT_NE(centre(G->GetRadioButton(2)), centre(G->GetRadioButton(0)));
}

TEST_F(RadioGroupWindowTest, TheKindIsRegisteredAndItsRepositoryItemKnownByName)
{
    const int Index = GetRegisteredEditProperties()->GetIndexByClass(ClassOf<TcxRadioGroupProperties>());
    ASSERT_GE(Index, 0);
    EXPECT_EQ(GetRegisteredEditProperties()->GetDescription(Index), "RadioGroup");
    EXPECT_EQ(FindClass("TcxEditRepositoryRadioGroupItem"), ClassOf<TcxEditRepositoryRadioGroupItem>());
    // A group's settings copy columns, items and defaults.
    TcxRadioGroupProperties Source(nullptr);
    Source.SetColumns(2);
    Source.SetDefaultCaption("无");
    Source.SetDefaultValue(Variant(0));
    Source.GetItems()->Add()->SetCaption("甲");
    TcxRadioGroupProperties Copy(nullptr);
    Copy.Assign(&Source);
    EXPECT_EQ(Copy.GetColumns(), 2);
    EXPECT_EQ(Copy.GetDefaultCaption(), "无");
    EXPECT_TRUE(VariantsEqual(Copy.GetDefaultValue(), Variant(0)));
    ASSERT_EQ(Copy.GetItems()->GetCount(), 1);
    EXPECT_EQ(Copy.GetItems()->GetItem(0)->GetCaption(), "甲");
}

// A three-item group drawn as one picture in a 300 x 20 grid cell, in each
// look. A cell keeps 1 pixel before the first column and 2 off the width:
// columns of (300 - 2) / 3 = 99 from x 1, one row of 20. Each radio glyph
// stands at its button's left, centred in the height; its top row's middle
// is the outer ring, the row below it the inner ring, its middle the dot.
class RadioGroupCellTest : public RadioGroupWindowTest {
protected:
    void SetUp() override
    {
        RadioGroupWindowTest::SetUp();
        for (const char* c : {"甲", "乙", "丙"}) P.GetItems()->Add()->SetCaption(c);
        P.SetColumns(3);
        Picture.SetSize(300, 20);
    }
    // Draws the cell with the value chosen in the look and answers its view info.
    TcxCustomRadioGroupViewInfo* Draw(TcxLookAndFeelKind Kind, bool Native, const Variant& Value)
    {
        Style->GetLookAndFeel()->SetKind(Kind);
        Style->GetLookAndFeel()->SetNativeStyle(Native);
        TcxCanvas Canvas(Picture.GetCanvas());
        Canvas.SetBrushColor(clWhite);
        Canvas.FillRect(TRect{0, 0, 300, 20});
        std::unique_ptr<TcxCustomEditViewData> Data(P.CreateViewData(Style.get(), true));
        Info.reset(CreateAs<TcxCustomRadioGroupViewInfo>(P.GetViewInfoClass()));
        Data->EditValueToDrawValue(&Canvas, Value, Info.get());
        Data->Calculate(&Canvas, TRect{0, 0, 300, 20}, TPoint{-1, -1}, cmbNone, TShiftState(), Info.get(), false);
        Info->Paint(&Canvas);
        return Info.get();
    }
    COLORREF At(int X, int Y) { return static_cast<COLORREF>(Picture.GetCanvas()->GetPixel(X, Y)); }

    TcxRadioGroupProperties P{nullptr};
    std::unique_ptr<TcxCustomEditStyle> Style{
        static_cast<TcxCustomEditStyle*>(NewContainerStyleOf<TcxEditStyle>(nullptr, true, nullptr, cssNormal))};
    std::unique_ptr<TcxCustomRadioGroupViewInfo> Info;
    TBitmap Picture;
};

TEST_F(RadioGroupCellTest, ThreeButtonsInEachLook)
{
    SetThemeProviderState(TThemeProviderState::Blue);
    const COLORREF window = ColorToRGB(clWindow), shadow = ColorToRGB(clBtnShadow), text = ColorToRGB(clBtnText),
                   dark = ColorToRGB(cl3DDkShadow), light = ColorToRGB(cl3DLight), dot = ColorToRGB(clWindowText);
    // The themed radio part: an ellipse in the middle colour of the blue
    // face (10% to 35% accent 49,106,197 over white), a black dot.
    const COLORREF themedFace = RGB(208, 221, 241);
    struct Case {
        const char* Name;
        TcxLookAndFeelKind Kind;
        bool Native;
        TcxEditButtonStyle PainterKind;
        COLORREF Outer, Inner, Empty;
    };
    const Case Cases[] = {
        {"standard", lfStandard, false, bts3D, shadow, dark, window},
        {"flat", lfFlat, false, btsFlat, shadow, light, window},
        {"ultra-flat", lfUltraFlat, false, btsUltraFlat, shadow, window, window},
        {"Office 2003", lfOffice11, false, btsOffice11, text, window, window},
        {"themed", lfStandard, true, bts3D, 0, 0, themedFace},
    };
    const TRect Buttons[] = {{1, 0, 100, 20}, {100, 0, 199, 20}, {199, 0, 298, 20}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TcxCustomRadioGroupViewInfo* V = Draw(C.Kind, C.Native, Variant("乙"));
        EXPECT_EQ(V->ItemIndex, 1);
        ASSERT_EQ(V->GetButtonCount(), 3);
        const TSize G = RadioButtonGlyphSize(C.Native);
        ASSERT_GT(G.cx, 4);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            TcxGroupBoxButtonViewInfo* B = V->GroupButton(i);
            EXPECT_EQ(B->Bounds, Buttons[i]);
            EXPECT_EQ(B->ButtonStyle, C.PainterKind);
            EXPECT_EQ(B->Native, C.Native);
            const int left = Buttons[i].left, top = (20 - G.cy) / 2;
            EXPECT_EQ(B->GlyphRect, (TRect{left, top, left + G.cx, top + G.cy}));
            const int mid = left + G.cx / 2;
            if (!C.Native) {
                EXPECT_EQ(At(mid, top), C.Outer);
                EXPECT_EQ(At(mid, top + 1), C.Inner);
            }
            EXPECT_EQ(At(mid, top + G.cy / 2), i == 1 ? dot : C.Empty);
            // The caption right of the glyph, the cell's white left of it.
            int inked = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = B->TextRect.left; x < B->TextRect.right; ++x) inked += At(x, y) != window;
            EXPECT_GT(inked, 10);
        }
        EXPECT_EQ(At(0, 10), window);
    }
    // No value chooses no item: every glyph is empty.
    Draw(lfStandard, false, Variant("丁"));
    EXPECT_EQ(Info->ItemIndex, -1);
    const TSize G = RadioButtonGlyphSize(false);
    EXPECT_EQ(At(100 + G.cx / 2, (20 - G.cy) / 2 + G.cy / 2), window);
}

// The button under the mouse is hot, the one held pressed; a disabled item
// draws disabled; the theme state adds 4 for the checked item.
TEST_F(RadioGroupCellTest, ButtonStatesFollowTheMouseAndTheItems)
{
    SetThemeProviderState(TThemeProviderState::Blue);
    P.GetItems()->GetItem(2)->SetEnabled(false);
    Style->GetLookAndFeel()->SetNativeStyle(true);
    TcxCanvas Canvas(Picture.GetCanvas());
    std::unique_ptr<TcxCustomEditViewData> Data(P.CreateViewData(Style.get(), true));
    Info.reset(CreateAs<TcxCustomRadioGroupViewInfo>(P.GetViewInfoClass()));
    Data->EditValueToDrawValue(&Canvas, Variant("甲"), Info.get());
    struct Case {
        TPoint Mouse;
        TcxContainerMouseButton Button;
        TcxEditButtonPhase States[3];
        int ThemeStates[3];
    };
    const Case Cases[] = {
        {TPoint{-1, -1}, cmbNone, {ebsNormal, ebsNormal, ebsDisabled}, {5, 1, 4}},
        {TPoint{150, 10}, cmbNone, {ebsNormal, ebsHot, ebsDisabled}, {5, 2, 4}},
        {TPoint{50, 10}, cmbLeft, {ebsPressed, ebsNormal, ebsDisabled}, {7, 1, 4}},
        {TPoint{250, 10}, cmbLeft, {ebsNormal, ebsNormal, ebsDisabled}, {5, 1, 4}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Mouse.x << " " << C.Button);
        Data->Calculate(&Canvas, TRect{0, 0, 300, 20}, C.Mouse, C.Button, TShiftState(), Info.get(), false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Info->GroupButton(i)->State, C.States[i]) << i;
            EXPECT_EQ(Info->GroupButton(i)->ThemeState, C.ThemeStates[i]) << i;
        }
    }
}

// A click that starts editing a grid cell reaches the button under it: the
// group in place chooses that button's item.
TEST_F(RadioGroupCellTest, AClickInTheCellChoosesTheButtonUnderIt)
{
    TcxRadioGroup* G = NewGroup(3, 3);
    TcxCustomEditData* EditData = nullptr;
    for (int index : {2, 0, 1}) {
        SCOPED_TRACE(index);
        TcxCustomRadioGroupButton* B = G->GetRadioButton(index);
        // A point in the button's right half, away from its glyph.
        const TPoint InGroup{B->GetLeft() + B->GetWidth() * 3 / 4, B->GetTop() + B->GetHeight() / 2};
        const TPoint InForm = Form->ScreenToClient(G->ClientToScreen(InGroup));
        G->ActivateByMouse(TShiftState{ssLeft}, InForm.x, InForm.y, EditData);
        ProcessPendingMessages();
        EXPECT_EQ(G->GetItemIndex(), index);
    }
    EXPECT_NE(G->GetButtonDC(1), nullptr);
}

// An owner-drawn push button and radio button are each their one item: asked
// to measure it, they answer their own size and that they answered.
TEST_F(RadioGroupWindowTest, OwnerDrawnButtonsMeasureTheirItemAsTheirSize)
{
    TWinControl* controls[] = {new TcxButton(Form), new TcxRadioButton(Form)};
    int width = 90;
    for (TWinControl* c : controls) {
        c->SetParent(Form);
        c->SetBounds(10, 10, width, 27);
        MEASUREITEMSTRUCT mis{};
        EXPECT_EQ(c->Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 1);
        EXPECT_EQ(mis.itemWidth, static_cast<UINT>(width));
        EXPECT_EQ(mis.itemHeight, 27u);
        width += 13;
        delete c;
    }
}

}  // namespace radio_group_window_test
