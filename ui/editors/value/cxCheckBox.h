#pragma once
// The check states of a list of items and the one value that holds them all
// (four text and number forms, both ways), and the drawing of one check
// glyph: themed, as the system's check button, flat with the check-mark
// mask, or cut from a user bitmap.

#include <vector>

#include "ui/foundation/cxEditPaintUtils.h"
#include "platform/ole/Variant.h"

class TBitmap;

enum TcxCheckBoxState { cbsUnchecked = 0, cbsChecked = 1, cbsGrayed = 2 };
using TcxCheckStates = std::vector<TcxCheckBoxState>;
enum TcxCheckStatesValueFormat { cvfCaptions = 0, cvfIndices = 1, cvfInteger = 2, cvfStatesString = 3 };
enum TcxCheckBoxNullValueShowingStyle { nssUnchecked = 0, nssInactive = 1, nssGrayedChecked = 2 };
// The mouse state of one check.
enum TcxEditCheckState { ecsNormal = 0, ecsHot = 1, ecsPressed = 2, ecsDisabled = 3 };

// The captions of a list of check items, by index.
class IcxCheckItems {
public:
    virtual ~IcxCheckItems() = default;
    virtual String GetCaption(int Index) = 0;
    virtual int GetCount() = 0;
};

// EditValue becomes Null, then the value of the states in Format.
void CheckStatesToEditValue(const TcxCheckStates& CheckStates, IcxCheckItems* Items,
                            TcxCheckStatesValueFormat Format, Variant& EditValue);
// CheckStates gets one state per item, read from EditValue in Format. A value
// that cannot be read leaves every item unchecked and answers False.
bool EditValueToCheckStates(const Variant& EditValue, IcxCheckItems* Items, TcxCheckStatesValueFormat Format,
                            TcxCheckStates& CheckStates);

// The cell of a user glyph that shows State in ButtonState.
int GetCheckGlyphIndex(TcxCheckBoxState State, TcxEditCheckState ButtonState, int GlyphCount,
                       bool AlwaysThreeColumns);
void DrawCheck(TcxCanvas* Canvas, const TRect& R, TcxCheckBoxState State, TcxEditCheckState ButtonState,
               TBitmap* Glyph, int GlyphCount, TcxEditBorderStyle BorderStyle, bool NativeStyle, TColor BorderColor,
               TColor BackgroundColor, bool Opaque, bool Designing, bool Focused, bool AlwaysThreeColumns,
               TcxCheckBoxNullValueShowingStyle NullStyle);
// The check mark of the mask in Color, its cell placed two pixels up and left
// of R and cut to R.
void DrawCheckMark(TcxCanvas* Canvas, const TRect& R, TColor Color);
void GetCheckSize(TcxCanvas* Canvas, bool NativeStyle, TBitmap* Glyph, TSize& Size, int GlyphCount);
int GetCheckBorderWidth(TcxEditBorderStyle BorderStyle, bool NativeStyle, bool UserGlyph);
int GetCheckBorderWidthOfKind(TcxLookAndFeelKind Kind, bool NativeStyle, bool UserGlyph);

// The check mark: white where the system's empty and checked check boxes
// agree, black where they differ. Made at start-up, freed at shut-down;
// nullptr outside that time.
TBitmap* CheckMarkMask();
void InitCheckMarkMask();
void FreeCheckMarkMask();
