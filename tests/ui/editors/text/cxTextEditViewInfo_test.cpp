// Text editors drawn without their window: text rectangle and indents, text
// flags by alignment, the drawn value of an unfocused editor, the selected
// look of a list-only editor.
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/foundation/cxGraphics.h"

namespace text_edit_view_info_test {

std::unique_ptr<TcxCustomTextEditViewData> ViewDataOf(TcxCustomTextEdit* E)
{
    return std::unique_ptr<TcxCustomTextEditViewData>(static_cast<TcxCustomTextEditViewData*>(E->CreateViewData()));
}

TEST_F(TextEditTest, DrawFlagsFollowTheAlignment)
{
    struct Case {
        TAlignment Horz;
        TcxEditVertAlignment Vert;
        int Flags;
    };
    const Case Cases[] = {
        {taLeftJustify, taTopJustify, 0x2C0},      {taRightJustify, taTopJustify, 0x2C2},
        {taCenter, taTopJustify, 0x2C1},           {taLeftJustify, taBottomJustify, 0x2E0},
        {taRightJustify, taVCenter, 0x2D2},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (const Case& C : Cases) {
        E->Props()->GetAlignment()->SetHorz(C.Horz);
        E->Props()->GetAlignment()->SetVert(C.Vert);
        EXPECT_EQ(ViewDataOf(E)->GetDrawTextFlags(), C.Flags) << C.Horz << " " << C.Vert;
    }
}

// The text sits inside the client area by the text indents; a stand-alone
// list-only editor indents one pixel more on the side the text starts.
TEST_F(TextEditTest, TextIndentsByModeAndAlignment)
{
    struct Case {
        TcxTextEditingMode Mode;
        TAlignment Horz;
        TRect Indents;
    };
    const Case Cases[] = {
        {temFree, taLeftJustify, TRect{1, 1, 1, 3}},
        {temFree, taRightJustify, TRect{1, 1, 1, 3}},
        {temListOnly, taLeftJustify, TRect{2, 2, 1, 4}},
        {temListOnly, taRightJustify, TRect{1, 2, 2, 4}},
        {temNoEdit, taCenter, TRect{2, 2, 1, 4}},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (const Case& C : Cases) {
        E->Props()->SetHideCursor(C.Mode == temNoEdit);
        E->Props()->SetMode(C.Mode == temNoEdit ? temFree : C.Mode);
        E->Props()->GetAlignment()->SetHorz(C.Horz);
        TRect R;
        ViewDataOf(E)->GetTextIndents(R);
        EXPECT_EQ(R, C.Indents) << C.Mode << " " << C.Horz;
        E->CalculateViewInfoAtCursor();
        const TRect& Client = E->GetViewInfo()->InnerControlRect;
        const TRect& Text = E->TextViewInfo()->TextRect;
        EXPECT_EQ(Text.left, Client.left + C.Indents.left);
        EXPECT_EQ(Text.right, Client.right - C.Indents.right);
    }
}

TEST_F(TextEditTest, ALowEditorKeepsALineHighTextRectInsideItsClientArea)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    E->SetAutoSize(false);
    const int Line = [&] {
        TcxCanvas* C = GetScreenCanvas();
        C->SetFont(E->GetActiveStyle()->GetVisibleFont());
        return C->TextHeight("Zg");
    }();
    for (int Height : {10, 40}) {
        E->SetHeight(Height);
        E->CalculateViewInfoAtCursor();
        const TRect& Client = E->GetViewInfo()->InnerControlRect;
        const TRect& Text = E->TextViewInfo()->TextRect;
        EXPECT_EQ(Text.top, Client.top + 1);
        if (Height == 10)
            EXPECT_EQ(Text.bottom, std::min<LONG>(Text.top + Line, Client.bottom));
        else
            EXPECT_EQ(Text.bottom, Client.bottom - 3);
    }
}

TEST_F(TextEditTest, AnUnfocusedRightAlignedValueIsDrawnNotTyped)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto* Other = NewTextEdit(Form, 60);
    E->Props()->GetAlignment()->SetHorz(taRightJustify);
    E->SetText("粉土");
    Focus(Other);
    EXPECT_EQ(E->TextViewInfo()->Text, "粉土");
    EXPECT_FALSE(E->TextViewInfo()->InnerEditShowsText);
    Focus(E);
    EXPECT_TRUE(E->TextViewInfo()->InnerEditShowsText);

    // A password shows its mask characters in the drawn text too.
    E->Props()->SetEchoMode(eemPassword);
    Focus(Other);
    EXPECT_EQ(E->TextViewInfo()->Text, "**");
}

// The drawn text of a list-only editor shows the found item with the typed
// part apart from the completed tail.
TEST_F(TextEditTest, AListOnlyEditorDrawsItsFindSelection)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (const char* Item : {"粉土", "粉质黏土"}) E->Props()->GetLookupItems()->Add(Item);
    E->Props()->SetMode(temListOnly);
    Focus(E);
    Type("粉质");
    TcxCustomTextEditViewInfo* V = E->TextViewInfo();
    EXPECT_EQ(V->Text, "粉质黏土");
    EXPECT_EQ(V->SelStart, 2);
    EXPECT_EQ(V->SelLength, 2);
    EXPECT_EQ(V->SelBkColor, clHighlight);
}

// A hint with the whole text shows only where the editor cuts the text: a
// text wider than the editor needs one, a text that fits does not, and a
// text that fits the editor but not the part of it that shows needs one too.
// The plain editor shows its text through its inner edit, focused or not, so
// the hint has to see the text typed or set there.
TEST_F(TextEditTest, OnlyACutTextNeedsAHint)
{
    struct Case {
        const char* Name;
        String Text;
        bool Focused;
        int VisibleWidth;   // 0: the whole editor shows
        bool Needed;
    };
    const String Long = "粉质黏土夹薄层粉砂，稍湿，可塑至硬塑，含少量铁锰质结核";
    const Case Cases[] = {
        {"short", "粉土", false, 0, false},
        {"longer than the editor", Long, false, 0, true},
        {"long in ASCII", "silty clay with thin sand layers, slightly moist", false, 0, true},
        {"short, editor partly hidden", "粉质黏土", false, 20, true},
        {"focused, long", Long, true, 0, true},
        {"focused, short", "粉土", true, 0, false},
        {"empty", "", false, 0, false},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto* Other = NewTextEdit(Form, 60);
    for (const Case& C : Cases) {
        Focus(C.Focused ? E : Other);
        E->SetText(C.Text);
        E->CalculateViewInfoAtCursor();
        TcxCustomTextEditViewInfo* V = E->TextViewInfo();
        const TRect& Bounds = V->ControlBounds;
        const TRect T = V->TextRect;
        const TPoint P{T.left + 5 - Bounds.left, (T.top + T.bottom) / 2 - Bounds.top};
        const TRect Visible = C.VisibleWidth ? TRect{0, 0, C.VisibleWidth, E->GetHeight()} : TRect{};
        String Hint = "stale";
        bool IsMultiLine = true;
        TRect HintRect;
        EXPECT_EQ(V->NeedShowHintEx(GetScreenCanvas(), P, Visible, Hint, IsMultiLine, HintRect), C.Needed) << C.Name;
        if (C.Needed) {
            EXPECT_EQ(Hint, C.Text) << C.Name;
            EXPECT_FALSE(IsMultiLine) << C.Name;
            EXPECT_EQ(HintRect, RectOffset(T, -Bounds.left, -Bounds.top)) << C.Name;
        } else {
            EXPECT_EQ(Hint, "") << C.Name;
        }
    }
    // Typed text counts as much as text the program sets.
    Focus(E);
    E->SetText("");
    Type(Long);
    E->CalculateViewInfoAtCursor();
    String Hint;
    bool IsMultiLine = false;
    TRect HintRect;
    const TRect T = E->TextViewInfo()->TextRect;
    EXPECT_TRUE(E->TextViewInfo()->NeedShowHintEx(GetScreenCanvas(), TPoint{T.left + 5, T.top + 2}, TRect{}, Hint,
                                                  IsMultiLine, HintRect));
    EXPECT_EQ(Hint, Long);
    // A point beside the text asks for no hint, however long the text.
    EXPECT_FALSE(E->TextViewInfo()->NeedShowHintEx(GetScreenCanvas(), TPoint{-5, -5}, TRect{}, Hint, IsMultiLine,
                                                   HintRect));
}

}  // namespace text_edit_view_info_test

namespace text_edit_view_info_test {

// Measured at a given width, a text of five lines is five lines high, or as
// many as the caller's line limit allows.
TEST_F(TextEditTest, AMeasuredTextStopsAtTheLineLimit)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto ViewData = ViewDataOf(E);
    TcxCanvas* Canvas = GetScreenCanvas();
    auto Height = [&](const String& Text, int MaxLineCount) {
        TcxEditSizeProperties Limits;
        Limits.Width = 200;
        Limits.MaxLineCount = MaxLineCount;
        TSize Size{0, 0};
        ViewData->GetEditContentSize(Canvas, Variant(Text), Limits, Size);
        return static_cast<int>(Size.cy);
    };
    Canvas->SetFont(E->GetStyle()->GetVisibleFont());
    const int Line = Canvas->TextHeight("Zg");
    const String Five = "一\n二\n三\n四\n五";
    const int One = Height("一", 0);
    EXPECT_EQ(Height(Five, 0), One + 4 * Line);
    EXPECT_EQ(Height(Five, 2), One + Line);
    EXPECT_EQ(Height(Five, 7), One + 4 * Line) << "a limit above the text's lines changes nothing";
}

}  // namespace text_edit_view_info_test
