#pragma once
// A persistent list of signed 32-bit integers with an optional range, an
// optional sorted mode with a duplicates policy; and the tab stop list of the
// tabbed list box, which tells its list box of every change.

#include <cstdint>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Exceptions.h"

LORVANE_DECLARE_EXCEPTION(EOutOfRange, EListError)

class TRzIntegerList : public TPersistent {
public:
    TRzIntegerList() = default;
    ~TRzIntegerList() override = default;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    int GetItem(int Index) const;
    virtual void Put(int Index, int Value);
    virtual bool Find(int Value, int& Index) const;
    virtual void Sort();
    virtual int Add(int Value);
    virtual void AddIntegers(const TRzIntegerList* Other);
    virtual void Clear();
    virtual void Delete(int Index);
    virtual void Exchange(int Index1, int Index2);
    virtual int IndexOf(int Value) const;
    virtual void Insert(int Index, int Value);
    virtual void InsertItem(int Index, int Value);
    virtual void Move(int CurIndex, int NewIndex);
    bool Equals(const TRzIntegerList* Other) const;
    void Assign(TPersistent* Source) override;
    // A form stream keeps the bounds that are not 0 as "Min" and "Max" and
    // the items as the list "Integers", added one by one on reading so that
    // the range, the order and the duplicates policy hold for them.
    void DefineProperties(TFiler* Filer) override;

    int GetMinimum() const { return FMinimum; }
    void SetMinimum(int Value);
    int GetMaximum() const { return FMaximum; }
    void SetMaximum(int Value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates = dupIgnore;

protected:
    void RangeCheck(int Value) const;
    void CheckIndex(int Index) const;

    std::vector<int32_t> FItems;
    int FMinimum = 0;
    int FMaximum = 0;
    bool FSorted = false;
};

class TRzCustomTabbedListBox;

// The stops of a tabbed list box, in its characters.
class TRzTabStopList : public TRzIntegerList {
public:
    TRzTabStopList();
    void Put(int Index, int Value) override;
    int Add(int Value) override;
    void Delete(int Index) override;
    void Insert(int Index, int Value) override;
    void SetListBox(TRzCustomTabbedListBox* ListBox) { FListBox = ListBox; }

private:
    void Changed();
    TRzCustomTabbedListBox* FListBox = nullptr;
};
