// The criteria tree: nodes, change notification, texts and the binary form.

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxFilterValueList.h"
#include "ui/data/cxVariants.h"

// ---- nodes ------------------------------------------------------------------------------

TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem()
{
    // The parent drops its pointer and reports the change, so deleting a node is enough to take it
    // out of the tree. The root has no parent and skips this.
    if (FParent) FParent->RemoveChild(this);
}

void TcxCustomFilterCriteriaItem::ItemChanged()
{
    // A node whose chain of parents ends without criteria reports to nobody.
    if (TcxFilterCriteria* criteria = GetCriteria()) criteria->Changed();
}

TcxFilterCriteria* TcxCustomFilterCriteriaItem::GetCriteria() const
{
    // Climbs parent by parent until a list with its own FCriteria answers, which is the root's. A
    // detached node gets nullptr.
    return FParent ? FParent->GetCriteria() : nullptr;
}

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                                                     TcxFilterJoinKind ABoolOperatorKind)
    : TcxCustomFilterCriteriaItem(AParent), FBoolOperatorKind(ABoolOperatorKind)
{
}

// Each delete shortens FItems, because the child's destructor calls RemoveChild on this list. The
// loop ends only if every child's FParent is this list, so code that moves a child must change
// both sides.
TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList()
{
    while (!FItems.empty()) delete FItems.back();
}

TcxFilterCriteria* TcxFilterCriteriaItemList::GetCriteria() const
{
    return FCriteria ? FCriteria : TcxCustomFilterCriteriaItem::GetCriteria();
}

void TcxFilterCriteriaItemList::RemoveChild(TcxCustomFilterCriteriaItem* AItem)
{
    // An item that is not among the children changes nothing and raises no notification.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == AItem) {
            // The caller is usually a child in the middle of its destructor, so the pointer must
            // be out of FItems before ItemChanged lets operators or a handler walk the tree.
            FItems.erase(FItems.begin() + static_cast<long>(i));
            ItemChanged();
            return;
        }
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount()) return nullptr;
    return FItems[static_cast<size_t>(Index)];
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* AItemLink, TcxFilterConditionKind AOperatorKind,
                                                          const Variant& AValue, const String& ADisplayValue)
{
    // Goes through the criteria because CreateItem there decides the kind of condition made. The
    // list must therefore hang in a criteria's tree: there is no fallback for a null GetCriteria.
    return GetCriteria()->AddItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(TcxFilterJoinKind ABoolOperatorKind)
{
    auto* list = new TcxFilterCriteriaItemList(this, ABoolOperatorKind);
    FItems.push_back(list);
    // Reported after the list is in place, so a handler already sees it, still without children.
    ItemChanged();
    return list;
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterJoinKind Value)
{
    if (FBoolOperatorKind == Value) return;
    FBoolOperatorKind = Value;
    ItemChanged();
}

void TcxFilterCriteriaItemList::DeleteChildren()
{
    // Every deleted child reports a change through RemoveChild. The bracket folds these into one
    // notification, sent once the list is empty. A detached list has no criteria to lock and is
    // emptied all the same.
    TcxFilterCriteria* criteria = GetCriteria();
    if (criteria) criteria->BeginUpdate();
    auto done = guard::on_exit([&] {
        if (criteria) criteria->EndUpdate();
    });
    while (!FItems.empty()) delete FItems.back();
}

void TcxFilterCriteriaItemList::WriteData(TStream* AStream)
{
    // The tag 1 marks a list and 0 a condition. Tag, join kind and count make six bytes, the size
    // kMinNodeSize stands for; the children follow directly, so reading is recursive as well.
    StreamWriteByte(AStream, 1);
    StreamWriteByte(AStream, FBoolOperatorKind);
    StreamWriteInt32(AStream, GetCount());
    for (TcxCustomFilterCriteriaItem* item : FItems) item->WriteData(AStream);
}

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                             TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                             const String& ADisplayValue)
    : TcxCustomFilterCriteriaItem(AParent), ItemLink(AItemLink), DisplayValue(ADisplayValue),
      FOperatorKind(AOperatorKind), FValue(AValue)
{
}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() { delete FOperator; }

void TcxFilterCriteriaItem::InitOperator()
{
    // The operator has to exist first, since its class decides the default text. The cast also
    // holds for the not-null operator, which derives from the null one, so both show the word for
    // empty when no display text was given.
    RecreateOperator();
    if (DisplayValue.empty() && dynamic_cast<TcxFilterNullOperator*>(FOperator)) DisplayValue = TranslatedFilterText("空");
}

void TcxFilterCriteriaItem::RecreateOperator()
{
    TcxFilterOperatorClass make = GetFilterOperatorClass();
    if (!make) throw EInvalidArgument("Invalid filter condition kind (" + IntToStr(FOperatorKind) + ")");
    // The new operator is made before the old one is deleted, so a refused kind or a failed
    // allocation leaves the condition with the operator it had.
    TcxFilterOperator* op = make(this);
    delete FOperator;
    FOperator = op;
    ItemChanged();
}

TcxFilterOperatorClass TcxFilterCriteriaItem::GetFilterOperatorClass()
{
    // Comparing with null by = or LIKE turns into a null test, and <> or NOT LIKE into its
    // opposite. The stored FOperatorKind stays as it was, so a ckEqual condition with a null value
    // is still written to a stream as ckEqual.
    switch (FOperatorKind) {
    case ckEqual: case ckLike:
        if (IsNullValue(FValue)) return cxCreateFilterOperator<TcxFilterNullOperator>;
        break;
    case ckNotEqual: case ckNotLike:
        if (IsNullValue(FValue)) return cxCreateFilterOperator<TcxFilterNotNullOperator>;
        break;
    default: break;
    }
    return cxFilterOperatorClassOfKind(FOperatorKind);
}

// Needs a condition that is attached to criteria, as the options that define null live there.
bool TcxFilterCriteriaItem::IsNullValue(const Variant& AValue) { return GetCriteria()->IsNullValue(AValue); }

void TcxFilterCriteriaItem::GetDisplayValue(String& AText)
{
    AText = DisplayValue;
    // The operator has the last word on the text: the date operators, for example, clear it, and
    // GetItemFilterText then leaves the value part out.
    FOperator->AdjustDisplayValue(AText);
}

void TcxFilterCriteriaItem::GetValueText(bool ADisplay, String& AText)
{
    if (ADisplay)
        GetDisplayValue(AText);
    else
        FOperator->FormatFilterValue(FValue, AText);
}

void TcxFilterCriteriaItem::WriteData(TStream* AStream)
{
    // The layout must match TFilterReader::ReadNode field by field: tag 0, kind, display text,
    // item ID, value. The link goes out as an ID because a pointer means nothing to the criteria
    // that load it.
    StreamWriteByte(AStream, 0);
    StreamWriteByte(AStream, FOperatorKind);
    StreamWriteText(AStream, DisplayValue);
    StreamWriteInt32(AStream, GetCriteria()->GetIDByItemLink(GetItemLink()));
    StreamWriteVariant(AStream, FValue);
}

// ---- the criteria -------------------------------------------------------------------------

namespace {

// The names stand in the order of TcxFilterCriteriaOption; an option added to the enum needs its
// name at the same place here.
const TEnumNames kFilterCriteriaOptions = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                           "fcoSoftCompare", "fcoIgnoreNull"};

// The criteria's published properties, described once before the first
// criteria can be streamed.
void PublishFilterCriteria()
{
    // The static initialiser runs once per process, however many criteria are constructed, so no
    // property is registered twice.
    static const bool published = [] {
        PublishField<TcxFilterCriteria>("MaxValueListCount", &TcxFilterCriteria::MaxValueListCount, 0);
        PublishSet<TcxFilterCriteria>("Options", &TcxFilterCriteria::GetOptions, &TcxFilterCriteria::SetOptions,
                                      TcxFilterCriteriaOptions{}, kFilterCriteriaOptions);
        PublishOrd<TcxFilterCriteria>("PercentWildcard", &TcxFilterCriteria::GetPercentWildcard,
                                      &TcxFilterCriteria::SetPercentWildcard, U'%');
        PublishOrd<TcxFilterCriteria>("UnderscoreWildcard", &TcxFilterCriteria::GetUnderscoreWildcard,
                                      &TcxFilterCriteria::SetUnderscoreWildcard, U'_');
        PublishObject<TFilterWrapper>("Filter", &TFilterWrapper::GetFilter);
        return true;
    }();
    (void)published;
}

}  // namespace

TcxFilterCriteria::TcxFilterCriteria() : FRoot(new TcxFilterCriteriaItemList(nullptr, jkAnd))
{
    // The root has no parent, so this pointer is what lets every node below find its criteria.
    // Without it changes would go unreported and AddItem on a list would have no criteria to call.
    FRoot->FCriteria = this;
    PublishFilterCriteria();
}

void TcxFilterCriteria::SaveToComponentStream(TStream* AStream)
{
    TFilterWrapper wrapper(nullptr);
    wrapper.SetFilter(this);
    AStream->WriteComponent(&wrapper);
}

void TcxFilterCriteria::LoadFromComponentStream(TStream* AStream)
{
    // On success EndUpdate sends one notification for everything read. On failure CancelUpdate
    // lowers the lock without flushing, so the error passes on with no notification from here.
    BeginUpdate();
    try {
        TFilterWrapper wrapper(nullptr);
        wrapper.SetFilter(this);
        AStream->ReadComponent(&wrapper);
    } catch (...) {
        CancelUpdate();
        throw;
    }
    EndUpdate();
}

// The tree goes without telling anyone: the criteria are going too.
TcxFilterCriteria::~TcxFilterCriteria()
{
    // Dying nodes still reach Changed through their parents. The raised lock stops FlushChanges
    // there, so no operator is prepared and no handler is called on criteria that are half
    // destroyed.
    ++FLockCount;
    delete FRoot;
}

void TcxFilterCriteria::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxFilterCriteria*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // The options are set before the items because fcoSoftNull takes part in choosing a
    // condition's operator when it is made. The events are copied before the bracket closes, so
    // when this is the outermost bracket the notification goes to the handler taken from the
    // source.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    SetDateTimeFormat(source->FDateTimeFormat);
    MaxValueListCount = source->MaxValueListCount;
    SetOptions(source->FOptions);
    SetPercentWildcard(source->FPercentWildcard);
    TranslateBetween = source->TranslateBetween;
    TranslateIn = source->TranslateIn;
    SupportedLike = source->SupportedLike;
    SetUnderscoreWildcard(source->FUnderscoreWildcard);
    AssignItems(source);
    AssignEvents(source);
}

void TcxFilterCriteria::EndUpdate()
{
    --FLockCount;
    FlushChanges();
}

void TcxFilterCriteria::FlushChanges()
{
    // Inside nested brackets only the outermost EndUpdate gets past this test. A bracket in which
    // nothing changed stays silent.
    if (!FChangePending || FLockCount != 0) return;
    // Cleared before the calls below, so a change made by a handler marks itself pending again
    // instead of being wiped out afterwards. The operators are prepared first, so that a handler
    // which evaluates the filter finds the date ranges ready.
    FChangePending = false;
    PrepareOperators();
    DoChanged();
}

void TcxFilterCriteria::Clear()
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FRoot->DeleteChildren();
    FRoot->SetBoolOperatorKind(jkAnd);
}

void TcxFilterCriteria::BooleanToFilterText(const Variant& AValue, String& AText) { AText = VarToStr(AValue); }

void TcxFilterCriteria::DateTimeToFilterText(const Variant& AValue, String& AText)
{
    // The format applies to filter text only when one is set; otherwise the variant's own text
    // conversion is used.
    if (FDateTimeFormat.empty())
        AText = VarToStr(AValue);
    else
        AText = FormatDateTime(FDateTimeFormat, AValue.AsDateTime());
}

void TcxFilterCriteria::BuildFilterText(bool ADisplay, String& AText) { ListText(FRoot, ADisplay, AText); }

void TcxFilterCriteria::ListText(TcxFilterCriteriaItemList* AList, bool ADisplay, String& AText)
{
    // The negated kinds join their children like the plain ones and get their NOT around the whole
    // result. With children a and b, jkOr gives "(a) OR (b)" and jkNotOr gives "NOT ((a) OR (b))".
    bool orJoin = AList->GetBoolOperatorKind() == jkOr || AList->GetBoolOperatorKind() == jkNotOr;
    String join = ADisplay ? TranslatedFilterText(orJoin ? "或者" : "并且") : String(orJoin ? "OR" : "AND");
    AText.clear();
    for (int i = 0; i < AList->GetCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = AList->GetItem(i);
        String text;
        if (child->IsItemList())
            ListText(static_cast<TcxFilterCriteriaItemList*>(child), ADisplay, text);
        else
            GetItemFilterText(static_cast<TcxFilterCriteriaItem*>(child), ADisplay, text);
        if (i > 0) AText += " " + join + " ";
        AText += "(" + text + ")";
    }
    // A list without children yields no text at all, not a bare NOT.
    if (AText.empty()) return;
    if (AList->GetBoolOperatorKind() == jkNotAnd || AList->GetBoolOperatorKind() == jkNotOr)
        AText = (ADisplay ? TranslatedFilterText("非") : String("NOT")) + " (" + AText + ")";
}

void TcxFilterCriteria::GetItemFilterText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText)
{
    // For filter text some operators write the whole condition, field name included, so nothing is
    // put in front of their answer. Captions always take the three-part route below.
    if (!ADisplay && AItem->GetOperator()->UsesExpandedText()) {
        AItem->GetOperator()->ExpandFilterText(AItem->GetValue(), AText);
        return;
    }
    String field, op, value;
    GetItemFieldText(AItem, ADisplay, field);
    GetItemOperatorText(AItem, ADisplay, op);
    GetItemValueText(AItem, ADisplay, value);
    AText = field + " " + op;
    // Operators that clear their value text, such as the date ones, end after the operator without
    // a trailing space.
    if (!value.empty()) AText += " " + value;
}

void TcxFilterCriteria::GetItemFieldText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText)
{
    if (ADisplay)
        AItem->GetFieldCaption(AText);
    else
        AItem->GetFieldName(AText);
}

void TcxFilterCriteria::GetItemOperatorText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText)
{
    TcxFilterOperator* op = AItem->GetOperator();
    // BETWEEN, IN and their negations always show their caption to the user; the others do so only
    // with fcoShowOperatorDescription and otherwise show the keyword, such as "<=".
    if (ADisplay && (op->TakesListValue() || FOptions.Contains(fcoShowOperatorDescription)))
        op->GetCaption(AText);
    else
        op->GetKeyword(AText);
}

void TcxFilterCriteria::GetItemValueText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText)
{
    AItem->GetValueText(ADisplay, AText);
}

namespace {

void PrepareList(TcxFilterCriteriaItemList* AList)
{
    // Every condition in the tree must have its operator by now. AddItem keeps the criteria locked
    // until InitOperator has run, so this walk does not meet a condition that is still without
    // one.
    for (int i = 0; i < AList->GetCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = AList->GetItem(i);
        if (child->IsItemList())
            PrepareList(static_cast<TcxFilterCriteriaItemList*>(child));
        else
            static_cast<TcxFilterCriteriaItem*>(child)->GetOperator()->Prepare();
    }
}

TcxFilterCriteriaItem* FindInList(TcxFilterCriteriaItemList* AList, TObject* AItemLink)
{
    // Searches depth first in child order, so the first condition in reading order wins when
    // several share a link. Links are compared by address, and nullptr means none was found.
    for (int i = 0; i < AList->GetCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = AList->GetItem(i);
        if (child->IsItemList()) {
            if (auto* found = FindInList(static_cast<TcxFilterCriteriaItemList*>(child), AItemLink)) return found;
        } else if (static_cast<TcxFilterCriteriaItem*>(child)->ItemLink == AItemLink) {
            return static_cast<TcxFilterCriteriaItem*>(child);
        }
    }
    return nullptr;
}

}  // namespace

void TcxFilterCriteria::PrepareOperators() { PrepareList(FRoot); }

TcxFilterValueList* TcxFilterCriteria::CreateValueList() { return new TcxFilterValueList(this); }

void TcxFilterCriteria::PrepareValue(const Variant& AValue, Variant& AResult)
{
    // The branches bring values to a comparable form: currency becomes a double and, with
    // fcoCaseInsensitive, texts become upper case. Other scalar values pass unchanged.
    const Variant& v = AValue.Target();
    TVarType type = v.VarType();
    if (type == varCurrency) {
        AResult = VarAsType(v, varDouble);
    } else if ((type == varString || type == varOleStr) && FOptions.Contains(fcoCaseInsensitive)) {
        AResult = Variant(AnsiUpperCase(v.AsString()));
    } else if (VarIsArray(v)) {
        // The copy supplies the array's bounds, then each element is prepared by the same rules.
        // With fcoCaseInsensitive a list of "ab" and 2 becomes "AB" and 2, so list values compare
        // like single ones.
        AResult = v;
        for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) {
            Variant element;
            PrepareValue(v[i], element);
            AResult.PutElement(i, element);
        }
    } else {
        AResult = v;
    }
}

void TcxFilterCriteria::DoChanged()
{
    if (OnChanged) OnChanged(this);
}

void TcxFilterCriteria::AssignEvents(TPersistent* ASource)
{
    if (auto* source = dynamic_cast<TcxFilterCriteria*>(ASource)) OnChanged = source->OnChanged;
}

void TcxFilterCriteria::AssignItems(TcxFilterCriteria* ASource)
{
    // Equal trees are left alone, which avoids a needless notification and also covers assigning
    // criteria to themselves, where Clear would destroy the source.
    if (IsSameCriteria(ASource)) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    Clear();
    // The items are copied by writing and reading the binary form. Links travel as IDs, so the
    // source's GetIDByItemLink and this object's GetItemLinkByID must agree on them; an ID unknown
    // here raises the read error.
    TMemoryStream stream;
    ASource->SaveToStream(&stream);
    stream.SetPosition(0);
    LoadFromStream(&stream);
}

TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                  TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                                  const String& ADisplayValue)
{
    // The lock holds back the change that InitOperator reports, so operators are prepared and the
    // handler is called only when the condition is complete.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxFilterCriteriaItemList* parent = AParent ? AParent : FRoot;
    TcxFilterCriteriaItem* item = CreateItem(parent, AItemLink, AOperatorKind, AValue, ADisplayValue);
    parent->FItems.push_back(item);
    // If InitOperator raises, the item is deleted and its destructor takes it out of the parent.
    // Guards run in reverse order, so this happens before EndUpdate walks the tree, where a
    // condition without an operator would be dereferenced.
    auto undo = guard::on_failure([&] { delete item; });
    item->InitOperator();
    return item;
}

void TcxFilterCriteria::Changed()
{
    // The generation moves on even under a lock; only the notification waits. Anything stamped
    // with an older generation is thereby out of date at once, not just after the last EndUpdate.
    ++FGeneration;
    FChangePending = true;
    FlushChanges();
}

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(TObject* AItemLink) { return FindInList(FRoot, AItemLink); }

void TcxFilterCriteria::RestoreDefaults()
{
    // The setters each report a change of their own; the bracket merges them into at most one
    // notification.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    SetOptions({});
    SetPercentWildcard(U'%');
    SupportedLike = true;
    TranslateBetween = false;
    TranslateIn = false;
    SetUnderscoreWildcard(U'_');
}

bool TcxFilterCriteria::IsNullValue(const Variant& AValue)
{
    // The looser test also takes an empty value as null. Besides testing values, the answer
    // decides in GetFilterOperatorClass whether a condition becomes a null test.
    return FOptions.Contains(fcoSoftNull) ? VarIsNullOrEmpty(AValue) : VarIsNull(AValue);
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions Value)
{
    // Setting the same value again neither moves the generation nor notifies anyone; the setters
    // below keep the same rule.
    if (FOptions == Value) return;
    FOptions = Value;
    Changed();
}

void TcxFilterCriteria::SetPercentWildcard(char32_t Value)
{
    if (FPercentWildcard == Value) return;
    FPercentWildcard = Value;
    Changed();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char32_t Value)
{
    if (FUnderscoreWildcard == Value) return;
    FUnderscoreWildcard = Value;
    Changed();
}

void TcxFilterCriteria::SetDateTimeFormat(const String& Value)
{
    if (FDateTimeFormat == Value) return;
    FDateTimeFormat = Value;
    Changed();
}

void TcxFilterCriteria::RemoveItemByItemLink(TObject* AItemLink)
{
    BeginUpdate();
    bool removed = false;
    auto done = guard::on_exit([&] {
        if (removed)
            EndUpdate();
        else
            CancelUpdate();
    });
    // Several conditions may share the link, and each removal can delete or move lists, so the
    // search starts again from the root every time.
    while (TcxFilterCriteriaItem* item = FindItemByItemLink(AItemLink)) {
        TcxFilterCriteriaItemList* list = item->GetParent();
        delete item;
        removed = true;
        // Climbs from the list that lost its condition towards the root, which itself is never
        // removed. Deleting an empty list shortens its parent, so the parent is looked at next.
        while (list != FRoot) {
            TcxFilterCriteriaItemList* parent = list->GetParent();
            if (list->GetCount() == 0) {
                delete list;
                list = parent;
                continue;
            }
            // A NOT list keeps its one child: without the list the
            // condition would lose its negation.
            bool negated = list->GetBoolOperatorKind() == jkNotAnd || list->GetBoolOperatorKind() == jkNotOr;
            // A list with one child joins nothing and gives way to that child. Removing b from the
            // root's children a and the OR list (b, c) leaves the root with a and c.
            if (list->GetCount() == 1 && !negated) {
                TcxCustomFilterCriteriaItem* survivor = list->FItems[0];
                // Emptied before the delete below, or the list's destructor would destroy the
                // survivor too. FParent must follow as well, because the survivor reports to it
                // later. The survivor goes to the end of the parent's children, so their order can
                // change.
                list->FItems.clear();
                survivor->FParent = parent;
                parent->FItems.push_back(survivor);
                delete list;
            }
            // The parent lost one child and gained another, or the list stayed, so nothing further
            // up needs tidying.
            break;
        }
    }
}

bool TcxFilterCriteria::IsSameCriteria(TcxFilterCriteria* AOther)
{
    // Compares the saved bytes, so display texts, item IDs and the order of children all count: "a
    // OR b" differs from "b OR a". Options and wildcards are not in this form and do not count.
    TMemoryStream mine, theirs;
    SaveToStream(&mine);
    AOther->SaveToStream(&theirs);
    return mine.GetSize() == theirs.GetSize() &&
           std::equal(mine.GetMemory(), mine.GetMemory() + mine.GetSize(), theirs.GetMemory());
}

// A root that is empty but not jkAnd also counts as data, which is where this differs from
// IsEmpty.
bool TcxFilterCriteria::HasCriteriaData() const { return FRoot->GetBoolOperatorKind() != jkAnd || FRoot->GetCount() > 0; }

// ---- the binary form ------------------------------------------------------------------

void TcxFilterCriteria::SaveToStream(TStream* AStream)
{
    // The -1 announces a join kind before the count. The loader also accepts a stream that starts
    // with the count itself and then takes the root as jkAnd. An empty jkAnd root is saved as nine
    // bytes: -1, kind 0, count 0.
    StreamWriteInt32(AStream, -1);
    StreamWriteByte(AStream, FRoot->GetBoolOperatorKind());
    StreamWriteInt32(AStream, FRoot->GetCount());
    for (int i = 0; i < FRoot->GetCount(); ++i) FRoot->GetItem(i)->WriteData(AStream);
}

namespace {

// A node as read, before anything of the criteria is touched.
struct TReadNode {
    bool IsList = false;
    // Holds a TcxFilterJoinKind for a list and a TcxFilterConditionKind for a condition; the
    // reader checks the range before BuildNodes casts it.
    uint8_t Kind = 0;
    String DisplayValue;
    TObject* Link = nullptr;
    Variant Value;
    std::vector<TReadNode> Children;
};

// The smallest node (a list with no children) takes six bytes; no writer
// nests lists deeper than a person can read.
constexpr int64_t kMinNodeSize = 6;
constexpr int kMaxNesting = 256;

class TFilterReader {
public:
    // Without criteria the item IDs are read and not looked up.
    TFilterReader(TStream* AStream, TcxFilterCriteria* ACriteria) : FStream(AStream), FCriteria(ACriteria) {}

    uint8_t ReadJoinKind()
    {
        uint8_t kind = StreamReadByte(FStream);
        if (kind > jkNotOr) cxDataRaiseReadError();
        return kind;
    }

    // A negative count reads no nodes.
    void ReadChildren(int32_t ACount, std::vector<TReadNode>& AChildren, int ADepth)
    {
        if (ACount <= 0) return;
        // Checked before the resize, so a damaged count cannot ask for memory the stream could
        // never fill: 100 nodes need at least 600 bytes left. The product is 64-bit because of
        // kMinNodeSize and cannot overflow. The depth limit bounds the recursion here and in
        // BuildNodes.
        if (ADepth > kMaxNesting || ACount * kMinNodeSize > StreamBytesLeft(FStream)) cxDataRaiseReadError();
        AChildren.resize(static_cast<size_t>(ACount));
        for (TReadNode& node : AChildren) ReadNode(node, ADepth);
    }

private:
    void ReadNode(TReadNode& ANode, int ADepth)
    {
        uint8_t isList = StreamReadByte(FStream);
        if (isList > 1) cxDataRaiseReadError();
        ANode.IsList = isList == 1;
        if (ANode.IsList) {
            ANode.Kind = ReadJoinKind();
            ReadChildren(StreamReadInt32(FStream), ANode.Children, ADepth + 1);
            return;
        }
        ANode.Kind = StreamReadByte(FStream);
        if (ANode.Kind >= cxFilterConditionKindCount) cxDataRaiseReadError();
        ANode.DisplayValue = StreamReadText(FStream);
        const int32_t id = StreamReadInt32(FStream);
        // The ID has been read in either case, so the stream stays in step for the value that
        // follows.
        if (FCriteria) {
            ANode.Link = FCriteria->GetItemLinkByID(id);
            if (!ANode.Link) cxDataRaiseReadError();
        }
        ANode.Value = StreamReadVariant(FStream);
    }

    TStream* FStream;
    TcxFilterCriteria* FCriteria;
};

void BuildNodes(TcxFilterCriteria* ACriteria, TcxFilterCriteriaItemList* AList, const std::vector<TReadNode>& ANodes,
                TStream* AStream)
{
    for (const TReadNode& node : ANodes) {
        if (node.IsList) {
            TcxFilterCriteriaItemList* list = AList->AddItemList(static_cast<TcxFilterJoinKind>(node.Kind));
            // The children are built before the list's own ReadExtraData. All nodes have been read
            // by then, so ReadExtraData starts from the stream position behind the tree and is
            // called in the order of building.
            BuildNodes(ACriteria, list, node.Children, AStream);
            list->ReadExtraData(AStream);
        } else {
            ACriteria->AddItem(AList, node.Link, static_cast<TcxFilterConditionKind>(node.Kind), node.Value,
                               node.DisplayValue)
                ->ReadExtraData(AStream);
        }
    }
}

}  // namespace

// Runs the same reader as LoadFromStream but without criteria, so no links are looked up and
// nothing is built. The stream is left behind the last node read; a caller that wants to load
// afterwards has to set the position back.
void TcxFilterCriteria::CheckStreamLayout(TStream* AStream)
{
    TFilterReader reader(AStream, nullptr);
    int32_t count = StreamReadInt32(AStream);
    if (count == -1) {
        reader.ReadJoinKind();
        count = StreamReadInt32(AStream);
    }
    std::vector<TReadNode> nodes;
    try {
        reader.ReadChildren(count, nodes, 0);
    } catch (const std::bad_alloc&) {
        // Running out of memory over the node counts is reported as a damaged stream, like the
        // other failures of reading.
        cxDataRaiseReadError();
    }
}

void TcxFilterCriteria::LoadFromStream(TStream* AStream)
{
    TFilterReader reader(AStream, this);
    TcxFilterJoinKind rootKind = jkAnd;
    int32_t count = StreamReadInt32(AStream);
    if (count == -1) {
        rootKind = static_cast<TcxFilterJoinKind>(reader.ReadJoinKind());
        count = StreamReadInt32(AStream);
    }
    // The whole tree is read into plain nodes first. A kind out of range, an unknown ID or a
    // stream that ends early raises here, while the present conditions are still untouched.
    std::vector<TReadNode> nodes;
    try {
        reader.ReadChildren(count, nodes, 0);
    } catch (const std::bad_alloc&) {
        cxDataRaiseReadError();
    }

    // From here the old tree is replaced. The bracket joins clearing, the root's join kind and all
    // added nodes into one notification.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    Clear();
    FRoot->SetBoolOperatorKind(rootKind);
    BuildNodes(this, FRoot, nodes, AStream);
}
