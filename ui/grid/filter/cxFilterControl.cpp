/*
 * Edits a filter as a tree of rows and keeps it in step with a criteria tree. CriteriaToRows
 * builds row objects from the criteria, and RebuildRowList flattens them into FRows, the list that
 * focus moves, deletions and completeness checks work on. RowsToCriteria goes the other way, after
 * ending an open value edit, and leaves the criteria alone while a row is incomplete. ApplyFilter,
 * the save methods and the text getters go through it. Rows belong to their parent group and the
 * root row to the control, so FRows, FFocused and FHot hold plain pointers that must be renewed
 * whenever rows are deleted.
 */
#include "ui/grid/filter/cxFilterControl.h"

#include <algorithm>
#include <cassert>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLocalizer.h"

using namespace cxFilterControlRows;

// ---- the control's criteria -------------------------------------------------------------

TcxFilterCriteriaItem* TcxFilterControlCriteria::CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                            TcxFilterConditionKind AOperatorKind,
                                                            const Variant& AValue, const String& ADisplayValue)
{
    // Items of these criteria are made as this class, which is what lets CheckItemLinks and the
    // condition row's constructor use a static_cast on them.
    return new TcxFilterControlCriteriaItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

int TcxFilterControlCriteria::GetIDByItemLink(TObject* AItemLink)
{
    auto* Link = dynamic_cast<TcxFilterControlItemLink*>(AItemLink);
    // With assertions compiled out, a foreign or null link gives -1, the same answer as an item
    // that is not found.
    assert(Link && "the control's conditions link item IDs");
    return Link ? Link->ID : -1;
}

TObject* TcxFilterControlCriteria::GetItemLinkByID(int AID)
{
    // One link object per ID, made on first request and owned by the map. Conditions on the same
    // item therefore share a pointer, and it must not be deleted by the caller.
    std::unique_ptr<TcxFilterControlItemLink>& Link = FLinks[AID];
    if (!Link) Link = std::make_unique<TcxFilterControlItemLink>(AID);
    return Link.get();
}

TcxCustomFilterControl* TcxFilterControlCriteriaItem::Control() const
{
    // Null when the item sits in criteria of another class. The callers below test for that
    // instead of assuming a control.
    auto* Criteria = dynamic_cast<TcxFilterControlCriteria*>(const_cast<TcxFilterControlCriteriaItem*>(this)->GetCriteria());
    return Criteria ? Criteria->GetControl() : nullptr;
}

int TcxFilterControlCriteriaItem::GetID() const
{
    auto* Link = dynamic_cast<TcxFilterControlItemLink*>(ItemLink);
    return Link ? Link->ID : -1;
}

int TcxFilterControlCriteriaItem::GetItemIndex() const
{
    // The position is looked up afresh on each call, since criteria keep item IDs while the link
    // is asked by index. It is -1 without a control, without a link, or when the link no longer
    // has the ID.
    TcxCustomFilterControl* C = Control();
    return C ? C->FindItemIndex(GetID()) : -1;
}

void TcxFilterControlCriteriaItem::GetFieldCaption(String& AText)
{
    const int Index = GetItemIndex();
    // An index of 0 or more can only have come from a control with a link, so neither pointer
    // needs a test here.
    AText = Index >= 0 ? Control()->GetFilterLink()->GetCaption(Index) : String();
}

void TcxFilterControlCriteriaItem::GetFieldName(String& AText)
{
    const int Index = GetItemIndex();
    AText = Index >= 0 ? Control()->GetFilterLink()->GetItemLinkName(Index) : String();
}

TcxFilterOperatorClass TcxFilterControlCriteriaItem::GetFilterOperatorClass()
{
    TcxFilterOperatorClass Result = TcxFilterCriteriaItem::GetFilterOperatorClass();
    // The base class chooses first, then the control may replace the choice through the reference.
    if (TcxCustomFilterControl* C = Control()) C->AdjustOperatorClass(Result);
    return Result;
}

void GetBoolOperatorCaption(TcxFilterJoinKind AKind, String& AText)
{
    static const char* const Captions[4] = {"与", "或", "非(与)", "非(或)"};
    // The captions follow the numeric order of the join kinds, so a reordered enum needs a
    // reordered table. A value outside 0 to 3 gives an empty text.
    const int Index = static_cast<int>(AKind);
    if (Index < 0 || Index >= 4) AText.clear();
    else AText = GetLocalizedString(Captions[Index]);
}

// ---- construction -------------------------------------------------------------------------

TcxCustomFilterControl::TcxCustomFilterControl(TComponent* AOwner) : TcxControl(AOwner)
{
    // The static local makes the registration run once, with the first control made, and not again
    // for later ones.
    static const bool published = [] {
        PublishOwnColor<TcxCustomFilterControl>(clBtnFace);
        // It starts as a tab stop, as every control that may take the focus
        // does: that is the value left out, so that a control taken out of
        // the tab order is still out when it is read into a fresh one.
        PublishTabStop<TcxCustomFilterControl>(true);
        return true;
    }();
    (void)published;
    // Called for its side effect too: this is what first sets the control's key set.
    SetWantTabs(false);
    // The criteria come later, on first use: a descendant's criteria class
    // is not known while this constructor runs. Their root starts as AND.
    FRoot = std::make_unique<TcxGroupViewInfo>(this, nullptr, nullptr);
    // The root is row 0 from here on. ClearRows and RebuildRowList both put it back first, so
    // FRows.back() can be used outside the destructor without a test for an empty list.
    FRows.push_back(FRoot.get());
    FViewInfo = std::make_unique<TcxFilterControlViewInfo>(this);
    const TColor Colors[4] = {clRed, clGreen, clMaroon, clBlue};
    // PublishFilterControl repeats these colours and styles to decide whether a font is stored.
    // Change both places together, or untouched fonts will be written to the form. The fourth font
    // is the one without an underline.
    for (int I = 0; I < 4; ++I) {
        FFonts[I] = std::make_unique<TFont>();
        FFonts[I]->SetColor(Colors[I]);
        if (I < 3) FFonts[I]->SetStyle(TFontStyles{fsUnderline});
        // Hooked up after the colour and style are set, so that these first changes do not ask for
        // a refresh of a half-built control.
        FFonts[I]->OnChange = [this](TObject*) { Refresh(); };
    }
    // Has to follow the font loop, as the value style takes its font from GetFontValue.
    CreateSubControls();
    SetBounds(0, 0, 300, 200);
    FFocused.Row = FRoot.get();
    FFocused.Part = fcpBoolOperator;
    HotTrackOnUnfocused = true;
    FNullString = GetLocalizedString("<空>");
    FShowLevelLines = true;
    GetFormatController()->AttachListener(this);
    SetParentColor(false);
    SetColor(clBtnFace);
}

TcxCustomFilterControl::~TcxCustomFilterControl()
{
    // Detached first, so that a change of formats cannot call into a control that is being taken
    // apart.
    GetFormatController()->DetachListener(this);
    ++FLockCount;   // nothing lays out while the parts go
    DestroySubControls();
    // The flat list goes before the root because it does not own its rows; resetting the root then
    // deletes the whole tree. The criteria go last, as rows hold pointers to criteria items.
    FRows.clear();
    FRoot.reset();
    FViewInfo.reset();
    FCriteria.reset();
}

TcxFilterControlCriteriaClass TcxCustomFilterControl::GetCriteriaClass() const
{
    return [](TcxCustomFilterControl* AControl) { return new TcxFilterControlCriteria(AControl); };
}

TcxFilterControlCriteria* TcxCustomFilterControl::GetCriteria() const
{
    // Made on the first call, even from a const method, hence the mutable use of the pointer and
    // the const_cast. Later calls return the same object.
    if (!FCriteria) FCriteria.reset(GetCriteriaClass()(const_cast<TcxCustomFilterControl*>(this)));
    return FCriteria.get();
}

void TcxCustomFilterControl::CreateSubControls()
{
    // The control deletes this combo box itself in DestroySubControls.
    FPartList = static_cast<TcxComboBox*>(CreateInplaceEdit(&NewEditOf<TcxComboBox>, nullptr));
    FPartList->GetStyle()->GetLookAndFeel()->SetMasterLookAndFeel(GetLookAndFeel());
    FPartList->SetVisible(false);
    FPartList->SetParentColor(true);
    auto* ListProperties = FPartList->GetProperties();
    // With its button hidden the list looks like the row text it stands over. The count is tested
    // because the button collection may be empty.
    if (ListProperties->GetButtons()->GetCount() > 0) ListProperties->GetButtons()->GetItem(0)->SetVisible(false);
    ListProperties->SetDropDownListStyle(lsFixedList);
    FPartList->OnExit = [this](TObject* Sender) { PartListExit(Sender); };
    FPartList->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { PartListKeyDown(Sender, Key, Shift); };
    FPartList->OnKeyPress = [this](TObject* Sender, char32_t& Key) { PartListKeyPress(Sender, Key); };
    ListProperties->OnPopup = [this](TObject*) {
        // Entries are plain texts, not the underlined parts of the rows.
        if (FPartList) FPartList->GetStyle()->SetTextStyle(TFontStyles{});
    };
    ListProperties->OnCloseUp = [this](TObject* Sender) { PartListCloseUp(Sender); };

    FValueStyle = std::make_unique<TcxCustomEditStyle>(nullptr, true);
    FValueStyle->SetFont(GetFontValue());
    FValueStyle->GetLookAndFeel()->SetMasterLookAndFeel(GetLookAndFeel());
    FValueStyle->SetButtonTransparency(ebtHideUnselected);

    FRowMenu = new TPopupMenu(this);
    // The tag is the command number RowMenuClick switches on: 0 adds a condition, 1 adds a group,
    // 3 deletes or clears. Item 2 is the separator, as LoadTexts gives it the caption "-".
    for (int Tag = 0; Tag < 4; ++Tag) {
        auto* Item = new TMenuItem(FRowMenu);
        Item->Tag = Tag;
        Item->OnClick = [this](TObject* Sender) { RowMenuClick(Sender); };
        FRowMenu->GetItems()->Add(Item);
    }
    FInplaceEditors = std::make_unique<TcxInplaceEditList>();
    // Stands in for an item whose link supplies no edit settings, so that GetItemProperties has
    // something to return for a row without a usable item.
    FFallbackProperties = std::make_unique<TcxTextEditProperties>(nullptr);
}

void TcxCustomFilterControl::DestroySubControls()
{
    // Dropped before the editor list is destroyed, so that nothing reaches an editor through a
    // stale pointer.
    FValueEditor = nullptr;
    FInplaceEditors.reset();
    delete FPartList;
    FPartList = nullptr;
    delete FRowMenu;
    FRowMenu = nullptr;
    FValueStyle.reset();
    // The rows' value settings and view infos are made from the fallback
    // settings' classes; they go with the rows.
}

void TcxCustomFilterControl::EndUpdate()
{
    // The count falls before the refresh, so the outermost call refreshes with the lock gone.
    // Calls nest, and each BeginUpdate needs one EndUpdate; the callers here mostly use a scope
    // guard for that.
    --FLockCount;
    Refresh();
}

bool TcxCustomFilterControl::HasItems() const
{
    IcxFilterControl* Link = GetFilterLink();
    // A link without items counts as no link. The editing methods test this first, as a condition
    // cannot be built without an item to name.
    return Link && Link->GetCount() > 0;
}

int TcxCustomFilterControl::FindItemIndex(int AItemLink) const
{
    IcxFilterControl* Link = GetFilterLink();
    if (!Link) return -1;
    // Translates an item ID to its index in the link. If two items share an ID, the first one is
    // found.
    for (int I = 0; I < Link->GetCount(); ++I)
        if (Link->GetItemLink(I) == AItemLink) return I;
    return -1;
}

void TcxCustomFilterControl::LoadTexts()
{
    static const char* const MenuCaptions[3] = {"添加条件(&C)", "添加组(&G)", "-"};
    for (int I = 0; I < 3 && FRowMenu; ++I) FRowMenu->GetItems()->GetItem(I)->SetCaption(GetLocalizedString(MenuCaptions[I]));
    // Sets the root apart from other groups, whose shared caption comes from the TcxGroupViewInfo
    // constructor.
    FRoot->Caption = GetLocalizedString("<根>");
    FViewInfo->AddConditionCaption = GetLocalizedString("按此按钮添加新条件");
    FNullString = GetLocalizedString("<空>");
    Refresh();
}

void TcxCustomFilterControl::SetWantTabs(bool Value)
{
    FWantTabs = Value;
    // The set is built whole each time, so turning tabs off needs no removal. There is no early
    // exit for an unchanged value, because the constructor relies on this call to install the
    // keys.
    TcxControlKeys Keys{ckAll, ckArrows, ckChars};
    if (Value) Keys += ckTab;
    SetKeys(Keys);
}

void TcxCustomFilterControl::SetShowLevelLines(bool Value)
{
    if (FShowLevelLines == Value) return;
    FShowLevelLines = Value;
    Refresh();
}

void TcxCustomFilterControl::SetNullString(const String& Value)
{
    if (FNullString == Value) return;
    FNullString = Value;
    Refresh();
}

TcxConditionViewInfo* TcxCustomFilterControl::GetFocusedCondition() const
{
    // Null for a focused group as well as for no focus. A row is either a group or a condition,
    // which makes the cast valid.
    return FFocused.Row && !FFocused.Row->IsGroup() ? static_cast<TcxConditionViewInfo*>(FFocused.Row) : nullptr;
}

int TcxCustomFilterControl::IndexOfRow(TcxCustomRowViewInfo* ARow) const
{
    auto Found = std::find(FRows.begin(), FRows.end(), ARow);
    return Found == FRows.end() ? -1 : static_cast<int>(Found - FRows.begin());
}

// ---- item and operator lists ----------------------------------------------------------------

void TcxCustomFilterControl::FillItemCaptions(TStrings* AStrings)
{
    if (!AStrings || !HasItems()) return;
    IcxFilterControl* Link = GetFilterLink();
    AStrings->BeginUpdate();
    auto Done = guard::on_exit([AStrings] { AStrings->EndUpdate(); });
    AStrings->Clear();
    constexpr uint16_t Filtering = 8;
    for (int I = 0; I < Link->GetCount(); ++I) {
        TcxCustomEditProperties* Properties = Link->GetProperties(I);
        // The object slot carries the item's index as a number and must not be used or freed as an
        // object. Items that cannot be filtered are skipped, so list position and index differ: if
        // the second of three items is skipped, position 1 holds index 2.
        if (Properties && (Properties->GetSupportedOperations() & Filtering))
            AStrings->AddObject(Link->GetCaption(I), reinterpret_cast<TObject*>(static_cast<intptr_t>(I)));
    }
}

void TcxCustomFilterControl::FillOperatorCaptions(TStrings* AStrings)
{
    if (!AStrings || !HasItems()) return;
    // Cleared before the focused row is tested, so a focused group leaves the list empty, while a
    // control without items leaves it as it was.
    AStrings->Clear();
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    if (!Condition) return;
    // Restricted again although CreateValueProperties did so when the row was set up, because
    // SupportedLike may have been turned off since.
    RestrictOperators(Condition->OperatorSet);
    for (int Op = coEqual; Op < cxConditionOperatorCount; ++Op) {
        if (!Condition->OperatorSet.Contains(static_cast<TcxConditionOperator>(Op))) continue;
        String Caption;
        GetFilterOperatorCaption(static_cast<TcxConditionOperator>(Op), Caption);
        // As with the item list, the slot holds the operator's number, which stays correct
        // although unsupported operators leave gaps in the list.
        AStrings->AddObject(Caption, reinterpret_cast<TObject*>(static_cast<intptr_t>(Op)));
    }
}

void TcxCustomFilterControl::RestrictOperators(TcxConditionOperators& ASet)
{
    if (!GetCriteria()->SupportedLike) ASet -= OperatorSetOf(cxOperatorSets::LikePair);
}

// ---- criteria and rows ---------------------------------------------------------------------

void TcxCustomFilterControl::ClearRows()
{
    // Deletes the tree below the root but keeps the root object, so pointers to it remain good.
    // FRows, FFocused and FHot may name deleted rows until they are reset below; callers hold the
    // update lock for that time.
    FRoot->DeleteChildren();
    FRows.assign(1, FRoot.get());
    FFocused = TcxFilterControlPartInfo{};
    FFocused.Row = FRoot.get();
    FFocused.Part = fcpBoolOperator;
    FHot = TcxFilterControlPartInfo{};
    FRoot->BoolOperator = jkAnd;
    FTopRowIndex = 0;
    FLeftPos = 0;
}

void TcxCustomFilterControl::ClearFilter()
{
    // ClearRows and the criteria are emptied under one lock, so the control is not laid out with
    // rows gone and conditions still present.
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    ClearRows();
    GetCriteria()->Clear();
}

void TcxCustomFilterControl::RebuildRowList()
{
    FRows.clear();
    // Walks the tree depth first with its own stack, a parent before its children. Children are
    // pushed last to first so that the first is popped first: a root with group A, holding a1, and
    // then condition B gives root, A, a1, B.
    std::vector<TcxCustomRowViewInfo*> Pending{FRoot.get()};
    while (!Pending.empty()) {
        TcxCustomRowViewInfo* Row = Pending.back();
        Pending.pop_back();
        FRows.push_back(Row);
        if (Row->IsGroup()) {
            auto* Group = static_cast<TcxGroupViewInfo*>(Row);
            for (auto Child = Group->Children.rbegin(); Child != Group->Children.rend(); ++Child) Pending.push_back(*Child);
        }
    }
}

void TcxCustomFilterControl::UpdateFromTree(TcxFilterCriteriaItemList* AList, TcxGroupViewInfo* AGroup)
{
    // Copies the list's join operator, then adds one row per entry below the group. It appends, so
    // the group must start empty; CriteriaToRows sees to that for the root.
    AGroup->BoolOperator = AList->GetBoolOperatorKind();
    for (int I = 0; I < AList->GetCount(); ++I) {
        TcxCustomFilterCriteriaItem* Item = AList->GetItem(I);
        if (Item->IsItemList()) {
            auto* List = static_cast<TcxFilterCriteriaItemList*>(Item);
            // The new row puts itself into its parent's Children and is owned there, which is why
            // its pointer is not kept.
            UpdateFromTree(List, new TcxGroupViewInfo(this, List, AGroup));
        } else {
            new TcxConditionViewInfo(this, static_cast<TcxFilterCriteriaItem*>(Item), AGroup);
        }
    }
}

void TcxCustomFilterControl::CriteriaToRows()
{
    BeginUpdate();
    // Runs also when a condition row throws because its item is unknown. FRows is then rebuilt
    // from the rows made so far and the lock is released.
    auto Done = guard::on_exit([this] {
        RebuildRowList();
        EndUpdate();
    });
    ClearRows();
    UpdateFromTree(GetCriteria()->GetRoot(), FRoot.get());
}

bool TcxCustomFilterControl::AreRowsComplete()
{
    // The quiet form of the test: RowsToCriteria merely stops on false, while CheckRowsComplete
    // reports the row to the user.
    return std::all_of(FRows.begin(), FRows.end(), [](TcxCustomRowViewInfo* Row) { return Row->IsComplete(); });
}

void TcxCustomFilterControl::CheckRowsComplete()
{
    for (size_t I = 0; I < FRows.size(); ++I) {
        if (FRows[I]->IsComplete()) continue;
        // The focus moves to the first incomplete row before the throw, so the user lands on the
        // row the message names. Numbers count from 1 and include the root and group rows: with
        // the root at index 0, a bad row at index 2 is reported as row 3.
        FFocused.Row = FRows[I];
        FFocused.ValueIndex = -1;
        SetFocusedPart(fcpItem);
        throw EcxFilterControlError(
            Format(GetLocalizedString("第 %d 行的条件不完整：请选择列和运算符"), {static_cast<int>(I) + 1}));
    }
}

void TcxCustomFilterControl::ConditionToCriteria(TcxConditionViewInfo* ACondition, TcxFilterCriteriaItemList* AList)
{
    const String Blank = TranslatedFilterText("空");
    TcxValuesViewInfo* Values = ACondition->GetValues();
    // The first value serves as the starting point for every operator; the cases below replace or
    // extend it.
    Variant Value = Values->GetCount() > 0 ? Values->GetValue(0)->Value : Null();
    String Display = Values->GetCount() > 0 ? Values->GetValue(0)->DisplayText : String();
    switch (ACondition->Operator) {
    case coEqual:
    case coNotEqual:
        if (VarIsNull(Value)) Display = Blank;
        break;
    case coBlank:
    case coNotBlank:
        Display = Blank;
        break;
    case coBetween:
    case coNotBetween: {
        // Puts the bounds in ascending order. Values 9 and 3 compare as first not below second, so
        // Low is 1, First is 3, Second is 9 and the text becomes "3;9". With a single value, it
        // serves as both bounds.
        const int Low = Values->GetCount() > 1 && CompareVariants(Values->GetValue(0)->Value, Values->GetValue(1)->Value) >= 0;
        TcxValueInfo* First = Values->GetValue(Low ? 1 : 0);
        TcxValueInfo* Second = Values->GetValue(Values->GetCount() > 1 ? (Low ? 0 : 1) : 0);
        Value = VarBetweenArrayCreate(First->Value, Second->Value);
        Display = First->DisplayText + ";" + Second->DisplayText;
        break;
    }
    case coInList:
    case coNotInList:
        // Value 0 starts the array and is already in Display, so the loop begins at 1. Values
        // shown as 4, 7 and 9 end up as "4;7;9".
        Value = VarListArrayCreate(Values->GetValue(0)->Value);
        for (int I = 1; I < Values->GetCount(); ++I) {
            VarListArrayAdd(Value, Values->GetValue(I)->Value);
            Display += ";" + Values->GetValue(I)->DisplayText;
        }
        break;
    default:
        // A null or an empty string is shown as the blank word, so the caption does not end after
        // the operator.
        if (VarIsNull(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) Display = Blank;
        break;
    }
    GetCriteria()->AddItem(AList, GetCriteria()->GetItemLinkByID(ACondition->ItemLink),
                       OperatorToCriteriaKind(ACondition->Operator), Value, Display);
}

void TcxCustomFilterControl::GroupToCriteria(TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList)
{
    AList->SetBoolOperatorKind(AGroup->BoolOperator);
    for (TcxCustomRowViewInfo* Child : AGroup->Children) {
        // The jkAnd given to the new list is only a placeholder: the recursive call sets the
        // group's own operator before it adds anything.
        if (Child->IsGroup())
            GroupToCriteria(static_cast<TcxGroupViewInfo*>(Child), AList->AddItemList(jkAnd));
        else
            ConditionToCriteria(static_cast<TcxConditionViewInfo*>(Child), AList);
    }
}

void TcxCustomFilterControl::RowsToCriteria()
{
    // Ended first so that a value still being typed is in the row when the row is read.
    EndValueEditing(true);
    // Incomplete rows leave the criteria at their last complete state, without an error. Callers
    // that must not work with older conditions call CheckRowsComplete beforehand.
    if (!AreRowsComplete()) return;
    GetCriteria()->BeginUpdate();
    auto Done = guard::on_exit([this] { GetCriteria()->EndUpdate(); });
    // The criteria are filled anew rather than patched, inside their own update bracket, so that
    // clearing and refilling count as one change.
    GetCriteria()->Clear();
    GroupToCriteria(FRoot.get(), GetCriteria()->GetRoot());
}

void TcxCustomFilterControl::GetFilterCaption(String& AText)
{
    // Asking for the text is not a passive read: it ends an open value edit and rewrites the
    // criteria from the rows.
    RowsToCriteria();
    GetCriteria()->GetFilterCaption(AText);
}

void TcxCustomFilterControl::GetFilterText(String& AText)
{
    RowsToCriteria();
    GetCriteria()->GetFilterText(AText);
}

// ---- applying -------------------------------------------------------------------------------

void TcxCustomFilterControl::ApplyFilter()
{
    IcxFilterControl* Link = GetFilterLink();
    if (!Link || !Link->GetCriteria()) return;
    // Applying half a condition would filter by what the rows no longer show.
    EndValueEditing(true);
    // Throws before the target is touched, so an incomplete row leaves the view's filter as it
    // was.
    CheckRowsComplete();
    RowsToCriteria();
    TcxFilterCriteria* Target = Link->GetCriteria();
    // The link may hand out the very criteria this control edits. Then there is nothing to copy in
    // either direction.
    const bool Different = Target != GetCriteria();
    {
        // Whatever the view or the handler did, the rows show what the view holds.
        auto TakeBack = guard::on_exit([&] {
            if (!Different) return;
            GetCriteria()->Assign(Target);
            CriteriaToRows();
        });
        // Items are handed over before the handler runs, so the handler finds the new conditions
        // in the target. If either step throws, the guard above still reloads the rows.
        if (Different) Target->AssignItems(GetCriteria());
        if (OnApplyFilter) OnApplyFilter(this);
    }
}

// ---- files ----------------------------------------------------------------------------------

void TcxCustomFilterControl::LoadFromFile(const String& AFileName)
{
    TFileStream Stream(AFileName, fmOpenRead);
    LoadFromStream(&Stream);
}

void TcxCustomFilterControl::CheckItemLinks(TcxFilterCriteriaItemList* AList) const
{
    // Goes through nested lists and throws at the first condition whose item the link does not
    // have. Such a condition would otherwise make the row constructor throw halfway through
    // building the tree.
    for (int I = 0; I < AList->GetCount(); ++I) {
        TcxCustomFilterCriteriaItem* Item = AList->GetItem(I);
        if (Item->IsItemList()) {
            CheckItemLinks(static_cast<TcxFilterCriteriaItemList*>(Item));
        } else if (static_cast<TcxFilterControlCriteriaItem*>(Item)->GetItemIndex() < 0) {
            throw EcxFilterControlError(GetLocalizedString("不能建立过滤"));
        }
    }
}

void TcxCustomFilterControl::LoadFromStream(TStream* AStream)
{
    if (!HasItems()) throw EcxFilterControlError(GetLocalizedString("不能建立过滤"));
    // The stream is read and checked in a separate object. If either fails, the exception leaves
    // the rows and the criteria in use unchanged.
    TcxFilterControlCriteria Loaded(this);
    Loaded.Assign(GetCriteria());
    Loaded.LoadFromStream(AStream);
    CheckItemLinks(Loaded.GetRoot());
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    ClearFilter();
    GetCriteria()->AssignItems(&Loaded);
    CriteriaToRows();
}

void TcxCustomFilterControl::SaveToStream(TStream* AStream)
{
    // Incomplete rows are not refused here: the stream then receives the last complete criteria.
    // SaveToFile checks first and throws instead.
    RowsToCriteria();
    GetCriteria()->SaveToStream(AStream);
}

void TcxCustomFilterControl::SaveToFile(const String& AFileName)
{
    EndValueEditing(true);
    CheckRowsComplete();
    // Everything is written to memory before the file is created, so a failure while saving the
    // criteria does not involve the file at all.
    TMemoryStream Bytes;
    SaveToStream(&Bytes);
    // Written beside the old file and put in its place only when whole.
    TFileStream File(AFileName, fmCreate);
    File.WriteBuffer(Bytes.GetMemory(), Bytes.GetSize());
    File.Commit();
}

// ---- editing the tree ---------------------------------------------------------------------------

void TcxCustomFilterControl::AddCondition(TcxCustomRowViewInfo* ARow)
{
    if (!HasItems()) return;
    if (!ARow) ARow = FRows.back();
    // On a condition row the new condition becomes a sibling, on a group row a child. In both
    // cases it is appended as the group's last child, not placed right after the given row.
    TcxGroupViewInfo* Group = ARow->IsGroup() ? static_cast<TcxGroupViewInfo*>(ARow) : ARow->GetParent();
    // A null criteria item makes the constructor choose a starting item and operator, so the row
    // is normally complete at once.
    auto* Condition = new TcxConditionViewInfo(this, nullptr, Group);
    FFocused.Row = Condition;
    FFocused.ValueIndex = -1;
    RebuildRowList();
    // The add-condition line below the new row comes into view first.
    FFocused.Part = fcpAddCondition;
    RecalculateLayout();
    MakeFocusedVisible();
    FFocused.Part = fcpItem;
    FViewInfo->CalcFocusRect();
    Invalidate();
}

void TcxCustomFilterControl::AddGroup()
{
    // Tested before the group is made, since AddCondition would refuse without items and leave an
    // empty group behind.
    if (!HasItems()) return;
    TcxCustomRowViewInfo* Row = FFocused.Row ? FFocused.Row : FRoot.get();
    TcxGroupViewInfo* Parent = Row->IsGroup() ? static_cast<TcxGroupViewInfo*>(Row) : Row->GetParent();
    auto* Group = new TcxGroupViewInfo(this, nullptr, Parent);
    RebuildRowList();
    AddCondition(Group);
}

void TcxCustomFilterControl::AddValue()
{
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    if (!HasItems() || !Condition) return;
    Condition->GetValues()->AddValue();
    FFocused.Part = fcpValue;
    FFocused.ValueIndex = Condition->GetValues()->GetCount() - 1;
    RecalculateLayout();
    TRect Client;
    GetClientBounds(Client);
    // Scrolls right until the end of the widest row shows with 2 pixels to spare. A width of 350
    // in a client area ending at 300 gives 52; a width of 200 gives -98, which is held at 0.
    FLeftPos = std::max(FViewInfo->WidestRowWidth - Client.right + 2, 0);
    Refresh();
}

void TcxCustomFilterControl::DeleteRow()
{
    TcxCustomRowViewInfo* Row = FFocused.Row;
    if (!Row || Row == FRoot.get()) return;
    // The only child of a group takes the group with it, up to the root's children.
    while (Row->GetParent() != FRoot.get() && Row->GetParent()->GetChildCount() == 1) Row = Row->GetParent();
    const int Index = IndexOfRow(Row);
    // The focus moves to the row above while FRows is still valid. That row comes before the
    // deleted one in the list, so it cannot be inside the subtree that goes.
    FFocused.Row = Index > 0 ? FRows[static_cast<size_t>(Index - 1)] : FRoot.get();
    FFocused.ValueIndex = -1;
    // The destructor unlinks the row from its parent and deletes any children. FRows and perhaps
    // FHot keep dead pointers until they are renewed below, so neither may be read in between.
    delete Row;
    FFocused.Part = FFocused.Row->IsGroup() ? fcpBoolOperator : fcpItem;
    FHot = TcxFilterControlPartInfo{};
    RebuildRowList();
    RecalculateLayout();
    MakeFocusedVisible();
}

void TcxCustomFilterControl::DeleteValue()
{
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    if (!Condition || FFocused.ValueIndex < 0 || FFocused.ValueIndex >= Condition->GetValues()->GetCount()) return;
    Condition->GetValues()->Delete(FFocused.ValueIndex);
    // Deleting value 2 moves the focus to value 1. Deleting value 0 keeps index 0, where the next
    // value has moved up.
    if (FFocused.ValueIndex > 0) --FFocused.ValueIndex;
    RecalculateLayout();
    MakeFocusedVisible();
}

void TcxCustomFilterControl::DeleteFocused()
{
    TcxConditionViewInfo* Condition = GetFocusedCondition();
    // Only a list operator with more than one value can lose a single value. In other cases, the
    // last value of a list included, the whole row goes.
    if (Condition && FFocused.Part == fcpValue &&
        (Condition->Operator == coInList || Condition->Operator == coNotInList) &&
        Condition->GetValues()->GetCount() > 1)
        DeleteValue();
    else
        DeleteRow();
}

void TcxCustomFilterControl::RowMenuClick(TObject* Sender)
{
    switch (static_cast<TMenuItem*>(Sender)->Tag) {
    case 0:
        AddCondition(FFocused.Row);
        break;
    case 1:
        AddGroup();
        break;
    case 3:
        // The root cannot be deleted, so the same command empties the filter when the root has the
        // focus.
        if (FFocused.Row == FRoot.get())
            ClearFilter();
        else
            DeleteRow();
        break;
    default:
        break;
    }
}

// ---- the control with a link -------------------------------------------------------------------

namespace {

// A part font is kept only where it is not what the control gives it: the
// control font's name, height and charset, and the part's own colour and
// style. Its pitch, which the control font never passes on, is kept too.
bool IsPartFontStored(TcxCustomFilterControl& AControl, TFont* AFont, TColor AColor, TFontStyles AStyle)
{
    TFont* Own = AControl.GetFont();
    return !SameText(AFont->GetName(), Own->GetName()) || AFont->GetHeight() != Own->GetHeight() ||
           AFont->GetCharset() != Own->GetCharset() || AFont->GetColor() != AColor || AFont->GetStyle() != AStyle ||
           AFont->GetPitch() != fpDefault;
}

void PublishFilterControl()
{
    using F = TcxFilterControl;
    const auto PartFont = [](const char* AName, TFont* (TcxCustomFilterControl::*AGet)() const, TColor AColor,
                             TFontStyles AStyle) {
        // The test runs when the property is about to be stored, against the control's font at
        // that moment.
        PublishObject<F>(AName, AGet).Stored = [AGet, AColor, AStyle](TObject& O) {
            auto& Control = static_cast<F&>(O);
            return IsPartFontStored(Control, (Control.*AGet)(), AColor, AStyle);
        };
    };
    PartFont("FontBoolOperator", &F::GetFontBoolOperator, clRed, TFontStyles{fsUnderline});
    PartFont("FontCondition", &F::GetFontCondition, clMaroon, TFontStyles{fsUnderline});
    PartFont("FontItem", &F::GetFontItem, clGreen, TFontStyles{fsUnderline});
    PartFont("FontValue", &F::GetFontValue, clBlue, TFontStyles{});
    PublishField<F>("DragCursor", &TControl::DragCursor, TCursor(crDrag));
    PublishField<F>("HotTrackOnUnfocused", &TcxCustomFilterControl::HotTrackOnUnfocused, true);
    PublishReference<F, TComponent>("LinkComponent", &F::GetLinkComponent, &F::SetLinkComponent);
    // The default is asked for on demand instead of being fixed at registration, so an untouched
    // text is compared with the current translation.
    PublishStr<F>("NullString", &F::GetNullString, &F::SetNullString).StrDefaultOf = [](TObject&) {
        return GetLocalizedString("<空>");
    };
    PublishBool<F>("ShowLevelLines", &F::GetShowLevelLines, &F::SetShowLevelLines, true);
    PublishBool<F>("SortItems", &F::GetSortItems, &F::SetSortItems, false);
    PublishBool<F>("WantTabs", &F::GetWantTabs, &F::SetWantTabs, false);
    PublishObject<F>("LookAndFeel", &F::GetLookAndFeel);
    // The conditions are its text: it shows no caption, and it draws its
    // own frame and takes no docked windows.
    UnpublishWindowExtras<F>();
}

}  // namespace

TcxFilterControl::TcxFilterControl(TComponent* AOwner) : TcxCustomFilterControl(AOwner)
{
    static const bool Published = (PublishFilterControl(), true);
    (void)Published;
}

TcxFilterControl::~TcxFilterControl()
{
    // Withdraws the request made in SetLinkComponent, so that the linked component does not notify
    // a control that is gone.
    if (FLinkComponent) FLinkComponent->RemoveFreeNotification(this);
}

IcxFilterControl* TcxFilterControl::GetFilterLink() const
{
    // The interface is looked up from the component on each call, so clearing FLinkComponent is
    // enough to cut the link everywhere.
    return FLinkComponent ? dynamic_cast<IcxFilterControl*>(FLinkComponent) : nullptr;
}

void TcxFilterControl::SetLinkComponent(TComponent* Value)
{
    // A component that does not offer the interface is ignored and the present link stays.
    if (Value && !dynamic_cast<IcxFilterControl*>(Value)) return;
    // Setting the same component again keeps the registration but still rereads its filter through
    // UpdateFromLink.
    if (FLinkComponent && FLinkComponent != Value) FLinkComponent->RemoveFreeNotification(this);
    FLinkComponent = Value;
    if (!Value) {
        ClearFilter();
        return;
    }
    Value->FreeNotification(this);
    UpdateFromLink();
}

void TcxFilterControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxCustomFilterControl::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FLinkComponent) return;
    // The rows name items of a view that is going: nothing of it may be asked again.
    FLinkComponent = nullptr;
    // The open edit is discarded and ended before ClearFilter deletes the row it belongs to.
    EndValueEditing(false);
    ClearFilter();
}

void TcxFilterControl::UpdateFromLink()
{
    IcxFilterControl* Link = GetFilterLink();
    if (!Link || !Link->GetCriteria()) {
        ClearFilter();
        return;
    }
    // Skipped when both sides share one criteria object, which would otherwise be assigned to
    // itself. The rows are rebuilt either way.
    if (Link->GetCriteria() != GetCriteria()) GetCriteria()->Assign(Link->GetCriteria());
    CriteriaToRows();
}

// ---- rows ------------------------------------------------------------------------------------------

namespace cxFilterControlRows {

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                                           TcxGroupViewInfo* AParent)
    : ButtonState(cxbsNormal), CriteriaItem(ACriteriaItem), FControl(AControl), FParent(AParent)
{
    ButtonText = AParent ? String("...") : GetLocalizedString("过滤条件");
    // The parent takes ownership on registration. The root has no parent and is held by the
    // control instead.
    if (AParent) AParent->Children.push_back(this);
}

TcxCustomRowViewInfo::~TcxCustomRowViewInfo()
{
    if (!FParent) return;
    // Deleting a row directly is therefore enough to keep the parent's list correct, and
    // DeleteChildren relies on it to end its loop. The flat FRows is not updated here.
    auto& Siblings = FParent->Children;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
}

// The root has no siblings and counts as last.
bool TcxCustomRowViewInfo::IsLastChild() const { return !FParent || FParent->Children.back() == this; }

int TcxCustomRowViewInfo::GetLevel() const
{
    int Result = 0;
    // Counts the ancestors: 0 for the root, 1 for its children, 2 for the rows of a group below
    // it.
    for (TcxGroupViewInfo* P = FParent; P; P = P->GetParent()) ++Result;
    return Result;
}

TcxGroupViewInfo::TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItemList* AList,
                                   TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, AList, AParent)
{
    Caption = GetLocalizedString("应用所列条件");
    // A group added by the user has no criteria list yet and starts as AND.
    BoolOperator = AList ? AList->GetBoolOperatorKind() : jkAnd;
}

// Children must go here, while the Children list still exists, because each one removes itself
// from that list as it is destroyed.
TcxGroupViewInfo::~TcxGroupViewInfo() { DeleteChildren(); }

void TcxGroupViewInfo::DeleteChildren()
{
    while (!Children.empty()) delete Children.back();   // each leaves the list
}

TcxValueInfo::TcxValueInfo() : Value(Null()) {}
TcxValueInfo::~TcxValueInfo() = default;

TcxValuesViewInfo::~TcxValuesViewInfo() = default;

TcxValueInfo* TcxValuesViewInfo::AddValue()
{
    // Values are held through pointers, so the one returned stays valid when the vector grows,
    // until that value is deleted or cleared.
    FValues.push_back(std::make_unique<TcxValueInfo>());
    return FValues.back().get();
}

void TcxValuesViewInfo::Delete(int Index)
{
    // An index out of range is ignored, so callers need not test it.
    if (Index < 0 || Index >= GetCount()) return;
    FValues.erase(FValues.begin() + Index);
}

TcxConditionViewInfo::TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItem* AItem,
                                           TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, AItem, AParent), FValues(std::make_unique<TcxValuesViewInfo>(this))
{
    if (!AItem) {
        // A row without a criteria item: -1 asks SetItemIndex to choose one. Without a link or
        // items it does nothing and the row remains incomplete.
        SetItemIndex(-1);
        return;
    }
    auto* Item = static_cast<TcxFilterControlCriteriaItem*>(AItem);
    ItemLink = Item->GetID();
    ItemIndex = AControl->FindItemIndex(ItemLink);
    // Throwing here leaves no trace in the tree: the base part is already built, so its destructor
    // runs and takes the row out of its parent.
    if (!AControl->HasItems() || ItemIndex < 0) throw EcxFilterControlError(GetLocalizedString("不能建立过滤"));
    ItemText = AControl->GetFilterLink()->GetCaption(ItemIndex);
    // The operator depends on both the kind and whether the value is null. It has to be set before
    // InitValues, which reads it to tell single values from arrays.
    SetOperator(CriteriaKindToOperator(Item->GetOperatorKind(), AControl->GetCriteria()->IsNullValue(Item->GetValue())));
    InitValues(Item);
    CreateValueProperties();
}

TcxConditionViewInfo::~TcxConditionViewInfo()
{
    // A plain owning pointer, unlike the other members, so it is freed by hand here and in
    // CreateValueProperties.
    delete EditData;
}

void TcxConditionViewInfo::InitValues(TcxFilterCriteriaItem* AItem)
{
    // Relies on the enum keeping the between and list operators together, from coBetween to
    // coNotInList. Outside that range there is exactly one value.
    if (Operator < coBetween || Operator > coNotInList) {
        TcxValueInfo* V = FValues->AddValue();
        V->Value = AItem->GetValue();
        V->DisplayText = AItem->DisplayValue;
        return;
    }
    const Variant& Array = AItem->GetValue();
    // Carries the place reached in the display text from one extraction to the next, so that array
    // elements and texts are paired in order. A value of 3 and 9 with the text "3;9" gives two
    // entries with their own texts.
    int Pos = 1;
    if (!VarIsArray(Array)) return;
    for (int I = VarArrayLowBound(Array, 1); I <= VarArrayHighBound(Array, 1); ++I) {
        TcxValueInfo* V = FValues->AddValue();
        V->Value = VarArrayGet(Array, {I});
        ExtractValueListItem(AItem->DisplayValue, Pos, V->DisplayText);
    }
}

void TcxConditionViewInfo::SetOperator(TcxConditionOperator AOperator)
{
    Operator = AOperator;
    // The text is kept in step with the operator here; IsComplete judges by the text, so assigning
    // Operator alone is not enough.
    GetFilterOperatorCaption(Operator, OperatorText);
}

bool TcxConditionViewInfo::IsComplete() { return !ItemText.empty() && !OperatorText.empty(); }

bool TcxConditionViewInfo::HasValues() const
{
    // Depends on the enum order: coYesterday and the operators numbered after it carry their
    // meaning in themselves and take no value.
    return Operator != coBlank && Operator != coNotBlank && Operator < coYesterday;
}

TcxCustomEditProperties* TcxConditionViewInfo::GetItemProperties() const
{
    IcxFilterControl* Link = FControl->GetFilterLink();
    TcxCustomEditProperties* Result = nullptr;
    // HasItems comes first in the test because it also proves that Link is not null.
    if (FControl->HasItems() && ItemIndex >= 0 && ItemIndex < Link->GetCount()) Result = Link->GetProperties(ItemIndex);
    return Result ? Result : FControl->GetFallbackProperties();
}

void TcxConditionViewInfo::CreateValueProperties()
{
    delete EditData;
    // Cleared at once, so that an exception further down does not leave the destructor a pointer
    // that was already deleted.
    EditData = nullptr;
    ValueProperties.reset();
    TcxCustomEditProperties* ItemProperties = GetItemProperties();
    FilterHelper = GetFilterEditsController()->FindHelper(ItemProperties->ClassType());
    // An edit class without a helper of its own is treated as text.
    if (!FilterHelper) FilterHelper = cxFilterEditHelper<TcxFilterTextEditHelper>();
    const TcxFilterValueEditClass EditClass = FilterHelper->GetValueEditClass();
    // The helper may name another edit class for entering values; otherwise the item's own class
    // is used. The settings are a new object prepared from the item's, so the row can adapt them
    // separately.
    const TClass PropertiesClass = EditClass ? EditClass.PropertiesClass : ItemProperties->ClassType();
    ValueProperties.reset(CreateAs<TcxCustomEditProperties>(PropertiesClass, nullptr));
    FilterHelper->PrepareValueProperties(ValueProperties.get(), ItemProperties, true);
    IcxFilterControl* Link = FControl->GetFilterLink();
    ValueType = Link && ItemIndex >= 0 && ItemIndex < Link->GetCount() ? Link->GetValueType(ItemIndex) : nullptr;
    // Uses the helper and the value type set just above, so it has to stay after both. Unsupported
    // operators are then removed before SetItemIndex picks one.
    OperatorSet = FilterHelper->GetOperatorSet(ItemProperties, ValueType, true);
    FControl->RestrictOperators(OperatorSet);
}

void TcxConditionViewInfo::SetItemIndex(int Index)
{
    // Choosing the same item again keeps the row's operator and values. A negative index passes,
    // as it asks for the starting item.
    if (Index >= 0 && Index == ItemIndex) return;
    IcxFilterControl* Link = FControl->GetFilterLink();
    if (!Link || Link->GetCount() == 0) return;
    if (Index < 0) {
        Index = 0;
        if (FControl->GetSortItems()) {
            // The first caption in sort order, whether it can be filtered or not.
            int Best = 0;
            for (int I = 1; I < Link->GetCount(); ++I)
                if (AnsiCompareText(Link->GetCaption(I), Link->GetCaption(Best)) < 0) Best = I;
            Index = Best;
        }
    }
    if (Index >= Link->GetCount()) return;
    ItemIndex = Index;
    ItemLink = Link->GetItemLink(Index);
    ItemText = Link->GetCaption(Index);
    CreateValueProperties();
    // The preferred start is coLike; without it the lowest-numbered operator in the set is taken.
    // An empty set leaves the operator as it was.
    if (OperatorSet.Contains(coLike)) {
        SetOperator(coLike);
    } else {
        for (int Op = 0; Op < cxConditionOperatorCount; ++Op) {
            if (!OperatorSet.Contains(static_cast<TcxConditionOperator>(Op))) continue;
            SetOperator(static_cast<TcxConditionOperator>(Op));
            break;
        }
    }
    // The old values belonged to another item and perhaps another type, so they are discarded
    // rather than trimmed.
    AdjustValueCount(false);
    // An editor made for the previous item must not be reused with the new settings, so it is
    // dropped from the list.
    if (FControl->GetValueEditor()) FControl->GetInplaceEditors()->DropItem(FControl->GetValueEditor()->GetProperties());
}

void TcxConditionViewInfo::AdjustValueCount(bool AChosen)
{
    // After a chosen operator, as much as possible is kept. A list of 4, 7, 9 changed to between
    // keeps 4 and 7, then changed to equal keeps 4; going back to between adds a null second
    // value. List operators keep what is there.
    if (AChosen && HasValues()) {
        if (Operator == coInList || Operator == coNotInList) return;
        const int Keep = Operator == coBetween || Operator == coNotBetween ? 2 : 1;
        while (FValues->GetCount() > Keep) FValues->Delete(FValues->GetCount() - 1);
        while (FValues->GetCount() < Keep) FValues->AddValue();
        return;
    }
    // Starts over for a new item or an operator without values. One null value remains even where
    // none is shown, and the between operators get two.
    FValues->Clear();
    FValues->AddValue();
    if (Operator == coBetween || Operator == coNotBetween) FValues->AddValue();
}

}  // namespace cxFilterControlRows
