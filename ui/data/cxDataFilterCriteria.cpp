// The filter criteria of a data controller: conditions bound to its data
// fields, the Active switch, and the drop-down value list of an item.

#include <algorithm>
#include <bit>

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataSortKeys.h"
#include "ui/data/cxFilterDistinct.h"

// ---- conditions --------------------------------------------------------------------

TcxCustomDataController* TcxDataFilterCriteriaItem::OwnerController() const
{
    // Looked up once and then kept, since the reads below ask for the controller record by record.
    // The cast relies on the item belonging to a TcxDataFilterCriteria, whose CreateItem makes
    // items of this class.
    if (!FOwnerController) FOwnerController = static_cast<TcxDataFilterCriteria*>(GetCriteria())->GetController();
    return FOwnerController;
}

// AData carries a record index of the controller. A condition with no linked field reads Null for
// every record instead of failing.
void TcxDataFilterCriteriaItem::ReadRecordValue(intptr_t AData, Variant& AValue)
{
    TcxCustomDataField* field = LinkedField();
    AValue = field ? OwnerController()->GetFilterDataValue(static_cast<int>(AData), field) : Null();
}

// False also stands for a condition without a field, and AValue is then left as the caller passed
// it.
bool TcxDataFilterCriteriaItem::ReadRecordNumber(intptr_t AData, double& AValue)
{
    TcxCustomDataField* field = LinkedField();
    return field && OwnerController()->GetFilterDataNumber(static_cast<int>(AData), field, AValue);
}

const String* TcxDataFilterCriteriaItem::ReadRecordText(intptr_t AData)
{
    TcxCustomDataField* field = LinkedField();
    return field ? OwnerController()->GetFilterDataText(static_cast<int>(AData), field) : nullptr;
}

// Fills the arrays for a whole run of records in one call. Without a field only the flags are
// written, so a number may be used only where its AHave entry is true.
void TcxDataFilterCriteriaItem::ReadRecordNumbers(const intptr_t* AData, size_t ACount, double* ANumbers, bool* AHave)
{
    if (TcxCustomDataField* field = LinkedField())
        OwnerController()->GetFilterDataNumbers(field, AData, ACount, ANumbers, AHave);
    else
        std::fill(AHave, AHave + ACount, false);
}

// Without a field every entry becomes nullptr, the same answer ReadRecordText gives for one
// record.
void TcxDataFilterCriteriaItem::ReadRecordTexts(const intptr_t* AData, size_t ACount, const String** ATexts)
{
    if (TcxCustomDataField* field = LinkedField())
        OwnerController()->GetFilterDataTexts(field, AData, ACount, ATexts);
    else
        std::fill(ATexts, ATexts + ACount, nullptr);
}

// Without a field the result is False, and neither AResults nor ADecided has been touched, so the
// caller can't read anything from them.
bool TcxDataFilterCriteriaItem::SearchRecordTexts(const intptr_t* AData, size_t ACount, const TcxTextContains& ASearch,
                                                  bool AAccepts, bool* AResults, size_t& ADecided)
{
    TcxCustomDataField* field = LinkedField();
    return field &&
           OwnerController()->SearchFilterDataTexts(field, AData, ACount, ASearch, AAccepts, AResults, ADecided);
}

// Without a field ASink is not called at all and the result is False.
bool TcxDataFilterCriteriaItem::ReadRecordValues(const intptr_t* AData, size_t ACount, TRecordValueSink ASink,
                                                 void* AContext)
{
    TcxCustomDataField* field = LinkedField();
    return field && OwnerController()->GetFilterDataValues(field, AData, ACount, ASink, AContext);
}

// ARead and AOther keep the caller's values when there is no field, so the caller has to look at
// the result first.
bool TcxDataFilterCriteriaItem::ReadMadeRecordNumbers(const intptr_t* AData, size_t ACount, double* ANumbers,
                                                      size_t& ARead, Variant& AOther)
{
    TcxCustomDataField* field = LinkedField();
    return field && OwnerController()->GetFilterDataMadeNumbers(field, AData, ACount, ANumbers, ARead, AOther);
}

// The caption is looked up by the field's index, taken as an item index. An internal field gets an
// empty caption instead of such a lookup.
void TcxDataFilterCriteriaItem::GetFieldCaption(String& AText)
{
    TcxCustomDataField* field = LinkedField();
    AText = field && !field->GetInternal() ? OwnerController()->GetItemCaption(field->Index()) : String();
}

void TcxDataFilterCriteriaItem::GetFieldName(String& AText)
{
    TcxCustomDataField* field = LinkedField();
    AText = field && !field->GetInternal() ? OwnerController()->GetItemName(field->Index()) : String();
}

// The condition itself is linked to a field; this goes from that field back to the item the
// outside world knows. FieldOfLink is the way in the other direction.
TObject* TcxDataFilterCriteriaItem::GetItemLink()
{
    TcxCustomDataField* field = LinkedField();
    return field ? field->GetItem() : nullptr;
}

// ---- criteria ----------------------------------------------------------------------------

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* AController) : FController(AController)
{
    // The initializer of a function-local static runs once, so the property is published when the
    // first criteria is constructed and later constructors pass over it.
    static const bool published = [] {
        PublishBool<TcxDataFilterCriteria>("Active", &TcxDataFilterCriteria::GetActive,
                                           &TcxDataFilterCriteria::SetActive, false);
        return true;
    }();
    (void)published;
}

void TcxDataFilterCriteria::DefineProperties(TFiler* Filer)
{
    TcxFilterCriteria::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Criteria",
        [this, Filer](TStream* AStream) {
            // Outside loading the criteria are read straight away. While the controller loads, the
            // items they name may not all be there yet, so the data is only checked and put aside.
            if (!FController->IsLoading()) {
                LoadFromStream(AStream);
                return;
            }
            // The check comes before anything is kept. The position is then set back to the start,
            // because CopyFrom copies from the current position and the whole stream is wanted.
            CheckStreamLayout(AStream);
            auto kept = std::make_unique<TMemoryStream>();
            AStream->SetPosition(0);
            kept->CopyFrom(AStream, AStream->GetSize());
            // A copy is kept because it has to outlive this callback. ApplyLoadedCriteria takes it
            // later, and a second read before that replaces it.
            FLoadedCriteria = std::move(kept);
            // Taken once every item is read, still inside the read, so that
            // a tree naming an item the stream does not hold refuses it.
            if (auto* reader = dynamic_cast<TReader*>(Filer)) reader->AfterRead([this] { ApplyLoadedCriteria(); });
        },
        [this](TStream* AStream) { SaveToStream(AStream); }, HasCriteriaData());
}

// DoChanged tests this flag first, so a change reported while the members are being torn down no
// longer reaches the controller.
TcxDataFilterCriteria::~TcxDataFilterCriteria() { FBeingDestroyed = true; }

void TcxDataFilterCriteria::ApplyLoadedCriteria()
{
    // Nothing kept means that no criteria were read during loading, or that they have been applied
    // already; a repeated call does nothing.
    if (!FLoadedCriteria) return;
    // Moved out of the member before the load, so a load that throws does not leave the same data
    // behind to be applied again.
    std::unique_ptr<TMemoryStream> kept = std::move(FLoadedCriteria);
    // CopyFrom left the position at the end of the copy.
    kept->SetPosition(0);
    LoadFromStream(kept.get());
}

// Lets callers pass either an item or its field: a field comes back as it is, anything else is
// looked up as an item, and null stays null. AddItem and FindItemByItemLink both go through here,
// so they store and search for the same kind of link.
TObject* TcxDataFilterCriteria::FieldOfLink(TObject* AItemLink) const
{
    if (!AItemLink) return nullptr;
    if (auto* field = dynamic_cast<TcxCustomDataField*>(AItemLink)) return field;
    return FController->GetFields()->FieldOfItem(AItemLink);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                      TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                                      const String& ADisplayValue)
{
    return TcxFilterCriteria::AddItem(AParent, FieldOfLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(TObject* AItemLink)
{
    return TcxFilterCriteria::FindItemByItemLink(FieldOfLink(AItemLink));
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                         TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                                         const String& ADisplayValue)
{
    return new TcxDataFilterCriteriaItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

// Active is copied only from a source of this class. Any other source is left to the inherited
// Assign, and Active keeps its value.
void TcxDataFilterCriteria::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source);
    if (!source) {
        TcxFilterCriteria::Assign(Source);
        return;
    }
    // The bracket holds the new conditions and the new Active value together as one change. The
    // guard closes it also when the inherited Assign throws.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxFilterCriteria::Assign(Source);
    SetActive(source->GetActive());
}

void TcxDataFilterCriteria::AssignEvents(TPersistent* ASource)
{
    TcxFilterCriteria::AssignEvents(ASource);
    // A source of another class has no such handler to give, so the present one stays in place.
    if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(ASource)) OnGetValueList = source->OnGetValueList;
}

TcxFilterValueList* TcxDataFilterCriteria::CreateValueList() { return new TcxDataFilterValueList(this); }

// The ids are the controller's own, and GetItemLinkByID asks the same controller for the way back.
int TcxDataFilterCriteria::GetIDByItemLink(TObject* AItemLink) { return FController->GetFilterItemID(AItemLink); }

TObject* TcxDataFilterCriteria::GetItemLinkByID(int AID) { return FController->GetFilterItemByID(AID); }

// An active criteria without conditions filters nothing, and in grid mode the controller's records
// are not filtered here whatever Active says.
bool TcxDataFilterCriteria::IsFiltering() const { return FActive && !IsEmpty() && !FController->IsGridMode(); }

void TcxDataFilterCriteria::SetActive(bool Value)
{
    // Setting the same value again must not reach Changed, which can lead to a post and to
    // filtering anew.
    if (FActive == Value) return;
    FActive = Value;
    Changed();
}

void TcxDataFilterCriteria::DoChanged()
{
    // In these states the inherited DoChanged is skipped as well, so nothing is reported.
    if (FBeingDestroyed || FController->IsDestroying() || FController->IsLoading()) return;
    // A pending edit is posted before the filter is applied, while its record still has its old
    // place among the records.
    if (!FController->GetProvider()->IsDataSetBrowsable()) FController->Post();
    FController->FilterChanged();
    // The inherited notification comes last, when the controller has already taken the new filter.
    TcxFilterCriteria::DoChanged();
}

// ---- the value list -----------------------------------------------------------------------

namespace {

// Each record's number of a column of stored numbers, as a key of the order
// or the identity wanted (AExact), in ARows; False as soon as a value is
// neither a number nor null. The column is read a run of records at a time,
// without a value made per record.
bool dfReadNumberKeys(TcxCustomDataController* AController, TcxCustomDataField* AField, TcxFilterCriteria* ACriteria,
                      bool AExact, std::vector<TcxFilterValueRoom::TKeyRow>& ARows, bool& ABlanks)
{
    const int count = AController->GetRecordCount();
    // ARows is started afresh, but ABlanks is only ever set to true. After a False result ARows
    // may hold the rows read so far and must not be used.
    ARows.clear();
    // The run bounds the stack buffers. With 2500 records the loop reads runs of 1024, 1024 and
    // 452.
    constexpr int run = 1024;
    intptr_t records[run];
    double numbers[run];
    bool have[run];
    for (int from = 0; from < count; from += run) {
        const int n = std::min(run, count - from);
        for (int i = 0; i < n; ++i) records[i] = from + i;
        AController->GetFilterDataNumbers(AField, records, static_cast<size_t>(n), numbers, have);
        for (int i = 0; i < n; ++i) {
            // AExact asks for identity only, so the key is the number's bits; otherwise the key
            // comes from NumberOrdinal and also carries the order.
            if (have[i]) {
                // The bits themselves tell -0 from 0, which show apart.
                const uint64_t key = AExact ? std::bit_cast<uint64_t>(numbers[i]) : NumberOrdinal(numbers[i]);
                ARows.push_back({key, static_cast<uint32_t>(from + i)});
            } else if (ACriteria->IsNullValue(AController->GetFilterDataValue(from + i, AField))) {
                // A null gets no row. It only tells the caller that the entries for blanks are
                // needed.
                ABlanks = true;
            } else {
                // One value of another kind is enough to give up, since the list has to be built
                // by one method throughout.
                return false;
            }
        }
    }
    return true;
}

// A column of stored numbers is made distinct by its numbers, and a text is
// made only for each distinct one; a list ordered by texts then orders
// those texts (a number shows one text, so a record whose number was met
// before shows nothing new). False, nothing listed, for another column.
bool dfLoadNumbers(TcxDataFilterValueList& AList, int AItemIndex, TcxCustomDataField* AField, bool& ABlanks)
{
    auto* criteria = static_cast<TcxDataFilterCriteria*>(AList.GetCriteria());
    TcxCustomDataController* controller = criteria->GetController();
    // The room is working storage kept by the list; its vectors are refilled at each step below,
    // so nothing in it outlasts the step that needs it.
    TcxFilterValueRoom& room = AList.GetRoom();
    bool blanks = false;
    // The blanks are gathered in a local, so a False return leaves ABlanks as it was and the
    // caller can start its own pass over the records.
    if (!dfReadNumberKeys(controller, AField, criteria, AList.SortByDisplayText, room.Rows, blanks)) return false;
    ABlanks = ABlanks || blanks;
    cxFirstOfEachKey(room);
    const auto count = static_cast<size_t>(controller->GetRecordCount());
    auto valueOf = [&](size_t ARecord) { return controller->GetFilterDataValue(static_cast<int>(ARecord), AField); };
    // Here the order of the numbers is the order of the list, so texts need not be compared.
    if (!AList.SortByDisplayText) {
        cxAppendFirstMet(AList, room.Firsts, count, valueOf, [&](size_t ARecord) {
            return controller->GetFilterDisplayText(static_cast<int>(ARecord), AItemIndex);
        });
        return true;
    }
    // The records of the distinct numbers in the order they were met.
    room.Marks.assign(count, 0);
    // Marking and then scanning by record gives ascending records without a sort: Firsts of 7, 2,
    // 5 become Kept of 2, 5, 7.
    for (size_t record : room.Firsts) room.Marks[record] = 1;
    room.Kept.clear();
    for (size_t record = 0; record < count; ++record)
        if (room.Marks[record]) room.Kept.push_back(record);
    if (AList.MaxCount() != 0) {
        // A bounded list shows the texts met first: their values are made
        // for those listed only.
        room.Texts.resize(room.Kept.size());
        // Texts runs parallel to Kept, which is why the callback turns its index back into a
        // record through Kept.
        for (size_t i = 0; i < room.Kept.size(); ++i)
            room.Texts[i] = controller->GetFilterDisplayText(static_cast<int>(room.Kept[i]), AItemIndex);
        cxAddFirstOfEachText(AList, room.Texts, [&](size_t i) { return valueOf(room.Kept[i]); });
        return true;
    }
    // Each distinct number's entry is made with its value and text in one
    // visit of its record, the records in the order they lie; the entries
    // are then shown in the order of their texts, the first met of equal
    // texts only.
    const int base = AList.GetCount();
    // All slots are made before the loop. With base 2 the kept record at index 0 gets slot 2, the
    // next one slot 3.
    AList.AppendValueSlots(room.Kept.size());
    // Should a value or text fail to be made, the slots from base on are dropped, so that no
    // half-filled entries stay in the list.
    auto drop = guard::on_failure([&] { AList.DropValueSlots(base); });
    // Each text's key is made while the text is at hand.
    room.TextOf.resize(room.Kept.size());
    room.Entries.resize(room.Kept.size());
    for (size_t i = 0; i < room.Kept.size(); ++i) {
        const int record = static_cast<int>(room.Kept[i]);
        Variant value = valueOf(room.Kept[i]);
        String text = controller->GetFilterDisplayText(record, AItemIndex);
        // The key must be taken before the text is moved into its slot, which leaves the local
        // string without its contents.
        const TcxTextOrderKey key = cxTextOrderKeyOf(text);
        room.Entries[i] = {key.Lead, static_cast<uint32_t>(i), key.Ascii};
        const int slot = base + static_cast<int>(i);
        AList.MakeValueAt(slot, std::move(value), std::move(text));
        // The pointer leads into the list's own entry, so no slot may be added or removed until
        // the texts have been compared.
        room.TextOf[i] = &AList.GetItem(slot).DisplayText;
    }
    // Whether two texts are equal follows the criteria's case option. Firsts held records until
    // now and is reused here for the entries to show, counted from base.
    cxFirstOfEachKeyedText(room.TextOf.data(), room.TextOf.size(),
                           criteria->GetOptions().Contains(fcoCaseInsensitive), room);
    AList.ShowValueSlots(base, room.Firsts);
    return true;
}

}  // namespace

void TcxDataFilterValueList::Load(int AItemIndex)
{
    auto* criteria = static_cast<TcxDataFilterCriteria*>(GetCriteria());
    TcxCustomDataController* controller = criteria->GetController();
    // Checked before the list is cleared, so a bad index does not cost the entries already there.
    controller->CheckItemIndex(AItemIndex);
    BeginRefill();
    auto refilled = guard::on_exit([&] { EndRefill(); });
    Clear();
    // Must be set before any value is added: dfLoadNumbers chooses its keys and its whole path by
    // it.
    SortByDisplayText = controller->NeedsTextComparison(AItemIndex);
    String text;
    TranslateFilterText("(全部显示)", text);
    Add(vekAll, Null(), text, false);
    TranslateFilterText("(定制过滤...)", text);
    Add(vekCustom, Null(), text, false);
    // Grid mode reads no records, so the list gets the fixed entries only, and the pair for blanks
    // is offered without knowing whether any exist.
    bool blanks = controller->IsGridMode();
    TcxCustomDataField* field = controller->IsGridMode() ? nullptr : controller->GetItemField(AItemIndex);
    // The general way, for columns that are not purely numbers: every value is made and handed to
    // AddValues.
    if (field && !dfLoadNumbers(*this, AItemIndex, field, blanks)) {
        std::vector<Variant> values;
        std::vector<int> records;   // of each value
        values.reserve(static_cast<size_t>(controller->GetRecordCount()));
        records.reserve(static_cast<size_t>(controller->GetRecordCount()));
        for (int record = 0; record < controller->GetRecordCount(); ++record) {
            Variant value = controller->GetFilterDataValue(record, field);
            if (criteria->IsNullValue(value)) {
                blanks = true;
                continue;
            }
            values.push_back(std::move(value));
            // Nulls are skipped, so an index into values is not a record. With a null in record 1
            // of four, records holds 0, 2, 3, and value 1 belongs to record 2.
            records.push_back(record);
        }
        AddValues(values, [&](size_t i) { return controller->GetFilterDisplayText(records[i], AItemIndex); });
    }
    if (blanks) {
        TranslateFilterText("(空)", text);
        Add(vekBlanks, Null(), text, false);
        TranslateFilterText("(非空)", text);
        Add(vekNonBlanks, Null(), text, false);
    }
    // The handler runs last, so it meets the complete list, and still inside the refill bracket,
    // which covers its changes too.
    if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, AItemIndex, this);
}
