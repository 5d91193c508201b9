/*
 * Declares how an editor gets from a value to the screen and back. CreateViewData and
 * InitializeViewData give the editor a view data built on its properties and style; the view
 * data's Calculate takes canvas, bounds and mouse state and fills a view info, which then paints
 * without computing layout again. Input comes the other way, from the inner edit through
 * InnerEditChanged into the editor's change events, validation and posting, with the data binding
 * as the seam to stored data. The same view data and view info serve grid cells, so both carry
 * flags for in-place and cell use instead of relying on an editor being there. Most virtual
 * operations have neutral bodies here, and an editor kind overrides those it needs.
 */
#pragma once
// The editor model every editor kind stands on: the view info that paints an
// editor or a grid cell with its buttons, the view data that lays it out from
// properties, style and mouse state, the data binding seam, the editor
// control itself (value, change events, validation, posting, keys, mouse,
// focus, in-place activation, repository items, size and painting), and the
// list of in-place editors a grid keeps.

#include <memory>
#include <vector>

#include "ui/data/cxDataUtils.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxEditRepository.h"
#include "ui/foundation/cxEditStyle.h"

class TcxCustomEdit;
class TcxCustomEditData;
class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
class TcxTimer;

// A view info calculated to measure an editor spans this extent: large enough
// for any layout, small enough that frames, shadows and buttons added to it
// never overflow.
constexpr int cxEditUnboundedExtent = 1 << 29;

// ---- the inner edit -----------------------------------------------------------------------

// The window control an editor places inside itself while a value is typed.
class IcxCustomInnerEdit {
public:
    // The interface is not a window itself, so parenting, bounds or handle work that it does not
    // offer must go through the control returned here.
    virtual TWinControl* GetControl() = 0;
    virtual Variant GetEditValue() = 0;
    virtual void SetEditValue(const Variant& Value) = 0;
    virtual TNotifyEvent GetOnChange() = 0;
    virtual void SetOnChange(const TNotifyEvent& Value) = 0;
    virtual bool GetReadOnly() = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual void LockBounds(bool Lock) = 0;
    virtual void SafelySetFocus() = 0;
    virtual void SetParent(TWinControl* Value) = 0;

protected:
    // Protected and not virtual, so nobody can delete an inner edit through this interface. Its
    // lifetime belongs to the component that implements it, and code holding an IcxCustomInnerEdit
    // pointer merely borrows it.
    ~IcxCustomInnerEdit() = default;
};

// ---- view info ----------------------------------------------------------------------------

class TcxEditButtonViewInfo : public TPersistent {
    // Holds what one button needs to be drawn, in plain public fields. A new field that affects
    // the look has to be covered by Assign and by the comparison with the previous state as well,
    // or a button could keep showing stale pixels.
    LORVANE_CLASS(TcxEditButtonViewInfo, TPersistent)
public:
    TcxEditButtonViewInfo() = default;
    void Assign(TPersistent* Source) override;
    // Empty when nothing that shows changed since Prev; the caller owns it.
    virtual HRGN ChangedRegion(TcxEditButtonViewInfo* Prev);
    virtual bool Repaint(TWinControl* Control, TcxEditButtonViewInfo* Prev, const TPoint& Offset);

    TRect Bounds{};
    TColor BackgroundColor = clBtnFace;
    String Caption;
    bool Default = false;
    bool Gradient = false;
    bool InPlace = false;
    TcxEditButtonKind Kind = bkDown;
    bool LeftAlignment = false;
    bool LeftEdge = false;
    bool Native = false;
    bool RightEdge = false;
    TcxEditButtonPhase State = ebsNormal;
    TcxEditButtonStyle ButtonStyle = btsDefault;
    TColor TextColor = clBtnText;
    bool Transparent = false;
    String VisibleCaption;
    bool PartiallyTransparent = false;
    bool DropDownOnly = false;
    int ThemePart = 0;
    int ThemeState = 0;
    // A borrowed pointer: this class declares no destructor that would free it. Whoever supplies
    // the bitmap must keep it alive as long as this view info may be painted.
    TBitmap* Glyph = nullptr;
    bool EraseBackground = false;
    int ButtonIndex = 0;
    bool Stretchable = true;
    TRect VisibleBounds{};
    int Width = 0;

private:
    bool DiffersFrom(const TcxEditButtonViewInfo* Prev) const;
};

using TcxEditDrawBackgroundEvent = std::function<void(TcxCustomEditViewInfo* Sender, TcxCanvas* Canvas, bool& Done)>;
using TcxEditDrawButtonEvent =
    std::function<void(TcxCustomEditViewInfo* Sender, TcxCanvas* Canvas, bool& Done, int Index)>;
using TcxEditDrawButtonBackgroundEvent =
    std::function<void(TcxCustomEditViewInfo* Sender, TcxCanvas* Canvas, bool& Done, int Index, const TRect& R)>;

// The calculated picture of one editor or cell. The view data writes it and the paint methods read
// it, so a change to a field here shows up at the next paint and is lost at the next calculation
// if that writes the field again.
class TcxCustomEditViewInfo : public TcxContainerViewInfo {
    LORVANE_CLASS(TcxCustomEditViewInfo, TcxContainerViewInfo)
public:
    TcxCustomEditViewInfo() = default;
    ~TcxCustomEditViewInfo() override;

    // Converts by number, not by name. The members of TcxEditBorderStyle must keep the same values
    // as their counterparts in TcxContainerBorderStyle; inserting a member in just one of the two
    // would make editors draw the wrong frame without a compile error.
    TcxContainerBorderStyle GetFrameStyle() const override { return static_cast<TcxContainerBorderStyle>(BorderStyle); }
    void InternalPaint(TcxCanvas* ACanvas) override;
    void Assign(TObject* Source) override;
    HRGN ChangedRegion(TcxContainerViewInfo* Old) override;
    void ShiftBy(int DX, int DY) override;
    virtual void InternalDrawButton(TcxCanvas* Canvas, int Index);
    // A descendant with more state per button returns its own class here. That class must descend
    // from TcxEditButtonViewInfo, since ButtonsInfo holds its entries by that type.
    virtual TClass GetButtonViewInfoClass() const { return ClassOf<TcxEditButtonViewInfo>(); }
    // The default asks for a repaint on each state change. An override may return false when hot,
    // focused and normal look the same, which spares flicker.
    virtual bool NeedsRepaintOnStateChange() const { return true; }
    // Virtual so that a descendant can react to the handler being set. An override must still call
    // this one, because HasCustomBackground tests the private field that is stored here.
    virtual void SetOnDrawBackground(const TcxEditDrawBackgroundEvent& Event) { FOnDrawBackground = Event; }
    virtual void PaintButton(TcxCanvas* Canvas, int Index);
    virtual void PaintButtonBorder(TcxCanvas* Canvas, int Index, TcxEditButtonStyle ButtonStyle, const TRect& R);
    virtual void DrawButtonContent(TcxCanvas* Canvas, int Index, const TRect& ButtonRect, const TRect& ContentRect,
                                   TColor ContentColor, TColor BkColor);
    virtual bool HasHotButton() const;
    virtual bool IsHotTrackPoint(const TPoint& P) const;
    virtual bool NeedShowHint(TcxCanvas* Canvas, const TPoint& P, String& Text, bool& IsMultiLine, TRect& TextRect);
    virtual bool NeedShowHintEx(TcxCanvas* Canvas, const TPoint& P, const TRect& VisibleBounds, String& Text,
                                bool& IsMultiLine, TRect& TextRect);
    virtual void PrepareTextFont(TCanvas*) {}
    virtual void Repaint(TWinControl* Control, TcxCustomEditViewInfo* Prev);
    virtual bool InvalidateChanges(TWinControl* Control, const TRect& InnerEditRect, TcxCustomEditViewInfo* Prev);

    void ResizeButtonList(int Count);
    int GetButtonCount() const { return static_cast<int>(ButtonsInfo.size()); }
    // Bounds-checked: at() throws std::out_of_range for a bad index. PressedButton and HotButton
    // are -1 when there is no such button, and -1 turns into a huge unsigned index here, so test
    // for it before passing either of them in.
    TcxEditButtonViewInfo* GetButton(int Index) const { return ButtonsInfo.at(Index).get(); }
    void DrawButtons(TcxCanvas* Canvas);
    void DrawButtonBackground(TcxCanvas* Canvas, int Index, const TRect& R, TColor Color);
    void DrawPartBackground(TcxCanvas* Canvas, const TRect& R, const TRect& InnerR, bool IncludeInner);
    bool DrawCustomBackground(TcxCanvas* Canvas);
    bool HasCustomBackground() const { return static_cast<bool>(FOnDrawBackground); }
    int GetBackgroundKind() const;
    bool IsBackgroundTransparent() const;
    bool IsTransparent() const;

    // Empty until assigned, and calling an empty std::function throws std::bad_function_call, so
    // test the handler before invoking it. The same goes for OnDrawButtonBackground.
    TcxEditDrawButtonEvent OnDrawButton;
    TcxEditDrawButtonBackgroundEvent OnDrawButtonBackground;
    // Null unless someone sets it, so drawing code has to cope with a view info that has no editor
    // behind it, as for a grid cell.
    TcxCustomEdit* Edit = nullptr;
    bool DrawingButtons = false;
    TcxEditBorderStyle BorderStyle = ebsNone;
    // Owns the buttons. Since each entry is a separate heap object, a pointer from GetButton
    // survives growth of the vector but dangles once its entry is dropped. The unique_ptr entries
    // also rule out plain copying, so state moves between view infos by Assign.
    std::vector<std::unique_ptr<TcxEditButtonViewInfo>> ButtonsInfo;
    // Borrowed: properties have their own owner, which must outlive any use of this view info.
    TcxCustomEditProperties* EditProperties = nullptr;
    bool Enabled = true;
    bool Focused = false;
    TFont* Font = nullptr;
    bool EraseBackground = false;
    bool InnerEditVisible = false;
    TRect InnerEditRect{};
    bool PaintCopy = false;
    bool IsInnerControl = false;
    bool Designing = false;
    bool InPlace = false;
    bool IsCell = false;
    int PaintOptions = 0;
    TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
    TPoint DrawingOffset{};
    // An index into ButtonsInfo, or -1 for none. After the button list shrinks an old index may
    // lie past its end, so it has to be set anew along with the buttons.
    int PressedButton = -1;
    int HotButton = -1;
    TRect FrameInnerRectCopy{};
    TColor TextColor = clWindowText;
    bool Transparent = false;
    HWND WindowHandle = nullptr;
    bool MouseStateChanged = false;
    bool HasInPlaceBorder = false;

private:
    TcxEditDrawBackgroundEvent FOnDrawBackground;
};

// Paints a cell's view info at its place although it was calculated at the origin.
void PaintEditViewInfoAtOrigin(TcxCustomEditViewInfo* ViewInfo, TcxCanvas* Canvas);

// ---- editor drawing ----------------------------------------------------------------------

void DrawEditBackground(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, bool FillContent = true,
                        int NativeContentMode = 0);
// R is taken by value, so the routine can shrink it while drawing borders without disturbing the
// caller's rectangle.
void DrawEditButton(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, TcxEditButtonStyle ButtonStyle,
                    TRect R);
void DrawEditButtonContent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, const TRect& ButtonRect,
                           const TRect& ContentRect, TColor ContentColor, TColor BkColor);
int CalculateEditButtonWidth(TcxCanvas* Canvas, TcxEditButtonViewInfo* ButtonViewInfo);
void CalculateEditButtonNativeInfo(TcxEditButtonViewInfo* ButtonViewInfo);
int GetEditButtonVerticalBorders(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo);
bool HasEditShadow(TcxCustomEditViewData* ViewData);
int NativeTextContentHeightCorrection(TcxCustomEditProperties* Properties, bool InPlaceMode);

// ---- view data ----------------------------------------------------------------------------

struct TcxEditContentParams {
    // Like TextOffsets below, four separate distances stored in a TRect and not a rectangle. Right
    // and Bottom count inward from their own edges, so Width or Height of it would mean nothing.
    TRect ContentMargins{};
    TRect TextOffsets{};   // left, top, right, bottom
    bool Flag = false;
    int ExtraTextWidth = 0;
    int ExtraTextHeight = 0;
};

// Limits for measuring an editor. Height and Width start at -1, which no real extent has, so a
// dimension left open can be told from a requested size of 0.
struct TcxEditSizeProperties {
    int Height = -1;
    int MaxLineCount = 0;
    int Width = -1;
};

using TcxEditGetDefaultButtonWidthEvent = std::function<void(TcxCustomEditViewData* Sender, int AIndex, int& AWidth)>;
using TcxEditGetDisplayTextEvent = std::function<void(TcxCustomEditViewData* Sender, String& AText)>;

// Turns properties, style and mouse state into a filled view info. It is set up first through its
// public fields and then asked to calculate, so fields such as Bounds, Enabled, Focused and
// InnerEdit must be right before the call.
class TcxCustomEditViewData : public TPersistent {
    LORVANE_CLASS(TcxCustomEditViewData, TPersistent)
public:
    // Properties and style are kept as raw pointers and not taken over, so both must outlive this
    // object. The in-place mode is fixed here for good: there is a getter for it but no setter.
    TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle, bool AInPlaceMode);

    virtual void CalculateButtonNativeInfo(TcxEditButtonViewInfo* ButtonViewInfo);
    virtual bool CanPressButton(TcxCustomEditViewInfo*, int) { return true; }
    virtual TcxContainerStateFlags GetContainerState(const TRect& Bounds, const TPoint& MousePos,
                                                     TcxContainerMouseButton Button, TShiftState Shift,
                                                     bool IsMouseEvent);
    virtual void GetTextOffsets(TRect& R);
    virtual void PrepareData();
    virtual bool InitContentParams(TcxEditContentParams& Params);
    virtual void ClearState();
    // The base knows no value format, so it yields an empty text for any value, 42 as well as
    // Null. Editor kinds that show text must override this, or their cells stay blank.
    virtual void EditValueToDisplayText(const Variant&, String& Text) { Text.clear(); }
    virtual void GetEditConstantPartSize(TcxCanvas* Canvas, bool InPlaceMode, const TcxEditSizeProperties& SizeProperties,
                                         TSize& MinContentSize, TcxCustomEditViewInfo* ViewInfo, TSize& Size);
    // The base has no content of its own and measures 0 by 0, leaving just the constant part of
    // the editor. The canvas, value and limits are there for overrides.
    virtual void GetEditContentSize(TcxCanvas*, const Variant&, const TcxEditSizeProperties&, TSize& Size)
    {
        Size = TSize{0, 0};
    }
    virtual bool IsButtonDrawnPressed(TcxCustomEditViewInfo*, int) { return false; }
    virtual void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                           TcxContainerMouseButton Button, TShiftState Shift, TcxCustomEditViewInfo* ViewInfo,
                           bool IsMouseEvent);
    // R is passed by reference and may come back changed. Keep a copy first if the original
    // rectangle is still needed afterwards, for example for the next button.
    virtual void CalculateButtonBounds(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, TRect& R);
    virtual void CalculateButtonsViewInfo(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                                          TcxContainerMouseButton Button, TShiftState Shift,
                                          TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent);
    virtual void CalculateButtonViewInfo(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, TRect& R);
    virtual void EditValueToDrawValue(TcxCanvas*, const Variant&, TcxCustomEditViewInfo*) {}
    virtual TColor GetBorderColor();
    virtual void GetBorderExtent(TRect& R);
    virtual TcxEditBorderStyle GetBorderStyle();
    virtual void GetButtonsExtent(TcxCanvas* Canvas, TRect& R);
    virtual void GetClientExtent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, TRect& R);
    // Measures what does not depend on the value, which is why it takes no Variant;
    // CalculateEditContentSize gets the value and measures the rest. Keep value-dependent sizes
    // out of this one, since it has no way to see them.
    virtual void CalculateEditConstantPartSize(TcxCanvas* Canvas, const TcxEditSizeProperties& SizeProperties,
                                               TSize& MinContentSize, TcxCustomEditViewInfo* ViewInfo, TSize& Size);
    virtual void CalculateEditContentSize(TcxCanvas* Canvas, const Variant& Value,
                                          const TcxEditSizeProperties& SizeProperties, TSize& Size);
    virtual void GetTextExtraSize(TSize& Size);
    virtual bool HasShadow();
    // Static, so it can be asked with a look and feel alone, before any view data exists.
    static bool UsesNativeStyle(TcxLookAndFeel* LookAndFeel);

    void CalculateInRect(TcxCanvas* Canvas, const TRect& R, const TPoint& MousePos, TcxContainerMouseButton Button,
                         TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent);
    void CalculateBordersAndColors(TcxCustomEditViewInfo* ViewInfo);
    void FormatDisplayText(const Variant& EditValue, String& Text);
    void GetEditSize(TcxCanvas* Canvas, const Variant& Value, const TcxEditSizeProperties& SizeProperties,
                     TcxCustomEditViewInfo* ViewInfo, TSize& Size);
    // Belongs with the editor's own GetCaptureButtonIndex, where -1 stands for no captured button.
    int GetCaptureButtonIndex() const;
    bool IsEditFocusedForDisplay() const;
    int GetPaintFlags() const;
    TcxCustomEditStyle* GetStyle() const { return FStyle; }
    // Replaces the pointer without freeing the former style and without recalculating anything. A
    // view info filled earlier keeps the old colors and borders until it is calculated again.
    void SetStyle(TcxCustomEditStyle* Value) { FStyle = Value; }
    int QueryDefaultButtonWidth(int Index);
    TcxCustomEditProperties* GetProperties() const { return FProperties; }
    bool GetInPlace() const { return FInPlace; }

    uint8_t DrawValueFlag = 0;
    // Positions of the outermost buttons in the left and right groups, with -1 for a group that
    // has none. Button indexes start at 0, so a test for at least 0 tells whether there is such a
    // button.
    int LeftLeftButton = -1, LeftRightButton = -1, RightLeftButton = -1, RightRightButton = -1;
    // Optional like OnGetDisplayText: test it before the call. The handler answers by changing
    // AWidth, so the argument must hold a sensible width beforehand in case the handler leaves it
    // alone.
    TcxEditGetDefaultButtonWidthEvent OnGetDefaultButtonWidth;
    TcxEditGetDisplayTextEvent OnGetDisplayText;
    TcxCustomEdit* Edit = nullptr;
    HWND WindowHandle = nullptr;
    TRect Bounds{};
    bool ButtonsOnly = false;
    int VisibleButtonCount = 0;
    TcxContainerStateFlags ContainerState;
    TRect InPlaceBorderExtent{};
    bool Enabled = true;
    bool Focused = false;
    TWinControl* HScrollBar = nullptr;
    TWinControl* VScrollBar = nullptr;
    // Borrowed from the editor, and null when there is no inner edit. The interface's protected
    // destructor keeps it from being deleted through this pointer.
    IcxCustomInnerEdit* InnerEdit = nullptr;
    bool Designing = false;
    bool IsCell = false;
    bool DataDisplayTextUnused = false;
    TAlignment HorzAlignment = taLeftJustify;
    TcxEditVertAlignment VertAlignment = taTopJustify;
    bool NativeStyle = false;
    bool ActiveOrHot = false;
    int PaintOptions = 0;
    // 536870912 is 1 << 29, the same number as cxEditUnboundedExtent, so both start out as no
    // limit in practice. Up to three such values still add up within a 32-bit int (1610612736),
    // while four would overflow, so take care when summing or multiplying them.
    int MaxRowCount = 536870912, MaxTextWidth = 536870912;
    // A copy by value, separate from the editor's FContentParams. Changing one leaves the other as
    // it was.
    TcxEditContentParams ContentParams;

private:
    // PrevPressed is the index of the button that was pressed before this calculation. It comes in
    // as an argument because the view info's own PressedButton is being worked out anew.
    void CalculateButtonStates(TcxCustomEditViewInfo* ViewInfo, const TPoint& MousePos,
                               TcxContainerMouseButton Button, TShiftState Shift, int PrevPressed);
    TcxCustomEditProperties* FProperties;
    TcxCustomEditStyle* FStyle;
    bool FInPlace;
};

// ---- classes of editors and inner edits ----------------------------------------------------

// An inner-edit class makes a window control with the inner-edit interface,
// owned by the editor.
using TcxInnerEditClass = TWinControl* (*)(TComponent* AOwner);
// Pass the instantiation itself as a TcxInnerEditClass, as in NewInnerEditOf<T>. T must derive
// from TWinControl and have a constructor taking a TComponent pointer; since the result is typed
// as a plain TWinControl, the compiler does not check that T offers IcxCustomInnerEdit too.
template <typename T>
TWinControl* NewInnerEditOf(TComponent* AOwner)
{
    // Nothing here keeps the pointer: the owner frees the control together with its other
    // components. With a null owner the caller would have to free it.
    return new T(AOwner);
}

// ---- data binding --------------------------------------------------------------------------

class TcxEditDataBinding : public TPersistent {
    LORVANE_CLASS(TcxEditDataBinding, TPersistent)
public:
    using TCreateArg = TComponent*;   // the edit
    // Takes a TComponent, as TCreateArg says, although FEdit is a TcxCustomEdit. Pass an editor
    // and nothing else.
    explicit TcxEditDataBinding(TComponent* AEdit);
    ~TcxEditDataBinding() override;
    TPersistent* GetOwner() override;

    virtual bool CanModify() { return true; }
    virtual void DefaultValuesChanged();
    virtual void GetDisplayValue(Variant& Value);
    virtual bool DataModified();
    virtual void GetStoredValue(Variant& Value);
    virtual void Reset();
    virtual void SetDisplayValue(const Variant& Value);
    virtual bool BeginEditing() { return true; }
    // Does nothing: without a data source the value simply stays in the editor. A descendant that
    // lets BeginEditing succeed on real data must override this, or posted values get lost.
    virtual void StoreValue(const Variant&) {}
    virtual bool IsEditorDesigning();
    virtual bool ExecuteAction(TObject*) { return false; }
    virtual bool UpdateAction(TObject*) { return false; }
    virtual void UpdateDisplayValue();
    virtual void RefreshUnboundDisplay() {}

    IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const;
    bool IsDataAvailable() const;
    TcxCustomEdit* GetEdit() const { return FEdit; }

protected:
    // Descendants bound to data give their own provider.
    TcxEditDataBinding(TComponent* AEdit, TcxCustomEditDefaultValuesProvider* AProvider);

private:
    // A back pointer that is not owned. The editor owns its binding through FDataBinding, so
    // owning it from here too would be a cycle.
    TcxCustomEdit* FEdit;
    // Owned, so the pointer handed out by GetDefaultValuesProvider must not be freed by its
    // receiver or kept past the life of the binding.
    std::unique_ptr<TcxCustomEditDefaultValuesProvider> FProvider;
};

// Declared for containers of lists; adds nothing to the data layer's binding.
class TcxDataBinding : public TcxCustomDataBinding {
public:
    using TcxCustomDataBinding::TcxCustomDataBinding;
};

// ---- the editor control ------------------------------------------------------------------

// The classes an editor kind is made of. A constructor cannot ask its own
// virtual operations, so each kind names them when it constructs its base.
struct TcxEditClasses {
    TClass Properties;
    TcxInnerEditClass InnerEdit;   // nullptr for none
    TClass DataBinding;
    TcxContainerStyleClass Style;
    TClass ViewInfo;
};
TcxEditClasses DefaultEditClasses();

using TcxEditEditingEvent = std::function<void(TObject* Sender, bool& CanEdit)>;
using TcxEditAfterKeyDownEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// Three roles meet here: a container that paints and takes input, a listener told when a
// repository item changes or goes away, and the sender for validation. The value has a public side
// of fixed methods such as SetEditValue and a virtual side such as AssignEditValue; descendants
// change the behaviour through the virtual side, so that all callers are served alike.
class TcxCustomEdit : public TcxContainer, public IcxEditRepositoryItemListener, public IcxEditValidation {
    LORVANE_CLASS(TcxCustomEdit, TcxContainer)
public:
    explicit TcxCustomEdit(TComponent* AOwner);
    ~TcxCustomEdit() override;

    // ---- value, change events, validation and posting ----
    virtual void EndPosting() { FPosting = false; }
    // Sets a plain flag, not a count. After Begin, Begin, End the editor already reports that it
    // is not posting, so pairs must not be nested.
    virtual void BeginPosting() { FPosting = true; }
    virtual bool CanModify();
    virtual void InnerEditChanged(TObject* Sender);
    virtual void DoOnChange();
    virtual void DoOnEditValueChanged();
    virtual void FormatDisplayText(String& Text) { Text.clear(); }
    // The one place to override when the current value differs from the stored one, for instance
    // while text is being typed. GetEditValue goes through it, so callers see the override.
    virtual void GetEditValueInto(Variant& Value) { Value = FEditValue; }
    virtual void HandleValidationError(const String& ErrorText);
    virtual bool CanEdit() { return true; }
    virtual void InternalSetDisplayValue(const Variant&) {}
    virtual void InternalSetEditValue(const Variant& Value, bool ValidateEditValue);
    virtual void SetValidatedDisplayValue(const Variant& Value);
    virtual bool EditValueStored() { return !VarIsNull(FEditValue); }
    virtual void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused);
    virtual void RevertEditValue();
    // False means the text was not taken. Editors that can turn a text into a value override this
    // and return true on success.
    virtual bool TrySetDisplayText(const String&) { return false; }
    virtual void AssignEditValue(const Variant& Value);
    virtual void ChangeEditValue(const Variant& Value);
    // Empty, as are the synchronizing operations after it, because the base has no text to keep in
    // step. An editor with an inner edit overrides them, or the inner window and the value drift
    // apart.
    virtual void SetInnerEditDisplayValue(const Variant&) {}
    virtual void SynchronizeDisplayValue() {}
    virtual void ResyncEditValue() {}
    virtual void UpdateDrawValue() {}
    // Assigns Null by the same virtual path as SetEditValue, so whatever AssignEditValue does for
    // a normal assignment also happens on clearing. EditValueStored reports false once FEditValue
    // is Null.
    virtual void Clear() { AssignEditValue(Null()); }
    virtual bool Deactivate();
    // Leaves the output Variant untouched, so a caller sees whatever it held before. Initialize it
    // before calling.
    virtual void DisplayValueToEditValue(const Variant&, Variant&, bool) {}

    Variant GetEditValue() { Variant V; GetEditValueInto(V); return V; }
    void SetEditValue(const Variant& Value) { AssignEditValue(Value); }
    bool DoEditing();
    void FireChange();
    void DoEditValueChanged();
    void DoUserChange();
    bool ValidateEdit(bool RaiseOnError);
    void PostEditValue(bool ValidateFirst = false);
    bool CanPostEditValue();
    // Each call with true needs a later call with false, also on paths left by an exception. Pass
    // false for InvokeChangedOnUnlock when the suppressed changes should not be announced on
    // release.
    void LockChangeEvents(bool Lock, bool InvokeChangedOnUnlock = true);
    void LockClick(bool Lock);
    void LockEditValueChanging(bool Lock);
    void SetEditModified(bool Value);
    void SetModifiedAfterEnter(bool Value);
    bool GetEditModified() const { return FEditModified; }
    bool GetModifiedAfterEnter() const { return FModifiedAfterEnter; }
    bool IsValidated() const { return FValidated; }
    bool IsPosting() const { return FPosting; }
    // The editor is asking whether it may change its value.
    bool IsInDoEditing() const { return FInDoEditing; }
    // Pair with RestoreModified. Code that changes the value for its own purposes can put both
    // modified flags back afterwards, so that the user does not appear to have edited anything.
    void SaveModified();
    void RestoreModified();
    bool IsFocusedForDisplay();
    void Click() override;
    void DoClosePopup(int Reason);
    bool HasOnChange() const;
    bool HasOnEditValueChanged() const;

    // ---- keys, mouse, focus, activation, clipboard ----
    virtual bool IsEditKey(WORD, TShiftState) { return false; }
    virtual bool IsEditChar(char32_t) { return false; }
    virtual void ClickDefaultButton();
    virtual void DoButtonClick(int ButtonIndex);
    virtual void DoButtonDown(int) {}
    virtual void DoButtonUp(int) {}
    virtual void DoEditKeyDown(WORD& Key, TShiftState Shift);
    // The result of FilterEditChar is dropped on purpose of the reference: what counts for the
    // caller is the value the filter leaves in Key.
    virtual void DoEditKeyPress(char32_t& Key) { FilterEditChar(Key); }
    virtual void DoEditKeyUp(WORD&, TShiftState) {}
    virtual void HandleTabKey(TShiftState) {}
    // Null means that this kind keeps no edit data between activations. A kind that does returns a
    // descendant of TcxCustomEditData.
    virtual TClass GetEditDataClass() const { return nullptr; }
    virtual void ResetEditData() {}
    virtual bool IsFocusedOrActive();
    virtual bool HandlesKeyBeforeContainer(WORD Key, TShiftState Shift);
    virtual bool AcceptsChar(char32_t Key);
    virtual void ProcessViewInfoChanges(TcxCustomEditViewInfo* OldViewInfo, bool IsMouseEvent);
    virtual bool ForwardsActivationKey(char32_t) { return true; }
    virtual bool AllowsEditKey(WORD& Key, TShiftState Shift);
    virtual bool FilterEditChar(char32_t& Key);
    virtual bool HandlesNavigationKeys() { return false; }
    virtual void Activate(TcxCustomEditData*& EditData);
    virtual void ActivateByKey(char32_t Key, TcxCustomEditData*& EditData);
    virtual void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& EditData);
    // While an activation by key runs, the inner window's messages pass
    // through InnerEditWndProc first, so that an editor can treat the focus
    // and the first typed character apart from ordinary editing.
    virtual void InnerEditWndProc(TMessage& Message);
    virtual void HookInnerEditWndProc();
    virtual void UnhookInnerEditWndProc();
    virtual void CopyToClipboard() {}
    virtual void CutToClipboard() {}
    virtual bool HasWindow(HWND Wnd);
    virtual void PasteFromClipboard() {}
    virtual void SelectAll() {}
    virtual bool SyncsDisplayOnFocusChange() { return true; }
    void DoAfterKeyDown(WORD& Key, TShiftState Shift);
    bool CanUseMouseWheel(TShiftState Shift);
    int GetCaptureButtonIndex() const { return FCaptureButtonIndex; }
    TcxCustomEditData* GetEditData() const { return FEditData; }

    // ---- construction, properties, repository, size, painting ----
    void GetBorderExtent(TRect& R) override;
    TcxContainerStyleValues GetHiddenStyleValues() const override;
    bool IsTransparentBackground() const override;
    bool RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                          bool IsMouseEvent) override;
    void AdjustInnerControl() override;
    bool HandlesTabItself() const override { return true; }
    bool IsNativeStyle() override;
    void FocusInnerControl() override;
    bool InPlaceMode() const override { return FInPlace; }
    virtual void AdjustInnerEditPosition();
    // In place, the cell decides the size, so this is false even though FAutoSize starts out true.
    // GetAutoSize returns the bare setting; layout code should ask this one.
    virtual bool AutoSizeAllowed() const { return !FInPlace && FAutoSize; }
    virtual bool CanAutoWidth();
    virtual TcxCustomEditViewData* CreateViewData();
    virtual void GetEditSizeProperties(TcxEditSizeProperties& SizeProperties);
    virtual void InitializeInnerEdit();
    virtual void InitializeViewData(TcxCustomEditViewData* ViewData);
    virtual bool IsChildControlDC(HDC) { return false; }
    virtual bool CanClickWhileLoading() { return false; }
    virtual bool HasNativeParentBackground() const { return false; }
    // The same split as for auto size: an in-place editor is never transparent by this test,
    // whatever GetTransparent says.
    virtual bool IsTransparent() const { return !FInPlace && FTransparent; }
    virtual void PaintCopy();
    // Shares its name with the repository listener's method below, and the static type of the
    // argument picks between them. Overriding just one in a descendant hides the other for calls
    // made through that descendant.
    virtual void PropertiesChanged(TObject* Sender);
    virtual bool IsEffectivelyReadOnly();
    virtual void RepositoryItemChanged() {}
    virtual void RepositoryItemChanging() {}
    virtual void SetAutoSize(bool Value);
    virtual bool IsInnerEditShown() { return false; }
    virtual bool IsRepositoryItemAcceptable(TcxEditRepositoryItem* Item);

    // Reads with the settings' change callback detached; Loaded attaches it
    // again and applies the settings once.
    void ReadState(TReader* Reader) override;
    // "Height" and "Width" are stored only where the edit does not size
    // itself to its content.
    void DefineProperties(TFiler* Filer) override;
    // The editor's own settings. For the settings in effect, which a repository item can supply,
    // use GetActiveProperties.
    TcxCustomEditProperties* GetProperties() const { return FProperties.get(); }
    TcxCustomEditProperties* CurrentProperties() { return InternalGetActiveProperties(); }
    TcxCustomEditProperties* InternalGetActiveProperties();
    TcxCustomEditProperties* GetActiveProperties() { return InternalGetActiveProperties(); }
    TcxEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
    void SetRepositoryItem(TcxEditRepositoryItem* Value);
    TcxEditDataBinding* GetDataBinding() const { return FDataBinding.get(); }
    IcxCustomInnerEdit* GetInnerEdit() const { return FInnerEdit; }
    // An unchecked cast, like the two after it. It holds as long as the style and view info
    // classes named in TcxEditClasses descend from the edit versions. These methods hide those of
    // TcxContainer and are not virtual, so a call through a TcxContainer pointer yields the
    // container types.
    TcxCustomEditStyle* GetActiveStyle() { return static_cast<TcxCustomEditStyle*>(TcxContainer::GetActiveStyle()); }
    TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(TcxContainer::GetStyle()); }
    TcxCustomEditViewInfo* GetViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(TcxContainer::GetViewInfo()); }
    void CalculateAutoSize(int& Width, int& Height);
    void CalculateViewInfo(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift, bool IsMouseEvent);
    void CalculateViewInfoAtCursor();
    int GetButtonIndexAt(const TPoint& P);
    int GetDefaultButtonIndex();
    bool IsDataBound();
    bool IsPaintCopyMode() const;
    bool IsInnerEditUnavailable() const;
    bool GetAutoSize() const { return FAutoSize; }
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    const TcxEditContentParams& GetContentParams() const { return FContentParams; }

    // IcxEditRepositoryItemListener
    void ItemRemoved(TcxEditRepositoryItem* Sender) override;
    void PropertiesChanged(TcxEditRepositoryItem* Sender) override;
    // IcxEditValidation
    TObject* GetValidationSender() override { return this; }
    bool HasValidateHandler() override;
    void FireValidate(Variant& DisplayValue, String& ErrorText, bool& Error) override;
    String GetValidationDisplayText() override;

    TcxEditEditingEvent OnEditing;
    // Set by in-place containers: posts the value, and follows every key the
    // editor handled.
    TNotifyEvent OnPost;
    TcxEditAfterKeyDownEvent OnAfterKeyDown;

    // The inner edit hands its keys to the editor first.
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void GetWindowShapeBounds(TRect& R) override;
    void SetParent(TWinControl* AParent) override;

protected:
    TcxCustomEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    // The value as last set, before any typing.
    const Variant& StoredValue() const { return FEditValue; }
    // Editors whose value follows their typed text keep it here.
    void SetStoredValue(const Variant& Value) { FEditValue = Value; }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void DoEnter() override;
    void DoExit() override;
    void FocusChanged() override;
    void CreateHandle() override;
    void Loaded() override;
    void Paint() override;
    bool CanResize(int& NewWidth, int& NewHeight) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Dispatch(TMessage& Message) override;
    // An enabled button whose caption has the pressed accelerator clicks.
    void CMDialogChar(TMessage& Message) override;
    void HandleExit(bool CallInherited);

    bool FUserAction = false;

private:
    friend class TcxInplaceEditList;
    friend class TcxCustomEditData;
    void Initialize(const TcxEditClasses& Classes);
    void ActivationTimerTick(TObject* Sender);
    void ClearKeyWasPressed();

    // There is no setter, so just this class and its two friends can write it. It affects size,
    // transparency and layout, so it should be settled before the first calculation.
    bool FInPlace = false;
    TcxEditClasses FClasses;
    std::unique_ptr<TcxCustomEditProperties> FProperties;
    TcxEditRepositoryItem* FRepositoryItem = nullptr;
    std::unique_ptr<TcxEditDataBinding> FDataBinding;
    // The interface of a control that is owned as a component, so it is never deleted through this
    // pointer. Null when the editor kind names no inner edit class, so test it before use.
    IcxCustomInnerEdit* FInnerEdit = nullptr;
    // The inner window and its own procedure while the hook is in place.
    HWND FHookedInnerWnd = nullptr;
    // Meaningful just while FHookedInnerWnd is set; test that one first. Unhooking needs this
    // procedure to give the window back its own behaviour.
    WNDPROC FInnerEditSavedProc;
    bool FAutoSize = true;
    bool FTransparent = false;
    TcxEditContentParams FContentParams;
    bool FContentParamsFilled = false;
    bool FFirstParent = false;
    bool FInitialized = false;

    Variant FEditValue;
    Variant FPrevEditValue;
    bool FEditModified = false;
    bool FModifiedAfterEnter = false;
    bool FValidated = false;
    // A vector and not a single pair, so that saves can nest: the last one saved is the first one
    // restored. Each pair holds the two modified flags.
    std::vector<std::pair<bool, bool>> FSavedModified;
    int FClickLockCount = 0;
    int FEditValueChangingLockCount = 0;
    bool FPosting = false;
    bool FInDoEditing = false;
    // A count, so that nested locks work: after two locks and one unlock it is still 1 and events
    // stay held back.
    int FChangeEventsLockCount = 0;
    // A flag and not a count, like the next one. However many changes arrive during a lock, it can
    // remember just that there was one, so ten changes do not become ten late events.
    bool FPendingChange = false;
    bool FPendingEditValueChanged = false;
    bool FErrorFocusGuard = false;
    bool FEscHandled = false;
    int FCaptureButtonIndex = -1;
    // TcxTimer is merely forward-declared above, and unique_ptr needs the full type to destroy it.
    // Keep the constructors and destructor of this class in a source file that includes the
    // timer's header.
    std::unique_ptr<TcxTimer> FActivationClickTimer;
    bool FFocusedState = false;
    // Not owned here. The edit data refers back to the editor through FEdit, so when either one
    // goes away the other's pointer has to be cleared.
    TcxCustomEditData* FEditData = nullptr;
};

// Makes an editor of EditClass as a grid's in-place editor.
TcxCustomEdit* CreateInplaceEdit(TcxCustomEditClass EditClass, TComponent* Owner);

// ---- in-place edit list and edit data ------------------------------------------------------

class TcxCustomEditData : public TObject {
    LORVANE_CLASS(TcxCustomEditData, TObject)
public:
    using TCreateArg = TComponent*;   // the edit
    explicit TcxCustomEditData(TComponent* AEdit);
    ~TcxCustomEditData() override;
    void Clear();
    bool Cleared = false;
    TcxCustomEdit* GetEdit() const { return FEdit; }

private:
    TcxCustomEdit* FEdit;
    std::unique_ptr<TcxFreeNotificator> FNotificator;
};

// Keeps in-place editors for reuse, looked up by the properties they were made for, so that moving
// between cells need not build a new window each time. Creation goes through the virtual
// CreateEdit, so a descendant can supply editors of its own.
class TcxInplaceEditList : public TObject {
    LORVANE_CLASS(TcxInplaceEditList, TObject)
public:
    TcxInplaceEditList() = default;
    ~TcxInplaceEditList() override;
    // Copying is ruled out because the items are raw pointers: two lists would then hold and clean
    // up the same editors.
    TcxInplaceEditList(const TcxInplaceEditList&) = delete;
    TcxInplaceEditList& operator=(const TcxInplaceEditList&) = delete;

    virtual TcxCustomEdit* CreateEdit(TcxCustomEditProperties* Properties);
    TcxCustomEdit* GetEdit(TcxCustomEditProperties* Properties);
    TcxCustomEdit* GetEditByPropertiesClass(TClass PropertiesClass);
    void DropItem(TcxCustomEditProperties* Properties);
    // Index is a position in FItems. One obtained from FindItem is good just until the list next
    // changes, so look it up again after any insertion or removal.
    void RemoveItemAt(int Index);
    void Clear();
    int GetCount() const { return static_cast<int>(FItems.size()); }
    int FindItem(TcxCustomEditProperties* Properties) const;

private:
    // The properties pointer is the key and is compared by identity, so it must be dropped from
    // the list before those properties are destroyed. Otherwise a new object at the same address
    // could match an old editor.
    struct Item {
        TcxCustomEdit* Edit;
        TcxCustomEditProperties* Properties;
    };
    std::vector<Item> FItems;
};
