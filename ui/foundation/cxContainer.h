#pragma once
// The container: a custom-drawn control that hosts one inner window control
// (an edit box, a list box) and draws the frame, background and shadow around
// it. Its look comes from four state styles (normal, focused, disabled, hot);
// what a style does not set it takes from a shared style controller, and what
// nobody sets from per-style defaults. Also the small routines that
// containers, popups and inner controls share.

#include <memory>
#include <vector>

#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxControlUtils.h"
#include "platform/win/ScrollInfo.h"
#include "ui/foundation/dxThemeManager.h"

class TcxContainer;
class TcxContainerStyle;
class TcxContainerStyles;
class TcxStyleController;
class TcxCustomPopupWindow;

// ---- kinds and tables -----------------------------------------------------------------------

enum TcxContainerBorderStyle {
    cbsNone = 0, cbsSingle = 1, cbsThick = 2, cbsFlat = 3, cbs3D = 4, cbsUltraFlat = 5, cbsOffice11 = 6
};
enum TcxContainerStyleState { cssNormal = 0, cssFocused = 1, cssDisabled = 2, cssHot = 3 };

// A value index 0..31 is also its bit in a style's assigned values; editor
// styles add their own values after these ten.
enum TcxContainerStyleValue : int {
    csvBorderColor = 0, csvBorderStyle = 1, csvColor = 2, csvEdges = 3, csvFont = 4, csvHotTrack = 5,
    csvShadow = 6, csvTextColor = 7, csvTextStyle = 8, csvTransparentBorder = 9
};
using TcxContainerStyleValues = Set<TcxContainerStyleValue>;
constexpr int cxContainerStyleValueCount = 10;

enum TcxContainerStateFlag { csfNormal = 0, csfActive = 1, csfDisabled = 2, csfHot = 3 };
using TcxContainerStateFlags = Set<TcxContainerStateFlag>;

enum TcxContainerMouseButton { cmbNone = 0, cmbLeft = 1, cmbRight = 2, cmbMiddle = 3 };

constexpr int cxContainerShadowWidth = 3;
constexpr TColor cxContainerShadowColor = clBtnShadow;
// The private message a container posts to itself to lay its own scroll
// bars over the inner control's again.
constexpr UINT CM_UPDATESCROLLBARS = 0x8068;

// ---- interfaces -----------------------------------------------------------------------------

class IcxContainer {
public:
    virtual ~IcxContainer() = default;
    // The inner control, or the container itself without one.
    virtual TWinControl* GetInnerControl() = 0;
};

// An inner control that knows the container hosting it.
class IcxContainerInnerControl {
public:
    virtual ~IcxContainerInnerControl() = default;
    virtual TWinControl* QueryInnerControl() = 0;
    virtual TcxContainer* GetControlContainer() = 0;
};

// ---- container style ------------------------------------------------------------------------

// A style class is the routine that makes a style of it (styles are made
// with four arguments, more than a class reference carries).
using TcxContainerStyleClass = TcxContainerStyle* (*)(TPersistent* AOwner, bool AValueHolderMode,
                                                       TcxContainerStyle* ABaseStyle, TcxContainerStyleState AState);
template <typename T>
TcxContainerStyle* NewContainerStyleOf(TPersistent* AOwner, bool AValueHolderMode, TcxContainerStyle* ABaseStyle,
                                       TcxContainerStyleState AState)
{
    return new T(AOwner, AValueHolderMode, ABaseStyle, AState);
}
using TcxContainerStylesClass = TcxContainerStyles* (*)(TPersistent* AOwner, TcxContainerStyleClass AStyleClass);
template <typename T>
TcxContainerStyles* NewContainerStylesOf(TPersistent* AOwner, TcxContainerStyleClass AStyleClass)
{
    return new T(AOwner, AStyleClass);
}

using TcxContainerStyleChangedEvent = std::function<void(TObject* Sender)>;

class TcxContainerStyle : public TPersistent {
    LORVANE_CLASS(TcxContainerStyle, TPersistent)
public:
    TcxContainerStyle(TPersistent* AOwner, bool AValueHolderMode, TcxContainerStyle* ABaseStyle = nullptr,
                      TcxContainerStyleState AState = cssNormal);
    // Leaves its controller before its font and look-and-feel go.
    ~TcxContainerStyle() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override { return FOwner; }
    // The owner when it is a container.
    TcxContainer* GetContainer() const;
    TcxContainerStyle* GetBaseStyle() const { return FBaseStyle; }
    bool IsBaseStyle() const { return FBaseStyle == nullptr; }
    TcxContainerStyleState GetState() const { return FState; }
    bool GetValueHolderMode() const { return FValueHolderMode; }
    bool IsDestroying() const { return FDestroying; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    TcxContainerStyleValues GetAssignedValues() const { return FAssignedValues; }
    void SetAssignedValues(TcxContainerStyleValues Value);

    TColor GetBorderColor() const;
    void SetBorderColor(TColor Value);
    TcxContainerBorderStyle GetBorderStyle() const;
    void SetBorderStyle(TcxContainerBorderStyle Value);
    TColor GetColor() const { return ReadColor(); }
    void SetColor(TColor Value);
    TcxBorders GetEdges() const;
    void SetEdges(TcxBorders Value);
    TFont* GetFont() const;
    void SetFont(TFont* Value);
    bool GetHotTrack() const;
    void SetHotTrack(bool Value);
    TcxLookAndFeel* GetLookAndFeel() const;
    void SetLookAndFeel(TcxLookAndFeel* Value);
    bool GetShadow() const;
    void SetShadow(bool Value);
    // nil for the default controller, so that it is never written out.
    TcxStyleController* GetStyleController() const { return ReadStyleController(); }
    void SetStyleController(TcxStyleController* Value) { WriteStyleController(Value); }
    void SetTextColor(TColor Value);
    void SetTextStyle(TFontStyles Value);
    bool GetTransparentBorder() const;
    void SetTransparentBorder(bool Value);

    // The effective font with the effective text colour and style: what
    // painting uses.
    TFont* GetVisibleFont();
    // Finds a value's index by its name, in any letter case; -1 when unknown.
    int ValueIndexOfName(const String& Name) const;
    // Whether a form stream keeps the value: the style sets it itself, and
    // the container owning the style keeps it for the style's state.
    bool IsValueStored(TcxContainerStyleValue Value) const;

    TcxContainerStyleChangedEvent OnChanged;

    // The controller actually in use (the default one included).
    TcxStyleController* GetActiveStyleController() const;
    TcxStyleController* ReadStyleController() const;
    void WriteStyleController(TcxStyleController* Value);

    virtual void Changed();
    virtual void StyleControllerChanged();
    virtual void StyleControllerDestroying(TcxStyleController* AController);
    virtual TColor GetDefaultBorderColor() const;
    virtual TcxContainerBorderStyle GetDefaultBorderStyle() const;
    virtual TColor DefaultColorOf() const;
    virtual TcxBorders GetDefaultEdges() const { return cxBordersAll; }
    virtual bool GetDefaultHotTrack() const { return true; }
    virtual bool GetDefaultShadow() const { return false; }
    virtual TColor GetDefaultTextColor() const;
    virtual TFontStyles GetDefaultTextStyle() const;
    virtual bool GetDefaultTransparentBorder() const { return true; }
    virtual void StyleFontChanged(TObject* Sender);
    virtual TColor ReadColor() const;
    virtual TcxStyleController* GetDefaultStyleController() const;
    // Color as the container takes it for itself.
    virtual TColor GetEffectiveColor() const;
    virtual TColor GetTextColor() const;
    virtual TFontStyles GetTextStyle() const;
    virtual TcxContainerStyleValues GetNormalStyleOnlyValues() const;
    virtual int GetValueCount() const { return cxContainerStyleValueCount; }
    virtual bool GetValueName(int Index, String& Name) const;
    virtual bool HasBorder() const { return GetBorderStyle() != cbsNone; }
    // Whether the value is set here or by a controller in the chain.
    virtual bool HasAssignedValue(TcxContainerStyleValue Value) const;
    virtual void ResetToDefaults();

protected:
    // The style that sets the value: this one, else the same state's style
    // of the controller, and so on up the chain; nil when nobody does.
    const TcxContainerStyle* Resolve(TcxContainerStyleValue Value) const;
    const TcxContainerStyle* Normal() const { return FBaseStyle ? FBaseStyle : this; }
    TcxContainerStyle* Normal() { return FBaseStyle ? FBaseStyle : this; }
    // Sets a value's bit without telling anybody.
    void IncludeAssigned(TcxContainerStyleValue Value) { FAssignedValues.Include(Value); }
    void ExcludeAssigned(TcxContainerStyleValue Value) { FAssignedValues.Exclude(Value); }
    // Stores Value in Field unless already assigned with that value, then
    // sets the bit and tells of the change.
    template <typename T>
    void StoreValue(T& Field, const T& Value, TcxContainerStyleValue Bit)
    {
        if (FAssignedValues.Contains(Bit) && Field == Value) return;
        Field = Value;
        FAssignedValues.Include(Bit);
        Changed();
    }
    void UpdateFont();
    void Notify();

    TColor FBorderColor = clWindowFrame;
    TcxContainerBorderStyle FBorderStyle = cbsNone;
    TColor FColor = clWindow;
    TcxBorders FEdges = cxBordersAll;
    bool FHotTrack = true;
    bool FShadow = false;
    bool FTransparentBorder = true;
    TColor FTextColor = clWindowText;
    TFontStyles FTextStyle;

private:
    friend class TcxContainer;
    friend class TcxStyleController;
    bool ControllerChainHolds(TcxStyleController* AController) const;

    TPersistent* FOwner;
    bool FValueHolderMode;
    TcxContainerStyle* FBaseStyle;
    TcxContainerStyleState FState;
    TcxContainerStyleValues FAssignedValues;
    std::unique_ptr<TFont> FOwnFont;
    TFont* FFont = nullptr;
    std::unique_ptr<TFont> FVisibleFont;
    std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
    TcxStyleController* FStyleController = nullptr;
    int FUpdateCount = 0;
    bool FModified = false;
    bool FDestroying = false;
    int FFontAssignLock = 0;
};

// The four state styles of a container or controller, in state order; the
// state styles take what they do not set from the normal one.
class TcxContainerStyles : public TObject {
    LORVANE_CLASS(TcxContainerStyles, TObject)
public:
    TcxContainerStyles(TPersistent* AOwner, TcxContainerStyleClass AStyleClass);
    // The hot style goes first, the normal style last.
    ~TcxContainerStyles() override;

    TcxContainerStyle* StyleOfState(TcxContainerStyleState State) const { return FStyles[State].get(); }
    TcxContainerStyle* NormalStateStyle() const { return StyleOfState(cssNormal); }
    TcxContainerStyle* FocusedStateStyle() const { return StyleOfState(cssFocused); }
    TcxContainerStyle* DisabledStateStyle() const { return StyleOfState(cssDisabled); }
    TcxContainerStyle* HotStateStyle() const { return StyleOfState(cssHot); }
    void AssignStyleNormal(TcxContainerStyle* Value) { NormalStateStyle()->Assign(Value); }
    void AssignStyleFocused(TcxContainerStyle* Value) { FocusedStateStyle()->Assign(Value); }
    void AssignStyleDisabled(TcxContainerStyle* Value) { DisabledStateStyle()->Assign(Value); }
    void AssignStyleHot(TcxContainerStyle* Value) { HotStateStyle()->Assign(Value); }
    void SetOnChanged(const TcxContainerStyleChangedEvent& Handler);

private:
    std::unique_ptr<TcxContainerStyle> FStyles[4];
};

// A component whose four styles give values to every style that names it
// as controller and does not set them itself.
class TcxStyleController : public TComponent {
    LORVANE_CLASS(TcxStyleController, TComponent)
public:
    explicit TcxStyleController(TComponent* AOwner);
    // Every listening style falls back to the default controller first.
    ~TcxStyleController() override;

    TcxContainerStyle* Style() const { return FStyles->NormalStateStyle(); }
    TcxContainerStyle* GetStyle(TcxContainerStyleState State) const { return FStyles->StyleOfState(State); }
    TcxContainerStyles* GetStyles() const { return FStyles.get(); }
    int ListenerCount() const { return static_cast<int>(FListeners.size()); }
    bool IsDestroying() const { return FDestroying; }
    // Scales the shared font once in the controller's life, or asks the
    // controller of its normal style when its own font is not set here.
    void ScaleSharedFont(int M, int D);

    virtual void Changed();
    virtual void AttachStyle(TcxContainerStyle* AStyle);
    virtual TcxContainerStyleClass GetContainerStyleClass() const { return FStyleClass; }
    virtual TcxContainerStylesClass StylesClassOf() const { return FStylesClass; }
    virtual void DetachStyle(TcxContainerStyle* AStyle);

    TNotifyEvent OnStyleChanged;

protected:
    // Descendants name the classes of their styles here: a constructor
    // cannot ask its own virtual operations for them.
    TcxStyleController(TComponent* AOwner, TcxContainerStylesClass AStylesClass,
                       TcxContainerStyleClass AStyleClass);
    void Loaded() override;

private:
    TcxContainerStylesClass FStylesClass;
    TcxContainerStyleClass FStyleClass;
    std::unique_ptr<TcxContainerStyles> FStyles;
    std::vector<TcxContainerStyle*> FListeners;
    bool FDestroying = false;
    bool FFontScaled = false;
};

// The controller styles fall back to when they name none; nil until the
// editors' start-up installs one. The caller keeps ownership.
TcxStyleController* DefaultStyleController();
void SetDefaultStyleController(TcxStyleController* Value);

// ---- view info ------------------------------------------------------------------------------

class TcxContainerViewInfo : public TObject {
    LORVANE_CLASS(TcxContainerViewInfo, TObject)
public:
    TcxContainerViewInfo() = default;

    TcxContainerStateFlags State{csfNormal};
    int TrackState = 0;
    TRect ControlBounds;
    TRect FrameInnerRect;
    TRect InnerControlRect;
    TcxContainerBorderStyle FrameStyle = cbsNone;
    TColor FrameColor = clWindowFrame;
    int FrameWidth = 0;
    TcxBorders FrameEdges = cxBordersAll;
    bool ShowShadow = false;
    TColor FillColor = clWindow;
    bool UseTheme = false;
    TdxThemeClass ThemeClass = thcEdit;
    int ThemePart = 0;
    int ThemeState = 0;

    virtual void PaintFrame(TcxCanvas* ACanvas, const TRect& R);
    virtual TcxContainerBorderStyle GetFrameStyle() const { return FrameStyle; }
    virtual void InternalPaint(TcxCanvas* ACanvas);
    virtual void SetFillColor(TColor Value) { FillColor = Value; }
    virtual void Assign(TObject* Source);
    // A new empty region (the caller owns it).
    virtual HRGN ChangedRegion(TcxContainerViewInfo* OldViewInfo);
    virtual void ShiftBy(int DX, int DY);
    virtual void Paint(TcxCanvas* ACanvas) { InternalPaint(ACanvas); }
};

// ---- the container --------------------------------------------------------------------------

struct TcxChildClipInfo {
    bool WhollyVisible = true;
    TRect VisibleRect;
};

class TcxContainer : public TcxControl, public IcxMouseTrackingCaller, public IcxContainer {
    LORVANE_CLASS(TcxContainer, TcxControl)
public:
    explicit TcxContainer(TComponent* AOwner);
    ~TcxContainer() override;

    TWinControl* GetInnerControlOrNil() const { return FInnerControl; }
    // The child controls but the inner control, which the container makes
    // itself and is no child of its own in a form stream.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    TcxContainerStyles* GetStyles() const { return FStyles.get(); }
    TcxContainerStyle* GetStyle() const { return FStyles->NormalStateStyle(); }
    TcxContainerStyle* GetStyleDisabled() const { return FStyles->DisabledStateStyle(); }
    TcxContainerStyle* GetStyleFocused() const { return FStyles->FocusedStateStyle(); }
    TcxContainerStyle* GetStyleHot() const { return FStyles->HotStateStyle(); }
    void SetStyle(TcxContainerStyle* Value) { FStyles->AssignStyleNormal(Value); }
    void SetStyleDisabled(TcxContainerStyle* Value) { FStyles->AssignStyleDisabled(Value); }
    void SetStyleFocused(TcxContainerStyle* Value) { FStyles->AssignStyleFocused(Value); }
    void SetStyleHot(TcxContainerStyle* Value) { FStyles->AssignStyleHot(Value); }
    // The style of the state in force, re-asked only when the state changed.
    TcxContainerStyle* GetActiveStyle();
    TcxContainerViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    bool IsDestroying() const { return FIsDestroying || GetComponentState().Contains(csDestroying); }
    bool IsConstructing() const { return FIsConstructing; }
    TDragKind GetDragKind() const { return DragKind; }
    bool IsInnerMouseDown() const { return FInnerMouseDown; }
    void SetInnerMouseDown(bool Value) { FInnerMouseDown = Value; }
    void LockInnerControlBounds(bool Lock);
    // While above zero, no context menu shows.
    void LockContextMenu(bool Lock);
    bool RefreshStateAtCursor(bool IsMouseEvent);
    void PostScrollBarsUpdate();

    // IcxMouseTrackingCaller
    void MouseLeave() override { TrackedMouseLeave(); }
    // IcxContainer
    TWinControl* GetInnerControl() override;

    bool Focused() override;
    void SetFocus() override;
    TDragImageList* GetDragImages() override;
    void GetClientBounds(TRect& R) override { R = FViewInfo->InnerControlRect; }
    bool HasScrollBars() const override { return false; }
    bool AllowDesignTimeDrag(int, int) override { return false; }
    bool CanFocusOnClick() override;
    bool MayFocus() override;
    void WndProc(TMessage& Message) override;

    virtual bool IsContainerFocused() { return Focused(); }
    virtual void ApplyStyleToInnerControl();
    virtual void CalculateViewInfo(const TPoint& P, bool AllowHot);
    virtual bool CanShowPopupMenuAt(const TPoint&) { return true; }
    virtual void ContainerStyleChanged(TObject* Sender);
    virtual void DataChange() {}
    virtual void Reserved() {}
    virtual bool DefaultParentColor() const { return false; }
    virtual void TrackedMouseLeave();
    virtual void GetBorderExtent(TRect& Margins);
    virtual void GetChildClipInfo(const TRect& R, TControl* Child, TcxChildClipInfo& Info);
    virtual void GetWindowShapeBounds(TRect& R);
    virtual TcxContainerStyleClass GetContainerStyleClass() const { return FStyleClass; }
    virtual TcxContainerStylesClass StylesClassOf() const { return FStylesClass; }
    virtual TClass GetViewInfoClass() const { return FViewInfoClass; }
    virtual bool HasShadow();
    virtual TcxContainerStyle* GetStateStyle();
    virtual TcxContainerStyleValues GetHiddenStyleValues() const { return TcxContainerStyleValues(); }
    // Whether a form stream keeps a value that one of its styles sets: a
    // state style leaves the values only the normal style holds to it, and
    // a value the control does not use is kept by none.
    bool IsStyleValueStored(const TcxContainerStyle& Style, TcxContainerStyleValue Value) const;
    virtual bool TabOrderIncludesChildren() const { return false; }
    virtual bool IsTransparentBackground() const { return false; }
    virtual bool RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                                  bool IsMouseEvent);
    virtual void AdjustInnerControl();
    virtual void ClipPaintToWindowShape(TcxCanvas* ACanvas);
    virtual bool HandlesTabItself() const { return false; }
    virtual void CommitData() {}
    virtual void AdjustScrollBarPosition(TcxScrollBar* ScrollBar);
    virtual TdxThemeClass GetNativeObjectType() const { return thcEdit; }
    virtual int GetNativePart() const { return 1; }
    virtual int GetNativeState();
    virtual void ScrollBarBoundsFromInfo(const TScrollBarInfo& Info, TRect& B);
    virtual bool IsScrollBarInfoEnabled(TcxScrollBar* ScrollBar, const TScrollBarInfo& Info);
    virtual bool GetInnerScrollBarInfo(TScrollBarInfo& Info, TScrollBarKind Kind);
    virtual bool IsScrollBarInfoVisible(const TScrollBarInfo& Info);
    virtual bool IsNativeStyle();
    virtual void FocusInnerControl();
    virtual void SetDragKind(TDragKind Value);
    virtual void SetScrollBarVisible(TcxScrollBar* ScrollBar, bool Visible);
    virtual void InitInnerControlClip();
    virtual void GetHotTrackBounds(TRect& R);
    virtual bool OwnsPopupWindow() const { return false; }
    virtual bool InnerControlDefaultHandler(TMessage&) { return false; }
    virtual bool InnerControlMenuHandler(TMessage& Message);
    virtual bool InPlaceMode() const { return false; }
    virtual void UpdateInnerScrollBars(bool ScrollParamsOnly);

    virtual void EnabledChanged();
    void FocusChanged() override;

protected:
    // The inner list box hands the container its mouse, key and drag events.
    friend class TcxCustomInnerListBox;

    // Descendants name the classes of their styles and view info here: a
    // constructor cannot ask its own virtual operations for them.
    TcxContainer(TComponent* AOwner, TcxContainerStylesClass AStylesClass, TcxContainerStyleClass AStyleClass,
                 TClass AViewInfoClass);

    void SetInnerControl(TWinControl* Value) { FInnerControl = Value; }

    void Loaded() override;
    void ChangeScale(int M, int D) override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWindowHandle(const TCreateParams& Params) override;
    void CreateHandle() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void AdjustClientRect(TRect& Rect) override;
    void Paint() override;
    void Resize() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter(TControl* AControl) override;
    void MouseLeave(TControl* AControl) override;
    void HandleColorChange() override;
    void CursorChanged() override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    void DragCanceled() override;
    void Dispatch(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSetCursor(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMParentColorChanged(TMessage& Message) override;
    void CMParentFontChanged(TMessage& Message) override;
    void CMSysColorChange(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;

    void SetDragModeOfInner(TDragMode Value);
    bool IsUpdatingScrollBars() const { return FUpdatingScrollBars; }
    void UpdateShape();

private:
    void Init();
    bool IsInnerControlLive() const;

    TcxContainerStylesClass FStylesClass;
    TcxContainerStyleClass FStyleClass;
    TClass FViewInfoClass;
    TWinControl* FInnerControl = nullptr;
    std::unique_ptr<TcxContainerStyles> FStyles;
    std::unique_ptr<TcxContainerViewInfo> FViewInfo;
    TcxContainerStyle* FActiveStyle = nullptr;
    TcxContainerStateFlags FActiveStyleState{csfNormal};
    bool FIsConstructing = false;
    bool FIsDestroying = false;
    bool FAdjustingInnerBounds = false;
    bool FRefreshingState = false;
    bool FUpdatingScrollBars = false;
    bool FStyleUpdating = false;
    bool FInnerMouseDown = false;
    int FInnerBoundsLockCount = 0;
    int FContextMenuLockCount = 0;
};

// ---- shared routines ------------------------------------------------------------------------

int ContainerBorderWidth(TcxContainerBorderStyle ABorderStyle);
int BorderWidthOfLookAndFeelKind(TcxLookAndFeelKind AKind);
void GrowRectByEdges(TRect& R, int Width, TcxBorders Edges);
void ShrinkRectByMissingEdges(TRect& R, int Width, TcxBorders Edges);
void GetControlSizeRect(TControl* Control, TRect& R);
void PaintContainerShadow(TcxCanvas* ACanvas, const TRect& R);
void FillRectAroundRect(TcxCanvas* ACanvas, const TRect& R, const TRect& Inner, TColor Color);
void InvalidateFrameRect(HWND Wnd, const TRect& R, const TRect& Inner, bool Erase);
void InvalidateControlRect(TWinControl* Control, const TRect& R, bool Erase);
// nullptr when NoRegion; the caller owns the region.
HRGN CreateWindowShapeRegion(const TRect& R, bool NoRegion, bool Shadow, const TRect& Inner);
void UpdateWindowShape(HWND Wnd, const TRect& R, bool NoRegion, bool Shadow, const TRect& Inner);
void ApplyChildClipRegion(TWinControl* Control, const TcxChildClipInfo& Info);
bool IsControlWindowVisible(TWinControl* Control);
HWND GetFirstNonChildAncestor(HWND Wnd);
TcxContainer* GetOwningContainer(TControl* Control);
bool HasVisiblePopup(TControl* Control);
void GetMouseCursorPos(TPoint& P);
TShiftState GetCurrentShiftState();
TcxContainerMouseButton MouseButtonToContainerButton(TMouseButton Button);
bool AreStringsEqual(const String& S1, const String& S2, bool CaseSensitive);
void AssignFont(TFont* Dest, TFont* Source);
void RecreateControlWindow(TWinControl* Control);
inline HWND NativeWindowHandle(HWND Wnd) { return Wnd; }
TcxScreenCanvas* GetContainerScreenCanvas();
bool CallGetScrollBarInfo(HWND Wnd, LONG ObjectId, TScrollBarInfo& Info);
bool IsScrollBarInfoAvailable();
// The window's own scroll bar's range and position (Bar: SB_HORZ or SB_VERT);
// False when the platform offers no such query.
bool CallGetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
bool IsThemePaintingActive(bool NativeStyle, TdxThemeClass AThemeClass);

// The container unit's process-wide objects: the scroll-bar binding, the
// visible-popup list with its hooks, and the screen canvas.
void StartContainerUnit();
void StopContainerUnit();
