// The canvas's text operations, apart so that programs that draw no text do
// not need the text layer.
#include "platform/graphics/Graphics.h"
#include "platform/win/Text.h"

void TCanvas::TextOut(int X, int Y, const String& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ::TextOut(FHandle, X, Y, Text);
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const String& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT options = ETO_CLIPPED;
    if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
    ::ExtTextOut(FHandle, X, Y, options, &Rect, Text);
    Changed();
}

TSize TCanvas::TextExtent(const String& Text)
{
    RequiredState({csHandleValid, csFontValid});
    SIZE size;
    GetTextExtentPoint32(FHandle, Text, &size);
    return size;
}
