#pragma once
// Two small list algorithms controls share: the distribution of an available
// width over columns with minimum and fixed widths, and a most-recently-used
// list whose newest entry comes first.

#include <memory>
#include <vector>

#include "platform/classes/ClassRefs.h"

struct TcxAutoWidthItem {
    int MinWidth = 0;
    int Width = 0;        // the wanted width, also the item's weight
    bool Fixed = false;
    int AutoWidth = -1;   // the result; -1 until calculated
};

class TcxAutoWidthObject : public TObject {
public:
    explicit TcxAutoWidthObject(int ACapacity = 0);

    int AvailableWidth = 0;

    TcxAutoWidthItem* AppendItem();
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxAutoWidthItem* GetItem(int Index) const;
    // The sum of the items' wanted widths.
    int GetWidth() const;
    // Fixed items keep their width; items whose share would not reach their
    // minimum get the minimum; the rest share what is left in proportion to
    // their width, rounded so that the shares add up exactly.
    void Calculate();

private:
    std::vector<std::unique_ptr<TcxAutoWidthItem>> FItems;
};

// An entry of a most-recently-used list; descendants say when two are equal.
class TcxMRUItem : public TObject {
    LORVANE_CLASS(TcxMRUItem, TObject)
public:
    virtual bool Equals(TcxMRUItem* AItem) = 0;
};

class TcxMRUItems : public TObject {
    LORVANE_CLASS(TcxMRUItems, TObject)
public:
    TcxMRUItems() = default;
    ~TcxMRUItems() override;
    TcxMRUItems(const TcxMRUItems&) = delete;
    TcxMRUItems& operator=(const TcxMRUItems&) = delete;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxMRUItem* GetItem(int Index) const;
    // The list takes AItem. An equal entry moves to the top and AItem is
    // freed; otherwise AItem goes on top and entries beyond MaxCount go.
    void Add(TcxMRUItem* AItem);
    void Delete(int Index);
    void Clear();
    int GetMaxCount() const { return FMaxCount; }
    // 0 means no limit; a negative value counts as 0.
    void SetMaxCount(int Value);
    int IndexOf(TcxMRUItem* AItem) const;

private:
    void DeleteBeyondMaxCount();

    std::vector<TcxMRUItem*> FItems;
    int FMaxCount = 0;
};
