#pragma once
// A panel a form places on itself to wear a skinned frame: a title bar at
// the top, a menu bar of the form's skinned main menu below it, a border
// drawn in the skin's colours and pictures, and rounded corners. It takes
// over the form's messages for as long as it is there and gives them back
// when it goes.

#include <functional>
#include <memory>

#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "ui/extra/skin/suiTitleBar.h"

class TsuiForm;
class TApplicationEvents;

extern const char* const suiFormPanelSelfText;

// The bar that shows a skinned main menu's top-level items as buttons.
class TsuiMenuBar : public TToolBar {
public:
    TsuiMenuBar(TComponent* AOwner, TsuiForm* Frame);
    TsuiForm* GetFrame() const { return FFrame; }

private:
    TsuiForm* FFrame;
};

class TsuiForm : public TCustomPanel, public IsuiSkinnable, public IsuiFormFrame {
    LORVANE_CLASS(TsuiForm, TCustomPanel)
public:
    explicit TsuiForm(TComponent* AOwner);
    ~TsuiForm() override;

    // Whether this frame took its form over (the first on the form does; a
    // second stays a plain panel).
    bool GetTakenOver() const { return FHost != nullptr; }
    TCustomForm* GetHostForm() const { return FHost; }

    TsuiUIStyle GetUIStyle() const override { return FUIStyle; }
    void SetUIStyle(TsuiUIStyle Value) override;
    TsuiFileTheme* GetFileTheme() const override { return FFileTheme; }
    void SetFileTheme(TsuiFileTheme* Value) override;
    bool GetUIStyleAutoUpdateSub() const { return FUIStyleAutoUpdateSub; }
    void SetUIStyleAutoUpdateSub(bool Value) { FUIStyleAutoUpdateSub = Value; }
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TColor GetMenuBarColor() const { return FMenuBarColor; }
    void SetMenuBarColor(TColor Value);
    int GetMenuBarHeight() const { return FMenuBarHeight; }
    void SetMenuBarHeight(int Value);
    TCustomPanel* GetFormPanel() const { return FFormPanel; }
    // The frame itself is refused with an error box.
    void SetFormPanel(TCustomPanel* Value);
    TMainMenu* GetMenu() const { return FMenu; }
    void SetMenu(TMainMenu* Value);
    String GetVersion() const { return "5.8"; }
    void SetVersion(const String&) {}

    // What the title bar holds.
    TsuiTitleBar* GetTitleBar() const { return FTitleBar; }
    String GetCaption() const;
    // Also the form's caption.
    void SetCaption(const String& Value);
    bool GetTitleBarVisible() const;
    void SetTitleBarVisible(bool Value);
    bool GetTitleBarCustom() const;
    void SetTitleBarCustom(bool Value);
    bool GetTitleBarDrawAppIcon() const;
    void SetTitleBarDrawAppIcon(bool Value);
    TsuiTitleBarButtons* GetTitleBarButtons() const;
    TsuiTitleBarSections* GetTitleBarSections() const;
    // 0 while the title bar is hidden; setting them cuts the window anew.
    int GetRoundCorner() const;
    void SetRoundCorner(int Value);
    int GetRoundCornerBottom() const;
    void SetRoundCornerBottom(int Value);
    TsuiTitleBarButtonClickEvent GetOnTitleBarCustomBtnsClick() const;
    void SetOnTitleBarCustomBtnsClick(TsuiTitleBarButtonClickEvent Value);
    TsuiTitleBarButtonClickEvent GetOnTitleBarHelpBtnClick() const;
    void SetOnTitleBarHelpBtnClick(TsuiTitleBarButtonClickEvent Value);

    TsuiMenuBar* GetMenuBar() const { return FMenuBar; }
    void CreateMenuBar();
    void RebuildMenuBar();
    void RemoveMenuBar();
    // Each button takes its item's caption and enabled state.
    void SyncMenuBar();
    void UpdateMenuBarFont();
    // A skinned main menu that goes tells its frame.
    void MenuGone(TMainMenu* Menu);

    // The width of the side picture (0 without one) and the bottom picture's height.
    int SideImageWidth() const;
    int BottomImageHeight() const { return FBottomImageHeight; }
    // Draws the border and the top band on the form's window.
    void PaintFrame();
    // Cuts the window's corners round.
    void UpdateRegion();
    // Whether the key message is a shortcut of the menu while the form is active.
    bool IsMenuShortCut(TMessage& Message);

    // What the style and the file theme give the frame's looks: what a form
    // stream leaves out, and what applying the style sets.
    struct TStyleLook {
        TColor BorderColor = clBlack;
        int BorderWidth = 1;
        TColor Color = clBtnFace;
        TColor MenuBarColor = clBtnFace;
        int RoundCorner = 0;
        int RoundCornerBottom = 0;
    };
    TStyleLook StyleLook() const;
    // What a form stream leaves out: the style's looks for a frame that took
    // its form over, the looks it started with for one that did not.
    TStyleLook StoredLook() const;

    // The title bar's own pieces as a form stream holds them: a frame that
    // took no form over keeps what a stream gives it aside, unseen.
    TsuiTitleBarButtons* StreamedButtons() const;
    TsuiTitleBarSections* StreamedSections() const;
    TFont* StreamedFont() const;
    // Whether the title bar's buttons are the four a new bar makes, as the
    // style loads them: then no stream holds them.
    bool TitleBarButtonsAsNew() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The title bar and the menu bar are the frame's own making: a stream of
    // the frame never holds them as children.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Loading() override;
    void Loaded() override;
    void Paint() override;
    void Resize() override;
    void AdjustClientRect(TRect& Rect) override;
    void WMEraseBkgnd(TMessage& Message) override;

private:
    friend void PublishSkinnedFormFrame();
    // The looks a stream read sets: while the frame is loading, applying the
    // style (the theme bound once the whole stream is read) keeps them.
    enum TReadLook { rlColor, rlBorderColor, rlBorderWidth, rlMenuBarColor, rlRoundCorner, rlRoundCornerBottom };
    void LookRead(TReadLook Which);
    bool KeepsReadLook(TReadLook Which) const;
    void SetFrameColor(TColor Value);

    void FormWndProc(TMessage& Message);
    void AfterFormMessage(TMessage& Message);
    // A document going: the frame's menu drops it, a maximised one is restored.
    void DocumentGoing();
    void AppMessage(MSG& Msg, bool& Handled);
    void CalcFrameSize(TMessage& Message);
    void FormSized();
    // A maximised document lies in its frame's client without a title bar
    // (the frame's menu bar carries its buttons): the bar hides and the
    // form's contents move up into its room, and back when it is restored.
    void FollowMaximizedDocument(bool Maximized);
    void ScrollContents(int DeltaY);
    // Takes the system caption away (unless a window manager draws the frame).
    void RemoveCaption();
    void AnnounceFrameChange();
    // Gives the form back what the frame took (its window procedure, caption).
    void Release();
    // The frame's pieces on Canvas, whose (0, 0) is the window's Origin.
    void DrawFrameOn(TCanvas* Canvas, TPoint Origin);
    void DrawMenuButton(TToolBar* Bar, TToolButton* Button, TCanvas* Canvas, TCustomDrawState State,
                        bool& DefaultDraw);
    void DrawMenuBarBack(TToolBar* Bar, const TRect& R);
    // The style and theme a menu button draws in: the menu's, else the frame's.
    TsuiUIStyle MenuStyle(TsuiFileTheme*& Theme) const;

    TsuiTitleBar* FTitleBar = nullptr;            // owned as a component
    TsuiMenuBar* FMenuBar = nullptr;              // owned as a component
    TMainMenu* FMenu = nullptr;
    std::function<void(TMessage&)> FOldWndProc;
    // What the form's window procedure reaches this frame through: emptied
    // when the frame goes, so that a form still sending messages then reaches
    // its own procedure and never a frame that is gone.
    std::shared_ptr<TsuiForm*> FSelf;
    std::unique_ptr<TBitmap> FSideImage;          // the left picture turned, drawn on the right
    std::unique_ptr<TBitmap> FLeftImage, FBottomImage;
    int FBottomImageHeight = 0;
    TBorderStyle FEarlierBorderStyle = bsSizeable;
    TCustomForm* FHost = nullptr;
    TColor FBorderColor = clBlack;
    TCustomPanel* FFormPanel = nullptr;
    int FBorderWidth = 1;
    TsuiUIStyle FUIStyle = DeepBlue;
    TsuiFileTheme* FFileTheme = nullptr;
    TColor FMenuBarColor = clBtnFace;
    int FMenuBarHeight = 22;
    bool FUIStyleAutoUpdateSub = false;
    TApplicationEvents* FAppEvents = nullptr;     // owned as a component
    TRect FSavedBounds{};
    bool FStartedMaximized = false;
    int FTitleTakenAway = 0;                      // the title bar's height, while a maximised document hides it
    bool FDisabled = false;
    DWORD FRemovedStyle = 0;                      // caption bits taken from the window
    Set<TReadLook> FReadLooks;
    // What a stream gives a frame without a title bar (see StreamedButtons).
    mutable std::unique_ptr<TsuiTitleBarButtons> FAsideButtons;
    mutable std::unique_ptr<TsuiTitleBarSections> FAsideSections;
};
