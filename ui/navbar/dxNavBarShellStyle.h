#pragma once
// The shell's own style for the XP explorer-bar view: the module the shell
// names through "SHGetShellStyleHInstance", with its numbered pictures and its
// style sheet ("CPWEBVW.CSS"), from which the view takes its fonts and the
// group border colour. Loaded while at least one such view holds it: acquire
// when a view's colours are made, refresh on a theme or system colour change,
// release when they go. Without the shell's function, or without a style
// module, nothing is loaded and the view draws as the plain explorer bar.

#include "platform/graphics/Graphics.h"

// The pictures the view uses, by the numbers the style module gives them.
constexpr int dxShellSignNormalExpanded = 100, dxShellSignNormalExpandedHot = 101,
              dxShellSignNormalCollapsed = 102, dxShellSignNormalCollapsedHot = 103,
              dxShellSignSpecialExpanded = 104, dxShellSignSpecialExpandedHot = 105,
              dxShellSignSpecialCollapsed = 106, dxShellSignSpecialCollapsedHot = 107,
              dxShellCaptionSpecial = 110, dxShellCaptionNormal = 112, dxShellBackground = 114;

// Looks the shell's function up (program start); UnbindShell32 lets shell32 go.
void BindShellStyleInstance();
void UnbindShell32();

void AcquireShellStyle();
void RefreshShellStyle();
void ReleaseShellStyle();
bool HasShellStyle();

// A new picture from the style module (the caller owns it); nullptr without
// the style or without a picture of that number.
TBitmap* LoadShellStyleBitmap(int AId);
// The style module's HTML resource of that name as text, up to its size or
// its first zero byte; empty without it.
String LoadShellStyleText(const String& AName);
void LoadShellStyleBitmaps();
void FreeShellStyleBitmaps();
void ReadShellStyleSheet();
void FreeShellStyleFonts();
// The system's message font, else the stock GUI font.
void AssignMessageFont(TFont* AFont);

// The loaded picture of that number; nullptr when it is not loaded.
TBitmap* ShellStyleBitmap(int AId);
// The sign and caption pictures for a group's state.
TBitmap* ShellStyleSignBitmap(bool ASpecial, bool AExpanded, bool AHot);
TBitmap* ShellStyleCaptionBitmap(bool ASpecial);

// The fonts the style sheet gives; nullptr while the style is not acquired.
TFont* ShellLinkFont();
TFont* ShellLinkHotFont();
TFont* ShellCaptionFont();
TFont* ShellCaptionHotFont();
// The group border colour the style sheet gives; clNone without it.
TColor ShellStyleBorderColor();
