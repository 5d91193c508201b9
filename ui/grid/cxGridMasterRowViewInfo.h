#pragma once
// What a master row shows besides its cells: the column of its expand button
// running down beside the details, the area below the cells that holds the
// details, and the details site there (the active detail view, with the
// detail levels' tabs when the level asks for them).

#include "ui/grid/cxGridDetailsSite.h"
#include "ui/grid/cxGridRowViewInfo.h"

class TcxGridMasterDataRowViewInfo;
class TcxGridMasterTableViewInfoCacheItem;

// A cell of a master row that is neither a column's cell nor the details.
class TcxGridMasterRowPartViewInfo : public TcxGridCellViewInfo {
    LORVANE_CLASS(TcxGridMasterRowPartViewInfo, TcxGridCellViewInfo)
public:
    using TcxGridCellViewInfo::TcxGridCellViewInfo;
    TcxGridMasterDataRowViewInfo* GetRowViewInfo() const;
};

// The expand button's column, from the row's top down through the details.
class TcxGridExpandButtonCellViewInfo : public TcxGridMasterRowPartViewInfo {
    LORVANE_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridMasterRowPartViewInfo)
public:
    using TcxGridMasterRowPartViewInfo::TcxGridMasterRowPartViewInfo;
    // ---- virtual operations, in their order ----
    virtual int GetLevelIndent();

    int CalculateHeight() override;
    int CalculateWidth() override;
    TBitmap* GetBackgroundBitmap() override;
    TcxBorders GetBorders() override;
    // The right line runs beside the details only.
    void GetBorderBounds(TcxBorder ABorder, TRect& R) override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// The rectangle below the row's cells that holds the details site.
class TcxGridDetailsAreaViewInfo : public TcxGridMasterRowPartViewInfo {
    LORVANE_CLASS(TcxGridDetailsAreaViewInfo, TcxGridMasterRowPartViewInfo)
public:
    using TcxGridMasterRowPartViewInfo::TcxGridMasterRowPartViewInfo;
    int CalculateHeight() override;
    int CalculateWidth() override;
    TcxBorders GetBorders() override;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
};

// The details site of one master row: the row's active detail view, laid
// out in the master view's site, and the tabs of the view level's children.
class TcxGridDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
    LORVANE_CLASS(TcxGridDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
public:
    using TCreateArg = TcxGridMasterDataRowViewInfo*;
    explicit TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterDataRowViewInfo);

    // Measured once for the row's layout: the detail's height decides the
    // row's, and the row asks for it several times while it is laid out.
    bool GetFullyVisible() override;
    int GetHeight() override;
    int GetNormalHeight() override;
    int GetWidth() override;
    TcxCanvas* GetCanvas() override;
    TcxLookAndFeelPainterClass GetLookAndFeelPainter() override;
    TcxCustomGridRecord* GetMasterRecord() override;
    int GetMaxHeight() override;
    int GetMaxNormalHeight() override;
    int GetMaxWidth() override;
    TcxCustomGridView* FindActiveGridView() override;
    bool HasActiveGridView() override;
    TcxCustomGridView* GetActiveGridView() override;
    TcxGridLevel* GetActiveLevel() override;
    bool GetVisible() override;
    void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) override;
    void SetActiveLevel(TcxGridLevel* ALevel) override;
    bool SupportsTabAccelerators() override;

    TcxGridMasterDataRowViewInfo* MasterDataRowViewInfo;

private:
    TcxGridMasterDataRow* GetMasterRow() const;
    // nil for a row the view keeps no sizes for.
    TcxGridMasterTableViewInfoCacheItem* GetCacheItem() const;
    void CheckHeights();
    int FHeight = 0;
    bool FHeightKnown = false;
    int FWidth = 0;
    bool FWidthKnown = false;
};
