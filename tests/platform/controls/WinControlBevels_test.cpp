// The bevels of a windowed control: the room they take from the client area
// and the edges they draw in the frame, per kind, cut, width and side.
#include "platform/controls/ExtCtrls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

using Bevels = ControlsTest;

// A control that fills its client area with one colour.
class TFilled : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(clYellow);
        GetCanvas()->FillRect(GetClientRect());
    }
};

struct Shown {
    TForm* Form;
    TFilled* Control;
};

Shown ShowFilled(TBevelKind Kind, TBevelCut Outer, TBevelCut Inner, int Width, TBevelEdges Edges)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 200, 120);
    auto* c = new TFilled(form);
    c->SetParent(form);
    c->SetBounds(20, 10, 100, 60);
    c->SetColor(clBtnFace);
    c->SetBevelKind(Kind);
    c->SetBevelOuter(Outer);
    c->SetBevelInner(Inner);
    c->SetBevelWidth(Width);
    c->SetBevelEdges(Edges);
    form->Show();
    ProcessPendingMessages();
    return {form, c};
}

const TBevelEdges All{beLeft, beTop, beRight, beBottom};

struct BevelCase {
    const char* Name;
    TBevelKind Kind;
    TBevelCut Outer, Inner;
    int Width;
    TBevelEdges Edges;
    RECT Client;   // in the window
    // The colours across the left edge, from x 0 inwards, and across the
    // right edge from the last column inwards, at the middle row.
    std::vector<int> Left, Right;
};

constexpr int Yellow = -1;   // the client area's own colour

TEST_F(Bevels, KindCutWidthAndSidesDecideTheRoomAndTheEdges)
{
    const BevelCase cases[] = {
        {"none", bkNone, bvLowered, bvRaised, 1, All, {0, 0, 100, 60}, {Yellow}, {Yellow}},
        {"lowered outer, raised inner", bkTile, bvLowered, bvRaised, 1, All, {2, 2, 98, 58},
         {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, Yellow}, {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, Yellow}},
        {"raised outer only, two wide", bkTile, bvRaised, bvNone, 2, All, {2, 2, 98, 58},
         {COLOR_3DLIGHT, COLOR_3DLIGHT, Yellow}, {COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, Yellow}},
        {"flat", bkFlat, bvLowered, bvRaised, 1, All, {2, 2, 98, 58},
         {COLOR_BTNSHADOW, COLOR_BTNFACE, Yellow}, {COLOR_BTNSHADOW, COLOR_BTNFACE, Yellow}},
        {"space keeps the room", bkTile, bvSpace, bvNone, 3, All, {3, 3, 97, 57},
         {COLOR_BTNFACE, COLOR_BTNFACE, COLOR_BTNFACE, Yellow}, {COLOR_BTNFACE, COLOR_BTNFACE, COLOR_BTNFACE, Yellow}},
        {"left and top only", bkTile, bvLowered, bvRaised, 1, TBevelEdges{beLeft, beTop}, {2, 2, 100, 60},
         {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, Yellow}, {Yellow}},
    };
    for (const BevelCase& k : cases) {
        SCOPED_TRACE(k.Name);
        Shown s = ShowFilled(k.Kind, k.Outer, k.Inner, k.Width, k.Edges);
        HWND h = s.Control->GetHandle();
        RECT client{};
        ::GetClientRect(h, &client);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        RECT window{};
        GetWindowRect(h, &window);
        EXPECT_EQ(origin.x - window.left, k.Client.left);
        EXPECT_EQ(origin.y - window.top, k.Client.top);
        EXPECT_EQ(client.right, k.Client.right - k.Client.left);
        EXPECT_EQ(client.bottom, k.Client.bottom - k.Client.top);
        EXPECT_EQ(s.Control->GetClientWidth(), k.Client.right - k.Client.left);
        auto colour = [](int c) { return c == Yellow ? RGB(255, 255, 0) : GetSysColor(c); };
        HWND f = s.Form->GetHandle();
        for (size_t i = 0; i < k.Left.size(); ++i)
            EXPECT_EQ(GetScreenPixel(f, 20 + static_cast<int>(i), 10 + 30), colour(k.Left[i])) << "left " << i;
        for (size_t i = 0; i < k.Right.size(); ++i)
            EXPECT_EQ(GetScreenPixel(f, 20 + 99 - static_cast<int>(i), 10 + 30), colour(k.Right[i])) << "right " << i;
        delete s.Form;
    }
}

TEST_F(Bevels, AChangeOnAShownControlMovesTheClientAreaAtOnce)
{
    Shown s = ShowFilled(bkNone, bvLowered, bvRaised, 1, All);
    EXPECT_EQ(s.Control->GetClientWidth(), 100);
    s.Control->SetBevelKind(bkTile);
    // Right after the change, without waiting for a paint.
    EXPECT_EQ(s.Control->GetClientWidth(), 96);
    EXPECT_EQ(s.Control->GetClientHeight(), 56);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(s.Form->GetHandle(), 20, 40), GetSysColor(COLOR_BTNSHADOW));
    s.Control->SetBevelWidth(0);   // at least one pixel
    EXPECT_EQ(s.Control->GetBevelWidth(), 1);
    s.Control->SetBevelEdges(TBevelEdges{});
    EXPECT_EQ(s.Control->GetClientWidth(), 100);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(s.Form->GetHandle(), 20, 40), RGB(255, 255, 0));
    delete s.Form;
}

TEST_F(Bevels, APanelKeepsItsOwnBevelsInsideItsClientArea)
{
    // A panel's bevels are its own painting: its window has no frame bevel.
    auto* form = new TForm(Application);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 50);
    form->Show();
    ProcessPendingMessages();
    EXPECT_EQ(panel->GetBevelOuter(), bvRaised);
    EXPECT_EQ(panel->TWinControl::GetBevelKind(), bkNone);
    EXPECT_EQ(panel->GetClientWidth(), 100);
    delete form;
}

}  // namespace
