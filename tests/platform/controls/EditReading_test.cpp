// An edit read from the right: its text stands at the right, the caret and
// the selection stand where the layout puts each boundary (counted from the
// right for a word read from the right), and a click finds the character
// under it there. Places are worked out by hand from the widths of the word's
// prefixes, measured from the text area's right edge.
#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

const char* const Shalom = "שלום";   // four letters, read from the right

class EditReading : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 300, 200);
        edit = NewEdit(10);
        // Holds the focus while pixels are compared: a focused edit draws its caret.
        sink = new TButton(form);
        sink->SetParent(form);
        sink->SetTop(150);
        form->Show();
        ProcessPendingMessages();
    }
    TEdit* NewEdit(int Top)
    {
        auto* e = new TEdit(form);
        e->SetParent(form);
        e->SetBounds(10, Top, 150, 21);
        return e;
    }
    // The client x of boundary i of the text: the right edge of the text
    // area less the width of the first i letters.
    int FromRight(int i)
    {
        TCanvas* c = edit->GetCanvas();
        c->SetFont(edit->GetFont());
        const std::u32string word = ToCodePoints(edit->GetText());
        return Right() - c->TextWidth(FromCodePoints(word.substr(0, static_cast<size_t>(i))));
    }
    // The border is two pixels, the default margins one.
    int Right() { return static_cast<int>(edit->GetClientRect().right) - 2 - 1; }
    int PosX(int i) { return GET_X_LPARAM(edit->Perform(EM_POSFROMCHAR, i)); }
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    TButton* sink = nullptr;
};

TEST_F(EditReading, TheCaretStandsAtEachBoundaryCountedFromTheRight)
{
    edit->SetText(Shalom);
    edit->SetFocus();
    form->SetBiDiMode(bdRightToLeft);
    ProcessPendingMessages();
    ASSERT_TRUE(edit->UseRightToLeftReading());
    for (int i = 0; i <= 4; ++i) {
        SCOPED_TRACE(i);
        edit->SetSelStart(i);
        POINT caret;
        ASSERT_TRUE(GetCaretPos(&caret));
        EXPECT_NEAR(caret.x, FromRight(i), 1);
        if (i < 4) EXPECT_EQ(PosX(i), caret.x);
    }
    // Home and End move to the text's start and end: its right and left ends.
    Key(VK_HOME);
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_NEAR(caret.x, Right(), 1);
    Key(VK_END);
    GetCaretPos(&caret);
    EXPECT_NEAR(caret.x, FromRight(4), 1);

    // Reading from the left again, the caret counts from the left at once.
    form->SetBiDiMode(bdLeftToRight);
    edit->SetSelStart(0);
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, 3);
}

TEST_F(EditReading, AClickFindsTheBoundaryNearestToItFromTheRight)
{
    edit->SetText(Shalom);
    form->SetBiDiMode(bdRightToLeft);
    ProcessPendingMessages();
    for (int i = 0; i <= 4; ++i) {
        SCOPED_TRACE(i);
        // A pixel either side of a boundary is nearer to it than to the next.
        for (int dx : {-1, 1}) {
            const int x = FromRight(i) + dx;
            EXPECT_EQ(LOWORD(edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(x, 8))), i);
            ClickAt(edit, x, 8);
            EXPECT_EQ(edit->GetSelStart(), i);
        }
    }
    // Left of the text is its end; right of it, its start.
    ClickAt(edit, 4, 8);
    EXPECT_EQ(edit->GetSelStart(), 4);
    ClickAt(edit, Right() + 1, 8);
    EXPECT_EQ(edit->GetSelStart(), 0);
}

// The text stands at the right edge, as the same letters read from the left
// and aligned to the right do; a selection of the first letter is
// highlighted at the right end, from its boundary to the text's end.
TEST_F(EditReading, TextStandsAtTheRightAndTheSelectionFromTheRight)
{
    const String text = String(Shalom) + "!";
    edit->SetText(text);
    TEdit* mirrored = NewEdit(60);
    mirrored->SetText("!" + String(Shalom));
    mirrored->SetAlignment(taRightJustify);
    mirrored->SetParentBiDiMode(false);
    TEdit* readingOnly = NewEdit(110);
    readingOnly->SetText(text);
    form->SetBiDiMode(bdRightToLeft);
    readingOnly->SetBiDiMode(bdRightToLeftReadingOnly);
    sink->SetFocus();
    ProcessPendingMessages();

    const COLORREF back = GetSysColor(COLOR_WINDOW);
    auto ink = [back](TEdit* e) {
        std::vector<bool> columns(150);
        for (int x = 3; x < 147; ++x)
            for (int y = 3; y < 18 && !columns[x]; ++y) columns[x] = GetScreenPixel(e->GetHandle(), x, y) != back;
        return columns;
    };
    const std::vector<bool> got = ink(edit);
    EXPECT_EQ(got, ink(mirrored));
    int last = -1, first = -1;
    for (int x = 0; x < 150; ++x)
        if (got[x]) {
            if (first < 0) first = x;
            last = x;
        }
    EXPECT_GE(last, Right() - 3);
    EXPECT_GT(first, 75);
    // Reading only: from the right, but at the left edge.
    const std::vector<bool> left = ink(readingOnly);
    int leftFirst = -1;
    for (int x = 0; x < 150 && leftFirst < 0; ++x)
        if (left[x]) leftFirst = x;
    EXPECT_GE(leftFirst, 3);
    EXPECT_LE(leftFirst, 5);

    edit->SetText(Shalom);
    edit->SetFocus();
    edit->SetSelStart(0);
    edit->SetSelLength(1);
    ProcessPendingMessages();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int y = 2 + 1 + 1;
    const int edge = FromRight(1);
    EXPECT_EQ(GetScreenPixel(edit->GetHandle(), Right() - 1, y), highlight);
    EXPECT_EQ(GetScreenPixel(edit->GetHandle(), edge + 1, y), highlight);
    EXPECT_NE(GetScreenPixel(edit->GetHandle(), edge - 2, y), highlight);
    EXPECT_NE(GetScreenPixel(edit->GetHandle(), Right() + 2, y), highlight);
}

}  // namespace
