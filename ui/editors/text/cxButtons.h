#pragma once
// The library's push button: a button that draws itself through the
// look-and-feel painters, shows a glyph beside or above its caption, takes a
// colour per state, tracks the mouse and comes in two drop-down kinds that
// open a popup menu. Its glyph images are built per state on first use and
// shared between buttons through one cache of image lists per glyph size.

#include <array>
#include <memory>
#include <vector>

#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/ImgList.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

class TcxLookAndFeel;
class TControlCanvas;
class TPopupMenu;
class TcxCustomButton;

enum TcxButtonKind { cxbkStandard = 0, cxbkDropDown = 1, cxbkDropDownButton = 2 };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using TNumGlyphs = int;
using TcxButtonAssignedColors = Set<TcxButtonState>;

// Posted to the button: show its drop-down menu, and after the menu closed.
constexpr UINT CM_DROPDOWNPOPUPMENU = 0x812C;
constexpr UINT CM_CLOSEUPPOPUPMENU = 0x812D;

// One colour per button state; clDefault leaves the painter's own colour.
class TcxButtonColors : public TPersistent {
public:
    explicit TcxButtonColors(TcxCustomButton* AButton) : FButton(AButton) {}
    void Assign(TPersistent* Source) override;

    TcxCustomButton* GetButton() const { return FButton; }
    TcxButtonAssignedColors GetAssignedColors() const { return FAssignedColors; }
    // Acts at design time only: states left out forget their colour.
    void SetAssignedColors(TcxButtonAssignedColors Value);
    TColor GetColor(TcxButtonState State) const { return FColors[State]; }
    // clNone or clDefault forgets the state's colour; any other is kept.
    void SetColor(TcxButtonState State, TColor Value);
    bool IsColorStored(TcxButtonState State) const { return FAssignedColors.Contains(State); }

private:
    void Changed();
    TcxCustomButton* FButton;
    TcxButtonAssignedColors FAssignedColors;
    std::array<TColor, 5> FColors{clDefault, clDefault, clDefault, clDefault, clDefault};
};

// An image list whose freed slots are taken again before the list grows.
class TcxGlyphList : public TImageList {
public:
    TcxGlyphList(int AWidth, int AHeight);
    // Adds Image with the pixels of MaskColor transparent (clDefault: the
    // bottom-left pixel's colour); answers the slot.
    int AddMaskedImage(TBitmap* Image, TColor MaskColor);
    void Release(int AIndex);
    int GetUsedCount() const { return FCount; }

private:
    std::vector<bool> FUsed;
    int FCount = 0;
};

// The glyph lists of all buttons, one per glyph size.
class TcxGlyphCache : public TObject {
public:
    TcxGlyphCache() = default;
    ~TcxGlyphCache() override;
    TcxGlyphCache(const TcxGlyphCache&) = delete;
    TcxGlyphCache& operator=(const TcxGlyphCache&) = delete;
    // The list for glyphs of that size; made when none exists.
    TcxGlyphList* GetList(int AWidth, int AHeight);
    // Frees the list once no image of it is used any more.
    void ReturnList(TcxGlyphList* AList);
    int GetListCount() const { return static_cast<int>(FLists.size()); }

private:
    std::vector<TcxGlyphList*> FLists;
};
// The one cache while any glyph list is in use, else nullptr.
TcxGlyphCache* cxGlyphCache();

// A button's glyph: the bitmap (1 to 4 cells side by side: up, disabled,
// down, and one no state asks for) and the state images made from it.
class TcxButtonGlyph : public TObject {
public:
    TcxButtonGlyph();
    ~TcxButtonGlyph() override;
    TcxButtonGlyph(const TcxButtonGlyph&) = delete;
    TcxButtonGlyph& operator=(const TcxButtonGlyph&) = delete;

    TBitmap* GetGlyph() const { return FOriginal.get(); }
    // Copies Value (nullptr empties the glyph); a bitmap of 2 to 4 square
    // cells sets NumGlyphs to its cell count.
    void SetGlyph(TBitmap* Value);
    TNumGlyphs GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(TNumGlyphs Value);
    TColor TransparentColor = clOlive;
    TNotifyEvent OnChange;

    // Where glyph and caption go in Client (glyph top-left, caption bounds).
    void CalcButtonLayout(const TRect& Client, const TPoint& Offset, const String& Caption, TButtonLayout Layout,
                          int Margin, int Spacing, TPoint& GlyphPos, TRect& TextBounds, UINT BiDiFlags,
                          bool WordWrap, TcxCanvas* Canvas);
    // Draws glyph and caption into Client with the canvas's font and colour.
    void Draw(TcxCanvas* Canvas, const TRect& Client, const TPoint& Offset, const String& Caption,
              TButtonLayout Layout, int Margin, int Spacing, TcxButtonState State, UINT BiDiFlags,
              bool WordWrap);
    // The image list index of the state's image, made on first use (-1 for
    // an empty glyph).
    virtual int CreateStateImage(TcxButtonState State);
    TcxGlyphList* GetGlyphList() const { return FGlyphList; }

protected:
    // The room kept around the caption: none beside a glyph.
    virtual void GetTextOffsets(TcxButtonState State, TRect& R);

private:
    void GlyphChanged(TObject* Sender);
    void Invalidate();
    std::unique_ptr<TBitmap> FOriginal;
    TcxGlyphList* FGlyphList = nullptr;
    std::array<int, 4> FIndexes{-1, -1, -1, -1};
    TNumGlyphs FNumGlyphs = 1;
};

using TcxButtonDropDownMenuPopupEvent =
    std::function<void(TObject* Sender, TPopupMenu*& APopupMenu, bool& AHandled)>;
using TcxButtonGetDrawParamsEvent =
    std::function<void(TcxCustomButton* Sender, TcxButtonState AState, TColor& AColor, TFont* AFont)>;

class TcxCustomButton : public TButton, public IcxMouseTrackingCaller {
    LORVANE_CLASS(TcxCustomButton, TButton)
public:
    explicit TcxCustomButton(TComponent* AOwner);
    ~TcxCustomButton() override;

    void Click() override;

    TcxButtonKind GetKind() const { return FKind; }
    void SetKind(TcxButtonKind Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TNumGlyphs GetNumGlyphs() const { return FGlyph->GetNumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value);
    TBitmap* GetGlyph() const { return FGlyph->GetGlyph(); }
    void SetGlyph(TBitmap* Value);
    TcxButtonGlyph* GetGlyphObject() const { return FGlyph.get(); }
    TcxButtonColors* GetColors() const { return FColors.get(); }
    void SetColors(TcxButtonColors* Value) { FColors->Assign(Value); }
    TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
    void SetLookAndFeel(TcxLookAndFeel* Value);
    TPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu* Value);
    // A TPopupMenu or a component acting as one; anything else is nil.
    TComponent* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TComponent* Value);
    TPopupAlignment PopupAlignment = paLeft;
    bool UseSystemPaint = false;
    bool WordWrap = false;
    TcxButtonDropDownMenuPopupEvent OnDropDownMenuPopup;
    TcxButtonGetDrawParamsEvent OnGetDrawParams;

    // What the drawing shows.
    bool IsPressed() const { return FIsPressed; }
    bool IsHot() const { return FIsHot; }
    bool IsMenuVisible() const { return FMenuVisible; }
    bool IsLockedDown() const { return FLockDown; }
    TcxButtonState GetDrawState() const;
    TcxLookAndFeelPainterClass GetPainter() const { return GetPainterClass(); }
    // The screen point where the drop-down menu opens.
    TPoint GetMenuPosition(TPopupMenu* Menu);

    void MouseLeave() override;

protected:
    virtual bool DoDropDownMenuPopup(TPopupMenu*& AMenu);
    virtual bool DoShowPopupMenu(TComponent* AMenu, int X, int Y);
    virtual TcxLookAndFeelPainterClass GetPainterClass() const;
    virtual bool UsesSystemPaint() const { return false; }

    void CreateParams(TCreateParams& Params) override;
    void CreateHandle() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    void SetButtonStyle(bool ADefault) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void WMContextMenu(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;

    bool IsHotTrackEnabled() const;
    void RequestDropDown();
    void ShowDropDownMenu();
    void DropDownMenuClosed();

private:
    void DrawItem(const DRAWITEMSTRUCT& DrawItemStruct);
    bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }
    bool InArrowPart(int X) const { return FKind == cxbkDropDownButton && X >= GetWidth() - 15; }
    bool CursorOverButton();

    std::unique_ptr<TControlCanvas> FControlCanvas;
    std::unique_ptr<TcxCanvas> FCanvas;
    std::unique_ptr<TcxButtonColors> FColors;
    std::unique_ptr<TcxButtonGlyph> FGlyph;
    std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
    TcxButtonKind FKind = cxbkStandard;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    TPopupMenu* FDropDownMenu = nullptr;
    TComponent* FPopupMenu = nullptr;
    bool FIsPressed = false;
    bool FIsFocused = false;
    bool FIsDefault = false;
    bool FIsHot = false;
    bool FIsMouseClick = false;
    bool FLockDown = false;
    bool FMenuVisible = false;
    bool FDestroying = false;
    bool FDropDownRequested = false;
};

class TcxButton : public TcxCustomButton {
    LORVANE_CLASS(TcxButton, TcxCustomButton)
public:
    using TcxCustomButton::TcxCustomButton;
};
