// The data link, the value source over a field and the data-aware edit.
#include "ui/extra/oldedit/dxDBEdit.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

// ---- TdxEditDataLink -------------------------------------------------------------------------

void TdxEditDataLink::UpdateField()
{
    // Cleared first, so a closed link, an empty name or a lookup that throws leaves no field
    // instead of the previous one.
    FField = nullptr;
    if (GetActive() && !FFieldName.empty()) FField = GetDataSet()->FieldByName(FFieldName);
}

// The new name takes effect in steps: the field is resolved again, an open link announces itself
// as if just activated, then the edit state and the whole record are refreshed. The last step also
// drops the modified mark, so an edit begun under the old name is no longer pending.
void TdxEditDataLink::SetFieldName(const String& Value)
{
    if (Value == FFieldName) return;   // letter case counts here
    FFieldName = Value;
    UpdateField();
    if (GetActive()) ActiveChanged();
    EditingChanged();
    RecordChanged(nullptr);
}

// The field is resolved before the handler runs, because whatever the handler reads through the
// definition comes from FField.
void TdxEditDataLink::ActiveChanged()
{
    UpdateField();
    if (FDefinition && FDefinition->OnActiveChanged) FDefinition->OnActiveChanged();
}

void TdxEditDataLink::EditingChanged()
{
    if (FDefinition && FDefinition->OnEditingChanged) FDefinition->OnEditingChanged();
    // Leaving edit mode ends any pending change. The mark falls only after the handler has run, so
    // the handler can still see it.
    if (!GetEditing()) FModified = false;
}

void TdxEditDataLink::FocusControl(TField** Field)
{
    // Requests for another field are ignored, as are calls with a null pointer at either level, so
    // two links on one data set do not both react.
    if (!Field || !*Field || *Field != FField || !FDefinition || !FDefinition->OnFocusControl) return;
    bool done = false;
    FDefinition->OnFocusControl(done);
    // Nulling the caller's pointer reports the request as taken; if the handler leaves done false,
    // the pointer stays as it was.
    if (done) *Field = nullptr;
}

void TdxEditDataLink::LayoutChanged()
{
    // A layout change may have replaced the data set's field objects, so the old pointer must not
    // be used until it is looked up again.
    UpdateField();
    if (FDefinition && FDefinition->OnLayoutChanged) FDefinition->OnLayoutChanged();
    FModified = false;
}

// A null Field stands for the whole record: it runs the layout handler and then the data handler.
// A change to the bound field runs the data handler alone, and another field's change returns
// before touching the modified mark.
void TdxEditDataLink::RecordChanged(TField* Field)
{
    if (Field && Field != FField) return;
    if (FDefinition) {
        if (!Field && FDefinition->OnLayoutChanged) FDefinition->OnLayoutChanged();
        if (FDefinition->OnDataChanged) FDefinition->OnDataChanged();
    }
    FModified = false;
}

void TdxEditDataLink::UpdateData()
{
    // Without the mark nothing is written, so merely visiting a record does not store its text
    // again.
    if (!FModified) return;
    if (FField && FDefinition && FDefinition->OnUpdateData) FDefinition->OnUpdateData();
    // Cleared after the handler, so a handler that throws leaves the change pending.
    FModified = false;
}

// ---- TdxEditDBNotification ---------------------------------------------------------------------

void TdxEditDBNotification::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Only the removal of the source in use matters. Detaching through SetDataSource also makes
    // the link let go of it, so no pointer to a destroyed source stays behind.
    if (Operation == opRemove && FDefinition && AComponent != nullptr && AComponent == FDefinition->GetDataSource())
        FDefinition->SetDataSource(nullptr);
}

// ---- TdxEditDBDataDefinition -------------------------------------------------------------------

TdxEditDBDataDefinition::TdxEditDBDataDefinition()
    : FDataLink(std::make_unique<TdxEditDataLink>(this)), FNotification(std::make_unique<TdxEditDBNotification>(this))
{
}

TdxEditDBDataDefinition::~TdxEditDBDataDefinition()
{
    // The source must forget the notification object before that object is freed, or it would
    // later notify a dead component.
    if (TDataSource* source = GetDataSource()) source->RemoveFreeNotification(FNotification.get());
    // The notification object goes before the link because its handler asks the definition for the
    // data source, and that answer comes from the link.
    FNotification.reset();
    FDataLink.reset();
}

void TdxEditDBDataDefinition::SetDataSource(TDataSource* Value)
{
    TDataSource* old = GetDataSource();
    // Passing the same source again skips the removal and only registers once more.
    if (old && old != Value) old->RemoveFreeNotification(FNotification.get());
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(FNotification.get());
}

// Copies the binding only; the event handlers remain the target's own. The source is set before
// the field name, so the new name is resolved against the new source's data set.
void TdxEditDBDataDefinition::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TdxEditDBDataDefinition*>(Source);
    if (!other) {
        TdxEditDataDefinition::Assign(Source);
        return;
    }
    SetDataSource(other->GetDataSource());
    SetDataField(other->GetDataField());
}

bool AllKeyFieldsModifiable(TField* Field)
{
    if (!Field || !Field->GetDataSet()) return false;
    std::vector<TField*> keys;
    Field->GetDataSet()->GetFieldList(keys, Field->KeyFields);
    // Without this test an empty key list would pass the loop below and count as modifiable.
    if (keys.empty()) return false;
    for (TField* k : keys)
        if (!k->CanModify()) return false;
    return true;
}

// This is more than a query: it tries to put the data set into edit mode and, on success, marks
// the link modified so that UpdateData will later write the value. A lookup field that cannot be
// modified itself still qualifies through its key fields.
bool TdxEditDBDataDefinition::CanEditModify()
{
    TField* f = GetField();
    if (!f) return false;
    if (!f->CanModify() && !(f->GetLookup() && AllKeyFieldsModifiable(f))) return false;
    FDataLink->Edit();
    // Asked after the attempt, since Edit may leave the data set as it was, for instance when the
    // source does not allow editing.
    const bool editing = FDataLink->GetEditing();
    if (editing) FDataLink->MarkModified();
    return editing;
}

TAlignment TdxEditDBDataDefinition::GetAlignment() { return GetField() ? GetField()->GetAlignment() : taLeftJustify; }

String TdxEditDBDataDefinition::GetDisplayFormat()
{
    TField* f = GetField();
    if (!f) return String();
    if (auto* n = dynamic_cast<TNumericField*>(f)) return n->GetDisplayFormat();
    return f->GetAsString();
}

void TdxEditDBDataDefinition::GetDisplayValue(Variant& Value)
{
    Value = GetField() ? Variant(GetField()->GetDisplayText()) : Variant(String());
}

// Only text fields limit the length: an ftString field of size 20 gives 20, while an integer field
// or no field gives 0, which means no limit.
int TdxEditDBDataDefinition::GetMaxLength()
{
    TField* f = GetField();
    return f && (f->GetDataType() == ftString || f->GetDataType() == ftWideString) ? f->GetSize() : 0;
}

String TdxEditDBDataDefinition::GetEditMask() { return GetField() ? GetField()->GetEditMask() : String(); }

void TdxEditDBDataDefinition::GetEditValue(Variant& Value)
{
    TField* f = GetField();
    if (!f) {
        Value = Variant(String());
        return;
    }
    // A boolean is handed over as the field's own text, so the editor receives a word to show and
    // not a raw true or false.
    Value = f->GetDataType() == ftBoolean ? Variant(f->GetAsString()) : f->GetValue();
}

bool TdxEditDBDataDefinition::GetRequired() { return GetField() && GetField()->Required; }

bool TdxEditDBDataDefinition::IsEditable() { return GetField() && !IsReadOnly(); }

bool TdxEditDBDataDefinition::IsFloatValue()
{
    TField* f = GetField();
    return f && (f->GetDataType() == ftFloat || f->GetDataType() == ftCurrency || f->GetDataType() == ftBCD);
}

// No field counts as read-only, which also makes IsEditable false for an unbound edit.
bool TdxEditDBDataDefinition::IsReadOnly()
{
    TField* f = GetField();
    return !f || !f->CanModify() || FDataLink->GetReadOnly();
}

bool TdxEditDBDataDefinition::IsValidChar(char32_t Key) { return !GetField() || GetField()->IsValidChar(Key); }

void TdxEditDBDataDefinition::SetEditValue(const Variant& Value)
{
    TField* f = GetField();
    if (!f) return;
    // Text and typed values part here: the string "12" goes through SetText to be converted by the
    // field, while an integer 12 goes straight to SetValue.
    if (Value.Target().VarType() == varString || Value.Target().VarType() == varOleStr)
        f->SetText(VarToStr(Value));   // the field's own conversion, an empty text clears it
    else
        f->SetValue(Value);
}

void TdxEditDBDataDefinition::UpdateRecord()
{
    if (GetField()) FDataLink->UpdateRecord();
}

// ---- the edit ------------------------------------------------------------------------------------

TCustomdxDBEdit::TCustomdxDBEdit(TComponent* AOwner) : TCustomdxEdit(AOwner)
{
    // A virtual call made from a base constructor would not reach this class's
    // CreateDataDefinition, so the definition is set up from this body.
    InitDataDefinition();
    // Without this the control's name would be taken as its text, and here the text belongs to the
    // field.
    ControlStyle -= csSetCaption;
    ControlStyle += csReplicatable;
}

std::unique_ptr<TdxEditDataDefinition> TCustomdxDBEdit::CreateDataDefinition()
{
    return std::make_unique<TdxEditDBDataDefinition>();
}

// Throws for a missing definition as well as for one of another type, since the cast yields null
// in both cases; callers may use the result unchecked.
TdxEditDBDataDefinition* TCustomdxDBEdit::GetDBDataDefinition() const
{
    auto* d = dynamic_cast<TdxEditDBDataDefinition*>(GetDataDefinition());
    if (!d) throw EInvalidCast("Invalid class typecast");
    return d;
}

void TCustomdxDBEdit::Dispatch(TMessage& Message)
{
    // The definition is tested first because GetDBDataDefinition throws on null. The link's
    // address travels as an integer in Result, the link stays owned by the definition, and the
    // base class does not see the message.
    if (Message.Msg == CM_GETDATALINK && GetDataDefinition()) {
        Message.Result = reinterpret_cast<LRESULT>(GetDBDataDefinition()->GetDataLink());
        return;
    }
    TCustomdxEdit::Dispatch(Message);
}

// ---- TdxDBEdit ---------------------------------------------------------------------------------

namespace {

// What a form stream keeps of a data-aware edit. Alignment, maximum length
// and read-only are kept only when set on purpose: otherwise the field
// bound decides them.
void PublishDBEdit()
{
    using E = TdxDBEdit;
    // With the default withdrawn, the flag bit alone decides. A MaxLength of 0 is written when its
    // bit is set, although 0 is also the default given when publishing.
    const auto onPurpose = [](TPropInfo& Info, uint8_t Flag) {
        Info.HasDefault = false;
        Info.Stored = [Flag](TObject& O) { return (static_cast<E&>(O).GetStoredValues() & Flag) != 0; };
    };
    // The text comes from the field, and the editor sizes itself where it
    // stands; it draws its own border and is no place to dock.
    UnpublishControlProps<E>({"Align", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BiDiMode",
                              "Caption", "DockSite", "Hint", "ParentBiDiMode", "UseDockManager"});
    static const TEnumNames imeModes = {"imDisable", "imClose", "imOpen",  "imDontCare", "imSAlpha",   "imAlpha",
                                        "imHira",    "imSKata", "imKata",  "imChinese",  "imSHanguel", "imHanguel"};
    PublishField<E>("DragCursor", &TControl::DragCursor, TCursor(crDrag));
    PublishEnum<E>("ImeMode", &TWinControl::GetImeMode, &TWinControl::SetImeMode, imDontCare, imeModes);
    PublishField<E>("ImeName", &TWinControl::ImeName, String());
    PublishTabStop<E>(true);
    static const TEnumNames alignments = {"taLeftJustify", "taRightJustify", "taCenter"};
    static const TEnumNames cases = {"ecNormal", "ecUpperCase", "ecLowerCase"};
    onPurpose(PublishEnum<E>("Alignment", &E::GetAlignment, &E::SetAlignment, taLeftJustify, alignments),
              dxStoredAlignment);
    PublishField<E>("AutoSelect", &TCustomEdit::AutoSelect, true);
    PublishBool<E>("AutoSize", &E::GetAutoSize, &E::SetAutoSize, true);
    PublishEnum<E>("CharCase", &E::GetCharCase, &E::SetCharCase, ecNormal, cases);
    PublishStr<E>("DataField", &E::GetDataField, &E::SetDataField);
    PublishReference<E, TDataSource>("DataSource", &E::GetDataSource, &E::SetDataSource);
    PublishField<E>("HideSelection", &TCustomEdit::HideSelection, true);
    onPurpose(PublishOrd<E>("MaxLength", &E::GetMaxLength, &E::SetMaxLength, 0), dxStoredMaxLength);
    PublishOrd<E>("PasswordChar", &E::GetPasswordChar, &E::SetPasswordChar, 0);
    onPurpose(PublishBool<E>("ReadOnly", &E::GetReadOnly, &E::SetReadOnly, false), dxStoredReadOnly);
    PublishObject<E>("Style", &E::GetStyle);
    PublishReference<E, TdxEditStyleController>("StyleController", &E::GetStyleController, &E::SetStyleController);
}

}  // namespace

TdxDBEdit::TdxDBEdit(TComponent* AOwner) : TCustomdxDBEdit(AOwner)
{
    // The static initialiser publishes the properties once, when the first edit is built; later
    // constructions skip it.
    static const bool published = (PublishDBEdit(), true);
    (void)published;
}
