/*
 * Declares the object that stands for one data field of a table view, plus the two helpers it
 * owns: a set of user-permission options and a set of cell styles. It comes up in two steps. The
 * constructor runs first; Initialize then asks virtual methods which options and style classes to
 * make, so both helpers are null in between. Descendants adapt the behaviour through the virtual
 * operations, while stores and edit repositories call in through two interfaces whose calls are
 * forwarded to those operations. Ownership is mixed: the unique_ptr members belong to the item,
 * while the view, the cells and the repository items are plain pointers that others keep alive.
 */
#pragma once
// A table item: one data field a table view shows. It keeps its caption,
// width and visibility, chooses its editor (its own properties, a shared
// repository item, or the default editor of its value type or field), and
// reaches sorting, grouping and values through the view's data controller,
// where its position in the view is its item index.

#include <functional>
#include <memory>
#include <vector>

#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxEditRepository.h"
#include "ui/foundation/cxStoredObject.h"
#include "ui/grid/cxGridCustomView.h"

// Forward declarations are enough here because these types appear only behind pointers and
// references. Some sit in unique_ptr members, whose destruction needs the complete type, so keep
// the item's constructor and destructor bodies out of this header.
class TcxCanvas;
class TcxCustomEdit;
class TcxCustomEditData;
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
class TcxCustomGridCellViewInfo;
class TcxCustomGridRecord;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;
class TcxGridItemDataBinding;
class TcxFilterValueList;

enum TcxGridItemShowEditButtons { isebDefault = 0, isebNever = 1, isebAlways = 2 };
// Off is 2, not 0, so reading the value as a bool would take Off for on. Compare against the
// enumerators.
enum TcxGridItemSortByDisplayText { isbtDefault = 0, isbtOn = 1, isbtOff = 2 };

// What the item asks of its editor's supported operations.
constexpr uint16_t cxEditSupportsAutoHeight = 0x0002;
// Each constant is a single distinct bit, so support is tested with a bitwise and. A mask of
// 0x0108 gives non-zero with 0x0008 (filtering) and 0x0100 (sorting), but zero with 0x0200, so
// that editor sorts without sorting by display text.
constexpr uint16_t cxEditSupportsFiltering = 0x0008;
constexpr uint16_t cxEditSupportsIncSearch = 0x0040;
constexpr uint16_t cxEditSupportsSorting = 0x0100;
constexpr uint16_t cxEditSupportsSortingByDisplayText = 0x0200;

// ---- options ---------------------------------------------------------------------------

class TcxCustomGridTableItemCustomOptions : public TPersistent {
    LORVANE_CLASS(TcxCustomGridTableItemCustomOptions, TPersistent)
public:
    using TCreateArg = TcxCustomGridTableItem*;
    // The argument type matches TCreateArg. Descendants inherit this constructor with a using
    // declaration, so the back pointer is set in one place for the whole family.
    explicit TcxCustomGridTableItemCustomOptions(TcxCustomGridTableItem* AItem) : FItem(AItem) {}
    TcxCustomGridTableItem* GetItem() const { return FItem; }
    void Changed(TcxGridViewChangeKind AKind);
    // Only from this family; anything else is refused as the class library refuses it.
    void Assign(TPersistent* Source) override;

private:
    // A back pointer, not ownership: the item holds its options in a unique_ptr, so the options
    // must never delete it.
    TcxCustomGridTableItem* FItem;
};

// Holds what the user may do with the item. These are settings rather than final answers: code
// that needs to know whether an action is possible asks the item's virtual CanEdit, CanFilter,
// CanSort and the like, which a descendant can override.
class TcxCustomGridTableItemOptions : public TcxCustomGridTableItemCustomOptions {
    LORVANE_CLASS(TcxCustomGridTableItemOptions, TcxCustomGridTableItemCustomOptions)
public:
    using TcxCustomGridTableItemCustomOptions::TcxCustomGridTableItemCustomOptions;
    void Assign(TPersistent* Source) override;

    bool GetEditing() const { return FEditing; }
    void SetEditing(bool Value);
    bool GetFiltering() const { return FFiltering; }
    void SetFiltering(bool Value);
    bool GetFilteringMRUItemsList() const { return FFilteringMRUItemsList; }
    void SetFilteringMRUItemsList(bool Value);
    bool GetFocusing() const { return FFocusing; }
    void SetFocusing(bool Value);
    bool GetGrouping() const { return FGrouping; }
    void SetGrouping(bool Value);
    bool GetIncSearch() const { return FIncSearch; }
    void SetIncSearch(bool Value);
    bool GetMoving() const { return FMoving; }
    void SetMoving(bool Value);
    TcxGridItemShowEditButtons GetShowEditButtons() const { return FShowEditButtons; }
    void SetShowEditButtons(TcxGridItemShowEditButtons Value);
    TcxGridItemSortByDisplayText GetSortByDisplayText() const { return FSortByDisplayText; }
    void SetSortByDisplayText(TcxGridItemSortByDisplayText Value);
    bool GetSorting() const { return FSorting; }
    void SetSorting(bool Value);

private:
    // Takes the field by reference and the change kind as a parameter, so one helper can serve
    // bool setters that need different kinds of view update. The two enum options cannot go
    // through it, as their fields are not bool.
    void SetFlag(bool& AField, bool Value, TcxGridViewChangeKind AKind);
    // Every bool option starts true and both enum options start at Default, so a new item permits
    // everything until a setter says otherwise.
    bool FEditing = true;
    bool FFiltering = true;
    bool FFilteringMRUItemsList = true;
    bool FFocusing = true;
    bool FGrouping = true;
    bool FIncSearch = true;
    bool FMoving = true;
    TcxGridItemShowEditButtons FShowEditButtons = isebDefault;
    TcxGridItemSortByDisplayText FSortByDisplayText = isbtDefault;
    bool FSorting = true;
};

// ---- styles ----------------------------------------------------------------------------

using TcxGridGetCellStyleEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                                    TcxCustomGridTableItem* AItem, TcxStyle*& AStyle)>;

class TcxCustomGridTableItemStyles : public TcxCustomGridStyles {
    LORVANE_CLASS(TcxCustomGridTableItemStyles, TcxCustomGridStyles)
public:
    using TCreateArg = TPersistent*;
    using TcxCustomGridStyles::TcxCustomGridStyles;
    // The slot number both GetContent and SetContent use. A descendant that adds style slots must
    // give them other numbers, or they would share this one.
    static constexpr int isContent = 0;
    void Assign(TPersistent* Source) override;
    // AData is untyped, so the caller and each override must agree on what it points to for a
    // given Index before it is cast.
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    TcxCustomGridView* GetGridView() const override;
    // The styles are created with a plain TPersistent owner, unlike the options, which take the
    // item itself. This is how style code gets back to the typed item.
    TcxCustomGridTableItem* GetItem() const;
    // The content look of ARecord's cell: an event's style, else the slot's, else the view's.
    void GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams);
    // Reads the slot alone and knows nothing of the event or the view's style. For the look a cell
    // really gets, call GetContentParams.
    TcxCustomStyle* GetContent() const { return GetStyleByIndex(isContent); }
    void SetContent(TcxCustomStyle* Value) { SetStyleByIndex(isContent, Value); }
    const TcxGridGetCellStyleEvent& GetOnGetContentStyle() const { return FOnGetContentStyle; }
    void SetOnGetContentStyle(TcxGridGetCellStyleEvent Value);

private:
    TcxGridGetCellStyleEvent FOnGetContentStyle;
};

// ---- the item --------------------------------------------------------------------------

using TcxGridTableDataCellCustomDrawEvent =
    std::function<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridGetDataTextEvent = std::function<void(TcxCustomGridTableItem* Sender, int ARecordIndex, String& AText)>;
using TcxGridGetDisplayTextEvent =
    std::function<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, String& AText)>;
using TcxGridGetFilterDisplayTextEvent =
    std::function<void(TcxCustomGridTableItem* Sender, const Variant& AValue, String& ADisplayText)>;
using TcxGridGetFilterValuesEvent = std::function<void(TcxCustomGridTableItem* Sender, TcxFilterValueList* AValueList)>;
using TcxGridGetPropertiesEvent = std::function<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                                     TcxCustomEditProperties*& AProperties)>;
using TcxGridTableItemGetStoredPropertiesEvent = std::function<void(TcxCustomGridTableItem* Sender, TStrings* AProperties)>;
using TcxGridTableItemGetStoredPropertyValueEvent =
    std::function<void(TcxCustomGridTableItem* Sender, const String& AName, Variant& AValue)>;
using TcxGridTableItemSetStoredPropertyValueEvent =
    std::function<void(TcxCustomGridTableItem* Sender, const String& AName, const Variant& AValue)>;
using TcxGridUserFilteringEvent =
    std::function<void(TcxCustomGridTableItem* Sender, const Variant& AValue, const String& ADisplayText)>;

// Two pairs of overloads share a name: GetProperties lists stored property names for a TStrings
// but picks editor properties for a record, and PropertiesChanged exists with and without a
// sender. GetProperties(nullptr) is therefore ambiguous and needs a cast. A descendant that
// overrides one overload hides the others unless it adds a using declaration.
class TcxCustomGridTableItem : public TcxComponent, public IcxStoredObject, public IcxEditRepositoryItemListener {
    LORVANE_CLASS(TcxCustomGridTableItem, TcxComponent)
public:
    explicit TcxCustomGridTableItem(TComponent* AOwner);
    ~TcxCustomGridTableItem() override;
    void Assign(TPersistent* Source) override;
    // Makes the options and styles of the classes the descendant names (its
    // answers are not there yet in the constructor); once. The view runs it
    // when it adds or creates the item.
    void Initialize();
    // ---- form streams ----
    void AfterCreate() override { Initialize(); }
    // A table view as the parent takes the item.
    void SetParentComponent(TComponent* Value) override;
    TComponent* GetParentComponent() override;
    // Answers true even while the item has no view, so form streaming treats it as a child of a
    // parent component rather than a loose one.
    bool HasParent() override { return true; }
    // "IsCaptionAssigned", for an assigned empty caption.
    void DefineProperties(TFiler* Filer) override;
    // The stored object's side: the stored properties above.
    bool GetProperties(TStrings* AProperties) final { return GetStoredProperties(AProperties); }
    // The three forwarders are final, so a descendant changes the stored layout only by overriding
    // the GetStored and SetStored methods, and both ways in keep giving the same result.
    void GetPropertyValue(const String& AName, Variant& AValue) final { GetStoredPropertyValue(AName, AValue); }
    void SetPropertyValue(const String& AName, const Variant& AValue) final { SetStoredPropertyValue(AName, AValue); }

    // ---- virtual operations, in their order ----
    virtual void RepositoryItemPropertiesChanged(TcxEditRepositoryItem* AItem);
    String GetObjectName() override;
    // The item's stored layout, which a store reaches through the stored
    // object's operations below. A value the item cannot take is refused
    // naming the property, before anything changes.
    virtual bool GetStoredProperties(TStrings* AProperties);
    // A descendant that lists extra names in GetStoredProperties must answer them here and accept
    // them in SetStoredPropertyValue, passing the names it does not know to the inherited method.
    virtual void GetStoredPropertyValue(const String& AName, Variant& AValue);
    virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);
    virtual void CreateDataBinding();
    virtual void DestroyDataBinding();
    virtual void CreateSubClasses();
    virtual void DestroySubClasses();
    virtual int CalculateBestFitWidth();
    virtual bool CanAutoHeight();
    virtual bool CanEdit();
    // AVisually separates the question of showing filter controls from the plain question of
    // filtering. IsFilterable asks the plain one by passing false.
    virtual bool CanFilter(bool AVisually);
    virtual bool CanShowFilterMRUItems();
    // Takes the record because the answer may differ from row to row, unlike the checks that
    // concern the item as a whole.
    virtual bool CanFocus(TcxCustomGridRecord* ARecord);
    virtual bool CanGroup();
    virtual bool CanMove();
    virtual bool CanHorzSize();
    virtual bool CanIncSearch();
    virtual bool CanInitEditing();
    virtual bool IsMovingAllowed();
    virtual bool CanBePartlyVisible() { return true; }
    virtual bool CanSort();
    virtual void CaptionChanged();
    virtual void Changed(TcxGridViewChangeKind AKind);
    virtual void DataChanged();
    virtual void ForceWidth(int Value);
    // Kept apart from GetVisible so that a descendant can take an item off the screen for its own
    // reasons without altering the FVisible setting.
    virtual bool ActuallyVisible() { return GetVisible(); }
    virtual int GetBestFitWidth();
    virtual bool IsFocusedCellPartlyHidden();
    virtual void GetEditValue(Variant& AValue);
    virtual bool IsFilterable() { return CanFilter(false); }
    virtual void DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText);
    virtual bool HasFixedWidthForAutoWidth();
    virtual TcxCustomGridCellViewInfo* GetFocusedCellViewInfo();
    virtual bool GetHidden() const { return FHidden; }
    virtual bool GetCellMultiLine() { return false; }
    virtual bool GetVisible() const { return FVisible; }
    virtual void GetCustomizationCaption(String& AText) { AText = GetCaption(); }
    // Hidden does not mean invisible. With FHidden and FVisible both true, GetVisible still
    // answers true, and only this check answers false, which keeps the item out of customization.
    virtual bool IsVisibleForCustomization() { return !GetHidden(); }
    virtual bool HasFixedWidth() { return false; }
    virtual void HiddenChanged();
    virtual void InitProperties(TcxCustomEditProperties* AProperties);
    // False is the initial value, so only a hidden item needs the property written to the form
    // stream.
    virtual bool IsHiddenStored() { return GetHidden(); }
    // Written whatever its value. FVisible starts false in the class, so an omitted value could
    // not be told from a deliberate one.
    virtual bool IsVisibleStored() { return true; }
    virtual void PropertiesChanged();
    virtual void PropertiesChangedHandler(TObject* Sender);
    virtual void SetEditValue(const Variant& AValue);
    virtual void SetGridView(TcxCustomGridTableView* Value);
    virtual bool ShowButtons(bool AIsFocusedRecord);
    virtual void ValueTypeClassChanged();
    // The class returned must descend from TcxCustomGridTableItemOptions, because FOptions holds
    // that type. The same goes for GetStylesClass and FStyles.
    virtual TClass GetOptionsClass();
    virtual TClass GetStylesClass();
    virtual void GetDefaultCaption(String& ACaption);
    virtual int GetDefaultWidth();
    virtual void InitStyle(TcxCustomEditStyle* AStyle, const TcxViewParams& AParams, bool AIsFocusedRecord);
    virtual void DoCustomDrawCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
    virtual void DoGetDataText(int ARecordIndex, String& AText);
    virtual void DoGetDisplayText(TcxCustomGridRecord* ARecord, String& AText);
    virtual void DoGetFilterValues(TcxFilterValueList* AValueList);
    virtual TcxCustomEditProperties* GetProperties(TcxCustomGridRecord* ARecord);
    virtual void DoUserFiltering(const Variant& AValue, const String& ADisplayText);
    virtual void ApplyBestFit(bool ACheckCanHorzSize = false);
    virtual int CalculateDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont);
    virtual TcxCustomEditStyle* CreateEditStyle();
    virtual void Focus() { SetFocused(true); }
    virtual void RestoreDefaults();

    // ---- IcxEditRepositoryItemListener ----
    void ItemRemoved(TcxEditRepositoryItem* Sender) override { RepositoryItemRemoved(Sender); }
    // Despite the shared name, this listener entry does not call the parameterless
    // PropertiesChanged itself; it goes to RepositoryItemPropertiesChanged, which is the one to
    // override for repository changes.
    void PropertiesChanged(TcxEditRepositoryItem* Sender) override { RepositoryItemPropertiesChanged(Sender); }

    // ---- caption, width ----
    String GetCaption();
    void SetCaption(const String& Value);
    // An empty FCaption is ambiguous: either nothing was assigned or an empty text was. The flag
    // settles it. Caption "Name" needs no extra in the stream, since the text shows it was
    // assigned; an assigned "" does, and StoresIsCaptionAssigned is true for just that case.
    bool GetIsCaptionAssigned() const { return FIsCaptionAssigned; }
    // What a form reader sets from the streamed extra "IsCaptionAssigned".
    void SetIsCaptionAssigned(bool Value) { FIsCaptionAssigned = Value; }
    // The extra is written only for an assigned empty caption.
    bool StoresIsCaptionAssigned() const { return FIsCaptionAssigned && FCaption.empty(); }
    bool IsCaptionStored();
    int GetWidth();
    void SetWidth(int Value);
    bool GetIsWidthAssigned() const { return FIsWidthAssigned; }
    int GetMinWidth();
    void SetMinWidth(int Value);
    int GetBestFitMaxWidth() const { return FBestFitMaxWidth; }
    void SetBestFitMaxWidth(int Value);
    TAlignment GetHeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
    void SetHeaderAlignmentHorz(TAlignment Value);
    TcxAlignmentVert GetHeaderAlignmentVert() const { return FHeaderAlignmentVert; }
    void SetHeaderAlignmentVert(TcxAlignmentVert Value);

    // ---- visibility ----
    void SetVisible(bool Value);
    void SetHidden(bool Value);
    int GetVisibleIndex() const { return FVisibleIndex; }
    bool GetWasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
    bool IsFirstVisible();
    bool IsLastVisible();

    // ---- sorting and grouping ----
    TcxDataSortOrder GetSortOrder();
    void SetSortOrder(TcxDataSortOrder Value);
    // No member of the item keeps the sort order, sort index or group index, so these answers can
    // change without any setter of this item being called. Do not cache them.
    int GetSortIndex();
    void SetSortIndex(int Value);
    void ChangeSortIndex(int Value);
    int GetGroupIndex();
    void SetGroupIndex(int Value);
    void ChangeGroupIndex(int Value);
    bool IsSortByDisplayText(bool AUseEditorFeature);

    // ---- position in the view ----
    int GetIndex() const { return FIndex; }
    void SetIndex(int Value);
    // GetIndex follows the position and changes when items move. The ID has no public setter, so
    // prefer it where a reference must outlast a move.
    int GetID() const { return FID; }
    TcxCustomGridTableView* GetGridView() const { return FGridView; }
    TcxGridItemDataBinding* GetDataBinding() const { return FDataBinding.get(); }
    void SetDataBinding(TcxGridItemDataBinding* Value);
    TcxCustomDataController* GetDataController() const;

    // ---- the editor ----
    TcxCustomEditProperties* GetOwnProperties() const { return FProperties.get(); }
    void SetOwnProperties(TcxCustomEditProperties* Value);
    TClass GetPropertiesClass() const { return FPropertiesClass; }
    void SetPropertiesClass(TClass Value);
    String GetPropertiesClassName() const;
    void SetPropertiesClassName(const String& Value);
    TcxEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
    void SetRepositoryItem(TcxEditRepositoryItem* Value);
    TcxEditRepositoryItem* GetDefaultRepositoryItem() const { return FDefaultRepositoryItem; }
    // The effective properties, readied for use.
    TcxCustomEditProperties* GetPropertiesValue();
    // Prefer this to GetPropertiesValue when a record is at hand, since OnGetProperties may choose
    // different properties for each record.
    TcxCustomEditProperties* GetPropertiesForRecord(TcxCustomGridRecord* ARecord);
    TcxCustomEditProperties* GetEffectiveProperties();
    TcxEditRepositoryItem* GetEffectiveRepositoryItem();
    void UpdatePropertiesValue();
    void RecreateProperties();
    // Two plain repository pointers may be affected, the assigned one and the default one. Neither
    // may be used once its repository item is gone.
    void RepositoryItemRemoved(TcxEditRepositoryItem* AItem);
    // Pair each call with ReleaseEditStyle. The item owns the style and counts its uses in
    // FEditStyleUseCount, so a caller must not delete what it gets.
    TcxCustomEditStyle* GetEditStyle();
    void ReleaseEditStyle();
    // nil without properties; the caller frees it with FreeEditViewData.
    TcxCustomEditViewData* CreateEditViewData(TcxCustomEditProperties* AProperties);
    // Takes the pointer by reference so that the caller's own variable can be cleared along with
    // the object.
    void FreeEditViewData(TcxCustomEditViewData*& AEditViewData);
    // Fresh when OnGetProperties is set or no shared one exists: AIsNew says so.
    TcxCustomEditViewData* GetEditViewData(TcxCustomEditProperties* AProperties, bool& AIsNew);
    // The view data shared while the view shares them, freed when it stops.
    void ReleaseSharedEditViewData();

    // ---- focus and editing ----
    void SetEditing(bool Value);
    void SetFocused(bool Value);
    bool IsEditing() const;
    bool Focused() const;
    bool IsIncSearching() const;

    // ---- cells ----
    void AddCell(TcxCustomGridCellViewInfo* ACell) { FCells.push_back(ACell); }
    // AddCell does not check for duplicates or take ownership, so a cell must be removed before it
    // is destroyed, or FCells would keep a dangling pointer.
    void RemoveCell(TcxCustomGridCellViewInfo* ACell);
    // This is the live list, not a copy. Adding or removing cells while looping over it
    // invalidates the iterators, so copy it first if the loop may do either.
    const std::vector<TcxCustomGridCellViewInfo*>& GetCells() const { return FCells; }

    TcxCustomGridTableItemOptions* GetOptions() const { return FOptions.get(); }
    TcxCustomGridTableItemStyles* GetStyles() const { return FStyles.get(); }
    bool IsBeingDestroyed() const { return FDestroying; }
    // Returns a reference to the pointer itself, so editor code can create or replace the kept
    // state in place. It is null until something has been stored.
    TcxCustomEditData*& EditDataRef() { return FEditData; }
    void ResetEditData();

    // The events are public members, so assigning one notifies nobody. An unset one is an empty
    // std::function, and calling that throws, so test it first.
    TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
    TcxGridGetDataTextEvent OnGetDataText;
    TcxGridGetDisplayTextEvent OnGetDisplayText;
    TcxGridGetFilterDisplayTextEvent OnGetFilterDisplayText;
    TcxGridGetFilterValuesEvent OnGetFilterValues;
    // While this is set, GetEditViewData hands out fresh view data, because one shared object
    // could not fit properties that vary by record.
    TcxGridGetPropertiesEvent OnGetProperties;
    TcxGridTableItemGetStoredPropertiesEvent OnGetStoredProperties;
    TcxGridTableItemGetStoredPropertyValueEvent OnGetStoredPropertyValue;
    TcxGridTableItemSetStoredPropertyValueEvent OnSetStoredPropertyValue;
    TcxGridUserFilteringEvent OnUserFiltering;

protected:
    // Leaves the view on the way out; a descendant calls it first from its
    // own destructor, while the view still sees the item as what it is.
    void LeaveView();

private:
    // Gives the view direct access to bookkeeping that has no public setter, such as FID and
    // FVisibleIndex.
    friend class TcxCustomGridTableView;
    bool IsLoadingNow() const;
    void AssignEvents(TcxCustomGridTableItem* Source);
    void AssignLayout(TcxCustomGridTableItem* Source);
    void ForgetDefaultRepositoryItem();
    // The open editor made for AProperties goes before they do.
    void RemoveEditOf(TcxCustomEditProperties* AProperties);

    int FBestFitMaxWidth = 0;
    String FCaption;
    std::vector<TcxCustomGridCellViewInfo*> FCells;
    std::unique_ptr<TcxCustomEditStyle> FEditStyle;
    int FEditStyleUseCount = 0;
    std::unique_ptr<TcxGridItemDataBinding> FDataBinding;
    // The editor's state from one opening of the editor to the next.
    TcxCustomEditData* FEditData = nullptr;
    // The shared view data. A caller of GetEditViewData that gets AIsNew false is holding this
    // object and must not free it; with AIsNew true it has its own and frees it with
    // FreeEditViewData.
    TcxCustomEditViewData* FEditViewData = nullptr;
    TcxCustomGridTableView* FGridView = nullptr;
    TAlignment FHeaderAlignmentHorz = taLeftJustify;
    TcxAlignmentVert FHeaderAlignmentVert = vaTop;
    bool FHidden = false;
    int FID = 0;
    // Stays -1 until the item has a place in a view. Since the position doubles as the item index
    // in the data controller, a negative value must not be passed there.
    int FIndex = -1;
    bool FIsCaptionAssigned = false;
    // Left is both the initial alignment and a legal choice, so the value alone cannot show
    // whether it was chosen. The flag for the vertical alignment does the same for vaTop.
    bool FIsHeaderAlignmentHorzAssigned = false;
    bool FIsHeaderAlignmentVertAssigned = false;
    // Tells a width that was set from one that falls back to the default, which FWidth, starting
    // at 0, cannot do by itself.
    bool FIsWidthAssigned = false;
    TcxEditRepositoryItem* FDefaultRepositoryItem = nullptr;
    int FMinWidth = 20;
    std::unique_ptr<TcxCustomGridTableItemOptions> FOptions;
    // Unless released earlier, owned members are destroyed in reverse order of declaration:
    // FStyles, FProperties, FOptions, FDataBinding, then FEditStyle. Moving a declaration changes
    // that order.
    std::unique_ptr<TcxCustomEditProperties> FProperties;
    // Null, like FProperties, on a new item, which then depends on a repository item or the
    // default editor for its properties.
    TClass FPropertiesClass = nullptr;
    // A plain pointer to the properties in effect, which may belong to this item or to a
    // repository item. Refresh it with UpdatePropertiesValue whenever the source changes, or it
    // may point at freed properties.
    TcxCustomEditProperties* FPropertiesValue = nullptr;
    TcxEditRepositoryItem* FRepositoryItem = nullptr;
    std::unique_ptr<TcxCustomGridTableItemStyles> FStyles;
    bool FVisible = false;
    int FVisibleIndex = -1;
    bool FWasVisibleBeforeGrouping = false;
    int FWidth = 0;
    bool FDestroying = false;
    // Lets Initialize run its work once. Both AfterCreate and the view call it, and a second run
    // would replace options and styles already set.
    bool FSubClassesMade = false;
};
