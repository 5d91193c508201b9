#pragma once
// Storage the vertical grid's layout fills while it lays out rows: growable
// arrays of small fixed-size records (rectangles, lines, indents) kept in one
// block each, a row of widths laid out along a rectangle, and the checkered
// brush of focus lines.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "ui/foundation/cxCanvas.h"

// Records back to back in one block, grown by Delta records at a time and
// kept when cleared, so a layout pass appends without allocating per record.
class TcxDataList : public TObject {
public:
    explicit TcxDataList(int ARecordSize);
    ~TcxDataList() override;
    TcxDataList(const TcxDataList&) = delete;
    TcxDataList& operator=(const TcxDataList&) = delete;

    void Clear() { FCount = 0; }
    int GetCount() const { return FCount; }
    int GetCapacity() const { return FCapacity; }
    int GetRecordSize() const { return FRecordSize; }
    // Raises "Error <class>: Invalid index <n>" outside 0..Count-1.
    void* GetItemAddress(int Index) const;
    virtual String ListClassName() const { return "TcxDataList"; }

protected:
    // Makes room for one more record.
    void Grow();
    // Room for at least ACapacity records, contents kept.
    void Reserve(int ACapacity);
    // Appends the record and answers its index.
    int AddRecord(const void* ARecord);
    int Delta = 1024;
    void* RawData() const { return FData; }
    void SetCount(int ACount) { FCount = ACount; }

private:
    void* FData = nullptr;
    int FCount = 0;
    int FCapacity = 0;
    int FRecordSize;
};

class TcxRectList : public TcxDataList {
public:
    TcxRectList() : TcxDataList(sizeof(TRect)) {}
    String ListClassName() const override { return "TcxRectList"; }
    int Add(const TRect& R) { return AddRecord(&R); }
    void GetRect(int Index, TRect& R) const { R = *static_cast<const TRect*>(GetItemAddress(Index)); }
    TRect GetRect(int Index) const { return *static_cast<const TRect*>(GetItemAddress(Index)); }
    void SetRect(int Index, const TRect& R) { *static_cast<TRect*>(GetItemAddress(Index)) = R; }
    void Assign(const TcxRectList* Source);

protected:
    explicit TcxRectList(int ADelta) : TcxDataList(sizeof(TRect)) { Delta = ADelta; }
};

// A grid line: drawn with a brush, or with a plain colour.
struct TLineInfo {
    TRect Rect;
    bool IsBrush;
    union {
        TBrush* Brush;
        TColor Color;
    };
};

class TLineInfoList : public TcxDataList {
public:
    TLineInfoList() : TcxDataList(sizeof(TLineInfo)) {}
    String ListClassName() const override { return "TLineInfoList"; }
    // -1 and nothing stored while locked.
    int AddBrushLine(const TRect& R, TBrush* Brush);
    int AddColorLine(const TRect& R, TColor Color);
    int AddBrushLineXY(int X, int Y, int Width, int Height, TBrush* Brush)
    {
        return AddBrushLine(TRect{X, Y, X + Width, Y + Height}, Brush);
    }
    int AddColorLineXY(int X, int Y, int Width, int Height, TColor Color)
    {
        return AddColorLine(TRect{X, Y, X + Width, Y + Height}, Color);
    }
    const TLineInfo& GetItem(int Index) const { return *static_cast<const TLineInfo*>(GetItemAddress(Index)); }
    bool Locked = false;
};

struct TIndentInfo {
    TRect Rect;
    TcxViewParams ViewParams;
};

class TIndentInfoList : public TcxDataList {
public:
    TIndentInfoList() : TcxDataList(sizeof(TIndentInfo)) {}
    String ListClassName() const override { return "TIndentInfoList"; }
    int Add(const TRect& R, const TcxViewParams& ViewParams);
    const TIndentInfo& GetItem(int Index) const { return *static_cast<const TIndentInfo*>(GetItemAddress(Index)); }
};

struct TIndentRectInfo {
    bool IsCategory;
    TPoint Size;
    TcxViewParams ViewParams;
    bool Flag;
};

class TIndentRectInfoList : public TcxDataList {
public:
    TIndentRectInfoList() : TcxDataList(sizeof(TIndentRectInfo)) {}
    String ListClassName() const override { return "TIndentRectInfoList"; }
    int Add(bool IsCategory, const TPoint& Size, const TcxViewParams& ViewParams, bool Flag);
    const TIndentRectInfo& GetItem(int Index) const
    {
        return *static_cast<const TIndentRectInfo*>(GetItemAddress(Index));
    }
};

class TViewRects : public TObject {
public:
    TcxRectList BandRects;
    TcxRectList EmptyRects;
    void Clear()
    {
        BandRects.Clear();
        EmptyRects.Clear();
    }
};

// Lays a row of entries (size, minimum size, gap after it) out along a
// rectangle, at their sizes or scaled to fill it; the last one always ends at
// the rectangle's right edge.
class TRectScaler : public TObject {
public:
    struct TEntry {
        int Size, MinSize, Gap;
    };
    struct TTotals {
        int Size = 0, MinSize = 0, Gap = 0;
    };
    void AddEntry(int Size, int MinSize) { AddEntryEx(Size, MinSize, 0); }
    void AddEntryEx(int Size, int MinSize, int Gap) { FEntries.push_back(TEntry{Size, MinSize, Gap}); }
    void Clear() { FEntries.clear(); }
    int GetCount() const { return static_cast<int>(FEntries.size()); }
    void CalculateFixed(const TRect& R);
    void CalculateScaled(const TRect& R);
    void GetTotals(TTotals& Totals) const;
    const TcxRectList& GetScaledRects() const { return FScaledRects; }

private:
    // Width of each entry given; lays out and stops at the right edge.
    template <typename WidthOf>
    void Layout(const TRect& R, WidthOf Width);
    std::vector<TEntry> FEntries;
    TcxRectList FScaledRects;
};

inline int LargerOf(int A, int B) { return A > B ? A : B; }
inline int SmallerOf(int A, int B) { return A < B ? A : B; }
inline bool ValueInRange(int Value, int Min, int Max) { return Min <= Value && Value <= Max; }
// True when Value lay inside; otherwise it is moved to the nearer bound.
bool ClampToRange(int& Value, int Min, int Max);
template <typename T>
T ChooseValue(bool Condition, T A, T B)
{
    return Condition ? A : B;
}

// A checkerboard brush of the two colours; the caller owns it.
TBrush* CreatePatternBrush(TColor Color1, TColor Color2);
