/*
 * Declares the lookup that turns a record and item into drawing parameters, together with the
 * numbered slots it reads. Callers that draw a cell enter through GetDataCellParams, which goes on
 * to the other virtual methods, so a derived class can change one stage and keep the rest. Slot
 * accessors all lead to the base's indexed storage, while the content handler is the one piece of
 * state kept here. Bitmaps use a numbering of their own and are mapped to slots by
 * GetBitmapStyleIndex.
 */
#pragma once
// The style slots of a table view and how a cell's colours and font are
// settled: content by record parity, selection and inactive colours over the
// cell's own content font; and its two background bitmaps.

#include <functional>

#include "ui/grid/cxGridCustomView.h"

// Pointers to these types are all the header needs, so it does without their headers.
class TcxCustomGridCellViewInfo;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxStyle;

// The cell a style is asked for, as style data.
class TcxGridDataCellPos : public TObject {
    // Deriving from TObject is what makes this usable as style data: it is passed as an untyped
    // pointer and recognised again by dynamic_cast, which needs a polymorphic class.
    LORVANE_CLASS(TcxGridDataCellPos, TObject)
public:
    TcxGridDataCellPos() = default;
    TcxGridDataCellPos(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem) : GridRecord(ARecord), Item(AItem) {}
    // Both pointers are borrowed. The object does not delete them, so it must not outlive the
    // record or item.
    TcxCustomGridRecord* GridRecord = nullptr;
    TcxCustomGridTableItem* Item = nullptr;
};

using TcxGridGetViewCellStyleEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                        TcxCustomGridTableItem* AItem, TcxStyle*& AStyle)>;

class TcxCustomGridTableViewStyles : public TcxCustomGridViewStyles {
    LORVANE_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
public:
    using TcxCustomGridViewStyles::TcxCustomGridViewStyles;
    // The numbers index the style storage and form an unbroken run from 1 to 7, which Assign
    // depends on when it copies them in a loop.
    static constexpr int vsContent = 1;
    static constexpr int vsContentEven = 2;
    static constexpr int vsContentOdd = 3;
    static constexpr int vsFilterBox = 4;
    static constexpr int vsInactive = 5;
    static constexpr int vsIncSearch = 6;
    static constexpr int vsSelection = 7;

    void Assign(TPersistent* Source) override;
    // AData is cast to TObject for the selection and inactive slots, so whatever is passed for
    // those must be null or point to a TObject. Only a TcxGridDataCellPos adds the cell's content
    // font.
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;

    // ---- virtual operations, in their order ----
    virtual void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
    // Gives the look of a cell as if it were not selected. It also serves as the starting point
    // for a selected one, so an override affects both.
    virtual void GetDataCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                          TcxViewParams& AParams);
    virtual void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                   TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo, TcxViewParams& AParams);
    // Reached when there is no item to ask, so an override here does not touch cells whose column
    // supplies the styles.
    virtual void GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                        TcxViewParams& AParams);

    TcxCustomGridTableView* GetTableView() const;
    TcxCustomStyle* GetStyle(int Index) const { return GetStyleByIndex(Index); }
    void SetStyle(int Index, TcxCustomStyle* Value) { SetStyleByIndex(Index, Value); }
    TcxCustomStyle* GetContent() const { return GetStyleByIndex(vsContent); }
    void SetContent(TcxCustomStyle* Value) { SetStyleByIndex(vsContent, Value); }
    TcxCustomStyle* GetContentEven() const { return GetStyleByIndex(vsContentEven); }
    void SetContentEven(TcxCustomStyle* Value) { SetStyleByIndex(vsContentEven, Value); }
    TcxCustomStyle* GetContentOdd() const { return GetStyleByIndex(vsContentOdd); }
    void SetContentOdd(TcxCustomStyle* Value) { SetStyleByIndex(vsContentOdd, Value); }
    TcxCustomStyle* GetFilterBox() const { return GetStyleByIndex(vsFilterBox); }
    void SetFilterBox(TcxCustomStyle* Value) { SetStyleByIndex(vsFilterBox, Value); }
    TcxCustomStyle* GetInactive() const { return GetStyleByIndex(vsInactive); }
    void SetInactive(TcxCustomStyle* Value) { SetStyleByIndex(vsInactive, Value); }
    TcxCustomStyle* GetIncSearch() const { return GetStyleByIndex(vsIncSearch); }
    void SetIncSearch(TcxCustomStyle* Value) { SetStyleByIndex(vsIncSearch, Value); }
    TcxCustomStyle* GetSelection() const { return GetStyleByIndex(vsSelection); }
    void SetSelection(TcxCustomStyle* Value) { SetStyleByIndex(vsSelection, Value); }
    const TcxGridGetViewCellStyleEvent& GetOnGetContentStyle() const { return FOnGetContentStyle; }
    // Takes the handler by value and moves it into place. An empty function is accepted and turns
    // the event off.
    void SetOnGetContentStyle(TcxGridGetViewCellStyleEvent Value);

private:
    TcxGridGetViewCellStyleEvent FOnGetContentStyle;
};

class TcxCustomGridTableBackgroundBitmaps : public TcxCustomGridBackgroundBitmaps {
    LORVANE_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
public:
    using TcxCustomGridBackgroundBitmaps::TcxCustomGridBackgroundBitmaps;
    // Numbering continues from the base picture, which is published with index 0.
    static constexpr int bbContent = 1;
    static constexpr int bbFilterBox = 2;
    void Assign(TPersistent* Source) override;
    int GetBitmapStyleIndex(int Index) const override;
    TBitmap* GetContent() { return GetValue(bbContent); }
    void SetContent(TBitmap* Value) { SetValue(bbContent, Value); }
    TBitmap* GetFilterBox() { return GetValue(bbFilterBox); }
    void SetFilterBox(TBitmap* Value) { SetValue(bbFilterBox, Value); }
};
