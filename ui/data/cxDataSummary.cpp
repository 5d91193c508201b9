// Footer and group summaries: their kinds, null handling, calculation over
// the visible records and the groups, and their texts.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxVariants.h"

// ---- items ------------------------------------------------------------------------

namespace {

const TEnumNames kSummaryKindNames = {"skNone", "skSum", "skMin", "skMax", "skCount", "skAverage"};
const TEnumNames kSummaryPositionNames = {"spGroup", "spFooter"};

}  // namespace

TcxDataSummaryItem::TcxDataSummaryItem(TCollection* ACollection) : TCollectionItem(ACollection)
{
    // Throws for a collection of another type, because GetCollection later casts without checking.
    // A null collection is allowed and gives a free-standing item.
    if (ACollection && !dynamic_cast<TcxDataSummaryItems*>(ACollection))
        throw EInvalidCast("A summary item belongs to a list of summary items");
    // The static initialiser runs once, when the first item is constructed, so the properties are
    // registered a single time for the class.
    static const bool published = [] {
        using C = TcxDataSummaryItem;
        PublishStr<C>("Format", &C::GetFormat, &C::SetFormat);
        PublishEnum<C>("Kind", &C::GetKind, &C::SetKind, skNone, kSummaryKindNames);
        // Position is the one property here with a Stored hook, because whether it is worth
        // writing depends on the list the item sits in, not only on its value.
        PublishEnum<C>("Position", &C::GetPosition, &C::SetPosition, spGroup, kSummaryPositionNames).Stored =
            [](TObject& O) { return static_cast<C&>(O).StoresPosition(); };
        return true;
    }();
    (void)published;
}

TcxDataSummaryItems* TcxDataSummaryItem::GetCollection() const
{
    // Only a list of summary items takes one in (the constructor sees to it).
    return static_cast<TcxDataSummaryItems*>(TCollectionItem::GetCollection());
}

TObject* TcxDataSummaryItem::GetItemLink() const { return FField ? FField->GetItem() : nullptr; }

// Binds the item to the field that the controller keeps for AItem; null unbinds it. The lookup
// goes through the summary's controller, so the call does nothing on an item outside a list or in
// a list without a summary.
void TcxDataSummaryItem::SetItemLink(TObject* AItem)
{
    TcxDataSummaryItems* items = GetCollection();
    if (!items || !items->GetSummary()) return;
    TcxCustomDataField* field = AItem ? items->GetSummary()->GetController()->GetFields()->FieldOfItem(AItem) : nullptr;
    if (field == FField) return;
    FField = field;
    // Field and kind decide the result, so they pass true here, while format and position pass
    // false; TcxDataSummaryItems::Update turns that into the flag the controller receives.
    Changed(true);
}

void TcxDataSummaryItem::SetFormat(const String& Value)
{
    if (FFormat == Value) return;
    FFormat = Value;
    Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    Changed(true);
}

// The list has the last word: a footer list answers spFooter whatever FPosition holds, while other
// lists hand FPosition back. An item without a list answers for itself.
TcxSummaryPosition TcxDataSummaryItem::GetPosition() const
{
    return GetCollection() ? GetCollection()->GetItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition Value)
{
    if (FPosition == Value) return;
    FPosition = Value;
    Changed(false);
}

bool TcxDataSummaryItem::StoresPosition() const
{
    // An item without a list stores its position; a footer list stores none, as it is implied
    // there; other lists store it only when it differs from spGroup.
    return !GetCollection() || GetCollection()->IsItemPositionStored(this);
}

bool TcxDataSummaryItem::IsCurrencyType(TVarType AVarType) const
{
    return AVarType == varCurrency || IsFixedPointVarType(AVarType);
}

bool TcxDataSummaryItem::CanCalculate() const
{
    // A count needs no field: without one it counts the records.
    return FField != nullptr || FKind == skCount;
}

// Turns a finished summary value into text. Null gives an empty text, kind skNone gives the plain
// value, dates are written after the pattern as a prefix, and everything else goes through
// FormatFloat. OnGetText runs last in every case, null included, so a handler can replace or
// supply the text.
void TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter, String& AText)
{
    AText.clear();
    if (VarIsNull(AValue)) {
        // nothing to show
    } else if (FKind == skNone) {
        AText = VarToStr(AValue);
    } else {
        // A count over a date field is still a number, so it must not take the date branch.
        const bool isDate = VarIsDate(AValue) && FKind != skCount;
        // The code passed to GetDefaultFormat: 1 for money, 2 for dates, 0 for other values. Money
        // is tested first.
        const int valueKind = IsCurrencyType(VarType(AValue)) ? 1 : (isDate ? 2 : 0);
        String pattern = FFormat;
        // The item's own format wins; the list's default steps in only when that is empty, and an
        // item without a list then keeps an empty pattern.
        if (pattern.empty() && GetCollection()) pattern = GetCollection()->GetDefaultFormat(valueKind, FKind, AIsFooter);
        if (!isDate) {
            // An item that cannot be calculated, such as a sum without a field, keeps an
            // unassigned value, and that is shown as zero. With the default group pattern 1234.5
            // becomes "SUM=1234.50" and -5 becomes "SUM=-5.00".
            AText = FormatFloat(pattern, VarIsEmpty(AValue) ? 0.0 : AValue.AsDouble());
        } else {
            const TDateTime d = AValue.AsDateTime();
            // A value at midnight shows the date alone, and one with no date part shows the time
            // alone. The time test comes first, so a value of exactly zero is written as a date.
            if (TimePart(d) == 0)
                AText = pattern + DateToStr(d);
            else if (TruncDate(d) == 0)
                AText = pattern + TimeToStr(d);
            else
                AText = pattern + DateTimeToStr(d);
        }
    }
    if (OnGetText) OnGetText(this, AValue, AIsFooter, AText);
}

TcxDataSummaryItem::~TcxDataSummaryItem()
{
    // Tells the controller while the base part of the item still knows its collection; once the
    // base destructor has run there is no way left to reach the summary.
    if (TcxDataSummaryItems* items = GetCollection(); items && items->GetSummary())
        items->GetSummary()->GetController()->SummaryItemRemoved(this);
}

// ---- collections ----------------------------------------------------------------------

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary, TcxDataSummary* AClassesOf)
    : TCollection(ClassOf<TcxDataSummaryItem>()), FSummary(ASummary), FClassesOf(AClassesOf ? AClassesOf : ASummary)
{
}

TcxDataSummaryItems::~TcxDataSummaryItems()
{
    // The items go while the list is still a list of summary items, which
    // they ask on their way out; quietly, as the list goes too.
    BeginUpdate();
    Clear();
}

// The class of new items comes from the controller, by way of FClassesOf. That may be set where
// FSummary is not, as in the lists of a trial group, so such lists still create items of the right
// class without reporting to any summary.
TCollectionItemClass TcxDataSummaryItems::GetItemClass() const
{
    return FClassesOf ? FClassesOf->GetItemClass() : ClassOf<TcxDataSummaryItem>();
}

TcxSummaryPosition TcxDataSummaryItems::GetItemPosition(const TcxDataSummaryItem* AItem) const
{
    return AItem->FPosition;
}

bool TcxDataSummaryItems::IsItemPositionStored(const TcxDataSummaryItem* AItem) const
{
    return AItem->GetPosition() != spGroup;
}

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

// As in the VCL, an item's Changed(true) arrives here with a null Item and Changed(false) with the
// item itself. A new kind or field thus reaches the summary as more than an item change, and a new
// format or position as an item change only.
void TcxDataSummaryItems::Update(TCollectionItem* Item) { Changed(Item != nullptr); }

TcxDataSummaryItem* TcxDataSummaryItems::Add() { return static_cast<TcxDataSummaryItem*>(TCollection::Add()); }

// Adds an item and sets it up in one go. The summary stays locked over the four setters, so the
// controller hears of one change instead of one per setter. The list must have a summary.
TcxDataSummaryItem* TcxDataSummaryItems::Add(TObject* AItemLink, TcxSummaryPosition APosition, TcxSummaryKind AKind,
                                             const String& AFormat)
{
    FSummary->BeginUpdate();
    // The guard unlocks the summary on every way out, also when a setter throws; a lock left
    // behind would silence all later changes.
    auto done = guard::on_exit([&] { FSummary->EndUpdate(); });
    TcxDataSummaryItem* item = Add();
    item->SetItemLink(AItemLink);
    item->SetPosition(APosition);
    item->SetKind(AKind);
    item->SetFormat(AFormat);
    return item;
}

TcxDataSummaryItem* TcxDataSummaryItems::Items(int AIndex) const
{
    return static_cast<TcxDataSummaryItem*>(GetItem(AIndex));
}

int TcxDataSummaryItems::IndexOf(const TcxDataSummaryItem* AItem) const
{
    // An item of another list gives -1, not the index it has over there.
    return AItem && AItem->GetCollection() == this ? AItem->GetIndex() : -1;
}

// Finds the first item with the field of the given data item and with that position. It compares
// GetPosition, so in a footer list every item counts as spFooter and a search for spGroup finds
// nothing.
TcxDataSummaryItem* TcxDataSummaryItems::FindDataItem(int AItemIndex, TcxSummaryPosition APosition) const
{
    TcxCustomDataField* field = FSummary->GetController()->GetItemField(AItemIndex);
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetField() == field && Items(i)->GetPosition() == APosition) return Items(i);
    return nullptr;
}

TcxSummaryKind TcxDataSummaryItems::GetDataItemKind(int AItemIndex, TcxSummaryPosition APosition) const
{
    const TcxDataSummaryItem* item = FindDataItem(AItemIndex, APosition);
    // A missing item reads as skNone, and its format as empty, which are the same values at which
    // the setters below delete an item.
    return item ? item->GetKind() : skNone;
}

String TcxDataSummaryItems::GetDataItemFormat(int AItemIndex, TcxSummaryPosition APosition) const
{
    const TcxDataSummaryItem* item = FindDataItem(AItemIndex, APosition);
    return item ? item->GetFormat() : String();
}

// Keeps an item in the list only while it has a kind or a format. Setting skNone on an item
// without a format deletes it, while one with the format "0.0" stays for the sake of that format.
// A missing item is added only for a kind other than skNone.
void TcxDataSummaryItems::SetDataItemKind(int AItemIndex, TcxSummaryPosition APosition, TcxSummaryKind AKind)
{
    TcxDataSummaryItem* item = FindDataItem(AItemIndex, APosition);
    if (item) {
        item->SetKind(AKind);
        if (AKind == skNone && item->GetFormat().empty()) Delete(item->Index());
    } else if (AKind != skNone) {
        Add(FSummary->GetController()->GetItem(AItemIndex), APosition, AKind);
    }
}

// The mirror of SetDataItemKind: clearing the format deletes the item only if its kind is skNone,
// and a new format on a missing item adds one with kind skNone.
void TcxDataSummaryItems::SetDataItemFormat(int AItemIndex, TcxSummaryPosition APosition, const String& AFormat)
{
    TcxDataSummaryItem* item = FindDataItem(AItemIndex, APosition);
    if (item) {
        item->SetFormat(AFormat);
        if (AFormat.empty() && item->GetKind() == skNone) Delete(item->Index());
    } else if (!AFormat.empty()) {
        Add(FSummary->GetController()->GetItem(AItemIndex), APosition, skNone, AFormat);
    }
}

// Detaches the items from a field that is going. AChanged is only ever raised, so the caller can
// pass one flag through several lists and report a single change at the end.
void TcxDataSummaryItems::UnbindField(TcxCustomDataField* AField, bool& AChanged)
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetField() == AField) {
            Items(i)->SetField(nullptr);
            AChanged = true;
        }
}

void TcxDataSummaryItems::Changed(bool AItemOnly)
{
    if (FSummary) FSummary->Changed(AItemOnly);
}

void TcxDataSummaryItems::NotifyDisplayChanged()
{
    // A new bracket or separator changes texts, not values, so it is reported through the first
    // item as an item change. An empty list has no text to redraw and stays quiet.
    if (Count() > 0) Items(0)->Changed(false);
}

// Builds the pattern for an item without a format of its own. Numbers get a section for positive
// and one for negative values; for dates the result is only the prefix that FormatValue puts
// before the date. A sum in a footer goes unlabelled: "0.00;-0.00" there, against
// "SUM=0.00;SUM=-0.00" in a group row.
String TcxDataSummaryItems::GetDefaultFormat(int AValueKind, TcxSummaryKind AKind, bool AIsFooter) const
{
    if (AKind == skNone) return String();
    if (AKind == skCount) return AIsFooter ? "0" : "COUNT=0";
    // Indexed by the kind, so the entries must stay in the order of TcxSummaryKind. The blank ones
    // belong to skNone and skCount, which have returned before this point.
    static const char* const names[] = {"", "SUM", "MIN", "MAX", "", "AVG"};
    const String name = names[AKind];
    const bool bareSum = AKind == skSum && AIsFooter;
    if (AValueKind == 2) return bareSum ? String() : name + "=";
    if (AValueKind == 1) {
        const String money = CurrencyDisplayFormat();
        return bareSum ? money + ";-" + money : name + "=" + money + ";" + name + "=-" + money;
    }
    return bareSum ? String("0.00;-0.00") : name + "=0.00;" + name + "=-0.00";
}

void TcxDataSummaryItems::GetGroupSummaryText(const Variant&, String& AText) { AText.clear(); }

TcxSummaryPosition TcxDataFooterSummaryItems::GetItemPosition(const TcxDataSummaryItem*) const { return spFooter; }

bool TcxDataFooterSummaryItems::IsItemPositionStored(const TcxDataSummaryItem*) const { return false; }

void TcxDataFooterSummaryItems::GetGroupSummaryText(const Variant&, String& AText) { AText.clear(); }

TcxDataGroupSummaryItems::TcxDataGroupSummaryItems(TcxDataSummary* ASummary, TcxDataSummaryGroup* AOwner,
                                                   TcxDataSummary* AClassesOf)
    : TcxDataSummaryItems(ASummary, AClassesOf), FOwner(AOwner)
{
    static const bool published = [] {
        using C = TcxDataGroupSummaryItems;
        PublishStr<C>("BeginText", &C::GetBeginText, &C::SetBeginText, String("("));
        PublishStr<C>("EndText", &C::GetEndText, &C::SetEndText, String(")"));
        PublishStr<C>("Separator", &C::GetSeparator, &C::SetSeparator, String(","));
        return true;
    }();
    (void)published;
}

void TcxDataGroupSummaryItems::SetBeginText(const String& Value)
{
    if (FBeginText == Value) return;
    FBeginText = Value;
    NotifyDisplayChanged();
}

void TcxDataGroupSummaryItems::SetEndText(const String& Value)
{
    if (FEndText == Value) return;
    FEndText = Value;
    NotifyDisplayChanged();
}

void TcxDataGroupSummaryItems::SetSeparator(const String& Value)
{
    if (FSeparator == Value) return;
    FSeparator = Value;
    NotifyDisplayChanged();
}

TPersistent* TcxDataGroupSummaryItems::GetOwner()
{
    // The list of a summary group is owned by that group; the default list has no group and falls
    // back to the summary.
    if (FOwner) return FOwner;
    return TcxDataSummaryItems::GetOwner();
}

// Joins the texts of the items shown in the group row. Items placed at spFooter are skipped, as
// GetGroupFooterSummaryDisplayText serves those. With the brackets "(" and ")" and the separator
// ",", the texts "SUM=5.00" and "COUNT=2" give "(SUM=5.00, COUNT=2)".
void TcxDataGroupSummaryItems::GetGroupSummaryText(const Variant& AValues, String& AText)
{
    AText.clear();
    if (!VarIsArray(AValues)) return;
    const int high = VarArrayHighBound(AValues, 1);
    // AValues holds one value per item, in item order, as of the last calculation. The second
    // bound keeps items added since then from reading past its end.
    for (int i = 0; i < Count() && i <= high; ++i) {
        TcxDataSummaryItem* item = Items(i);
        if (item->GetPosition() != spGroup) continue;
        String text;
        item->FormatValue(VarArrayGet(AValues, {i}), false, text);
        if (!AText.empty()) AText += FSeparator + " ";
        AText += text;
    }
    // No brackets are put around nothing: a group without any text gives an empty string.
    if (!AText.empty()) AText = FBeginText + AText + FEndText;
}

// ---- the summary ------------------------------------------------------------------------

TcxDataSummary::TcxDataSummary(TcxCustomDataController* AController)
    : FController(AController),
      FDefaultGroupItems(std::make_unique<TcxDataGroupSummaryItems>(this, nullptr)),
      FFooterItems(std::make_unique<TcxDataFooterSummaryItems>(this)),
      FSummaryGroups(std::make_unique<TcxDataSummaryGroups>(this))
{
    static const bool published = [] {
        using C = TcxDataSummary;
        static const TEnumNames optionNames = {"soNullIgnore", "soSelectedRecords"};
        PublishObject<C>("DefaultGroupSummaryItems", &C::GetDefaultGroupSummaryItems);
        PublishObject<C>("FooterSummaryItems", &C::GetFooterSummaryItems);
        PublishObject<C>("SummaryGroups", &C::GetSummaryGroups);
        PublishSet<C>("Options", &C::GetOptions, &C::SetOptions, TcxSummaryOptions{}, optionNames);
        return true;
    }();
    (void)published;
}

TClass TcxDataSummary::GetItemClass() const { return FController->GetSummaryItemClass(); }

TClass TcxDataSummary::GetItemLinkClass() const { return FController->GetSummaryGroupItemLinkClass(); }

TcxDataSummary::~TcxDataSummary()
{
    // Set before anything goes, so that Changed no longer calls the controller while groups, items
    // and links are taken down.
    FBeingDestroyed = true;
    // Group items go before the collections their links and the controller's fields refer to.
    FSummaryGroups.reset();
}

// Copies items, links, options and handlers from another summary, which may belong to another
// controller. The summary is locked throughout, and the guard's EndUpdate reports one change at
// the end. A source of another type is left to the base class.
void TcxDataSummary::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxDataSummary*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    auto copy = [this](TcxDataSummaryItems* from, TcxDataSummaryItems* to) {
        to->Clear();
        for (int i = 0; i < from->Count(); ++i) {
            TcxDataSummaryItem* s = from->Items(i);
            TcxDataSummaryItem* d = to->Add();
            TcxCustomDataField* field = s->GetField();
            // Fields belong to their own controller, so they are matched by index and never
            // shared. With source index 7 and only 5 items here, the new item is still added but
            // has no field.
            if (field && field->Index() < FController->GetItemCount())
                d->SetField(FController->GetItemField(field->Index()));
            // GetPosition gives the position as the source list sees it, not the bare member.
            d->SetPosition(s->GetPosition());
            d->SetKind(s->GetKind());
            d->SetFormat(s->GetFormat());
            d->OnGetText = s->OnGetText;
        }
        to->OnSummary = from->OnSummary;
    };
    copy(source->FFooterItems.get(), FFooterItems.get());
    copy(source->FDefaultGroupItems.get(), FDefaultGroupItems.get());
    FSummaryGroups->Clear();
    for (int g = 0; g < source->FSummaryGroups->Count(); ++g) {
        TcxDataSummaryGroup* from = source->FSummaryGroups->Items(g);
        TcxDataSummaryGroup* to = FSummaryGroups->Add();
        copy(from->GetSummaryItems(), to->GetSummaryItems());
        // Tested first because GetLinks would create an empty list in the source group.
        if (!from->HasLinks()) continue;
        for (int i = 0; i < from->GetLinks()->Count(); ++i) {
            TcxCustomDataField* field = from->GetLinks()->Items(i)->GetField();
            TcxDataSummaryGroupItemLink* link = to->GetLinks()->Add();
            if (field && field->Index() < FController->GetItemCount())
                link->SetField(FController->GetItemField(field->Index()));
        }
    }
    FOptions = source->FOptions;
    OnAfterSummary = source->OnAfterSummary;
}

// Reports a change on every call, but Changed drops it while an outer lock is held, so only the
// outermost EndUpdate reaches the controller. It does so even if nothing was altered in between.
void TcxDataSummary::EndUpdate()
{
    --FSummaryLock;
    Changed(false);
}

void TcxDataSummary::SetOptions(TcxSummaryOptions Value)
{
    if (FOptions == Value) return;
    FOptions = Value;
    Changed(false);
}

// The gate through which items, groups and links report to the controller. While OnAfterSummary
// runs, changes a handler makes are not passed on, so they cannot start another round from within
// the event.
void TcxDataSummary::Changed(bool AItemOnly)
{
    // Fields unbound while the controller goes change nothing anybody sees.
    if (FInAfterEvent || FSummaryLock > 0 || FBeingDestroyed || FController->IsDestroying()) return;
    FController->SummaryChanged(AItemOnly);
}

// Removes a field from the footer items, the default group items and all summary groups, and
// reports at most one change, after the last of them has let go.
void TcxDataSummary::UnbindField(TcxCustomDataField* AField)
{
    bool changed = false;
    FFooterItems->UnbindField(AField, changed);
    FDefaultGroupItems->UnbindField(AField, changed);
    // The destructor resets this pointer while the other two lists still exist, and reset clears
    // it before the groups are deleted, so it can be null if a call comes in at that time.
    if (FSummaryGroups) FSummaryGroups->UnbindField(AField, changed);
    if (changed) Changed(false);
}

// Chooses the items for a grouping level: those of the summary group linked to the level's field,
// or the default items when no group is linked to it. Null means that there is no such level, and
// callers outside the level loop must check for it.
TcxDataSummaryItems* TcxDataSummary::GroupSummaryItemsOfLevel(int ALevel) const
{
    const TcxDataGroups& groups = FController->GetInfo()->Groups;
    if (ALevel < 0 || ALevel >= groups.LevelCount()) return nullptr;
    if (TcxDataSummaryGroup* group = FSummaryGroups->GroupOfField(groups.LevelFields(ALevel)))
        return group->GetSummaryItems();
    return FDefaultGroupItems.get();
}

// ---- summary groups ------------------------------------------------------------------

TcxDataSummaryGroupItemLink::TcxDataSummaryGroupItemLink(TCollection* ACollection) : TCollectionItem(ACollection)
{
    if (ACollection && !dynamic_cast<TcxDataSummaryGroupItemLinks*>(ACollection))
        throw EInvalidCast("A summary group's link belongs to a list of links");
}

TcxDataSummaryGroupItemLinks* TcxDataSummaryGroupItemLink::GetCollection() const
{
    return static_cast<TcxDataSummaryGroupItemLinks*>(TCollectionItem::GetCollection());
}

// Binds the link to the field of AItem, or to none for null. A field may be linked only once in
// the whole summary, so links in any group that already hold it are unbound first. GroupOfField
// returns the first match, and with two links a later group would never be chosen.
void TcxDataSummaryGroupItemLink::SetItemLink(TObject* AItem)
{
    TcxDataSummaryGroupItemLinks* links = GetCollection();
    TcxDataSummary* summary = links ? links->GetSummaryGroup()->GetSummary() : nullptr;
    if (!summary) return;
    TcxCustomDataField* field = AItem ? summary->GetController()->GetFields()->FieldOfItem(AItem) : nullptr;
    if (field == FField) return;
    if (field) {
        TcxDataSummaryGroups* groups = summary->GetSummaryGroups();
        for (int g = 0; g < groups->Count(); ++g) {
            TcxDataSummaryGroup* group = groups->Items(g);
            if (!group->HasLinks()) continue;
            for (int i = 0; i < group->GetLinks()->Count(); ++i) {
                TcxDataSummaryGroupItemLink* other = group->GetLinks()->Items(i);
                // The link itself is left out, as it receives the field just below.
                if (other != this && other->GetField() == field) other->SetField(nullptr);
            }
        }
    }
    FField = field;
    Changed(true);
}

TcxDataSummaryGroupItemLinks::TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* AGroup)
    : TCollection(ClassOf<TcxDataSummaryGroupItemLink>()), FGroup(AGroup)
{
}

TcxDataSummaryGroupItemLinks::~TcxDataSummaryGroupItemLinks()
{
    // Cleared here, while the list is still a list of links, since GetCollection in a link casts
    // to that type. The update is never closed, so clearing sends no Update to the group.
    BeginUpdate();
    Clear();
}

TCollectionItemClass TcxDataSummaryGroupItemLinks::GetItemClass() const
{
    // Asked through the group's GetClassesOf, not its summary, because a trial group has only the
    // former.
    TcxDataSummary* summary = FGroup->GetClassesOf();
    return summary ? summary->GetItemLinkClass() : ClassOf<TcxDataSummaryGroupItemLink>();
}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FGroup; }

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Add()
{
    return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Add());
}

// Adds a link already bound to AItemLink, with the summary locked so that the controller is told
// once. The group must have a summary.
TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Add(TObject* AItemLink)
{
    TcxDataSummary* summary = FGroup->GetSummary();
    summary->BeginUpdate();
    auto done = guard::on_exit([&] { summary->EndUpdate(); });
    TcxDataSummaryGroupItemLink* link = Add();
    link->SetItemLink(AItemLink);
    return link;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::Items(int AIndex) const
{
    return static_cast<TcxDataSummaryGroupItemLink*>(GetItem(AIndex));
}

int TcxDataSummaryGroupItemLinks::IndexOf(const TcxDataSummaryGroupItemLink* ALink) const
{
    return ALink && ALink->GetCollection() == this ? ALink->GetIndex() : -1;
}

// A null AItemLink gives -1. Without that test it would match the first unbound link, whose own
// item link is null too.
int TcxDataSummaryGroupItemLinks::IndexOfItemLink(TObject* AItemLink) const
{
    for (int i = 0; i < Count(); ++i)
        if (AItemLink && Items(i)->GetItemLink() == AItemLink) return i;
    return -1;
}

// As with item links, a null field finds nothing rather than an unbound link.
int TcxDataSummaryGroupItemLinks::IndexOfField(const TcxCustomDataField* AField) const
{
    for (int i = 0; i < Count(); ++i)
        if (AField && Items(i)->GetField() == AField) return i;
    return -1;
}

TcxDataSummaryGroupItemLink* TcxDataSummaryGroupItemLinks::ItemOfField(const TcxCustomDataField* AField) const
{
    const int index = IndexOfField(AField);
    return index < 0 ? nullptr : Items(index);
}

void TcxDataSummaryGroupItemLinks::UnbindField(TcxCustomDataField* AField, bool& AChanged)
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetField() == AField) {
            Items(i)->SetField(nullptr);
            AChanged = true;
        }
}

void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*)
{
    // Which items serve a level depends on the links, so a change to one link is never reported as
    // an item change. A trial group has no summary to tell.
    if (TcxDataSummary* summary = FGroup->GetSummary()) summary->Changed(false);
}

TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* ACollection, TcxDataSummary* AClassesOf)
    : TCollectionItem(ACollection), FClassesOf(AClassesOf)
{
    if (ACollection) {
        auto* groups = dynamic_cast<TcxDataSummaryGroups*>(ACollection);
        if (!groups) throw EInvalidCast("A summary group belongs to a list of summary groups");
        // In a list, the list's summary serves both as the one to report to and as the source of
        // classes. Outside a list only FClassesOf is filled in, from the argument.
        FSummary = FClassesOf = groups->GetSummary();
    }
    // Built only now because the items list takes FSummary and FClassesOf as they stand at this
    // moment.
    FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(FSummary, this, FClassesOf);
    static const bool published = [] {
        using C = TcxDataSummaryGroup;
        PublishObject<C>("Links", &C::GetLinks);
        PublishObject<C>("SummaryItems", &C::GetSummaryItems);
        return true;
    }();
    (void)published;
}

// Its items and links go before the group stops being one.
TcxDataSummaryGroup::~TcxDataSummaryGroup()
{
    FSummaryItems.reset();
    FLinks.reset();
}

TcxDataSummaryGroups* TcxDataSummaryGroup::GetCollection() const
{
    return static_cast<TcxDataSummaryGroups*>(TCollectionItem::GetCollection());
}

// Creates the list of links on first use. Code that only wants to look asks HasLinks first, so
// that searching does not fill every group with an empty list.
TcxDataSummaryGroupItemLinks* TcxDataSummaryGroup::GetLinks()
{
    if (!FLinks) FLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(this);
    return FLinks.get();
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* ASummary)
    : TCollection(ClassOf<TcxDataSummaryGroup>()), FSummary(ASummary)
{
}

TcxDataSummaryGroups::~TcxDataSummaryGroups()
{
    BeginUpdate();
    Clear();
}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

// The trial group is in no collection and gets the summary only as a source of classes. Its items
// and links are thus of the controller's classes, yet changes to them do not reach the controller.
TCollectionItem* TcxDataSummaryGroups::CreateTrialItem() { return new TcxDataSummaryGroup(nullptr, FSummary); }

TcxDataSummaryGroup* TcxDataSummaryGroups::Add() { return static_cast<TcxDataSummaryGroup*>(TCollection::Add()); }

TcxDataSummaryGroup* TcxDataSummaryGroups::Items(int AIndex) const
{
    return static_cast<TcxDataSummaryGroup*>(GetItem(AIndex));
}

int TcxDataSummaryGroups::IndexOf(const TcxDataSummaryGroup* AGroup) const
{
    return AGroup && AGroup->GetCollection() == this ? AGroup->GetIndex() : -1;
}

TcxDataSummaryGroup* TcxDataSummaryGroups::GroupOfItemLink(TObject* AItemLink) const
{
    for (int g = 0; g < Count(); ++g)
        if (Items(g)->HasLinks() && Items(g)->GetLinks()->IndexOfItemLink(AItemLink) >= 0) return Items(g);
    return nullptr;
}

// Returns the first group with a link to the field; SetItemLink keeps it to one. Null sends
// GroupSummaryItemsOfLevel to the default items.
TcxDataSummaryGroup* TcxDataSummaryGroups::GroupOfField(const TcxCustomDataField* AField) const
{
    for (int g = 0; g < Count(); ++g)
        if (Items(g)->HasLinks() && Items(g)->GetLinks()->IndexOfField(AField) >= 0) return Items(g);
    return nullptr;
}

// A field can be in use twice in a group, as the source of a summary item and as a link, so both
// lists are searched.
void TcxDataSummaryGroups::UnbindField(TcxCustomDataField* AField, bool& AChanged)
{
    for (int g = 0; g < Count(); ++g) {
        Items(g)->GetSummaryItems()->UnbindField(AField, AChanged);
        if (Items(g)->HasLinks()) Items(g)->GetLinks()->UnbindField(AField, AChanged);
    }
}

void TcxDataSummaryGroups::Update(TCollectionItem*) { FSummary->Changed(false); }

// Starts a calculation with one count and one value per item, at the item's index. Unassigned
// means that no value has begun yet, which AccumulateValue tells apart from Null. Using assign
// also wipes what the previous group left in the vectors.
void TcxDataSummary::InitValues(TcxDataSummaryItems* AItems, std::vector<int>& ACounts, std::vector<Variant>& AValues)
{
    ACounts.assign(static_cast<size_t>(AItems->Count()), 0);
    AValues.assign(static_cast<size_t>(AItems->Count()), Unassigned());
}

// Translates a position in the view to a record index, or -1 for a record to leave out. Under
// soSelectedRecords only selected records count; without multi-select that is the focused record
// alone.
int TcxDataSummary::RecordAtPos(int APos)
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    const int record = info->GetRecordIndex(APos);
    if (!FOptions.Contains(soSelectedRecords)) return record;
    if (FController->GetMultiSelect()) return info->Selection->IsRecordSelected(record) ? record : -1;
    return record == FController->GetFocusedRecordIndex() ? record : -1;
}

namespace {

// Where the doubles an item summarises lie in the records' buffers (for a
// count, the values of any type, of which only the null marks are read), -1
// when its values must be asked for one by one: a handler sees each value,
// the controller answers values other than those it keeps, or the field
// keeps no doubles.
int smDoublesPosition(TcxCustomDataController* AController, TcxDataSummaryItem* AItem)
{
    TcxCustomDataField* field = AItem->GetField();
    // An item without a field has no place in the buffer to read, so a count of records goes value
    // by value.
    if (!field || AItem->GetCollection()->OnSummary || !AController->AnswersStoredValues(field)) return -1;
    TcxValueDef* def = field->GetDefinition();
    if (AItem->GetKind() != skCount && def->GetTypeClass() != cxValueTypeClass<TcxFloatValueType>()) return -1;
    return def->GetPosition();
}

// Orders doubles as the comparison of values does: a NaN after every number.
int smOrder(double A, double B)
{
    // Only a NaN differs from itself, which is what these comparisons test.
    const bool nanA = A != A, nanB = B != B;
    // A minimum begun on a NaN therefore gives way to the first number, while a maximum that meets
    // a NaN keeps it.
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
    return (A > B) - (A < B);
}

// What AccumulateValue makes of one item's values, read as doubles: the
// same sums in the same order, the same count, a sum begun on a null the
// same whole zero.
class smDoubles {
public:
    // False for a value begun otherwise: the item is then summed by values.
    bool Start(TcxSummaryKind AKind, int APosition, bool ANullIgnore, int ACount, const Variant& AValue)
    {
        // Takes up the value where an earlier range left it, since a group's value may be built
        // from several ranges. Unassigned, a double and the integer zero are the forms it can
        // carry on from.
        if (VarIsEmpty(AValue)) {
            FState = sEmpty;
        } else if (VarType(AValue) == varDouble) {
            FState = sNumber;
            FValue = AValue.AsDouble();
        } else if (VarType(AValue) == varInteger && AValue.AsInteger() == 0) {
            FState = sWholeZero;
        } else {
            return false;
        }
        FKind = AKind;
        FPosition = APosition;
        FNullIgnore = ANullIgnore;
        FCount = ACount;
        return true;
    }
    void Add(const uint8_t* ABuffer)
    {
        // The byte at FPosition marks whether there is a value, and the double follows it. At
        // position 12 the mark is byte 12 and the number fills bytes 13 to 20. A missing buffer
        // counts as null.
        const bool null = !ABuffer || !ABuffer[FPosition];
        if (null && FNullIgnore) return;
        double v = 0;
        // Copied bytewise because the double sits one byte after the mark and need not be aligned.
        // A count leaves it unread, as its field may hold another type.
        if (!null && FKind != skCount) std::memcpy(&v, ABuffer + FPosition + 1, sizeof v);
        const bool adds = FKind == skSum || FKind == skAverage;
        if (FState == sEmpty) {
            if (FKind != skCount && !null) {
                FState = sNumber;
                FValue = v;
            } else if (null && adds) {
                // A null that is not ignored begins a sum at whole zero, but it never begins a
                // minimum or maximum.
                FState = sWholeZero;
            }
        } else if (!null) {
            if (adds) {
                FValue = (FState == sWholeZero ? 0.0 : FValue) + v;
                FState = sNumber;
            } else if ((FKind == skMin && smOrder(v, FValue) < 0) || (FKind == skMax && smOrder(v, FValue) > 0)) {
                FValue = v;
            }
        }
        // A null that is not ignored gets here as well and so counts towards the average.
        ++FCount;
    }
    void Finish(int& ACount, Variant& AValue) const
    {
        ACount = FCount;
        // In the empty state AValue is left alone: Start took it as unassigned, and FinishValue
        // later makes it Null or the count.
        if (FState == sNumber) AValue = Variant(FValue);
        else if (FState == sWholeZero) AValue = Variant(0);
    }

private:
    // The whole zero is a state of its own, so that a sum over nothing but nulls comes back as an
    // integer 0 rather than a double.
    enum { sEmpty, sWholeZero, sNumber } FState = sEmpty;
    TcxSummaryKind FKind = skNone;
    int FPosition = 0;
    bool FNullIgnore = false;
    int FCount = 0;
    double FValue = 0;
};

}  // namespace

// Adds the records at positions AFromPos to AToPos, both included, to the running values and
// counts. It may be called repeatedly with the same vectors, and each call continues from the
// last. An end before the start, as with no visible records, adds nothing.
void TcxDataSummary::AccumulateRange(TcxDataSummaryItems* AItems, int AFromPos, int AToPos,
                                     std::vector<Variant>& AValues, std::vector<int>& ACounts)
{
    if (AItems->Count() == 0) return;   // no walk over the records for nothing
    // Numbers kept as doubles are summed straight from the records, every
    // such item at each record, so that each record is reached once; the
    // other items take their values record by record.
    std::vector<smDoubles> doubles(static_cast<size_t>(AItems->Count()));
    // Each item lands in exactly one of these lists, by its index; one in both would be added
    // twice per record.
    std::vector<size_t> direct, byValue;
    for (int i = 0; i < AItems->Count(); ++i) {
        const auto at = static_cast<size_t>(i);
        TcxDataSummaryItem* item = AItems->Items(i);
        const int position = item->CanCalculate() && item->GetKind() != skNone ? smDoublesPosition(FController, item) : -1;
        // Start is tried only when there is a position to read from. If it refuses the value
        // reached so far, the item falls back to AccumulateValue for this range.
        if (position >= 0 && doubles[at].Start(item->GetKind(), position, FOptions.Contains(soNullIgnore), ACounts[at], AValues[at]))
            direct.push_back(at);
        else
            byValue.push_back(at);
    }
    const TcxDataStorage& storage = *FController->GetStorage();
    for (int pos = AFromPos; pos <= AToPos; ++pos) {
        const int record = RecordAtPos(pos);
        // RecordAtPos has left this record out, so it adds neither to a value nor to a count.
        if (record < 0) continue;
        if (!direct.empty()) {
            const uint8_t* buffer = storage.MainRecordBuffer(record);
            for (size_t at : direct) doubles[at].Add(buffer);
        }
        for (size_t at : byValue) AccumulateValue(AItems->Items(static_cast<int>(at)), record, ACounts[at], AValues[at]);
    }
    // The direct items keep their running state in their smDoubles until here; AValues and ACounts
    // are stale for them during the loop.
    for (size_t at : direct) doubles[at].Finish(ACounts[at], AValues[at]);
}

// Adds one record to one item. Take 10, null and 20 for an average: nulls normally count, giving
// 30 over 3, or 10; with soNullIgnore the null returns early, giving 30 over 2, or 15.
void TcxDataSummary::AccumulateValue(TcxDataSummaryItem* AItem, int ARecordIndex, int& ACount, Variant& AValue)
{
    if (!AItem->CanCalculate()) return;
    Variant v = AItem->GetField() ? FController->GetInternalValue(ARecordIndex, AItem->GetField()) : Null();
    bool done = false;
    // The handler sees the record's value with the running value and count, and may replace all
    // three. Done skips the usual step, including the count. For skNone the usual step never runs,
    // so whatever appears there comes from the handler.
    if (AItem->GetCollection()->OnSummary) {
        TcxSummaryEventOutArguments out{v, AValue, ACount, false};
        AItem->GetCollection()->OnSummary(AItem->GetCollection(), {ARecordIndex, AItem}, out);
        AValue = out.SummaryValue;
        ACount = out.CountValue;
        v = out.Value;
        done = out.Done;
    }
    const TcxSummaryKind kind = AItem->GetKind();
    // A count without a field counts records, whatever their values.
    if (done || kind == skNone || (FOptions.Contains(soNullIgnore) && VarIsNull(v) && AItem->GetField())) return;
    // Unassigned means this is the first value. A null must not begin a minimum or maximum, or the
    // test below would block every later value.
    if (VarIsEmpty(AValue)) {
        if (kind != skCount && !(VarIsNull(v) && (kind == skMin || kind == skMax))) {
            AValue = v;
            // With nulls only, a sum thus ends as 0. Under soNullIgnore it never begins, and
            // FinishValue turns it into Null, which shows no text.
            if (VarIsNull(AValue) && (kind == skSum || kind == skAverage)) AValue = Variant(0);
        }
    } else if (!VarIsNull(v) && !VarIsNull(AValue)) {
        if (kind == skSum || kind == skAverage)
            AValue = AValue + v;
        else if (kind == skMin && CompareVariants(v, AValue) < 0)
            AValue = v;
        else if (kind == skMax && CompareVariants(v, AValue) > 0)
            AValue = v;
    }
    // Reached for nulls that were not ignored too, also where they did not change the value.
    ++ACount;
}

// Turns a running value into the result: the count for skCount, the sum divided by the count for
// skAverage. An item that cannot be calculated keeps its unassigned value.
void TcxDataSummary::FinishValue(TcxDataSummaryItem* AItem, Variant& AValue, int ACount)
{
    if (!AItem->CanCalculate()) return;
    if (VarIsEmpty(AValue)) AValue = Null();
    if (AItem->GetKind() == skCount) {
        // Comes after the change to Null, so a count over no records gives 0 and not Null.
        AValue = Variant(ACount);
    } else if (AItem->GetKind() == skAverage && ACount > 0 && !VarIsNull(AValue)) {
        // The type is noted before dividing, so that an average of dates can be made a date again
        // and FormatValue still treats it as one.
        const bool date = VarType(AValue) == varDate;
        AValue = AValue / Variant(ACount);
        if (date) AValue = VarFromDateTime(AValue.AsDouble());
    }
}

// Packs the results into an array with one element per item, at the item's index. Without items it
// returns Null instead, which is why readers test VarIsArray first.
Variant TcxDataSummary::FinishValues(TcxDataSummaryItems* AItems, const std::vector<int>& ACounts,
                                     std::vector<Variant>& AValues)
{
    if (AItems->Count() == 0) return Null();
    for (int i = 0; i < AItems->Count(); ++i)
        FinishValue(AItems->Items(i), AValues[static_cast<size_t>(i)], ACounts[static_cast<size_t>(i)]);
    return VarArrayOf(AValues);
}

// Runs the footer items over all visible records. In grid mode no record is walked, so counts come
// out as 0 and sums as Null.
void TcxDataSummary::CalculateFooterSummary()
{
    std::vector<int> counts;
    std::vector<Variant> values;
    InitValues(FFooterItems.get(), counts, values);
    if (!FController->IsGridMode())
        AccumulateRange(FFooterItems.get(), 0, FController->GetInfo()->VisibleRecordCount() - 1, values, counts);
    FFooterSummaryValues = FinishValues(FFooterItems.get(), counts, values);
}

// Makes one pass over the groups for each level, since each level may have its own items. It
// relies on a group being followed by the groups nested in it. For level 0 with A, A1, A2, B, B1,
// the pass starts A, adds the records of A1 and A2, then stores A's values on reaching B and
// starts B.
void TcxDataSummary::CalculateGroupSummaries()
{
    TcxDataGroups& groups = FController->GetInfo()->Groups;
    for (int level = 0; level < groups.LevelCount(); ++level) {
        TcxDataSummaryItems* items = GroupSummaryItemsOfLevel(level);
        std::vector<int> counts;
        std::vector<Variant> values;
        int current = -1;
        for (int g = 0; g < groups.Count(); ++g) {
            if (groups.Groups(g).Level == level) {
                // The next group of the level ends the current one, so its values are stored
                // before InitValues wipes the vectors.
                if (current >= 0) groups.Groups(current).SummaryValues = FinishValues(items, counts, values);
                InitValues(items, counts, values);
                current = g;
            }
            // Only the deepest groups add their records. Taking the range of an outer group as
            // well would count the same records twice.
            if (current >= 0 && groups.IsDeepest(g))
                AccumulateRange(items, groups.Groups(g).BeginIndex, groups.Groups(g).EndIndex, values, counts);
        }
        // No further group follows to close the last one of the level, so it is stored here.
        if (current >= 0) groups.Groups(current).SummaryValues = FinishValues(items, counts, values);
    }
}

void TcxDataSummary::CompleteCalculation()
{
    CalculateGroupSummaries();
    DoAfterSummary();
}

// Calculates the footer, then the groups, then raises the event, in that order, so that an
// OnAfterSummary handler finds both kinds of values up to date.
void TcxDataSummary::Recalculate()
{
    CalculateFooterSummary();
    CompleteCalculation();
}

void TcxDataSummary::DoAfterSummary()
{
    // The event stays silent while the controller loads or its summaries are frozen, though the
    // values themselves have been calculated by then.
    if (!OnAfterSummary || FController->IsLoading() || FController->AreSummariesFrozen()) return;
    FInAfterEvent = true;
    // Clears the flag even if the handler throws; left set, it would make Changed ignore every
    // later change.
    auto done = guard::on_exit([&] { FInAfterEvent = false; });
    OnAfterSummary(this);
}

// Reads from the last calculation, which may hold fewer values than there are items now. Null
// stands for an index outside it, or for a footer that had no items.
Variant TcxDataSummary::GetFooterSummaryValue(int AIndex) const
{
    if (!VarIsArray(FFooterSummaryValues) || AIndex < 0 || AIndex > VarArrayHighBound(FFooterSummaryValues, 1))
        return Null();
    return VarArrayGet(FFooterSummaryValues, {AIndex});
}

String TcxDataSummary::GetFooterSummaryDisplayText(int AIndex)
{
    String text;
    if (AIndex >= 0 && AIndex < FFooterItems->Count())
        FFooterItems->Items(AIndex)->FormatValue(GetFooterSummaryValue(AIndex), true, text);
    return text;
}

// Returns the index among all items of the level, not only those at spFooter, so it can be passed
// as AIndex to GetGroupFooterSummaryDisplayText.
int TcxDataSummary::GetGroupFooterSummaryItemIndex(int ALevel, TObject* AItemLink) const
{
    TcxDataSummaryItems* items = GroupSummaryItemsOfLevel(ALevel);
    if (!items || !AItemLink) return -1;
    for (int i = 0; i < items->Count(); ++i) {
        TcxDataSummaryItem* item = items->Items(i);
        if (item->GetPosition() == spFooter && item->GetItemLink() == AItemLink) return i;
    }
    return -1;
}

// Gives the text of one item for the group at ALevel that holds the row. A missing level, item,
// group or value gives an empty string; the value is checked apart from the item because items may
// have been added since the last calculation.
String TcxDataSummary::GetGroupFooterSummaryDisplayText(int ARowIndex, int ALevel, int AIndex)
{
    TcxDataSummaryItems* items = GroupSummaryItemsOfLevel(ALevel);
    if (!items || AIndex < 0 || AIndex >= items->Count()) return String();
    const TcxDataGroups& groups = FController->GetInfo()->Groups;
    const int g = groups.GroupIndexOfRow(ARowIndex, ALevel);
    if (g < 0) return String();
    const Variant& values = groups.Groups(g).SummaryValues;
    if (!VarIsArray(values) || AIndex > VarArrayHighBound(values, 1)) return String();
    String text;
    // Passing true asks for the footer form, so a sum without a format of its own shows no "SUM="
    // label.
    items->Items(AIndex)->FormatValue(VarArrayGet(values, {AIndex}), true, text);
    return text;
}

String TcxDataSummary::GetGroupSummaryDisplayText(int ARowIndex)
{
    TcxDataGroups& groups = FController->GetInfo()->Groups;
    if (groups.Count() == 0) return String();
    const int g = groups.GroupIndexOfRow(ARowIndex, -1);
    if (g < 0) return String();
    // The items depend on the level of the group found, and they must be the ones its values were
    // calculated with, as the two are matched by index.
    TcxDataSummaryItems* items = GroupSummaryItemsOfLevel(groups.Groups(g).Level);
    String text;
    if (items && VarIsArray(groups.Groups(g).SummaryValues)) items->GetGroupSummaryText(groups.Groups(g).SummaryValues, text);
    return text;
}
