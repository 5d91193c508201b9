// The grid painted headless, checked at named pixels worked out by hand from
// the layout: a category at the top (rows 1..19), its child editor row
// (20..38) and a top-level editor row (39..57); header column 100 wide, the
// divider at x = 101, grid lines in grey.

#include <gtest/gtest.h>

#include "platform/win/Presenter.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

COLORREF Sys(TColor C)
{
    return ColorToRGB(C);
}

class VGridPaintTest : public VGridTest {
protected:
    void SetUp() override
    {
        VGridTest::SetUp();
        Grid->GetOptionsView()->SetGridLineColor(clGray);
        Category = AddCategory("甲");
        Child = AddEditor("钻孔编号", "String", Category);
        Top = AddEditor("孔深");
        Repository = new TcxStyleRepository(Form);
        Grid->LayoutChanged();
    }
    TcxStyle* MakeStyle(TColor Color)
    {
        auto* Style = new TcxStyle(Form);
        Style->SetRepository(Repository);
        Style->SetColor(Color);
        return Style;
    }
    COLORREF Pixel(int X, int Y)
    {
        Grid->Invalidate();
        ProcessPendingMessages();
        return GetScreenPixel(Grid->GetHandle(), X, Y);
    }
    struct Named {
        const char* What;
        int X, Y;
        COLORREF Color;
    };
    void ExpectPixels(std::initializer_list<Named> Pixels)
    {
        Grid->Invalidate();
        ProcessPendingMessages();
        for (const Named& P : Pixels)
            EXPECT_EQ(GetScreenPixel(Grid->GetHandle(), P.X, P.Y), P.Color) << P.What << " at " << P.X << "," << P.Y;
    }
    void FocusChild()
    {
        Grid->SetFocus();
        ProcessPendingMessages();
        Grid->SetFocusedRow(Child);
        ProcessPendingMessages();
    }
    // Pixels along the top edge of R that differ from Colour.
    int OffColourAlongTop(const TRect& R, COLORREF Colour)
    {
        Grid->Invalidate();
        ProcessPendingMessages();
        int Count = 0;
        for (int X = R.left; X < R.right; ++X)
            if (GetScreenPixel(Grid->GetHandle(), X, R.top) != Colour) ++Count;
        return Count;
    }
    TcxCategoryRow* Category = nullptr;
    TcxEditorRow* Child = nullptr;
    TcxEditorRow* Top = nullptr;
    TcxStyleRepository* Repository = nullptr;
};

TEST_F(VGridPaintTest, FlatLookLinesIndentsAndTheFocusedRow)
{
    Grid->GetVgStyles()->SetSelection(MakeStyle(clRed));
    FocusChild();
    const COLORREF CategoryColour = Sys(Grid->GetLookAndFeel()->GetPainter()->DefaultHeaderColor());
    const COLORREF HeaderColour = Sys(Grid->GetLookAndFeel()->GetPainter()->DefaultContentColor());
    ExpectPixels({
        {"band border, left", 0, 10, Sys(clGray)},
        {"band border, top", 150, 0, Sys(clGray)},
        {"band border, right", 299, 30, Sys(clGray)},
        {"divider of the child row", 101, 25, Sys(clGray)},
        {"line under the child's value", 200, 38, Sys(clGray)},
        {"line under the top-level row's header", 60, 57, Sys(clGray)},
        {"category colour in the child's first indent", 8, 28, CategoryColour},
        {"the category indent's right line", 16, 28, Sys(clGray)},
        {"category colour under the category's own indent, the child follows", 8, 19, CategoryColour},
        {"the child's own indent in the header colour", 25, 28, HeaderColour},
        {"the top-level row's indent", 8, 45, HeaderColour},
        {"the focused header in the Selection colour", 99, 21, Sys(clRed)},
        {"the unfocused header", 99, 41, HeaderColour},
        {"the category header", 250, 3, CategoryColour},
    });
    // A dotted rectangle frames the focused value and only that one.
    EXPECT_GT(OffColourAlongTop(TRect{102, 20, 299, 21}, HeaderColour), 50);
    EXPECT_EQ(OffColourAlongTop(TRect{102, 39, 299, 40}, HeaderColour), 0);
}

TEST_F(VGridPaintTest, ThreeDimensionalLookSinksTheFocusedRow)
{
    Grid->GetOptionsView()->SetPaintStyle(psDelphi);
    // This look opens editors at once; a closed one shows the cell as painted.
    Grid->GetOptionsBehavior()->SetDerivedAlwaysShowEditor(false);
    FocusChild();
    ExpectPixels({
        {"dark line above the focused row", 150, 18, Sys(cl3DDkShadow)},
        {"shadow under it", 150, 19, Sys(clBtnShadow)},
        {"dark line at the left", 1, 25, Sys(cl3DDkShadow)},
        {"shadow beside it", 2, 25, Sys(clBtnShadow)},
        {"face at the bottom", 150, 37, Sys(clBtnFace)},
        {"highlight under the row", 150, 38, Sys(clBtnHighlight)},
        {"the divider's shadow", 101, 45, Sys(clBtnShadow)},
        {"the divider's highlight", 102, 45, Sys(clBtnHighlight)},
    });
    // The value shows no dotted rectangle in this look.
    TcxCustomRowViewInfo* R = Grid->GetVgViewInfo()->FindRowViewInfo(Child);
    ASSERT_NE(R, nullptr);
    const TRect V = R->ValuesInfo->GetItem(0)->DisplayRect;
    EXPECT_EQ(OffColourAlongTop(TRect{V.left + 2, V.top + 1, V.right - 2, V.top + 2},
                                Sys(Grid->GetLookAndFeel()->GetPainter()->DefaultContentColor())),
              0);
}

TEST_F(VGridPaintTest, StylesOverrideEachOtherInOrder)
{
    TcxStyle* Green = MakeStyle(clGreen);
    TcxStyle* Blue = MakeStyle(clBlue);
    TcxStyle* Yellow = MakeStyle(clYellow);
    struct Case {
        TcxStyle *Grid, *Row, *Event;
        COLORREF Colour;
    };
    for (const Case& C : {Case{Green, nullptr, nullptr, Sys(clGreen)}, Case{Green, Blue, nullptr, Sys(clBlue)},
                          Case{Green, Blue, Yellow, Sys(clYellow)}}) {
        Grid->GetVgStyles()->SetCategory(C.Grid);
        Category->GetStyles()->SetHeader(C.Row);
        TcxStyle* Event = C.Event;
        Grid->GetVgStyles()->OnGetCategoryStyle = [Event](TObject*, TcxCustomRow*, TcxStyle*& S) {
            if (Event) S = Event;
        };
        Grid->LayoutChanged();
        EXPECT_EQ(Pixel(250, 3), C.Colour);
        EXPECT_EQ(Pixel(8, 28), C.Colour) << "the child's indent follows its category";
    }
}

TEST_F(VGridPaintTest, ADrawValueHandlerTakesTheCellButTheLinesStay)
{
    Top->GetProperties()->SetValue(Variant(String("显示的值")));
    Grid->OnDrawValue = [](TObject*, TcxCanvas* Canvas, TcxvgPainter*, TcxRowValueInfo* Value, bool& Done) {
        Canvas->SetBrushColor(clLime);
        Canvas->FillRect(Value->DisplayRect);
        Done = true;
    };
    ExpectPixels({
        {"the handler's fill", 110, 44, Sys(clLime)},
        {"the handler's fill where the text would be", 106, 47, Sys(clLime)},
        {"the line under the value", 200, 57, Sys(clGray)},
        {"the line at the band's right", 299, 45, Sys(clGray)},
        {"the divider", 101, 45, Sys(clGray)},
    });
}

}  // namespace
