/*
 * Supplies growable arrays of fixed-size records, a calculator that splits a rectangle's width
 * among entries, and small value and brush helpers. The typed lists build a record and hand it to
 * a shared append, which enlarges the block when it is full and then copies the bytes in. Clearing
 * a list resets only its count, so the block serves the next fill. The scaler keeps its entries
 * until cleared and rewrites its result rectangles on each calculation, so entries must be added
 * first.
 */
#include "ui/vgrid/container/cxVGridUtils.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

static_assert(std::is_trivially_copyable_v<TLineInfo> && std::is_trivially_copyable_v<TIndentInfo> &&
                  std::is_trivially_copyable_v<TIndentRectInfo>,
              "records are moved as bytes when the block grows");

// ---- TcxDataList ------------------------------------------------------------------------

TcxDataList::TcxDataList(int ARecordSize) : FRecordSize(ARecordSize)
{
    assert(ARecordSize > 0);
}

TcxDataList::~TcxDataList()
{
    std::free(FData);
}

void TcxDataList::Reserve(int ACapacity)
{
    if (ACapacity <= FCapacity) return;
    // realloc carries the stored records along and, on failure, leaves the old block valid, so
    // FData is replaced only after the null check. Addresses taken from GetItemAddress earlier may
    // no longer hold after this.
    void* P = std::realloc(FData, static_cast<size_t>(ACapacity) * static_cast<size_t>(FRecordSize));
    if (!P) throw std::bad_alloc();
    FData = P;
    FCapacity = ACapacity;
}

void TcxDataList::Grow()
{
    // Capacity rises by a fixed step: with the default Delta it goes 0, 1024, 2048. Delta must be
    // positive, or a full list would gain no room for the copy in AddRecord.
    if (FCount == FCapacity) Reserve(FCapacity + Delta);
}

int TcxDataList::AddRecord(const void* ARecord)
{
    Grow();
    std::memcpy(static_cast<uint8_t*>(FData) + static_cast<size_t>(FCount) * static_cast<size_t>(FRecordSize),
                ARecord, static_cast<size_t>(FRecordSize));
    assert(FCount < FCapacity);
    return FCount++;
}

void* TcxDataList::GetItemAddress(int Index) const
{
    if (Index < 0 || Index >= FCount)
        throw Exception(Format("Error %s: Invalid index %d", {ListClassName(), Index}));
    return static_cast<uint8_t*>(FData) + static_cast<size_t>(Index) * static_cast<size_t>(FRecordSize);
}

// ---- typed lists ------------------------------------------------------------------------

void TcxRectList::Assign(const TcxRectList* Source)
{
    Reserve(Source->GetCapacity());
    // An empty source may have no block yet, and memcpy must not be given a null pointer.
    if (Source->GetCount() > 0)
        std::memcpy(RawData(), Source->RawData(), static_cast<size_t>(Source->GetCount()) * sizeof(TRect));
    SetCount(Source->GetCount());
}

int TLineInfoList::AddBrushLine(const TRect& R, TBrush* Brush)
{
    if (Locked) return -1;
    TLineInfo Info{};
    Info.Rect = R;
    Info.IsBrush = true;
    Info.Brush = Brush;
    return AddRecord(&Info);
}

int TLineInfoList::AddColorLine(const TRect& R, TColor Color)
{
    if (Locked) return -1;
    TLineInfo Info{};
    Info.Rect = R;
    Info.IsBrush = false;
    Info.Color = Color;
    return AddRecord(&Info);
}

int TIndentInfoList::Add(const TRect& R, const TcxViewParams& ViewParams)
{
    TIndentInfo Info{R, ViewParams};
    return AddRecord(&Info);
}

int TIndentRectInfoList::Add(bool IsCategory, const TPoint& Size, const TcxViewParams& ViewParams, bool Flag)
{
    TIndentRectInfo Info{IsCategory, Size, ViewParams, Flag};
    return AddRecord(&Info);
}

// ---- TRectScaler ------------------------------------------------------------------------

template <typename WidthOf>
void TRectScaler::Layout(const TRect& R, WidthOf Width)
{
    int Left = R.left;
    // Both callers return early when there are no entries; with none, size() - 1 would wrap round.
    const size_t Last = FEntries.size() - 1;
    for (size_t I = 0; I < FEntries.size(); ++I) {
        const TEntry& E = FEntries[I];
        TRect Cell{Left, R.top, Left + Width(E), R.bottom};
        if (Cell.Width() < E.MinSize) Cell.right = Cell.left + E.MinSize;
        if (I == Last) Cell.right = R.right;
        // An entry that reaches the right edge is cut there and ends the row, so later entries get
        // no rectangle and the result can be shorter than the entry list.
        if (Cell.right >= R.right) {
            Cell.right = R.right;
            FScaledRects.Add(Cell);
            return;
        }
        FScaledRects.Add(Cell);
        Left = Cell.right + E.Gap;
    }
}

void TRectScaler::CalculateFixed(const TRect& R)
{
    FScaledRects.Clear();
    if (FEntries.empty()) return;
    Layout(R, [](const TEntry& E) { return E.Size; });
}

void TRectScaler::CalculateScaled(const TRect& R)
{
    FScaledRects.Clear();
    if (FEntries.empty()) return;
    TTotals Totals;
    GetTotals(Totals);
    if (Totals.Size < 1) return;
    // Gaps keep their size and only the entries scale. Sizes 50 and 100 with a gap of 10 between
    // them in a width of 310 give (310 - 10) / 150 = 2, so the first is 100 wide and the second
    // takes the remaining 200.
    const double Scale = static_cast<double>(R.Width() - Totals.Gap) / Totals.Size;
    Layout(R, [Scale](const TEntry& E) { return static_cast<int>(Round(E.Size * Scale)); });
}

void TRectScaler::GetTotals(TTotals& Totals) const
{
    Totals = TTotals{};
    for (const TEntry& E : FEntries) {
        Totals.Size += E.Size;
        Totals.MinSize += E.MinSize;
        Totals.Gap += E.Gap;
    }
}

// ---- helpers ----------------------------------------------------------------------------

bool ClampToRange(int& Value, int Min, int Max)
{
    if (Value < Min) {
        Value = Min;
        return false;
    }
    if (Value > Max) {
        Value = Max;
        return false;
    }
    return true;
}

TBrush* CreatePatternBrush(TColor Color1, TColor Color2)
{
    static const uint8_t Pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    TBitmap Bitmap;
    Bitmap.SetSize(8, 8);
    for (int X = 0; X < 8; ++X)
        for (int Y = 0; Y < 8; ++Y)
            Bitmap.GetCanvas()->SetPixel(X, Y, (Pattern[X] >> Y) & 1 ? Color1 : Color2);
    auto* Brush = new TBrush;
    Brush->SetBitmap(&Bitmap);
    return Brush;
}
