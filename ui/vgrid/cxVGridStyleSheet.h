#pragma once
// The grid's style sheet: a named set of the grid's seven styles that any
// number of grids fall back to, and the built-in "Quarnel" sheet the
// program's windows share.

#include "ui/foundation/cxStyles.h"

class TcxVerticalGridStyles;

class TcxVerticalGridStyleSheet : public TcxCustomStyleSheet {
    LORVANE_CLASS(TcxVerticalGridStyleSheet, TcxCustomStyleSheet)
public:
    explicit TcxVerticalGridStyleSheet(TComponent* AOwner);
    TClass StylesClassOf() const override;
    TcxVerticalGridStyles* GetVgStyles() const;
};

// The colours of the "Quarnel" sheet: background and text of each style.
inline constexpr TcxBuiltInStyle cxVerticalGridQuarnelStyles[] = {
    {0, static_cast<TColor>(0x00F7F3EF), static_cast<TColor>(0x00000000)},   // Content
    {1, static_cast<TColor>(0x00E6DCD2), static_cast<TColor>(0x00000000)},   // Background
    {2, static_cast<TColor>(0x00C8B4A0), static_cast<TColor>(0x00000000)},   // Inactive
    {3, static_cast<TColor>(0x00805A3C), static_cast<TColor>(0x00FFFFFF)},   // Selection
    {4, static_cast<TColor>(0x00D2BEAA), static_cast<TColor>(0x00502D14)},   // Category
    {5, static_cast<TColor>(0x00EBE1D7), static_cast<TColor>(0x00000000)},   // Header
    {6, static_cast<TColor>(0x0080FFFF), static_cast<TColor>(0x00000000)},   // IncSearch
};

// A new "Quarnel" sheet of ARepository (which owns it and its styles), built
// in: every one of the grid's styles assigned, each a style of ARepository.
TcxVerticalGridStyleSheet* NewVerticalGridStyleSheetQuarnel(TcxStyleRepository* ARepository);
