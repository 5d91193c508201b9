// The integer list and the tab stop list.
#include "ui/extra/lists/RzIntegerList.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/classes/Filer.h"
#include "platform/rtl/SysUtils.h"

#include "ui/extra/lists/RzListBox.h"

namespace {

// The inclusive range as text for the error message: 1 and 10 give "1..10".
String RangeText(int A, int B) { return std::to_string(A) + ".." + std::to_string(B); }

}  // namespace

int TRzIntegerList::GetItem(int Index) const
{
    CheckIndex(Index);
    return FItems[Index];
}

// Valid indexes run from 0 to GetCount() - 1, so an empty list refuses any index. Insert does its
// own test because it also takes GetCount(), the place after the last item.
void TRzIntegerList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Both bounds 0 (a new list) means no range at all; any other pair, equal
// ones included, is a range.
void TRzIntegerList::RangeCheck(int Value) const
{
    if (!(FMinimum == 0 && FMaximum == 0) && (Value < FMinimum || Value > FMaximum))
        throw EOutOfRange("Value must be within " + RangeText(FMinimum, FMaximum));
}

// Overwriting could break the order a sorted list keeps.
void TRzIntegerList::Put(int Index, int Value)
{
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    CheckIndex(Index);
    RangeCheck(Value);
    FItems[Index] = Value;
}

// Binary search that needs FItems in ascending order. Index receives the place of the value, or on
// a miss the place where it would keep the order: in 10, 20, 30 a search for 25 moves low to 2,
// finds 30 too large and returns false with Index 2.
bool TRzIntegerList::Find(int Value, int& Index) const
{
    int low = 0, high = GetCount() - 1;
    bool found = false;
    while (low <= high) {
        // Adding as unsigned keeps the sum of two large indexes from overflowing int.
        const int mid = static_cast<int>((static_cast<unsigned>(low) + static_cast<unsigned>(high)) >> 1);
        if (FItems[mid] < Value) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (FItems[mid] == Value) {
                found = true;
                // Where duplicates are not accepted one hit is enough: low = mid passes high and
                // ends the loop. With dupAccept the search goes on to the left, so Index is the
                // first of the equal values.
                if (Duplicates != dupAccept) low = mid;
            }
        }
    }
    Index = low;
    return found;
}

// Does nothing once FSorted is set, since Add then keeps the order by itself.
void TRzIntegerList::Sort()
{
    if (!FSorted && GetCount() > 1) std::sort(FItems.begin(), FItems.end());
}

int TRzIntegerList::Add(int Value)
{
    int index = GetCount();
    if (FSorted) {
        int found = 0;
        if (Find(Value, found)) {
            if (Duplicates == dupIgnore) return found;
            if (Duplicates == dupError) throw EListError("Duplicates not allowed");
        }
        // The place Find gave keeps the order; with dupAccept a repeated value goes in front of
        // its equals.
        index = found;
    }
    InsertItem(index, Value);
    return index;
}

// Goes through the virtual Add, so this list's range, order and duplicates policy apply to the
// incoming values, and a refused value throws with the earlier ones already added.
void TRzIntegerList::AddIntegers(const TRzIntegerList* Other)
{
    for (int i = 0; i < Other->GetCount(); ++i) Add(Other->FItems[i]);
}

// The shared last step of Add and Insert. It expects an index its caller has settled, checks the
// range, and under dupIgnore leaves the list as it is when the value is already there.
void TRzIntegerList::InsertItem(int Index, int Value)
{
    RangeCheck(Value);
    if (Duplicates != dupIgnore || IndexOf(Value) < 0) FItems.insert(FItems.begin() + Index, Value);
}

void TRzIntegerList::Insert(int Index, int Value)
{
    if (FSorted) throw EListError("Operation not allowed on sorted list");
    if (Index < 0 || Index > GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    InsertItem(Index, Value);
}

void TRzIntegerList::Clear() { FItems.clear(); }

void TRzIntegerList::Delete(int Index)
{
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TRzIntegerList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[Index1], FItems[Index2]);
}

// NewIndex is the item's index in the finished list: moving 0 to 2 in 5, 6, 7, 8 gives 6, 7, 5, 8.
// After the erase the last valid NewIndex equals the shortened size, which insert still accepts as
// the end.
void TRzIntegerList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    const int v = FItems[CurIndex];
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, v);
}

int TRzIntegerList::IndexOf(int Value) const
{
    if (FSorted) {
        int i = 0;
        return Find(Value, i) ? i : -1;
    }
    auto it = std::find(FItems.begin(), FItems.end(), Value);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Compares the values and their order; bounds, sorting and duplicates policy play no part, and a
// null Other is unequal.
bool TRzIntegerList::Equals(const TRzIntegerList* Other) const { return Other && FItems == Other->FItems; }

void TRzIntegerList::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TRzIntegerList*>(Source)) {
        // Clear would empty the source as well if a list were assigned to itself.
        if (other == this) return;
        Clear();
        AddIntegers(other);
        return;
    }
    TPersistent::Assign(Source);
}

void TRzIntegerList::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    auto* reader = dynamic_cast<TReader*>(Filer);
    // What a read changed is put back whole should the stream be refused,
    // by this value or a later one; the setters' own refusals name the
    // property through the reader.
    auto keep = [this, reader] {
        if (!reader) return;
        // The captures copy the items and both bounds at this moment, so keep() has to run before
        // the change it guards.
        reader->OnRefused([this, items = FItems, minimum = FMinimum, maximum = FMaximum] {
            FItems = items;
            FMinimum = minimum;
            FMaximum = maximum;
        });
    };
    auto readInt = [](TReader* Reader) {
        const int64_t value = Reader->ReadInteger();
        // The stream's integers are 64 bits wide; one that does not fit is refused here instead of
        // being cut down by the cast.
        if (value < INT32_MIN || value > INT32_MAX) throw EReadError("整数 " + IntToStr(value) + " 超出列表能存的范围");
        return static_cast<int>(value);
    };
    auto refusing = [](const std::function<void()>& Set) {
        try {
            Set();
        } catch (const EReadError&) {
            // Read errors pass unchanged; the other exceptions, such as a range or duplicate
            // refusal, become read errors with the same message.
            throw;
        } catch (const Exception& E) {
            throw EReadError(E.Message);
        }
    };
    auto defineBound = [&](const char* Name, int TRzIntegerList::*Field, void (TRzIntegerList::*Set)(int)) {
        Filer->DefineProperty(
            Name,
            [this, keep, readInt, refusing, Set](TReader* Reader) {
                const int value = readInt(Reader);
                keep();
                refusing([&] { (this->*Set)(value); });
            },
            [this, Field](TWriter* Writer) { Writer->WriteInteger(this->*Field); }, this->*Field != 0);
    };
    // The bounds are defined ahead of the items, so a written stream has the range in place before
    // Add checks the values against it.
    defineBound("Min", &TRzIntegerList::FMinimum, &TRzIntegerList::SetMinimum);
    defineBound("Max", &TRzIntegerList::FMaximum, &TRzIntegerList::SetMaximum);
    Filer->DefineProperty(
        "Integers",
        [this, keep, readInt, refusing](TReader* Reader) {
            keep();
            Reader->ReadListBegin();
            Clear();
            while (!Reader->EndOfList()) {
                const int value = readInt(Reader);
                refusing([&] { Add(value); });
            }
            Reader->ReadListEnd();
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            for (int32_t value : FItems) Writer->WriteInteger(value);
            Writer->WriteListEnd();
        },
        !FItems.empty());
}

// The items are tested before a field changes, so a refusal leaves both bounds alone. A maximum
// below the new minimum is pulled up to it: an empty list with 0..10 given a minimum of 20 ends
// with 20..20. SetMaximum mirrors this.
void TRzIntegerList::SetMinimum(int Value)
{
    if (Value == FMinimum) return;
    for (int v : FItems)
        if (v < Value)
            throw EOutOfRange("Unable to set new minimum value.\rList contains values below " + std::to_string(Value));
    FMinimum = Value;
    if (FMaximum < Value) FMaximum = Value;
}

void TRzIntegerList::SetMaximum(int Value)
{
    if (Value == FMaximum) return;
    for (int v : FItems)
        if (v > Value)
            throw EOutOfRange("Unable to set new maximum value.\rList contains values above " + std::to_string(Value));
    FMaximum = Value;
    if (FMinimum > Value) FMinimum = Value;
}

void TRzIntegerList::SetSorted(bool Value)
{
    if (Value == FSorted) return;
    // Sort has to come before the flag, because it skips a list already marked as sorted.
    if (Value) Sort();
    FSorted = Value;
}

// ---- TRzTabStopList ------------------------------------------------------------------

TRzTabStopList::TRzTabStopList()
{
    // Being other than 0, these bounds count as a real range, which refuses just -2147483648 of
    // the 32-bit values.
    FMinimum = -2147483647;
    FMaximum = 2147483647;
}

void TRzTabStopList::Changed()
{
    if (FListBox) FListBox->TabStopsChanged();
}

// As in the other overrides here, the inherited call comes first: if it throws, the list box is
// not told of a change that did not happen.
void TRzTabStopList::Put(int Index, int Value)
{
    TRzIntegerList::Put(Index, Value);
    Changed();
}

int TRzTabStopList::Add(int Value)
{
    const int i = TRzIntegerList::Add(Value);
    Changed();
    return i;
}

void TRzTabStopList::Delete(int Index)
{
    TRzIntegerList::Delete(Index);
    Changed();
}

void TRzTabStopList::Insert(int Index, int Value)
{
    TRzIntegerList::Insert(Index, Value);
    Changed();
}
