// Reading order of controls: the mode a control reads in, how it follows its
// parent's, the drawing flags it answers, and the standard controls that
// draw their text from the right (against the same text drawn from the left
// with the alignment mirrored by hand).
#include <map>
#include <memory>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using Reading = ControlsTest;

const char* const Shalom = "שלום";

struct ModeCase {
    TBiDiMode Mode;
    bool Alignment, ReadingOrder, ScrollBar;
    UINT Left, Right, Center;   // DrawTextBiDiModeFlags of DT_LEFT, DT_RIGHT, DT_CENTER
};

TEST_F(Reading, EachModeAsksForItsOwnAlignmentReadingAndScrollBar)
{
    const ModeCase cases[] = {
        {bdLeftToRight, false, false, false, DT_LEFT, DT_RIGHT, DT_CENTER},
        {bdRightToLeft, true, true, true, DT_RIGHT | DT_RTLREADING, DT_LEFT | DT_RTLREADING, DT_CENTER | DT_RTLREADING},
        {bdRightToLeftNoAlign, false, true, true, DT_LEFT | DT_RTLREADING, DT_RIGHT | DT_RTLREADING,
         DT_CENTER | DT_RTLREADING},
        {bdRightToLeftReadingOnly, false, true, false, DT_LEFT | DT_RTLREADING, DT_RIGHT | DT_RTLREADING,
         DT_CENTER | DT_RTLREADING},
    };
    auto* form = new TForm(Application);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Mode);
        form->SetBiDiMode(k.Mode);
        EXPECT_EQ(form->UseRightToLeftAlignment(), k.Alignment);
        EXPECT_EQ(form->UseRightToLeftReading(), k.ReadingOrder);
        EXPECT_EQ(form->UseRightToLeftScrollBar(), k.ScrollBar);
        EXPECT_EQ(form->IsRightToLeft(), k.Mode != bdLeftToRight);
        EXPECT_EQ(form->DrawTextBiDiModeFlags(DT_LEFT), k.Left);
        EXPECT_EQ(form->DrawTextBiDiModeFlags(DT_RIGHT), k.Right);
        EXPECT_EQ(form->DrawTextBiDiModeFlags(DT_CENTER), k.Center);
        // Other flags pass through.
        EXPECT_EQ(form->DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER) & (DT_SINGLELINE | DT_VCENTER),
                  DT_SINGLELINE | DT_VCENTER);
        EXPECT_EQ(form->DrawTextBiDiModeFlagsReadingOnly(), k.ReadingOrder ? DT_RTLREADING : 0u);

        // A system that cannot lay out right-to-left text reads every mode from the left.
        SysLocale.MiddleEast = false;
        EXPECT_FALSE(form->IsRightToLeft());
        EXPECT_EQ(form->DrawTextBiDiModeFlags(DT_LEFT), DT_LEFT);
        SysLocale.MiddleEast = true;
    }
}

TEST_F(Reading, AChangeReachesTheChildrenThatFollowTheirParent)
{
    auto* form = new TForm(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* inner = new TRecorder(form);
    inner->SetParent(panel);
    auto* own = new TRecorder(form);
    own->SetParent(panel);
    own->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_FALSE(own->GetParentBiDiMode());
    EXPECT_TRUE(inner->GetParentBiDiMode());
    EXPECT_EQ(inner->GetBiDiMode(), bdLeftToRight);
    inner->Seen.clear();

    form->SetBiDiMode(bdRightToLeft);
    EXPECT_FALSE(form->GetParentBiDiMode());
    // Right after the change: the grandchild follows and is told.
    EXPECT_EQ(panel->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(panel->GetParentBiDiMode());
    EXPECT_EQ(inner->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(inner->GetParentBiDiMode());
    EXPECT_TRUE(inner->Saw(CM_PARENTBIDIMODECHANGED));
    EXPECT_TRUE(inner->Saw(CM_BIDIMODECHANGED));
    // A control with a mode of its own keeps it.
    EXPECT_EQ(own->GetBiDiMode(), bdRightToLeftReadingOnly);

    // Following the parent again takes its mode at once.
    own->SetParentBiDiMode(true);
    EXPECT_EQ(own->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(own->GetParentBiDiMode());

    // A control put on a parent takes the parent's mode.
    auto* late = new TRecorder(form);
    late->SetParent(panel);
    EXPECT_EQ(late->GetBiDiMode(), bdRightToLeft);

    // Setting the same mode again tells nobody.
    inner->Seen.clear();
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_FALSE(inner->Saw(CM_PARENTBIDIMODECHANGED));
}

// Which columns of a client area's rows [Top, Bottom) differ from Back.
std::vector<bool> InkColumns(HWND h, int Width, int Top, int Bottom, COLORREF Back)
{
    std::vector<bool> ink(static_cast<size_t>(Width));
    for (int x = 0; x < Width; ++x)
        for (int y = Top; y < Bottom && !ink[x]; ++y) ink[x] = GetScreenPixel(h, x, y) != Back;
    return ink;
}

int FirstInk(const std::vector<bool>& ink)
{
    for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i]) return static_cast<int>(i);
    return -1;
}

int LastInk(const std::vector<bool>& ink)
{
    for (size_t i = ink.size(); i-- > 0;)
        if (ink[i]) return static_cast<int>(i);
    return -1;
}

struct LabelForm {
    TForm* Form;
    TLabel* Label;
};

LabelForm ShowLabel(const String& Text, TBiDiMode Mode, TAlignment Alignment)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 240, 80);
    form->SetBiDiMode(Mode);
    auto* label = new TLabel(form);
    label->SetAutoSize(false);
    label->SetParent(form);
    label->SetBounds(0, 10, 200, 20);
    label->SetAlignment(Alignment);
    label->SetCaption(Text);
    form->Show();
    ProcessPendingMessages();
    return {form, label};
}

TEST_F(Reading, ALabelReadingFromTheRightMirrorsItsAlignmentAndOrder)
{
    // "שלום!" read from the right shows "!" left of the word, at the right
    // edge: as "!שלום" read from the left and aligned to the right.
    const String text = String(Shalom) + "!";
    LabelForm rtl = ShowLabel(text, bdRightToLeft, taLeftJustify);
    LabelForm ltr = ShowLabel("!" + String(Shalom), bdLeftToRight, taRightJustify);
    EXPECT_EQ(rtl.Label->GetBiDiMode(), bdRightToLeft);
    const COLORREF back = GetSysColor(COLOR_BTNFACE);
    auto got = InkColumns(rtl.Form->GetHandle(), 200, 10, 30, back);
    EXPECT_GE(LastInk(got), 190);
    EXPECT_EQ(got, InkColumns(ltr.Form->GetHandle(), 200, 10, 30, back));

    // Reading only: the text reads from the right but stays at the left.
    LabelForm readingOnly = ShowLabel(text, bdRightToLeftReadingOnly, taLeftJustify);
    auto left = InkColumns(readingOnly.Form->GetHandle(), 200, 10, 30, back);
    EXPECT_LE(FirstInk(left), 2);

    // The same label reading from the left stays as it was.
    LabelForm plain = ShowLabel(text, bdLeftToRight, taLeftJustify);
    auto plainInk = InkColumns(plain.Form->GetHandle(), 200, 10, 30, back);
    EXPECT_LE(FirstInk(plainInk), 2);
    EXPECT_NE(plainInk, left);   // "!" at the other end of the word
}

TEST_F(Reading, GroupBoxCaptionAndListItemsStandAtTheRight)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(0, 0, 200, 60);
    group->SetCaption(Shalom);
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 80, 200, 80);
    list->GetItems()->Add(Shalom);
    form->SetBiDiMode(bdRightToLeft);
    form->Show();
    ProcessPendingMessages();

    TCanvas* measure = group->GetCanvas();
    measure->SetFont(group->GetFont());
    const int captionWidth = measure->TextWidth(Shalom);
    HWND g = group->GetHandle();
    // The caption ends 8 pixels in from the right edge (above the frame's line).
    auto text = InkColumns(g, 200, 0, measure->TextHeight("0") / 2, GetSysColor(COLOR_BTNFACE));
    EXPECT_LE(LastInk(text), 200 - 8 - 1);
    EXPECT_GE(LastInk(text), 200 - 8 - 3);
    EXPECT_GE(FirstInk(text), 200 - 8 - captionWidth);

    // The item's text ends 2 pixels in from the item's right edge.
    const TRect row = list->ItemRect(0);
    auto item = InkColumns(list->GetHandle(), row.right, row.top, row.bottom, GetSysColor(COLOR_WINDOW));
    ASSERT_GE(LastInk(item), 0);
    EXPECT_LE(LastInk(item), row.right - 3);
    EXPECT_GE(LastInk(item), row.right - 5);
}

// A window's own scroll bar stands at the left while its control reads from
// the right with a mirrored scroll bar: the client area moves right by the
// bar's width, right after the change, and a window made then has it so.
TEST_F(Reading, TheScrollBarChangesSidesWithTheReadingOrder)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 120, 80);
    memo->SetScrollBars(ssVertical);
    memo->BorderStyle = bsNone;
    form->Show();
    ProcessPendingMessages();
    HWND h = memo->GetHandle();
    auto clientLeft = [h] {
        POINT o{0, 0};
        ClientToScreen(h, &o);
        RECT w;
        GetWindowRect(h, &w);
        return o.x - w.left;
    };
    ASSERT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        TBiDiMode Mode;
        bool Left;
    };
    const Case cases[] = {
        {bdRightToLeft, true}, {bdLeftToRight, false}, {bdRightToLeftNoAlign, true}, {bdRightToLeftReadingOnly, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        form->SetBiDiMode(c.Mode);
        EXPECT_EQ((GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0, c.Left);
        EXPECT_EQ(clientLeft(), c.Left ? bar : 0);
        EXPECT_EQ(memo->GetClientRect().right, 120 - bar);
        RECT w;
        GetWindowRect(h, &w);
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(w.left + 1, w.top + 40)), c.Left ? HTVSCROLL : HTCLIENT);
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(w.right - 2, w.top + 40)), c.Left ? HTCLIENT : HTVSCROLL);
    }
    form->SetBiDiMode(bdRightToLeft);
    auto* late = new TMemo(form);
    late->SetScrollBars(ssVertical);
    late->SetParent(form);
    late->SetBounds(140, 10, 120, 80);
    ProcessPendingMessages();
    EXPECT_TRUE(GetWindowLong(late->GetHandle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
}

// The menus a control owns hear its change of reading order when it
// happens (their OnChange, which the window that shows them listens to),
// whether it was set on the control or came down from its parent.
TEST_F(Reading, OwnedMenusAreToldOfTheirControlsNewReadingOrder)
{
    auto* form = new TForm(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* formMenu = new TPopupMenu(form);
    auto* panelMenu = new TPopupMenu(panel);
    auto* own = new TPopupMenu(form);
    own->SetBiDiMode(bdLeftToRight);
    std::map<TMenu*, int> told;
    for (TMenu* m : {static_cast<TMenu*>(formMenu), static_cast<TMenu*>(panelMenu), static_cast<TMenu*>(own)})
        m->OnChange = [&told](TObject* Sender) { ++told[static_cast<TMenu*>(Sender)]; };

    form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(told[formMenu], 1);
    EXPECT_EQ(told[panelMenu], 1);
    EXPECT_EQ(told[own], 0);
    EXPECT_TRUE(formMenu->IsRightToLeft());
    EXPECT_TRUE(panelMenu->IsRightToLeft());
    EXPECT_FALSE(own->IsRightToLeft());

    // A change that changes nothing tells nobody.
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(told[formMenu], 1);
    // A change of the panel alone reaches its menu only.
    panel->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_EQ(told[panelMenu], 2);
    EXPECT_EQ(panelMenu->GetBiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_EQ(told[formMenu], 1);

    // Following its owner again, a menu takes the owner's mode and says so.
    own->SetParentBiDiMode(true);
    EXPECT_EQ(told[own], 1);
    EXPECT_EQ(own->GetBiDiMode(), bdRightToLeft);
    // A menu made for a control reading from the right starts so.
    auto* late = new TPopupMenu(form);
    EXPECT_EQ(late->GetBiDiMode(), bdRightToLeft);
}

}  // namespace
