/*
 * Draws a static edge out of one-pixel lines in two system colours. The setters record a new shape
 * or style and ask for a repaint; an unchanged value returns early. Paint then reads both: the
 * style decides which colour plays the dark part, the shape which lines are drawn.
 */
#include "platform/controls/Bevel.h"

#include "platform/graphics/Graphics.h"

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetInitialBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
    if (FShape == Value) return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* C = GetCanvas();
    // A sunken edge is dark where the light comes from and light opposite.
    TColor Dark = clBtnShadow, Light = clBtnHighlight;
    if (FStyle == bsRaised) std::swap(Dark, Light);
    const int W = GetWidth(), H = GetHeight();
    auto Line = [C](TColor Colour, int X1, int Y1, int X2, int Y2) {
        C->GetPen()->SetColor(Colour);
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
    };
    // Top-left and bottom-right halves of a rectangle's edge.
    auto Edge = [&Line](TColor TopLeft, TColor BottomRight, int L, int T, int R, int B) {
        Line(TopLeft, L, B - 1, L, T);
        Line(TopLeft, L, T, R, T);
        Line(BottomRight, R - 1, T, R - 1, B - 1);
        // LineTo leaves out its end point, so the line runs to L - 1 to colour column L as well.
        Line(BottomRight, R - 1, B - 1, L - 1, B - 1);
    };
    C->GetPen()->SetWidth(1);
    switch (FShape) {
    case bsBox: Edge(Dark, Light, 0, 0, W, H); break;
    case bsFrame:
        Edge(Dark, Dark, 0, 0, W - 1, H - 1);
        // Shifted by one pixel: at 50 by 50 the first frame's lines lie at 0 and 48, this one's at
        // 1 and 49.
        Edge(Light, Light, 1, 1, W, H);
        break;
    case bsTopLine:
        Line(Dark, 0, 0, W, 0);
        Line(Light, 0, 1, W, 1);
        break;
    case bsBottomLine:
        Line(Dark, 0, H - 2, W, H - 2);
        Line(Light, 0, H - 1, W, H - 1);
        break;
    case bsLeftLine:
        Line(Dark, 0, 0, 0, H);
        Line(Light, 1, 0, 1, H);
        break;
    case bsRightLine:
        Line(Dark, W - 2, 0, W - 2, H);
        Line(Light, W - 1, 0, W - 1, H);
        break;
    case bsSpacer: break;
    }
}
