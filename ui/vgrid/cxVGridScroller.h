/*
 * The layout pass and the scrolling code share one strategy object: the view info has the band
 * table recalculated through the scroller, then reads the top row, the left band and the table
 * back to place its rectangles and rows. The base strategy answers for a layout with a single band
 * that moves over records. The bands strategy overrides those answers with its own left band. A
 * strategy is built knowing only its scroller, so the view info has to be set on it after it is
 * made and before a method that needs the layout runs.
 */
#pragma once
// Scrolling of the vertical grid: the rows scroll under a fixed header
// column in the single-record layout; in the bands layout the shown rows are
// cut into bands placed side by side, which scroll horizontally. A strategy
// holds the positions and the band table; the scroller makes the strategy
// and forwards to it.

#include "ui/vgrid/container/cxVGridUtils.h"
#include "ui/vgrid/cxVGrid.h"

class TcxvgCustomViewInfo;
class TcxvgScroller;

// The list is handed only the size and the address of this record, so keep it to plain members
// that need no constructor or destructor. FirstRow is a bare pointer and does not keep the row
// alive.
struct TBandInfo {
    int BandIndex;
    int RowsCount;
    int BandHeight;
    TcxCustomRow* FirstRow;
};

class TBandInfoList : public TcxDataList {
public:
    TBandInfoList() : TcxDataList(sizeof(TBandInfo)) { Delta = 32; }
    String ListClassName() const override { return "TBandInfoList"; }
    int Add(int BandIndex, int RowsCount, int BandHeight, TcxCustomRow* FirstRow)
    {
        // Info is a local, so its address is good for this call only.
        const TBandInfo Info{BandIndex, RowsCount, BandHeight, FirstRow};
        return AddRecord(&Info);
    }
    // Returns a copy, which stays valid when the list later grows or is refilled. Index is not
    // checked here: compare it with GetBandCount first, as the view info does.
    TBandInfo GetItem(int Index) const { return *static_cast<const TBandInfo*>(GetItemAddress(Index)); }
};

class TcxvgCustomScrollStrategy : public TObject {
    LORVANE_CLASS(TcxvgCustomScrollStrategy, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxvgCustomScrollStrategy(TObject* AScroller);

    TBandInfoList BandsInfo;
    int LeftVisibleRecord = 0;
    int TopVisibleRowIndex = 0;

    virtual bool IsRowIndexValidForward(int I);
    // Only the lower end is tested, which is what a walk towards the first row can run past: 0 is
    // accepted and -1 ends the walk.
    virtual bool IsRowIndexValidBackward(int I) { return I >= 0; }
    virtual bool CanAddBand(int, int) { return false; }
    virtual void CheckLeftVisibleRecord(int& Index);
    virtual int GetBandInterval() { return 0; }
    virtual int GetLeftVisibleBand() { return 0; }
    virtual int GetBOFMargin() { return 0; }
    virtual int GetEOFMargin() { return 0; }
    virtual int GetVisibleBandCount() { return 1; }
    virtual int GetRowsFitCount(int Start, int Height, bool Forward);
    virtual int GetVisibleRecordCount() { return 1; }
    virtual bool HideHorzScrollBar();
    virtual bool HideVertScrollBar();
    virtual bool IsRecordsScroll() { return true; }
    virtual void ScrollRecords(TScrollCode Code, int& Pos);
    virtual void ScrollRows(TScrollCode Code, int& Pos);
    // Does nothing here, and GetLeftVisibleBand keeps answering 0, so a caller may set a band
    // without asking which layout is active.
    virtual void SetLeftVisibleBand(int) {}
    virtual void SetLeftVisibleRecord(int I);
    virtual void CheckDecreaseLeftIndex() {}
    virtual void CheckDecreaseTopIndex(int Height);
    virtual int CheckTopVisibleIndex(int Index, bool Forward);
    virtual int GetBandIndexByRowIndex(int) { return 0; }
    virtual TcxCustomRow* GetBandFirstRow(int Band);
    virtual void SetHorzScrollBarInfo();
    virtual void SetVertScrollBarInfo();
    virtual void RecalcBandsInfo();
    virtual void MakeRowAndChildrenVisible(TcxCustomRow* Row);

    void SetTopVisibleRowIndex(int Index);
    int GetNextRecordIndex(int R, bool Forward);
    int GetBandCount() const { return BandsInfo.GetCount(); }
    // The view info is not owned. It sets itself here each time it has the strategy recreated.
    void SetViewInfo(TcxvgCustomViewInfo* Value) { FViewInfo = Value; }
    TcxvgCustomViewInfo* GetViewInfo() const { return FViewInfo; }

protected:
    TcxCustomVerticalGrid* GetGrid() const;
    int DataRowCount() const;
    // The sum of the heights of Row and its shown descendants, each with a line.
    int GetRowsHeight(TcxCustomRow* Row, int& Descendants);
    bool FCheckingLeft = false;
    TcxvgScroller* FScroller;
    TcxvgCustomViewInfo* FViewInfo = nullptr;
};

class TcxvgSingleRecordScrollStrategy : public TcxvgCustomScrollStrategy {
    LORVANE_CLASS(TcxvgSingleRecordScrollStrategy, TcxvgCustomScrollStrategy)
public:
    using TcxvgCustomScrollStrategy::TcxvgCustomScrollStrategy;
};

class TcxvgBandsScrollStrategy : public TcxvgCustomScrollStrategy {
    LORVANE_CLASS(TcxvgBandsScrollStrategy, TcxvgCustomScrollStrategy)
public:
    using TcxvgCustomScrollStrategy::TcxvgCustomScrollStrategy;
    // Index into BandsInfo of the first band drawn. Rectangle 0 of the view belongs to this band:
    // with 2 here, rectangles 0 and 1 show bands 2 and 3.
    int LeftVisibleBand = 0;

    bool CanAddBand(int Left, int BandCount) override;
    int GetBandInterval() override;
    int GetLeftVisibleBand() override { return LeftVisibleBand; }
    int GetVisibleBandCount() override;
    bool HideVertScrollBar() override { return true; }
    bool IsRecordsScroll() override { return false; }
    void ScrollRecords(TScrollCode Code, int& Pos) override;
    void SetLeftVisibleBand(int I) override;
    void CheckDecreaseTopIndex(int Height) override;
    int CheckTopVisibleIndex(int Index, bool Forward) override;
    int GetBandIndexByRowIndex(int I) override;
    void SetHorzScrollBarInfo() override;
    void RecalcBandsInfo() override;
    void MakeRowAndChildrenVisible(TcxCustomRow* Row) override;
};

class TcxvgScroller : public TObject {
public:
    // No strategy is made yet, so GetStrategy returns null until RecreateScrollStrategy has run.
    explicit TcxvgScroller(TcxCustomVerticalGrid* AGrid) : FGrid(AGrid) {}
    ~TcxvgScroller() override;

    virtual TcxvgCustomScrollStrategy* CreateScrollStrategy();
    virtual void SetScrollBarInfo();
    virtual bool MakeRecordVisible(int RecordIndex);
    virtual void MakeRowVisible(TcxCustomRow* Row);

    void RecreateScrollStrategy();
    void RecalcBandsInfo();
    void SetCheckDecreaseFlags(bool Value) { FCheckDecreaseLeft = FCheckDecreaseTop = Value; }
    void CheckDecreaseLeftIndex();
    void CheckDecreaseTopIndex();
    void Scroll(bool Vertical, TScrollCode Code, int& Pos);
    void SetTopVisibleRowIndex(int I);
    int GetTopVisibleRowIndex() const;
    void SetLeftVisibleRecord(int I);
    int GetLeftVisibleRecord() const;
    void SetLeftVisibleBand(int I);
    int GetLeftVisibleBand() const;
    void MakeExpandedRowVisible(TcxCustomRow* Row);
    void ResetPositions();
    // The rows that fit forward from the top row in the client height.
    int GetPageRowCount();
    TcxvgCustomScrollStrategy* GetStrategy() const { return FStrategy.get(); }
    TcxCustomVerticalGrid* GetGrid() const { return FGrid; }

private:
    bool FCheckDecreaseLeft = false;
    bool FCheckDecreaseTop = false;
    // Owned here. A pointer taken from GetStrategy dangles once the strategy is replaced, so ask
    // again instead of keeping it.
    std::unique_ptr<TcxvgCustomScrollStrategy> FStrategy;
    TcxCustomVerticalGrid* FGrid;
};
