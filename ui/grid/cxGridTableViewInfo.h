#pragma once
// How a table view lays itself out in its site: bands as high as their
// content above and below the records (the filter box here; the table view
// adds its own), the records area with one record view info per shown
// record, and the navigator at the left end of the horizontal scroll bar's
// strip. Also the per-record cache of heights.

#include <memory>
#include <vector>

#include "ui/editors/text/cxNavigator.h"
#include "ui/grid/cxGridRecordsArea.h"
#include "ui/grid/cxGridViewParts.h"

class TcxCustomGridRecord;
class TcxCustomGridRecordViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridTableController;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxGridFilterButtonsViewInfo;
class TcxGridFilterViewInfo;
class TcxGridTableDataCellViewInfo;
class TcxNavigatorSiteViewInfo;

// ---- the view info ---------------------------------------------------------------------

class TcxCustomGridTableViewInfo;

// What the controller reads of a table view info's records: the records view
// info's bounds and count, the view info's page estimate, and shifting the
// records through the view so that only the uncovered strip repaints.
class TcxGridTableRecordsArea final : public IcxGridRecordsArea {
public:
    explicit TcxGridTableRecordsArea(TcxCustomGridTableViewInfo* AViewInfo) : ViewInfo(AViewInfo) {}
    TRect GetRecordsAreaBounds() override;
    int GetVisibleRecordCount() override;
    int GetPageRecordCount(int ARecordIndex, bool ACalculateDown) override;
    bool OffsetRecords(int ADelta) override;

private:
    TcxCustomGridTableViewInfo* ViewInfo;
};

// What makes the navigator's view info of an owner.
using TcxNavigatorViewInfoClass = TcxNavigatorViewInfo* (*)(IcxNavigatorOwner* AOwner, bool AIsInplace);

class TcxCustomGridTableViewInfo : public TcxCustomGridViewInfo, public IcxNavigatorOwner {
    LORVANE_CLASS(TcxCustomGridTableViewInfo, TcxCustomGridViewInfo)
public:
    explicit TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView);
    ~TcxCustomGridTableViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void GetNavigatorBounds(TRect& R);
    virtual void AfterOffset();
    virtual void BeforeOffset();
    virtual void CalculatePartBounds(class TcxCustomGridPartViewInfo* APart, TRect& R);
    virtual int GetPageRecordCount() { return -1; }
    virtual int GetDefaultGridModeBufferCount() { return 0; }
    virtual TClass GetFilterViewInfoClass();
    virtual int GetNavigatorOffset();
    virtual void GetNavigatorSiteBounds(TRect& R);
    virtual TClass GetNavigatorSiteViewInfoClass();
    virtual TcxNavigatorViewInfoClass GetNavigatorViewInfoClass();
    virtual void GetRecordsVisibleAreaBounds(TRect& R);
    virtual void GetBackgroundParams(TcxViewParams& AParams);
    virtual bool NoDataToDisplay();
    virtual int GetNonRecordsAreaHeight(bool ACheckScrollBar);
    virtual TClass GetRecordsViewInfoClass() = 0;
    virtual void GetScrollableAreaBounds(TRect& R) { R = GetClientBounds(); }
    // The area an in-place editor's bounds are cut to.
    virtual void GetEditingAreaBounds(TRect& R) { GetScrollableAreaBounds(R); }
    virtual void GetScrollableAreaBoundsForEdit(TRect& R) { GetScrollableAreaBounds(R); }
    virtual void GetScrollableAreaBoundsHorz(TRect& R) { GetScrollableAreaBounds(R); }
    virtual void OffsetRecords(int ADelta);
    virtual void OffsetPixels(int DX, int DY);
    virtual bool CanCheckTopRecordIndex();
    virtual bool CanOffsetView() { return true; }
    virtual bool CanOffsetRecords(int ADelta);
    virtual void DoOffset(int ARecordCountDelta, int DX, int DY);
    virtual void GetWholeRecordsHeight(int& AHeight, int AExtraRecords) { (void)AHeight, (void)AExtraRecords; }
    virtual int GetHeightForRecordCount(int) { return 0; }

    // ---- the base view info's operations ----
    void CreateViewInfos() override;
    void DestroyViewInfos(bool AIsRecreating) override;
    void AfterCalculating() override;
    void Calculate() override;
    void GetClientBoundsCalculated(TRect& R) override;
    void ControlFocusChanged() override;
    TcxCustomGridHitTest* DoGetHitTest(const TPoint& P) override;
    void GetHScrollBarBounds(TRect& R) override;
    bool GetIsInternalUse() override;
    void UpdateSiteVisibility(bool AVisible) override;
    void HideDetailsNoLongerShown();

    // ---- the navigator's owner ----
    void NavigatorChanged(int AChangeType) override;
    void GetNavigatorBounds_(TRect& R) { GetNavigatorBounds(R); }
    TcxCustomNavigatorButtons* GetNavigatorButtons() override;
    TCanvas* GetNavigatorCanvas() override;
    TWinControl* GetNavigatorControl() override;
    bool GetNavigatorFocused() override { return false; }
    TcxLookAndFeel* GetNavigatorLookAndFeel() override;
    TComponent* GetNavigatorOwner() override;
    bool GetNavigatorShowHint() override;
    bool GetNavigatorTabStop() override { return false; }
    void RefreshNavigatorButtons() override;
    void RecalculateNavigator() override;

    TcxCustomGridTableView* GetTableView() const;
    TcxCustomGridTableController* GetTableController() const;
    int GetTopRecordIndex();
    int GetPartsTopHeight() const;
    int GetPartsBottomHeight() const;
    int GetVisibleRecordCount() const;
    // How many whole records a stand-in layout shows from ARecordIndex down
    // (or up): what a page holds when records differ in height.
    int CalculateRecordCountFrom(int ARecordIndex, bool ACalculateDown);
    int PartCount() const { return static_cast<int>(Parts.size()); }
    TcxCustomGridPartViewInfo* GetPart(int Index) const { return Parts.at(static_cast<size_t>(Index)); }
    void AddPart(TcxCustomGridPartViewInfo* APart) { Parts.push_back(APart); }
    void RemovePart(TcxCustomGridPartViewInfo* APart);
    int IndexOfPart(const TcxCustomGridPartViewInfo* APart) const;
    void MovePart(TcxCustomGridPartViewInfo* APart, int AIndex);
    TcxGridFilterViewInfo* GetFilterViewInfo() const { return FilterViewInfo.get(); }
    TcxNavigatorSiteViewInfo* GetNavigatorSiteViewInfo() const { return NavigatorSiteViewInfo.get(); }
    TcxNavigatorViewInfo* GetNavigatorViewInfo() const { return NavigatorViewInfo.get(); }
    TcxCustomGridRecordsViewInfo* GetRecordsViewInfo() const { return RecordsViewInfo.get(); }
    IcxGridRecordsArea* GetRecordsArea() { return &RecordsArea; }
    // While a layout is made anew, the record view infos of the one before
    // that can stand for other records are kept (KeepRecordViewInfos) and
    // given to the records of the new one (TakeSpareRecordViewInfo, nil
    // when none of AClass is left) instead of made and freed; those left
    // are freed when it is done (FreeSpareRecordViewInfos).
    void KeepRecordViewInfos();
    // One taken out of its layout already (rows scrolled away).
    void KeepSpareRecordViewInfo(std::unique_ptr<TcxCustomGridRecordViewInfo> ASpare);
    TcxCustomGridRecordViewInfo* TakeSpareRecordViewInfo(TClass AClass);
    void FreeSpareRecordViewInfos();

    bool TopRecordIndexCheck = true;
    bool CalculateDown = true;
    std::unique_ptr<TcxGridFilterViewInfo> FilterViewInfo;
    int FirstRecordIndex = -1;
    TPoint NavigatorSize{};
    std::unique_ptr<TcxNavigatorSiteViewInfo> NavigatorSiteViewInfo;
    std::unique_ptr<TcxNavigatorViewInfo> NavigatorViewInfo;
    // Not owned: each part adds and removes itself.
    std::vector<TcxCustomGridPartViewInfo*> Parts;
    std::unique_ptr<TcxCustomGridRecordsViewInfo> RecordsViewInfo;

private:
    TcxGridTableRecordsArea RecordsArea{this};
    std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> FSpareRecordViewInfos;
    // Whether the navigator lies in the scroll bar strip now.
    bool IsNavigatorSiteVisible();
    void CalculateNavigator();
};

// ---- parts -----------------------------------------------------------------------------

enum TcxGridPartAlignment { gpaTop = 0, gpaBottom = 1 };

// A band above or below the records, as high as its content.
class TcxCustomGridPartViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxCustomGridPartViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxCustomGridTableViewInfo*;
    explicit TcxCustomGridPartViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxCustomGridPartViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void GetCalculationBounds(TRect& R);
    virtual void CalculateInvisible();
    virtual void CalculateVisible();
    virtual TcxGridPartAlignment GetAlignment() = 0;
    virtual bool IsFullWidth() { return false; }
    virtual bool IsPart() { return true; }
    virtual bool IsScrollable() { return false; }

    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    bool HasCustomDrawBackground() override;
    bool DoCustomDrawBackground(TcxCanvas* ACanvas) override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

    int GetIndex() const;
    void SetIndex(int Value);
    void CalculatePart();
    TcxCustomGridTableViewInfo* GetTableViewInfo() const { return static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo); }

    int Height = 0;

protected:
    // The constructor cannot ask IsPart yet: a descendant registers after
    // construction through it, and the base keeps which it did.
    bool FRegistered = false;
};

// ---- the filter box --------------------------------------------------------------------

class TcxGridFilterViewInfo : public TcxCustomGridPartViewInfo {
    LORVANE_CLASS(TcxGridFilterViewInfo, TcxCustomGridPartViewInfo)
public:
    explicit TcxGridFilterViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxGridFilterViewInfo() override;

    // ---- virtual operations, in their order ----
    virtual void GetButtonsCalculationBounds(TRect& R) { R = Bounds; }
    virtual TClass GetButtonsViewInfoClass();

    int CalculateHeight() override;
    int CalculateWidth() override;
    TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
    TBitmap* GetBackgroundBitmap() override;
    TClass GetHitTestClass() override;
    bool GetHotTrack() override;
    bool HasDropDownWindow() override { return true; }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void GetText(String& AText) override;
    void GetTextBounds(TRect& R) override;
    void GetViewParams(TcxViewParams& AParams) override;
    bool GetVisible() override;
    bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest) override;
    bool InvalidateOnStateChange() override { return false; }
    void StateChanged() override;
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
    TcxGridPartAlignment GetAlignment() override;
    bool IsFullWidth() override { return true; }
    bool IsScrollable() override { return false; }

    TcxGridFilterButtonsViewInfo* GetButtonsViewInfo() const { return ButtonsViewInfo.get(); }
    std::unique_ptr<TcxGridFilterButtonsViewInfo> ButtonsViewInfo;
};

class TcxCustomGridFilterButtonViewInfo;

class TcxGridFilterButtonsViewInfo : public TObject {
    LORVANE_CLASS(TcxGridFilterButtonsViewInfo, TObject)
public:
    using TCreateArg = TcxGridFilterViewInfo*;
    explicit TcxGridFilterButtonsViewInfo(TcxGridFilterViewInfo* AFilterViewInfo);
    ~TcxGridFilterButtonsViewInfo() override;
    TcxGridFilterButtonsViewInfo(const TcxGridFilterButtonsViewInfo&) = delete;
    TcxGridFilterButtonsViewInfo& operator=(const TcxGridFilterButtonsViewInfo&) = delete;

    // ---- virtual operations, in their order ----
    // Made from the constructor: a descendant's own list comes from its
    // own Initialize.
    virtual void CreateItems();
    virtual void DestroyItems();
    virtual void Calculate(const TRect& R);
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);

    int Count() const { return static_cast<int>(Items.size()); }
    TcxCustomGridFilterButtonViewInfo* GetItem(int Index) const { return Items.at(static_cast<size_t>(Index)).get(); }
    int MaxHeight();
    int LeftWidth();
    int RightWidth();

    TcxGridFilterViewInfo* FilterViewInfo;
    std::vector<std::unique_ptr<TcxCustomGridFilterButtonViewInfo>> Items;
    TcxCustomGridFilterButtonViewInfo* DropDownButton = nullptr;

private:
    int SideWidth(bool ARightAligned);
};

class TcxCustomGridFilterButtonViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxCustomGridFilterButtonViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxGridFilterButtonsViewInfo*;
    explicit TcxCustomGridFilterButtonViewInfo(TcxGridFilterButtonsViewInfo* AButtonsViewInfo);

    // ---- virtual operations, in their order ----
    virtual bool IsRightAligned() { return false; }

    bool CaptureMouseOnPress() override { return true; }
    TcxCanvas* GetCanvas() override;
    bool GetHotTrack() override { return true; }
    bool GetVisible() override;

    TcxCustomGridTableView* GetTableView() const;
    TcxGridFilterButtonsViewInfo* ButtonsViewInfo;
};

class TcxGridFilterCloseButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
    LORVANE_CLASS(TcxGridFilterCloseButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
    using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
    int CalculateHeight() override;
    int CalculateWidth() override;
    void Click() override;
    TClass GetHitTestClass() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridFilterActivateButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
    LORVANE_CLASS(TcxGridFilterActivateButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
    using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
    int CalculateHeight() override;
    int CalculateWidth() override;
    void Click() override;
    TClass GetHitTestClass() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridFilterCustomizeButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
    LORVANE_CLASS(TcxGridFilterCustomizeButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
    using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
    bool IsRightAligned() override { return true; }
    TAlignment GetAlignmentHorz() override { return taCenter; }
    TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
    TcxBorders GetBorders() override;
    int GetBorderWidth(TcxBorder) override;
    int CalculateHeight() override;
    int CalculateWidth() override;
    void Click() override;
    TClass GetHitTestClass() override;
    void GetText(String& AText) override;
    void GetViewParams(TcxViewParams& AParams) override;
    bool GetVisible() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

class TcxGridFilterDropDownButtonViewInfo : public TcxCustomGridFilterButtonViewInfo {
    LORVANE_CLASS(TcxGridFilterDropDownButtonViewInfo, TcxCustomGridFilterButtonViewInfo)
public:
    using TcxCustomGridFilterButtonViewInfo::TcxCustomGridFilterButtonViewInfo;
    bool IsRightAligned() override { return true; }
    int CalculateHeight() override;
    int CalculateWidth() override;
    TClass GetHitTestClass() override;
    bool GetVisible() override;
    bool HasDropDownWindow() override;
    bool DropDownWindowExists() override;
    IcxCustomGridPopup* GetDropDownWindow() override;
    void GetDropDownWindowOwnerBounds(TRect& R) override;
    void BeforeStateChange() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// ---- the navigator's place -------------------------------------------------------------

class TcxNavigatorSiteViewInfo : public TcxCustomGridViewCellViewInfo {
    LORVANE_CLASS(TcxNavigatorSiteViewInfo, TcxCustomGridViewCellViewInfo)
public:
    using TCreateArg = TcxCustomGridTableViewInfo*;
    explicit TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);

    int CalculateHeight() override { return 0; }
    int CalculateWidth() override;
    int GetWidth() override { return CalculateWidth(); }
    TClass GetHitTestClass() override;
    bool GetHotTrack() override { return true; }
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
    void GetViewParams(TcxViewParams& AParams) override;
    bool GetVisible() override;
    void MouseLeave() override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
    bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

    TcxCustomGridTableViewInfo* GetTableViewInfo() const { return static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo); }
};

// ---- the records area ------------------------------------------------------------------

class TcxCustomGridRecordsViewInfo : public TObject {
    LORVANE_CLASS(TcxCustomGridRecordsViewInfo, TObject)
public:
    using TCreateArg = TcxCustomGridTableViewInfo*;
    explicit TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
    ~TcxCustomGridRecordsViewInfo() override;
    TcxCustomGridRecordsViewInfo(const TcxCustomGridRecordsViewInfo&) = delete;
    TcxCustomGridRecordsViewInfo& operator=(const TcxCustomGridRecordsViewInfo&) = delete;

    // ---- virtual operations, in their order ----
    virtual void AfterCalculate();
    virtual void BeforeCalculate();
    virtual void Recalculated();
    virtual void AfterOffset() {}
    virtual void BeforeOffset() { ForgetSearchCell(); }
    virtual void CalculateBounds();
    virtual void GetAreaBounds(TRect& R);
    virtual void GetContentAreaBounds(TRect& R) { R = Bounds; }
    virtual void CalculateSearchCell();
    virtual void CalculateVisibleCount() { VisibleCount = 0; }
    virtual void GetItemAreaBounds(TcxCustomGridTableItem* AItem, TRect& R);
    virtual bool HasVariableRecordHeight() { return IsRecordHeightDependsOnData(); }
    virtual bool IsRecordHeightDependsOnData();
    virtual TBitmap* GetBackgroundBitmap();
    virtual int GetItemLeftBound(int AIndex) = 0;
    virtual int GetShiftDistance(int ADelta) = 0;
    virtual int GetItemTopBound(int AIndex) = 0;
    virtual bool IsEmpty() { return Items.empty(); }
    virtual void OffsetItem(int AIndex, int DY) = 0;
    virtual void Calculated();
    virtual void VisibilityChanged(bool AVisible);
    // Made for one paint and freed after it.
    virtual std::unique_ptr<class TcxCustomGridRecordsPainter> CreatePainter(TcxCanvas* ACanvas);
    virtual bool CanOffset(int ADelta);
    virtual int AdjustWidth(int AValue) { return AValue; }
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    virtual TcxCustomGridRecordViewInfo* GetRecordViewInfo(TcxCustomGridRecord* ARecord);
    virtual void Calculate();
    virtual void Offset(int ADelta);
    virtual void OffsetBounds(int DX, int DY);

    int Count() const { return static_cast<int>(Items.size()); }
    // Below the count: the stored one while it still shows a record, else
    // nil. At the count: a new one for that place, appended.
    TcxCustomGridRecordViewInfo* GetItem(int AIndex);
    int GetRecordIndex(int AIndex);
    int GetItemIndexByRecordIndex(int ARecordIndex);
    int MaxCount();
    TcxGridTableDataCellViewInfo* GetSearchCell();
    void Paint(TcxCanvas* ACanvas);
    TcxCanvas* GetCanvas() const;
    TcxCustomGridTableView* GetTableView() const;
    // The records view info's own canvas for the record view infos.
    TcxCustomGridTableViewInfo* GetGridViewInfo() const { return GridViewInfo; }

    TBitmap* BackgroundBitmap = nullptr;
    TRect Bounds{};
    TRect ContentBounds{};
    TcxCustomGridTableViewInfo* GridViewInfo;
    // Known or nil: a cell shifted out of view sideways is freed, and the
    // searched cell is forgotten with the layout it was found in.
    TcxGridTableDataCellViewInfo* SearchCell = nullptr;
    bool SearchCellKnown = false;
    void ForgetSearchCell()
    {
        SearchCell = nullptr;
        SearchCellKnown = false;
    }
    std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>> Items;
    int ShiftDistance = 0;
    int VisibleCount = 0;

    // Takes the items that can stand for other records out of the layout
    // into ASpares; the others stay, to be freed with it.
    void LeaveItemsTo(std::vector<std::unique_ptr<TcxCustomGridRecordViewInfo>>& ASpares);
    // Gives the item to the view info's spares when it can stand for another
    // record, frees it otherwise.
    void LeaveItem(int AIndex);

protected:
    // Whether each item stands at the place of its record (checked after the
    // items are laid out or shifted).
    bool ItemsShowTheirRecords();
    // A spare of the view info's, or one made.
    TcxCustomGridRecordViewInfo* CreateRecordViewInfo(int AIndex);
    void FreeItem(int AIndex);
};

// ---- cache -----------------------------------------------------------------------------

class TcxCustomGridTableViewInfoCacheItem : public TcxCustomGridViewInfoCacheItem {
public:
    using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
    void UnassignValues(bool AKeepMaster) override;
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value)
    {
        FHeight = Value;
        HasHeight = true;
    }
    TcxCustomGridRecord* GetGridRecord() const;
    bool HasHeight = false;

private:
    int FHeight = 0;
};

class TcxCustomGridTableViewInfoCache : public TcxCustomGridViewInfoCache {
    LORVANE_CLASS(TcxCustomGridTableViewInfoCache, TcxCustomGridViewInfoCache)
public:
    using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
    // The record at AIndex names its cache item's kind.
    TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) override;
};
