// The editor popup window: its frame's extents and layout, sizing and
// placement against its editor, resizing by the grip and the edges, the
// close button, closing by modal result and characters handed on to it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/text/cxCustomEditPopupWindow.h"

namespace {

// An editor stand-in that opens a popup and records what the popup asks.
class TPopupOwnerControl : public TCustomControl, public IcxEditPopupWindowOwner {
public:
    using TCustomControl::TCustomControl;
    TcxCustomEditPopupWindow* Popup = nullptr;
    TSize Content{120, 90};
    TRect Placed{0, 0, 0, 0};
    std::vector<PopupCloseReason> Closes;
    int Finalized = 0, UserSized = 0;

    void GetPopupAnchorBounds(TRect& R) override { R = GetBoundsRect(); }
    void GetPopupContentSize(TSize& Size) override { Size = Content; }
    void PositionPopupWindowChilds(const TRect& ClientRect) override { Placed = ClientRect; }
    void CloseUp(PopupCloseReason Reason) override
    {
        Closes.push_back(Reason);
        Popup->ClosePopup();
    }
    void DoFinalizePopup() override { ++Finalized; }
    bool PopupShrinksToFit() override { return true; }
    TcxLookAndFeelKind GetPopupLookAndFeelKind() override { return lfStandard; }
    void PopupUserSized() override { ++UserSized; }
    bool UsesVisualLookupList() override { return false; }
    bool CanResizeVisualArea(TSize&, int) override { return true; }
};

class EditPopupTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        panel = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
        form = ShowForm();
        owner = new TPopupOwnerControl(form);
        owner->SetParent(form);
        owner->SetBounds(10, 20, 150, 21);
        popup = std::make_unique<TcxCustomEditPopupWindow>(owner);
        popup->OwnMessageLoop = false;
        popup->SetCaptureFocus(false);
        owner->Popup = popup.get();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        popup.reset();
        FoundationControlTest::TearDown();
    }
    // Opens the popup and places its content, as its editor does.
    void Open()
    {
        popup->Popup(nullptr);
        popup->Realign();
        ProcessPendingMessages();
    }
    TcxCustomEditPopupWindowViewInfo* vi() { return popup->GetEditViewInfo(); }
    // The popup's client point as a screen point.
    TPoint At(int x, int y) { return popup->ClientToScreen(TPoint{x, y}); }

    int panel = 0;
    TForm* form = nullptr;
    TPopupOwnerControl* owner = nullptr;
    std::unique_ptr<TcxCustomEditPopupWindow> popup;
};

TEST_F(EditPopupTest, TheFrameTakesItsWidthsFromStyleEdgeShadowAndPanel)
{
    struct Case {
        TcxEditPopupBorderStyle style;
        bool native, edge, shadow, sysPanel;
        int corner;
        TRect extent;   // left, top, right, bottom
    };
    const int p = panel;
    const Case cases[] = {
        {epbsDefault, false, false, false, false, 3, {0, 0, 0, 0}},
        {epbsDefault, false, true, false, false, 3, {0, 0, 0, 0}},
        {epbsSingle, false, false, false, false, 3, {1, 1, 1, 1}},
        {epbsSingle, false, true, false, false, 3, {3, 3, 3, 3}},
        {epbsFrame3D, false, true, false, false, 3, {6, 6, 6, 6}},
        {epbsFrame3D, false, false, false, false, 3, {4, 4, 4, 4}},
        {epbsFlat, false, true, false, false, 3, {3, 3, 3, 3}},
        {epbsFlat, true, true, false, false, 3, {3, 3, 3, 3}},
        {epbsFrame3D, true, false, false, false, 3, {1, 1, 1, 1}},
        {epbsSingle, false, false, true, false, 3, {1, 1, 4, 4}},
        {epbsSingle, false, false, false, true, 3, {1, 1, 1, 1 + p + 1}},
        {epbsSingle, false, false, false, true, 1, {1, 1 + p + 1, 1, 1}},
        {epbsFlat, false, false, false, true, 0, {2, 2 + p, 2, 2}},
        {epbsFlat, false, false, true, true, 2, {2, 2, 5, 5 + p}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " native " << c.native << " edge " << c.edge
                                        << " shadow " << c.shadow << " panel " << c.sysPanel << " corner "
                                        << c.corner);
        vi()->BorderStyle = c.style;
        vi()->NativeStyle = c.native;
        vi()->ClientEdge = c.edge;
        vi()->Shadow = c.shadow;
        vi()->SysPanelStyle = c.sysPanel;
        vi()->SizeGripCorner = c.corner;
        const TRect e = vi()->GetClientExtent();
        EXPECT_EQ(e, c.extent);
        EXPECT_EQ(vi()->SysPanelHeight, c.sysPanel ? p : 0);
        // The contents go inside the frame.
        vi()->Bounds = TRect{0, 0, 200, 150};
        vi()->Calculate();
        EXPECT_EQ(vi()->ClientRect, (TRect{c.extent.left, c.extent.top, 200 - c.extent.right, 150 - c.extent.bottom}));
    }
    vi()->MinSysPanelHeight = p + 7;
    vi()->SysPanelStyle = true;
    EXPECT_EQ(vi()->GetSysPanelHeight(), p + 7);
}

// The grip sits in its corner, the close button on the other side of the
// panel; only the edges that meet at the grip resize.
TEST_F(EditPopupTest, GripCloseButtonAndSizableEdgesFollowTheGripCorner)
{
    popup->SetBorderStyle(epbsSingle);
    popup->SetSysPanelStyle(true);
    popup->SetSizeable(true);
    popup->SetCloseButton(true);
    const int s = panel - 2, b = panel - 4, W = 200, H = 150;
    vi()->Bounds = TRect{0, 0, W, H};
    struct Point2 {
        int x, y;
        bool sizes;
        int h, v;
    };
    for (int corner : {3, 0}) {
        SCOPED_TRACE(corner);
        vi()->SizeGripCorner = corner;
        vi()->Calculate();
        if (corner == 3) {
            EXPECT_EQ(vi()->SizeGripSizingRect, (TRect{W - 1 - s, H - 1 - s, W - 1, H - 1}));
            EXPECT_EQ(vi()->SizeGripRect, (TRect{W - 3 - s, H - 3 - s, W - 3, H - 3}));
            EXPECT_EQ(vi()->CloseButtonRect, (TRect{1 + 2 + 1, H - 1 - 2 - b, 1 + 2 + 1 + b, H - 1 - 2}));
        } else {
            EXPECT_EQ(vi()->SizeGripSizingRect, (TRect{1, 1, 1 + s, 1 + s}));
            EXPECT_EQ(vi()->SizeGripRect, (TRect{3, 3, 3 + s, 3 + s}));
            EXPECT_EQ(vi()->CloseButtonRect, (TRect{W - 1 - 2 - 1 - b, 1 + 2, W - 1 - 2 - 1, 1 + 2 + b}));
        }
        const Point2 bottomRight[] = {
            {W - 3, H - 3, true, 1, 1},   // the grip
            {W / 2, H / 2, false, 0, 0},  // the middle
            {W - 1, H / 2, true, 1, 0},   // the right edge
            {W / 2, H - 1, true, 0, 1},   // the bottom edge
            {0, H / 2, true, 0, 0},       // the left edge sizes nothing
            {W / 2, 0, true, 0, 0},       // nor the top edge
            {W + 5, H / 2, false, 0, 0},  // outside
        };
        const Point2 topLeft[] = {
            {3, 3, true, -1, -1}, {W / 2, H / 2, false, 0, 0}, {0, H / 2, true, -1, 0},
            {W / 2, 0, true, 0, -1}, {W - 1, H / 2, true, 0, 0}, {W / 2, H - 1, true, 0, 0},
        };
        for (const Point2& pt : corner == 3 ? std::vector<Point2>(std::begin(bottomRight), std::end(bottomRight))
                                            : std::vector<Point2>(std::begin(topLeft), std::end(topLeft))) {
            SCOPED_TRACE(testing::Message() << pt.x << ", " << pt.y);
            int h = 9, v = 9;
            EXPECT_EQ(vi()->GetSizingHitTest(pt.x, pt.y, h, v), pt.sizes);
            if (pt.sizes) {
                EXPECT_EQ(h, pt.h);
                EXPECT_EQ(v, pt.v);
            }
        }
    }
    popup->SetSizeable(false);
    int h, v;
    EXPECT_FALSE(vi()->GetSizingHitTest(W - 3, H - 3, h, v));
}

TEST_F(EditPopupTest, TheSizeComesFromContentOrSettingsAndNeverGoesBelowTheFrame)
{
    popup->SetBorderStyle(epbsSingle);
    struct Case {
        bool autoSize, sizeable, sysPanel;
        int popupWidth, popupHeight, minWidth, minHeight;
        int width, height;
    };
    const int minPanelWidth = 2 + (panel - 4) + (panel - 2) + 10;
    const Case cases[] = {
        {true, false, false, 0, 0, 0, 0, 2 + 120, 2 + 90},
        {false, false, false, 0, 0, 0, 0, 150, 2},          // the editor's width; the frame's height
        {false, false, false, 0, 0, 0, 40, 150, 40},        // PopupHeight 0: MinHeight
        {false, false, false, 80, 60, 0, 0, 80, 60},
        {false, false, false, 80, 60, 100, 100, 80, 60},    // minimums bind only a sizeable popup
        {false, true, false, 80, 60, 100, 100, 100, 100},
        {false, true, true, 5, 60, 0, 0, minPanelWidth, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoSize << c.sizeable << c.sysPanel << " " << c.popupWidth << " x "
                                        << c.popupHeight);
        popup->AutoSize = c.autoSize;
        popup->SetSizeable(c.sizeable);
        popup->SetSysPanelStyle(c.sysPanel);
        popup->SetCloseButton(c.sysPanel);
        popup->PopupWidth = c.popupWidth;
        popup->PopupHeight = c.popupHeight;
        popup->MinWidth = c.minWidth;
        popup->MinHeight = c.minHeight;
        popup->CalculateSize();
        EXPECT_EQ(popup->GetWidth(), c.width);
        EXPECT_EQ(popup->GetHeight(), c.height);
    }
}

// Below its editor where it fits, with the grip at the bottom right; above
// it near the bottom of the screen, moved down by the shadow.
TEST_F(EditPopupTest, PlacementChoosesTheGripCorner)
{
    popup->SetBorderStyle(epbsSingle);
    popup->SetShadow(true);
    popup->AutoSize = true;
    Open();
    ASSERT_TRUE(popup->IsVisible());
    const TPoint editor = owner->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(popup->GetLeft(), editor.x);
    EXPECT_EQ(popup->GetTop(), editor.y + 21);
    EXPECT_EQ(vi()->SizeGripCorner, 3);
    EXPECT_EQ(owner->Placed, (TRect{1, 1, 1 + 120, 1 + 90}));
    popup->ClosePopup();

    const TRect work = GetDesktopWorkArea(TPoint{0, 0});
    form->SetTop(work.bottom - 60);
    ProcessPendingMessages();
    Open();
    const TPoint low = owner->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(vi()->SizeGripCorner, 1);
    EXPECT_EQ(popup->GetTop() + popup->GetHeight(), low.y + 3);
    popup->ClosePopup();
}

// Dragging the grip resizes the popup and tells the editor; dragging an
// edge away from the grip does nothing; the frame is drawn only with the
// pointer and applied when the button comes up.
TEST_F(EditPopupTest, TheUserResizesByTheGrip)
{
    popup->SetBorderStyle(epbsSingle);
    popup->SetSysPanelStyle(true);
    popup->SetSizeable(true);
    popup->AutoSize = true;
    for (bool dynamic : {true, false}) {
        SCOPED_TRACE(dynamic);
        popup->DynamicResize = dynamic;
        owner->UserSized = 0;
        Open();
        const int w = popup->GetWidth(), h = popup->GetHeight();
        const TPoint grip = At(vi()->SizeGripSizingRect.left + 3, vi()->SizeGripSizingRect.top + 3);
        Input::MouseDown(TInputButton::Left, grip);
        ProcessPendingMessages();
        EXPECT_TRUE(TcxCustomEditPopupWindow::IsSizing());
        Input::MouseMove(TPoint{grip.x + 30, grip.y + 20});
        ProcessPendingMessages();
        EXPECT_EQ(popup->GetWidth(), dynamic ? w + 30 : w);
        Input::MouseUp(TInputButton::Left, TPoint{grip.x + 30, grip.y + 20});
        ProcessPendingMessages();
        EXPECT_FALSE(TcxCustomEditPopupWindow::IsSizing());
        EXPECT_EQ(popup->GetWidth(), w + 30);
        EXPECT_EQ(popup->GetHeight(), h + 20);
        EXPECT_GT(owner->UserSized, 0);
        EXPECT_EQ(owner->Placed, vi()->ClientRect);
        popup->ClosePopup();
    }
    // The left edge is away from a bottom-right grip.
    popup->DynamicResize = true;
    Open();
    const int w = popup->GetWidth();
    const TPoint left = At(0, popup->GetHeight() / 2);
    Input::MouseDown(TInputButton::Left, left);
    ProcessPendingMessages();
    Input::MouseMove(TPoint{left.x - 25, left.y});
    Input::MouseUp(TInputButton::Left, TPoint{left.x - 25, left.y});
    ProcessPendingMessages();
    EXPECT_EQ(popup->GetWidth(), w);
    popup->ClosePopup();
}

// The close button: pressed and released elsewhere it only goes back to
// normal; released on it, the editor closes the popup for no reason given.
TEST_F(EditPopupTest, TheCloseButtonClosesWhenReleasedOnIt)
{
    popup->SetBorderStyle(epbsSingle);
    popup->SetSysPanelStyle(true);
    popup->SetSizeable(true);
    popup->SetCloseButton(true);
    popup->AutoSize = true;
    Open();
    const TRect r = vi()->CloseButtonRect;
    const TPoint on = At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Input::MouseMove(on);
    ProcessPendingMessages();
    EXPECT_EQ(vi()->CloseButtonState, cxbsHot);
    Input::MouseDown(TInputButton::Left, on);
    ProcessPendingMessages();
    EXPECT_EQ(vi()->CloseButtonState, cxbsPressed);
    const TPoint off = At(popup->GetWidth() / 2, 5);
    Input::MouseMove(off);
    Input::MouseUp(TInputButton::Left, off);
    ProcessPendingMessages();
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(vi()->CloseButtonState, cxbsNormal);
    EXPECT_TRUE(owner->Closes.empty());
    Input::MouseMove(on);
    Input::MouseDown(TInputButton::Left, on);
    Input::MouseUp(TInputButton::Left, on);
    ProcessPendingMessages();
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(owner->Closes, (std::vector<PopupCloseReason>{pcrUnknown}));
}

// A modal result closes through the editor with its reason.
TEST_F(EditPopupTest, AModalResultClosesWithItsReason)
{
    struct Case {
        int result;
        PopupCloseReason reason;
    };
    for (const Case& c : {Case{mrOk, pcrAccept}, Case{mrCancel, pcrCancel}, Case{mrYes, pcrUnknown}}) {
        owner->Closes.clear();
        popup->ModalResult = c.result;
        popup->ModalCloseUp();
        EXPECT_EQ(owner->Closes, (std::vector<PopupCloseReason>{c.reason}));
    }
}

// A character handed to the popup reaches its focused control whole; one
// that arrives while the popup is hidden is dropped.
TEST_F(EditPopupTest, AForwardedCharacterArrivesWhole)
{
    auto* edit = new TEdit(popup.get());
    edit->SetParent(popup.get());
    edit->SetBounds(2, 2, 100, 21);
    popup->AutoSize = true;
    PostMessage(popup->GetHandle(), CM_POPUPFORWARDCHAR, U'粉', 0);
    ProcessPendingMessages();
    Open();
    edit->SetFocus();
    for (char32_t c : {U'粉', U'土', U'a', U'𠀀'}) PostMessage(popup->GetHandle(), CM_POPUPFORWARDCHAR, c, 0);
    ProcessPendingMessages();
    EXPECT_EQ(edit->GetText(), "粉土a𠀀");
    popup->ClosePopup();
}

// The frame as drawn: a single border in the button text colour, the
// client area in the button face, the shadow's strips outside the window.
TEST_F(EditPopupTest, TheFrameIsDrawnInItsColours)
{
    popup->SetBorderStyle(epbsSingle);
    popup->SetShadow(true);
    popup->AutoSize = true;
    Open();
    popup->Repaint();
    ProcessPendingMessages();
    HWND w = popup->GetHandle();
    EXPECT_EQ(GetScreenPixel(w, 0, 0), ColorToRGB(clBtnText));
    EXPECT_EQ(GetScreenPixel(w, popup->GetWidth() - 4, 10), ColorToRGB(clBtnText));
    EXPECT_EQ(GetScreenPixel(w, 10, 10), ColorToRGB(clBtnFace));
    popup->ClosePopup();
}

}  // namespace
