// Text editors and the push button read from the right: the items of a
// drop-down list start at its right edge, the list reads as its editor does
// (however late the editor took its mode), a text editor writes and places
// its caret from the right, and a button's glyph changes sides with its
// caption.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Input.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"

namespace {

const char* const Shalom = "שלום";

// The first and last column of a window's client rows [Top, Bottom) whose
// pixels differ from Back (-1, -1 when none do).
std::pair<int, int> InkSpan(HWND h, int Left, int Right, int Top, int Bottom, COLORREF Back)
{
    int first = -1, last = -1;
    for (int x = Left; x < Right; ++x)
        for (int y = Top; y < Bottom; ++y)
            if (GetScreenPixel(h, x, y) != Back) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

class RightToLeftTest : public TextEditTest {
protected:
    void SetUp() override
    {
        TextEditTest::SetUp();
        form = ShowForm();
    }
    TForm* form = nullptr;
};

TEST_F(RightToLeftTest, ADropDownListStartsItsItemsOnTheSideItReadsFrom)
{
    auto* combo = NewTextEdit<TcxComboBox>(form);
    combo->GetProperties()->GetItems()->Add(Shalom);
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode);
        // The mode is taken after the popup was made: the list follows it.
        form->SetBiDiMode(mode);
        combo->SetDroppedDown(true);
        ProcessPendingMessages();
        ASSERT_TRUE(combo->GetDroppedDown());
        EXPECT_EQ(combo->GetPopupWindow()->GetBiDiMode(), mode);
        auto* list = static_cast<TcxCustomComboBoxListBox*>(combo->GetLookupData()->GetList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetBiDiMode(), mode);
        const TRect row = list->ItemRect(0);
        // The row is the selected one or not: its background is the pixel at its middle edge.
        const COLORREF back = GetScreenPixel(list->GetHandle(), row.left, (row.top + row.bottom) / 2);
        auto [first, last] = InkSpan(list->GetHandle(), row.left, row.right, row.top, row.bottom, back);
        ASSERT_GE(first, 0);
        if (mode == bdLeftToRight) {
            EXPECT_GE(first, row.left + 2);
            EXPECT_LE(first, row.left + 4);
        } else {
            EXPECT_LE(last, row.right - 3);
            EXPECT_GE(last, row.right - 5);
        }
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
    }
}

// A glyph of one cell: a red square on the transparent olive.
std::unique_ptr<TBitmap> RedGlyph()
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(16, 16);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clOlive);
    c->FillRect(TRect{0, 0, 16, 16});
    c->GetBrush()->SetColor(clRed);
    c->FillRect(TRect{2, 2, 14, 14});
    return b;
}

TEST_F(RightToLeftTest, AButtonReadFromTheRightShowsItsGlyphOnTheOtherSide)
{
    // Read from the right with the glyph at the left, a button looks as one
    // read from the left with the glyph at the right.
    auto glyph = RedGlyph();
    auto place = [&](int Top, TBiDiMode Mode, TButtonLayout Layout) {
        auto* b = new TcxButton(form);
        b->SetParent(form);
        b->SetBounds(20, Top, 120, 30);
        b->SetText("OK");
        b->SetGlyph(glyph.get());
        b->SetLayout(Layout);
        b->SetBiDiMode(Mode);
        return b;
    };
    place(10, bdRightToLeft, blGlyphLeft);
    place(50, bdLeftToRight, blGlyphRight);
    place(90, bdLeftToRight, blGlyphLeft);
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    int same = 0, differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            same += GetScreenPixel(h, 20 + x, 10 + y) == GetScreenPixel(h, 20 + x, 50 + y);
            differ += GetScreenPixel(h, 20 + x, 10 + y) != GetScreenPixel(h, 20 + x, 90 + y);
        }
    EXPECT_EQ(same, 120 * 30);
    EXPECT_GT(differ, 0);
    // The red glyph stands in the right half.
    int red = -1;
    for (int x = 0; x < 120 && red < 0; ++x)
        if (GetScreenPixel(h, 20 + x, 10 + 15) == RGB(255, 0, 0)) red = x;
    EXPECT_GT(red, 60);
}

// A text editor read from the right writes in its inner edit from the
// right: the text ends at the inner edit's right edge and the caret at the
// text's start stands there; reading from the left again, at the left.
TEST_F(RightToLeftTest, ATextEditorsTextAndCaretStartAtTheRight)
{
    auto* edit = NewTextEdit<TcxTextEdit>(form);
    edit->SetText(Shalom);
    auto* inner = dynamic_cast<TCustomEdit*>(edit->GetInnerEdit()->GetControl());
    ASSERT_NE(inner, nullptr);
    edit->SetFocus();
    form->SetBiDiMode(bdRightToLeft);
    ProcessPendingMessages();
    EXPECT_TRUE(inner->UseRightToLeftReading());
    inner->SetSelStart(0);
    const int right = inner->GetClientRect().right;
    TCanvas* measure = inner->GetCanvas();
    measure->SetFont(inner->GetFont());
    const int width = measure->TextWidth(Shalom);
    POINT caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_GE(caret.x, right - 4);
    EXPECT_LE(caret.x, right);
    const int start = caret.x;
    EXPECT_EQ(GET_X_LPARAM(inner->Perform(EM_POSFROMCHAR, 0)), start);
    inner->SetSelStart(4);
    GetCaretPos(&caret);
    EXPECT_NEAR(caret.x, start - width, 1);

    form->SetBiDiMode(bdLeftToRight);
    inner->SetSelStart(0);
    GetCaretPos(&caret);
    EXPECT_LE(caret.x, 4);
}

}  // namespace
