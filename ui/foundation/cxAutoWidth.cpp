/*
 * Shares out an available width among items in proportion to their widths, respecting each
 * minimum, and keeps a most-recently-used list. The two classes are independent: one computes
 * AutoWidth from the widths its caller sets beforehand, the other owns the items handed to it and
 * deletes those it drops.
 */
#include "ui/foundation/cxAutoWidth.h"

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Kernel.h"

TcxAutoWidthObject::TcxAutoWidthObject(int ACapacity)
{
    FItems.reserve(ACapacity > 0 ? ACapacity : 0);
}

TcxAutoWidthItem* TcxAutoWidthObject::AppendItem()
{
    FItems.push_back(std::make_unique<TcxAutoWidthItem>());
    return FItems.back().get();
}

TcxAutoWidthItem* TcxAutoWidthObject::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index].get();
}

int TcxAutoWidthObject::GetWidth() const
{
    int width = 0;
    for (const auto& item : FItems) width += item->Width;
    return width;
}

// Fixed items take their width off the top. Passes then pin items whose share does not exceed
// their minimum, until one pass pins nothing and a last one hands out the rest. With 100
// available, widths 50, 50, 100 and a first minimum of 40, that item is pinned at 40 and the
// others get 20 and 40.
void TcxAutoWidthObject::Calculate()
{
    int available = AvailableWidth;
    int weight = GetWidth();
    for (const auto& item : FItems)
        if (item->Fixed) {
            item->AutoWidth = item->Width;
            available -= item->AutoWidth;
            weight -= item->Width;
        }
    bool finalPass = false;
    bool removed = false;
    do {
        // Held constant for the pass, since pinning an item changes both totals.
        const int a = available, w = weight;
        int running = 0;
        removed = false;
        for (const auto& item : FItems) {
            if (item->AutoWidth != -1) continue;
            // Cumulative rounding: the shares of one pass add up to a exactly.
            const int share = MulDiv(running + item->Width, a, w) - MulDiv(running, a, w);
            if (finalPass) {
                item->AutoWidth = share;
            } else if (item->MinWidth >= share) {
                item->AutoWidth = item->MinWidth;
                available -= item->MinWidth;
                weight -= item->Width;
                removed = true;
            }
            running += item->Width;
        }
        // A pass without pinning turns the final pass on; the final pass turns it off again,
        // ending the loop.
        if (!removed) finalPass = !finalPass;
    } while (weight != 0 && (removed || finalPass));
}

// ---- TcxMRUItems -------------------------------------------------------------------

TcxMRUItems::~TcxMRUItems()
{
    Clear();
}

TcxMRUItem* TcxMRUItems::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[Index];
}

// Takes ownership of AItem: when an equal item exists, that one moves to the front and AItem is
// deleted.
void TcxMRUItems::Add(TcxMRUItem* AItem)
{
    const int index = IndexOf(AItem);
    if (index != -1) {
        TcxMRUItem* existing = FItems[index];
        FItems.erase(FItems.begin() + index);
        FItems.insert(FItems.begin(), existing);
        delete AItem;
        return;
    }
    FItems.insert(FItems.begin(), AItem);
    DeleteBeyondMaxCount();
}

void TcxMRUItems::Delete(int Index)
{
    TcxMRUItem* item = GetItem(Index);
    FItems.erase(FItems.begin() + Index);
    delete item;
}

void TcxMRUItems::Clear()
{
    for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TcxMRUItems::SetMaxCount(int Value)
{
    if (Value < 0) Value = 0;
    if (FMaxCount == Value) return;
    FMaxCount = Value;
    DeleteBeyondMaxCount();
}

int TcxMRUItems::IndexOf(TcxMRUItem* AItem) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[i]->Equals(AItem)) return i;
    return -1;
}

// Drops items from the back, the least recently added or renewed; a maximum of 0 means no limit.
void TcxMRUItems::DeleteBeyondMaxCount()
{
    if (FMaxCount == 0) return;
    for (int i = GetCount() - 1; i >= FMaxCount; --i) Delete(i);
}
