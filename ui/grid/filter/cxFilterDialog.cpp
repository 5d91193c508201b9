/*
 * Lets the user edit one column's filter as one or two operator and value pairs, and writes the
 * result back to the criteria. ShowFilterDialog looks up the helper for the column's editor, Init
 * fills the controls from the criteria, ShowModal runs the form and ApplyChanges rewrites the
 * column's conditions. Closing with OK passes through FormCloseQuery, where ConfirmValues copies
 * the editors into the FFirst and FSecond fields; ApplyChanges reads its values from those fields,
 * so it must follow a confirmed close. IsFilterTooComplex stands apart and walks the criteria
 * without opening the dialog.
 */
#include "ui/grid/filter/cxFilterDialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Utf8.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxFilter.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxRadioGroup.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

// Rests on the order of the enumeration: a kind inserted before ckNotLike would count as basic
// too.
bool IsBasicKind(TcxFilterConditionKind AKind) { return AKind <= ckNotLike; }

// Takes the link of a simple entry (AItem), or answers False.
bool TakeSimpleEntry(TcxCustomFilterCriteriaItem* AItem, std::vector<TObject*>& ASeen)
{
    TObject* Link = nullptr;
    if (!AItem->IsItemList()) {
        auto* Condition = static_cast<TcxFilterCriteriaItem*>(AItem);
        if (!IsBasicKind(Condition->GetOperatorKind())) return false;
        Link = Condition->GetItemLink();
    } else {
        auto* List = static_cast<TcxFilterCriteriaItemList*>(AItem);
        // The dialog has exactly two condition rows, so a nested list of one entry is refused just
        // like a list of three.
        if (List->GetCount() != 2) return false;
        if (List->GetBoolOperatorKind() != jkAnd && List->GetBoolOperatorKind() != jkOr) return false;
        TcxFilterCriteriaItem* Pair[2];
        for (int I = 0; I < 2; ++I) {
            if (List->GetItem(I)->IsItemList()) return false;
            Pair[I] = static_cast<TcxFilterCriteriaItem*>(List->GetItem(I));
            if (!IsBasicKind(Pair[I]->GetOperatorKind())) return false;
        }
        if (Pair[0]->GetItemLink() != Pair[1]->GetItemLink()) return false;
        Link = Pair[0]->GetItemLink();
    }
    // A link met before means a second entry for the same column. Two separate root entries on
    // column A fail at the second one, while the same two conditions inside one nested pair pass,
    // because the pair records A only once.
    if (std::find(ASeen.begin(), ASeen.end(), Link) != ASeen.end()) return false;
    ASeen.push_back(Link);
    return true;
}

}  // namespace

bool IsFilterTooComplex(TcxFilterCriteria* ACriteria)
{
    TcxFilterCriteriaItemList* Root = ACriteria->GetRoot();
    // Tested before the entries, so a root joined by OR is too complex even with a single entry.
    // An AND root without entries passes.
    if (Root->GetBoolOperatorKind() != jkAnd) return true;
    std::vector<TObject*> Seen;
    for (int I = 0; I < Root->GetCount(); ++I)
        if (!TakeSimpleEntry(Root->GetItem(I), Seen)) return true;
    return false;
}

// ---- the custom filter dialog ----------------------------------------------------------------

namespace {

template <typename T>
T* PlaceOn(TForm* AForm, int ALeft, int ATop, int AWidth, int AHeight)
{
    T* Control = new T(AForm);
    Control->SetParent(AForm);
    Control->SetBounds(ALeft, ATop, AWidth, AHeight);
    return Control;
}

// A width of 0, the default, becomes 100: lblTitle gets 100, while lblSingle keeps the 230 it
// passes.
TLabel* LabelOn(TForm* AForm, int ALeft, int ATop, int AWidth = 0, int AHeight = 13)
{
    auto* Label = PlaceOn<TLabel>(AForm, ALeft, ATop, AWidth ? AWidth : 100, AHeight);
    return Label;
}

// Packs the operator's number into the object slot of a list row. The result is not a real object
// and must never be dereferenced or freed; it serves only for IndexOfObject comparisons and for
// the cast back in SelectedOperator.
TObject* OperatorObject(TcxConditionOperator AOperator)
{
    return reinterpret_cast<TObject*>(static_cast<intptr_t>(AOperator));
}

TStringList* EntriesOf(TcxComboBox* ABox) { return ABox->GetProperties()->GetItems(); }

}  // namespace

// Builds the fixed controls only. The captions, the operator rows and the two value editors depend
// on the column and wait for Init.
TcxFilterDialog::TcxFilterDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(414);
    SetClientHeight(175);
    lblTitle = LabelOn(this, 8, 8);
    lblColumnCaption = LabelOn(this, 8, 27);
    lblColumnCaption->SetTransparent(false);
    cbOperator1 = PlaceOn<TcxComboBox>(this, 8, 46, 193, 21);
    cbOperator1->GetProperties()->SetDropDownListStyle(lsFixedList);
    lblEdit1PlaceHolder = LabelOn(this, 208, 46, 193, 21);
    // Stays hidden: the label only keeps the rectangle into which Init puts the first value
    // editor. The second placeholder does the same for the lower row.
    lblEdit1PlaceHolder->SetVisible(false);
    rbAnd = PlaceOn<TcxRadioButton>(this, 56, 74, 60, 17);
    rbAnd->SetChecked(true);
    rbOr = PlaceOn<TcxRadioButton>(this, 120, 74, 65, 17);
    cbOperator2 = PlaceOn<TcxComboBox>(this, 8, 96, 193, 21);
    cbOperator2->GetProperties()->SetDropDownListStyle(lsFixedList);
    lblEdit2PlaceHolder = LabelOn(this, 208, 96, 193, 21);
    lblEdit2PlaceHolder->SetVisible(false);
    lblSingle = LabelOn(this, 8, 134, 230);
    lblSeries = LabelOn(this, 8, 153, 230);
    btnOK = PlaceOn<TcxButton>(this, 248, 144, 75, 23);
    btnOK->SetDefault(true);
    btnOK->ModalResult = mrOk;
    btnCancel = PlaceOn<TcxButton>(this, 330, 144, 75, 23);
    btnCancel->Cancel = true;
    btnCancel->ModalResult = mrCancel;
    // Both handlers reach a value editor through UpdateValidChars, and those pointers are null
    // until Init creates the editors. The operator selection must therefore not change before Init
    // has run.
    cbOperator1->GetProperties()->OnChange = [this](TObject* Sender) { cbOperator1Click(Sender); };
    cbOperator2->GetProperties()->OnChange = [this](TObject* Sender) { cbOperator2PropertiesChange(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    SetActiveControl(cbOperator1);
}

// Reads the operator back from the row's object slot. No selection, or an index past the end,
// gives coNone; the blank row of cbOperator2 holds a null object and so yields the operator
// numbered 0.
TcxConditionOperator TcxFilterDialog::SelectedOperator(TcxComboBox* ABox) const
{
    const int Index = ABox->GetItemIndex();
    if (Index < 0 || Index >= EntriesOf(ABox)->GetCount()) return coNone;
    return static_cast<TcxConditionOperator>(reinterpret_cast<intptr_t>(EntriesOf(ABox)->GetObject(Index)));
}

// Call once per dialog, before ShowModal: rows are added to cbOperator1 without clearing it and
// two new editors are acquired, so a second call would double both. The criteria, item and
// properties are kept as plain pointers and must outlive the dialog.
void TcxFilterDialog::Init(TcxFilterCriteria* ACriteria, TObject* AItem, TcxCustomEditProperties* AItemProperties,
                           TcxFilterEditHelperClass AHelper, TcxValueTypeClass AValueType, const String& ACaption,
                           TFont* AFont, TcxLookAndFeel* ALookAndFeel)
{
    FCriteria = ACriteria;
    FItem = AItem;
    FItemProperties = AItemProperties;
    FHelper = AHelper;
    FValueType = AValueType;

    TcxConditionOperators Operators = AHelper->GetOperatorSet(AItemProperties, AValueType, false);
    // Removed before the lists are filled, so that LIKE can be neither offered nor preselected
    // when the criteria does not support it.
    if (!ACriteria->SupportedLike) Operators -= OperatorSetOf(cxOperatorSets::LikePair);

    SetCaption(GetLocalizedString("定制过滤"));
    lblTitle->SetCaption(GetLocalizedString("显示条件行："));
    btnOK->SetCaption(GetLocalizedString("确定"));
    btnCancel->SetCaption(GetLocalizedString("取消"));
    // The wildcards are single code points, so they are encoded as UTF-8 before being joined to
    // the caption text.
    const auto WildcardText = [](char32_t C) {
        String Text;
        rtl_utf8::Append(Text, C);
        return Text;
    };
    lblSingle->SetCaption(GetLocalizedString("使用") + " " + WildcardText(ACriteria->GetUnderscoreWildcard()) + " " +
                          GetLocalizedString("表示任何单个字符"));
    lblSeries->SetCaption(GetLocalizedString("使用") + " " + WildcardText(ACriteria->GetPercentWildcard()) + " " +
                          GetLocalizedString("表示任意字符"));

    // Changes made while filling are not the user's.
    auto Filling = guard::on_exit([this, Saved1 = cbOperator1->GetProperties()->OnChange,
                             Saved2 = cbOperator2->GetProperties()->OnChange]() mutable {
        cbOperator1->GetProperties()->OnChange = Saved1;
        cbOperator2->GetProperties()->OnChange = Saved2;
    });
    // Cleared only after the guard has copied both handlers. The guard puts them back when Init
    // leaves, also on an exception.
    cbOperator1->GetProperties()->OnChange = nullptr;
    cbOperator2->GetProperties()->OnChange = nullptr;

    TStringList* First = EntriesOf(cbOperator1);
    // Rows follow the order of the enumeration, and operators outside coEqual to coNotBlank are
    // not offered. Each row carries its operator, so later code need not rely on the row number.
    for (int Op = coEqual; Op <= coNotBlank; ++Op) {
        if (!Operators.Contains(static_cast<TcxConditionOperator>(Op))) continue;
        String Caption;
        GetFilterOperatorCaption(static_cast<TcxConditionOperator>(Op), Caption);
        First->AddObject(Caption, OperatorObject(static_cast<TcxConditionOperator>(Op)));
    }
    cbOperator1->GetProperties()->SetDropDownRows(std::max(First->GetCount(), 1));
    // The preselected operator is LIKE for string columns, otherwise Equal, otherwise whatever
    // stands in the first row. An empty list leaves nothing selected.
    TcxConditionOperator Initial = coNone;
    if (Operators.Contains(coLike) && AValueType && AValueType->IsString())
        Initial = coLike;
    else if (Operators.Contains(coEqual))
        Initial = coEqual;
    const int InitialIndex = Initial == coNone ? 0 : First->IndexOfObject(OperatorObject(Initial));
    cbOperator1->SetItemIndex(First->GetCount() > 0 ? InitialIndex : -1);

    TStringList* Second = EntriesOf(cbOperator2);
    Second->Assign(First);
    // The blank row stands for "no second condition". It pushes the operators down by one, so the
    // one in row 3 of cbOperator1 is in row 4 of cbOperator2.
    Second->InsertObject(0, String(), nullptr);
    cbOperator2->GetProperties()->SetDropDownRows(Second->GetCount());
    cbOperator2->SetItemIndex(0);

    FirstValueEditor = AcquireValueEditor(AHelper, AItemProperties, nullptr);
    SecondValueEditor = AcquireValueEditor(AHelper, AItemProperties, nullptr);
    TLabel* Places[2] = {lblEdit1PlaceHolder, lblEdit2PlaceHolder};
    TcxCustomEdit* Editors[2] = {FirstValueEditor, SecondValueEditor};
    for (int I = 0; I < 2; ++I) {
        InsertComponent(Editors[I]);
        Editors[I]->SetParent(this);
        Editors[I]->SetBounds(Places[I]->GetLeft(), Places[I]->GetTop(), Places[I]->GetWidth(), Places[I]->GetHeight());
    }
    // The order the user tabs through.
    int Order = 0;
    for (TWinControl* Control : std::initializer_list<TWinControl*>{cbOperator1, FirstValueEditor, rbAnd, rbOr,
                                                                   cbOperator2, SecondValueEditor, btnOK, btnCancel})
        Control->SetTabOrder(Order++);
    rbAnd->SetCaption(GetLocalizedString("并且"));
    rbOr->SetCaption(GetLocalizedString("或者"));
    lblColumnCaption->SetCaption(ACaption + " ");

    // An existing condition replaces the defaults chosen above. When it sits in a nested list with
    // more than one entry, that list supplies the AND or OR, and its entry 1 fills the second row,
    // which relies on the found condition being entry 0. Entries beyond the second are not loaded;
    // IsFilterTooComplex detects such lists.
    if (TcxFilterCriteriaItem* Condition = ACriteria->FindItemByItemLink(AItem)) {
        LoadCondition(cbOperator1, FirstValueEditor, Condition);
        TcxFilterCriteriaItemList* Parent = Condition->GetParent();
        if (Parent != ACriteria->GetRoot() && Parent->GetCount() > 1) {
            const bool IsAnd = Parent->GetBoolOperatorKind() == jkAnd;
            rbAnd->SetChecked(IsAnd);
            rbOr->SetChecked(!IsAnd);
            if (!Parent->GetItem(1)->IsItemList())
                LoadCondition(cbOperator2, SecondValueEditor, static_cast<TcxFilterCriteriaItem*>(Parent->GetItem(1)));
        }
    }
    // The change handlers were silent during filling, so their work is done here, once the editors
    // exist and the selections are final.
    UpdateValidChars(FirstValueEditor, cbOperator1);
    UpdateValidChars(SecondValueEditor, cbOperator2);
    UpdateWildcardHints();

    if (ALookAndFeel) {
        for (TcxCustomEdit* Edit : {static_cast<TcxCustomEdit*>(cbOperator1), static_cast<TcxCustomEdit*>(cbOperator2),
                                    FirstValueEditor, SecondValueEditor})
            Edit->GetStyle()->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
        rbAnd->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
        rbOr->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
        btnOK->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
        btnCancel->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    }
    if (AFont) SetFormFontScaled(this, AFont);
}

// AddCondition stores coBlank as equality with a null value, so the kind alone cannot tell "blank"
// from "equals". The null test passed along here is what lets the operator be recovered.
void TcxFilterDialog::LoadCondition(TcxComboBox* ABox, TcxCustomEdit* AEditor, TcxFilterCriteriaItem* ACondition)
{
    const TcxConditionOperator Op =
        CriteriaKindToOperator(ACondition->GetOperatorKind(), FCriteria->IsNullValue(ACondition->GetValue()));
    ABox->SetItemIndex(EntriesOf(ABox)->IndexOfObject(OperatorObject(Op)));
    FHelper->WriteEditorValue(AEditor, FItemProperties, ACondition->GetValue());
}

// Lets the wildcards be typed into a text editor while its operator is a LIKE, and withdraws them
// otherwise. With '%' as the wildcard, coLike sets entry 37 and a change to coEqual clears it
// again. Editors without text properties are left alone.
void TcxFilterDialog::UpdateValidChars(TcxCustomEdit* AEditor, TcxComboBox* ABox)
{
    auto* Text = dynamic_cast<TcxCustomTextEditProperties*>(AEditor->GetActiveProperties());
    if (!Text) return;
    const TcxConditionOperator Op = SelectedOperator(ABox);
    const bool Pattern = Op == coLike || Op == coNotLike;
    for (char32_t Wildcard : {FCriteria->GetPercentWildcard(), FCriteria->GetUnderscoreWildcard()})
        if (Wildcard < 256) Text->AlwaysValidChars.set(Wildcard, Pattern);
}

// One pair of hints serves both rows, so a LIKE in either row is enough to show them.
void TcxFilterDialog::UpdateWildcardHints()
{
    const auto IsPattern = [](TcxConditionOperator Op) { return Op == coLike || Op == coNotLike; };
    const bool Visible = IsPattern(SelectedOperator(cbOperator1)) || IsPattern(SelectedOperator(cbOperator2));
    lblSingle->SetVisible(Visible);
    lblSeries->SetVisible(Visible);
}

void TcxFilterDialog::cbOperator1Click(TObject*)
{
    UpdateValidChars(FirstValueEditor, cbOperator1);
    UpdateWildcardHints();
}

void TcxFilterDialog::cbOperator2PropertiesChange(TObject*)
{
    UpdateValidChars(SecondValueEditor, cbOperator2);
    UpdateWildcardHints();
}

// Turns the editors' contents into the values ApplyChanges will store. No result is tested here: a
// refused value has to arrive in FormCloseQuery as an exception.
void TcxFilterDialog::ConfirmValues()
{
    FirstValueEditor->ValidateEdit(true);
    SecondValueEditor->ValidateEdit(true);
    if (btnOK->CanFocus()) btnOK->SetFocus();
    // Reset before reading, so that nothing from an earlier refused OK survives into this attempt.
    FFirstValue = Null();
    FFirstDisplayText.clear();
    FHelper->ReadEditorValue(FirstValueEditor, FItemProperties, FFirstDisplayText, FFirstValue);
    ValidateFilterValue(FirstValueEditor, FFirstValue, SelectedOperator(cbOperator1), FHelper, FValueType);
    FSecondValue = Null();
    FSecondDisplayText.clear();
    if (cbOperator2->GetItemIndex() >= 0)
        FHelper->ReadEditorValue(SecondValueEditor, FItemProperties, FSecondDisplayText, FSecondValue);
    ValidateFilterValue(SecondValueEditor, FSecondValue, SelectedOperator(cbOperator2), FHelper, FValueType);
}

// Only a close by OK is checked; other results leave at once with CanClose untouched.
void TcxFilterDialog::FormCloseQuery(TObject*, bool& CanClose)
{
    if (ModalResult != mrOk) return;
    // Refused in advance, so that both catch branches can simply return and only a complete
    // ConfirmValues lets the dialog close.
    CanClose = false;
    try {
        ConfirmValues();
    } catch (const EAbort&) {
        // An abort is a silent refusal: the dialog stays open without a message. This handler must
        // stand before the general one, which would otherwise report it.
        return;
    } catch (const Exception&) {
        // The dialog stays open with the message shown.
        Application->HandleException(this);
        return;
    }
    CanClose = true;
}

// The value and text are taken by copy, so the changes below do not reach the dialog's fields.
void TcxFilterDialog::AddCondition(TcxFilterCriteriaItemList* AList, TcxComboBox* ABox, Variant AValue,
                                   String ADisplayText)
{
    const int Index = ABox->GetItemIndex();
    // The text is tested along with the index because row 0 is blank only in cbOperator2; in
    // cbOperator1 it is a real operator.
    if (Index < 0 || (Index == 0 && EntriesOf(ABox)->Get(0).empty())) return;
    TcxConditionOperator Op = SelectedOperator(ABox);
    const String Blank = GetLocalizedString("空");
    // Blank and NotBlank are stored as Equal and NotEqual against null, and whatever was left in
    // the editor is dropped.
    if (Op == coBlank || Op == coNotBlank) {
        AValue = Null();
        ADisplayText = Blank;
        Op = Op == coBlank ? coEqual : coNotEqual;
    }
    // Only the display text changes here: an empty string is stored as an empty string, not as
    // null.
    if (VarIsNull(AValue) || (VarIsStr(AValue) && VarToStr(AValue).empty())) ADisplayText = Blank;
    FCriteria->AddItem(AList, FItem, OperatorToCriteriaKind(Op), AValue, ADisplayText);
}

void TcxFilterDialog::ApplyChanges()
{
    FCriteria->BeginUpdate();
    // Ends the update on an exception too, so BeginUpdate is always matched.
    auto Done = guard::on_exit([this] { FCriteria->EndUpdate(); });
    FCriteria->GetRoot()->SetBoolOperatorKind(jkAnd);
    // The old conditions go first, so the new ones replace them instead of adding to them.
    FCriteria->RemoveItemByItemLink(FItem);
    const int Second = cbOperator2->GetItemIndex();
    if (Second > 0) {
        // A pair gets its own list so that its OR binds only the two conditions: (A = 1 OR A = 2)
        // AND B = 3. Placed directly under the AND root, the two could not be joined by OR.
        TcxFilterCriteriaItemList* Pair = FCriteria->GetRoot()->AddItemList(rbOr->GetChecked() ? jkOr : jkAnd);
        AddCondition(Pair, cbOperator1, FFirstValue, FFirstDisplayText);
        AddCondition(Pair, cbOperator2, FSecondValue, FSecondDisplayText);
    } else {
        AddCondition(nullptr, cbOperator1, FFirstValue, FFirstDisplayText);
    }
}

bool ShowFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItem, TcxCustomEditProperties* AItemProperties,
                      TFont* AFont, TcxLookAndFeel* ALookAndFeel, TcxValueTypeClass AValueType,
                      const String& ACaption)
{
    if (!ACriteria || !AItemProperties) return false;
    TcxFilterEditHelperClass Helper = GetFilterEditsController()->FindHelper(AItemProperties->ClassType());
    if (!Helper) return false;
    std::unique_ptr<TcxFilterDialog> Dialog(new TcxFilterDialog(Application));
    Dialog->Init(ACriteria, AItem, AItemProperties, Helper, AValueType, ACaption, AFont, ALookAndFeel);
    // mrOk is reached only through a successful ConfirmValues, so the values are ready for
    // ApplyChanges. On other results the criteria stay as they were.
    if (Dialog->ShowModal() != mrOk) return false;
    Dialog->ApplyChanges();
    return true;
}
