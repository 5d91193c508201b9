/*
 * Prepares the editors in which filter values are edited, and translates between a condition's
 * operators and the kinds its criteria store. A registry leads from a column's properties class to
 * a helper, which names the editor class and the operators on offer and moves values in and out.
 * AcquireValueEditor gets and prepares an editor, WriteEditorValue fills it, ReadEditorValue takes
 * the result, and ValidateFilterValue accepts or refuses it. StartFilterHelpers must run before
 * helpers can be found; StopFilterHelpers removes the same registrations and frees the shared
 * controller once it is empty.
 */
#include "ui/grid/filter/cxFilterControlUtils.h"

#include <map>
#include <memory>

#include "ui/data/cxDataStorage.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxLocalizer.h"

// ---- operators -------------------------------------------------------------------------

void GetFilterOperatorCaption(TcxConditionOperator AOperator, String& AText)
{
    // Indexed by the operator's numeric value, so the entries must follow the enum's order, as
    // those of KindOfOperator do. Position 7, for example, is 相似 here and ckLike there. A new
    // operator needs an entry in both.
    static const char* const Captions[cxConditionOperatorCount] = {
        "", "等于", "不等于", "小于", "小于等于", "大于", "大于等于", "相似", "不相似", "为空", "不为空",
        "在...之间", "不在...之间", "在...之中", "不在...之中", "昨天", "今天", "明天", "上一周", "上一月",
        "上一年", "本周", "本月", "本年", "下一周", "下一月", "下一年",
    };
    const int Index = static_cast<int>(AOperator);
    // Value 0 and numbers outside the table give an empty text, so the array is never read out of
    // range.
    if (Index <= 0 || Index >= cxConditionOperatorCount) {
        AText.clear();
        return;
    }
    AText = GetLocalizedString(Captions[Index]);
}

namespace {

// The one table both directions read: the condition kind of each operator.
// Blank and not blank are equal and not equal with a null value.
constexpr TcxFilterConditionKind KindOfOperator[cxConditionOperatorCount] = {
    ckEqual,      ckEqual,      ckNotEqual,  ckLess,     ckLessEqual, ckGreater,   ckGreaterEqual,
    ckLike,       ckNotLike,    ckEqual,     ckNotEqual, ckBetween,   ckNotBetween, ckInList,
    ckNotInList,  ckYesterday,  ckToday,     ckTomorrow, ckLastWeek,  ckLastMonth, ckLastYear,
    ckThisWeek,   ckThisMonth,  ckThisYear,  ckNextWeek, ckNextMonth, ckNextYear,
};

}  // namespace

// Blank and equal both give ckEqual, so the kind alone does not bring the operator back; the null
// value has to go with it. A number outside the table also counts as ckEqual.
TcxFilterConditionKind OperatorToCriteriaKind(TcxConditionOperator AOperator)
{
    const int Index = static_cast<int>(AOperator);
    return Index >= 0 && Index < cxConditionOperatorCount ? KindOfOperator[Index] : ckEqual;
}

// The way back from OperatorToCriteriaKind, with the value deciding where two operators share a
// kind: ckEqual with a null value gives coBlank, and with another value coEqual.
TcxConditionOperator CriteriaKindToOperator(TcxFilterConditionKind AKind, bool AValueIsNull)
{
    // These two kinds are not in the table and are settled here, whatever the value is.
    if (AKind == ckNull) return coBlank;
    if (AKind == ckNotNull) return coNotBlank;
    // Stays in force for a kind the table does not hold, which then ends as coEqual, or as coBlank
    // with a null value.
    TcxConditionOperator Result = coEqual;
    // The first operator of each kind: blank and not blank come only from a null value.
    for (int Op = coEqual; Op < cxConditionOperatorCount; ++Op) {
        if (Op == coBlank || Op == coNotBlank) continue;
        if (KindOfOperator[Op] == AKind) {
            Result = static_cast<TcxConditionOperator>(Op);
            break;
        }
    }
    // Null changes equal and not equal only: ckLess with a null value stays coLess.
    if (AValueIsNull) {
        if (Result == coEqual) return coBlank;
        if (Result == coNotEqual) return coNotBlank;
    }
    return Result;
}

// ---- the base helper ---------------------------------------------------------------------

namespace {

bool IsStringType(TcxValueTypeClass AValueType) { return AValueType && AValueType->IsString(); }

// A missing value type counts as not being a string, so it loses the like pair too.
TcxConditionOperators WithoutLikeUnlessString(TcxConditionOperators ASet, TcxValueTypeClass AValueType)
{
    if (!IsStringType(AValueType)) ASet -= OperatorSetOf(cxOperatorSets::LikePair);
    return ASet;
}

// A column with a mask gets no like pair even when its type is string. Properties that are null or
// of a class without masks count as unmasked.
TcxConditionOperators WithLikeWhenUnmaskedString(TcxConditionOperators ASet, TcxCustomEditProperties* AItemProperties,
                                                 TcxValueTypeClass AValueType)
{
    auto* Mask = dynamic_cast<TcxCustomMaskEditProperties*>(AItemProperties);
    const bool Masked = Mask && Mask->IsMasked();
    if (!Masked && IsStringType(AValueType)) ASet += OperatorSetOf(cxOperatorSets::LikePair);
    return ASet;
}

TcxConditionOperators ExtendedOr(bool AExtended, uint32_t AExtendedSet, uint32_t ABasicSet)
{
    return OperatorSetOf(AExtended ? AExtendedSet : ABasicSet);
}

}  // namespace

// Must run after Assign, which copies the column's settings into the value editor and could bring
// its handlers back. Null is accepted.
void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const
{
    if (!AProperties) return;
    // The value editor edits a condition, not a record: the column's own
    // handlers must not run for it. Closing a popup stays handled.
    AProperties->OnButtonClick = nullptr;
    AProperties->OnChange = nullptr;
    AProperties->OnEditValueChanged = nullptr;
    AProperties->OnValidate = nullptr;
}

// The editor's own properties decide about the buttons, not the column's: drop-down and spin
// editors keep them, and others lose those that Assign copied.
void TcxCustomFilterEditHelper::InitializeValueEditor(TcxCustomEdit* AValueEditor,
                                                      TcxCustomEditProperties* AItemProperties) const
{
    TcxCustomEditProperties* Properties = AValueEditor->GetActiveProperties();
    PrepareValueProperties(Properties, AItemProperties, HasEditButtons(Properties));
}

// By default the column's provider is kept; a helper that answers false has PrepareValueProperties
// set it to null.
bool TcxCustomFilterEditHelper::KeepsDefaultValuesProvider(TcxCustomEditProperties*) const { return true; }

bool TcxCustomFilterEditHelper::HasEditButtons(TcxCustomEditProperties* AProperties) const
{
    return dynamic_cast<TcxCustomDropDownEditProperties*>(AProperties) ||
           dynamic_cast<TcxCustomSpinEditProperties*>(AProperties);
}

// The text is formatted by the column's properties, so the condition shows the value as the column
// does and not as the editor does.
void TcxCustomFilterEditHelper::ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                                                String& ADisplayText, Variant& AValue) const
{
    AValue = AValueEditor->GetEditValue();
    AItemProperties->FormatDisplayText(AValue, ADisplayText);
}

// Takes the like pair out for types that are not strings, in basic and extended mode alike.
TcxConditionOperators TcxCustomFilterEditHelper::GetOperatorSet(TcxCustomEditProperties*,
                                                                TcxValueTypeClass AValueType, bool AExtended) const
{
    return WithoutLikeUnlessString(ExtendedOr(AExtended, cxOperatorSets::Extended, cxOperatorSets::Basic), AValueType);
}

// The common part of the preparation. The helpers below call their parent's version first and then
// change single settings; those for check boxes and radio groups do without it and build a list of
// choices.
void TcxCustomFilterEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                       TcxCustomEditProperties* AItemProperties,
                                                       bool AKeepButtons) const
{
    // Assign has to come first, because it copies the column's settings over the editor's and
    // would undo the changes made below.
    AValueProperties->Assign(AItemProperties);
    AValueProperties->GetAlignment()->SetHorz(taLeftJustify);
    AValueProperties->GetAlignment()->SetVert(taTopJustify);
    AValueProperties->BeepOnError = false;
    if (!AKeepButtons) AValueProperties->GetButtons()->Clear();
    // A column that cannot be edited can still be filtered by, so its value editor has to accept
    // input.
    AValueProperties->SetReadOnly(false);
    AValueProperties->ValidateOnEnter = true;
    if (!KeepsDefaultValuesProvider(AItemProperties)) AValueProperties->SetDefaultValuesProvider(nullptr);
    ClearPropertiesEvents(AValueProperties);
}

// AValue goes by reference, so the type can convert it while checking it. The caller must go on
// with the value as it comes back.
bool TcxCustomFilterEditHelper::CheckValue(TcxValueTypeClass AValueType, Variant& AValue) const
{
    return AValueType->CoerceValue(AValue);
}

// Writes nothing. The text helper overrides it to set the edit value, the check box and radio
// group helpers to select a choice.
void TcxCustomFilterEditHelper::WriteEditorValue(TcxCustomEdit*, TcxCustomEditProperties*, const Variant&) const {}

namespace {

// Pairs the function that makes an editor with its properties class. AcquireValueEditor uses the
// class to ask a list for an editor and the function when there is no list.
template <typename TEdit, typename TProperties>
TcxFilterValueEditClass FilterValueEditClassOf()
{
    return {&NewEditOf<TEdit>, ClassOf<TProperties>()};
}

}  // namespace

// ---- text-based helpers --------------------------------------------------------------------

TcxFilterValueEditClass TcxFilterTextEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxTextEdit, TcxTextEditProperties>();
}

void TcxFilterTextEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const
{
    TcxCustomFilterEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Text = dynamic_cast<TcxCustomTextEditProperties*>(AValueProperties);
    // Without text settings the base preparation stands alone. The helpers below test the cast to
    // their own properties in the same way.
    if (!Text) return;
    Text->SetAutoSelect(true);
    Text->SetHideSelection(true);
    Text->SetViewStyle(vsNormal);
}

void TcxFilterTextEditHelper::WriteEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties*,
                                               const Variant& AValue) const
{
    AValueEditor->SetEditValue(AValue);
}

// Neither the value type nor AExtended matters: a memo offers the same text search operators in
// both modes.
TcxConditionOperators TcxFilterMemoHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass, bool) const
{
    return OperatorSetOf(cxOperatorSets::TextSearch);
}

TcxFilterValueEditClass TcxFilterMaskEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxMaskEdit, TcxMaskEditProperties>();
}

// Built up in steps: the basic set without like, the like pair for a string column without a mask,
// then between and the lists in extended mode. A masked string column in extended mode thus gets
// the ranges and lists, but no like.
TcxConditionOperators TcxFilterMaskEditHelper::GetOperatorSet(TcxCustomEditProperties* AItemProperties,
                                                              TcxValueTypeClass AValueType, bool AExtended) const
{
    TcxConditionOperators Result =
        WithLikeWhenUnmaskedString(OperatorSetOf(cxOperatorSets::BasicNoLike), AItemProperties, AValueType);
    if (AExtended) Result += OperatorSetOf(cxOperatorSets::BetweenAndLists);
    return Result;
}

void TcxFilterMaskEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const
{
    TcxFilterTextEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Value = dynamic_cast<TcxCustomMaskEditProperties*>(AValueProperties);
    if (!Value) return;
    // A regular expression must match the whole text as typed, but a filter
    // value is typed a piece at a time.
    auto* Item = dynamic_cast<TcxCustomMaskEditProperties*>(AItemProperties);
    // The kind is read from the column's own properties; other mask kinds stay as Assign copied
    // them.
    if (Item && Item->GetMaskKind() == emkRegExpr) Value->SetMaskKind(emkRegExprEx);
    // Replaces the True set by the text helper: the text is selected on entry only when there is
    // no mask. IsMasked is asked after the mask kind is settled.
    Value->SetAutoSelect(!Value->IsMasked());
}

TcxFilterValueEditClass TcxFilterComboBoxHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxComboBox, TcxComboBoxProperties>();
}

void TcxFilterComboBoxHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const
{
    TcxFilterMaskEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Combo = dynamic_cast<TcxCustomComboBoxProperties*>(AValueProperties);
    if (!Combo) return;
    // A glyph copied from the column is dropped from the first button. The count is tested because
    // there may be no buttons, for instance after a preparation without AKeepButtons.
    if (Combo->GetButtons()->GetCount() > 0) Combo->GetButtons()->GetItem(0)->SetGlyph(nullptr);
    Combo->SetDropDownRows(8);
    // Text that is not in the list can be typed too. The image and lookup helpers replace this
    // with a fixed list.
    Combo->SetDropDownListStyle(lsEditList);
    Combo->ImmediateDropDown = false;
    Combo->SetPopupAlignment(taLeftJustify);
    Combo->Revertable = false;
}

TcxFilterValueEditClass TcxFilterImageComboBoxHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxImageComboBox, TcxImageComboBoxProperties>();
}

// Its values are picked and not typed, so equality is offered, with the lists added in extended
// mode.
TcxConditionOperators TcxFilterImageComboBoxHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                   bool AExtended) const
{
    return ExtendedOr(AExtended, cxOperatorSets::EqualityAndLists, cxOperatorSets::Equality);
}

void TcxFilterImageComboBoxHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                          TcxCustomEditProperties* AItemProperties,
                                                          bool AKeepButtons) const
{
    TcxFilterComboBoxHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Image = dynamic_cast<TcxCustomImageComboBoxProperties*>(AValueProperties);
    if (!Image) return;
    // These lines reverse what the combo preparation has just set, so they must come after it:
    // entries are picked from a fixed list, which drops down at once.
    Image->SetDropDownListStyle(lsFixedList);
    Image->ImmediateDropDown = true;
    Image->SetShowDescriptions(true);
}

TcxFilterValueEditClass TcxFilterLookupComboBoxHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxLookupComboBox, TcxLookupComboBoxProperties>();
}

// The provider stays only for a lookup that is defined by a lookup field. For other lookups, and
// for properties that are no lookup at all, the base preparation sets it to null.
bool TcxFilterLookupComboBoxHelper::KeepsDefaultValuesProvider(TcxCustomEditProperties* AItemProperties) const
{
    auto* Lookup = dynamic_cast<TcxCustomLookupEditProperties*>(AItemProperties);
    return Lookup && Lookup->IsDefinedByLookupField();
}

// AExtended is ignored: unlike an image combo, a lookup offers no lists of values in extended
// mode.
TcxConditionOperators TcxFilterLookupComboBoxHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                    bool) const
{
    return OperatorSetOf(cxOperatorSets::Equality);
}

void TcxFilterLookupComboBoxHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                           TcxCustomEditProperties* AItemProperties,
                                                           bool AKeepButtons) const
{
    TcxFilterComboBoxHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Lookup = dynamic_cast<TcxCustomLookupEditProperties*>(AValueProperties);
    if (!Lookup) return;
    // Set after the combo preparation, which would otherwise leave the list style at lsEditList.
    Lookup->SetDropDownAutoSize(true);
    Lookup->SetDropDownListStyle(lsFixedList);
    Lookup->SetDropDownSizeable(true);
    Lookup->SetIncrementalFiltering(true);
}

// The column may store a key, so the text is looked up through the editor's own lookup data and
// not formatted from the value. Without lookup data the text is empty, but the value is still
// returned.
void TcxFilterLookupComboBoxHelper::ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties*,
                                                    String& ADisplayText, Variant& AValue) const
{
    AValue = AValueEditor->GetEditValue();
    auto* Text = dynamic_cast<TcxCustomTextEdit*>(AValueEditor);
    IcxTextEditLookupData* Lookup = Text ? Text->GetILookupData() : nullptr;
    ADisplayText = Lookup ? Lookup->GetDisplayText(AValue) : String();
}

TcxFilterValueEditClass TcxFilterCalcEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxCalcEdit, TcxCalcEditProperties>();
}

// There is no like in either mode; spin and currency columns use the same two sets.
TcxConditionOperators TcxFilterCalcEditHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                              bool AExtended) const
{
    return ExtendedOr(AExtended, cxOperatorSets::ExtendedNoLike, cxOperatorSets::BasicNoLike);
}

void TcxFilterCalcEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const
{
    TcxFilterMaskEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    if (auto* Calc = dynamic_cast<TcxCustomCalcEditProperties*>(AValueProperties)) Calc->SetQuickClose(true);
}

TcxFilterValueEditClass TcxFilterDateEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxDateEdit, TcxDateEditProperties>();
}

// The date set serves extended mode only. In basic mode a date column offers the same operators as
// a number column.
TcxConditionOperators TcxFilterDateEditHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                              bool AExtended) const
{
    return ExtendedOr(AExtended, cxOperatorSets::DatesExtended, cxOperatorSets::BasicNoLike);
}

void TcxFilterDateEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const
{
    TcxFilterMaskEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Date = dynamic_cast<TcxCustomDateEditProperties*>(AValueProperties);
    if (!Date) return;
    // Set whatever the column allows: the Clear and Today buttons are there, input that is not a
    // date becomes null, and the time of day is kept with the date.
    Date->SetDateButtons(TDateButtons{btnClear, btnToday});
    Date->SetDateOnError(deNull);
    Date->SetInputKind(ikRegExpr);
    Date->SetSaveTime(true);
}

TcxFilterValueEditClass TcxFilterSpinEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxSpinEdit, TcxSpinEditProperties>();
}

TcxConditionOperators TcxFilterSpinEditHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                              bool AExtended) const
{
    return ExtendedOr(AExtended, cxOperatorSets::ExtendedNoLike, cxOperatorSets::BasicNoLike);
}

void TcxFilterSpinEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const
{
    TcxFilterMaskEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    // A column may let its value change through the buttons only; a filter value can be typed as
    // well.
    if (auto* Spin = dynamic_cast<TcxCustomSpinEditProperties*>(AValueProperties)) Spin->CanEdit = true;
}

TcxFilterValueEditClass TcxFilterTimeEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxTimeEdit, TcxTimeEditProperties>();
}

// The editor may have served another condition before, so its time is set to zero here, before the
// caller writes the condition's value.
void TcxFilterTimeEditHelper::InitializeValueEditor(TcxCustomEdit* AValueEditor,
                                                    TcxCustomEditProperties* AItemProperties) const
{
    TcxFilterSpinEditHelper::InitializeValueEditor(AValueEditor, AItemProperties);
    if (auto* Time = dynamic_cast<TcxCustomTimeEdit*>(AValueEditor)) Time->SetTime(0);
}

TcxFilterValueEditClass TcxFilterCurrencyEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxCurrencyEdit, TcxCurrencyEditProperties>();
}

TcxConditionOperators TcxFilterCurrencyEditHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                  bool AExtended) const
{
    return ExtendedOr(AExtended, cxOperatorSets::ExtendedNoLike, cxOperatorSets::BasicNoLike);
}

void TcxFilterCurrencyEditHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                         TcxCustomEditProperties* AItemProperties,
                                                         bool AKeepButtons) const
{
    // Built on the text preparation and not the mask one, so no mask kind is changed here. The
    // limits and null settings copied from the column are replaced below.
    TcxFilterTextEditHelper::PrepareValueProperties(AValueProperties, AItemProperties, AKeepButtons);
    auto* Currency = dynamic_cast<TcxCustomCurrencyEditProperties*>(AValueProperties);
    if (!Currency) return;
    // Any amount can be a filter value, and none at all.
    Currency->SetMinValue(0);
    Currency->SetMaxValue(0);
    Currency->SetNullable(true);
    Currency->SetNullString(String());
}

TcxFilterValueEditClass TcxFilterHyperLinkEditHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxHyperLinkEdit, TcxHyperLinkEditProperties>();
}

// ---- choice helpers ------------------------------------------------------------------------

namespace {

// The choices of a check box or radio group column become a fixed list:
// the column's settings themselves are not copied.
void PrepareChoiceList(const TcxCustomFilterEditHelper* AHelper, TcxCustomEditProperties* AValueProperties,
                       const std::vector<String>& AChoices)
{
    // Both choice helpers name TcxComboBox as their editor, so the cast holds for the editors they
    // ask for; other properties are left untouched.
    auto* Combo = dynamic_cast<TcxComboBoxProperties*>(AValueProperties);
    if (!Combo) return;
    // A reused editor may still hold another column's choices, so the list is emptied first. From
    // here on the order of AChoices matters, since reading and writing go by index.
    Combo->GetItems()->Clear();
    for (const String& Choice : AChoices) Combo->GetItems()->Add(Choice);
    Combo->SetDropDownListStyle(lsFixedList);
    Combo->SetDefaultValuesProvider(nullptr);
    AHelper->ClearPropertiesEvents(Combo);
}

// Gives -1 when nothing is chosen and also when the editor is not text-based; the ReadEditorValue
// methods treat that as no choice.
int ChoiceIndex(TcxCustomEdit* AValueEditor)
{
    auto* Text = dynamic_cast<TcxCustomTextEdit*>(AValueEditor);
    return Text ? Text->GetItemIndex() : -1;
}

void SetChoiceIndex(TcxCustomEdit* AValueEditor, int AIndex)
{
    if (auto* Text = dynamic_cast<TcxCustomTextEdit*>(AValueEditor)) Text->SetItemIndex(AIndex);
}

String DisplayTextOf(TcxCustomEditProperties* AProperties, const Variant& AValue)
{
    String Text;
    AProperties->FormatDisplayText(AValue, Text);
    return Text;
}

}  // namespace

TcxFilterValueEditClass TcxFilterCheckBoxHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxComboBox, TcxComboBoxProperties>();
}

// The choice list has at most two entries, and equality is offered in both modes alike.
TcxConditionOperators TcxFilterCheckBoxHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                              bool) const
{
    return OperatorSetOf(cxOperatorSets::Equality);
}

void TcxFilterCheckBoxHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                     TcxCustomEditProperties* AItemProperties, bool) const
{
    std::vector<String> Choices;
    if (auto* Check = dynamic_cast<TcxCustomCheckBoxProperties*>(AItemProperties)) {
        // The order is fixed: index 0 is the checked value and index 1 the unchecked one, and both
        // ReadEditorValue and WriteEditorValue rely on it. With properties of another kind the
        // list stays empty.
        Choices.push_back(DisplayTextOf(Check, Check->GetValueChecked()));
        Choices.push_back(DisplayTextOf(Check, Check->GetValueUnchecked()));
    }
    PrepareChoiceList(this, AValueProperties, Choices);
}

void TcxFilterCheckBoxHelper::ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                                              String& ADisplayText, Variant& AValue) const
{
    auto* Check = dynamic_cast<TcxCustomCheckBoxProperties*>(AItemProperties);
    const int Index = ChoiceIndex(AValueEditor);
    // No choice reads as a null value with an empty text, and so do properties that are not a
    // check box's.
    if (!Check || Index < 0 || Index > 1) {
        AValue = Null();
        ADisplayText.clear();
        return;
    }
    AValue = Index == 0 ? Check->GetValueChecked() : Check->GetValueUnchecked();
    ADisplayText = DisplayTextOf(Check, AValue);
}

void TcxFilterCheckBoxHelper::WriteEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                                               const Variant& AValue) const
{
    Variant State;
    AItemProperties->EditValueToDisplayValue(AValue, State, AValueEditor->Focused());
    // The column's properties turn the value into a check state. Checked selects index 0 and
    // unchecked index 1; a null or grayed state selects nothing, and ReadEditorValue reads that
    // back as null.
    const int Checked = VarIsNull(State) ? cbsGrayed : State.AsInteger();
    SetChoiceIndex(AValueEditor, Checked == cbsChecked ? 0 : Checked == cbsUnchecked ? 1 : -1);
}

TcxFilterValueEditClass TcxFilterRadioGroupHelper::GetValueEditClass() const
{
    return FilterValueEditClassOf<TcxComboBox, TcxComboBoxProperties>();
}

TcxConditionOperators TcxFilterRadioGroupHelper::GetOperatorSet(TcxCustomEditProperties*, TcxValueTypeClass,
                                                                bool AExtended) const
{
    return ExtendedOr(AExtended, cxOperatorSets::EqualityAndLists, cxOperatorSets::Equality);
}

void TcxFilterRadioGroupHelper::PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                                       TcxCustomEditProperties* AItemProperties, bool) const
{
    std::vector<String> Choices;
    // One entry for each radio item in the column's order, so an index in the list is also an
    // index into the column's items.
    if (auto* Radio = dynamic_cast<TcxCustomRadioGroupProperties*>(AItemProperties))
        for (int I = 0; I < Radio->GetItems()->GetCount(); ++I) Choices.push_back(Radio->GetItems()->GetItem(I)->GetCaption());
    PrepareChoiceList(this, AValueProperties, Choices);
}

void TcxFilterRadioGroupHelper::ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                                                String& ADisplayText, Variant& AValue) const
{
    auto* Radio = dynamic_cast<TcxCustomRadioGroupProperties*>(AItemProperties);
    if (!Radio) {
        AValue = Null();
        ADisplayText.clear();
        return;
    }
    const int Index = ChoiceIndex(AValueEditor);
    // No choice gives the column's default value and caption, where a check box column gives null.
    if (Index < 0 || Index >= Radio->GetItems()->GetCount()) {
        AValue = Radio->GetDefaultValue();
        ADisplayText = Radio->GetDefaultCaption();
        return;
    }
    AValue = Radio->GetItems()->GetItem(Index)->GetValue();
    ADisplayText = Radio->GetItems()->GetItem(Index)->GetCaption();
}

void TcxFilterRadioGroupHelper::WriteEditorValue(TcxCustomEdit* AValueEditor,
                                                 TcxCustomEditProperties* AItemProperties, const Variant& AValue) const
{
    Variant Index;
    // Here the display value is the index of a radio item. A null index selects nothing.
    AItemProperties->EditValueToDisplayValue(AValue, Index, AValueEditor->Focused());
    SetChoiceIndex(AValueEditor, VarIsNull(Index) ? -1 : Index.AsInteger());
}

// ---- the registry ----------------------------------------------------------------------------

namespace {

// The slot is made on the first call, so no start-up order between source files matters. It
// outlives the controller: an empty slot means that there is none at the moment.
std::unique_ptr<TcxFilterEditsController>& ControllerSlot()
{
    static std::unique_ptr<TcxFilterEditsController> controller;
    return controller;
}

// The helper object of each registered helper class.
std::map<TClass, TcxFilterEditHelperClass>& HelperObjects()
{
    // The registry itself holds classes only, and this map leads from a helper's class to the
    // object that does the work. Registering a helper class again replaces its object.
    static std::map<TClass, TcxFilterEditHelperClass> helpers;
    return helpers;
}

// Entries are keyed by the parent of the properties class, so two classes derived directly from
// the same parent share one key. A null class, or one without a parent, has no key, and the
// methods below skip it.
TClass KeyOf(TClass APropertiesClass) { return APropertiesClass ? APropertiesClass->ClassParent() : nullptr; }

}  // namespace

void TcxFilterEditsController::Register(TClass APropertiesClass, TcxFilterEditHelperClass AHelper)
{
    if (!KeyOf(APropertiesClass) || !AHelper) return;
    // The object is stored before the entry, so that FindHelper does not meet a registered class
    // without its object.
    HelperObjects()[AHelper->ClassType()] = AHelper;
    RegisterEntry(KeyOf(APropertiesClass), AHelper->ClassType());
}

void TcxFilterEditsController::Unregister(TClass APropertiesClass, TcxFilterEditHelperClass AHelper)
{
    if (KeyOf(APropertiesClass) && AHelper) UnregisterEntry(KeyOf(APropertiesClass), AHelper->ClassType());
    // Once the registry is empty, the controller in the slot frees itself, so nothing may touch a
    // member after this line, and callers must ask the slot again. A controller that is not the
    // slot's own is left alone.
    if (GetCount() == 0 && ControllerSlot().get() == this) ControllerSlot().reset();   // frees this
}

// Goes in two steps, from the key to the helper's class and from that to its object. Null means
// that no helper is registered, and callers have to expect it.
TcxFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass APropertiesClass) const
{
    const TClass Key = KeyOf(APropertiesClass);
    if (!Key) return nullptr;
    const TClass Helper = LookupClass(Key);
    if (!Helper) return nullptr;
    auto Found = HelperObjects().find(Helper);
    return Found == HelperObjects().end() ? nullptr : Found->second;
}

// Makes a controller when there is none, also after StopFilterHelpers has freed the last one. The
// pointer is not worth keeping, because an Unregister can free it.
TcxFilterEditsController* GetFilterEditsController()
{
    if (!ControllerSlot()) ControllerSlot() = std::make_unique<TcxFilterEditsController>();
    return ControllerSlot().get();
}

// With AList the editor comes from that list; without it a new one is made with no owner, and its
// release is up to the caller. Null means that the helper names no editor class, which
// StartValueEditing takes as nothing to edit with.
TcxCustomEdit* AcquireValueEditor(TcxFilterEditHelperClass AHelper, TcxCustomEditProperties* AItemProperties,
                                  TcxInplaceEditList* AList)
{
    const TcxFilterValueEditClass EditClass = AHelper->GetValueEditClass();
    if (!EditClass) return nullptr;
    TcxCustomEdit* Edit =
        AList ? AList->GetEditByPropertiesClass(EditClass.PropertiesClass) : EditClass.Create(nullptr);
    // Done on every call, because a reused editor still has the settings of the column it served
    // last.
    AHelper->InitializeValueEditor(Edit, AItemProperties);
    return Edit;
}

// Throws when the value does not fit the type. Null passes for every operator, and a like pattern
// passes unconverted, since text with wildcards need not be a value of the type. Without a type
// nothing is checked.
void ValidateFilterValue(TcxCustomEdit*, Variant& AValue, TcxConditionOperator AOperator,
                         TcxFilterEditHelperClass AHelper, TcxValueTypeClass AValueType)
{
    if (!AValueType) return;
    // Clearing the editor of a number column thus gives null, which is accepted below. In a string
    // column an empty text stays a text and goes on to the check.
    if (VarIsStr(AValue) && VarToStr(AValue).empty() && !IsStringType(AValueType)) AValue = Null();
    if (VarIsNull(AValue)) return;
    if (AOperator == coLike || AOperator == coNotLike) return;
    bool Fits = false;
    try {
        // May change AValue even when it fails. EndValueEditing stores the value only after this
        // function has returned, so a refused one does not reach the condition.
        Fits = AHelper->CheckValue(AValueType, AValue);
    } catch (...) {
        Fits = false;   // whatever the check raised, the user sees one message
    }
    if (!Fits) throw EcxFilterControlError(GetLocalizedString("输入值非法"));
}

// ---- start and end ---------------------------------------------------------------------------

const std::vector<TcxFilterHelperRegistration>& FilterHelperRegistrations()
{
    // Built once, on the first call, and read for registering and unregistering alike, so both
    // work on the same pairs. A further properties class gets its helper by a line here.
    static const std::vector<TcxFilterHelperRegistration> registrations{
        {ClassOf<TcxCalcEditProperties>(), cxFilterEditHelper<TcxFilterCalcEditHelper>()},
        {ClassOf<TcxCheckBoxProperties>(), cxFilterEditHelper<TcxFilterCheckBoxHelper>()},
        {ClassOf<TcxComboBoxProperties>(), cxFilterEditHelper<TcxFilterComboBoxHelper>()},
        {ClassOf<TcxCurrencyEditProperties>(), cxFilterEditHelper<TcxFilterCurrencyEditHelper>()},
        {ClassOf<TcxDateEditProperties>(), cxFilterEditHelper<TcxFilterDateEditHelper>()},
        {ClassOf<TcxHyperLinkEditProperties>(), cxFilterEditHelper<TcxFilterHyperLinkEditHelper>()},
        {ClassOf<TcxImageComboBoxProperties>(), cxFilterEditHelper<TcxFilterImageComboBoxHelper>()},
        {ClassOf<TcxLookupComboBoxProperties>(), cxFilterEditHelper<TcxFilterLookupComboBoxHelper>()},
        {ClassOf<TcxMaskEditProperties>(), cxFilterEditHelper<TcxFilterMaskEditHelper>()},
        {ClassOf<TcxMemoProperties>(), cxFilterEditHelper<TcxFilterMemoHelper>()},
        {ClassOf<TcxMRUEditProperties>(), cxFilterEditHelper<TcxFilterMRUEditHelper>()},
        {ClassOf<TcxRadioGroupProperties>(), cxFilterEditHelper<TcxFilterRadioGroupHelper>()},
        {ClassOf<TcxSpinEditProperties>(), cxFilterEditHelper<TcxFilterSpinEditHelper>()},
        {ClassOf<TcxTextEditProperties>(), cxFilterEditHelper<TcxFilterTextEditHelper>()},
        {ClassOf<TcxTimeEditProperties>(), cxFilterEditHelper<TcxFilterTimeEditHelper>()},
    };
    return registrations;
}

// No controller has to exist beforehand; the first pass creates it.
void StartFilterHelpers()
{
    for (const TcxFilterHelperRegistration& R : FilterHelperRegistrations())
        GetFilterEditsController()->Register(R.PropertiesClass, R.Helper);
}

void StopFilterHelpers()
{
    // Without a controller nothing is registered, so a call before the start, or after the
    // controller is gone, returns at once.
    if (!ControllerSlot()) return;
    // The last of these frees the controller.
    for (const TcxFilterHelperRegistration& R : FilterHelperRegistrations()) {
        // Asked on each pass, because the Unregister before may have emptied the slot. If other
        // registrations remain, the controller outlives the loop.
        if (!ControllerSlot()) break;
        ControllerSlot()->Unregister(R.PropertiesClass, R.Helper);
    }
}
