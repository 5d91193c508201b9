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

}  // namespace text_edit_view_info_test
