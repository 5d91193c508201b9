#pragma once
// What every unit of the grid shares at the bottom: the grid's cursors, its
// message texts, the cell mouse states, the text margin of a cell, and the
// text forms a stored layout gives stream and Boolean values.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

class TStream;
class Variant;

// A stored layout's "Hex:" text that is not one.
LORVANE_DECLARE_EXCEPTION(EcxHexStringConvertError, Exception)
// A stored Boolean that is neither TRUE nor FALSE.
LORVANE_DECLARE_EXCEPTION(EPropertyConvertError, Exception)

// ---- cursors ---------------------------------------------------------------------------
// The grid shows the library's shared cursors under its own names; the
// row-selecting arrow over the indicator is the grid's own picture.
extern TCursor crGridHorzSize;
extern TCursor crGridVertSize;
extern TCursor crGridRemove;
extern TCursor crGridNoDrop;
extern TCursor crGridDrag;
extern TCursor crGridMultiDrag;
constexpr TCursor crGridSelectRow = 4007;

// ---- messages --------------------------------------------------------------------------
// Read through GetLocalizedString when the control or its window is made.
extern const char* const scxGridColumnsCaption;
extern const char* const scxGridGroupByBoxCaption;
extern const char* const scxGridFilterCustomizeButtonCaption;
extern const char* const scxGridColumnsQuickCustomizationHint;
extern const char* const scxGridDeletingConfirmationCaption;
extern const char* const scxGridDeletingFocusedConfirmationText;
extern const char* const scxGridDeletingSelectedConfirmationText;
extern const char* const scxGridNoDataInfoText;
extern const char* const scxGridNewItemRowInfoText;
extern const char* const scxGridFilterIsEmpty;
extern const char* const scxGridCustomizationFormCaption;

// ---- cells -----------------------------------------------------------------------------
enum TcxGridCellState { gcsNormal = 0, gcsHot = 1, gcsPressed = 2 };

// A cell's text keeps 2 pixels off each side: its extents grow by 4.
void AddCellTextMargin(int& AValue);
TcxButtonState GridCellStateToButtonState(TcxGridCellState AState);

// ---- stored values ---------------------------------------------------------------------
// "Hex:" and two upper-case digits per byte of the whole stream, read from
// its start; empty for no stream or an empty one.
String StreamToHexText(TStream* AStream);
// Writes the bytes of a "Hex:" text at the stream's position. The first four
// characters are skipped unread, an odd last digit is ignored, and a text of
// fewer than 6 characters writes nothing. A character that is no hex digit
// raises EcxHexStringConvertError naming it and its place; the stream is
// then left as it was.
void HexTextToStream(const String& AText, TStream* AStream);
// TRUE or FALSE in any letter case; anything else raises
// EPropertyConvertError naming the text.
bool TextToBoolean(const String& AText);
// A stored Boolean: a text goes through TextToBoolean, anything else is
// taken as a Boolean.
bool StoredValueToBoolean(const Variant& AValue);
// The same for the stored property AName: a value that is no Boolean raises
// EPropertyConvertError naming the property and the value.
bool StoredValueToBoolean(const Variant& AValue, const String& AName);
// A stored whole number of the property AName within AMin .. AMax; anything
// else raises EPropertyConvertError naming the property, the value and the
// range, before the caller changes anything.
int StoredValueToInteger(const Variant& AValue, const String& AName, int AMin, int AMax);
// No view holds this many items: a stored place beyond it is damage, and
// taking it would make the restore reserve room for every place before it.
constexpr int cxGridMaxStoredItemPosition = 0xFFFF;
// No screen is this wide; the layout adds up widths, which wider ones
// would overflow.
constexpr int cxGridMaxStoredColumnWidth = 0x7FFF;

// ---- start and end ---------------------------------------------------------------------
// Gives the cursor variables their shared cursors and loads the grid's own
// into the screen's cursor list; the stop takes it out again.
void StartGridCommon();
void StopGridCommon();
