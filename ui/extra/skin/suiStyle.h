#pragma once
// The looks of the skinned controls: the style a control chooses, the table of
// named elements (colours, integers, booleans, pictures) each built-in style
// fills in, and the small drawing and form routines every skinned control uses.

#include <cstdint>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

class TControl;
class TWinControl;
class TCustomForm;
class TsuiFileTheme;

enum TsuiUIStyle : uint8_t { FromThemeFile = 0, MacOS = 1, WinXP = 2, DeepBlue = 3, Protein = 4, BlueGlass = 5 };
// The names of the styles, by value, as a form stream holds them.
extern const std::vector<String> kUIStyleNames;

// Kinds of a skin element.
enum TsuiElementKind : uint8_t { sekInteger = 0, sekColor = 1, sekImage = 2, sekBool = 3 };

constexpr int suiElementCount = 48;

// Element numbers the controls read by name.
enum : int {
    SUI_BUTTON_IMAGE = 1,
    SUI_TITLEBAR_BUTTON_IMAGE = 5,
    SUI_TITLEBAR_BUTTON_TRANSPARENT = 6,
    SUI_FORM_MIN_WIDTH = 13,
    SUI_FORM_BACKGROUND_COLOR = 15,
    SUI_FORM_BORDER_COLOR = 16,
    SUI_MENU_SELECTED_BORDER_COLOR = 18,
    SUI_MENU_SELECTED_BACKGROUND_COLOR = 19,
    SUI_MENU_SELECTED_FONT_COLOR = 20,
    SUI_MENU_BACKGROUND_COLOR = 21,
    SUI_MENU_FONT_COLOR = 22,
    SUI_MENUBAR_COLOR = 23,
    SUI_CONTROL_BORDER_COLOR = 25,
    SUI_CONTROL_BACKGROUND_COLOR = 26,
    SUI_CONTROL_FONT_COLOR = 27,
    SUI_SIDECHANNEL_BAR_IMAGE = 42,
};

// One row of the element table: its key in a skin file, its kind and the
// values of the five built-in styles (numbers, or picture names for images).
struct TsuiElement {
    const char* Key;
    TsuiElementKind Kind;
    int32_t Values[5];
    const char* Images[5];
};

// The row of element n (1..48); nullptr outside.
const TsuiElement* SkinElement(int n);
// The element number of a key (case-insensitive), 0 when none has it.
int SkinElementByKey(const String& Key);

struct TsuiBuiltinValue {
    int32_t Value;
    TsuiElementKind Kind;
};

// The value and kind of element n in a built-in style; value -1 and kind
// integer for FromThemeFile (or a number outside the table).
TsuiBuiltinValue GetBuiltinElement(TsuiUIStyle Style, int n);
// The value when the element has that kind, else -1 (integer), 0 (colour) or false.
int GetBuiltinInt(TsuiUIStyle Style, int n);
TColor GetBuiltinColor(TsuiUIStyle Style, int n);
bool GetBuiltinBool(TsuiUIStyle Style, int n);
// The picture name of an image element, empty when the style has none.
String GetBuiltinImageName(TsuiUIStyle Style, int n);
// Loads the element's picture into Bitmap; leaves it as it was for an element
// that is no image or has no picture in the style. A nil Bitmap does nothing.
void LoadBuiltinBitmap(TsuiUIStyle Style, int n, TBitmap* Bitmap);
// As LoadBuiltinBitmap, or with FrameCount > 0 frame FrameIndex (1-based) of
// FrameCount equal frames of the picture.
void GetBuiltinBitmap(TsuiUIStyle Style, int n, TBitmap* Bitmap, int FrameIndex = 0, int FrameCount = 0);

// Frame k (1-based) of n equal frames side by side in Source; Dest takes the
// frame's size. Source and Dest may be one bitmap.
void CutSubImage(TBitmap* Source, TBitmap* Dest, int n, int k);
// Left and right thirds drawn transparent at the ends of R, the middle third stretched between.
void DrawThreeSliceBitmap(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, bool TopRowKey, bool CornerKey);
void RotateBitmap180(TBitmap* Bitmap);
// All four edges count as inside.
bool InRect(const TPoint& P, const TRect& R);
void ApplyBoundsRect(TControl* Control, const TRect& R);
TRect GetWorkAreaRect();
bool IsFormActive(TCustomForm* Form);

// A control that takes its looks from a style and an optional skin file.
class IsuiSkinnable {
public:
    virtual ~IsuiSkinnable() = default;
    virtual TsuiUIStyle GetUIStyle() const = 0;
    virtual void SetUIStyle(TsuiUIStyle Value) = 0;
    virtual TsuiFileTheme* GetFileTheme() const = 0;
    virtual void SetFileTheme(TsuiFileTheme* Value) = 0;
};

// A form's frame that tells newly made skinned controls their style.
class IsuiFormFrame {
public:
    virtual ~IsuiFormFrame() = default;
    virtual TsuiUIStyle GetUIStyle() const = 0;
};

// The names a form stream holds for the styles, by value.
const TEnumNames& suiUIStyleNames();

// DeepBlue for a nil owner, a non-form or a form without a skinned frame;
// else the style of the form's first skinned frame in control order.
TsuiUIStyle GetOwnerFrameStyle(TComponent* Owner);
// Every direct child that takes a style and a skin file gets Theme, then Style.
void ApplyThemeToChildren(TWinControl* Container, TsuiUIStyle Style, TsuiFileTheme* Theme);

// The two folders searched for a skin file after the program's own.
String GetWindowsFolder();
String GetSystemFolder();
