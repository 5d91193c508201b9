#pragma once
// The framed list box (a frame in one of the frame styles, colours for the
// focused, normal and disabled states, incremental search, group header
// items) and the tabbed list box built on it (tab-separated columns lined up
// at tab stops, set by hand or measured from the items).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "ui/extra/lists/RzCommon.h"
#include "ui/extra/lists/RzFrameController.h"
#include "ui/extra/lists/RzIntegerList.h"

class TRzCustomListBox : public TCustomListBox {
    LORVANE_CLASS(TRzCustomListBox, TCustomListBox)
public:
    explicit TRzCustomListBox(TComponent* AOwner);
    ~TRzCustomListBox() override;

    TColor GetDisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor Value);
    TColor GetFocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value);
    TColor GetFrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value);
    TColor GetFrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(TColor Value);
    bool GetFrameHotTrack() const { return FFrameHotTrack; }
    void SetFrameHotTrack(bool Value);
    TFrameStyle GetFrameHotStyle() const { return FFrameHotStyle; }
    void SetFrameHotStyle(TFrameStyle Value);
    TSides GetFrameSides() const { return FFrameSides; }
    void SetFrameSides(TSides Value);
    TFrameStyle GetFrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle Value);
    bool GetFrameVisible() const { return FFrameVisible; }
    void SetFrameVisible(bool Value);
    TFramingPreference GetFramingPreference() const { return FFramingPreference; }
    void SetFramingPreference(TFramingPreference Value);
    TRzFrameController* GetFrameController() const { return FFrameController; }
    virtual void SetFrameController(TRzFrameController* Value);
    TRzFrameControllerNotifications GetFrameControllerNotifications() const { return FFrameControllerNotifications; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }

    String GetGroupMarker() const { return FGroupMarker; }
    void SetGroupMarker(const String& Value);
    TColor GetGroupColor() const { return FGroupColor; }
    void SetGroupColor(TColor Value);
    TFont* GetGroupFont() const { return FGroupFont.get(); }
    void SetGroupFont(TFont* Value) { FGroupFont->Assign(Value); }
    // Whether the group font was changed since the list made it from its
    // own font: only then does a form stream keep it.
    bool GetGroupFontChanged() const { return FGroupFontChanged; }
    bool GetGroupsEnabled() const { return FGroupsEnabled; }
    void SetGroupsEnabled(bool Value);
    bool GetUseGradients() const { return FUseGradients; }
    void SetUseGradients(bool Value);
    virtual bool IsGroup(int Index);
    virtual int FindGroup(int Index);
    virtual bool IsInGroup(int Index) { return FindGroup(Index) != -1; }
    virtual int GroupNumber(int Index);

    bool IncrementalSearch = true;
    bool BeepOnInvalidKey = true;
    bool TabOnEnter = false;
    const String& GetSearchText() const { return FSearchString; }
    static constexpr UINT SearchTimeout = 1500;

    // Whether the system draws the border (visual styles preferred and active).
    virtual bool UsingSystemStyle() const;
    virtual int GetItemIndent() { return FItemIndent; }
    // The indent set for the items, whatever a descendant's items need besides.
    int GetItemIndentValue() const { return FItemIndent; }
    void SetItemIndent(int Value);

    // How wide the items scroll sideways, in pixels, under the horizontal
    // bar; measured from the items while HorzScrollBar is on.
    int GetHorzExtent() const { return FHorzExtent; }
    virtual void SetHorzExtent(int Value);
    bool GetHorzScrollBar() const { return FHorzScrollBar; }
    virtual void SetHorzScrollBar(bool Value);
    // An item cut off by the list's edge shows whole in a hint under the mouse.
    bool GetShowItemHints() const { return FShowItemHints; }
    void SetShowItemHints(bool Value);
    // The item hint's window while one was shown (nullptr before).
    THintWindow* GetItemHintWindow() const { return FHintWindow.get(); }

    TNotifyEvent OnMatch;
    // Items were deleted (one or several, by Delete or Clear): told once
    // the item list's update is over.
    TNotifyEvent OnDeleteItems;

protected:
    virtual void UpdateColors();
    virtual void UpdateFrame(bool SetOver, bool Value);
    virtual void RepaintFrame() { Invalidate(); }
    virtual void UpdateItemHeight();
    virtual void GroupFontChanged() {}
    virtual int FindItem(const String& Text);
    virtual void DoDrawItem(int Index, TRect Rect, TOwnerDrawState State);
    virtual void DrawGroup(int Index, TRect Rect, TOwnerDrawState State);
    virtual void DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State);
    // The bar behind a group header: selected, solid or a gradient from Bar
    // into the list's colour; the canvas takes the group font in TextColor.
    void FillGroupBar(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, TColor TextColor, TColor Bar);
    // Rect moved in by Pixels from the edge its text is read from, and the x of that edge moved in.
    TRect ReadingInset(const TRect& Rect, int Pixels) const;
    int ReadingStartX(const TRect& Rect, int Pixels) const;
    // Runs the search for Text; true when an item starts with it.
    bool Search(const String& Text);
    // The widest item followed by "x" becomes the horizontal extent.
    virtual void CalcHorzExtent();
    // After items were added, inserted, deleted, replaced or cleared, once
    // outside an update of the item list.
    virtual void ItemListChanged();
    virtual void DoDeleteItems();
    bool ItemsUpdating() { return GetItems()->GetUpdateCount() > 0; }
    // Shows the hint of the item under the client point, or hides it.
    void UpdateItemHint(int X, int Y);
    void HideItemHint();

    void Loaded() override;
    // Reads the frame properties older forms hold (RzOldProps.h).
    void DefineProperties(TFiler* Filer) override;
    void CreateWnd() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

    void CNDrawItem(TMessage& Message) override;
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMEnabledChanged(TMessage& Message) override;
    // A colour set from outside becomes the normal colour (and the focus
    // colour too while the two were equal).
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void DoEnter() override;
    void DoExit() override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    bool FUpdatingColor = false;
    bool FOverControl = false;

private:
    void SearchTimerExpired();

    int FReportedCount = 0;   // items at the item list's last report
    TColor FDisabledColor = clBtnFace;
    TColor FFocusColor = clWindow;
    TColor FNormalColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    bool FFrameHotTrack = false;
    TFrameStyle FFrameHotStyle = fsFlatBold;
    TSides FFrameSides = AllSides();
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    TFramingPreference FFramingPreference = fpXPThemes;
    TRzFrameController* FFrameController = nullptr;
    TRzFrameControllerNotifications FFrameControllerNotifications = fccAll;
    String FSearchString;
    std::unique_ptr<TTimer> FSearchTimer;
    int FKeyCount = 0;
    int FItemIndent = 0;
    bool FUseGradients = true;
    uint16_t FHorzExtent = 0;
    bool FHorzScrollBar = false;
    bool FShowItemHints = true;
    std::unique_ptr<THintWindow> FHintWindow;
    TRect FHintRect{};
    TColor FGroupColor = clInactiveCaptionText;
    std::unique_ptr<TFont> FGroupFont;
    String FGroupMarker = "//";
    bool FGroupsEnabled = false;
    bool FGroupFontChanged = false;
};

enum TRzTabStopsMode { tsmManual = 0, tsmAutomatic = 1 };

LORVANE_DECLARE_EXCEPTION(EHeaderError, Exception)

class TRzCustomTabbedListBox : public TRzCustomListBox {
    LORVANE_CLASS(TRzCustomTabbedListBox, TRzCustomListBox)
public:
    explicit TRzCustomTabbedListBox(TComponent* AOwner);
    ~TRzCustomTabbedListBox() override;

    TRzTabStopList* GetTabStops() const { return FTabStops.get(); }
    virtual void SetTabStops(TRzTabStopList* Value);
    TRzTabStopsMode GetTabStopsMode() const { return FTabStopsMode; }
    virtual void SetTabStopsMode(TRzTabStopsMode Value);
    // Average character width of the font in pixels, the unit of the stops;
    // never below 1.
    int GetCharUnit() const { return FCharUnit; }
    virtual int GetTabIndent() { return 0; }
    // The stops in the list box's own units (a quarter character), at most 1000.
    virtual std::vector<int> GetTabStopArray();
    void TabStopsChanged();
    virtual String GetCell(int Column, int Row);
    virtual void SetCell(int Column, int Row, const String& Value);
    virtual void UpdateTabStops();
    // Stops from the section widths of a header: a stop stays on its side
    // (a negative one marks a right-aligned column). Only a THeader will do.
    virtual void UpdateFromHeader(TObject* Header);

    static constexpr int MaxTabStops = 1000;

protected:
    void DrawGroup(int Index, TRect Rect, TOwnerDrawState State) override;
    void DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void CMFontChanged(TMessage& Message) override;
    void Loaded() override;
    // The item indent and the widest tab-expanded item followed by "x".
    void CalcHorzExtent() override;
    void ItemListChanged() override;
    // The item text with its tabs expanded at the stops, at (X, Y).
    void DrawTabbedText(TCanvas* Canvas, int X, int Y, const String& Text);
    // The stops in pixels from the text's start (every eight characters without any).
    std::vector<int> PixelTabStops();

private:
    std::unique_ptr<TRzTabStopList> FTabStops;
    TRzTabStopsMode FTabStopsMode = tsmManual;
    int FCharUnit = 6;
    bool FUpdatingStops = false;
};
