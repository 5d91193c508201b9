/*
 * Declares the parts of an in-place editing control and how they hold on to each other. An event
 * enters through an override of TcxEditingControl, passes to its TcxCustomControlController, and
 * from there reaches the hit test, navigator, hot-track or editing controller. The editing
 * controller takes the rectangle and properties from the focused cell's view info, and writes a
 * changed value back through the item. Companions are made in a second step, Initialize for the
 * control and CreateSubObjects for items and controllers, since a base constructor cannot reach a
 * descendant's class factories. Pointers back to a control, controller or owner are plain and own
 * nothing.
 */
#pragma once
// The base of controls whose cells are edited in place: the control keeps its
// edit-carrying items (one column of values each in its own data controller)
// and hands every key, mouse, focus, drag and paint event to a controller,
// which decides what has the focus and when the one in-place editor opens and
// closes. Layout lives in a view info of edit cells, painted by a painter.
// A descendant swaps any of these companions through the class factories.

#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/ole/Variant.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditRepository.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxInplaceEditing.h"
#include "ui/foundation/cxStyles.h"

class TcxCustomControlController;
class TcxCustomControlPainter;
class TcxCustomControlStyles;
class TcxCustomControlViewInfo;
class TcxCustomHitTestController;
class TcxCustomInplaceEditContainer;
class TcxDragImageHelper;
class TFeedbackWindow;
class TcxEditCellViewInfo;
class TcxEditingControl;
class TcxEditingController;
class TcxHotTrackController;
class TcxControlOptionsBehavior;
class TcxControlOptionsData;
class TcxControlOptionsView;
// This type, TcxTimer and TFeedbackWindow are just named in this header yet held by unique_ptr
// below. Their owners therefore declare destructors here, to be defined where the types are
// complete.
class TcxBrushCache;
class TcxTimer;
class THintWindow;

// ---- small persistents ----------------------------------------------------------------------

class TcxOwnedPersistent : public TPersistent {
    LORVANE_CLASS(TcxOwnedPersistent, TPersistent)
public:
    explicit TcxOwnedPersistent(TPersistent* AOwner) : FOwner(AOwner) {}
    TPersistent* GetOwner() override { return FOwner; }

protected:
    // A plain pointer that is not freed here; the owner has to outlive this object.
    TPersistent* FOwner;
};

// Interfaces here carry no reference count: the owner frees the object.
class TcxOwnedInterfacedPersistent : public TcxOwnedPersistent {
    LORVANE_CLASS(TcxOwnedInterfacedPersistent, TcxOwnedPersistent)
public:
    using TcxOwnedPersistent::TcxOwnedPersistent;
};

class TcxInterfacedCollectionItem : public TCollectionItem {
    LORVANE_CLASS(TcxInterfacedCollectionItem, TCollectionItem)
public:
    explicit TcxInterfacedCollectionItem(TCollection* Collection) : TCollectionItem(Collection) {}
};

// ---- value-type names ------------------------------------------------------------------------

// The value types an item's data binding can be given by name.
class TcxValueTypeClassRepository {
public:
    // A class already present keeps its first name and place.
    int AddValueTypeName(const String& Name, TcxValueTypeClass Class);
    // Names compare without regard to case; nullptr when absent.
    TcxValueTypeClass GetClassByName(const String& Name) const;
    String GetNameByClass(TcxValueTypeClass Class) const;
    int GetCount() const { return static_cast<int>(FItems.size()); }

private:
    // A vector keeps the order in which classes were added, so an entry keeps its place when
    // others follow.
    std::vector<std::pair<String, TcxValueTypeClass>> FItems;
};

// The program's repository; nullptr outside the container unit's life.
TcxValueTypeClassRepository* cxValueTypeClassRepository();
// Start: the repository with "Boolean", "String", "Integer", "Currency",
// "Float", "DateTime", "Variant"; stop frees it and any drag mouse hook.
void StartInplaceContainer();
// From here on cxValueTypeClassRepository gives nullptr, so code that runs late must test its
// result before looking up a name.
void StopInplaceContainer();

// ---- the item's data binding and options ---------------------------------------------------

class TcxContainerItemDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
    LORVANE_CLASS(TcxContainerItemDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
    using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
    // The answer is no whatever is asked, since an item at this level knows of no display format.
    // A binding that has one needs a provider class of its own, named by
    // GetDefaultValuesProviderClass.
    bool IsDisplayFormatDefined(bool) override { return false; }
};

// Ties an item to its values: it answers for the value type, for the properties used by default
// and for the provider of default values. Descendants replace single answers by overriding them.
class TcxCustomItemDataBinding : public TcxOwnedPersistent {
    LORVANE_CLASS(TcxCustomItemDataBinding, TcxOwnedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxCustomItemDataBinding(TPersistent* AOwner);
    ~TcxCustomItemDataBinding() override;
    // Kept apart from the constructor, where GetDefaultValuesProviderClass would still answer for
    // this class and not for a descendant.
    void Init();

    virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
    virtual IcxEditDefaultValuesProvider* GetDefaultValuesProvider(TcxCustomEditProperties* Properties);
    virtual TClass GetDefaultValuesProviderClass() const { return ClassOf<TcxContainerItemDefaultValuesProvider>(); }
    virtual TcxValueTypeClass GetValueTypeClass() const;
    virtual void DataChanged() {}
    virtual void ValueTypeClassChanged();
    TcxCustomInplaceEditContainer* GetItem() const;

private:
    // Freed with the binding, so a pointer to the provider must not be kept longer than the
    // binding lives.
    std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
};

class TcxItemDataBinding : public TcxCustomItemDataBinding {
    LORVANE_CLASS(TcxItemDataBinding, TcxCustomItemDataBinding)
public:
    using TcxCustomItemDataBinding::TcxCustomItemDataBinding;
    void Assign(TPersistent* Source) override;
    TcxValueTypeClass GetValueTypeClass() const override;
    void SetValueTypeClass(TcxValueTypeClass Value);
    // The repository's name of the class; a name not there changes nothing.
    String GetValueType() const;
    void SetValueType(const String& Value);
    // Written to a form unless the stored class is exactly the string type.
    bool IsValueTypeStored() const;
    // Gives the field as it stands, nullptr included. GetValueTypeClass is the virtual answer and
    // may differ from it.
    TcxValueTypeClass GetStoredValueTypeClass() const { return FValueTypeClass; }

private:
    // nullptr until a class has been set.
    TcxValueTypeClass FValueTypeClass = nullptr;
};

// The item's choice. It differs from the control's TcxEditingControlEditShowButtons, which has a
// value for the focused cell but none for a default.
enum TcxEditItemShowEditButtons { eisbDefault, eisbNever, eisbAlways };

// What the user may do with one item. Everything is allowed at first; some setters just store
// their flag, while those without a body here are the place for further work.
class TcxCustomEditContainerItemOptions : public TcxOwnedPersistent {
    LORVANE_CLASS(TcxCustomEditContainerItemOptions, TcxOwnedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxCustomEditContainerItemOptions(TPersistent* AOwner) : TcxOwnedPersistent(AOwner) {}
    void Assign(TPersistent* Source) override;

    // A public field, like Moving and Sorting below: writing it runs no code, so nothing is told
    // of the change.
    bool Customizing = true;
    bool GetEditing() const { return FEditing; }
    void SetEditing(bool Value);
    bool GetFiltering() const { return FFiltering; }
    void SetFiltering(bool Value);
    bool GetFocusing() const { return FFocusing; }
    // Only stores the flag. An item that has the focus already does not lose it through this call.
    void SetFocusing(bool Value) { FFocusing = Value; }
    bool GetIncSearch() const { return FIncSearch; }
    void SetIncSearch(bool Value) { FIncSearch = Value; }
    bool Moving = true;
    TcxEditItemShowEditButtons GetShowEditButtons() const { return FShowEditButtons; }
    void SetShowEditButtons(TcxEditItemShowEditButtons Value);
    bool Sorting = true;
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }

protected:
    // The hook by which a descendant learns of a changed option. Setters that merely store their
    // value above do not call it.
    virtual void Changed();
    TcxCustomInplaceEditContainer* GetItem() const;

private:
    bool FEditing = true;
    bool FFiltering = true;
    bool FFocusing = true;
    bool FIncSearch = true;
    TcxEditItemShowEditButtons FShowEditButtons = eisbDefault;
    bool FTabStop = true;
};

class TcxEditContainerStyles : public TcxStyles {
    LORVANE_CLASS(TcxEditContainerStyles, TcxStyles)
public:
    using TCreateArg = TPersistent*;
    explicit TcxEditContainerStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
    void Assign(TPersistent* Source) override;
    // Slot 0 is the content style, for reading and writing alike. The cast is unchecked, so code
    // that fills the slot by index must put a TcxStyle there.
    TcxStyle* GetContent() const { return static_cast<TcxStyle*>(GetStyleByIndex(0)); }
    void SetContent(TcxStyle* Value) { SetStyleByIndex(0, Value); }
    void Changed(int Index) override;
};

// ---- the data controller of the control's items ------------------------------------------------

class TcxControlDataController : public TcxDataController {
public:
    explicit TcxControlDataController(TcxEditingControl* AControl);
    TcxEditingControl* GetControl() const { return FControl; }
    // This and the next method translate between column numbers and items, in opposite directions.
    // An item also keeps a number of its own, which is -1 until one is assigned.
    TObject* GetItem(int AItemIndex) const override;
    int GetItemIndexByItem(TObject* AItem) const override;
    void UpdateItemIndexes();
    // The source in question is chosen anew at each opening: PrepareEdit sets text on the item
    // when the editing properties can use the data's display text, and the value otherwise.
    TcxEditValueSource GetItemEditValueSource(int AItemIndex) override;
    void UpdateControl(TcxUpdateControlInfo* AInfo) override;
    void UpdateData() override;

private:
    // Not owned: the control holds this data controller in a unique_ptr and therefore outlives it.
    TcxEditingControl* FControl;
};

// ---- the edit-carrying item -------------------------------------------------------------------

using TcxGetEditPropertiesEvent =
    std::function<void(TcxCustomInplaceEditContainer* Sender, void* AData, TcxCustomEditProperties*& AProperties)>;

// One column of values together with the way it is shown and edited. Its edit properties may be
// its own, come from a repository item or be chosen per cell by an event. As a listener it is told
// when the repository item changes or is removed.
class TcxCustomInplaceEditContainer : public TComponent, public IcxEditRepositoryItemListener {
    LORVANE_CLASS(TcxCustomInplaceEditContainer, TComponent)
public:
    explicit TcxCustomInplaceEditContainer(TComponent* AOwner);
    ~TcxCustomInplaceEditContainer() override;
    void Assign(TPersistent* Source) override;

    // ---- values ----
    virtual void GetValue(int RecordIndex, Variant& Value);
    virtual void SetValue(int RecordIndex, const Variant& Value);
    virtual void GetCurrentValue(Variant& Value);
    virtual void SetCurrentValue(const Variant& Value);
    virtual int GetValueCount();
    virtual void GetDisplayValue(TcxCustomEditProperties* Properties, int RecordIndex, Variant& Value);
    // The editing controller loads the open editor from here and returns the result through
    // SetEditValue, after validation and only if the user changed something.
    virtual void GetEditValue(Variant& Value);
    virtual void SetEditValue(const Variant& Value);
    virtual TcxValueTypeClass GetValueTypeClass();

    // ---- abilities ----
    virtual bool CanEdit();
    virtual bool CanFocus();
    virtual bool CanInitEditing();
    virtual bool CanTabStop();
    virtual bool GetEditing();
    // An override may refuse. PrepareEdit does not look for a return value but checks whether this
    // item has become the editing one, and gives up if it has not.
    virtual void SetEditing(bool Value);
    bool GetFocused();
    void SetFocused(bool Value);
    void CancelIncSearch();

    // ---- access ----
    virtual TcxCanvas* GetControlCanvas();
    virtual TcxCustomControlController* GetController();
    virtual TcxCustomEditStyle* GetEditStyle();
    TcxEditCellViewInfo* GetFocusedCellViewInfo();
    // Asked by MoveEditOffScreen: once an editor has been placed, it is moved away only when the
    // answer here is true.
    bool IsCellVisible();
    TcxCustomDataController* GetDataController();
    TcxEditingControl* GetEditingControl() const { return FEditingControl; }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }
    TcxEditValueSource GetEditValueSource() const { return FEditValueSource; }
    // PrepareEdit sets this before it fetches the editor and loads the value, so the source is
    // already settled when the value is asked for.
    void SetEditValueSource(TcxEditValueSource Value) { FEditValueSource = Value; }
    // Returns the pointer itself by reference, so that a caller can fill in or replace the edit
    // data kept with the item.
    TcxCustomEditData*& EditDataRef() { return FEditData; }
    TcxCustomEditViewData* GetEditViewData() const { return FEditViewData.get(); }

    // ---- properties ----
    virtual TcxCustomEditProperties* GetDefaultEditProperties();
    // Data is the cell's record index in the form of a pointer, unless a cell class passes
    // something else. It must not be dereferenced on the strength of its type, and nullptr can
    // mean record 0 or no cell.
    virtual TcxCustomEditProperties* GetProperties(void* Data);
    // The caller passes the properties GetProperties has found and goes on with whatever stands in
    // the reference afterwards. Leaving it alone edits with the same properties that show the
    // cell.
    virtual void GetEditingProperties(void* Data, TcxCustomEditProperties*& Properties);
    virtual TcxCustomEditProperties* GetPropertiesFromEvent(void* Data, TcxCustomEditProperties* Properties,
                                                             const TcxGetEditPropertiesEvent& Event);
    virtual void InitProperties(TcxCustomEditProperties* Properties);
    TcxCustomEditProperties* GetCurrentProperties() const { return FPropertiesValue; }
    // Just the item's own object, nullptr when it has none; what is in effect may come from
    // elsewhere, see GetCurrentProperties.
    TcxCustomEditProperties* GetOwnProperties() const { return FProperties.get(); }
    void SetProperties(TcxCustomEditProperties* Value);
    String GetPropertiesClassName() const;
    // A name of no known properties class raises an error naming it and
    // changes nothing; '' removes the own properties.
    void SetPropertiesClassName(const String& Value);
    TClass GetPropertiesClass() const { return FPropertiesClass; }
    void SetPropertiesClass(TClass Value);
    TcxEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
    void SetRepositoryItem(TcxEditRepositoryItem* Value);
    TcxEditContainerStyles* GetStyles() const { return FStyles.get(); }
    TcxCustomEditContainerItemOptions* GetOptions() const { return FOptions.get(); }
    TcxCustomItemDataBinding* GetDataBinding() const { return FDataBinding.get(); }
    // Needed whenever a source of the properties changes, because FPropertiesValue is a plain
    // pointer that does not follow by itself.
    void UpdatePropertiesValue();

    // ---- cells ----
    virtual void CalculateEditViewInfo(const Variant& Value, TcxEditCellViewInfo* Cell, const TPoint& MousePos);
    virtual void InitEditViewInfo(TcxEditCellViewInfo* Cell);
    virtual TcxCustomEditViewData* CreateEditViewData(TcxCustomEditProperties* Properties, void* Data);
    virtual int GetEditDefaultHeight(TFont* Font);
    virtual int GetCellHeight(TcxEditCellViewInfo* Cell);
    virtual int GetCellWidth(TcxEditCellViewInfo* Cell);

    virtual void Changed();
    virtual void DataChanged();
    // Shares its name with the listener method below. A descendant that overrides one of the two
    // hides the other from calls through its own type, unless it brings it back with a using
    // declaration.
    virtual void PropertiesChanged();
    virtual void PropertiesValueChanged() { Changed(); }
    // Virtual, so it works in full only on a constructed object; a call from this class's
    // constructor would not reach a descendant's override.
    virtual void SetEditingControl(TcxEditingControl* Value);
    virtual bool HasCustomDisplayText() { return false; }

    // IcxEditRepositoryItemListener
    void ItemRemoved(TcxEditRepositoryItem* Sender) override;
    void PropertiesChanged(TcxEditRepositoryItem* Sender) override;

    TNotifyEvent PropertiesEvents;
    // With a handler here the properties may differ from record to record, so
    // HidesEditOnRecordChange has the editor closed on a change of record even when it is always
    // shown.
    TcxGetEditPropertiesEvent OnGetEditProperties;
    TcxGetEditPropertiesEvent OnGetEditingProperties;

protected:
    // This factory and the two after it name the classes of the companions. A descendant must
    // return a class derived from the one given here, since the results are kept in members of
    // these base types.
    virtual TClass GetDataBindingClass() const { return ClassOf<TcxItemDataBinding>(); }
    virtual TClass GetOptionsClass() const { return ClassOf<TcxCustomEditContainerItemOptions>(); }
    virtual TClass GetStylesClass() const { return ClassOf<TcxEditContainerStyles>(); }
    virtual void DoGetDisplayText(int RecordIndex, String& Text);
    // Companions are made once the most derived class answers its factories.
    void CreateSubObjects();
    void FreeEditData();

private:
    void ViewDataGetDisplayText(TcxCustomEditViewData* Sender, String& Text);
    void PrepareCellEditStyle(TcxEditCellViewInfo* Cell, TFont* Font);
    void MeasureCell(TcxEditCellViewInfo* Cell, bool LimitWidth, TSize& Size);

    TcxCustomEditData* FEditData = nullptr;
    TcxEditingControl* FEditingControl = nullptr;
    std::unique_ptr<TcxCustomEditViewData> FEditViewData;
    TcxEditValueSource FEditValueSource = evsValue;
    int FItemIndex = -1;
    std::unique_ptr<TcxCustomEditContainerItemOptions> FOptions;
    std::unique_ptr<TcxCustomEditProperties> FProperties;
    TClass FPropertiesClass = nullptr;
    // Not owned, unlike FProperties. It must be set anew before the object it points at is freed.
    TcxCustomEditProperties* FPropertiesValue = nullptr;
    TcxEditRepositoryItem* FRepositoryItem = nullptr;
    std::unique_ptr<TcxEditContainerStyles> FStyles;
    // Members are destroyed in reverse order: the binding first, then styles, own properties,
    // options and view data. Moving a declaration changes that order wherever the destructor does
    // not reset the members itself.
    std::unique_ptr<TcxCustomItemDataBinding> FDataBinding;
    bool FUpdatingProperties = false;
    // The record of the cell being laid out, for the display-text hook.
    int FCalcRecordIndex = -1;
};

// ---- the control's options ------------------------------------------------------------------

enum TcxEditingControlEditShowButtons { ecsbAlways, ecsbFocused, ecsbNever };

class TcxControlOptionsView : public TcxOwnedPersistent {
    LORVANE_CLASS(TcxControlOptionsView, TcxOwnedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxControlOptionsView(TPersistent* AOwner) : TcxOwnedPersistent(AOwner) {}
    void Assign(TPersistent* Source) override;
    // The getters in these option classes read a field without side effects, so layout code can
    // ask them as often as it likes.
    bool GetCellAutoHeight() const { return FCellAutoHeight; }
    void SetCellAutoHeight(bool Value);
    bool GetCellEndEllipsis() const { return FCellEndEllipsis; }
    void SetCellEndEllipsis(bool Value);
    int GetCellTextMaxLineCount() const { return FCellTextMaxLineCount; }
    void SetCellTextMaxLineCount(int Value);
    TScrollStyle GetScrollBars() const;
    void SetScrollBars(TScrollStyle Value);
    TcxEditingControlEditShowButtons GetShowEditButtons() const { return FShowEditButtons; }
    void SetShowEditButtons(TcxEditingControlEditShowButtons Value);

protected:
    TcxEditingControl* GetControl() const;
    virtual void Changed();

private:
    // Both parameters deduce the same T, so a setter has to pass a value of exactly its field's
    // type; an int for an enum field would not compile.
    template <typename T>
    void Change(T& Field, T Value);
    bool FCellAutoHeight = false;
    bool FCellEndEllipsis = false;
    int FCellTextMaxLineCount = 0;
    TcxEditingControlEditShowButtons FShowEditButtons = ecsbNever;
};

class TcxControlOptionsData : public TcxOwnedPersistent {
    LORVANE_CLASS(TcxControlOptionsData, TcxOwnedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxControlOptionsData(TPersistent* AOwner) : TcxOwnedPersistent(AOwner) {}
    void Assign(TPersistent* Source) override;
    bool GetCancelOnExit() const { return FCancelOnExit; }
    // Only stores the flag. An editor that is open stays open, and the setting counts when the
    // focus next leaves it.
    void SetCancelOnExit(bool Value) { FCancelOnExit = Value; }
    bool GetEditing() const { return FEditing; }
    void SetEditing(bool Value);

protected:
    TcxEditingControl* GetControl() const;

private:
    // On at first, so a program that wants edits kept when the focus moves away has to switch it
    // off.
    bool FCancelOnExit = true;
    bool FEditing = true;
};

class TcxControlOptionsBehavior : public TcxOwnedPersistent {
    LORVANE_CLASS(TcxControlOptionsBehavior, TcxOwnedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxControlOptionsBehavior(TPersistent* AOwner) : TcxOwnedPersistent(AOwner) {}
    void Assign(TPersistent* Source) override;
    bool GetAlwaysShowEditor() const { return FAlwaysShowEditor; }
    // Like most setters of this class, it hands the field itself to Set, so storing and telling
    // others happen in one place.
    void SetAlwaysShowEditor(bool Value) { Set(FAlwaysShowEditor, Value); }
    bool GetCellHints() const { return FCellHints; }
    void SetCellHints(bool Value) { Set(FCellHints, Value); }
    bool GetFocusCellOnCycle() const { return FFocusCellOnCycle; }
    void SetFocusCellOnCycle(bool Value) { Set(FFocusCellOnCycle, Value); }
    bool GetFocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
    void SetFocusFirstCellOnNewRecord(bool Value) { Set(FFocusFirstCellOnNewRecord, Value); }
    bool GetGoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
    void SetGoToNextCellOnEnter(bool Value) { Set(FGoToNextCellOnEnter, Value); }
    bool GetGoToNextCellOnTab() const { return FGoToNextCellOnTab; }
    void SetGoToNextCellOnTab(bool Value);
    bool GetImmediateEditor() const { return FImmediateEditor; }
    void SetImmediateEditor(bool Value) { Set(FImmediateEditor, Value); }
    // No operation of the system changes these two.
    bool GetIncSearch() const { return false; }
    TcxCustomInplaceEditContainer* GetIncSearchItem() const { return nullptr; }

protected:
    TcxEditingControl* GetControl() const;
    // The hook for a changed behaviour option; an override should expect to be called while an
    // editor is open.
    virtual void Changed();

private:
    void Set(bool& Field, bool Value);
    bool FAlwaysShowEditor = false;
    bool FCellHints = false;
    bool FFocusCellOnCycle = false;
    bool FFocusFirstCellOnNewRecord = false;
    bool FGoToNextCellOnEnter = false;
    bool FGoToNextCellOnTab = false;
    // The one behaviour that starts switched on.
    bool FImmediateEditor = true;
};

// Gives the controller its options without fixing where they are kept. TcxExtEditingControl
// implements it itself and returns its own objects; another control may hold them differently.
class IcxEditingControlOptions {
public:
    virtual TcxControlOptionsBehavior* GetOptionsBehavior() = 0;
    virtual TcxControlOptionsData* GetOptionsData() = 0;
    virtual TcxControlOptionsView* GetOptionsView() = 0;

protected:
    // Protected and not virtual: the object cannot be deleted through this interface, as its life
    // belongs to the implementing class. The other interfaces in this header do the same.
    ~IcxEditingControlOptions() = default;
};

// ---- view info, cells, painter, styles ---------------------------------------------------------

class IcxHotTrackHintElement {
public:
    // Asked only after NeedShowHint has said yes. The point is in the control's client
    // coordinates; the hot-track controller converts it to the screen and, for an edit cell, moves
    // it one pixel left and up.
    virtual void GetHintPoint(TPoint& P) = 0;
    // Returning false ends the attempt, and the output values are then unused. The canvas must be
    // left with the font the text was measured in, because the hint window copies that font before
    // it works out its size.
    virtual bool NeedShowHint(TcxCanvas* Canvas, const TPoint& P, bool& PlaceBelowCursor, TRect& HintRect,
                              bool& IsMultiLine, String& HintText) = 0;
    // Gets the mouse position while the element is under the mouse, and (-1, -1) once when the
    // mouse goes on to another element or to none. An element has to take that point as having
    // been left.
    virtual void UpdateHotTrackState(const TPoint& P) = 0;

protected:
    ~IcxHotTrackHintElement() = default;
};

// A rectangle of the layout that knows its place, its clipped part and its view parameters.
// Descendants supply the control and the calculation of what lies inside.
class TcxCustomViewInfoItem : public TObject {
    LORVANE_CLASS(TcxCustomViewInfoItem, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxCustomViewInfoItem(TObject* AOwner) : FOwner(AOwner) {}
    virtual void SetBounds(const TRect& Bounds, const TRect& VisibleArea);
    virtual void SetBoundsInClient(const TRect& Bounds);
    virtual void Calculate() = 0;
    virtual TcxEditingControl* GetControl() = 0;
    virtual bool HasBackgroundBitmap();
    virtual void Assign(TcxCustomViewInfoItem* Source);
    // Bundles the two steps in the order they depend on: what Calculate works out inside the item
    // rests on the rectangles that SetBounds stores.
    void SetBoundsAndCalculate(const TRect& Bounds, const TRect& VisibleArea);
    // Passes the item's own rectangle again, so the position stays and only what depends on the
    // client area is worked out anew, for instance after the control was resized.
    void ReclipToClient() { SetBoundsInClient(DisplayRect); }
    TcxCustomControlViewInfo* GetControlViewInfo();
    TObject* GetOwner() const { return FOwner; }

    TcxViewParams ViewParams;
    // False until bounds have been set. An editor is not shown over a cell that is not visible.
    bool Visible = false;
    TRect ClipRect{};
    TRect DisplayRect{};

protected:
    // Not owned. Its type is open here, so a descendant has to know what it was created with
    // before it casts.
    TObject* FOwner;
};

// One cell of an item for one record. It holds the rectangle for the editor and the properties and
// view data used for drawing, and it offers the hint shown when its text is cut off.
class TcxEditCellViewInfo : public TcxCustomViewInfoItem, public IcxHotTrackHintElement {
    LORVANE_CLASS(TcxEditCellViewInfo, TcxCustomViewInfoItem)
public:
    explicit TcxEditCellViewInfo(TObject* AOwner) : TcxCustomViewInfoItem(AOwner) {}
    // The cell may own its view data through a plain pointer, so the destructor cannot be left to
    // the compiler.
    ~TcxEditCellViewInfo() override;

    void SetBounds(const TRect& Bounds, const TRect& VisibleArea) override;
    void Calculate() override;
    TcxEditingControl* GetControl() override;
    void Assign(TcxCustomViewInfoItem* Source) override;

    // IcxHotTrackHintElement
    void GetHintPoint(TPoint& P) override { GetHintPointImpl(P); }
    bool NeedShowHint(TcxCanvas* Canvas, const TPoint& P, bool& PlaceBelowCursor, TRect& HintRect, bool& IsMultiLine,
                      String& HintText) override;
    void UpdateHotTrackState(const TPoint& P) override;

    virtual bool SetCellHeight(int Value);
    // Leaves one pixel free on each side by default.
    virtual TRect GetEditContentOffsets() { return TRect{1, 1, 1, 1}; }
    virtual TcxEditButtonTransparency GetButtonTransparency();
    virtual void GetDisplayValue(Variant& Value);
    virtual TcxCustomInplaceEditContainer* GetEditContainer();
    virtual void GetViewParams(TcxViewParams& Params);
    virtual bool IsFocused();
    virtual int GetMaxLineCount();
    // Cells of a control with more than one record must override this, or they all answer for
    // record 0.
    virtual int GetRecordIndex() { return 0; }
    virtual TColor GetSelectedTextColor();
    virtual TColor GetSelectedBkColor();
    // Packs the record index into a pointer: record 5 becomes the value 5, and record 0 becomes
    // nullptr. An override that passes something else also has to change those who read it back.
    virtual void* GetPropertiesData() { return reinterpret_cast<void*>(static_cast<intptr_t>(GetRecordIndex())); }
    virtual bool IsAutoHeight();
    virtual bool IsEndEllipsis();
    virtual bool IsHotTrack();
    // UpdateEditPosition calls this with false while an editor is being opened, just before the
    // edit style is prepared and the rectangle is read.
    virtual bool Refresh(bool Recalculate);

    int CalculateCellHeight();
    void InvalidateCell(bool Recalculate);
    void PrepareEditStyle();
    void GetHintPointImpl(TPoint& P);

    // The bounds the editor gets, in client coordinates. Left 10, top 20, right 110, bottom 40
    // give an editor 100 wide and 20 high at (10, 20); an empty rectangle sends it off screen.
    TRect EditRect{};
    int CellHeight = 0;
    Variant CellValue;
    TRect ContentRect{};
    TcxBorders Borders;
    // Tells whether ViewData is freed by the cell or merely borrowed. The two fields must change
    // together: wrongly true frees an object in use elsewhere, wrongly false leaks it.
    bool ViewDataOwned = false;
    // Not owned and may be null. When an edit is accepted, HideEdit copies the editor's editing
    // state into these properties.
    TcxCustomEditProperties* Properties = nullptr;
    std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
    TcxCustomEditViewData* ViewData = nullptr;
    // The view data when the cell owns it.
    void SetOwnedViewData(TcxCustomEditViewData* Value);
    // To be called before ViewData is pointed at something else, or an owned object is lost.
    void ReleaseViewData();
};

class TcxCustomControlPainter : public TObject {
    LORVANE_CLASS(TcxCustomControlPainter, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxCustomControlPainter(TObject* AControl);
    ~TcxCustomControlPainter() override;
    // The fixed entry point. Descendants change the drawing by overriding DoPaint and
    // DrawEditCell, not this method.
    void Paint();
    bool GetBuffered() const { return FBuffered; }
    void SetBuffered(bool Value);
    TcxLookAndFeelPainterClass GetLFPainter();
    TcxCustomControlViewInfo* GetViewInfo();
    TcxEditingControl* GetControl() const { return FControl; }
    TcxCanvas* GetCanvas() const { return FCanvas; }

    virtual void AfterCustomDraw(TcxCustomViewInfoItem* Item);
    virtual void BeforeCustomDraw(TcxCustomViewInfoItem* Cell);
    virtual void DrawEditCell(TcxEditCellViewInfo* Cell, bool ExcludeFromClipping = false);
    virtual void DoPaint();

protected:
    // The handler's or the default drawing of one cell; True when the cell is done.
    bool DoCustomDraw(TcxEditCellViewInfo* Cell);

    // There is room for one saved set, so the custom drawing of one cell cannot be nested in that
    // of another.
    TcxViewParams FSavedViewParams;
    std::unique_ptr<TBitmap> FBitmap;
    // Declared after the bitmap and so destroyed before it, which a canvas drawing on that bitmap
    // needs.
    std::unique_ptr<TcxCanvas> FBitmapCanvas;
    bool FBuffered = false;
    TcxEditingControl* FControl;
    // Not owned, and nullptr until painting supplies a canvas; GetCanvas must not be relied on
    // outside of that.
    TcxCanvas* FCanvas = nullptr;
};

// Single bits that can be combined: 3 means dirty and with invalid styles. A new flag has to take
// the next free bit, 4.
enum { cvis_IsDirty = 1, cvis_StyleInvalid = 2 };

// The layout of the control: its cells, the shared brushes and parameters, and the painter that
// draws them. It is abstract, because only a descendant can tell the default height of an edit
// cell.
class TcxCustomControlViewInfo : public TObject {
    LORVANE_CLASS(TcxCustomControlViewInfo, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxCustomControlViewInfo(TObject* AControl);
    ~TcxCustomControlViewInfo() override;

    virtual int GetDefaultEditHeight() = 0;
    virtual void UpdateDefaultEditHeight();
    virtual void CreatePainter();
    virtual void CalculateCells();
    virtual void UpdateSelectionParams();
    virtual void Invalidate(bool Recalculate = false);

    void Calculate();
    // CellClass must derive from TcxEditCellViewInfo, since the new cell is kept and returned as
    // that type.
    TcxEditCellViewInfo* AddEditCellViewInfo(TClass CellClass, TObject* Owner);
    void RemoveEditCellViewInfo(TcxEditCellViewInfo* Cell);
    // With several bits in Mask, one that is set is enough. For state 2, mask 1 gives false and
    // mask 3 gives true.
    bool GetState(int Mask) const { return (FState & Mask) != 0; }
    void SetState(int Mask, bool Value);
    int GetCellCount() const { return static_cast<int>(FCells.size()); }
    // An index out of range throws, a negative one too, since -1 turns into a huge unsigned
    // number. The pointer remains the view info's.
    TcxEditCellViewInfo* GetCell(int Index) const { return FCells.at(static_cast<size_t>(Index)); }
    TcxEditingControl* GetControl() const { return FControl; }
    TcxCustomControlPainter* GetPainter() const { return FPainter.get(); }

    TRect ClientRect{};
    int DefaultEditHeight = 0;
    std::unique_ptr<TBrush> BackgroundBrush;
    std::unique_ptr<TBrush> SelectionBrush;
    TcxViewParams SelectionParams;
    TcxViewParams BackgroundParams;

protected:
    TcxEditingControl* FControl;
    // Plain pointers: the vector frees no cell by itself, so removing an entry and deleting its
    // cell are separate steps.
    std::vector<TcxEditCellViewInfo*> FCells;
    std::unique_ptr<TcxCustomControlPainter> FPainter;
    // A new view info starts with its styles marked invalid, as none have been worked out yet.
    int FState = cvis_StyleInvalid;
};

using TcxOnGetContentStyleEvent = std::function<void(TObject* Sender, void* AData, TcxStyle*& AStyle)>;

// The control's styles by slot: 0 content, 1 background, 2 inactive, 3 selection. Each getter and
// setter pair has to keep to its number, since the base class knows the slots by index alone.
class TcxCustomControlStyles : public TcxStyles {
    LORVANE_CLASS(TcxCustomControlStyles, TcxStyles)
public:
    using TCreateArg = TPersistent*;
    explicit TcxCustomControlStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
    void Assign(TPersistent* Source) override;
    void Changed(int Index) override;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    void GetBackgroundParams(TcxViewParams& Params);
    void GetSelectionParams(TcxViewParams& Params);
    TcxStyle* GetContent() const { return static_cast<TcxStyle*>(GetStyleByIndex(0)); }
    void SetContent(TcxStyle* Value) { SetStyleByIndex(0, Value); }
    TcxStyle* GetBackground() const { return static_cast<TcxStyle*>(GetStyleByIndex(1)); }
    void SetBackground(TcxStyle* Value) { SetStyleByIndex(1, Value); }
    TcxStyle* GetInactive() const { return static_cast<TcxStyle*>(GetStyleByIndex(2)); }
    void SetInactive(TcxStyle* Value) { SetStyleByIndex(2, Value); }
    TcxStyle* GetSelection() const { return static_cast<TcxStyle*>(GetStyleByIndex(3)); }
    void SetSelection(TcxStyle* Value) { SetStyleByIndex(3, Value); }
    // Receives the style by reference. Data is untyped, so the handler has to know what the
    // control passes there.
    TcxOnGetContentStyleEvent OnGetContentStyle;

protected:
    TcxEditingControl* GetControl();
};

// View params from the first of Styles that assigns each value; the rest
// from the defaults of Owner for that index.
void ResolveViewParams(TcxStyles* Owner, int Index, void* Data, TcxViewParams& Params,
                       const std::vector<TcxCustomStyle*>& Styles);

// ---- hit test, navigation, sizing, auto-scrolling, drag picture ---------------------------------

class TcxCustomHitTestController : public TObject {
    // Remembers what lies under the mouse: the point, the shift keys, the item found and a set of
    // state bits. Others ask this stored result, so it has to be refreshed when the layout moves
    // under a mouse at rest.
    LORVANE_CLASS(TcxCustomHitTestController, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxCustomHitTestController(TObject* AController);
    virtual bool GetDesignHitTest(int X, int Y, TShiftState Shift);
    virtual void DoCalculate();
    virtual TCursor GetCurrentCursor() { return crDefault; }
    virtual void HitTestItemChanged(TObject*) {}

    void HitTestAt(int X, int Y, TShiftState Shift);
    void RecalculateAt(const TPoint& P);
    // Repeats the test at the last point, for when the layout has changed and the mouse has not
    // moved. Before the first test that point is (-1, -1).
    void Recalculate() { RecalculateAt(FHitPoint); }
    bool HitAtEditCell();
    TcxEditCellViewInfo* GetEditCellViewInfo();
    void SetHitTestItem(TObject* Item);
    // FHitTestItem is a plain pointer, so an item that goes away has to be reported here, or the
    // next question would reach a freed object.
    void ViewInfoItemDestroying(TObject* Item);
    void ClearState();
    bool IsMouseEvent() const { return GetHitState(0); }
    // Bit must lie between 0 and 63. With a state of 5, binary 101, bits 0 and 2 are set and bit 1
    // is not.
    bool GetHitState(int Bit) const { return (FHitState >> Bit) & 1; }
    void SetHitState(int Bit, bool Value);
    TObject* GetHitTestItem() const { return FHitTestItem; }
    const TPoint& GetHitPoint() const { return FHitPoint; }
    TShiftState GetShift() const { return FShift; }
    TcxCustomControlController* GetController() const { return FController; }
    TcxEditingControl* GetControl() const;

protected:
    TcxCustomControlController* FController;
    // (-1, -1) lies outside the client area, so it cannot be mistaken for a real position in it.
    TPoint FHitPoint{-1, -1};
    TObject* FHitTestItem = nullptr;
    TShiftState FShift;
    uint64_t FHitState = 0;
};

// Turns arrow keys, Tab and Enter into a move of the focus from cell to cell. What counts as a row
// and how cells follow each other in it is left to the descendant, through the pure virtual
// methods.
class TcxCustomCellNavigator : public TObject {
    LORVANE_CLASS(TcxCustomCellNavigator, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxCustomCellNavigator(TObject* AController);

    // The two indexes go in as the starting cell and are passed by reference, so a caller that
    // still needs the old position has to keep a copy.
    virtual TcxCustomInplaceEditContainer* FindNextCell(bool Forward, bool ChangeRow, int& CellIndex, int& RowIndex);
    virtual void CalcNextRow(bool Forward, int& RowIndex, int& CellIndex) = 0;
    virtual TcxCustomInplaceEditContainer* GetCellContainer(int RowIndex, int CellIndex) = 0;
    // Asked per row, since rows need not have equally many cells. A cell index valid in one row
    // can be too large for the next.
    virtual int GetCount(int RowIndex) = 0;
    virtual void Init(int& RowIndex, int& CellIndex, int& RowCount) = 0;
    virtual bool MayFocusedEmptyRow(int) { return false; }
    virtual void SetFocusCell(int RowIndex, int CellIndex, TShiftState Shift) = 0;
    virtual void KeyPress(char32_t& Key);
    virtual void SelectCell(bool Forward, bool ChangeRow, TShiftState Shift);
    // Key is a reference: a handler that has used the key sets it to 0, and those after it then
    // see that nothing is left to do.
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void DoKeyPress(char32_t& Key);
    virtual void Refresh() {}

    TcxCustomDataController* GetDataController();
    TcxCustomControlController* GetController() const { return FController; }
    bool SuppressNextKeyPress = false;
    bool DownOnEnter = false;
    bool DownOnTab = false;

protected:
    TcxCustomControlController* FController;
    int FRowCount = 0;
};

class IcxDragSizing {
public:
    // Direction has the same meaning throughout sizing: true is vertical and uses y, false is
    // horizontal and uses x.
    virtual bool CanSizing(bool Direction) = 0;
    virtual void GetSizingBoundsRect(bool Direction, TRect& R) = 0;
    virtual int GetSizingIncrement(bool Direction) = 0;
    virtual bool IsDynamicUpdate() = 0;
    // Receives the change in size rather than the new size, so the implementing item has to know
    // what it started from.
    virtual void SetSizeDelta(bool Direction, int Delta) = 0;

protected:
    ~IcxDragSizing() = default;
};

class TcxSizingDragAndDropObject : public TcxDragAndDropObject {
    LORVANE_CLASS(TcxSizingDragAndDropObject, TcxDragAndDropObject)
public:
    explicit TcxSizingDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}
    void DirtyChanged() override;
    TCursor GetDragCursor(bool Accepted) override;
    // Sizing begins with the press of the button and does not wait for the mouse to travel first.
    bool StartsImmediately() override { return true; }
    void BeginDragAndDrop() override;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    void BeforeEndDragAndDrop(bool Accepted) override;
    virtual void CalcSnappedPos(const TPoint& P, TPoint& Pos);
    virtual void GetSizingLineBounds(TRect& R);
    int GetDelta() const { return FDelta; }
    const TPoint& GetDragPos() const { return FDragPos; }

protected:
    TcxEditingControl* GetEditingControl() const;
    IcxDragSizing* GetDragItem() const;
    // Reduces a point to the one coordinate that counts: of (30, 70) it returns 70 for vertical
    // sizing and 30 for horizontal.
    int Coordinate(const TPoint& P) const { return FDirection ? P.y : P.x; }

    int FDelta = 0;
    bool FDirection = false;
    TRect FDragBounds{};
    TPoint FDragPos{};
    bool FDynamicUpdate = false;
    TPoint FStartPos{};
    // Starts at 1, so that arithmetic on the increment is sound before an item has supplied its
    // own.
    int FSizeIncrement = 1;
};

// Scrolls on a timer while the mouse stays where scrolling is wanted. Descendants name the control
// and decide in Check whether a point calls for scrolling.
class TcxAutoScrollingObject : public TObject {
    LORVANE_CLASS(TcxAutoScrollingObject, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxAutoScrollingObject(TObject* AOwner);
    ~TcxAutoScrollingObject() override;
    virtual void DoScrolling();
    virtual TcxControl* GetControl() = 0;
    virtual TcxControlScrollBar* GetScrollBar(TScrollBarKind Kind);
    virtual void TimerHandler(TObject* Sender);
    virtual bool Check(const TPoint& P) = 0;
    // Chooses the bar, the kind of scroll and the step for the ticks that follow; the values stay
    // in force until the next call.
    void SetParams(TScrollBarKind Kind, TScrollCode Code, int Increment);
    TcxTimer* GetTimer() const { return FTimer.get(); }

protected:
    // The new position after Delta, kept inside the bar's range; the scroll
    // when it changed.
    void ScrollBy(TScrollBarKind Kind, TScrollCode Code, int Delta);
    TRect FArea{};
    TScrollCode FCode = scLineDown;
    int FIncrement = 1;
    TScrollBarKind FKind = sbVertical;
    TObject* FOwner;
    // Owned, so the ticks end with this object and its handler is not called for a destroyed one.
    std::unique_ptr<TcxTimer> FTimer;
};

class TcxControllerAutoScrollingObject : public TcxAutoScrollingObject {
    LORVANE_CLASS(TcxControllerAutoScrollingObject, TcxAutoScrollingObject)
public:
    using TcxAutoScrollingObject::TcxAutoScrollingObject;
    TcxControl* GetControl() override;
    void DoScrolling() override;
    bool Check(const TPoint& P) override;
    void SetBoundsParams(const TRect& Area, bool CheckHorz, int Increment, bool CheckVert);
    // Bits: 0 left, 1 up, 2 right, 3 down.
    int GetDirections() const { return FDirections; }

private:
    bool FAreaMode = false;
    bool FCheckHorz = false;
    bool FCheckVert = false;
    // A bit set: left counts 1, up 2, right 4 and down 8. A mouse in the upper right corner gives
    // 2 + 4 = 6, and 0 means no direction.
    int FDirections = 0;
};

// The picture that follows the mouse while a row or item is dragged. The
// picture is drawn in a window of its own, so nothing beneath it is saved.
class TcxDragImageHelper : public TObject {
    LORVANE_CLASS(TcxDragImageHelper, TObject)
public:
    TcxDragImageHelper(TcxEditingControl* AControl, const TPoint& ADragPos);
    ~TcxDragImageHelper() override;
    // P is where the mouse is now. The picture's rectangle depends on it and on the hot spot, the
    // place within the picture where it was gripped.
    virtual void DragAndDrop(const TPoint& P);
    virtual void GetImageRect(TRect& R) { R = FImageBounds; }
    virtual void InitImages();
    virtual void Hide();
    virtual void Show();
    TRect GetImageScreenBounds() const;
    bool GetImageVisible() const { return FImageVisible; }
    // The window the picture shows in, made at the first show.
    TFeedbackWindow* GetImageWindow() const { return FWindow.get(); }
    TBitmap* GetPicture() const { return FPicture.get(); }
    TcxEditingControl* GetDragControl() const { return FDragControl; }
    const TPoint& GetHotSpot() const { return FHotSpot; }

protected:
    // Not owned. The control holds this helper and has to let go of it before it goes away itself.
    TcxEditingControl* FDragControl;
    bool FImageVisible = false;
    TPoint FDragPos;
    std::unique_ptr<TBitmap> FPicture;
    TPoint FHotSpot{};
    TRect FImageBounds{};
    TPoint FMousePos{};
    std::unique_ptr<TFeedbackWindow> FWindow;
};

// Goes together with RemoveDragMouseHook. The hook is not tied to the life of an object, so a drag
// that ends without removing it would leave it running.
void InstallDragMouseHook(TcxEditingControl* Control);
void RemoveDragMouseHook();
bool HideDragImageForPaint(HWND Window);
void ShowDragImageAfterPaint();
// The control whose drag picture shows, or nullptr.
TcxEditingControl* DragImageControl();

// ---- editing and hot-track controllers ----------------------------------------------------

using TcxEditingControllerBase =
    TcxInplaceEditingControllerFor<TcxCustomControlController, TcxEditingControl, TcxCustomInplaceEditContainer>;
// Made once, with the container's editing controller.
extern template class TcxInplaceEditingControllerFor<TcxCustomControlController, TcxEditingControl,
                                                     TcxCustomInplaceEditContainer>;

// Opens, places and closes the one editor. PrepareEdit takes it from the cache and parents it,
// PlaceEdit puts it over the focused cell, UpdateData carries a changed value to the item, and
// HideEdit ends editing with or without keeping the change. The flags for preparing and hiding
// keep these paths from running into each other when handlers call back.
class TcxEditingController : public TcxEditingControllerBase {
    LORVANE_CLASS(TcxEditingController, TcxEditingControllerBase)
public:
    using TCreateArg = TObject*;
    explicit TcxEditingController(TObject* AController);
    ~TcxEditingController() override;

    virtual void MoveEditOffScreen();
    // After this the editor counts as not placed, and MoveEditOffScreen will move it away even if
    // its cell cannot be seen.
    virtual void ResetEditPlacement() { FPlaced = false; }
    // True also when there is no editor at all, and while one is being hidden.
    virtual bool IsEditInactive();
    virtual bool HidesEditOnFocusLoss();
    virtual bool HidesEditOnRecordChange();
    // True means there is an editor to go on with, either new or one that has to get the focus
    // back; false means nothing is to be shown.
    bool PrepareEdit(TcxCustomInplaceEditContainer* Item, bool OnMouseEvent) override;
    void EditAfterKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
    void EditExit(TObject* Sender) override;
    void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
    void EditKeyPress(TObject* Sender, char32_t& Key) override;
    void EditKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) override;
    void EditPostEditValue(TObject* Sender) override;
    // With Accept the value is posted, and EAbort is thrown if the editor will not let go, so code
    // after the call may not run. Without it the value is dropped and the editor is not asked.
    void HideEdit(bool Accept) override;
    // Must be called before a properties object is freed, since the cache and an open editor are
    // both found by that pointer.
    void RemoveEdit(TcxCustomEditProperties* Properties) override;

    TcxEditingControl* GetEditingControl() const;
    TcxCustomInplaceEditContainer* GetEditingItem() const { return FEditingItem; }
    void SetEditingItem(TcxCustomInplaceEditContainer* Item) { ChangeEditingItem(Item); }
    void UpdateEditValue();
    void UpdateData();
    void UpdateEditPosition() override;
    TcxCustomEditProperties* GetEditingProperties();
    // Cleared at the end of a completed HideEdit; a call that returns early or throws leaves it as
    // it was.
    bool GetErrorOnExit() const { return FErrorOnExit; }
    bool IsHiding() const { return FHiding; }

protected:
    // This and the following overrides are the points at which the shared base class asks for what
    // is particular to this control.
    TcxEditingControl* GetEditingHost() const override { return GetEditingControl(); }
    void FocusItemToEdit(TcxCustomInplaceEditContainer* Item) override;
    void LoadEditValue() override { UpdateEditValue(); }
    void EditShownByTimer() override;
    void PlaceEdit() override;
    void FreeEdit();
    bool PassEscapeOn(WORD& Key, TShiftState Shift);
    // The editing properties the open editor was taken from the cache for.
    TcxCustomEditProperties* FEditProperties = nullptr;
};

// Follows the element under the mouse and shows its hint once per entry. SetHotElement tells the
// old element that it was left and the new one where the mouse is, then PrepareHint collects text
// and place, and ShowHint opens the window. FHintElement remembers whose hint was shown: after the
// timer has hidden it, moving about in the same element does not bring it back, but going to
// another element and returning does.
class TcxHotTrackController : public TObject {
    LORVANE_CLASS(TcxHotTrackController, TObject)
public:
    using TCreateArg = TObject*;
    explicit TcxHotTrackController(TObject* AControl);
    ~TcxHotTrackController() override;
    virtual void BeforeHideHint() {}
    virtual void BeforeShowHint() {}
    // While the control is locked this just forgets the last element, without telling it, because
    // the layout may be out of date. An unchanged element is told again only when the point
    // differs.
    void SetHotElement(TObject* Element, const TPoint& P);
    void CancelHint() { HideHint(); }
    // Forgets element and point. It neither notifies the element nor hides a hint that is showing.
    void Reset();
    // Has to be called while an element is being destroyed. Its pointers are cleared before
    // SetHotElement runs, which would otherwise cast and call the dying object. Another element
    // that is hot at the time is told that it was left.
    void ItemDestroying(TObject* Item);
    bool GetHintVisible() const { return FHintVisible; }
    const String& GetHintText() const { return FHintText; }
    TObject* GetHintElement() const { return FHintElement; }
    TObject* GetHotElement() const { return FPrevElement; }
    THintWindow* GetHintWindow() const { return FHintWindow; }
    // Off by default, and without it no hint is shown. Elements are still told about the mouse.
    bool ShowHintFlag = false;
    // How far a hint placed below the cursor moves down.
    int CalcHintCursorHeight();

protected:
    // Refuses while a button is pressed, in design mode, during a drag, when the form is not
    // active, and for the cell under the open editor. An MDI form also passes when just the
    // application is active.
    bool CanShowHint(TObject* Element);
    // Runs at each move over an element, even while its hint is showing, so NeedShowHint has to be
    // quick. It also replaces the hint window if the program has chosen another class for it.
    bool PrepareHint();
    // The unused parameter gives it the form of a timer handler. A hiding pause of 0 leaves the
    // hint up until the mouse goes on.
    void ShowHint(TObject* Sender = nullptr);
    // The clean-up is in a guard, so the window is released and the timer stopped even if
    // BeforeHideHint throws.
    void HideHint();
    // Sets the pointer to null between deleting and creating: if creation fails, the destructor
    // does not delete the old window a second time.
    void CreateHintWindow();
    TcxEditingControl* FControl;
    String FHintText;
    bool FIsMultiLine = false;
    std::unique_ptr<TcxTimer> FHintTimer;
    TRect FHintRect{};
    bool FHintVisible = false;
    // Not owned and compared by address, which is why a destroyed element has to be taken out: a
    // new one at the same address would seem to have had its hint.
    TObject* FHintElement = nullptr;
    THintWindow* FHintWindow = nullptr;
    TPoint FPrevPoint{-1, -1};
    TObject* FPrevElement = nullptr;
};

// ---- the control controller ------------------------------------------------------------------

class TcxCustomControlController : public TObject {
    LORVANE_CLASS(TcxCustomControlController, TObject)
public:
    using TCreateArg = TObject*;
    // Leaves the object incomplete: the companions are null until CreateSubObjects has been called
    // on it.
    explicit TcxCustomControlController(TObject* AControl);
    ~TcxCustomControlController() override;
    // The companions, made once the most derived class answers its factories.
    void CreateSubObjects();

    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void CancelMouseOperations();
    virtual void AfterPaint();
    // Comes after the control's OnKeyDown and before Enter, Esc and Delete are dealt with. An
    // override can change the key or set it to 0, and these then no longer apply.
    virtual void BeforeEditKeyDown(WORD&, TShiftState) {}
    virtual void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void BeforePaint();
    // Called when an editor is prepared and again at each update of its position, so an override
    // must bear being repeated.
    virtual void BeforeShowEdit() {}
    virtual void BehaviorChanged();
    virtual bool CanFocusRecord(int) { return true; }
    // EditKeyDown ends with this after Enter without moving on and after Esc, so that a control
    // that always shows its editor gets it back.
    virtual void ApplyAlwaysShowEditor();
    virtual void EditDblClick(TObject* Sender);
    virtual void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void HandleMouseMove(TShiftState Shift, int X, int Y);
    virtual void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MoveByPage(bool, TShiftState) {}
    virtual TcxEditCellViewInfo* GetEditingCellViewInfo();
    virtual bool GetFocused() const { return FFocused; }
    // May return nullptr when the item has no cell in the layout. Callers have to be ready for it:
    // PrepareEdit then does not put the item into editing, and UpdateEditPosition sends the editor
    // off screen.
    virtual TcxEditCellViewInfo* GetFocusedCellViewInfo(TcxCustomInplaceEditContainer* Item) = 0;
    virtual int GetFocusedRecordIndex();
    virtual bool GetSizingDirection() { return false; }
    virtual void FocusedItemChanged(TcxCustomInplaceEditContainer* Prev);
    virtual void FocusedRecordChanged(int Prev, int New);
    virtual bool EditHasFocus();
    virtual void CancelHint();
    // False keeps the record in editing after an accepted value, so several cells can be changed
    // before it is posted; true posts the record with each one.
    virtual bool PostsAfterEdit() { return false; }
    // Asked twice for a key typed in the editor: before the editor handles it, to scroll the
    // focused item into view, and afterwards, to pass the key to KeyDown.
    virtual bool IsKeyForController(WORD Key, TShiftState Shift);
    virtual void RefreshItemCell(TcxCustomInplaceEditContainer* Item);
    virtual void RefreshAllCells();
    virtual void SetFocused(bool Value) { FFocused = Value; }
    virtual void SetFocusedItem(TcxCustomInplaceEditContainer* Item);
    virtual void SetFocusedRecordIndex(int Index);
    virtual bool GetAlwaysShowEditor();
    // EditExit passes on the opposite: true here makes it hide the editor with false, giving up
    // the change.
    virtual bool GetCancelEditingOnExit();
    virtual bool GetFocusCellOnCycle();
    virtual bool GetGoToNextCellOnEnter();
    virtual bool GetGoToNextCellOnTab();
    virtual bool GetImmediateEditor();
    virtual void BeforeStartDrag() {}
    virtual bool CanDrag(int, int) { return false; }
    virtual void DragDrop(TObject*, int, int) {}
    virtual void DragOver(TObject* Source, int X, int Y, bool& Accept);
    virtual void EndDrag(TObject* Target, int X, int Y);
    virtual TClass GetDragAndDropObjectClass() { return nullptr; }
    // Has no default, because TcxCustomCellNavigator is abstract and cannot be created itself.
    virtual TClass GetNavigatorClass() const = 0;
    virtual void StartDrag(TDragObject*&) {}
    virtual TScrollStyle GetMouseWheelScrollKind() { return ssNone; }
    virtual bool IsPixelScrollBar(TScrollBarKind) { return false; }
    virtual void ControlExit();
    virtual bool MayFocus();
    virtual void ControlFocusChanged();
    // Called while an editor is being let go: its events are already unassigned and AllowCheckEdit
    // is off, but the editor is still set and not yet hidden.
    virtual void EditFreeing();
    virtual void DoCancelIncSearch();
    virtual void UpdateRecord(int) {}
    virtual void ClearViewInfoReferences();
    virtual void FocusedStateChanged();
    virtual void DblClick() {}
    virtual TCursor GetCursor(int, int) { return crDefault; }
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    virtual void KeyUp(WORD&, TShiftState) {}
    virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void MouseMove(TShiftState, int, int) {}
    virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
    virtual void WndProc(TMessage& Message);
    virtual void BeginDragAndDrop();
    virtual void DragAndDrop(const TPoint&, bool&) {}
    virtual void EndDragAndDrop(bool Accepted);
    virtual bool StartDragAndDrop(const TPoint&) { return false; }
    virtual void SetScrollBarsParameters() {}
    virtual void Scroll(TScrollBarKind, TScrollCode, int&) {}
    virtual void SetFocusedRecordItem(int RecordIndex, TcxCustomInplaceEditContainer* Item);
    virtual void MakeFocusedItemVisible() = 0;
    virtual void MakeFocusedRecordVisible() = 0;

    void PrepareLayoutChange();
    void RequestAlwaysShowEditor();
    // Opening and closing an editor both call this first, so an older request cannot reopen one
    // after the matter has been settled.
    void ClearAlwaysShowEditorRequest() { FAlwaysShowEditorRequested = false; }
    void ApplyAlwaysShowEditorIfRequested();
    void RequestAlwaysShowEditorAtCell();
    bool IsEditing() const;
    TcxCustomInplaceEditContainer* GetEditingItem() const;
    void SetEditingItem(TcxCustomInplaceEditContainer* Value);
    TcxCustomDataController* GetDataController() const;
    // Gives nullptr at all times, so callers need a path without a helper.
    TObject* GetDesignHelper() const { return nullptr; }
    TcxCustomInplaceEditContainer* GetFocusedItem() const { return FFocusedItem; }
    TcxEditingControl* GetEditingControl() const { return FEditingControl; }
    TcxEditingController* GetEditingController() const { return FEditingController.get(); }
    TcxCustomHitTestController* GetHitTestController() const { return FHitTestController.get(); }
    TcxHotTrackController* GetHotTrackController() const { return FHotTrackController.get(); }
    TcxCustomCellNavigator* GetNavigator() const { return FNavigator.get(); }
    IcxEditingControlOptions* GetOptions() const;

    bool AllowCheckEdit = true;
    // Set just while Enter is sent on after the editor has closed. Code that handles record keys
    // has to leave that key alone, and a guard clears the flag even after an error.
    bool BlockRecordKeyboardHandling = false;
    bool CellRefreshSuppressed = false;
    bool DragCancel = false;
    TObject* DragItem = nullptr;
    bool SuppressNextKeyPress = false;
    // Updated when the timer has had its turn to show the editor, and true if one is open then.
    bool EditorOpenBeforeDrag = false;
    bool IsDblClick = false;
    // While this is true no hint is shown, so a missed reset after the button is released would
    // suppress hints for good.
    bool IsMousePressed = false;
    bool WasFocusedBeforeClick = false;

protected:
    bool FAlwaysShowEditorRequested = false;
    TcxEditingControl* FEditingControl;
    std::unique_ptr<TcxEditingController> FEditingController;
    bool FFocused = false;
    // Not owned: it has to be changed before the item it points at is destroyed.
    TcxCustomInplaceEditContainer* FFocusedItem = nullptr;
    std::unique_ptr<TcxCustomHitTestController> FHitTestController;
    std::unique_ptr<TcxHotTrackController> FHotTrackController;
    // Destroyed first of these companions, followed by the hot-track, hit test and editing
    // controllers, as members go in reverse order of declaration.
    std::unique_ptr<TcxCustomCellNavigator> FNavigator;
    bool FSettingEditingItem = false;
};

// ---- the editing control -------------------------------------------------------------------

using TcxecInitEditEvent = std::function<void(TObject* Sender, TcxCustomInplaceEditContainer* AItem, TcxCustomEdit* AEdit)>;
using TcxecEditingEvent = std::function<void(TObject* Sender, TcxCustomInplaceEditContainer* AItem, bool& Allow)>;
using TcxecItemEvent = std::function<void(TObject* Sender, TcxCustomInplaceEditContainer* AItem)>;
using TcxCustomDrawCellEvent =
    std::function<void(TObject* Sender, TcxCanvas* ACanvas, bool& ADone, TcxEditCellViewInfo* ACell)>;

// The control itself. It owns items' data, layout, styles and controller, and passes its messages
// on to the controller. Descendants name the classes and must supply at least the controller, the
// view info and the options.
class TcxEditingControl : public TcxControl, public IcxMouseTrackingCaller {
public:
    explicit TcxEditingControl(TComponent* AOwner);
    ~TcxEditingControl() override;
    void BeforeDestruction() override;

    // Companions are made here: a descendant's factories answer only once
    // it is constructed, so a descendant's constructor ends with this.
    void Initialize();

    virtual void AfterLayoutChanged() {}
    virtual void BeforeLayoutUpdate() {}
    virtual void CreateHelperObjects();
    virtual void DataControllerUpdate(TcxUpdateControlInfo* Info);
    virtual void DataChanged();
    virtual void DataLayoutChanged();
    virtual void FreeHelperObjects();
    // Goes in pairs with EndUpdate and may be nested, so each call needs its match, also when an
    // error occurs in between.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    virtual void DoEditChanged(TcxCustomInplaceEditContainer* Item);
    // Called by HideEdit for accepted and cancelled edits alike, while the item still counts as
    // being edited. A handler may even free the item; HideEdit watches for that.
    virtual void DoEdited(TcxCustomInplaceEditContainer* Item);
    virtual bool DoEditing(TcxCustomInplaceEditContainer* Item);
    virtual void DoEditValueChanged(TcxCustomInplaceEditContainer* Item);
    virtual void DoInitEdit(TcxCustomInplaceEditContainer* Item, TcxCustomEdit* Edit);
    virtual void AddContainer(TcxCustomInplaceEditContainer* Item);
    virtual void RemoveContainer(TcxCustomInplaceEditContainer* Item);
    virtual void CalculateViewInfo();
    // Has no default, as the base controller is abstract; the same holds for GetViewInfoClass.
    virtual TClass GetControllerClass() const = 0;
    virtual TClass GetControlStylesClass() const { return ClassOf<TcxCustomControlStyles>(); }
    virtual TClass GetDragImageHelperClass() const { return ClassOf<TcxDragImageHelper>(); }
    virtual TClass GetEditingControllerClass() const { return ClassOf<TcxEditingController>(); }
    virtual TClass GetHitTestControllerClass() const { return ClassOf<TcxCustomHitTestController>(); }
    virtual TClass GetHotTrackControllerClass() const { return ClassOf<TcxHotTrackController>(); }
    virtual TClass GetViewInfoClass() const = 0;
    virtual IcxEditingControlOptions* GetOptions() = 0;
    virtual TClass GetPainterClass() const { return ClassOf<TcxCustomControlPainter>(); }
    // While this is true, hot tracking drops its element instead of following the mouse.
    virtual bool IsLocked();
    virtual void RecreateViewInfo();
    virtual void SelectionChanged(TcxSelectionChangedInfo*) {}
    virtual void UpdateData();
    virtual void GetDragImageBounds(TRect& R) { R = TRect{}; }
    virtual void PaintDragImage(TBitmap*, TcxCanvas*) {}
    virtual bool ShowsDragImage() { return false; }
    // Returns a plain pointer to a new helper, which the caller has to take over; the control
    // keeps its own in a unique_ptr.
    virtual TcxDragImageHelper* CreateDragImageHelper(const TPoint& DragPos);

    void LayoutChanged();
    void ViewChanged();
    void EndUpdateQuiet();
    void UpdateItemIndexes();
    TcxCustomControlPainter* GetPainterObject() const;
    int GetContainerCount() const { return static_cast<int>(FContainerList.size()); }
    // Throws for an index outside the list. The item returned belongs to its component owner, not
    // to this list.
    TcxCustomInplaceEditContainer* GetContainer(int Index) const { return FContainerList.at(static_cast<size_t>(Index)); }
    int GetLockCount() const { return FLockCount; }
    int GetNestedLayoutCount() const { return FLayoutCount; }
    bool GetFullRepaint() const { return FFullRepaint; }
    void ClearFullRepaint() { FFullRepaint = false; }
    const TPoint& GetDragStartPoint() const { return FDragStartPoint; }
    TcxDragImageHelper* GetDragImageHelper() const { return FDragImageHelper.get(); }
    void FinishDragImage();
    TcxBrushCache* GetBrushCache() const { return FBrushCache.get(); }
    // One style object serves whichever cell is edited: UpdateEditPosition has the cell prepare
    // the style and then copies this object into the editor, so nothing may change it between the
    // two steps.
    TcxEditStyle* GetEditStyle() const { return FEditStyle.get(); }
    TcxCustomControlStyles* GetStyles() const { return FStyles.get(); }
    void SetStyles(TcxCustomControlStyles* Value);
    TcxCustomControlViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    TcxCustomControlController* GetController() const { return FController.get(); }
    TcxControlDataController* GetDataController() const { return FDataController.get(); }

    TcxCustomDrawCellEvent OnCustomDrawCell;
    TcxecItemEvent OnEditChanged, OnEdited, OnEditValueChanged;
    // A handler here or in OnInitEdit makes an always shown editor close on each change of record,
    // as it may decide differently for the next one.
    TcxecEditingEvent OnEditing;
    TcxecInitEditEvent OnInitEdit;

    // IcxMouseTrackingCaller
    void MouseLeave() override;

    // ---- the control's own handling, forwarded to the controller ----
    void WndProc(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void MouseEnter(TControl* AControl) override;
    // Not the MouseLeave without parameters above, which belongs to mouse tracking. Both names
    // must stay declared here, or one would hide the other.
    void MouseLeave(TControl* AControl) override;
    void FocusChanged() override;
    bool MayFocus() override;
    void CancelMouseOperations() override;
    TCursor GetCursorAt(int X, int Y) override;
    // Decides in HidesEditOnFocusLoss whether the focus has left the control as a whole or merely
    // moved within it.
    bool HasFocusWithin() override;
    TScrollStyle GetMouseWheelScrollKind() override;
    bool IsPixelScrollBar(TScrollBarKind Kind) override;
    void SetScrollBarsParameters() override;
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) override;
    TClass GetDragAndDropObjectClass() override;
    bool CanDrag(int X, int Y) override;
    bool GetDesignHitTest(int X, int Y, TShiftState Shift) override;
    bool StartDragAndDrop(const TPoint& P) override;
    void BeginDragAndDrop() override;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    void EndDragAndDrop(bool Accepted) override;
    void BoundsChanged() override;
    void InitControl() override;
    void HandleFontChange() override;
    void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed) override;

protected:
    void Loaded() override;
    void DoExit() override;
    void Paint() override;
    void CreateParams(TCreateParams& Params) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void DoStartDrag(TDragObject*& DragObject) override;
    void DoEndDrag(TObject* Target, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;

    // Declared first and so destroyed last of these members, which lets view info and painter use
    // its brushes to their end.
    std::unique_ptr<TcxBrushCache> FBrushCache;
    int FLayoutCount = 0;
    std::vector<TcxCustomInplaceEditContainer*> FContainerList;
    std::unique_ptr<TcxDragImageHelper> FDragImageHelper;
    TPoint FDragStartPoint{};
    std::unique_ptr<TcxEditStyle> FEditStyle;
    bool FFullRepaint = false;
    std::unique_ptr<TcxCustomControlStyles> FStyles;
    std::unique_ptr<TcxCustomControlViewInfo> FViewInfo;
    std::unique_ptr<TcxCustomControlController> FController;
    // In plain member order it would go before the controller, view info and styles, so those must
    // not reach for the data while they are destroyed, unless they were freed earlier.
    std::unique_ptr<TcxControlDataController> FDataController;
    int FLockCount = 0;
    bool FHelpersFreed = false;
    // While the control loses the focus: the window taking it.
    HWND FKillFocusTarget = nullptr;
};

// Adds a ready set of behaviour, data and view options to the control and is itself the interface
// through which the controller reads them.
class TcxExtEditingControl : public TcxEditingControl, public IcxEditingControlOptions {
public:
    explicit TcxExtEditingControl(TComponent* AOwner);
    ~TcxExtEditingControl() override;
    void CreateHelperObjects() override;
    IcxEditingControlOptions* GetOptions() override { return this; }
    TcxControlOptionsBehavior* GetOptionsBehavior() override { return FOptionsBehavior.get(); }
    TcxControlOptionsData* GetOptionsData() override { return FOptionsData.get(); }
    TcxControlOptionsView* GetOptionsView() override { return FOptionsView.get(); }
    // Copies the values and takes no ownership, so the caller keeps its object. The control's own
    // options must already exist, as the pointer is used without a test.
    void SetOptionsData(TcxControlOptionsData* Value) { FOptionsData->Assign(Value); }
    // These factories let a descendant supply larger option classes; they must derive from the
    // classes named here, since the members below have these types.
    virtual TClass GetOptionsBehaviorClass() const { return ClassOf<TcxControlOptionsBehavior>(); }
    virtual TClass GetOptionsDataClass() const { return ClassOf<TcxControlOptionsData>(); }
    virtual TClass GetOptionsViewClass() const { return ClassOf<TcxControlOptionsView>(); }

private:
    std::unique_ptr<TcxControlOptionsBehavior> FOptionsBehavior;
    std::unique_ptr<TcxControlOptionsData> FOptionsData;
    std::unique_ptr<TcxControlOptionsView> FOptionsView;
};
