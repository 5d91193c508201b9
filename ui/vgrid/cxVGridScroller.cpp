// Scroll positions of the vertical grid: how many rows fit, the band table,
// the scroll bars' ranges and what each scroll code does to the positions.

#include "ui/vgrid/cxVGridScroller.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SysMetrics.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- the strategy ---------------------------------------------------------------------------------

TcxvgCustomScrollStrategy::TcxvgCustomScrollStrategy(TObject* AScroller)
    : FScroller(static_cast<TcxvgScroller*>(AScroller)), FViewInfo(FScroller->GetGrid()->GetVgViewInfo())
{
}

TcxCustomVerticalGrid* TcxvgCustomScrollStrategy::GetGrid() const
{
    return FScroller->GetGrid();
}

int TcxvgCustomScrollStrategy::DataRowCount() const
{
    return GetGrid()->GetDataController()->GetRowCount();
}

// Checks the upper end only, since a forward walk never drops below the index it started from.
bool TcxvgCustomScrollStrategy::IsRowIndexValidForward(int I)
{
    return I < FViewInfo->VisibleRowCount();
}

// Counts the rows that can be shown from Start onwards, or from Start upwards when Forward is
// false, flowing them from band to band for as long as CanAddBand allows. With a height of 100,
// lines of 1 and rows of 24, Used goes 1, 26, 51, 76 and a fourth row would need 101, so a single
// band yields 3.
int TcxvgCustomScrollStrategy::GetRowsFitCount(int Start, int Height, bool Forward)
{
    const int W = FViewInfo->ViewBandWidth;
    // Without a band width nothing can be placed, and callers must cope with a count of 0.
    if (W <= 0) return 0;
    const int Line = FViewInfo->HorzLineWidth;
    const int Step = Forward ? 1 : -1;
    int Used = Line, Left = FViewInfo->ClientRect.left, InBand = 0, Result = 0, Bands = 0;
    for (int I = Start; Forward ? IsRowIndexValidForward(I) : IsRowIndexValidBackward(I); I += Step) {
        const int H = FViewInfo->MeasureRow(FViewInfo->GetVisibleRow(I));
        if (Height < Used + H + Line) {
            // The row does not fit in the rest of the band; alone it counts all the same.
            Result += InBand > 0 ? InBand : 1;
            // The row that did not fit opens the next band, so the height starts over while Left
            // moves on to that band's left edge.
            Used = Line;
            Left += GetBandInterval() + W;
            ++Bands;
            InBand = 0;
            if (!CanAddBand(Left, Bands)) return Result;
        }
        Used += H + Line;
        ++InBand;
    }
    return Result + InBand;
}

// Clamps Index in place so that the last page of records stays filled: with 10 records and 4
// visible, 8 becomes 6. The check against 0 must come last, because with fewer records than fit,
// or none, the earlier limits go negative.
void TcxvgCustomScrollStrategy::CheckLeftVisibleRecord(int& Index)
{
    // A nested call made while the limits are being worked out returns at once and leaves its
    // Index as it was.
    if (FCheckingLeft) return;
    FCheckingLeft = true;
    auto Done = guard::on_exit([this] { FCheckingLeft = false; });
    const int Rows = DataRowCount();
    if (Index > Rows - GetVisibleRecordCount()) Index = Rows - GetVisibleRecordCount();
    if (Index > Rows - 1) Index = Rows - 1;
    if (Index < 0) Index = 0;
}

// Stores the clamped record and lays the grid out again, but raises no index event; the scroller's
// method of the same name does that, so scrolling code goes through the scroller.
void TcxvgCustomScrollStrategy::SetLeftVisibleRecord(int I)
{
    CheckLeftVisibleRecord(I);
    if (I == LeftVisibleRecord) return;
    LeftVisibleRecord = I;
    GetGrid()->LayoutChanged();
}

// Returns -1 when there is no neighbour. Forward from -1 gives the first record, while backward
// from -1 stays at -1.
int TcxvgCustomScrollStrategy::GetNextRecordIndex(int R, bool Forward)
{
    const int Next = Forward ? R + 1 : (R == -1 ? -1 : R - 1);
    return Next >= 0 && Next < DataRowCount() ? Next : -1;
}

bool TcxvgCustomScrollStrategy::HideHorzScrollBar()
{
    return RectHeight(FViewInfo->ClientRect) - 2 < GetSystemMetrics(SM_CYHSCROLL) || IsRecordsScroll();
}

bool TcxvgCustomScrollStrategy::HideVertScrollBar()
{
    return RectWidth(FViewInfo->ClientRect) - 2 < GetSystemMetrics(SM_CXVSCROLL);
}

// Stores Index as given, with no range check, so callers pass it through CheckTopVisibleIndex
// first. The layout is renewed before the event is raised.
void TcxvgCustomScrollStrategy::SetTopVisibleRowIndex(int Index)
{
    if (Index == TopVisibleRowIndex) return;
    TopVisibleRowIndex = Index;
    GetGrid()->LayoutChanged();
    GetGrid()->DoTopRowIndexChanged();
}

// Pos is read for scTrack only, but is always set to the resulting top row, which may differ from
// the requested one after the range check.
void TcxvgCustomScrollStrategy::ScrollRows(TScrollCode Code, int& Pos)
{
    const int Top = TopVisibleRowIndex;
    const int Page = GetRowsFitCount(Top, RectHeight(FViewInfo->ClientRect), true);
    int NewTop = Top;
    switch (Code) {
    case scLineUp: NewTop = Top - 1; break;
    case scLineDown: NewTop = Top + 1; break;
    case scPageUp: NewTop = Top - Page; break;
    case scPageDown: NewTop = Top + Page; break;
    case scTrack: NewTop = Pos; break;
    default: Pos = TopVisibleRowIndex; return;
    }
    // The direction matters to the band strategy, which rounds to the next band when moving down
    // and to the start of the current one otherwise.
    SetTopVisibleRowIndex(CheckTopVisibleIndex(NewTop, NewTop > Top));
    Pos = TopVisibleRowIndex;
}

void TcxvgCustomScrollStrategy::ScrollRecords(TScrollCode Code, int& Pos)
{
    int Record = LeftVisibleRecord;
    switch (Code) {
    case scLineUp: Record -= 1; break;
    case scLineDown: Record += 1; break;
    case scPageUp: Record -= GetVisibleRecordCount(); break;
    case scPageDown: Record += GetVisibleRecordCount(); break;
    // Scroll bar positions include the margin before the first record: with a margin of 2,
    // position 7 means record 5. The same margin is added back when Pos is returned.
    case scTrack: Record = Pos - GetBOFMargin(); break;
    default: Pos = GetBOFMargin() + LeftVisibleRecord; return;
    }
    // Going through the scroller clamps the record and raises the event if it really changed.
    FScroller->SetLeftVisibleRecord(Record);
    Pos = GetBOFMargin() + LeftVisibleRecord;
}

// Pulls the top row back when rows have gone, so that the last page is full: with 20 rows of which
// the last 6 fit, a top of 17 becomes 14. It writes the field directly and so starts no layout and
// raises no event.
void TcxvgCustomScrollStrategy::CheckDecreaseTopIndex(int Height)
{
    const int N = FViewInfo->VisibleRowCount();
    if (N == 0) {
        TopVisibleRowIndex = 0;
        return;
    }
    const int F = GetRowsFitCount(N - 1, Height, false);
    if (N - F < TopVisibleRowIndex) TopVisibleRowIndex = N - F;
}

int TcxvgCustomScrollStrategy::CheckTopVisibleIndex(int Index, bool)
{
    const int N = FViewInfo->VisibleRowCount();
    // Rows are measured backwards from the last one, because their heights differ and the page at
    // the current top says nothing about the last page.
    const int Max = N - (N > 0 ? GetRowsFitCount(N - 1, RectHeight(FViewInfo->ClientRect), false) : 0);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(Index, 0, std::max(0, Max));
}

// Gives null for an index outside the table, including the -1 that a failed band search returns.
TcxCustomRow* TcxvgCustomScrollStrategy::GetBandFirstRow(int Band)
{
    return Band >= 0 && Band < GetBandCount() ? BandsInfo.GetItem(Band).FirstRow : nullptr;
}

void TcxvgCustomScrollStrategy::SetHorzScrollBarInfo()
{
    // The range covers both margins, so with margins of 1 and 10 records it runs from 0 to 11 and
    // record 3 sits at position 4, matching ScrollRecords.
    GetGrid()->SetScrollBarInfo(sbHorizontal, 0, GetBOFMargin() + DataRowCount() + GetEOFMargin() - 1, 1,
                                GetVisibleRecordCount(), GetBOFMargin() + LeftVisibleRecord, !HideHorzScrollBar(), true);
}

void TcxvgCustomScrollStrategy::SetVertScrollBarInfo()
{
    // The page is measured from the current top row, so its size can change while scrolling
    // through rows of different heights.
    const int Page = GetRowsFitCount(TopVisibleRowIndex, RectHeight(FViewInfo->ClientRect), true);
    GetGrid()->SetScrollBarInfo(sbVertical, 0, FViewInfo->VisibleRowCount() - 1, 1, Page, TopVisibleRowIndex,
                                !HideVertScrollBar(), true);
}

// Without band layout the table holds one entry for all the visible rows, with -1 where the band
// strategy records a height.
void TcxvgCustomScrollStrategy::RecalcBandsInfo()
{
    BandsInfo.Clear();
    BandsInfo.Add(0, FViewInfo->VisibleRowCount(), -1, FViewInfo->GetVisibleRow(0));
}

// Sums the heights of Row and its visible descendants, one line width for each, and returns the
// number of descendants through the parameter. It relies on descendants following their parent
// directly in visible order, so the first row outside the subtree ends the loop.
int TcxvgCustomScrollStrategy::GetRowsHeight(TcxCustomRow* Row, int& Descendants)
{
    const int Line = FViewInfo->HorzLineWidth;
    int Sum = FViewInfo->MeasureRow(Row) + Line;
    Descendants = 0;
    for (int I = Row->VisibleIndex + 1; I < FViewInfo->VisibleRowCount(); ++I) {
        TcxCustomRow* Below = FViewInfo->GetVisibleRow(I);
        if (!Row->IsParentOf(Below)) break;
        Sum += FViewInfo->MeasureRow(Below) + Line;
        ++Descendants;
    }
    return Sum;
}

void TcxvgCustomScrollStrategy::MakeRowAndChildrenVisible(TcxCustomRow* Row)
{
    int Descendants = 0;
    const int Height = RectHeight(FViewInfo->ClientRect);
    const int Sum = GetRowsHeight(Row, Descendants);
    const int Top = TopVisibleRowIndex;
    int NewTop = Top;
    // A subtree as tall as all the bands or taller cannot be shown whole, so its own row goes to
    // the top.
    if (Sum >= Height * std::max(1, GetBandCount())) {
        NewTop = Row->VisibleIndex;
    } else {
        // Finds the top that puts the last descendant at the end of the page: row 10 with 4
        // descendants and 8 rows fitting gives 10 + 4 - 8 + 1 = 7, which shows rows 7 to 14.
        const int C = Row->VisibleIndex + Descendants - GetRowsFitCount(Top, Height, true) + 1;
        if (C > Top) NewTop = C;
    }
    SetTopVisibleRowIndex(CheckTopVisibleIndex(NewTop, NewTop > Top));
}

// ---- bands ------------------------------------------------------------------------------------------

bool TcxvgBandsScrollStrategy::CanAddBand(int Left, int BandCount)
{
    const int W = FViewInfo->ViewBandWidth;
    const int Right = FViewInfo->ClientRect.right;
    if (Left + W + GetBandInterval() + 1 <= Right - FViewInfo->VertLineWidth) return true;
    if (!GetGrid()->GetOptionsView()->GetAutoScaleBands()) return false;
    // With auto scaling a band may overshoot the right edge by one pixel for each band already
    // placed: with Right 300, width 100 and 2 bands, a Left of 202 is accepted and 203 is not.
    return BandCount >= Left + W - Right;
}

int TcxvgBandsScrollStrategy::GetBandInterval()
{
    return FViewInfo->BandsInterval;
}

int TcxvgBandsScrollStrategy::GetVisibleBandCount()
{
    const int Count = GetBandCount();
    // With a client width of 320, an interval of 4, 5 bands and a band width of 100 this gives 319
    // / 100 = 3. The max keeps the divisor from being zero.
    const int Fit = (RectWidth(FViewInfo->ClientRect) + FViewInfo->BandsInterval - Count) /
                    std::max(1, FViewInfo->ViewBandWidth);
    // At least one band counts as visible even if it is too wide, but with an empty table the
    // result is 0.
    return std::min(Count, std::max(1, Fit));
}

// Here the horizontal bar counts bands, not records, so positions map to band indexes with no
// margin.
void TcxvgBandsScrollStrategy::ScrollRecords(TScrollCode Code, int& Pos)
{
    int Band = LeftVisibleBand;
    switch (Code) {
    case scLineUp: Band -= 1; break;
    case scLineDown: Band += 1; break;
    case scPageUp: Band -= GetVisibleBandCount(); break;
    case scPageDown: Band += GetVisibleBandCount(); break;
    case scTrack: Band = Pos; break;
    default: Pos = LeftVisibleBand; return;
    }
    FScroller->SetLeftVisibleBand(Band);
    Pos = LeftVisibleBand;
}

void TcxvgBandsScrollStrategy::SetLeftVisibleBand(int I)
{
    // The last page of bands stays filled: with 6 bands and 2 visible, the highest left band is 4.
    I = std::clamp(I, 0, std::max(0, GetBandCount() - GetVisibleBandCount()));
    if (I == LeftVisibleBand) return;
    LeftVisibleBand = I;
    TcxCustomRow* First = GetBandFirstRow(I);
    // The top row always follows the left band. It is set directly so that both positions change
    // before the single layout below.
    TopVisibleRowIndex = First ? First->VisibleIndex : 0;
    GetGrid()->LayoutChanged();
}

// The height is not needed, as the limit comes from the band table, which must be up to date. The
// top row is then taken again from the left band, since that band may now begin with another row.
void TcxvgBandsScrollStrategy::CheckDecreaseTopIndex(int)
{
    const int M = std::max(0, GetBandCount() - GetVisibleBandCount());
    if (LeftVisibleBand > M) {
        LeftVisibleBand = M;
        GetGrid()->DoLeftVisibleBandIndexChanged();
    }
    TcxCustomRow* First = GetBandFirstRow(LeftVisibleBand);
    TopVisibleRowIndex = First ? First->VisibleIndex : 0;
}

// Returns -1 when no band holds the row.
int TcxvgBandsScrollStrategy::GetBandIndexByRowIndex(int I)
{
    for (int B = 0; B < GetBandCount(); ++B) {
        const TBandInfo Band = BandsInfo.GetItem(B);
        const int First = Band.FirstRow ? Band.FirstRow->VisibleIndex : 0;
        if (I >= First && I < First + Band.RowsCount) return B;
    }
    return -1;
}

// Moves Index to the start of a band. With bands starting at rows 0, 6 and 12, row 8 becomes 12
// going forward and 6 going back. This is more than a check: it also changes LeftVisibleBand and
// raises its event, leaving the layout to the caller.
int TcxvgBandsScrollStrategy::CheckTopVisibleIndex(int Index, bool Forward)
{
    int B = GetBandIndexByRowIndex(Index);
    TcxCustomRow* Row = FViewInfo->GetVisibleRow(Index);
    if (Row != GetBandFirstRow(B)) B += Forward ? 1 : 0;
    TcxCustomRow* First = GetBandFirstRow(B);
    // Moving forward from inside the last band finds no further band, so the index stays as it is.
    if (!First) return Index;
    if (B != LeftVisibleBand) {
        LeftVisibleBand = B;
        GetGrid()->DoLeftVisibleBandIndexChanged();
    }
    return First->VisibleIndex;
}

void TcxvgBandsScrollStrategy::SetHorzScrollBarInfo()
{
    GetGrid()->SetScrollBarInfo(sbHorizontal, 0, GetBandCount() - 1, 1, GetVisibleBandCount(), LeftVisibleBand,
                                !HideHorzScrollBar(), true);
}

void TcxvgBandsScrollStrategy::RecalcBandsInfo()
{
    BandsInfo.Clear();
    FViewInfo->ViewValueWidth = FViewInfo->GetViewValueWidth();
    const int H = RectHeight(FViewInfo->ClientRect);
    const int Line = FViewInfo->HorzLineWidth;
    int Used = Line, InBand = 0;
    TcxCustomRow* First = nullptr;
    for (int I = 0; I < FViewInfo->VisibleRowCount(); ++I) {
        TcxCustomRow* Row = FViewInfo->GetVisibleRow(I);
        const int RowHeight = FViewInfo->MeasureRow(Row);
        // The InBand test gives a row taller than the client area a band of its own instead of
        // putting an empty band before it.
        if (Used + RowHeight + Line > H && InBand > 0) {
            BandsInfo.Add(GetBandCount(), InBand, Used, First);
            Used = Line;
            InBand = 0;
        }
        if (InBand == 0) First = Row;
        Used += RowHeight + Line;
        ++InBand;
    }
    // The last band is usually not full and is added here; with no visible rows the table stays
    // empty.
    if (InBand > 0) BandsInfo.Add(GetBandCount(), InBand, Used, First);
}

void TcxvgBandsScrollStrategy::MakeRowAndChildrenVisible(TcxCustomRow* Row)
{
    const int A = GetBandIndexByRowIndex(Row->VisibleIndex);
    TcxCustomRow* D = Row->GetExpanded() && Row->GetVisible() ? Row->GetLastVisibleDescendant() : nullptr;
    int Top = Row->VisibleIndex;
    if (D && D != Row) {
        const int B = GetBandIndexByRowIndex(D->VisibleIndex);
        const int V = GetVisibleBandCount();
        // When the bands from the row to its last descendant fit together, the descendant's band
        // becomes the last visible one. For bands 3 and 4 with 3 visible, the left band is 2.
        // Otherwise the band of the row itself comes first.
        if (V >= B - A && B < A + V)
            if (TcxCustomRow* First = GetBandFirstRow(std::max(0, B - V + 1))) Top = First->VisibleIndex;
    }
    SetTopVisibleRowIndex(CheckTopVisibleIndex(Top, false));
}

// ---- the scroller -----------------------------------------------------------------------------------

TcxvgScroller::~TcxvgScroller() = default;

TcxvgCustomScrollStrategy* TcxvgScroller::CreateScrollStrategy()
{
    return CreateAs<TcxvgCustomScrollStrategy>(FGrid->GetScrollStrategyClass(), this);
}

// The positions live in the strategy, so they are lost with the old one. The old one is destroyed
// before the new one is built, and until then the null checks in the other methods apply.
void TcxvgScroller::RecreateScrollStrategy()
{
    FStrategy.reset();
    FStrategy.reset(CreateScrollStrategy());
}

void TcxvgScroller::SetScrollBarInfo()
{
    if (!FStrategy || !FStrategy->GetViewInfo()) return;
    FStrategy->SetHorzScrollBarInfo();
    FStrategy->SetVertScrollBarInfo();
}

// The band table must be rebuilt before the two checks, which take their limits from it.
void TcxvgScroller::RecalcBandsInfo()
{
    if (!FStrategy) return;
    FStrategy->RecalcBandsInfo();
    CheckDecreaseLeftIndex();
    CheckDecreaseTopIndex();
}

// Does its work only when a check was requested, and clears the request afterwards; without a
// strategy the request stays pending.
void TcxvgScroller::CheckDecreaseLeftIndex()
{
    if (!FCheckDecreaseLeft || !FStrategy) return;
    FStrategy->CheckDecreaseLeftIndex();
    FCheckDecreaseLeft = false;
}

void TcxvgScroller::CheckDecreaseTopIndex()
{
    // A top of 0 cannot be lowered, and the request then stays set for a later call.
    if (!FCheckDecreaseTop || !FStrategy || FStrategy->TopVisibleRowIndex == 0) return;
    FStrategy->CheckDecreaseTopIndex(RectHeight(FStrategy->GetViewInfo()->ClientRect));
    FCheckDecreaseTop = false;
}

void TcxvgScroller::Scroll(bool Vertical, TScrollCode Code, int& Pos)
{
    if (!FStrategy) return;
    if (Vertical)
        FStrategy->ScrollRows(Code, Pos);
    else
        FStrategy->ScrollRecords(Code, Pos);
}

int TcxvgScroller::GetTopVisibleRowIndex() const
{
    return FStrategy ? FStrategy->TopVisibleRowIndex : 0;
}

void TcxvgScroller::SetTopVisibleRowIndex(int I)
{
    // Passing false makes the band strategy go to the start of the band that holds the row.
    if (FStrategy) FStrategy->SetTopVisibleRowIndex(FStrategy->CheckTopVisibleIndex(I, false));
}

int TcxvgScroller::GetLeftVisibleRecord() const
{
    return FStrategy ? FStrategy->LeftVisibleRecord : 0;
}

void TcxvgScroller::SetLeftVisibleRecord(int I)
{
    if (!FStrategy) return;
    const int Before = FStrategy->LeftVisibleRecord;
    FStrategy->SetLeftVisibleRecord(I);
    // Compares stored values, so a request that is clamped back to the old record raises no event.
    if (FStrategy->LeftVisibleRecord != Before) FGrid->DoLeftVisibleRecordIndexChanged();
}

int TcxvgScroller::GetLeftVisibleBand() const
{
    return FStrategy ? FStrategy->GetLeftVisibleBand() : 0;
}

void TcxvgScroller::SetLeftVisibleBand(int I)
{
    if (!FStrategy) return;
    const int Before = FStrategy->GetLeftVisibleBand();
    FStrategy->SetLeftVisibleBand(I);
    if (FStrategy->GetLeftVisibleBand() != Before) FGrid->DoLeftVisibleBandIndexChanged();
}

// Scrolls as little as possible: with records 5 to 8 visible, record 10 makes 7 the left one. The
// result tells whether the view moved, so it is false for a record already in view as well as for
// an invalid index.
bool TcxvgScroller::MakeRecordVisible(int RecordIndex)
{
    if (!FStrategy || RecordIndex < 0 || RecordIndex >= FGrid->GetDataController()->GetRowCount()) return false;
    const int Before = FStrategy->LeftVisibleRecord;
    if (RecordIndex < Before)
        SetLeftVisibleRecord(RecordIndex);
    else if (RecordIndex >= Before + FStrategy->GetVisibleRecordCount())
        SetLeftVisibleRecord(RecordIndex - FStrategy->GetVisibleRecordCount() + 1);
    return FStrategy->LeftVisibleRecord != Before;
}

int TcxvgScroller::GetPageRowCount()
{
    if (!FStrategy || !FStrategy->GetViewInfo()) return 0;
    return FStrategy->GetRowsFitCount(FStrategy->TopVisibleRowIndex,
                                      RectHeight(FStrategy->GetViewInfo()->ClientRect), true);
}

void TcxvgScroller::MakeRowVisible(TcxCustomRow* Row)
{
    if (!FStrategy || !Row || FStrategy->GetViewInfo()->VisibleRowCount() == 0 || Row->VisibleIndex < 0) return;
    const int R = Row->VisibleIndex, T = FStrategy->TopVisibleRowIndex;
    const int Height = RectHeight(FStrategy->GetViewInfo()->ClientRect);
    int NewTop = T;
    bool Forward = false;
    if (R < T) {
        NewTop = R;
    } else if (R >= T + FStrategy->GetRowsFitCount(T, Height, true)) {
        // Counting backwards from the row makes it the last on the page: row 10 with 5 rows
        // fitting gives a top of 6.
        const int Candidate = std::max(0, R - FStrategy->GetRowsFitCount(R, Height, false) + 1);
        // Rows of uneven height can give a candidate at or above the current top, and the view
        // must not move up to reach a row below.
        if (Candidate > T) {
            NewTop = Candidate;
            Forward = true;
        }
    }
    FStrategy->SetTopVisibleRowIndex(FStrategy->CheckTopVisibleIndex(NewTop, Forward));
}

void TcxvgScroller::MakeExpandedRowVisible(TcxCustomRow* Row)
{
    if (!FStrategy || !Row || FStrategy->GetViewInfo()->VisibleRowCount() == 0 || Row->VisibleIndex < 0) return;
    if (Row->GetExpanded())
        FStrategy->MakeRowAndChildrenVisible(Row);
    else
        MakeRowVisible(Row);
}

// Returns to the first band and row, then scrolls just far enough to show the focused row. The
// view info is recalculated first because the positions are checked against it.
void TcxvgScroller::ResetPositions()
{
    if (!FStrategy) return;
    FGrid->BeginUpdate();
    {
        // Ends the update even if the layout handler throws, and before DividerLock is cleared
        // below.
        auto End = guard::on_exit([this] { FGrid->EndUpdate(); });
        if (FGrid->OnLayoutChanged) FGrid->OnLayoutChanged(FGrid);
        FStrategy->GetViewInfo()->Calculate();
        SetLeftVisibleBand(0);
        FStrategy->TopVisibleRowIndex = 0;
        MakeRowVisible(FGrid->GetFocusedRow());
    }
    if (FGrid->HandleAllocated()) FStrategy->GetViewInfo()->DividerLock = false;
}
