// Editor rows and multi-editor rows: each value is an edit container item
// holding one field of the grid's data controller, read and written through
// the row's properties.

#include <cassert>

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// ---- the value's container ------------------------------------------------------------------

TcxCellEdit::TcxCellEdit(TcxCustomRow* ARow, TcxCustomEditorRowProperties* ARowProperties)
    : TcxCustomInplaceEditContainer(ARow), FRow(ARow), FRowProperties(ARowProperties)
{
    // Called here and not left to the base constructor: virtual calls such as GetOptionsClass
    // reach this class only once the base is built, and that one also reads FRow.
    CreateSubObjects();
}

TClass TcxCellEdit::GetOptionsClass() const
{
    // The container serves both kinds of row, so the row's type decides which options class goes
    // with it.
    return dynamic_cast<TcxCustomMultiEditorRow*>(FRow) ? ClassOf<TcxMultiEditorRowPropertiesOptions>()
                                                       : ClassOf<TcxEditorRowPropertiesOptions>();
}

// Translates a row position of the data controller into the record behind it. The two differ when
// the rows are sorted or filtered: row 0 may show record 5. Anything without a record gives -1,
// which the callers here test before they touch the data.
int TcxCellEdit::RecordOfRow(int RowIndex)
{
    TcxCustomDataController* DC = GetDataController();
    if (!DC || DC->GetRowCount() == 0 || RowIndex < 0 || RowIndex >= DC->GetRowCount()) return -1;
    return DC->GetRowInfo(RowIndex).RecordIndex;
}

bool TcxCellEdit::CanEdit()
{
    TcxEditingControl* Control = GetEditingControl();
    if (!Control || !CanFocus()) return false;
    // Editing has to be allowed by the grid, by this value's own options and by the data
    // controller. One refusal is enough to make the value read-only.
    return Control->GetOptions()->GetOptionsData()->GetEditing() && GetOptions()->GetEditing() &&
           GetDataController()->GetEditOperations().Contains(eoSynchronized);
}

bool TcxCellEdit::CanFocus()
{
    // The row can veto focus for the value, whatever the container itself would allow.
    return FRow->GetOptions()->GetFocusing() && TcxCustomInplaceEditContainer::CanFocus();
}

bool TcxCellEdit::CanInitEditing()
{
    if (!TcxCustomInplaceEditContainer::CanInitEditing()) return false;
    TcxEditingControl* Control = GetEditingControl();
    // While an automatic drag is going on over an edit cell, no editor opens, as it would get in
    // the way of the drag.
    return !(Control->GetDragAndDropState() != dndNone && Control->GetDragMode() == dmAutomatic &&
             Control->GetController()->GetHitTestController()->HitAtEditCell());
}

bool TcxCellEdit::CanTabStop()
{
    return FRow->GetOptions()->TabStop && TcxCustomInplaceEditContainer::CanTabStop();
}

void TcxCellEdit::GetCurrentValue(Variant& Value)
{
    TcxCustomDataController* DC = GetDataController();
    const int Record = DC ? RecordOfRow(DC->GetFocusedRowIndex()) : -1;
    // Reads the record of the focused row. Without a data controller, a focused row or a record,
    // the result is an unassigned Variant and not an error.
    Value = Record < 0 ? Variant() : DC->GetValue(Record, GetItemIndex());
}

void TcxCellEdit::SetCurrentValue(const Variant& Value)
{
    TcxCustomDataController* DC = GetDataController();
    const int Record = DC ? RecordOfRow(DC->GetFocusedRowIndex()) : -1;
    // Writes straight into the record of the focused row and silently does nothing when there is
    // none, the counterpart of GetCurrentValue.
    if (Record >= 0) DC->SetValue(Record, GetItemIndex(), Value);
}

void TcxCellEdit::GetDisplayValue(TcxCustomEditProperties* Properties, int RowIndex, Variant& Value)
{
    const int Record = RecordOfRow(RowIndex);
    if (Record < 0) {
        // A cell without a record shows as empty text, whereas GetValue returns an unassigned
        // Variant for the same case.
        Value = Variant(String());
        return;
    }
    TcxCustomDataController* DC = GetDataController();
    // The controller's display text is used only when the edit properties accept it; otherwise,
    // and also without properties, the raw value is passed on for the editor to format.
    if (Properties && Properties->CanUseDataDisplayText(0))
        Value = Variant(DC->GetDisplayText(Record, GetItemIndex()));
    else
        Value = DC->GetValue(Record, GetItemIndex());
}

void TcxCellEdit::GetEditValue(Variant& Value)
{
    // Outside editing the result is Null. During editing the value comes from the data
    // controller's edit buffer, or is unassigned when there are no rows.
    if (!GetEditing()) {
        Value = Null();
        return;
    }
    TcxCustomDataController* DC = GetDataController();
    Value = DC->GetRowCount() > 0 ? DC->GetEditValue(GetItemIndex(), GetEditValueSource()) : Variant();
}

void TcxCellEdit::GetValue(int RowIndex, Variant& Value)
{
    const int Record = RecordOfRow(RowIndex);
    Value = Record < 0 ? Variant() : GetDataController()->GetValue(Record, GetItemIndex());
}

void TcxCellEdit::SetValue(int RowIndex, const Variant& Value)
{
    const int Record = RecordOfRow(RowIndex);
    if (Record >= 0) GetDataController()->SetValue(Record, GetItemIndex(), Value);
}

int TcxCellEdit::GetValueCount()
{
    TcxCustomDataController* DC = GetDataController();
    return DC ? DC->GetRowCount() : 0;
}

bool TcxCellEdit::HasCustomDisplayText()
{
    return static_cast<bool>(FRowProperties->OnGetDisplayText);
}

void TcxCellEdit::DoGetDisplayText(int RecordIndex, String& Text)
{
    // The event lives in the row's properties, so the container just forwards to them.
    // HasCustomDisplayText tells beforehand whether a handler is there.
    FRowProperties->DoGetDisplayText(RecordIndex, Text);
}

void TcxCellEdit::PropertiesValueChanged()
{
    TcxCustomInplaceEditContainer::PropertiesValueChanged();
}

TcxCustomEditProperties* TcxCellEdit::GetPropertiesFromEvent(void* Data, TcxCustomEditProperties* Properties,
                                                             const TcxGetEditPropertiesEvent& Event)
{
    return TcxCustomInplaceEditContainer::GetPropertiesFromEvent(Data, Properties, Event);
}

// ---- editor row properties --------------------------------------------------------------------

TcxCustomEditorRowProperties::TcxCustomEditorRowProperties(TcxCustomRow* ARow) : TcxCaptionRowProperties(ARow)
{
    // Both constructors make the container in their bodies, when the base class has already set
    // FRow, which the container needs.
    CreateContainer();
}

TcxCustomEditorRowProperties::TcxCustomEditorRowProperties(TCollection* Collection)
    : TcxCaptionRowProperties(Collection)
{
    CreateContainer();
}

void TcxCustomEditorRowProperties::CreateContainer()
{
    // The container keeps a plain pointer back to these properties. That holds because the
    // properties own it and it can't outlive them.
    FEditContainer = std::make_unique<TcxCellEdit>(FRow, this);
}

TcxCustomEditorRowProperties::~TcxCustomEditorRowProperties()
{
    // Released in the destructor's body, while the event and the other members that the container
    // can reach through its back pointer still exist.
    FEditContainer.reset();
}

TcxItemDataBinding* TcxCustomEditorRowProperties::GetDataBinding() const
{
    // An unchecked downcast: the container's data binding has to be a TcxItemDataBinding.
    return static_cast<TcxItemDataBinding*>(FEditContainer->GetDataBinding());
}

Variant TcxCustomEditorRowProperties::GetValue()
{
    Variant V;
    FEditContainer->GetCurrentValue(V);
    return V;
}

void TcxCustomEditorRowProperties::SetValue(const Variant& Value)
{
    TcxCustomDataController* DC = FEditContainer->GetDataController();
    // A row not yet in a grid, or a grid without its record, has nowhere to
    // keep the value.
    if (!DC || DC->GetRowCount() == 0 || DC->GetFocusedRowIndex() < 0) return;
    // While a record is being edited the value goes into the edit buffer, so it is posted or
    // cancelled with the rest of the edit. Otherwise it is written directly to the record, whose
    // index is first looked up from the focused row.
    if (DC->GetEditState().Contains(esEdit))
        DC->SetEditValue(FEditContainer->GetItemIndex(), Value, evsValue);
    else
        DC->SetValue(DC->GetRowInfo(DC->GetFocusedRowIndex()).RecordIndex, FEditContainer->GetItemIndex(), Value);
}

// The value is read once here to decide whether it is worth storing, and the reader and writer
// passed along go through GetValue and SetValue again. What is stored is therefore the value of
// the focused record.
void TcxCustomEditorRowProperties::DefineValue(TFiler* Filer, bool PutBack)
{
    TcxCaptionRowProperties::DefineProperties(Filer);
    // A value that is none (Null, unassigned) is what a new row holds.
    const Variant value = GetValue();
    DefineVariantProperty(
        Filer, "Value", [this] { return GetValue(); }, [this](const Variant& Value) { SetValue(Value); },
        !VarIsNull(value) && !VarIsEmpty(value), PutBack ? std::weak_ptr<void>(FAlive) : std::weak_ptr<void>());
}

void TcxCustomEditorRowProperties::DoGetDisplayText(int ARecord, String& AText)
{
    if (OnGetDisplayText) OnGetDisplayText(this, ARecord, AText);
}

void TcxCustomEditorRowProperties::SetOnGetEditProperties(TcxVerticalGridGetEditPropertiesEvent Value)
{
    // An empty event clears the container's handler altogether. A wrapper around nothing would
    // look like a handler and fail when called.
    if (!Value) {
        FEditContainer->OnGetEditProperties = nullptr;
        return;
    }
    // Adapts the container's event to the row's: the sender becomes these properties. Capturing
    // this is sound because the wrapper sits in a container that these properties own.
    FEditContainer->OnGetEditProperties = [this, Value](TcxCustomInplaceEditContainer*, void* Data,
                                                        TcxCustomEditProperties*& P) {
        // Data carries an index packed into a pointer, so 3 arrives as the address 3. It is
        // converted back through intptr_t, as a pointer can't be cast directly to a narrower int.
        Value(this, static_cast<int>(reinterpret_cast<intptr_t>(Data)), P);
    };
}

void TcxCustomEditorRowProperties::SetOnGetEditingProperties(TcxVerticalGridGetEditPropertiesEvent Value)
{
    if (!Value) {
        FEditContainer->OnGetEditingProperties = nullptr;
        return;
    }
    // Works like the wrapper in SetOnGetEditProperties, but for the properties used while the
    // value is being edited.
    FEditContainer->OnGetEditingProperties = [this, Value](TcxCustomInplaceEditContainer*, void* Data,
                                                           TcxCustomEditProperties*& P) {
        Value(this, static_cast<int>(reinterpret_cast<intptr_t>(Data)), P);
    };
}

void TcxCustomEditorRowProperties::Assign(TPersistent* Source)
{
    // Editor settings are copied only from another editor row's properties; any other source goes
    // on to the caption properties alone.
    if (auto* S = dynamic_cast<TcxCustomEditorRowProperties*>(Source))
        FEditContainer->Assign(S->GetEditContainer());
    TcxCaptionRowProperties::Assign(Source);
}

void TcxEditorRowProperties::Assign(TPersistent* Source)
{
    TcxCustomEditorRowProperties::Assign(Source);
    // The value is copied last, when the container has taken over its settings. SetValue drops it
    // if this row has no grid or no focused record to keep it.
    if (auto* S = dynamic_cast<TcxEditorRowProperties*>(Source)) SetValue(S->GetValue());
}

TcxCollectionItemEditorRowProperties::TcxCollectionItemEditorRowProperties(TCollection* Collection)
    : TcxCustomEditorRowProperties(Collection)
{
    auto* Owner = dynamic_cast<TcxMultiEditorRowProperties*>(FRow ? FRow->GetPropertiesObject() : nullptr);
    // Locked makes the collection's Update stop before it takes the focus from the row and lays it
    // out again. The guard releases it even if a step below throws.
    if (Owner) Owner->Locked = true;
    auto Unlock = guard::on_exit([Owner] {
        if (Owner) Owner->Locked = false;
    });
    // Set directly and not through SetWidth, so that an item still being built reports no change.
    FWidth = 50;
    // An item added to a row that is already in a grid has to join that grid by itself, since
    // SetVerticalGrid has run before the item existed.
    if (FRow && FRow->GetVerticalGrid()) GetEditContainer()->SetEditingControl(FRow->GetVerticalGrid());
    // The collection can't number an item before its constructor has run, so the item takes its
    // own index here.
    GetEditContainer()->CellIndex = GetIndex();
}

void TcxCollectionItemEditorRowProperties::SetWidth(int Value)
{
    // Raised to the minimum before the comparison: a width of 5 becomes 20, and if the width is 20
    // already, nothing is reported as changed.
    Value = std::max(Value, 20);
    if (FWidth == Value) return;
    FWidth = Value;
    Changed();
}

void TcxCollectionItemEditorRowProperties::Assign(TPersistent* Source)
{
    TcxCustomEditorRowProperties::Assign(Source);
    if (auto* S = dynamic_cast<TcxCollectionItemEditorRowProperties*>(Source)) {
        SetWidth(S->GetWidth());
        SetValue(S->GetValue());
    }
}

// ---- multi-editor row properties -----------------------------------------------------------

TcxEditorPropertiesCollection::TcxEditorPropertiesCollection(TcxCustomRow* ARow)
    : TCollection(ItemClassOf<TcxEditorRowItemProperties>()), FRow(ARow)
{
}

TcxEditorPropertiesCollection::~TcxEditorPropertiesCollection()
{
    // The items go while this object is still a TcxEditorPropertiesCollection, with FRow and its
    // own Update in place.
    Clear();
}

TPersistent* TcxEditorPropertiesCollection::GetOwner()
{
    return FRow ? FRow->GetPropertiesObject() : nullptr;
}

// Runs on each change of the collection, and in a fixed order: the numbering first, in every
// state, then the grid's editor, and last the focus and layout of the row unless the properties
// are locked.
void TcxEditorPropertiesCollection::Update(TCollectionItem*)
{
    // An item joins the collection before it is whole: it is numbered once
    // its own constructor has run.
    for (int I = 0; I < GetCount(); ++I)
        if (TcxCollectionItemEditorRowProperties* Item = GetItem(I)) Item->GetEditContainer()->CellIndex = I;
    TcxCustomVerticalGrid* Grid = FRow ? FRow->GetVerticalGrid() : nullptr;
    // While the grid is loading or being destroyed the numbering is all that is needed, and
    // touching its editor or focus would be too early or too late.
    if (!Grid || Grid->GetComponentState().Contains(csLoading) || Grid->IsBeingDestroyed()) return;
    // The open editor may belong to an item that has moved or gone, so it is closed even when the
    // properties are locked.
    Grid->HideEdit();
    auto* Properties = dynamic_cast<TcxMultiEditorRowProperties*>(FRow->GetPropertiesObject());
    if (Properties && Properties->Locked) return;
    // The focus is taken off the row because the cell that was focused may no longer exist under
    // its old index.
    if (Grid->GetFocusedRow() == FRow) Grid->SetFocusedRow(nullptr);
    FRow->Changed(false);
}

TcxMultiEditorRowProperties::TcxMultiEditorRowProperties(TcxCustomRow* ARow) : TcxCustomRowProperties(ARow)
{
    FEditors = std::make_unique<TcxEditorPropertiesCollection>(ARow);
    FSeparatorKind = skVertLine;
}

TcxMultiEditorRowProperties::~TcxMultiEditorRowProperties()
{
    // Set before the editors are released: an Update that still reaches these properties then
    // stops before it changes the focus or lays out a row that is going away.
    Locked = true;
    FEditors.reset();
}

void TcxMultiEditorRowProperties::SetFixed(bool Value)
{
    // The setters of this class report a change only when the value really differs, so Assign from
    // an equal source causes no layout through them.
    if (FFixed == Value) return;
    FFixed = Value;
    Changed();
}

void TcxMultiEditorRowProperties::SetSeparatorAlignmentVert(TcxAlignmentVert Value)
{
    if (FSeparatorAlignmentVert == Value) return;
    FSeparatorAlignmentVert = Value;
    Changed();
}

void TcxMultiEditorRowProperties::SetSeparatorKind(TSeparatorKind Value)
{
    if (FSeparatorKind == Value) return;
    FSeparatorKind = Value;
    Changed();
}

void TcxMultiEditorRowProperties::SetSeparatorString(const String& Value)
{
    if (FSeparatorString == Value) return;
    FSeparatorString = Value;
    Changed();
}

void TcxMultiEditorRowProperties::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxMultiEditorRowProperties*>(Source);
    if (!S) {
        TcxCustomRowProperties::Assign(Source);
        return;
    }
    // Copied through the setters, so each difference is reported to the row. The editors come last
    // and are replaced as a whole by the collection's own Assign.
    SetSeparatorAlignmentVert(S->FSeparatorAlignmentVert);
    SetSeparatorKind(S->FSeparatorKind);
    SetSeparatorString(S->FSeparatorString);
    SetFixed(S->FFixed);
    FEditors->Assign(S->FEditors.get());
}

// ---- the rows --------------------------------------------------------------------------------

TcxCustomRowProperties* TcxCustomEditorRow::CreateProperties()
{
    return new TcxEditorRowProperties(this);
}

TcxCustomEditorRow::~TcxCustomEditorRow()
{
    // The row leaves the tree first, so that the layout its value's leaving
    // causes no longer shows it; the value leaves while the row is whole.
    if (FParent) FParent->Remove(this);
    // A container without an editing control has left the grid and its data. The properties are
    // tested first, as they may not exist.
    if (GetProperties()) GetProperties()->GetEditContainer()->SetEditingControl(nullptr);
}

bool TcxCustomEditorRow::CanFocus()
{
    // Both the row's options and those of its value must allow focus.
    return FOptions->GetFocusing() && GetProperties()->GetOptions()->GetFocusing();
}

int TcxCustomEditorRow::GetDefaultHeight()
{
    return TcxCustomRow::GetDefaultHeight();
}

TcxCustomInplaceEditContainer* TcxCustomEditorRow::GetEditContainer(int)
{
    // The row has a single value, so the index is ignored.
    return GetProperties()->GetEditContainer();
}

void TcxCustomEditorRow::SetVerticalGrid(TcxCustomVerticalGrid* Value)
{
    // The row joins the grid before its value does, so that the container finds the row's grid
    // already set when it is connected. A null grid disconnects the value in the same way.
    TcxCustomRow::SetVerticalGrid(Value);
    if (GetProperties()) GetProperties()->GetEditContainer()->SetEditingControl(Value);
}

TcxCustomRowProperties* TcxCustomMultiEditorRow::CreateProperties()
{
    return new TcxMultiEditorRowProperties(this);
}

TcxCustomMultiEditorRow::~TcxCustomMultiEditorRow()
{
    // Leaves the tree before its values are disconnected, for the same reason as in the destructor
    // of the single-editor row.
    if (FParent) FParent->Remove(this);
    if (GetProperties())
        for (int I = 0; I < GetProperties()->GetEditors()->GetCount(); ++I)
            if (auto* Item = GetProperties()->GetEditors()->GetItem(I)) Item->GetEditContainer()->SetEditingControl(nullptr);
}

bool TcxCustomMultiEditorRow::CanFocus()
{
    if (!FOptions->GetFocusing()) return false;
    TcxEditorPropertiesCollection* Editors = GetProperties()->GetEditors();
    // One focusable value is enough for the row to take the focus. A row without editors can't be
    // focused at all.
    for (int I = 0; I < Editors->GetCount(); ++I)
        if (Editors->GetItem(I) && Editors->GetItem(I)->GetOptions()->GetFocusing()) return true;
    return false;
}

int TcxCustomMultiEditorRow::GetDefaultHeight()
{
    return TcxCustomRow::GetDefaultHeight();
}

TcxCustomInplaceEditContainer* TcxCustomMultiEditorRow::GetEditContainer(int Index)
{
    TcxEditorPropertiesCollection* Editors = GetProperties()->GetEditors();
    // An index outside the collection gives nullptr: with 3 editors, indexes 0 to 2 are looked up
    // and 3 is not. An item that is not yet whole can also give nullptr, so callers have to test
    // the result.
    TcxCollectionItemEditorRowProperties* Item = Index >= 0 && Index < Editors->GetCount() ? Editors->GetItem(Index) : nullptr;
    return Item ? Item->GetEditContainer() : nullptr;
}

int TcxCustomMultiEditorRow::GetEditContainerCount()
{
    return GetProperties()->GetEditors()->GetCount();
}

void TcxCustomMultiEditorRow::SetVerticalGrid(TcxCustomVerticalGrid* Value)
{
    TcxCustomRow::SetVerticalGrid(Value);
    // The grid can be set when the row has no properties; there are no values to connect then.
    if (!GetProperties()) return;
    TcxEditorPropertiesCollection* Editors = GetProperties()->GetEditors();
    // Connects the items present now. Those added later connect themselves in their own
    // constructor.
    for (int I = 0; I < Editors->GetCount(); ++I)
        if (auto* Item = Editors->GetItem(I)) Item->GetEditContainer()->SetEditingControl(Value);
}
