#pragma once
// The page control with its tab sheets.

#include <functional>
#include <vector>

#include "platform/controls/Controls.h"

class TPageControl;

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
