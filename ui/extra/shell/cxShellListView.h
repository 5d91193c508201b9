#pragma once
// The shell list view: the items of one folder in a list view with the
// system icons, in any of the four styles; folders open by double click or
// Enter, Backspace goes up, F5 refreshes keeping the selection, and the list
// follows changes that other programs make in the folder.

#include <atomic>
#include <memory>

#include "platform/controls/ListView.h"
#include "ui/extra/shell/cxShellProducer.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxMessageWindow.h"

class TcxCustomInnerShellListView;
class TcxCustomShellListView;

constexpr UINT DSM_SYSTEMSHELLCHANGENOTIFY = 0xB141;

using TcxBeforeNavigationEvent = std::function<void(TObject* Sender, LPCITEMIDLIST ANewAbsolutePIDL)>;
using TcxCurrentFolderChangedEvent = std::function<void(TObject* Sender)>;
using TcxShellAddFolderEvent = std::function<void(TObject* Sender, TcxShellFolder* AFolder, bool& ACanAdd)>;
using TcxBeforeNavigationHook = std::function<void(TObject* Sender, LPCITEMIDLIST List, const String& ParsingName)>;
// The inner list's add-folder hook hears the item: its folder object is made
// only for a listener that asks for it, not for every item of a large folder.
using TcxShellAddItemHook = std::function<void(TObject* Sender, TcxShellItemInfo* Item, bool& ACanAdd)>;

class TcxShellListViewProducer : public TcxCustomItemProducer {
public:
    explicit TcxShellListViewProducer(TcxCustomInnerShellListView* AOwner);
    ~TcxShellListViewProducer() override;
    bool UsesBackgroundFetch() override { return true; }
    bool AcceptsFolder(TcxShellItemInfo* Item) override;
    SHCONTF GetEnumFlags() override;
    TcxShellItemsInfoGatherer* GetGatherer() override;
    bool GetShowInfoTips() override;
    void BuildColumns(IShellFolder* Folder, int CharWidth) override;
    void RequestDone(const TcxRequestItem& Request) override;

private:
    TcxCustomInnerShellListView* FListView;
};

class TcxShellListRoot : public TcxCustomShellRoot {
public:
    TcxShellListRoot(TcxCustomInnerShellListView* AOwner, HWND AParentWindow);

protected:
    void RootResolved() override;

private:
    TcxCustomInnerShellListView* FListView;
};

// Drags started in the list: Esc cancels, letting the buttons go drops.
class TcxDropSource : public IDropSource {
public:
    explicit TcxDropSource(TcxCustomInnerShellListView* AOwner) : FOwner(AOwner) {}
    HRESULT QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) override;
    HRESULT GiveFeedback(DWORD Effect) override;

private:
    // The list the drag started in; the answers need nothing of it yet.
    [[maybe_unused]] TcxCustomInnerShellListView* FOwner;
};

// The owner window of a shell context menu while it shows: the menu's own
// items measure and draw themselves through it.
class TcxContextMenuMessageWindow : public TcxMessageWindow {
public:
    explicit TcxContextMenuMessageWindow(IContextMenu2* AContextMenu) : FContextMenu(AContextMenu) {}

protected:
    void WndProc(TMessage& Message) override;

private:
    IContextMenu2* FContextMenu;
};

// Shows the items' shell menu at the screen point for the window and runs
// the command chosen; nothing without a folder or items.
void ShowShellContextMenu(HWND Window, IShellFolder* Folder, const std::vector<LPCITEMIDLIST>& Lists, POINT ScreenPoint);

class TcxCustomInnerShellListView : public TCustomListView, public IDropTarget {
public:
    explicit TcxCustomInnerShellListView(TComponent* AOwner);
    ~TcxCustomInnerShellListView() override;

    TcxShellListViewOptions* GetOptions() const { return FOptions.get(); }
    TcxShellListRoot* GetRoot() const { return FRoot.get(); }
    TcxDragDropSettings* GetDragDropSettings() const { return FDragDropSettings.get(); }
    TcxShellListViewProducer* GetProducer() const { return FProducer.get(); }
    TcxShellItemsInfoGatherer* GetGatherer() const { return FGatherer.get(); }

    void Rebuild();
    // Opens a folder item of the shown folder (its relative list).
    void NavigateInto(LPCITEMIDLIST ItemPidl);
    void NavigateUp();
    void RefreshKeepSelection();
    void SetViewStyleValue(TViewStyle Style);
    void SetViewStyle(TViewStyle Value) override { SetViewStyleValue(Value); }
    void RebuildColumns();
    // Hands an item (its relative list) to the desktop's opener.
    void ExecuteItem(LPCITEMIDLIST ItemPidl);
    void UpdateChangeNotification();
    void StopChangeNotification();
    // The window, as the worker may read it.
    HWND GetWindowForWorker() const { return FWindow.load(); }

    // The drop target of a drag over the list: the item under the point
    // (its folder's drop target) or the shown folder's own. Points are
    // screen coordinates. A drag goes enter, over..., then leave or drop.
    HRESULT DragEnter(IDataObject* Data, DWORD KeyState, POINT Point, DWORD* Effect) override;
    HRESULT DragOver(DWORD KeyState, POINT Point, DWORD* Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* Data, DWORD KeyState, POINT Point, DWORD* Effect) override;
    // Drags the selected items out of the list as the shell's data object.
    void StartDrag();
    // The selected items' shell menu at the screen point.
    void ShowItemContextMenu(POINT ScreenPoint);
    IDropTarget* GetCurrentDropTarget() const { return FDropTarget.get(); }
    // Why the list is empty ("" when it is not, or the folder is empty).
    const String& GetEmptyMessage() const { return FEmptyMessage; }

    TcxBeforeNavigationHook OnBeforeNavigationHook;
    TNotifyEvent OnRootChanged;
    TcxShellAddItemHook OnAddFolderHook;

protected:
    void OwnerDataFetch(TListItem* Item, TItemRequest Request) override;
    void DoInfoTip(TListItem* Item, String& InfoTip) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void DblClick() override;
    void Paint() override;
    void BeginItemDrag(int Index, TMouseButton Button) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    bool CanEdit(TListItem* Item) override;
    void Edit(int Index, String& Text) override;
    // Double click and Enter: navigates or runs the selected item.
    virtual void DoNavigationByUser();

private:
    void DoBeforeNavigation(LPCITEMIDLIST List);
    bool FindDropTarget(POINT Screen);
    void LeaveDropTarget();
    void SetDropHighlight(int Index);
    void RegisterDropTarget();
    void RevokeDropTarget();
    // Copies of the selected items' lists, in the list's order.
    std::vector<TPidlHolder> SelectedPidlCopies();

    std::unique_ptr<TcxShellItemsInfoGatherer> FGatherer;
    std::unique_ptr<TcxShellListRoot> FRoot;
    std::unique_ptr<TcxDragDropSettings> FDragDropSettings;
    std::unique_ptr<TcxShellListViewOptions> FOptions;
    std::unique_ptr<TcxShellListViewProducer> FProducer;   // after the gatherer: freed first
    std::shared_ptr<IDropTarget> FDropTarget;
    IDataObject* FDragData = nullptr;
    int FDropHighlight = -1;
    bool FBackgroundTarget = false;
    TViewStyle FCachedStyle = vsIcon;
    ULONG FNotifyId = 0;
    TPidlHolder FNotifyPidl;
    bool FInShellChange = false;
    String FEmptyMessage;
    std::atomic<HWND> FWindow{nullptr};
    HWND FDropWindow = nullptr;   // the window registered as drop target
};

class TcxInnerShellListView : public TcxCustomInnerShellListView, public IcxContainerInnerControl {
public:
    explicit TcxInnerShellListView(TComponent* AOwner);
    TcxCustomShellListView* Container = nullptr;
    TWinControl* QueryInnerControl() override { return this; }
    TcxContainer* GetControlContainer() override;
    TLVChangeEvent OnChangeHook;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
};

class TcxCustomShellListView : public TcxContainer {
    LORVANE_CLASS(TcxCustomShellListView, TcxContainer)
public:
    explicit TcxCustomShellListView(TComponent* AOwner);
    ~TcxCustomShellListView() override;

    TcxInnerShellListView* GetInnerListView() const { return FInnerListView; }
    TcxShellListRoot* GetRoot() const { return FInnerListView->GetRoot(); }
    TcxShellListViewOptions* GetOptions() const { return FInnerListView->GetOptions(); }
    void SetOptions(TcxShellListViewOptions* Value) { FInnerListView->GetOptions()->Assign(Value); }
    TcxDragDropSettings* GetDragDropSettings() const { return FInnerListView->GetDragDropSettings(); }
    TViewStyle GetViewStyle() const { return FInnerListView->GetViewStyle(); }
    void SetViewStyle(TViewStyle Value) { FInnerListView->SetViewStyleValue(Value); }
    bool GetMultiSelect() const { return FInnerListView->MultiSelect; }
    void SetMultiSelect(bool Value) { FInnerListView->MultiSelect = Value; }
    // The inner list view's icon options: assigning copies the arrangement,
    // auto-arrange and wrapping.
    TIconOptions* GetIconOptions() const { return FInnerListView->GetIconOptions(); }
    void SetIconOptions(TIconOptions* Value) { FInnerListView->SetIconOptions(Value); }
    bool GetListHotTrack() const { return FInnerListView->GetHotTrack(); }
    void SetListHotTrack(bool Value) { FInnerListView->SetHotTrack(Value); }
    // The folder shown: its path, UTF-8, without a trailing '/' (the desktop
    // is "/"); empty before the inner list view has a window's root or
    // outside the file system.
    String GetFolderPath();
    // The number of selected items and the first selected item's caption.
    int GetSelectedCount() const { return FInnerListView->GetSelCount(); }
    String GetSelectedCaption();

    TcxShellAddFolderEvent OnAddFolder;
    TcxBeforeNavigationEvent OnBeforeNavigation;
    TLVChangeEvent OnChange;
    TcxCurrentFolderChangedEvent OnCurrentFolderChanged;
    TLVSelectItemEvent OnSelectItem;

    bool HasScrollBars() const override { return true; }

protected:
    virtual void CurrentFolderChanged();
    void AdjustInnerControl() override;

private:
    TcxInnerShellListView* FInnerListView = nullptr;
};

class TcxShellListView : public TcxCustomShellListView {
    LORVANE_CLASS(TcxShellListView, TcxCustomShellListView)
public:
    explicit TcxShellListView(TComponent* AOwner);
};
