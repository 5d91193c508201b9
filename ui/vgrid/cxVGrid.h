/*
 * Declares the rows, the companions each row carries, the collection that flattens the row tree,
 * and the control that holds them together. A creatable row class calls CreateSubObjects from its
 * own constructor, and virtual answers then pick the classes of its options, properties and
 * styles. A value goes through the edit container that the row's properties own, which maps a data
 * row to a record. The collection keeps a flat list that is marked stale on a change and rebuilt
 * on demand, and a stamp that tells whether the shown rows may differ. Several accessors narrow an
 * inherited pointer with an unchecked cast, so each depends on the matching class answer.
 */
#pragma once
// The vertical grid: an inspector-style control whose rows run down the
// control, each with a caption on the left and, for editor rows, a value on
// the right edited in place. Rows form a tree under a hidden root row;
// category rows group others and collapse. Values live in the grid's own
// data controller, one field per value, one record.

#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "ui/foundation/cxStoredObject.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

class TcxCustomRow;
class TcxCustomVerticalGrid;
class TcxCustomEditorRowProperties;
class TcxCustomMultiEditorRow;
class TcxvgController;
class TcxvgCustomViewInfo;
class TcxRowValueInfo;
class TcxVerticalGridRows;
class TcxCustomRowViewInfo;
class TcxCustomRowHeaderInfo;
class TcxvgPainter;
class TcxVerticalGridCustomizing;
class TcxvgScroller;
class TcxvgCustomPaintStyleCalcHelper;

LORVANE_DECLARE_EXCEPTION(EcxVerticalGridError, Exception)

enum TcxvgPaintStyle { psdotNet, psDelphi };
enum TcxvgGridLines { vglNone, vglHorizontal, vglVertical, vglBoth };
enum TcxvgUnboundLayoutStyle { ulsBandsView, ulsSingleRecordView };
enum TSeparatorKind { skVertLine, skString };

// The grid's messages.
extern const char* const cxSvgIndexError;        // "索引错误"
extern const char* const cxSvgAssignRowsError;   // "不能分配行"
extern const char* const cxSvgInvalidRowClass;   // "不能创建行"

// ---- row options and caption properties ---------------------------------------------------

class TcxRowOptions : public TPersistent {
    LORVANE_CLASS(TcxRowOptions, TPersistent)
public:
    using TCreateArg = TPersistent*;
    // The link back to the row is not owning: the row holds its options in a unique_ptr, so the
    // options go when the row goes.
    explicit TcxRowOptions(TPersistent* ARow) : FRow(ARow) {}
    void Assign(TPersistent* Source) override;
    // Answers with the row, so code that climbs from owner to owner gets from the options to the
    // row they belong to.
    TPersistent* GetOwner() override { return FRow; }
    void RestoreDefaults();

    bool GetCanAutoHeight() const { return FCanAutoHeight; }
    void SetCanAutoHeight(bool Value) { Set(FCanAutoHeight, Value); }
    // A plain field, like CanResized, Moving and TabStop: writing it reports nothing to the row.
    // An option that must cause a new layout belongs behind a setter that goes through Set.
    bool CanMovedToCustomizationForm = true;
    bool CanResized = true;
    bool GetFocusing() const { return FFocusing; }
    void SetFocusing(bool Value) { Set(FFocusing, Value); }
    bool Moving = true;
    bool GetShowExpandButton() const { return FShowExpandButton; }
    void SetShowExpandButton(bool Value) { Set(FShowExpandButton, Value); }
    bool GetShowInCustomizationForm() const { return FShowInCustomizationForm; }
    void SetShowInCustomizationForm(bool Value) { Set(FShowInCustomizationForm, Value); }
    bool TabStop = true;

protected:
    void Changed();

private:
    // Takes the field by reference, so one routine serves each option that has a setter.
    void Set(bool& Field, bool Value);
    bool FCanAutoHeight = true;
    bool FFocusing = true;
    TPersistent* FRow;
    bool FShowExpandButton = true;
    bool FShowInCustomizationForm = true;
};

// Derives from a collection item even when it is the one properties object of a row. That lets the
// same caption and value code serve a single editor and the items of a multi-editor row.
class TcxCustomRowProperties : public TcxInterfacedCollectionItem {
    LORVANE_CLASS(TcxCustomRowProperties, TcxInterfacedCollectionItem)
public:
    // As an item of a multi-editor row's editors.
    explicit TcxCustomRowProperties(TCollection* Collection);
    // As the one properties object of a row.
    explicit TcxCustomRowProperties(TcxCustomRow* ARow);
    TPersistent* GetOwner() override;
    TcxCustomRow* GetRow() const { return FRow; }
    bool Locked = false;

protected:
    void Changed();
    // Not owned. For a single editor the row owns this object; for a multi-editor row it owns the
    // properties that own the collection of items.
    TcxCustomRow* FRow;
};

// Adds a caption, a hint, an image and alignments. Rows whose properties are not of this kind,
// such as multi-editor rows, have no caption of their own at row level.
class TcxCaptionRowProperties : public TcxCustomRowProperties {
    LORVANE_CLASS(TcxCaptionRowProperties, TcxCustomRowProperties)
public:
    explicit TcxCaptionRowProperties(TCollection* Collection) : TcxCustomRowProperties(Collection) {}
    explicit TcxCaptionRowProperties(TcxCustomRow* ARow) : TcxCustomRowProperties(ARow) {}
    void Assign(TPersistent* Source) override;
    String GetCaption() const;
    void SetCaption(const String& Value);
    bool IsCaptionStored() const;
    // The fallback text is blank here, and the method is virtual so that a derived class can offer
    // another one.
    virtual String GetDefaultCaption() const { return String(); }
    TAlignment GetHeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
    void SetHeaderAlignmentHorz(TAlignment Value);
    TcxAlignmentVert GetHeaderAlignmentVert() const { return FHeaderAlignmentVert; }
    void SetHeaderAlignmentVert(TcxAlignmentVert Value);
    // Written directly, with no report of a change, unlike the caption, the image and the
    // alignments, which have setters.
    String Hint;
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    void RestoreDefaults();
    // Left 0, centre 1, right 2; top 0, centre 0x10, bottom 0x20.
    unsigned GetTextFlags() const;

private:
    String FCaption;
    // Kept beside the text because the text alone could not tell a caption that was never written
    // from one that was written as blank.
    bool FCaptionAssigned = false;
    // The horizontal and vertical text flags share no bits, so one number can carry both. The
    // defaults here, left and top, give 0; a caption centred across and set at the bottom is 1
    // with 0x20, that is 0x21.
    TAlignment FHeaderAlignmentHorz = taLeftJustify;
    TcxAlignmentVert FHeaderAlignmentVert = vaTop;
    // -1 stands for no image, since the images of a list are counted from 0.
    int FImageIndex = -1;
};

// ---- values: the edit container of a row's value ----------------------------------------------

class TcxCellEdit : public TcxCustomInplaceEditContainer {
    LORVANE_CLASS(TcxCellEdit, TcxCustomInplaceEditContainer)
public:
    // Needs the properties as well as the row: a multi-editor row has several properties objects,
    // so the row alone would not say which value this container edits.
    TcxCellEdit(TcxCustomRow* ARow, TcxCustomEditorRowProperties* ARowProperties);
    TcxCustomRow* GetRow() const { return FRow; }
    TcxCustomEditorRowProperties* GetRowProperties() const { return FRowProperties; }
    // Tells apart the containers of one row. The starting 0 already suits an editor row, which has
    // a single container.
    int CellIndex = 0;

    bool CanEdit() override;
    bool CanFocus() override;
    bool CanInitEditing() override;
    bool CanTabStop() override;
    void GetCurrentValue(Variant& Value) override;
    void SetCurrentValue(const Variant& Value) override;
    void GetDisplayValue(TcxCustomEditProperties* Properties, int RowIndex, Variant& Value) override;
    void GetEditValue(Variant& Value) override;
    // RowIndex is the position of a data row, not of a grid row down the control. RecordOfRow
    // turns such a position into a record, and its -1 must not be used as one.
    void GetValue(int RowIndex, Variant& Value) override;
    void SetValue(int RowIndex, const Variant& Value) override;
    int GetValueCount() override;
    bool HasCustomDisplayText() override;
    void PropertiesValueChanged() override;
    TcxCustomEditProperties* GetPropertiesFromEvent(void* Data, TcxCustomEditProperties* Properties,
                                                     const TcxGetEditPropertiesEvent& Event) override;

protected:
    // Names the class of the container's options; the two options classes declared below exist as
    // separate types for editor rows and multi-editor rows.
    TClass GetOptionsClass() const override;
    void DoGetDisplayText(int RecordIndex, String& Text) override;

private:
    // The record of data row RowIndex; -1 without data rows.
    int RecordOfRow(int RowIndex);
    // Neither pointer is owned. Ownership runs the other way, from the row to its properties and
    // from those to this container, so the container must not outlive either of them.
    TcxCustomRow* FRow;
    TcxCustomEditorRowProperties* FRowProperties;
};

class TcxEditorRowPropertiesOptions : public TcxCustomEditContainerItemOptions {
    LORVANE_CLASS(TcxEditorRowPropertiesOptions, TcxCustomEditContainerItemOptions)
public:
    using TcxCustomEditContainerItemOptions::TcxCustomEditContainerItemOptions;
};

class TcxMultiEditorRowPropertiesOptions : public TcxEditorRowPropertiesOptions {
    LORVANE_CLASS(TcxMultiEditorRowPropertiesOptions, TcxEditorRowPropertiesOptions)
public:
    using TcxEditorRowPropertiesOptions::TcxEditorRowPropertiesOptions;
};

using TcxVerticalGridGetDisplayTextEvent =
    std::function<void(TcxCustomEditorRowProperties* Sender, int ARecord, String& AText)>;
using TcxVerticalGridGetEditPropertiesEvent =
    std::function<void(TcxCustomEditorRowProperties* Sender, int ARecordIndex, TcxCustomEditProperties*& AProperties)>;

// Joins a caption to one value. Edit properties, repository item and options are not stored here:
// their accessors pass straight through to the container, so both sides show the same state.
class TcxCustomEditorRowProperties : public TcxCaptionRowProperties {
    LORVANE_CLASS(TcxCustomEditorRowProperties, TcxCaptionRowProperties)
public:
    explicit TcxCustomEditorRowProperties(TCollection* Collection);
    explicit TcxCustomEditorRowProperties(TcxCustomRow* ARow);
    ~TcxCustomEditorRowProperties() override;
    void Assign(TPersistent* Source) override;

    // Gives a plain pointer to an object that these properties keep owning. It is null while the
    // properties are still being built, a state that the editors collection tests for.
    TcxCellEdit* GetEditContainer() const { return FEditContainer.get(); }
    TcxItemDataBinding* GetDataBinding() const;
    // This accessor and those below it use the container without a null test, so they may be
    // called only once the container has been made.
    TcxCustomEditProperties* GetEditProperties() const { return FEditContainer->GetOwnProperties(); }
    void SetEditProperties(TcxCustomEditProperties* Value) { FEditContainer->SetProperties(Value); }
    String GetEditPropertiesClassName() const { return FEditContainer->GetPropertiesClassName(); }
    void SetEditPropertiesClassName(const String& Value) { FEditContainer->SetPropertiesClassName(Value); }
    TcxEditRepositoryItem* GetRepositoryItem() const { return FEditContainer->GetRepositoryItem(); }
    void SetRepositoryItem(TcxEditRepositoryItem* Value) { FEditContainer->SetRepositoryItem(Value); }
    TcxCustomEditContainerItemOptions* GetOptions() const { return FEditContainer->GetOptions(); }

    // The value of the focused data row; empty without data rows.
    Variant GetValue();
    // Ignored without data rows or a focused row; into the editing record
    // while the record is being edited.
    void SetValue(const Variant& Value);
    // AText is passed by reference, so a handler of OnGetDisplayText can replace the text in
    // place.
    void DoGetDisplayText(int ARecord, String& AText);

    TcxVerticalGridGetDisplayTextEvent OnGetDisplayText;
    // A setter instead of a plain field like OnGetDisplayText: this class keeps no field for the
    // handler and offers no way to read it back. The same holds for the setter below.
    void SetOnGetEditProperties(TcxVerticalGridGetEditPropertiesEvent Value);
    void SetOnGetEditingProperties(TcxVerticalGridGetEditPropertiesEvent Value);

protected:
    // Value as a stream property of the class that publishes it; PutBack:
    // a refused stream puts the value back (not for an item of a list the
    // stream reads, which is new).
    void DefineValue(TFiler* Filer, bool PutBack);

private:
    // Until this has run FEditContainer is empty and the forwarding accessors above must not be
    // used.
    void CreateContainer();
    // The sole owner of the container. The raw pointers handed out by GetEditContainer end with
    // these properties.
    std::unique_ptr<TcxCellEdit> FEditContainer;
    // Lives as long as the properties, for what a refused stream puts back.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

class TcxEditorRowProperties : public TcxCustomEditorRowProperties {
    LORVANE_CLASS(TcxEditorRowProperties, TcxCustomEditorRowProperties)
public:
    explicit TcxEditorRowProperties(TcxCustomRow* ARow) : TcxCustomEditorRowProperties(ARow) {}
    void Assign(TPersistent* Source) override;
    // Passes true because the properties of an editor row are made together with the row, before
    // the stream gives them a value. A refused stream must therefore leave the earlier value in
    // force.
    void DefineProperties(TFiler* Filer) override { DefineValue(Filer, true); }
};

class TcxCollectionItemEditorRowProperties : public TcxCustomEditorRowProperties {
    LORVANE_CLASS(TcxCollectionItemEditorRowProperties, TcxCustomEditorRowProperties)
public:
    explicit TcxCollectionItemEditorRowProperties(TCollection* Collection);
    int GetWidth() const { return FWidth; }
    // Below 20 becomes 20.
    void SetWidth(int Value);
    // Shows the caption wherever a list of collection items is displayed, in place of the class
    // name that a collection item gives by default.
    String GetDisplayName() override { return GetCaption(); }
    void Assign(TPersistent* Source) override;
    TNotifyEvent EditPropertiesEvents;

private:
    // Starts above the floor of 20 that SetWidth applies. A new item has a width of 50; one given
    // 5 ends at 20.
    int FWidth = 50;
};

// The item class that the editors collection hands out from Add. It differs from its base in that
// its value takes part in form streaming.
class TcxEditorRowItemProperties : public TcxCollectionItemEditorRowProperties {
    LORVANE_CLASS(TcxEditorRowItemProperties, TcxCollectionItemEditorRowProperties)
public:
    explicit TcxEditorRowItemProperties(TCollection* Collection) : TcxCollectionItemEditorRowProperties(Collection) {}
    void DefineProperties(TFiler* Filer) override { DefineValue(Filer, false); }
};

class TcxEditorPropertiesCollection : public TCollection {
    LORVANE_CLASS(TcxEditorPropertiesCollection, TCollection)
public:
    explicit TcxEditorPropertiesCollection(TcxCustomRow* ARow);
    ~TcxEditorPropertiesCollection() override;
    // The cast is unchecked, so the collection must go on making its items as
    // TcxEditorRowItemProperties or a class derived from it.
    TcxEditorRowItemProperties* Add() { return static_cast<TcxEditorRowItemProperties*>(TCollection::Add()); }
    // nullptr for an item still being made (its value is not there yet).
    TcxCollectionItemEditorRowProperties* GetItem(int Index) const
    {
        // While a base constructor runs, an object's dynamic type is still that base, so the
        // dynamic_cast gives null for an item at that stage. The container test on the next line
        // covers an item of the right type that has no container. Callers must therefore expect
        // null even for an index below the count.
        auto* Item = dynamic_cast<TcxCollectionItemEditorRowProperties*>(TCollection::GetItem(Index));
        return Item && Item->GetEditContainer() ? Item : nullptr;
    }
    TcxCustomRow* GetRow() const { return FRow; }
    TPersistent* GetOwner() override;

protected:
    // By the convention of collections, Item is the one item that changed, or nil when the list as
    // a whole did.
    void Update(TCollectionItem* Item) override;

private:
    TcxCustomRow* FRow;
};

// Derives from the plain row properties, not from the caption ones: each editor in the list has
// its own caption. Code that casts any row's properties object to TcxCaptionRowProperties would go
// wrong on a multi-editor row.
class TcxMultiEditorRowProperties : public TcxCustomRowProperties {
    LORVANE_CLASS(TcxMultiEditorRowProperties, TcxCustomRowProperties)
public:
    explicit TcxMultiEditorRowProperties(TcxCustomRow* ARow);
    ~TcxMultiEditorRowProperties() override;
    void Assign(TPersistent* Source) override;
    TcxEditorPropertiesCollection* GetEditors() const { return FEditors.get(); }
    bool GetFixed() const { return FFixed; }
    void SetFixed(bool Value);
    TcxAlignmentVert GetSeparatorAlignmentVert() const { return FSeparatorAlignmentVert; }
    void SetSeparatorAlignmentVert(TcxAlignmentVert Value);
    TSeparatorKind GetSeparatorKind() const { return FSeparatorKind; }
    void SetSeparatorKind(TSeparatorKind Value);
    // Returns a reference to the field itself, so the text changes with the next
    // SetSeparatorString; copy it to keep it.
    const String& GetSeparatorString() const { return FSeparatorString; }
    void SetSeparatorString(const String& Value);

private:
    // Owned here, and so are the items, each with its own edit container. Freeing these properties
    // ends them all.
    std::unique_ptr<TcxEditorPropertiesCollection> FEditors;
    bool FFixed = false;
    TcxAlignmentVert FSeparatorAlignmentVert = vaTop;
    TSeparatorKind FSeparatorKind = skVertLine;
    String FSeparatorString;
};

// ---- styles ------------------------------------------------------------------------------------

// A row's own styles; a change lays the row out again.
class TcxvgCustomRowStyles : public TcxStyles {
    LORVANE_CLASS(TcxvgCustomRowStyles, TcxStyles)
public:
    using TCreateArg = TPersistent*;
    explicit TcxvgCustomRowStyles(TPersistent* ARow) : TcxStyles(ARow) {}
    // Declaring this override would hide the other overloads of Changed in TcxStyles; the using
    // line below brings them back for callers.
    void Changed(int Index) override;
    using TcxStyles::Changed;
};

class TcxCategoryRowStyles : public TcxvgCustomRowStyles {
    LORVANE_CLASS(TcxCategoryRowStyles, TcxvgCustomRowStyles)
public:
    using TcxvgCustomRowStyles::TcxvgCustomRowStyles;
    void Assign(TPersistent* Source) override;
    // Slot 0 is the header in a row's own styles, whereas the grid's styles keep the header in
    // slot 5 and content in 0. An index from one set must not be used with the other.
    TcxStyle* GetHeader() const { return static_cast<TcxStyle*>(GetStyleByIndex(0)); }
    void SetHeader(TcxStyle* Value) { SetStyleByIndex(0, Value); }
};

class TcxEditorRowStyles : public TcxCategoryRowStyles {
    LORVANE_CLASS(TcxEditorRowStyles, TcxCategoryRowStyles)
public:
    using TcxCategoryRowStyles::TcxCategoryRowStyles;
    void Assign(TPersistent* Source) override;
    // Slot 1 follows the inherited header slot, so the header has the same index in category and
    // editor rows.
    TcxStyle* GetContent() const { return static_cast<TcxStyle*>(GetStyleByIndex(1)); }
    void SetContent(TcxStyle* Value) { SetStyleByIndex(1, Value); }
};

using TcxvgOnGetItemStyleEvent = std::function<void(TObject* Sender, TcxCustomRow* ARow, TcxStyle*& AStyle)>;
using TcxvgOnGetContentStyleEvent = std::function<void(TObject* Sender, TcxCustomEditorRowProperties* AEditProp,
                                                       bool AFocused, int ARecordIndex, TcxStyle*& AStyle)>;

// The grid's styles: content 0, background 1, inactive 2, selection 3,
// category 4, header 5, incremental search 6.
class TcxVerticalGridStyles : public TcxCustomControlStyles {
    LORVANE_CLASS(TcxVerticalGridStyles, TcxCustomControlStyles)
public:
    using TcxCustomControlStyles::TcxCustomControlStyles;
    void Assign(TPersistent* Source) override;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    // The named accessors of this class start at slot 4; slots 0 to 3 get none here.
    TcxStyle* GetCategory() const { return static_cast<TcxStyle*>(GetStyleByIndex(4)); }
    void SetCategory(TcxStyle* Value) { SetStyleByIndex(4, Value); }
    TcxStyle* GetHeader() const { return static_cast<TcxStyle*>(GetStyleByIndex(5)); }
    void SetHeader(TcxStyle* Value) { SetStyleByIndex(5, Value); }
    TcxStyle* GetIncSearch() const { return static_cast<TcxStyle*>(GetStyleByIndex(6)); }
    void SetIncSearch(TcxStyle* Value) { SetStyleByIndex(6, Value); }

    void GetCategoryParams(TcxCustomRow* Row, TcxViewParams& Params);
    void GetHeaderParams(TcxCustomRow* Row, TcxViewParams& Params);
    // Takes the properties instead of the row, because a multi-editor row has a separate content
    // style to settle for each of its values.
    void GetContentParams(TcxCustomEditorRowProperties* Properties, bool Focused, int RecordIndex,
                          TcxViewParams& Params);
    void GetIncSearchParams(TcxViewParams& Params);
    void GetSelectedHeaderParams(TcxCustomRow* Row, TcxViewParams& Params);

    TcxvgOnGetItemStyleEvent OnGetCategoryStyle;
    TcxvgOnGetItemStyleEvent OnGetHeaderStyle;
    TcxvgOnGetContentStyleEvent OnGetContentStyle;

private:
    // The category and header events have the same handler type, so one helper can ask either of
    // them.
    TcxStyle* GetItemEventStyle(const TcxvgOnGetItemStyleEvent& Event, TcxCustomRow* Row);
};

// ---- rows -----------------------------------------------------------------------------------

class TcxCustomRow : public TComponent {
    LORVANE_CLASS(TcxCustomRow, TComponent)
public:
    using TCreateArg = TComponent*;
    // The companions are not made at this level. Virtual calls made in a constructor stop at the
    // class being constructed, so the factories would give the base's answers. Each class that can
    // be created calls CreateSubObjects in its own constructor; without that call GetOptions,
    // GetStyles and GetPropertiesObject would give null.
    explicit TcxCustomRow(TComponent* AOwner);
    ~TcxCustomRow() override;
    void Assign(TPersistent* Source) override;
    void SetName(const String& NewName) override;

    // ---- the tree ----
    int Count() const { return FChildren ? static_cast<int>(FChildren->size()) : 0; }
    TcxCustomRow* GetRow(int Index) const;
    int IndexOf(TcxCustomRow* Row) const;
    bool HasChildren() const { return Count() > 0; }
    bool HasVisibleChildren() const;
    // nil for a top-level row.
    TcxCustomRow* GetParent() const;
    // Gives the stored link as it is, so a top-level row answers with the hidden root where
    // GetParent answers nil. Test for the root, not for nil, when climbing with this one.
    TcxCustomRow* GetParentRow() const { return FParent; }
    int Level() const;
    bool IsParentOf(const TcxCustomRow* Row) const;
    void Insert(int Index, TcxCustomRow* Row);
    void Delete(int Index);
    void Remove(TcxCustomRow* Row) { Delete(IndexOf(Row)); }
    void RemoveChildren();
    // Nothing for the row itself or one of its descendants: a row never
    // becomes its own ancestor.
    void SetParent(TcxCustomRow* Row);
    int GetIndex() const { return FIndex; }
    void SetIndex(int NewIndex);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    TcxCustomRow* GetLastVisibleDescendant() const;
    void RestoreDefaults();

    // ---- values ----
    bool GetExpanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    int GetID() const { return FID; }
    // A plain field that is filled from outside the row. The starting -1 lies outside any list of
    // shown rows.
    int VisibleIndex = -1;
    TcxRowOptions* GetOptions() const { return FOptions.get(); }
    // Copies the settings of Value into the row's own options object. That object stays the same,
    // so pointers to it hold, and the caller keeps Value.
    void SetOptions(TcxRowOptions* Value) { FOptions->Assign(Value); }
    TcxCustomRowProperties* GetPropertiesObject() const { return FProperties.get(); }
    TcxCustomVerticalGrid* GetVerticalGrid() const { return FVerticalGrid; }

    virtual bool CanFocus();
    // Pass true when the tree itself changed, since the flat list of rows is then out of date. The
    // default suits a change that leaves the order of the rows alone.
    virtual void Changed(bool RebuildList = false);
    virtual int GetDefaultHeight();
    // Overridden together with the count below, so that a caller can loop from 0 up to the count.
    // A plain row has 0 containers and never needs to be asked for one.
    virtual TcxCustomInplaceEditContainer* GetEditContainer(int) { return nullptr; }
    virtual int GetEditContainerCount() { return 0; }
    // A set height can enlarge a row but never shrink it below its default. With a default of 17,
    // the starting -1 gives 17, a height of 10 also gives 17, and 30 gives 30.
    int GetRealHeight() { return std::max(FHeight, GetDefaultHeight()); }
    // Virtual because editor rows hold edit containers, which are tied to a grid as well; both
    // editor row classes override it and category rows do not.
    virtual void SetVerticalGrid(TcxCustomVerticalGrid* Value);
    virtual bool IsCategory() const { return false; }

    // ---- layout ----
    // Made on first use; freed with the grid's layout or when the row leaves the grid.
    TcxCustomRowViewInfo* GetViewInfo();
    // Never makes a layout object, so it suits code that only wants to look at one or clear it.
    // Null means the row has not been laid out.
    TcxCustomRowViewInfo* GetViewInfoIfAny() const { return FViewInfo; }
    void FreeViewInfo();
    // The header and row layout classes come from virtual factories, so each kind of row brings
    // its own and the grid need not test for the kind.
    virtual TcxCustomRowHeaderInfo* CreateHeaderInfo();
    virtual TcxCustomRowViewInfo* CreateViewInfo();
    TcxvgCustomRowStyles* GetStyles() const { return FStyles.get(); }
    void SetStyles(TcxvgCustomRowStyles* Value);

    // ---- form streaming ----
    TComponent* GetParentComponent() override;
    // Holds for top-level rows too, because the grid writes those through its own GetChildren. A
    // form's stream thus stores each row inside its parent and not beside it.
    bool HasParent() override { return true; }
    // The counterpart on reading: the stream reader hands over the component inside which the row
    // was found.
    void SetParentComponent(TComponent* Value) override;
    // The child rows, in their order: each is written inside its parent.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
    friend class TcxVerticalGridRows;
    friend class TcxCustomVerticalGrid;
    friend class TcxCustomRowViewInfo;
    // The companions, made once the most derived class answers its factories.
    void CreateSubObjects();
    // This and the two answers below decide the types of the companions. A derived row that
    // narrows an accessor must name a matching class here, as the accessors cast without a check.
    virtual TClass GetPropertiesClass() const { return ClassOf<TcxCaptionRowProperties>(); }
    virtual TClass GetOptionsClass() const { return ClassOf<TcxRowOptions>(); }
    virtual TClass GetStylesClass() const { return ClassOf<TcxvgCustomRowStyles>(); }
    virtual TcxCustomRowProperties* CreateProperties();
    int HeaderFontHeight();
    void InvalidateRowList();
    TcxVerticalGridRows* GetRows() const;
    void ReIndex();
    // Bypasses the collection's counter, so that a copied row can keep its source's ID. The caller
    // must see to it that the counter ends above it.
    void SetIDFromAssign(int Value) { FID = Value; }
    // The counter hands out IDs from 0 upwards, so -1 cannot meet the ID of an ordinary row.
    void ForceRoot() { FID = -1; }

    bool FExpanded = true;
    // -1 means no height of its own: GetRealHeight takes the larger of this and the default, so
    // any default wins.
    int FHeight = -1;
    int FID = 0;
    // Cached, so GetIndex needs no search among the siblings. Whatever adds, removes or moves a
    // child has to renew it for the siblings that shift.
    int FIndex = -1;
    std::unique_ptr<TcxRowOptions> FOptions;
    TcxCustomRow* FParent = nullptr;
    // Plain pointers, since a row is a component that belongs to its owner and not to its parent
    // row. The vector may be absent, which Count reads as 0; other code that uses it directly must
    // test for null first.
    std::unique_ptr<std::vector<TcxCustomRow*>> FChildren;
    TcxCustomVerticalGrid* FVerticalGrid = nullptr;
    bool FVisible = true;
    std::unique_ptr<TcxCustomRowProperties> FProperties;
    std::unique_ptr<TcxvgCustomRowStyles> FStyles;
    // A plain pointer that has to be released through FreeViewInfo, after which the next
    // GetViewInfo makes a new object.
    TcxCustomRowViewInfo* FViewInfo = nullptr;
};

class TcxCategoryRow : public TcxCustomRow {
    LORVANE_CLASS(TcxCategoryRow, TcxCustomRow)
public:
    explicit TcxCategoryRow(TComponent* AOwner) : TcxCustomRow(AOwner) { CreateSubObjects(); }
    ~TcxCategoryRow() override;
    // The cast relies on the inherited GetPropertiesClass, which names TcxCaptionRowProperties and
    // is not overridden here.
    TcxCaptionRowProperties* GetProperties() const { return static_cast<TcxCaptionRowProperties*>(FProperties.get()); }
    int GetDefaultHeight() override;
    bool IsCategory() const override { return true; }
    // Hides the base accessor instead of overriding it, so the narrower type is seen only through
    // a pointer to this class. The cast holds as long as GetStylesClass below names
    // TcxCategoryRowStyles or a class derived from it.
    TcxCategoryRowStyles* GetStyles() const { return static_cast<TcxCategoryRowStyles*>(FStyles.get()); }
    TcxCustomRowHeaderInfo* CreateHeaderInfo() override;
    TcxCustomRowViewInfo* CreateViewInfo() override;

protected:
    TClass GetStylesClass() const override { return ClassOf<TcxCategoryRowStyles>(); }
};

class TcxCustomEditorRow : public TcxCustomRow {
    LORVANE_CLASS(TcxCustomEditorRow, TcxCustomRow)
public:
    // Leaves the companions to the class that is finally created, so a new class derived directly
    // from this one has to call CreateSubObjects itself.
    explicit TcxCustomEditorRow(TComponent* AOwner) : TcxCustomRow(AOwner) {}
    ~TcxCustomEditorRow() override;
    TcxCustomEditorRowProperties* GetProperties() const
    {
        return static_cast<TcxCustomEditorRowProperties*>(FProperties.get());
    }
    bool CanFocus() override;
    int GetDefaultHeight() override;
    TcxCustomInplaceEditContainer* GetEditContainer(int) override;
    // One container, so 0 is the only index that a loop up to this count will ask for.
    int GetEditContainerCount() override { return 1; }
    void SetVerticalGrid(TcxCustomVerticalGrid* Value) override;
    TNotifyEvent EditPropertiesEvents;
    TNotifyEvent PropertiesEvents;
    TcxEditorRowStyles* GetStyles() const { return static_cast<TcxEditorRowStyles*>(FStyles.get()); }
    TcxCustomRowHeaderInfo* CreateHeaderInfo() override;
    TcxCustomRowViewInfo* CreateViewInfo() override;

protected:
    TClass GetStylesClass() const override { return ClassOf<TcxEditorRowStyles>(); }
    TClass GetPropertiesClass() const override { return ClassOf<TcxEditorRowProperties>(); }
    TcxCustomRowProperties* CreateProperties() override;
};

class TcxEditorRow : public TcxCustomEditorRow {
    LORVANE_CLASS(TcxEditorRow, TcxCustomEditorRow)
public:
    // While this constructor runs, virtual calls reach no further down than TcxEditorRow. A class
    // derived from it that names other properties or styles would not be asked; derive such a
    // class from TcxCustomEditorRow and call CreateSubObjects there.
    explicit TcxEditorRow(TComponent* AOwner) : TcxCustomEditorRow(AOwner) { CreateSubObjects(); }
    // Narrows the type once more, which holds because the properties class named for editor rows
    // is TcxEditorRowProperties.
    TcxEditorRowProperties* GetProperties() const { return static_cast<TcxEditorRowProperties*>(FProperties.get()); }
    void SetProperties(TcxEditorRowProperties* Value) { FProperties->Assign(Value); }
};

class TcxCustomMultiEditorRow : public TcxCustomRow {
    LORVANE_CLASS(TcxCustomMultiEditorRow, TcxCustomRow)
public:
    explicit TcxCustomMultiEditorRow(TComponent* AOwner) : TcxCustomRow(AOwner) {}
    ~TcxCustomMultiEditorRow() override;
    TcxMultiEditorRowProperties* GetProperties() const
    {
        // Valid because this class overrides CreateProperties; an override further down must still
        // return a TcxMultiEditorRowProperties.
        return static_cast<TcxMultiEditorRowProperties*>(FProperties.get());
    }
    bool CanFocus() override;
    int GetDefaultHeight() override;
    TcxCustomInplaceEditContainer* GetEditContainer(int Index) override;
    int GetEditContainerCount() override;
    void SetVerticalGrid(TcxCustomVerticalGrid* Value) override;
    TcxEditorRowStyles* GetStyles() const { return static_cast<TcxEditorRowStyles*>(FStyles.get()); }
    TcxCustomRowHeaderInfo* CreateHeaderInfo() override;
    TcxCustomRowViewInfo* CreateViewInfo() override;

protected:
    TClass GetStylesClass() const override { return ClassOf<TcxEditorRowStyles>(); }
    TcxCustomRowProperties* CreateProperties() override;
};

class TcxMultiEditorRow : public TcxCustomMultiEditorRow {
    LORVANE_CLASS(TcxMultiEditorRow, TcxCustomMultiEditorRow)
public:
    explicit TcxMultiEditorRow(TComponent* AOwner) : TcxCustomMultiEditorRow(AOwner) { CreateSubObjects(); }
    // Copies into the existing properties object, so the row keeps its own list of editors and the
    // caller keeps Value.
    void SetProperties(TcxMultiEditorRowProperties* Value) { FProperties->Assign(Value); }
};

// ---- the row collection -------------------------------------------------------------------------

class TcxVerticalGridRows : public TObject {
public:
    // Holds the rows in a flat list but does not own them; the tree under the root row is the real
    // structure and the list is derived from it.
    explicit TcxVerticalGridRows(TcxCustomVerticalGrid* AGrid) : FOwner(AGrid) {}
    // Not const, as the flat list may be stale and have to be rebuilt before it can be counted.
    int Count();
    // "索引错误" outside the flat list.
    TcxCustomRow* Items(int Index);
    int IndexOf(TcxCustomRow* Row);
    TcxCustomRow* Root() const;
    void Add(TcxCustomRow* Row);
    void AddChild(TcxCustomRow* Parent, TcxCustomRow* Row);
    // Calls nest: the lock is a count, so IsLocked stays true until each BeginUpdate has had its
    // EndUpdate. A path that leaves early without the second one keeps the rows locked.
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    bool IsLocked() const { return FLockCount > 0; }
    void Changed(bool RebuildList);
    void Refresh();
    void CheckList()
    {
        // -1 marks the list as stale. 0 is a valid count, so a grid without rows is not rebuilt on
        // each call. Refresh has to leave a count of 0 or more, or each later check would rebuild
        // the list.
        if (FCount == -1) Refresh();
    }
    void Invalidate()
    {
        // Only marks the list, so a run of changes costs a single rebuild at the next CheckList.
        // The stamp moves as well, because a changed tree can change what is shown.
        FCount = -1;
        ShownChanged();
    }
    // Counts the changes that may alter which rows show: the tree, and a
    // row's Visible or Expanded. The grid's shown-row list is kept across
    // layouts (scrolling changes none of these) while the count stays.
    unsigned ShownStamp() const { return FShownStamp; }
    // The stamp is compared for equality, not for order, and an unsigned counter wraps round in a
    // defined way, so running past its highest value does no harm here.
    void ShownChanged() { ++FShownStamp; }
    // Row was opened or closed: the shown rows change under it only.
    void ExpandedChanged(TcxCustomRow* Row)
    {
        // The stamp must move first, so that FToggledStamp takes the new value. Taken before the
        // move it would lag by one, and ToggledSince would never find the row.
        ShownChanged();
        FToggled = Row;
        FToggledStamp = FShownStamp;
    }
    // The row opened or closed since Stamp, when that was the only change
    // to what is shown; nil otherwise.
    TcxCustomRow* ToggledSince(unsigned Stamp) const
    {
        // From stamp 7, opening a row moves both stamps to 8, so ToggledSince(7) gives that row.
        // If the tree then changes, FShownStamp is 9: asking with 7 fails the first test, as 9 is
        // not 8, and asking with 8 fails the second, as FToggledStamp is still 8.
        return FShownStamp == Stamp + 1 && FToggledStamp == FShownStamp ? FToggled : nullptr;
    }
    // Gives the present value and then steps on: the first call returns 0 and leaves 1. PeekNextID
    // shows the same number without using it up.
    int GetNextID() { return FNextID++; }
    int PeekNextID() const { return FNextID; }
    TcxCustomRow* FindRowByID(int ID);
    void Clear();
    // Copies the tree of Source's rows, classes and IDs; the ID counter then
    // lies above every copied ID. "不能分配行" for nil.
    void Assign(TcxVerticalGridRows* Source);
    void RestoreDefaults();
    TcxCustomVerticalGrid* GetGrid() const { return FOwner; }

private:
    // Takes a source row and its copy as a pair, so that children are placed under the matching
    // parent in the new tree.
    void CopyChildren(TcxCustomRow* SourceParent, TcxCustomRow* DestParent);
    std::vector<TcxCustomRow*> FList;
    int FLockCount = 0;
    // Must stay above every ID in use, or two rows would share one. After copying rows with the
    // IDs 0, 3 and 7 it has to be at least 8.
    int FNextID = 0;
    TcxCustomVerticalGrid* FOwner;
    // Starts stale, so the first CheckList builds the list.
    int FCount = -1;
    unsigned FShownStamp = 0;
    // Not owned, and given out only while its stamp is the current one. Taking a row out of the
    // tree must therefore move the stamp, so that a pointer to a freed row is never handed on.
    TcxCustomRow* FToggled = nullptr;
    unsigned FToggledStamp = 0;
};

// ---- the grid's options ---------------------------------------------------------------------------

class TcxvgOptionsBehavior : public TcxControlOptionsBehavior {
    LORVANE_CLASS(TcxvgOptionsBehavior, TcxControlOptionsBehavior)
public:
    explicit TcxvgOptionsBehavior(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;
    // Once written, what was written; until then, whether the paint style is psDelphi.
    bool GetDerivedAlwaysShowEditor() const;
    // A write also settles the option for good: a value equal to the derived one still counts as
    // written and no longer follows the paint style.
    void SetDerivedAlwaysShowEditor(bool Value);
    bool IsAlwaysShowEditorAssigned() const { return FAlwaysShowEditorAssigned; }
    // Clears just the mark, so the option follows the paint style again. The sizing and tracking
    // fields below keep their values, and no change is reported.
    void RestoreDefaults() { FAlwaysShowEditorAssigned = false; }
    bool BandSizing = true;
    bool HeaderSizing = true;
    bool RowSizing = false;
    bool RowTracking = true;

private:
    bool FAlwaysShowEditorAssigned = false;
};

class TcxvgOptionsView : public TcxControlOptionsView {
    LORVANE_CLASS(TcxvgOptionsView, TcxControlOptionsView)
public:
    explicit TcxvgOptionsView(TPersistent* AOwner) : TcxControlOptionsView(AOwner) {}
    void Assign(TPersistent* Source) override;
    void RestoreDefaults();

    bool GetAutoScaleBands() const { return FAutoScaleBands; }
    void SetAutoScaleBands(bool Value);
    int GetBandsInterval() const { return FBandsInterval; }
    // The limit is applied before the comparison in Change: with an interval of 0, writing -5
    // becomes 0 and counts as no change, so no new layout follows.
    void SetBandsInterval(int Value) { Change(FBandsInterval, std::max(0, Value)); }
    bool GetCategoryExplorerStyle() const { return FCategoryExplorerStyle; }
    void SetCategoryExplorerStyle(bool Value) { Change(FCategoryExplorerStyle, Value); }
    TcxvgPaintStyle GetPaintStyle() const { return FPaintStyle; }
    // Reaches further than the painting: the grid line colour and the always-show-editor option
    // take their defaults from the paint style until they are written.
    void SetPaintStyle(TcxvgPaintStyle Value);
    // Once written, what was written; until then clBtnFace, or clBtnShadow for psDelphi.
    TColor GetGridLineColor() const;
    void SetGridLineColor(TColor Value);
    bool IsGridLineColorAssigned() const { return FGridLineColorAssigned; }
    int GetRowHeaderMinWidth() const { return FRowHeaderMinWidth; }
    void SetRowHeaderMinWidth(int Value);
    int GetRowHeaderWidth() const { return FRowHeaderWidth; }
    void SetRowHeaderWidth(int Value);
    // Sends the present width through its setter again, for use when the limits on that width have
    // changed since it was set.
    void ReapplyRowHeaderWidth() { SetRowHeaderWidth(FRowHeaderWidth); }
    int GetRowHeight() const { return FRowHeight; }
    // Values below -1 become -1, the starting value; 0 and above are kept as given.
    void SetRowHeight(int Value) { Change(FRowHeight, std::max(-1, Value)); }
    bool GetShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value) { Change(FShowButtons, Value); }
    bool GetShowEmptyRowImage() const { return FShowEmptyRowImage; }
    void SetShowEmptyRowImage(bool Value) { Change(FShowEmptyRowImage, Value); }
    bool GetShowHeaders() const { return FShowHeaders; }
    void SetShowHeaders(bool Value) { Change(FShowHeaders, Value); }
    TcxvgGridLines GetGridLines() const { return FGridLines; }
    void SetGridLines(TcxvgGridLines Value) { Change(FGridLines, Value); }
    int GetValueWidth() const { return FValueWidth; }
    // The result never lies below the minimum in force: with the default minimum of 40, writing 25
    // gives 40.
    void SetValueWidth(int Value) { Change(FValueWidth, std::max(Value, FValueMinWidth)); }
    int GetValueMinWidth() const { return FValueMinWidth; }
    // SetValueWidth keeps the width at or above the minimum, and a new minimum puts that rule at
    // stake from the other side: with a width of 100, a minimum of 120 is the case to mind.
    void SetValueMinWidth(int Value);

protected:
    void Changed() override;

private:
    TcxCustomVerticalGrid* GetGrid() const;
    template <typename T>
    void Change(T& Field, T Value)
    {
        // An equal value returns early and spares the grid a new layout. The field is stored
        // before Changed is called, so whatever reacts to the change reads the new value.
        if (Field == Value) return;
        Field = Value;
        Changed();
    }
    bool FAutoScaleBands = true;
    int FBandsInterval = 2;
    bool FCategoryExplorerStyle = false;
    TcxvgPaintStyle FPaintStyle = psdotNet;
    // Not the colour in use until one is written: the getter derives it from the paint style, so
    // the default psdotNet gives clBtnFace even though this field holds clBtnShadow.
    TColor FGridLineColor = clBtnShadow;
    bool FGridLineColorAssigned = false;
    int FRowHeaderMinWidth = 24;
    int FRowHeaderWidth = 100;
    int FRowHeight = -1;
    bool FShowButtons = true;
    bool FShowEmptyRowImage = false;
    bool FShowHeaders = true;
    TcxvgGridLines FGridLines = vglBoth;
    int FValueWidth = 100;
    int FValueMinWidth = 40;
};

// ---- the grid ----------------------------------------------------------------------------------

using TcxVerticalGridEditingEvent =
    std::function<void(TObject* Sender, TcxCustomEditorRowProperties* ARowProperties, bool& Allow)>;
using TcxVerticalGridChangedEvent = std::function<void(TObject* Sender, TcxCustomEditorRowProperties* ARowProperties)>;
using TcxVerticalGridItemChangedEvent = std::function<void(TObject* Sender, TcxCustomRow* AOldRow, int AOldCellIndex)>;
class TcxRowValueInfo;
using TcxVerticalGridDrawBackgroundEvent =
    std::function<void(TObject* Sender, TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams, bool& Done)>;
using TcxVerticalGridDrawHeaderEvent = std::function<void(TObject* Sender, TcxCanvas* ACanvas, TcxvgPainter* APainter,
                                                          TcxCustomRowHeaderInfo* AHeaderViewInfo, bool& Done)>;
using TcxVerticalGridDrawValueEvent = std::function<void(TObject* Sender, TcxCanvas* ACanvas, TcxvgPainter* APainter,
                                                         TcxRowValueInfo* AValueInfo, bool& Done)>;

// Owns the hidden root, the row collection and the customizing object, while ordinary rows belong
// to the grid's owner. It takes part in two kinds of storage, form streaming and the stored
// layout, each with its own GetChildren.
class TcxCustomVerticalGrid : public TcxExtEditingControl, public IcxStoredObject, public IcxStoredParent {
public:
    explicit TcxCustomVerticalGrid(TComponent* AOwner);
    ~TcxCustomVerticalGrid() override;

    // A row of RowClass owned by the grid's owner, appended at the top level
    // or under ParentRow; "不能创建行" for any other class.
    TcxCustomRow* Add(TClass RowClass);
    TcxCustomRow* AddChild(TcxCustomRow* ParentRow, TClass RowClass);
    template <typename R>
    R* Add()
    {
        // The cast holds because the row is made from R's own class reference. R must be a row
        // class that CheckRowClass accepts.
        return static_cast<R*>(Add(ClassOf<R>()));
    }
    template <typename R>
    R* AddChild(TcxCustomRow* ParentRow)
    {
        return static_cast<R*>(AddChild(ParentRow, ClassOf<R>()));
    }
    TcxCustomRow* FirstRow();
    TcxCustomRow* FirstVisibleRow();
    TcxCustomRow* LastVisibleRow();
    TcxCustomRow* NextVisibleRow(TcxCustomRow* Row);
    TcxCustomRow* PrevVisibleRow(TcxCustomRow* Row);
    bool IsRowVisible(TcxCustomRow* Row);
    bool HasRows();
    void HideEdit();
    TcxCustomRow* GetFocusedRow() const;
    void SetFocusedRow(TcxCustomRow* Row);
    TcxVerticalGridRows* GetRows() const { return FRows.get(); }
    TcxVerticalGridCustomizing* GetCustomizing() const { return FCustomizing.get(); }
    virtual TClass GetCustomizingClass() const;
    virtual void DoCustomizationFormVisibleChanged();
    TcxCustomRow* GetRootRow() const { return FRootRow.get(); }
    TFont* GetCategoryFont() const { return FCategoryFont.get(); }
    // The height of a line of Font's text on the screen, as rows take their
    // default heights from it: measured once for each font description, since
    // a layout asks for every row it places and measures.
    int ScreenFontHeight(TFont* Font);
    // The call is qualified so that it reaches the base; unqualified it would call itself without
    // end. The cast depends on GetOptionsViewClass, so a grid that overrides that must name a
    // class derived from TcxvgOptionsView.
    TcxvgOptionsView* GetOptionsView() override { return static_cast<TcxvgOptionsView*>(TcxExtEditingControl::GetOptionsView()); }
    TcxvgOptionsBehavior* GetOptionsBehavior() override
    {
        return static_cast<TcxvgOptionsBehavior*>(TcxExtEditingControl::GetOptionsBehavior());
    }
    TcxvgController* GetVgController() const;
    TcxvgCustomViewInfo* GetVgViewInfo() const;

    virtual bool CanBandSizing();
    // Returns nothing, so a class that is not accepted can only be reported by an exception. Being
    // virtual, it lets a grid narrow or widen the row classes it takes.
    virtual void CheckRowClass(TClass RowClass);
    // The bool results of the three DoDraw methods match the Done parameter of the drawing events,
    // which tells whether the default drawing is still needed.
    virtual bool DoDrawBackground(const TRect& R, const TcxViewParams& ViewParams);
    virtual bool DoDrawRowHeader(TcxCustomRowHeaderInfo* HeaderInfo);
    virtual bool DoDrawValue(TcxRowValueInfo* ValueInfo);
    // Only the old place is passed; a handler can read the new row from GetFocusedRow.
    virtual void DoItemChanged(TcxCustomRow* OldRow, int OldCellIndex);
    virtual void DoLeftVisibleBandIndexChanged();
    virtual void DoLeftVisibleRecordIndexChanged();
    virtual void DoTopRowIndexChanged();
    virtual TClass GetCalcHelperClass() const;
    virtual bool GetCellAutoHeight() { return GetOptionsView()->GetCellAutoHeight(); }
    virtual void GetDefaultViewParams(int Index, void* Data, TcxViewParams& Params);
    // Pure virtual, so this class cannot be created by itself: each kind of layout has to say how
    // it scrolls.
    virtual TClass GetScrollStrategyClass() const = 0;
    virtual TClass GetEditorRowClass() const { return ClassOf<TcxEditorRow>(); }
    virtual TClass GetMultiEditorRowClass() const { return ClassOf<TcxMultiEditorRow>(); }
    // Values need a record to live in; without data rows a write through the row properties is
    // ignored.
    virtual void AddDefaultRecord();
    virtual void RowsChanged();
    virtual void RowsModified();
    void AssignRows(TcxCustomVerticalGrid* Grid);

    // ---- stored layout: the paint style and the column widths by name ----
    String GetObjectName() override { return StoredObjectName.empty() ? GetName() : StoredObjectName; }
    // Lists the names that the two methods below then receive. A property added to one of the
    // three has to be added to the others too.
    bool GetProperties(TStrings* AProperties) override;
    void GetPropertyValue(const String& AName, Variant& AValue) override;
    void SetPropertyValue(const String& AName, const Variant& AValue) override;
    // Only category rows are made from a stored layout.
    TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
    // Does nothing on purpose of the interface, so a request to drop a child leaves the row in the
    // grid.
    void DeleteChild(const String&, TObject*) override {}
    void GetChildren(TStringList* AChildren) override;
    // The top-level rows, each with its children inside it.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    // When empty, the component's name is used instead. Setting it keeps a stored layout readable
    // after the component has been renamed.
    String StoredObjectName;
    bool GetNewLoad() const { return FNewLoad; }
    void RestoreDefaults();
    void SetName(const String& NewName) override;

    TcxVerticalGridChangedEvent OnEdited, OnEditValueChanged;
    TcxVerticalGridEditingEvent OnEditing;
    TcxVerticalGridItemChangedEvent OnItemChanged;
    TNotifyEvent OnLayoutChanged, OnCustomizationFormVisibleChanged;
    TcxVerticalGridDrawBackgroundEvent OnDrawBackground;
    TcxVerticalGridDrawHeaderEvent OnDrawRowHeader;
    TcxVerticalGridDrawValueEvent OnDrawValue;
    TNotifyEvent OnLeftVisibleBandIndexChanged, OnLeftVisibleRecordIndexChanged, OnTopRowIndexChanged;

    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TcxVerticalGridStyles* GetVgStyles() const { return static_cast<TcxVerticalGridStyles*>(GetStyles()); }
    TcxvgPainter* GetVgPainter() const;

    // ---- overrides of the editing control ----
    void CreateHelperObjects() override;
    void FreeHelperObjects() override;
    void DataChanged() override;
    // Item comes as the general container type, while the events take row properties; a
    // TcxCellEdit supplies these through GetRowProperties.
    void DoEdited(TcxCustomInplaceEditContainer* Item) override;
    // The result is the permission to edit, which an OnEditing handler can refuse through its
    // Allow parameter.
    bool DoEditing(TcxCustomInplaceEditContainer* Item) override;
    void DoEditValueChanged(TcxCustomInplaceEditContainer* Item) override;
    void RemoveContainer(TcxCustomInplaceEditContainer* Item) override;
    void CalculateViewInfo() override;
    TClass GetControllerClass() const override;
    TClass GetOptionsBehaviorClass() const override { return ClassOf<TcxvgOptionsBehavior>(); }
    TClass GetOptionsViewClass() const override { return ClassOf<TcxvgOptionsView>(); }
    TClass GetControlStylesClass() const override { return ClassOf<TcxVerticalGridStyles>(); }
    TClass GetPainterClass() const override;
    TClass GetHitTestControllerClass() const override;
    TClass GetDragImageHelperClass() const override;
    TcxDragImageHelper* CreateDragImageHelper(const TPoint& DragPos) override;
    bool ShowsDragImage() override;
    void GetDragImageBounds(TRect& R) override;
    void PaintDragImage(TBitmap* Bitmap, TcxCanvas* Canvas) override;
    // The rows' view infos end with the grid's layout, so a pointer taken from GetViewInfo must
    // not be kept across this call.
    void RecreateViewInfo() override;
    void HandleFontChange() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void Loaded() override;
    void InitControl() override;

private:
    // A font's description: what its text's height depends on.
    struct TFontHeight {
        String Name;
        int Height, PixelsPerInch, Orientation;
        TFontStyles Style;
        TFontCharset Charset;
        TFontPitch Pitch;
        // The result, while the fields above form the key. A font attribute that affects the
        // height must be part of the key, or two different fonts would share one measurement.
        int Measured;
    };
    // Entries are matched by description and not by TFont pointer, so editing a font leads to
    // another entry and leaves the old one correct.
    std::vector<TFontHeight> FFontHeights;
    bool FNewLoad = false;
    // Not owned: the list is a separate component that may be freed first, which the component
    // mechanism announces through Notification. The pointer has to be cleared then.
    TCustomImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImagesChangeLink;
    std::unique_ptr<TFont> FCategoryFont;
    std::unique_ptr<TcxVerticalGridRows> FRows;
    // Members are destroyed in reverse order, so if left to that, the root row goes while FRows
    // still exists. Keep the order: a row reaches the collection through its grid.
    std::unique_ptr<TcxCustomRow> FRootRow;
    // The class is only forward-declared here, so the grid's constructor and destructor must be
    // defined where the full type is known.
    std::unique_ptr<TcxVerticalGridCustomizing> FCustomizing;
};

class TcxUnboundVerticalGrid : public TcxCustomVerticalGrid {
public:
    explicit TcxUnboundVerticalGrid(TComponent* AOwner) : TcxCustomVerticalGrid(AOwner) {}
    TcxvgUnboundLayoutStyle GetLayoutStyle() const { return FLayoutStyle; }
    // A change makes a new layout of that kind, from the first row.
    void SetLayoutStyle(TcxvgUnboundLayoutStyle Value);
    bool CanBandSizing() override;
    // Scrolling and the view info class below are both chosen per layout kind, so a new layout
    // style needs an answer in each of them.
    TClass GetScrollStrategyClass() const override;
    TClass GetViewInfoClass() const override;

private:
    TcxvgUnboundLayoutStyle FLayoutStyle = ulsSingleRecordView;
};

class TcxVerticalGrid : public TcxUnboundVerticalGrid {
    // The control classes beneath have no class references of their own.
    LORVANE_CLASS(TcxVerticalGrid, TComponent)
public:
    // Ready to use: its companions, its one record.
    explicit TcxVerticalGrid(TComponent* AOwner);
    // The last step of the chain: it adds the class reference under which the grid can be named,
    // and its constructor completes the set-up.
    ~TcxVerticalGrid() override;
};

// Describes, once, what a grid and its rows store in a form stream
// (cxVGridPublished.cpp).
void PublishVerticalGridProperties();

// The grid's start-up: the grid, its row classes and its sheet become known
// by name, so that a form stream holding them can be read; the stop forgets
// them.
void StartVerticalGrid();
// The counterpart of StartVerticalGrid. After it, a form stream that names these classes can no
// longer be read.
void StopVerticalGrid();
