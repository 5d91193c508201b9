#pragma once
// The colours the advanced explorer-bar and Office 11 task pane views take
// from the Luna variant in use (classic colours without one), and the
// pictures those views share. Each set is loaded while a view that uses it
// exists: acquire when a view's colours are made, refresh on a theme or
// system colour change, release when they go.

#include "platform/graphics/Graphics.h"

// ---- advanced explorer bar ----------------------------------------------------------------
extern TColor AdvBarBackColor1, AdvBarBackColor2, AdvLinkColor, AdvHeaderTextColor, AdvLinkHotColor,
    AdvHeaderTextHotColor, AdvSignHotColor, AdvSpecialSignHotColor, AdvGroupBackColor, AdvHeaderColor1,
    AdvHeaderColor2, AdvSpecialHeaderColor1, AdvSpecialHeaderColor2, AdvSignColor, AdvSpecialSignColor,
    AdvSpecialHeaderTextHotColor, AdvSpecialHeaderTextColor;

void LoadAdvExplorerBarColors();
void AcquireAdvExplorerBarResources();
void RefreshAdvExplorerBarResources();
void ReleaseAdvExplorerBarResources();
// The sign of an expanded (collapse sign) or collapsed group; nullptr while
// the set is not acquired.
TBitmap* AdvExplorerBarSignBitmap(bool AExpanded);

// ---- Office 11 task pane ------------------------------------------------------------------
extern TColor Office11BarBackColor1, Office11BarBackColor2, Office11GroupBackColor1, Office11GroupBackColor2,
    Office11HeaderColor1, Office11HeaderColor2, Office11GroupBorderColor, Office11HeaderTextColor, Office11LinkColor;

void LoadOffice11Colors();
void AcquireOffice11Resources();
void RefreshOffice11Resources();
void ReleaseOffice11Resources();
TBitmap* Office11SignBitmap(bool AExpanded);

// ---- Office 11 navigation pane ----------------------------------------------------------------
enum class TdxNavPaneBitmap { Overflow, Splitter, ArrowUp, ArrowDown, DefaultLarge, DefaultSmall };

void AcquireNavPaneResources();
void RefreshNavPaneResources();
void ReleaseNavPaneResources();
// The picture, transparent on its corner colour; nullptr while the set is not acquired.
TBitmap* NavPaneBitmap(TdxNavPaneBitmap AKind);
