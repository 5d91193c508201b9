#pragma once
// Stateless drawing routines of the framed list controls: lightness on
// colours, frames in the frame styles, the flat three-state check box,
// gradient fills and font measurements.

#include <cstdint>

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = Set<TSide>;
inline TSides AllSides() { return TSides{sdLeft, sdTop, sdRight, sdBottom}; }

enum TFrameStyle {
    fsNone = 0, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup, fsFlatBold
};
enum TFramingPreference { fpCustomFraming = 0, fpXPThemes = 1 };


struct THlsTriple {
    uint8_t Hue, Saturation, Lightness;   // 0..240
};
THlsTriple ColorToHlsTriple(TColor Color);
TColor HlsTripleToColor(uint8_t Hue, uint8_t Saturation, uint8_t Lightness);
TColor ReduceLightness(TColor Color, int Amount);
TColor RaiseLightness(TColor Color, int Amount);

// Each returns the rectangle left inside what it drew.
TRect DrawFrameLines(TCanvas* Canvas, TRect R, TColor UpperLeft, TColor LowerRight, TSides Sides);
TRect DrawFrameRings(TCanvas* Canvas, TRect R, TColor UpperLeft, TColor LowerRight, TSides Sides, int Count);
TRect DrawBoxOutline(TCanvas* Canvas, const TRect& R, TColor Color);
TRect DrawStyledFrame(TCanvas* Canvas, const TRect& R, TFrameStyle Style, TSides Sides);
TRect DrawTintedFrame(TCanvas* Canvas, const TRect& R, TColor Face, TSides Sides, TFrameStyle Style);
// The frame of a control over (0, 0, Width, Height).
void PaintControlFrame(TCanvas* Canvas, int Width, int Height, bool KeepRing, TSides Sides, TColor FrameColor,
                       TColor ControlColor, TFrameStyle Style);

enum TFlatCheckLook { fclNormal = 0, fclPressed = 1, fclHot = 2, fclDisabled = 3 };
struct TFlatCheckColors {
    int HotRingMode = 0;   // 0 gradient ring, 1 second outline
    TColor HotLine = clHighlight, HotStart = clWindow;
    TColor Disabled = clBtnFace, FocusFill = clWindow, NormalFill = clWindow;
    TColor Mark = clHighlight, Frame = clBtnShadow;
};
void DrawFlatCheckBox(TCanvas* Canvas, const TRect& R, TCheckBoxState State, const TFlatCheckColors& Colors,
                      bool Focused, TFlatCheckLook Look);

// A two-colour fill in Steps-wide bands at the least. Direction 5 fades from
// B at the left to A at the right, 2 from B at the top to A at the bottom, 3
// and 6 the same mirrored about the middle; 0 runs diagonally from A at the
// upper-left corner toward B, 1 from B at the upper-right toward A; 8 nests
// boxes from A at the edges toward B in the centre, 4, 7 and 9 toward a
// centre drawn out by a quarter of the width, the height or both.
void FillGradient(TCanvas* Canvas, const TRect& R, int Direction, int Steps, TColor A, TColor B);
// A two-pixel ring inside R filled as FillGradient fills R; nothing on a
// display of few colours.
void DrawGradientRing(TCanvas* Canvas, const TRect& R, int Direction, TColor A, TColor B);
// The screen shows more than a palette of colours; gradients only then.
bool DisplayHasTrueColor();

// Colours of the active visual style's parts (button face without one):
// 0 edit border, 1 and 2 explorer-bar group texts, 3 normal group fill,
// 4 the bar's first gradient colour, 5 special group head fill, 6 group box
// text; white for any other use.
TColor ThemeElementColor(int Use);

// A visual style is active: the list controls then let it draw borders and check boxes.
bool VisualStylesActive();

int ItemHeightForFont(TFont* Font);
int AverageCharWidth(TFont* Font);
int CountChar(char C, const String& Text);
