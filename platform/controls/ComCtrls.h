#pragma once
// The page control with its tab sheets; the tool bar with its buttons.

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

class TPageControl;
class TCustomImageList;
class TChangeLink;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* GetPageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    int GetPageIndex() const;
    bool GetTabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Tabs along the top; a click on a tab (or Ctrl+Tab) shows its page, when
// OnChanging allows it.
class TPageControl : public TCustomControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int GetPageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* GetPage(int Index) const { return FPages.at(Index); }
    TTabSheet* GetActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Value);
    int GetActivePageIndex() const;
    void SetActivePageIndex(int Value);
    // The tab under a client point, -1 for none.
    int IndexOfTabAt(int X, int Y);
    TRect TabRect(int Index);
    void SelectNextPage(bool GoForward);
    // One of its pages becomes the active page.
    void ShowControl(TControl* AControl) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Paint() override;
    void AdjustClientRect(TRect& Rect) override;
    // The focus shows on the active tab.
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMDialogKey(TMessage& Message) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    bool ChangeActivePage(TTabSheet* Page, bool ByUser);
    int TabHeight();
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

// ---- tool bar ---------------------------------------------------------------------------

class TToolBar;
class TMenuItem;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A button of a tool bar: its image from the bar's image list, its caption
// under it when the bar shows captions, its hint. A check button stays down
// after a click until clicked again (or, Grouped, until a neighbour of its
// group goes down). The bar places its buttons; their bounds are its.
class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Check buttons next to each other with Grouped set are one group: one down at most.
    bool Grouped = false;
    // A group may have none down when AllowAllUp is set on the one clicked.
    bool AllowAllUp = false;
    // AutoSize: sized to its caption rather than to the bar's button width.
    void SetAutoSize(bool Value) override;
    // Pressed with the mouse held over it.
    bool GetPressed() const { return FPressed; }
    bool GetHot() const { return FHot; }
    TToolBar* GetToolBar() const;
    void SetParent(TWinControl* AParent) override;
    // Runs the menu item it stands for, or drops its sub-items down below the
    // button; without one, as any button.
    void Click() override;
    // The menu item the button stands for (a menu bar's), not owned.
    TMenuItem* GetMenuItem() const { return FMenuItem; }
    void SetMenuItem(TMenuItem* Value);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    TControlActionLink* CreateActionLink() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;

private:
    friend class TToolBar;
    void Relayout();
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false, FPressed = false, FHot = false, FHeld = false;
    int FImageIndex = -1;
    TMenuItem* FMenuItem = nullptr;
};

// How a button stands when it is drawn.
enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = Set<TCustomDrawStateItem>;
// The bar's background (ARect on the bar's canvas) and a button (on ACanvas,
// in the button's own coordinates); DefaultDraw false leaves out the bar's own drawing.
using TTBCustomDrawEvent = std::function<void(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent = std::function<void(TToolBar* Sender, TToolButton* Button, TCanvas* ACanvas,
                                                 TCustomDrawState State, bool& DefaultDraw)>;

// Buttons in a row along the top of its parent, left to right in the order
// they were put on it. Flat buttons show their edge only under the mouse.
class TToolBar : public TCustomControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    int GetButtonCount() const { return static_cast<int>(FButtons.size()); }
    TToolButton* GetButton(int Index) const { return FButtons.at(Index); }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    // Rows of buttons beyond its width go on a new line.
    bool Wrapable = false;
    // Places the buttons again (after a caption, image or size change).
    void LayoutButtons();
    // The width a button takes on this bar.
    int ButtonExtent(TToolButton* Button);
    TTBCustomDrawEvent OnCustomDraw;
    TTBCustomDrawBtnEvent OnCustomDrawButton;

protected:
    void Paint() override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* Button);
    void RemoveButton(TToolButton* Button);
    std::vector<TToolButton*> FButtons;
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    bool FShowCaptions = false, FFlat = true;
    int FButtonWidth = 23, FButtonHeight = 22;
    bool FLayingOut = false;
};
