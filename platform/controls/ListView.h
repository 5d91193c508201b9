#pragma once
// The header control and the list view.
//
// THeader: sections side by side, each with a caption, a width and an
// alignment; a click on a section fires OnSectionClick, and a drag on a
// section's right edge resizes it (OnSized).
//
// TCustomListView shows items that its owner gives on demand (owner data):
// the owner sets the item count and fills each item when it is drawn or
// asked for (OnData, or an override of OwnerDataFetch). The view keeps only
// the selection, the focus and the drop highlight, so a list of a hundred
// thousand items costs what the rows on screen cost. Four view styles: large
// icons in a grid (vsIcon), small icons in a grid (vsSmallIcon), small icons
// flowing down into columns (vsList) and rows with columns under a header
// (vsReport). Items may show an overlay image (the image list's overlays 1
// to 15), a cut state (drawn ghosted) and a drop-highlight state (drawn as
// selected).
//
// A caption is edited in place after a second, slow click on the item that
// alone is selected (or F2, or EditCaption): Enter or leaving the edit
// keeps the text, Esc drops it. Moving the mouse past the drag distance with
// a button held on an item is a drag gesture (BeginItemDrag). Resting the
// mouse on an item shows its info tip, when it has one.
//
// The icon styles follow IconOptions: icons in rows from the left (iaTop) or
// in columns from the top (iaLeft), and large-icon captions broken over two
// lines between words (WrapText) or kept to one. With HotTrack the item
// under the mouse shows underlined in the hot colour, and one the mouse rests
// on for the hover time is selected.

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

class THeader;

using TSectionEvent = std::function<void(TObject* Sender, int Section, int Width)>;

class THeader : public TCustomControl {
public:
    explicit THeader(TComponent* AOwner);
    ~THeader() override;

    struct TSection {
        String Caption;
        int Width = 50;
        TAlignment Alignment = taLeftJustify;
    };
    int GetSectionCount() const { return static_cast<int>(FSections.size()); }
    const TSection& GetSection(int Index) const { return FSections.at(Index); }
    void AddSection(const String& Caption, int Width, TAlignment Alignment = taLeftJustify);
    void SetSectionWidth(int Index, int Width);
    void ClearSections();
    // Sections start this many pixels left of the control (scrolled along with a list).
    int GetOffset() const { return FOffset; }
    void SetOffset(int Value);
    // The section under a client x, -1 for none.
    int SectionAt(int X) const;
    bool AllowResize = true;
    // The column that shows the sort mark, and its direction.
    int SortSection = -1;
    bool SortAscending = true;

    TSectionEvent OnSectionClick;
    TSectionEvent OnSized;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int EdgeAt(int X) const;   // the section whose right edge is under X
    std::vector<TSection> FSections;
    int FOffset = 0;
    int FSizing = -1, FSizeStart = 0, FSizeWidth = 0;
    int FPressed = -1;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
enum TItemRequestItem { irText, irImage, irParam, irState, irIndent };
using TItemRequest = Set<TItemRequestItem>;

class TCustomListView;

// Scoped: the image combo box's image alignment has an iaLeft of its own.
enum class TIconArrangement { iaTop, iaLeft };

// How the icon styles lay out their items. Items always stand arranged (the
// owner gives them, nobody places them): AutoArrange is kept for whoever
// reads it back.
class TIconOptions : public TPersistent {
public:
    // AOwner may be nullptr: options held apart, to be assigned to a list view.
    explicit TIconOptions(TCustomListView* AOwner) : FOwner(AOwner) {}
    TIconArrangement GetArrangement() const { return FArrangement; }
    void SetArrangement(TIconArrangement Value);
    bool GetAutoArrange() const { return FAutoArrange; }
    void SetAutoArrange(bool Value) { FAutoArrange = Value; }
    bool GetWrapText() const { return FWrapText; }
    void SetWrapText(bool Value);
    // Copies the arrangement, auto-arrange and wrapping of another's.
    void Assign(TPersistent* Source) override;

private:
    TCustomListView* FOwner;
    TIconArrangement FArrangement = TIconArrangement::iaTop;
    bool FAutoArrange = false;
    bool FWrapText = true;
};

// One item as the owner fills it. In owner-data mode the view hands out one
// item object that is filled anew for each index asked for: keep the index,
// not the pointer.
class TListItem : public TObject {
public:
    int GetIndex() const { return FIndex; }
    String Caption;
    int ImageIndex = -1;
    int OverlayIndex = 0;   // 0: none
    bool Cut = false;
    std::vector<String> SubItems;
    void* Data = nullptr;
    bool GetSelected() const;
    void SetSelected(bool Value);
    bool GetFocused() const;
    void SetFocused(bool Value);
    bool GetDropTarget() const;
    void SetDropTarget(bool Value);
    TCustomListView* GetOwner() const { return FOwner; }

private:
    friend class TCustomListView;
    void Reset(int Index);
    TCustomListView* FOwner = nullptr;
    int FIndex = -1;
};

struct TListColumn {
    String Caption;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
};

using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, int Column)>;
using TLVInfoTipEvent = std::function<void(TObject* Sender, TListItem* Item, String& InfoTip)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, String& S)>;

class TCustomEdit;
class THintWindow;

class TCustomListView : public TCustomControl {
public:
    explicit TCustomListView(TComponent* AOwner);
    ~TCustomListView() override;

    TViewStyle GetViewStyle() const { return FViewStyle; }
    virtual void SetViewStyle(TViewStyle Value);
    // Images of vsIcon, and of the other styles; overlays come from the same list.
    HIMAGELIST GetLargeImages() const { return FLargeImages; }
    void SetLargeImages(HIMAGELIST Value);
    HIMAGELIST GetSmallImages() const { return FSmallImages; }
    void SetSmallImages(HIMAGELIST Value);
    TIconOptions* GetIconOptions() const { return FIconOptions.get(); }
    void SetIconOptions(TIconOptions* Value) { FIconOptions->Assign(Value); }
    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    // The item under the mouse while HotTrack is on, else -1.
    int GetHotIndex() const { return FHotIndex; }

    // ---- items ----
    int GetItemCount() const { return FCount; }
    // A new count forgets the selection, the focus and the drop highlight.
    void SetItemCount(int Value);
    // The item at Index filled by the owner (nullptr outside the list).
    TListItem* GetItem(int Index);
    // Redraws the items from First to Last (their data may have changed).
    void UpdateItems(int First, int Last);

    // ---- columns (report style) ----
    int GetColumnCount() const { return static_cast<int>(FColumns.size()); }
    const TListColumn& GetColumn(int Index) const { return FColumns.at(Index); }
    void AddColumn(const String& Caption, int Width, TAlignment Alignment = taLeftJustify);
    void ClearColumns();
    void BeginUpdateColumns();
    void EndUpdateColumns();
    THeader* GetHeader() const { return FHeader; }

    // ---- selection and focus ----
    bool MultiSelect = false;
    bool HideSelection = true;
    bool GetSelected(int Index) const;
    void SetSelected(int Index, bool Value);
    int GetSelCount() const { return FSelCount; }
    // The first selected item's index, -1 for none.
    int GetItemIndex() const;
    // Selects Index alone (-1: none) and focuses it.
    void SetItemIndex(int Value);
    // The selected indexes in order.
    std::vector<int> SelectedIndexes() const;
    int GetFocusedIndex() const { return FFocused; }
    void SetFocusedIndex(int Value);
    void ClearSelection();
    int GetDropTargetIndex() const { return FDropTarget; }
    void SetDropTargetIndex(int Value);

    // ---- geometry ----
    int GetTopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    // Scrolls so that Index shows whole.
    void MakeVisible(int Index);
    // The item under a client point, -1 for none.
    int ItemAtPos(int X, int Y);
    TRect ItemRect(int Index);
    // Rows that show whole (report, list: per column; grids: rows of cells).
    int VisibleItemCount();

    // The tip an item shows under the mouse; empty for none.
    String GetInfoTip(int Index);
    // The tip shown now (nullptr when none shows).
    THintWindow* GetInfoTipWindow() const;

    // ---- editing captions ----
    // No caption is edited while set.
    bool ReadOnly = false;
    // Opens the edit over the item's caption when CanEdit allows; answers whether it opened.
    bool EditCaption(int Index);
    bool IsEditing() const { return FEditIndex >= 0; }
    // The open edit (nullptr when none is open).
    TCustomEdit* GetEditControl() const;

    TLVOwnerDataEvent OnData;
    TLVSelectItemEvent OnSelectItem;
    TLVChangeEvent OnChange;
    TLVColumnClickEvent OnColumnClick;
    TLVInfoTipEvent OnInfoTip;
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;

protected:
    // Fills Item (its index set, the rest cleared); the base fires OnData.
    virtual void OwnerDataFetch(TListItem* Item, TItemRequest Request);
    virtual void DoInfoTip(TListItem* Item, String& InfoTip);
    virtual void ColumnClick(int Column);
    virtual void SelectionChanged(int Index, bool Selected);
    // May the item's caption be edited; the base: not ReadOnly, then OnEditing.
    virtual bool CanEdit(TListItem* Item);
    // An edit of the item's caption ended with Text kept; the base fires OnEdited.
    virtual void Edit(int Index, String& Text);
    // A drag gesture began on the item (the button held past the drag
    // distance); the base does nothing.
    virtual void BeginItemDrag(int Index, TMouseButton Button);
    void Paint() override;
    void Resize() override;
    void CreateWnd() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseLeave(TMessage& Message) override;
    void DestroyWnd() override;
    void WMGetDlgCode(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    virtual void DrawItem(int Index, const TRect& Rect);

private:
    friend class TListItem;
    struct Layout {
        int cellW, cellH;
        int across;     // cells per row (grids) or rows per column (list)
        bool columns;   // items flow down into columns (vsList)
    };
    Layout GetLayout();
    int HeaderHeight();
    TRect ItemsArea();
    void UpdateScrollBars();
    void Scroll(UINT Msg, int Code, int Track);
    void SelectByUser(int Index, TShiftState Shift);
    void SetSelectedQuietly(int Index, bool Value);
    void SyncHeader();
    void InvalidateItem(int Index);
    HIMAGELIST ImagesFor() const { return FViewStyle == vsIcon ? FLargeImages : FSmallImages; }
    // The caption's part of an item's rectangle.
    TRect CaptionRect(int Index);
    void EndEditing(bool Keep, bool TakeFocus);
    void ShowInfoTip();
    void HideInfoTip();
    void StopTimer(uintptr_t& Timer);
    friend class TIconOptions;
    // The layout changed: scroll bars and the top index follow, all is drawn anew.
    void LayoutChanged();
    void SetHotIndex(int Value);

    TViewStyle FViewStyle = vsIcon;
    HIMAGELIST FLargeImages = nullptr, FSmallImages = nullptr;
    int FCount = 0;
    std::vector<bool> FSelectedFlags;
    int FSelCount = 0;
    int FFocused = -1, FAnchor = -1, FDropTarget = -1;
    int FTopIndex = 0;
    std::vector<TListColumn> FColumns;
    int FColumnsUpdating = 0;
    THeader* FHeader = nullptr;
    std::unique_ptr<TListItem> FItem;
    int FRowHeight = 18;
    bool FUpdatingBars = false;
    // A press on an item that may become a drag or, on a slow second click, an edit.
    int FPressIndex = -1;
    TMouseButton FPressButton = mbLeft;
    TPoint FPressPoint;
    bool FEditOnRelease = false;
    uintptr_t FEditTimer = 0;
    int FEditIndex = -1;
    TCustomEdit* FEditor = nullptr;   // a child, made on the first edit
    int FTipIndex = -1;
    uintptr_t FTipTimer = 0;
    std::unique_ptr<THintWindow> FTipWindow;
    std::unique_ptr<TIconOptions> FIconOptions;
    bool FHotTrack = false;
    int FHotIndex = -1;
    uintptr_t FHoverTimer = 0;
};

class TListView : public TCustomListView {
public:
    using TCustomListView::TCustomListView;
};

// The messages of the list view that other code sends it.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3, LVM_GETITEMCOUNT = LVM_FIRST + 4,
               LVM_ENSUREVISIBLE = LVM_FIRST + 19, LVM_SCROLL = LVM_FIRST + 20, LVM_REDRAWITEMS = LVM_FIRST + 21,
               LVM_GETTOPINDEX = LVM_FIRST + 39, LVM_SETITEMCOUNT = LVM_FIRST + 47, LVM_EDITLABEL = LVM_FIRST + 23,
               LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr WPARAM LVSIL_NORMAL = 0, LVSIL_SMALL = 1;
