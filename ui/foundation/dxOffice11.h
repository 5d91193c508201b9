#pragma once
// The program-wide palette of the Office 2003 look, its colour arithmetic and
// the gradient fill. Under an active visual style in one of the Luna colour
// variants the palette takes that variant's values; otherwise every entry is
// derived from the system colours. Built with the first reference, rebuilt on
// every system colour change, released with the last reference.

#include "platform/graphics/Graphics.h"

using TdxOffice11Scheme = int;   // 0 none, 1 blue, 2 olive, 3 silver

extern TColor Office11GradientLightColor, Office11GradientDarkColor, Office11FaceColor, Office11TabColor,
    Office11GroupByBoxColor, Office11GridGroupRowColor, Office11HeaderShadowColor, Office11HeaderHighlightColor,
    Office11FilterBoxColor, Office11FilterBoxTextColor, Office11BorderColor, Office11HighlightBorderColor,
    Office11HotColor1, Office11HotColor2, Office11PressedColor1, Office11PressedColor2, Office11TextColor,
    Office11DisabledTextColor, Office11GroupRowColor, Office11CalendarSelectionColor, Office11LightColor,
    Office11FrameColor, Office11GridColor1, Office11GridColor2;
extern TColor Office11NavPaneColors[14];
// The fixed colours of the expand buttons.
extern TColor Office11ExpandButtonLightColor, Office11ExpandButtonDarkColor;

// The names other views use for entries of the one palette.
inline TColor& NavPaneBorderColor = Office11NavPaneColors[0];
inline TColor& NavPaneHeaderColor1 = Office11NavPaneColors[1];
inline TColor& NavPaneHeaderColor2 = Office11NavPaneColors[2];
inline TColor& NavPaneHotColor1 = Office11NavPaneColors[3];
inline TColor& NavPaneHotColor2 = Office11NavPaneColors[4];
inline TColor& NavPaneSelectedColor1 = Office11NavPaneColors[5];
inline TColor& NavPaneSelectedColor2 = Office11NavPaneColors[6];
inline TColor& NavPaneSelectedHotColor1 = Office11NavPaneColors[7];
inline TColor& NavPaneSelectedHotColor2 = Office11NavPaneColors[8];
inline TColor& NavPaneTitleColor1 = Office11NavPaneColors[9];
inline TColor& NavPaneTitleColor2 = Office11NavPaneColors[10];
inline TColor& NavPaneTitleTextColor = Office11NavPaneColors[11];
inline TColor& NavPaneSplitterColor1 = Office11NavPaneColors[12];
inline TColor& NavPaneSplitterColor2 = Office11NavPaneColors[13];
inline TColor& Office11ActiveColor1 = Office11HotColor1;
inline TColor& Office11ActiveColor2 = Office11HotColor2;
inline TColor& Office11BackgroundColor1 = Office11GradientLightColor;
inline TColor& Office11BackgroundColor2 = Office11GradientDarkColor;
inline TColor& Office11GrayTextColor = Office11DisabledTextColor;
inline TColor& Office11SeparatorDarkColor = Office11HeaderShadowColor;
inline TColor& Office11SeparatorLightColor = Office11HeaderHighlightColor;
inline TColor& Office11GroupRowTextColor = Office11GridColor2;
inline TColor& Office11GroupRowSeparatorColor = Office11GridGroupRowColor;

// The expand-button pictures (11 x 11, "DXEXPANDBUTTON_PLUS" and "_MINUS"),
// read when first asked for while the palette is referenced, again after a
// rebuild, and freed with the last reference; nullptr without a reference.
// EResNotFound when the program lacks them.
TBitmap* Office11ExpandButtonBitmap(bool AExpanded);

void BuildOffice11Palette();
void RefreshOffice11Palette();
void FreeOffice11Palette();
int Office11PaletteReferences();
TdxOffice11Scheme GetOffice11Scheme();
// The Luna variant of the visual style in use now, asked afresh on each call:
// 0 when no style is in use or it is another style or variant.
TdxOffice11Scheme GetLunaColorScheme();
bool IsOffice11SchemeActive();

// Each component times APercent / 100, rounded half to even.
TColor ScaleColor(TColor AColor, int APercent);
// A blend with white in which APercent is the colour's weight; each
// component stays within 0..255.
TColor LightenColor(TColor AColor, int APercent);
// APercent is the weight of AColor1.
TColor MixColors(TColor AColor1, TColor AColor2, int APercent);
TColor NavPaneCaptionColor(bool ALight);
// Up to 256 bands from AColor1 to AColor2, left to right or top to bottom.
void FillGradientRect(HDC DC, const TRect& ARect, TColor AColor1, bool AHorizontal, TColor AColor2);
void FillRectByColor(HDC DC, const TRect& ARect, TColor AColor);
