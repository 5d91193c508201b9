// The older editors' styles: where an unassigned value comes from, which
// editors a controller's change reaches, and the cell text routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/ui/extra/oldedit/OldEditFixture.h"
#include "ui/extra/oldedit/dxInplaceEdit.h"

namespace {

class TStyleCountingEdit : public TCustomdxEdit {
public:
    using TCustomdxEdit::TCustomdxEdit;
    int styleChanges = 0;
    void StyleChanged() override
    {
        ++styleChanges;
        TCustomdxEdit::StyleChanged();
    }
};

class DxEditStyleTest : public OldEditorsTest {};

TEST_F(DxEditStyleTest, UnassignedValuesComeFromTheControllersInTurn)
{
    auto* edit = new TStyleCountingEdit(form);
    TdxEditStyle* s = edit->GetStyle();
    EXPECT_TRUE(s->GetAssignedValues().Empty());
    EXPECT_EQ(s->GetBorderStyle(), xbs3D);
    EXPECT_EQ(s->GetBorderColor(), clWindowFrame);
    EXPECT_EQ(s->GetEdges(), (TdxEditEdges{edgLeft, edgTop, edgRight, edgBottom}));
    EXPECT_FALSE(s->GetShadow());
    EXPECT_FALSE(s->GetHotTrack());

    // The default controller speaks for every editor without one of its own.
    edit->styleChanges = 0;
    DefaultEditStyleController()->SetShadow(true);
    EXPECT_TRUE(s->GetShadow());
    EXPECT_EQ(edit->styleChanges, 1);

    auto* own = new TdxEditStyleController(form);
    own->SetBorderStyle(xbsFlat);
    own->SetBorderColor(clRed);
    s->SetBorderColor(clBlue);   // assigned in the editor: wins over any controller
    edit->SetStyleController(own);
    EXPECT_EQ(s->GetBorderStyle(), xbsFlat);
    EXPECT_EQ(s->GetBorderColor(), clBlue);
    EXPECT_FALSE(s->GetShadow());   // the own controller's, not the default one's
    EXPECT_EQ(s->GetAssignedValues(), TdxEditStyleValues{TdxEditStyleValue::svBorderColor});

    // Now the default controller's changes pass this editor by.
    edit->styleChanges = 0;
    DefaultEditStyleController()->SetBorderStyle(xbsThick);
    EXPECT_EQ(edit->styleChanges, 0);
    own->SetHotTrack(true);
    EXPECT_EQ(edit->styleChanges, 1);

    delete own;   // freed: the editor goes back to the default controller
    EXPECT_EQ(edit->GetStyleController(), nullptr);
    EXPECT_EQ(s->GetBorderStyle(), xbsThick);
    s->RestoreDefaults();
    EXPECT_EQ(s->GetBorderColor(), clWindowFrame);
}

TEST_F(DxEditStyleTest, AutomaticHeightFollowsTheBorderAndShadow)
{
    auto* edit = new TCustomdxEdit(form);
    edit->SetParent(form);
    TEXTMETRIC tm;
    TBitmap b;
    b.GetCanvas()->SetFont(edit->GetFont());
    GetTextMetrics(b.GetCanvas()->GetHandle(), &tm);
    const int h = static_cast<int>(tm.tmHeight) + 2 * (GetSystemMetrics(SM_CYBORDER) + 1);
    EXPECT_EQ(edit->GetHeight(), h + 4);
    edit->GetStyle()->SetShadow(true);
    EXPECT_EQ(edit->GetHeight(), h + 4 + 2);
    edit->SetAutoSize(false);
    edit->SetHeight(40);
    edit->GetStyle()->SetShadow(false);
    EXPECT_EQ(edit->GetHeight(), 40);
}

TEST_F(DxEditStyleTest, CellTextMeasuresAndTakesTheMultiLinePath)
{
    TBitmap bmp;
    bmp.SetSize(200, 100);
    TCanvas* c = bmp.GetCanvas();
    TFont font;
    TBrush brush;
    brush.SetColor(clWhite);
    int height = -1;
    EXPECT_EQ(DrawCellText(c->GetHandle(), "", height, clBlack, clWhite, &font, &brush, dxMeasure, Rect(0, 0, 200, 20),
                           Rect(0, 0, 200, 24)),
              0);
    EXPECT_EQ(height, 0);
    c->SetFont(&font);
    const int line = c->TextHeight("Pp");
    // One line: its height and what the cell adds around the text rectangle.
    EXPECT_EQ(DrawCellText(c->GetHandle(), "剖面", height, clBlack, clWhite, &font, &brush, dxMeasure,
                           Rect(2, 2, 198, 20), Rect(0, 0, 200, 24)),
              line + 6);
    // A line break with word wrap goes the multi-line way: two lines.
    EXPECT_EQ(DrawCellText(c->GetHandle(), "剖面\r\n钻孔", height, clBlack, clWhite, &font, &brush,
                           dxMeasure | dxWordWrap, Rect(2, 2, 198, 20), Rect(0, 0, 200, 24)),
              2 * line + 6);
    // Drawn right-aligned: the text ends at the text rectangle's right edge.
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 200, 100));
    DrawCellText(c->GetHandle(), "12.0", height, clBlack, clWhite, &font, &brush, dxAlignRight, Rect(2, 2, 150, 20),
                 Rect(0, 0, 200, 24));
    int right = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 24; ++y)
            if (bmp.PixelAt(x, y) != RGB(255, 255, 255)) right = std::max(right, x);
    EXPECT_LT(right, 150);
    EXPECT_GE(right, 146);
}

// Hot tracking: the border steps up one style while the mouse is over the
// editor or it has the focus, and steps back when both have gone; the
// events tell of the mouse coming and going.
TEST_F(DxEditStyleTest, HotTrackingRaisesTheBorderWhileTheMouseIsOverOrTheFocusIn)
{
    struct Case {
        TdxEditBorderStyle style, raised;
    } cases[] = {{xbsNone, xbsFlat}, {xbsSingle, xbsThick}, {xbsFlat, xbs3D}, {xbsThick, xbsThick}, {xbs3D, xbs3D}};
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    auto* other = new TCustomdxEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 100, 120, 21);
    auto* edit = new TCustomdxEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 21);
    std::vector<String> events;
    edit->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    edit->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    const TPoint inside = edit->ClientToScreen(Point(30, 8)), outside = form->ClientToScreen(Point(250, 150));
    auto move = [](TPoint At) {
        Input::MouseMove(At);
        ProcessPendingMessages();
    };
    for (const Case& c : cases)
        for (bool hotTrack : {true, false}) {
            SCOPED_TRACE(std::to_string(int(c.style)) + (hotTrack ? " hot" : " plain"));
            edit->GetStyle()->SetBorderStyle(c.style);
            edit->GetStyle()->SetHotTrack(hotTrack);
            const TdxEditBorderStyle raised = hotTrack ? c.raised : c.style;
            other->SetFocus();
            move(outside);
            events.clear();
            EXPECT_EQ(edit->CreateViewData(true).BorderStyle, c.style);
            move(inside);
            EXPECT_TRUE(edit->GetHover());
            EXPECT_EQ(edit->CreateViewData(true).BorderStyle, raised);
            move(outside);
            EXPECT_FALSE(edit->GetHover());
            EXPECT_EQ(edit->CreateViewData(true).BorderStyle, c.style);
            EXPECT_EQ(events, (std::vector<String>{"enter", "leave"}));
            edit->SetFocus();
            ProcessPendingMessages();
            EXPECT_EQ(edit->CreateViewData(true).BorderStyle, raised) << "focused";
            edit->SetEnabled(false);
            EXPECT_EQ(edit->CreateViewData(true).BorderStyle, c.style) << "focused but disabled";
            edit->SetEnabled(true);
        }
}

// What the screen shows right after the mouse comes and goes: a single
// border drawn thick while hovered, single again after.
TEST_F(DxEditStyleTest, AHotTrackedBorderIsRedrawnAsTheMouseComesAndGoes)
{
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    auto* edit = new TCustomdxEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 21);
    edit->GetStyle()->SetBorderStyle(xbsSingle);
    edit->GetStyle()->SetBorderColor(clRed);
    edit->GetStyle()->SetHotTrack(true);
    ProcessPendingMessages();
    // The border's second pixel row on the left, as the screen shows it.
    auto secondRing = [&] { return GetScreenPixel(form->GetHandle(), 10 + 1, 10 + 10); };
    ASSERT_EQ(secondRing(), ColorToRGB(clWindow));
    Input::MouseMove(edit->ClientToScreen(Point(30, 8)));
    ProcessPendingMessages();
    EXPECT_EQ(secondRing(), ColorToRGB(clRed));
    Input::MouseMove(form->ClientToScreen(Point(250, 150)));
    ProcessPendingMessages();
    EXPECT_EQ(secondRing(), ColorToRGB(clWindow));
}

}  // namespace
