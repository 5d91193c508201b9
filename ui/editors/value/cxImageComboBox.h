#pragma once
// The image combo box: a fixed-list combo whose items each stand for a
// stored value, shown as an image of an image list beside a description.
// Choosing an item writes its value; a value no item has shows the default
// description and image.

#include "platform/classes/Collections.h"
#include "platform/graphics/ImgList.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxEditRepository.h"

class TcxCustomImageComboBoxProperties;

class TcxImageComboBoxItem : public TCollectionItem {
    LORVANE_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
    // A new item shows the image of its own index when the list has one for
    // every item, itself included.
    explicit TcxImageComboBoxItem(TCollection* Collection);
    void Assign(TPersistent* Source) override;

    const String& GetDescription() const { return FDescription; }
    void SetDescription(const String& Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    const Variant& GetValue() const { return FValue; }
    // A value of another type or content is a change of the item.
    void SetValue(const Variant& Value);

private:
    String FDescription;
    int FImageIndex = -1;
    int FTag = 0;
    Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
public:
    explicit TcxImageComboBoxItems(TPersistent* AOwner);
    TcxImageComboBoxItem* GetItem(int Index) const
    {
        return static_cast<TcxImageComboBoxItem*>(TCollection::GetItem(Index));
    }
    TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }

protected:
    // Any change of the items is a change of the settings that own them.
    void Update(TCollectionItem* Item) override;
};

enum TcxImageAlign { iaLeft, iaRight };

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
    LORVANE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
    explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
    ~TcxCustomImageComboBoxProperties() override;
    void Assign(TPersistent* Source) override;

    // The first item of an equal value (as editors compare values), or nullptr.
    TcxImageComboBoxItem* FindItemByValue(const Variant& Value) const;
    // With descriptions shown: the first item of that description in any
    // letter case; nullptr otherwise.
    TcxImageComboBoxItem* FindItemByDescription(const String& Text) const;
    // What an item (nullptr: no item) shows: its description (empty when
    // descriptions are hidden) and its image.
    void GetItemDisplayData(const TcxImageComboBoxItem* Item, String& Text, int& ImageIndex) const;
    void GetValueDisplayData(const Variant& Value, String& Text, int& ImageIndex) const;
    // The item's description, or the default one for a value no item has.
    String ValueDescription(const Variant& Value) const;

    TcxCustomEditClass GetEditClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;
    TClass GetViewInfoClass() const override;
    TLookupDataClass GetLookupDataClass() override;
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
    bool IsEditValueValid(Variant&, bool) override { return true; }
    bool CanUseDataDisplayText(int) override { return false; }
    bool IsLookupItem(const String& Text) override { return FindItemByDescription(Text) != nullptr; }
    bool CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void FormatDisplayText(const Variant& EditValue, String& Text) override { Text = ValueDescription(EditValue); }
    uint16_t GetSupportedOperations() override;

    const String& GetDefaultDescription() const { return FDefaultDescription; }
    void SetDefaultDescription(const String& Value);
    int GetDefaultImageIndex() const { return FDefaultImageIndex; }
    void SetDefaultImageIndex(int Value);
    TcxImageAlign GetImageAlign() const { return FImageAlign; }
    void SetImageAlign(TcxImageAlign Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TCustomImageList* GetLargeImages() const { return FLargeImages; }
    void SetLargeImages(TCustomImageList* Value);
    // The drop-down list's images: the large ones when there are.
    TCustomImageList* GetListImages() const { return FLargeImages ? FLargeImages : FImages; }
    TcxImageComboBoxItems* GetItems() const { return FItems.get(); }
    void SetItems(TcxImageComboBoxItems* Value);
    bool GetMultiLineText() const { return FMultiLineText; }
    void SetMultiLineText(bool Value);
    bool GetShowDescriptions() const { return FShowDescriptions; }
    void SetShowDescriptions(bool Value);

private:
    // An image list that goes away is forgotten; one that changes repaints.
    void SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value);
    void ImageListFreed(TComponent* List);
    template <typename T>
    void Store(T& Field, const T& Value);

    String FDefaultDescription;
    int FDefaultImageIndex = -1;
    TcxImageAlign FImageAlign = iaLeft;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FLargeImages = nullptr;
    std::unique_ptr<TcxImageComboBoxItems> FItems;
    bool FMultiLineText = false;
    bool FShowDescriptions = true;
    std::unique_ptr<TChangeLink> FImagesLink, FLargeImagesLink;
    std::unique_ptr<TcxFreeNotificator> FNotificator;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
    LORVANE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
    explicit TcxImageComboBoxProperties(TPersistent* AOwner);
};

// The popup's list: an image and a description per row.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
public:
    explicit TcxImageComboBoxListBox(TComponent* AOwner);
    int GetItemHeight(int Index) override;
    int GetItemsHeight(int Count, int MaxHeight) override;
    bool DoDrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    void ApplyItemHeight() override;
    // The widest row: image, description and, beyond DropDownRows rows, the scroll bar.
    virtual int GetItemsWidth();

    bool HasScrollBar = false;
    int ItemClientWidth = 0;

private:
    TcxCustomImageComboBoxProperties* ImageProperties() const;
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
    LORVANE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
    using TcxComboBoxLookupData::TcxComboBoxLookupData;
    TListBoxClass GetListBoxClass() override;
    void GetItemText(int Index, String& Text) override;
    int GetItemCount() override;
    // The item texts are the items' descriptions, not the lookup strings.
    bool GetItemsVersion(uint64_t&) override { return false; }
    void SyncSelectionWithEdit() override;

private:
    TcxCustomImageComboBoxProperties* ImageProperties();
};

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
    LORVANE_CLASS(TcxImageComboBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    void InternalPaint(TcxCanvas* ACanvas) override;
    void ShiftBy(int DX, int DY) override;
    void Assign(TObject* Source) override;

    TRect ImageRect{};
    int ImageIndex = -1;
    TCustomImageList* Images = nullptr;
    TcxImageAlign ImageAlign = iaLeft;
    bool ShowDescriptions = true;
};

class TcxImageComboBoxViewData : public TcxCustomComboBoxViewData {
    LORVANE_CLASS(TcxImageComboBoxViewData, TcxCustomComboBoxViewData)
public:
    using TcxCustomComboBoxViewData::TcxCustomComboBoxViewData;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
    void DisplayValueToDrawValue(const Variant& DisplayValue, TcxCustomTextEditViewInfo* ViewInfo) override;
    void GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue, const TcxEditSizeProperties& SizeProperties,
                            TSize& Size) override;

private:
    TcxCustomImageComboBoxProperties* ImageProperties() const
    {
        return static_cast<TcxCustomImageComboBoxProperties*>(GetProperties());
    }
    void ShowItem(const TcxImageComboBoxItem* Item, TcxImageComboBoxViewInfo* ViewInfo);
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
    LORVANE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
    TcxCustomImageComboBoxProperties* GetActiveProperties()
    {
        return static_cast<TcxCustomImageComboBoxProperties*>(TcxCustomComboBox::GetActiveProperties());
    }
    void LookupKeyToEditValue(const Variant& Key, Variant& EditValue) override;
    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void GetPopupContentSize(TSize& Size) override;
    // Item Value is chosen; an index beyond the items is kept to them (-1: none).
    void SetItemIndex(int Value) override;

protected:
    TcxCustomImageComboBox(TComponent* AOwner, const TcxEditClasses& Classes) : TcxCustomComboBox(AOwner, Classes) {}
};

class TcxImageComboBox : public TcxCustomImageComboBox {
    LORVANE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
    explicit TcxImageComboBox(TComponent* AOwner);
    TcxImageComboBoxProperties* GetProperties() const
    {
        return static_cast<TcxImageComboBoxProperties*>(TcxCustomComboBox::GetProperties());
    }
    void SetProperties(TcxImageComboBoxProperties* Value) { GetProperties()->Assign(Value); }
};

// A repository item of image combo settings; an image list of its settings
// that is freed is cleared from them.
class TcxEditRepositoryImageComboBoxItem : public TcxEditRepositoryItemOf<TcxImageComboBoxProperties> {
    LORVANE_CLASS(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItemOf<TcxImageComboBoxProperties>)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
    TcxImageComboBoxProperties* GetProperties()
    {
        return static_cast<TcxImageComboBoxProperties*>(TcxEditRepositoryItem::GetProperties());
    }
    void SetProperties(TcxImageComboBoxProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }
};

void RegisterImageComboBox();
