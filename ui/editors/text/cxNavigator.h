#pragma once
// The navigator: a row of fifteen small buttons (first, prior page, prior,
// next, next page, last, insert, delete, edit, post, cancel, refresh, save
// bookmark, goto bookmark, filter) that a data view draws below its records.
// The host draws it inside its own window, feeds it the mouse and supplies
// the data operations through IcxNavigator.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/controls/Controls.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

class TCanvas;
class TChangeLink;
class TCustomImageList;
class THintWindow;
class TcxLookAndFeel;
class TcxTimer;
class TcxCustomNavigatorButtons;
class TcxNavigatorControlNotifier;

// What changed, as the buttons tell their host.
enum TcxNavigatorChangeType { nctProperties = 0, nctLayout = 1, nctSize = 2 };

// The host's side: where the navigator lies, what it draws with.
class IcxNavigatorOwner {
public:
    virtual void NavigatorChanged(int ChangeKind) = 0;
    virtual void GetNavigatorBounds(TRect& R) = 0;
    virtual TcxCustomNavigatorButtons* GetNavigatorButtons() = 0;
    virtual TCanvas* GetNavigatorCanvas() = 0;
    virtual TWinControl* GetNavigatorControl() = 0;
    virtual bool GetNavigatorFocused() = 0;
    virtual TcxLookAndFeel* GetNavigatorLookAndFeel() = 0;
    virtual TComponent* GetNavigatorOwner() = 0;
    virtual bool GetNavigatorShowHint() = 0;
    virtual bool GetNavigatorTabStop() = 0;
    virtual void RefreshNavigatorButtons() = 0;
    virtual void RecalculateNavigator() = 0;

protected:
    ~IcxNavigatorOwner() = default;
};

// The data side the buttons work on.
class IcxNavigator {
public:
    virtual bool CanDelete() = 0;
    virtual bool CanEdit() = 0;
    virtual bool CanInsert() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsBof() = 0;
    virtual bool IsBookmarkAvailable() = 0;
    virtual bool IsEditing() = 0;
    virtual bool IsEof() = 0;
    virtual void ClearBookmark() = 0;
    virtual void DoAction(int ButtonIndex) = 0;
    virtual TcxNavigatorControlNotifier* GetNotifier() = 0;
    virtual bool IsActionSupported() = 0;

protected:
    ~IcxNavigator() = default;
};

// The fixed button indexes.
constexpr int NBDI_FIRST = 0;
constexpr int NBDI_PRIORPAGE = 1;
constexpr int NBDI_PRIOR = 2;
constexpr int NBDI_NEXT = 3;
constexpr int NBDI_NEXTPAGE = 4;
constexpr int NBDI_LAST = 5;
constexpr int NBDI_INSERT = 6;
constexpr int NBDI_DELETE = 7;
constexpr int NBDI_EDIT = 8;
constexpr int NBDI_POST = 9;
constexpr int NBDI_CANCEL = 10;
constexpr int NBDI_REFRESH = 11;
constexpr int NBDI_SAVEBOOKMARK = 12;
constexpr int NBDI_GOTOBOOKMARK = 13;
constexpr int NBDI_FILTER = 14;
constexpr int NavigatorButtonCount = 15;

using TcxNavigatorButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex, bool& ADone)>;

class TcxNavigatorButton : public TPersistent {
    LORVANE_CLASS(TcxNavigatorButton, TPersistent)
public:
    TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, int ADefaultIndex);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Visible goes into a stored form only once it was set through its writer.
    bool IsVisibleStored() const { return FIsVisibleAssigned; }
    const TNotifyEvent& GetOnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value);

    int GetDefaultIndex() const { return FDefaultIndex; }
    TcxCustomNavigatorButtons* GetButtons() const { return FButtons; }
    // Enabled here and by the data.
    bool GetInternalEnabled() const;
    // The own hint, else the default one.
    String GetInternalHint() const;
    // The list the image is drawn from and its index there.
    TCustomImageList* GetInternalImages() const;
    int GetInternalImageIndex() const;
    int GetWidth() const;
    int GetHeight() const;

    virtual void DoClick();

private:
    IcxNavigatorOwner* Navigator() const;
    TcxCustomNavigatorButtons* FButtons;
    bool FEnabled = true;
    String FHint;
    int FImageIndex = -1;
    int FDefaultIndex;
    bool FVisible = true;
    bool FIsVisibleAssigned = false;
    TNotifyEvent FOnClick;
};

class TcxCustomNavigatorButtons : public TPersistent {
    LORVANE_CLASS(TcxCustomNavigatorButtons, TPersistent)
public:
    explicit TcxCustomNavigatorButtons(IcxNavigatorOwner* ANavigator);
    ~TcxCustomNavigatorButtons() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    IcxNavigatorOwner* GetNavigator() const { return FNavigator; }
    TcxNavigatorButton* GetButton(int Index) const { return FButtons[Index].get(); }
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TCustomImageList* GetImages() const { return FImages; }
    virtual void SetImages(TCustomImageList* Value);
    bool GetConfirmDelete() const { return FConfirmDelete; }
    virtual void SetConfirmDelete(bool Value);
    const TcxNavigatorButtonClickEvent& GetOnButtonClick() const { return FOnButtonClick; }
    virtual void SetOnButtonClick(TcxNavigatorButtonClickEvent Value);

    // Whether the data lets the button work.
    virtual bool IsButtonEnabled(int Index);
    virtual void GetButtonHint(int Index, String& Hint);
    virtual void DoButtonClick(int Index);
    virtual void ReleaseBookmark() {}
    void ClickButton(int Index) { FButtons[Index]->DoClick(); }

protected:
    virtual void CreateButtons();
    virtual void DestroyButtons();
    void ImageListChange(TObject* Sender);

    TcxNavigatorButtonClickEvent FOnButtonClick;
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    bool FConfirmDelete = true;

private:
    IcxNavigatorOwner* FNavigator;
    std::vector<std::unique_ptr<TcxNavigatorButton>> FButtons;
};

// The navigator's settings as a data view publishes them.
class TcxNavigatorControlButtons : public TcxCustomNavigatorButtons {
    LORVANE_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
public:
    using TcxCustomNavigatorButtons::TcxCustomNavigatorButtons;

    void SetImages(TCustomImageList* Value) override;
    void SetConfirmDelete(bool Value) override;
    void SetOnButtonClick(TcxNavigatorButtonClickEvent Value) override;

    TcxNavigatorButton* GetFirst() const { return GetButton(NBDI_FIRST); }
    TcxNavigatorButton* GetPriorPage() const { return GetButton(NBDI_PRIORPAGE); }
    TcxNavigatorButton* GetPrior() const { return GetButton(NBDI_PRIOR); }
    TcxNavigatorButton* GetNext() const { return GetButton(NBDI_NEXT); }
    TcxNavigatorButton* GetNextPage() const { return GetButton(NBDI_NEXTPAGE); }
    TcxNavigatorButton* GetLast() const { return GetButton(NBDI_LAST); }
    TcxNavigatorButton* GetInsert() const { return GetButton(NBDI_INSERT); }
    TcxNavigatorButton* GetDelete() const { return GetButton(NBDI_DELETE); }
    TcxNavigatorButton* GetEdit() const { return GetButton(NBDI_EDIT); }
    TcxNavigatorButton* GetPost() const { return GetButton(NBDI_POST); }
    TcxNavigatorButton* GetCancel() const { return GetButton(NBDI_CANCEL); }
    TcxNavigatorButton* GetRefresh() const { return GetButton(NBDI_REFRESH); }
    TcxNavigatorButton* GetSaveBookmark() const { return GetButton(NBDI_SAVEBOOKMARK); }
    TcxNavigatorButton* GetGotoBookmark() const { return GetButton(NBDI_GOTOBOOKMARK); }
    TcxNavigatorButton* GetFilter() const { return GetButton(NBDI_FILTER); }
    // Setting a button copies the given one into it.
    void SetButton(int Index, TcxNavigatorButton* Value) { GetButton(Index)->Assign(Value); }

    // The host answers the data side here; unassigned, every button is off.
    std::function<void(IcxNavigator*& Navigator)> OnGetNavigator;

    bool IsButtonEnabled(int Index) override;
    void DoButtonClick(int Index) override;
    void ReleaseBookmark() override;

private:
    IcxNavigator* GetIcxNavigator() const;
};

// Asks every navigator host it lists to look at its buttons again.
class TcxNavigatorControlNotifier : public TObject {
public:
    void AddNavigator(IcxNavigatorOwner* Navigator);
    void RemoveNavigator(IcxNavigatorOwner* Navigator);
    void RefreshNavigatorButtons();

private:
    std::vector<IcxNavigatorOwner*> FList;
};

class TcxNavigatorButtonViewInfo : public TObject {
public:
    TRect Bounds{};
    TcxNavigatorButton* Button = nullptr;
    bool Enabled = false;
    String Hint;
};

class TcxNavigatorViewInfo : public TObject {
public:
    TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigator, bool AIsInplace);
    ~TcxNavigatorViewInfo() override;

    void UpdateButtonsInfo();
    void CalculateBounds(int& Width, int& Height, bool AddGlyphHeight = false);
    void Paint();
    void MouseDown(int X, int Y);
    void MouseMove(int X, int Y);
    void MouseUp();
    void RefreshButtons();
    void MakeDirty() { FIsDirty = true; }
    void ClearButtonsInfo();
    TcxNavigatorButtonViewInfo* GetButtonAt(const TPoint& P) const;

    int ButtonInfoCount() const { return static_cast<int>(FButtonsInfo.size()); }
    TcxNavigatorButtonViewInfo* GetButtonInfo(int Index) const { return FButtonsInfo[Index].get(); }
    TcxNavigatorButtonViewInfo* GetHotButton() const { return FHotButton; }
    TcxNavigatorButtonViewInfo* GetPressedButton() const { return FPressedButton; }
    bool IsSelected() const { return FIsSelected; }
    // The hint window while a hint shows.
    THintWindow* GetHintWindow() const { return FHintWindow.get(); }

    // The state a button is drawn in and pressed in.
    TcxButtonState GetButtonState(TcxNavigatorButtonViewInfo* AButton) const;

private:
    const TcxCustomLookAndFeelPainter* Painter() const;
    TWinControl* Control() const;
    bool IsControlEnabled() const;
    int GetButtonWidth(TcxNavigatorButton* AButton, int Position, int Count) const;
    int GetButtonHeight(TcxNavigatorButton* AButton, int Position, int Count, bool AddGlyphHeight) const;
    void PaintButton(int Position);
    void InvalidateButton(TcxNavigatorButtonViewInfo* AButton);
    void SetHotButton(TcxNavigatorButtonViewInfo* AButton);
    void CheckSelected();
    void ShowHint(bool Show);
    void HideHint() { ShowHint(false); }
    void DoRepeatTimer(TObject*);
    void DoHintTimer(TObject*);

    IcxNavigatorOwner* FNavigator;
    bool FIsInplace;
    std::unique_ptr<TcxTimer> FRepeatTimer;
    std::unique_ptr<TcxTimer> FHintTimer;
    std::unique_ptr<THintWindow> FHintWindow;
    std::vector<std::unique_ptr<TcxNavigatorButtonViewInfo>> FButtonsInfo;
    TcxNavigatorButtonViewInfo* FFocusedButton = nullptr;
    TcxNavigatorButtonViewInfo* FHotButton = nullptr;
    TcxNavigatorButtonViewInfo* FPressedButton = nullptr;
    bool FIsDirty = true;
    bool FIsSelected = false;
};

// The default glyphs, 12 x 11, one per button index, made on first use.
TCustomImageList* NavigatorImages();
// Frees them (the text editors' shut-down).
void FreeNavigatorImages();
