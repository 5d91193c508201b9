#pragma once
// A window caption drawn from skin pictures: a left end, a stretched middle
// and a right end, the caption text, a row of buttons (maximize or restore,
// minimize, close, help, custom ones) and a control box that opens the
// window's menu. Dragging it moves its form; a double click maximizes.

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/controls/ExtCtrls.h"
#include "ui/extra/skin/suiMenu.h"

class TsuiTitleBar;

enum TsuiTitleBarAlign { suiLeft, suiRight, suiClient };
enum TsuiTitleBarBtnType { suiMax = 0, suiMin = 1, suiClose = 2, suiHelp = 3, suiControlBox = 4, suiCustom = 5 };

using TsuiTitleBarButtonClickEvent = std::function<void(TObject* Sender, int ButtonIndex)>;

// The private message a title bar sends its form to learn the width of a
// skinned frame's side picture (0 without one).
constexpr UINT SUIM_FRAMEBORDERQUERY = WM_USER + 8899;

// The texts of the refusals.
extern const char* const suiOneControlBoxText;
extern const char* const suiOneClientSectionText;

class TsuiTitleBarSection : public TCollectionItem {
    LORVANE_CLASS(TsuiTitleBarSection, TCollectionItem)
public:
    explicit TsuiTitleBarSection(TCollection* Collection);
    ~TsuiTitleBarSection() override;
    void Assign(TPersistent* Source) override;

    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    TsuiTitleBarAlign GetAlign() const { return FAlign; }
    // Only one section of a bar stretches: a second suiClient is refused
    // with an error box, and the one that is already is left alone.
    void SetAlign(TsuiTitleBarAlign Value);
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool GetStretch() const { return FStretch || FAlign == suiClient; }
    void SetStretch(bool Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

private:
    TsuiTitleBar* Bar() const;
    void Repaint();
    int FWidth = 10;
    TsuiTitleBarAlign FAlign = suiLeft;
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FAutoSize = false;
};

class TsuiTitleBarButton : public TCollectionItem {
    LORVANE_CLASS(TsuiTitleBarButton, TCollectionItem)
public:
    explicit TsuiTitleBarButton(TCollection* Collection);
    ~TsuiTitleBarButton() override;
    void Assign(TPersistent* Source) override;

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    TsuiTitleBarBtnType GetButtonType() const { return FButtonType; }
    // One control box per bar: a second one is refused with an error box,
    // and making the one that is already so again changes nothing.
    void SetButtonType(TsuiTitleBarBtnType Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    int GetTop() const { return FTop; }
    void SetTop(int Value);
    TsuiUIStyle GetUIStyle() const { return FUIStyle; }
    void SetUIStyle(TsuiUIStyle Value);
    TPicture* GetPicNormal() const { return FPicNormal.get(); }
    TPicture* GetPicMouseOn() const { return FPicMouseOn.get(); }
    TPicture* GetPicMouseDown() const { return FPicMouseDown.get(); }
    TPopupMenu* ControlBoxMenu = nullptr;

    // The three pictures from the style's title-button strip.
    void LoadImages();
    // Whether its transparency and place are the ones its style loads.
    bool AsItsStyleLoadsIt() const;
    // Maximize's pictures: restore while its form is maximized.
    void UpdateMaxImages();
    // What the button does: maximize or restore, minimize, close, its menu.
    void Click();

private:
    TsuiTitleBar* Bar() const;
    void LoadFrames(int First);
    // The transparency and place its style gives it.
    void StyleLoads(bool& Transparent, int& Top) const;
    bool FVisible = true;
    TsuiTitleBarBtnType FButtonType = suiCustom;
    bool FTransparent = false;
    int FTop = 2;
    TsuiUIStyle FUIStyle = DeepBlue;
    std::unique_ptr<TPicture> FPicNormal, FPicMouseOn, FPicMouseDown;
};

class TsuiTitleBarSections : public TOwnedCollection {
public:
    explicit TsuiTitleBarSections(TsuiTitleBar* Bar);
    TsuiTitleBarSection* GetItem(int Index) const
    {
        return static_cast<TsuiTitleBarSection*>(TCollection::GetItem(Index));
    }
    TsuiTitleBarSection* Add() { return static_cast<TsuiTitleBarSection*>(TCollection::Add()); }
    TsuiTitleBar* GetBar() const { return FBar; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TsuiTitleBar* FBar;
};

class TsuiTitleBarButtons : public TOwnedCollection {
public:
    explicit TsuiTitleBarButtons(TsuiTitleBar* Bar);
    TsuiTitleBarButton* GetItem(int Index) const
    {
        return static_cast<TsuiTitleBarButton*>(TCollection::GetItem(Index));
    }
    TsuiTitleBarButton* Add() { return static_cast<TsuiTitleBarButton*>(TCollection::Add()); }
    TsuiTitleBar* GetBar() const { return FBar; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TsuiTitleBar* FBar;
};

// The window menu of a title bar: minimize, maximize or restore, close.
class TsuiTitleBarPopupMenu : public TsuiPopupMenu {
public:
    TsuiTitleBarPopupMenu(TComponent* AOwner, TsuiTitleBar* Bar);
    // Each command is there only while the bar shows its button.
    void Popup(int X, int Y) override;
    TMenuItem* GetMinimizeItem() const { return FMinimize; }
    TMenuItem* GetMaximizeItem() const { return FMaximize; }
    TMenuItem* GetCloseItem() const { return FClose; }

private:
    TsuiTitleBar* FBar;
    TMenuItem *FMinimize, *FMaximize, *FClose;
};

class TsuiTitleBar : public TCustomPanel, public IsuiSkinnable {
    LORVANE_CLASS(TsuiTitleBar, TCustomPanel)
public:
    explicit TsuiTitleBar(TComponent* AOwner);
    ~TsuiTitleBar() override;

    TsuiUIStyle GetUIStyle() const override { return FUIStyle; }
    void SetUIStyle(TsuiUIStyle Value) override;
    TsuiFileTheme* GetFileTheme() const override { return FFileTheme; }
    void SetFileTheme(TsuiFileTheme* Value) override;
    bool GetCustom() const { return FCustom; }
    void SetCustom(bool Value) { FCustom = Value; }
    TsuiTitleBarSections* GetSections() const { return FSections.get(); }
    TsuiTitleBarButtons* GetButtons() const { return FButtons.get(); }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) override;
    int GetButtonInterval() const { return FButtonInterval; }
    void SetButtonInterval(int Value);
    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetFormActive() const { return FFormActive; }
    void SetFormActive(bool Value);
    int GetLeftBtnXOffset() const { return FLeftBtnXOffset; }
    void SetLeftBtnXOffset(int Value);
    int GetRightBtnXOffset() const { return FRightBtnXOffset; }
    void SetRightBtnXOffset(int Value);
    int GetRoundCorner() const { return FRoundCorner; }
    void SetRoundCorner(int Value) { FRoundCorner = Value; }
    int GetRoundCornerBottom() const { return FRoundCornerBottom; }
    void SetRoundCornerBottom(int Value) { FRoundCornerBottom = Value; }
    bool GetDrawAppIcon() const { return FDrawAppIcon; }
    void SetDrawAppIcon(bool Value);
    TColor GetBorderColor() const { return FBorderColor; }
    int GetButtonTop() const { return FButtonTop; }
    int GetButtonImageHeight() const { return FButtonImageHeight; }
    TsuiTitleBarPopupMenu* GetSystemMenu() const { return FSystemMenu; }
    // Whether the font is other than the bold Tahoma in the colour the
    // style gives the caption: only then does a form stream keep it.
    bool IsFontStored() const;
    // The button under the pointer when the bar was last laid out, -1 for none.
    int GetHotButton() const { return FHotButton; }
    // Whether the bar sits in a skinned form frame.
    bool InFormFrame() const;
    // The form the bar sits on, or, before it is placed, the form that owns it.
    TCustomForm* GetForm() const;

    // Where the buttons and the caption lie now, and which button is under
    // the pointer (read afresh) or under Pointer (bar coordinates).
    struct TLayout {
        std::vector<TRect> Buttons;   // per button; empty rectangle when hidden
        int HotButton = -1;
        int CaptionLeft = 0;
        int CaptionRight = 0;       // the caption ends before the leftmost right-hand button
        String Caption;             // as it fits
    };
    TLayout Layout();
    TLayout Layout(TPoint Pointer);

    // Opens the window menu below the bar's bottom-left corner.
    void OpenSystemMenu();
    // Opens it at a screen point.
    void OpenSystemMenuAt(int X, int Y);
    // Minimize, maximize or restore, close: what the menu's commands do.
    void MinimizeForm();
    void MaximizeOrRestoreForm();
    void CloseForm();

    TsuiTitleBarButtonClickEvent OnCustomBtnsClick;
    TsuiTitleBarButtonClickEvent OnHelpBtnClick;

    virtual void DrawSections(TBitmap* Buffer);
    virtual void DrawButtonsAndCaption(TBitmap* Buffer);
    static void DrawApplicationIcon(TCanvas* Canvas, int X, int Y);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TsuiTitleBarButton;
    void ApplyBuiltinElements(TsuiUIStyle Style);
    void ApplyFileElements();
    void AddSection(TBitmap* Picture, bool AutoSize, TsuiTitleBarAlign Align);
    // The width of a skinned frame's side picture, as the form answers it.
    int FrameBorder() const;
    TPoint PointerInBar();
    String FitCaption(TCanvas* Canvas, int Room) const;

    TsuiUIStyle FUIStyle = DeepBlue;
    TsuiFileTheme* FFileTheme = nullptr;
    std::unique_ptr<TsuiTitleBarSections> FSections;
    std::unique_ptr<TsuiTitleBarButtons> FButtons;
    bool FAutoSize = false;
    int FButtonInterval = 0;
    String FCaption;
    bool FFormActive = true;
    int FLeftBtnXOffset = 0, FRightBtnXOffset = 0;
    int FRoundCorner = 0, FRoundCornerBottom = 0;
    bool FDrawAppIcon = false;
    bool FApplyingTheme = false;
    TsuiTitleBarPopupMenu* FSystemMenu = nullptr;   // owned as a component
    TColor FBorderColor = clBlack;
    TColor FStyleFontColor = clWhite;   // the caption colour the style gave last
    bool FCustom = false;
    int FHotButton = -1;
    int FButtonImageHeight = 0;
    int FButtonTop = 2;
    bool FPressed = false;
    TPoint FLastDown{-10000, -10000};   // where the left button last went down
};
