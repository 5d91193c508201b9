#include "ui/editors/value/cxListEditorsPublished.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/db/DataSource.h"
#include "ui/data/cxVariantProperty.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxRadioGroup.h"

namespace {

const TEnumNames& ListStyleNames()
{
    static const TEnumNames names = {"lsEditFixedList", "lsEditList", "lsFixedList"};
    return names;
}

// The combo box settings a class offers beside its text settings, in the
// order named, each with the value the class starts with.
template <typename T>
void PublishComboSettings(std::initializer_list<TcxPublishedSetting> Settings)
{
    using C = TcxCustomComboBoxProperties;
    for (const TcxPublishedSetting& s : Settings) {
        const String name = s.Name;
        assert(s.OwnDefault && "a combo box setting names the value its class starts with");
        if (name == "DropDownAutoWidth")
            PublishBool<T>(name, &C::GetDropDownAutoWidth, &C::SetDropDownAutoWidth, s.Default != 0);
        else if (name == "DropDownListStyle")
            PublishEnum<T>(name, &C::GetDropDownListStyle, &C::SetDropDownListStyle,
                           static_cast<TcxEditDropDownListStyle>(s.Default), ListStyleNames());
        else if (name == "DropDownRows")
            PublishOrd<T>(name, &C::GetDropDownRows, &C::SetDropDownRows, s.Default);
        else if (name == "DropDownSizeable")
            PublishBool<T>(name, &C::GetDropDownSizeable, &C::SetDropDownSizeable, s.Default != 0);
        else if (name == "DropDownWidth")
            PublishOrd<T>(name, &C::GetDropDownWidth, &C::SetDropDownWidth, s.Default);
        else if (name == "ItemHeight")
            PublishOrd<T>(name, &C::GetItemHeight, &C::SetItemHeight, s.Default);
        else if (name == "Revertable")
            PublishField<T>(name, &C::Revertable, s.Default != 0);
        else
            assert(false && "a setting the combo box holds");
    }
}

void PublishImageComboBoxItems()
{
    using I = TcxImageComboBoxItem;
    PublishStr<I>("Description", &I::GetDescription, &I::SetDescription);
    PublishOrd<I>("ImageIndex", &I::GetImageIndex, &I::SetImageIndex, -1);
    PublishOrd<I>("Tag", &I::GetTag, &I::SetTag, 0);
    PublishVariant<I>("Value", &I::GetValue, &I::SetValue, Null());
}

void PublishRadioGroupItems()
{
    using B = TcxButtonGroupItem;
    PublishStr<B>("Caption", &B::GetCaption, &B::SetCaption);
    PublishOrd<B>("Tag", &B::GetTag, &B::SetTag, 0);
    // A radio item's Value is its stream property (DefineProperties).
}

void PublishLookupColumns()
{
    static const TEnumNames alignments = {"taLeftJustify", "taRightJustify", "taCenter"};
    static const TEnumNames sortOrders = {"soNone", "soAscending", "soDescending"};
    static const TEnumNames gridLines = {"glBoth", "glNone", "glVertical", "glHorizontal"};

    using D = TcxLookupDBGridColumn;
    // The field first: the caption and width a column shows unassigned
    // are its field's.
    PublishStr<D>("FieldName", &D::GetFieldName, &D::SetFieldName);
    using L = TcxLookupGridColumn;
    // Stored once set, an empty one or one equal to the field's name too:
    // unassigned, the caption follows the field.
    TPropInfo& caption = PublishStr<L>("Caption", &L::GetCaption, &L::SetCaption);
    caption.HasDefault = false;
    caption.Stored = [](TObject& O) { return static_cast<L&>(O).IsCaptionAssigned(); };
    PublishBool<L>("Fixed", &L::GetFixed, &L::SetFixed, false);
    PublishEnum<L>("HeaderAlignment", &L::GetHeaderAlignment, &L::SetHeaderAlignment, taLeftJustify, alignments);
    // The minimum before the width it keeps from going below.
    PublishOrd<L>("MinWidth", &L::GetMinWidth, &L::SetMinWidth, 20);
    PublishBool<L>("Sorting", &L::GetSorting, &L::SetSorting, true);
    PublishEnum<L>("SortOrder", &L::GetSortOrder, &L::SetSortOrder, soNone, sortOrders);
    PublishReference<L, TcxEditRepositoryItem>("RepositoryItem", &L::GetRepositoryItem, &L::SetRepositoryItem);
    PublishOrd<L>("Width", &L::GetWidth, &L::SetWidth).Stored = [](TObject& O) {
        return static_cast<L&>(O).IsWidthAssigned();
    };

    using O = TcxLookupGridOptions;
    PublishBool<O>("AnsiSort", &O::GetAnsiSort, &O::SetAnsiSort, false);
    PublishBool<O>("CaseInsensitive", &O::GetCaseInsensitive, &O::SetCaseInsensitive, false);
    PublishBool<O>("ColumnSorting", &O::GetColumnSorting, &O::SetColumnSorting, true);
    PublishEnum<O>("GridLines", &O::GetGridLines, &O::SetGridLines, glBoth, gridLines);
    PublishBool<O>("RowSelect", &O::GetRowSelect, &O::SetRowSelect, true);
    PublishBool<O>("ShowHeader", &O::GetShowHeader, &O::SetShowHeader, true);
}

}  // namespace

void PublishImageComboBoxProperties()
{
    static const bool published = [] {
        PublishImageComboBoxItems();
        using P = TcxImageComboBoxProperties;
        static const TEnumNames imageAligns = {"iaLeft", "iaRight"};
        PublishTextSettings<P>({"ButtonGlyph"});
        PublishStr<P>("DefaultDescription", &P::GetDefaultDescription, &P::SetDefaultDescription);
        PublishOrd<P>("DefaultImageIndex", &P::GetDefaultImageIndex, &P::SetDefaultImageIndex, -1);
        PublishComboSettings<P>({{"DropDownRows", 8}});
        PublishEnum<P>("ImageAlign", &P::GetImageAlign, &P::SetImageAlign, iaLeft, imageAligns);
        PublishReference<P, TCustomImageList>("Images", &P::GetImages, &P::SetImages);
        PublishTextSettings<P>({"ImeMode", "ImeName", "ImmediateDropDown", "ImmediateUpdateText"});
        PublishObject<P>("Items", &P::GetItems);
        PublishReference<P, TCustomImageList>("LargeImages", &P::GetLargeImages, &P::SetLargeImages);
        PublishBool<P>("MultiLineText", &P::GetMultiLineText, &P::SetMultiLineText, false);
        PublishTextSettings<P>({"PopupAlignment", "PostPopupValueOnTab"});
        PublishComboSettings<P>({{"Revertable", 0}});
        PublishBool<P>("ShowDescriptions", &P::GetShowDescriptions, &P::SetShowDescriptions, true);
        UnpublishSettings<P>({"AutoSelect", "BeepOnError", "ClearKey", "ClickKey", "Transparent",
                              "UseLeftAlignmentOnEditing", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

void PublishRadioGroupProperties()
{
    static const bool published = [] {
        PublishRadioGroupItems();
        using B = TcxCustomButtonGroupProperties;
        using P = TcxRadioGroupProperties;
        PublishOrd<P>("Columns", &B::GetColumns, &B::SetColumns, 1);
        PublishStr<P>("DefaultCaption", &P::GetDefaultCaption, &P::SetDefaultCaption);
        // DefaultValue is the settings' stream property (DefineProperties).
        PublishObject<P>("Items", &P::GetItems);
        PublishBool<P>("WordWrap", &B::GetWordWrap, &B::SetWordWrap, false);
        // Every editor's settings hold these; a group of buttons offers
        // none of them, so its stream keeps none.
        for (const char* name : {"Alignment", "AutoSelect", "BeepOnError", "ClearKey", "ClickKey", "Transparent",
                                 "UseLeftAlignmentOnEditing", "UseMouseWheel", "ValidateOnEnter"})
            UnpublishProp<P>(name);
        return true;
    }();
    (void)published;
}

void PublishMRUEditProperties()
{
    static const bool published = [] {
        using P = TcxMRUEditProperties;
        using M = TcxCustomMRUEditProperties;
        PublishTextSettings<P>({"ButtonGlyph", "MaxLength", "CaseInsensitive", "CharCase"});
        PublishComboSettings<P>({{"DropDownAutoWidth", 1}, {"DropDownRows", 8}, {"DropDownSizeable", 0},
                                 {"DropDownWidth", 0}});
        PublishTextSettings<P>({"HideSelection", "ImeMode", "ImeName", "ImmediateDropDown", "ImmediateUpdateText",
                                "IncrementalSearch"});
        PublishComboSettings<P>({{"ItemHeight", 0}});
        // The cap before the list: a list written longer than its cap (kept
        // by hand) is read back whole.
        PublishOrd<P>("MaxItemCount", &M::GetMaxItemCount, &M::SetMaxItemCount, 0);
        PublishTextSettings<P>({"LookupItems", "LookupItemsSorted", "OEMConvert", "PopupAlignment",
                                "PostPopupValueOnTab"});
        PublishComboSettings<P>({{"Revertable", 0}});
        PublishBool<P>("ShowEllipsis", &M::GetShowEllipsis, &M::SetShowEllipsis, true);
        return true;
    }();
    (void)published;
}

void PublishLookupComboBoxProperties()
{
    static const bool published = [] {
        PublishLookupColumns();
        using P = TcxLookupComboBoxProperties;
        using D = TcxCustomDBLookupEditProperties;
        using L = TcxCustomLookupEditProperties;
        PublishTextSettings<P>({"ButtonGlyph", "MaxLength", "CharCase"});
        PublishBool<P>("DropDownAutoSize", &L::GetDropDownAutoSize, &L::SetDropDownAutoSize, false);
        PublishOrd<P>("DropDownHeight", &L::GetDropDownHeight, &L::SetDropDownHeight, 0);
        PublishComboSettings<P>({{"DropDownListStyle", lsEditFixedList},
                                 {"DropDownRows", 8},
                                 {"DropDownSizeable", 0},
                                 {"DropDownWidth", 0}});
        PublishBool<P>("GridMode", &D::GetGridMode, &D::SetGridMode, false);
        PublishTextSettings<P>({"HideSelection", "ImeMode", "ImeName", "ImmediateDropDown"});
        PublishBool<P>("IncrementalFiltering", &L::GetIncrementalFiltering, &L::SetIncrementalFiltering, true);
        PublishStr<P>("KeyFieldNames", &D::GetKeyFieldNames, &D::SetKeyFieldNames);
        // The columns before the index of the one shown, which is kept
        // inside them.
        PublishObject<P>("ListColumns", &P::GetListColumns);
        PublishOrd<P>("ListFieldIndex", &D::GetListFieldIndex, &D::SetListFieldIndex, 0);
        // The names of the columns' fields, read back, would make the
        // columns afresh without their captions and widths: the columns
        // keep them.
        PublishStr<P>("ListFieldNames", &D::GetListFieldNames, &D::SetListFieldNames).Stored = [](TObject&) {
            return false;
        };
        PublishObject<P>("ListOptions", &P::GetListOptions);
        PublishReference<P, TDataSource>("ListSource", &D::GetListSource, &D::SetListSource);
        PublishTextSettings<P>({"OEMConvert", "PopupAlignment", "PostPopupValueOnTab"});
        PublishComboSettings<P>({{"Revertable", 0}});
        // Settings every editor's settings hold that a lookup combo box
        // does not offer.
        for (const char* name : {"BeepOnError", "ClickKey", "Transparent", "UseMouseWheel"}) UnpublishProp<P>(name);
        return true;
    }();
    (void)published;
}

void PublishRadioGroup()
{
    static const bool published = [] {
        using R = TcxRadioGroup;
        PublishField<R>("Ctl3D", &TWinControl::Ctl3D, true);
        PublishField<R>("DragCursor", &TControl::DragCursor, TCursor(crDrag));
        // Read before the items or after them alike: while the group is
        // read the index is only kept, and taken once the items are there.
        PublishOrd<R>("ItemIndex", &TcxCustomRadioGroup::GetItemIndex, &TcxCustomRadioGroup::SetItemIndex, -1);
        // The editor is transparent exactly while its settings are (every
        // change of the settings passes theirs on), so the group keeps it
        // there: a value of the control's own would be undone by the next.
        TPropInfo transparent = TypInfoDetail::Start<R>("Transparent", TPropKind::Ord);
        transparent.OrdType = TOrdType::Boolean;
        transparent.HasDefault = true;
        transparent.GetOrd = [](TObject& O) -> int64_t { return static_cast<R&>(O).GetProperties()->GetTransparent(); };
        transparent.SetOrd = [](TObject& O, int64_t Value) {
            static_cast<R&>(O).GetProperties()->SetTransparent(Value != 0);
        };
        PublishProp(std::move(transparent));
        // Its caption heads the frame, and its buttons are laid out in its
        // reading order.
        UnpublishWindowExtras<R>({"BiDiMode", "Caption", "ParentBiDiMode"});
        return true;
    }();
    (void)published;
}
