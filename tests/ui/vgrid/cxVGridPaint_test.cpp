// The grid painted headless, checked at named pixels worked out by hand from
// the layout: a category at the top (rows 1..19), its child editor row
// (20..38) and a top-level editor row (39..57); header column 100 wide, the
// divider at x = 101, grid lines in grey.

#include <gtest/gtest.h>

#include <vector>

#include "platform/theme/Theme.h"
#include "platform/win/Presenter.h"
#include "tests/ui/vgrid/VGridTestSupport.h"
#include "ui/vgrid/cxVGridStyleSheet.h"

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
    void ExpectPixels(const std::vector<Named>& Pixels)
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
    // The category's header as laid out: the first row, 18 pixels high, the
    // whole band between its borders at x = 0 and x = 299.
    void ExpectCategoryHeader()
    {
        TcxCustomRowViewInfo* R = Grid->GetVgViewInfo()->FindRowViewInfo(Category);
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->HeaderInfo->HeaderRect, (TRect{1, 1, 299, 19}));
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

// A sheet the grid falls back to colours whatever the grid's own styles
// leave open, follows changes of its styles, yields to the grid's own
// styles, and leaves the defaults behind when it goes.
TEST_F(VGridPaintTest, TheQuarnelSheetColoursWhatTheGridLeavesOpen)
{
    EXPECT_NE(FindClass("TcxVerticalGridStyleSheet"), nullptr);
    TcxVerticalGridStyleSheet* Sheet = NewVerticalGridStyleSheetQuarnel(Repository);
    EXPECT_EQ(Sheet->GetCaption(), "Quarnel");
    EXPECT_TRUE(Sheet->BuiltIn);
    EXPECT_EQ(Sheet->GetRepository(), Repository);
    auto SheetStyle = [&](int Index) { return static_cast<TcxStyle*>(Sheet->GetVgStyles()->GetStyleByIndex(Index)); };
    for (int I = 0; I < 7; ++I) {
        ASSERT_NE(SheetStyle(I), nullptr) << I;
        EXPECT_EQ(SheetStyle(I)->GetRepository(), Repository) << I;
    }
    auto Colour = [&](int Index) { return Sys(SheetStyle(Index)->GetColor()); };
    // Two of them, so that a mix-up of the indexes shows.
    EXPECT_NE(Colour(4), Colour(5));

    // A sheet of other styles is refused.
    TcxCustomStyleSheet* Other = Repository->NewStyleSheet(ClassOf<TcxCustomStyleSheet>());
    Grid->GetVgStyles()->SetStyleSheet(Other);
    EXPECT_EQ(Grid->GetVgStyles()->GetStyleSheet(), nullptr);

    Grid->GetVgStyles()->SetStyleSheet(Sheet);
    FocusChild();
    ExpectPixels({
        {"the category header", 250, 3, Colour(4)},
        {"category colour in the child's first indent", 8, 28, Colour(4)},
        {"the focused header in the Selection colour", 99, 21, Colour(3)},
        {"the unfocused header", 99, 41, Colour(5)},
        {"the top-level row's indent", 8, 45, Colour(5)},
        {"the unfocused value", 250, 45, Colour(0)},
        {"the background below the rows", 150, 150, Colour(1)},
    });
    // A change of the sheet's style reaches the grid by itself.
    SheetStyle(4)->SetColor(clAqua);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(Grid->GetHandle(), 250, 3), Sys(clAqua));
    // The grid's own style wins over the sheet's.
    Grid->GetVgStyles()->SetHeader(MakeStyle(clGreen));
    EXPECT_EQ(Pixel(99, 41), Sys(clGreen));
    // Freed, the sheet leaves the grid with its defaults for the rest.
    delete Sheet;
    EXPECT_EQ(Grid->GetVgStyles()->GetStyleSheet(), nullptr);
    Grid->LayoutChanged();
    EXPECT_EQ(Pixel(250, 3), Sys(Grid->GetLookAndFeel()->GetPainter()->DefaultHeaderColor()));
    EXPECT_EQ(Pixel(99, 41), Sys(clGreen));
}

// The visual style's colours in its blue variant (accent 49,106,197): a
// part's face runs from 10% to 35% accent over white, its border is the
// accent at 70%; the group header runs across from white to 198,211,247.
constexpr COLORREF ThemeBorder = RGB(34, 74, 137);
constexpr COLORREF ThemeFaceMiddle = RGB(208, 221, 241);
constexpr COLORREF Black = RGB(0, 0, 0);

// Puts the provider back in its starting state whatever a case switched to.
struct ThemeStateGuard {
    ~ThemeStateGuard() { SetThemeProviderState(TThemeProviderState::Blue); }
};

TEST_F(VGridPaintTest, ExpandButtonsClassicAndThemed)
{
    ThemeStateGuard Guard;
    Grid->SetFocusedRow(Top);
    struct Case {
        const char* Name;
        bool Native;
        bool Expanded;
        std::vector<Named> Pixels;
    };
    // Classic: the flat look's 11-pixel button, centred in the category's
    // 15-pixel indent (x 1..16) and in its 18-pixel height: (4,4)-(15,15),
    // framed in the button shadow, filled with the header colour, a cross
    // of five pixels around (9,9). The visual style's tree glyph is 9
    // pixels, the indent 13: (4,5)-(13,14), a face shaded from the top,
    // the plus or minus of five pixels around (8,9).
    const COLORREF Header = Sys(Grid->GetLookAndFeel()->GetPainter()->DefaultHeaderColor());
    const COLORREF Shadow = Sys(clBtnShadow), Text = Sys(clBtnText);
    const std::vector<Case> Cases = {
        {"classic, collapsed", false, false,
         {{"frame, left", 4, 9, Shadow}, {"frame, top", 9, 4, Shadow}, {"frame, right", 14, 9, Shadow},
          {"frame, bottom", 9, 14, Shadow}, {"face", 6, 6, Header}, {"middle", 9, 9, Text},
          {"bar's left end", 7, 9, Text}, {"bar's right end", 11, 9, Text}, {"upright bar, top", 9, 7, Text},
          {"upright bar, bottom", 9, 11, Text}, {"outside the bar", 6, 9, Header}, {"left of the button", 3, 9, Header}}},
        {"classic, expanded", false, true,
         {{"frame, left", 4, 9, Shadow}, {"middle", 9, 9, Text}, {"bar's left end", 7, 9, Text},
          {"no upright bar", 9, 7, Header}, {"no upright bar below", 9, 11, Header}}},
        {"themed, collapsed", true, false,
         {{"border, left", 4, 9, ThemeBorder}, {"border, top", 8, 5, ThemeBorder}, {"border, right", 12, 9, ThemeBorder},
          {"border, bottom", 8, 13, ThemeBorder}, {"face, second line (12% down)", 6, 6, RGB(227, 235, 247)},
          {"face, middle line", 11, 9, ThemeFaceMiddle}, {"middle", 8, 9, Black}, {"bar's left end", 6, 9, Black},
          {"bar's right end", 10, 9, Black}, {"upright bar, top", 8, 7, Black}, {"upright bar, bottom", 8, 11, Black}}},
        // Opened, the glyph keeps the colours it has closed: only the bar changes.
        {"themed, expanded", true, true,
         {{"border, left", 4, 9, ThemeBorder}, {"border, top", 8, 5, ThemeBorder}, {"border, bottom", 8, 13, ThemeBorder},
          {"face, second line (12% down)", 6, 6, RGB(227, 235, 247)}, {"face, middle line", 11, 9, ThemeFaceMiddle},
          {"middle", 8, 9, Black}, {"bar's left end", 6, 9, Black}, {"bar's right end", 10, 9, Black}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Grid->GetLookAndFeel()->SetNativeStyle(C.Native);
        Category->SetExpanded(C.Expanded);
        Grid->LayoutChanged();
        ExpectCategoryHeader();
        TcxCustomRowViewInfo* R = Grid->GetVgViewInfo()->FindRowViewInfo(Category);
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->HeaderInfo->ButtonRect, (C.Native ? TRect{4, 5, 13, 14} : TRect{4, 4, 15, 15}));
        ExpectPixels(C.Pixels);
        if (C.Native && C.Expanded) {
            // The minus alone: where the plus stands upright the face shows,
            // as it does beside it on the same line.
            EXPECT_EQ(Pixel(8, 7), Pixel(10, 7));
            EXPECT_EQ(Pixel(8, 11), Pixel(10, 11));
        }
    }
}

TEST_F(VGridPaintTest, ExplorerCategoryOnlyWithTheVisualStyle)
{
    ThemeStateGuard Guard;
    Grid->SetFocusedRow(Top);
    Grid->GetOptionsView()->SetCategoryExplorerStyle(true);
    struct Case {
        const char* Name;
        TThemeProviderState State;
        bool Expanded;
    };
    for (const Case& C : {Case{"themed, expanded", TThemeProviderState::Blue, true},
                          Case{"themed, collapsed", TThemeProviderState::Blue, false},
                          Case{"classic", TThemeProviderState::Classic, true}}) {
        SCOPED_TRACE(C.Name);
        SetThemeProviderState(C.State);
        Category->SetExpanded(C.Expanded);
        Grid->LayoutChanged();
        ProcessPendingMessages();
        ExpectCategoryHeader();
        TcxCustomRowViewInfo* R = Grid->GetVgViewInfo()->FindRowViewInfo(Category);
        ASSERT_NE(R, nullptr);
        if (C.State == TThemeProviderState::Classic) {
            // Without the style the option changes nothing: the classic
            // button in the indent, the header in its own colour.
            const COLORREF Header = Sys(Grid->GetLookAndFeel()->GetPainter()->DefaultHeaderColor());
            EXPECT_EQ(R->HeaderInfo->ButtonRect, (TRect{4, 4, 15, 15}));
            ExpectPixels({{"button frame", 4, 9, Sys(clBtnShadow)},
                          {"header, left", 60, 3, Header},
                          {"header, middle", 150, 3, Header},
                          {"header, right end", 285, 9, Header}});
            continue;
        }
        // The task pane's 17-pixel button centred in the 19 pixels at the
        // header's right (x 280..298): (281,1)-(298,18), its chevron of four
        // lines around (289,9): the expanded row's collapse part points up
        // (widest on line 10, its tip on line 7), the collapsed row's expand
        // part down (widest on line 7, its tip on line 10).
        EXPECT_EQ(R->HeaderInfo->ButtonRect, (TRect{281, 1, 298, 18}));
        const int Wide = C.Expanded ? 10 : 7, Narrow = C.Expanded ? 7 : 10;
        // The group header across the header's 298 columns: column i is
        // i * 100 / 297 percent of the way to 198,211,247.
        ExpectPixels({{"header at column 59 (19%)", 60, 3, RGB(244, 246, 253)},
                      {"header at column 149 (50%)", 150, 3, RGB(226, 233, 251)},
                      {"header under the last indent (column 0)", 1, 3, RGB(255, 255, 255)},
                      {"button face", 284, 9, ThemeFaceMiddle},
                      {"chevron, wide line, left end", 286, Wide, Black},
                      {"chevron, wide line, right end", 292, Wide, Black},
                      {"chevron tip", 289, Narrow, Black},
                      {"beside the tip", 287, Narrow, ThemeFaceMiddle},
                      {"no classic button in the indent (column 3, 1%)", 4, 9, RGB(254, 254, 254)}});
    }
}

}  // namespace
