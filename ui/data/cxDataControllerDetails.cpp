// Master-detail: the relations a controller is master of, the detail state of
// each master record, and the three roles a controller plays (master, pattern
// of a detail view, clone showing one master record's detail).

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"

// ---- detail objects ------------------------------------------------------------------

TcxDetailInfoObject::~TcxDetailInfoObject() { delete DetailLink; }

// The slot stays and only becomes null, so the infos behind it keep their relation positions. Its
// link is deleted with the info, whose destructor owns it. An index out of range does nothing.
void TcxDetailObject::FreeInfo(int AIndex)
{
    if (AIndex >= 0 && AIndex < InfoCount()) RelationInfos[static_cast<size_t>(AIndex)].reset();
}

TcxDetailInfoObject* TcxDetailObject::InfoAt(int AIndex) const
{
    return AIndex >= 0 && AIndex < InfoCount() ? RelationInfos[static_cast<size_t>(AIndex)].get() : nullptr;
}

TObject* TcxDetailObject::LinkAt(int AIndex) const
{
    TcxDetailInfoObject* info = InfoAt(AIndex);
    return info ? info->DetailLink : nullptr;
}

// Null slots and infos without a link count alike, so an object with no slots at all answers True.
bool TcxDetailObject::HasNoLinks() const
{
    return std::none_of(RelationInfos.begin(), RelationInfos.end(), [](const auto& i) { return i && i->DetailLink; });
}

void TcxDetailObject::SetInfo(int AIndex, TcxDetailInfoObject* AInfo)
{
    // AInfo is owned from the call on: with no slot for a negative index it is deleted here, and
    // the caller must not use it again.
    if (AIndex < 0) {
        delete AInfo;
        return;
    }
    // Positions skipped by the growth stay null. With one slot and AIndex 3 the vector grows to
    // four, 1 and 2 being null, which InfoAt returns as it does an index out of range.
    if (AIndex >= InfoCount()) RelationInfos.resize(static_cast<size_t>(AIndex) + 1);
    RelationInfos[static_cast<size_t>(AIndex)].reset(AInfo);
}

void TcxDetailObject::SetLink(int AIndex, TObject* ALink)
{
    if (!InfoAt(AIndex)) SetInfo(AIndex, new TcxDetailInfoObject);
    TcxDetailInfoObject* info = InfoAt(AIndex);
    // Only a negative index gets here, as SetInfo makes a slot for any other. The link is owned
    // like an info and is deleted rather than leaked.
    if (!info) {
        delete ALink;
        return;
    }
    // Setting the link already held must not delete it, or the next line would store a dead
    // pointer.
    if (info->DetailLink != ALink) delete info->DetailLink;
    info->DetailLink = ALink;
}

// Only the flag is dropped; HasChildRecords keeps its old value, which GetDetailHasChildren does
// not read until it has asked the provider again. The result tells whether anything was known, so
// that the caller reports a change only then.
bool TcxDetailObject::ResetHasChildren()
{
    bool dropped = false;
    for (auto& info : RelationInfos)
        if (info && info->ChildrenKnown) {
            info->ChildrenKnown = false;
            dropped = true;
        }
    return dropped;
}

// Slots are added for new relations but never cut here. The active position is first clamped, then
// moved to the first relation with a pattern if its own has none. With three relations 5 becomes 2
// and -1 becomes 0; if no relation has a pattern, the clamped position stays.
void TcxDetailObject::AdjustToRelations(TcxCustomDataRelationList* AList)
{
    const int count = AList->GetCount();
    if (InfoCount() < count) RelationInfos.resize(static_cast<size_t>(count));
    if (count == 0) {
        ActiveRelationPos = -1;
        return;
    }
    ActiveRelationPos = std::clamp(ActiveRelationPos, 0, count - 1);
    if (AList->Relations(ActiveRelationPos)->GetPatternController()) return;
    for (int i = 0; i < count; ++i)
        if (AList->Relations(i)->GetPatternController()) {
            ActiveRelationPos = i;
            return;
        }
}

// ---- relations ----------------------------------------------------------------------------

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* AOwnerList, TObject* ADetailItem)
    : FOwnerList(AOwnerList), FDetailItem(ADetailItem)
{
}

TcxCustomDataRelation::~TcxCustomDataRelation()
{
    // The pattern lets go while the relation is still in its list. One already in its own
    // destructor is not called; Removing clears its reference to this relation instead.
    if (FPatternController && !FPatternController->IsDestroying()) FPatternController->SetMasterRelation(nullptr, false);
    if (FOwnerList) FOwnerList->Removing(this);
    FPatternController = nullptr;
}

void TcxCustomDataRelation::Changed()
{
    if (FOwnerList) FOwnerList->Changed();
}

// A relation in a clone's list has no pattern of its own and borrows that of the relation at the
// same position in the list of the clone's pattern: position 1 of the clone reads position 1
// there. So both lists must keep the same order. A master that is its own pattern has nowhere else
// to look and gives nullptr.
TcxCustomDataController* TcxCustomDataRelation::GetPatternController() const
{
    if (FPatternController) return FPatternController;
    TcxCustomDataController* master = GetDataController();
    if (!master || !master->GetMasterRelation()) return nullptr;
    TcxCustomDataController* masterPattern = master->GetPatternDataController();
    if (masterPattern == master) return nullptr;
    TcxCustomDataRelationList* relations = masterPattern->GetRelations();
    const int index = GetIndex();
    if (index < 0 || index >= relations->GetCount()) return nullptr;
    return relations->Relations(index)->FPatternController;
}

TcxCustomDataController* TcxCustomDataRelation::GetDataController() const
{
    return FOwnerList ? FOwnerList->GetController() : nullptr;
}

int TcxCustomDataRelation::GetIndex() const { return FOwnerList ? FOwnerList->IndexOf(this) : -1; }

TcxCustomDataRelationList::~TcxCustomDataRelationList()
{
    // The detail objects go first, while the relations still stand at their positions. After that
    // each deleted relation takes itself out of FItems through Removing, which is what ends the
    // loop below.
    ReleaseDetailObjects(-1);
    ++FUpdateLock;   // the controller is going: nothing to report
    while (!FItems.empty()) delete FItems.back();
}

TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* ADetailItem)
{
    TcxCustomDataRelation* relation = FController->CreateRelation(ADetailItem);
    FItems.push_back(relation);
    // Reported once the relation is in the list: for the first one, Changed must find FItems
    // filled to create the field that holds the detail ids.
    Changed();
    return relation;
}

// Deleting is enough, since the relation's destructor takes it out of the list. A relation of
// another list, or nullptr, is not found and is left alone.
void TcxCustomDataRelationList::Remove(TcxCustomDataRelation* ARelation)
{
    if (IndexOf(ARelation) >= 0) delete ARelation;
}

void TcxCustomDataRelationList::Clear()
{
    // Each delete ends in Changed, which returns at once under the lock; EndUpdate then reports
    // the whole clearing a single time.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    while (!FItems.empty()) delete FItems.back();
}

void TcxCustomDataRelationList::EndUpdate()
{
    if (--FUpdateLock == 0) Changed();
}

// ANewIndex is the position after the relation has been taken out: in A B C D, Move(0, 2) leaves B
// C D, then gives B C A D. ACurIndex must be valid, while ANewIndex is clamped.
void TcxCustomDataRelationList::Move(int ACurIndex, int ANewIndex)
{
    if (ACurIndex == ANewIndex) return;
    TcxCustomDataRelation* relation = Relations(ACurIndex);
    FItems.erase(FItems.begin() + ACurIndex);
    FItems.insert(FItems.begin() + std::clamp(ANewIndex, 0, GetCount()), relation);
    // The records' infos are kept by relation position: they follow the relation.
    for (auto& [id, object] : FObjects) {
        auto& infos = object->RelationInfos;
        // A record not asked for its details since relations were added may have fewer slots than
        // there are relations; it gets null ones, so that there is a slot to take out.
        if (ACurIndex >= static_cast<int>(infos.size())) infos.resize(static_cast<size_t>(ACurIndex) + 1);
        std::unique_ptr<TcxDetailInfoObject> info = std::move(infos[static_cast<size_t>(ACurIndex)]);
        infos.erase(infos.begin() + ACurIndex);
        const size_t to = static_cast<size_t>(std::clamp(ANewIndex, 0, static_cast<int>(infos.size())));
        infos.insert(infos.begin() + static_cast<std::ptrdiff_t>(to), std::move(info));
    }
    Changed();
}

TcxCustomDataRelation* TcxCustomDataRelationList::RelationOfItem(TObject* ADetailItem) const
{
    for (TcxCustomDataRelation* relation : FItems)
        if (relation->GetDetailItem() == ADetailItem) return relation;
    return nullptr;
}

int TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const
{
    auto it = std::find(FItems.begin(), FItems.end(), ARelation);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TcxCustomDataRelationList::Removing(TcxCustomDataRelation* ARelation)
{
    const int index = IndexOf(ARelation);
    if (index < 0) return;
    // The clones of the relation go with the records' infos of it; they are
    // told first, so that they no longer reach back to this master.
    for (auto& [id, object] : FObjects) {
        if (TObject* link = object->LinkAt(index))
            if (TcxCustomDataController* clone = FController->GetDetailDataControllerByLinkObject(link))
                clone->DetachFromMaster();
        // Erasing the slot deletes the link and moves the later infos down by one, in step with
        // the relation leaving FItems below. Doing only one of the two would pair infos with the
        // wrong relations.
        if (index < object->InfoCount()) object->RelationInfos.erase(object->RelationInfos.begin() + index);
    }
    FItems.erase(FItems.begin() + index);
    ARelation->FOwnerList = nullptr;
    // A pattern that is itself going away was not detached above; it must
    // still not reach for this relation from its own destructor.
    if (TcxCustomDataController* pattern = ARelation->FPatternController)
        if (pattern->FMasterRelation == ARelation) pattern->FMasterRelation = nullptr;
    Changed();
}

void TcxCustomDataRelationList::DataFieldRemoved(TcxCustomDataField* AField)
{
    if (AField == FDetailObjectField) {
        FDetailObjectField = nullptr;
        // With the id field gone no record leads to an object any more, so none is kept.
        FObjects.clear();
    }
    for (TcxCustomDataRelation* relation : FItems) relation->DataFieldRemoved(AField);
}

// Looks up and never creates. The record holds an id in the internal field, and FObjects maps that
// id to the object. No field, a record out of range, an empty id and an id no longer in the map
// all give nullptr, so callers can use it where making detail state would be wrong.
TcxDetailObject* TcxCustomDataRelationList::FindDetailObject(int ARecordIndex) const
{
    if (!FDetailObjectField || !FDetailObjectField->GetDefinition()) return nullptr;
    if (ARecordIndex < 0 || ARecordIndex >= FController->GetRecordCount()) return nullptr;
    const Variant id = FController->GetStorage()->RecordValue(ARecordIndex, FDetailObjectField->GetDefinition());
    if (VarIsNull(id) || VarIsEmpty(id)) return nullptr;
    auto it = FObjects.find(id.AsInt64());
    return it == FObjects.end() ? nullptr : it->second.get();
}

// Unlike FindDetailObject this changes state: it makes the object of a record on first request,
// and frees it once no relation has a pattern left. A pointer got earlier may therefore be dead
// after this call.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(int ARecordIndex)
{
    FController->CheckRecordIndex(ARecordIndex);
    if (!FDetailObjectField || !FDetailObjectField->GetDefinition()) return nullptr;
    TcxDetailObject* object = FindDetailObject(ARecordIndex);
    TcxCustomDataController* pattern = FController->GetPatternDataController();
    // Whether there is anything to show is decided by the pattern's relations; a controller that
    // is its own pattern uses this list. FRelations is read directly, so a pattern without
    // relations does not get an empty list made.
    TcxCustomDataRelationList* patternRelations = pattern == FController ? this : pattern->FRelations.get();
    bool anyPattern = false;
    if (patternRelations)
        for (TcxCustomDataRelation* relation : patternRelations->FItems)
            anyPattern = anyPattern || relation->GetPatternController();
    if (anyPattern) {
        if (!object) {
            auto created = std::make_unique<TcxDetailObject>();
            created->ActiveRelationPos = FController->GetDefaultActiveRelationIndex();
            object = created.get();
            // Ids only count up here, so an old id left in a record cannot lead to an object made
            // later for another one.
            const long long id = FNextId++;
            FObjects.emplace(id, std::move(created));
            FController->GetStorage()->SetRecordValue(ARecordIndex, FDetailObjectField->GetDefinition(), Variant(id));
        }
        object->AdjustToRelations(this);
        return object;
    }
    if (object) {
        // The id is cleared along with the object, so the record reads as one whose details were
        // never asked for.
        FreeDetailObject(object);
        FController->GetStorage()->SetRecordValue(ARecordIndex, FDetailObjectField->GetDefinition(), Null());
    }
    return nullptr;
}

// The object is searched by address, as the caller has no id at hand. The id in the record is not
// touched: a caller that keeps the record writes Null there itself.
void TcxCustomDataRelationList::FreeDetailObject(TcxDetailObject* AObject)
{
    // Its clones may answer to the master until they are gone: they are
    // detached before their links are freed.
    for (int i = 0; i < AObject->InfoCount(); ++i)
        if (TObject* link = AObject->LinkAt(i))
            if (TcxCustomDataController* clone = FController->GetDetailDataControllerByLinkObject(link))
                clone->DetachFromMaster();
    for (auto it = FObjects.begin(); it != FObjects.end(); ++it)
        if (it->second.get() == AObject) {
            FObjects.erase(it);
            return;
        }
}

// Frees the objects of records AFrom up to but not including ATo, where -1 stands for the record
// count: of 20 records, 5 and -1 cover 5 to 19. When everything is meant, the map is emptied
// without reading any record, so objects no record points to go as well.
void TcxCustomDataRelationList::ReleaseDetailObjects(int AFrom, int ATo)
{
    if (FObjects.empty()) return;
    if (AFrom <= 0 && ATo == -1) {
        // Ids left in records that come back (a failed load puts old records
        // back) then find nothing: their detail state starts anew.
        std::vector<TcxDetailObject*> objects;
        // The pointers are gathered first because FreeDetailObject erases from FObjects, which
        // would invalidate the iterator of a loop over it.
        for (auto& [id, object] : FObjects) objects.push_back(object.get());
        for (TcxDetailObject* object : objects) FreeDetailObject(object);
        FObjects.clear();
        return;
    }
    TcxValueDef* def = FDetailObjectField ? FDetailObjectField->GetDefinition() : nullptr;
    const int to = ATo == -1 ? FController->GetRecordCount() : std::min(ATo, FController->GetRecordCount());
    for (int r = std::max(AFrom, 0); def && r < to; ++r)
        if (TcxDetailObject* object = FindDetailObject(r)) {
            FreeDetailObject(object);
            FController->GetStorage()->SetRecordValue(r, def, Null());
        }
}

// Goes by record, not through the map, so AProc gets the present index of each record and objects
// without a record are passed over. The count and the object are read anew at every step, and the
// object is not used after AProc returns, so AProc may free it.
void TcxCustomDataRelationList::ForEachDetailObject(const std::function<void(int, TcxDetailObject*)>& AProc) const
{
    if (FObjects.empty()) return;
    for (int r = 0; r < FController->GetRecordCount(); ++r)
        if (TcxDetailObject* object = FindDetailObject(r)) AProc(r, object);
}

bool TcxCustomDataRelationList::ClearDetailInfo(int ARecordIndex, int ARelationIndex)
{
    FController->CheckRecordIndex(ARecordIndex);
    TcxDetailObject* object = FindDetailObject(ARecordIndex);
    if (!object) return false;
    // -1 stands for all relations of the record. True means the record had a detail object, not
    // that an info was there to free.
    if (ARelationIndex == -1)
        object->ClearInfos();
    else
        object->FreeInfo(ARelationIndex);
    return true;
}

bool TcxCustomDataRelationList::HasLinkObject(int ARecordIndex, int ARelationIndex) const
{
    TcxDetailObject* object = FindDetailObject(ARecordIndex);
    if (!object) return false;
    return ARelationIndex == -1 ? !object->HasNoLinks() : object->LinkAt(ARelationIndex) != nullptr;
}

// Brings the internal id field in line with the list. The first relation creates the field, the
// loss of the last frees all detail objects and then the field, and a change in between drops the
// links, which are made again on request. Nothing happens under the lock or while the controller
// is being destroyed.
void TcxCustomDataRelationList::Changed()
{
    if (FUpdateLock > 0 || FController->IsDestroying()) return;
    FController->BeginUpdate();
    auto done = guard::on_exit([&] { FController->EndUpdate(); });
    if (FItems.empty()) {
        if (FDetailObjectField) {
            // Must run while the field is still set and the controller still holds its clones'
            // links: detaching the clones comes before their deletion.
            ReleaseDetailObjects(-1);
            TcxCustomDataField* field = FDetailObjectField;
            // Forgotten before it is freed, so that a DataFieldRemoved for it finds no match and
            // the list never points to a freed field.
            FDetailObjectField = nullptr;
            FController->FreeField(field);
        }
    } else if (FDetailObjectField) {
        FController->ClearDetailLinkObjects();
    } else {
        FDetailObjectField = FController->CreateInternalField();
        // The ids are long long values, and FindDetailObject reads them back as 64-bit numbers.
        FDetailObjectField->SetTypeClass(cxValueTypeClass<TcxLargeIntValueType>());
    }
    FController->UpdateRelations();
}

// ---- the controller: master side ------------------------------------------------------------

TcxCustomDataRelationList* TcxCustomDataController::GetRelations()
{
    // Made on first request. The other methods test FRelations itself, so a controller without
    // details gets no list merely by being asked about them.
    if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
    return FRelations.get();
}

TcxCustomDataRelation* TcxCustomDataController::CreateRelation(TObject* ADetailItem)
{
    return new TcxCustomDataRelation(GetRelations(), ADetailItem);
}

// Asks through GetDetailObject, so the object may be created here and the position is already
// clamped to the present relations. -1 means there are no details.
int TcxCustomDataController::GetDetailActiveRelationIndex(int ARecordIndex)
{
    if (!FRelations || FRelations->GetCount() == 0) return -1;
    TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
    return object ? object->ActiveRelationPos : -1;
}

void TcxCustomDataController::ChangeDetailActiveRelationIndex(int ARecordIndex, int ARelationIndex)
{
    if (GetDetailActiveRelationIndex(ARecordIndex) == ARelationIndex) return;
    CheckBrowseMode();
    // Fetched after CheckBrowseMode, so that a pointer from before that call is never used.
    TcxDetailObject* object = FRelations ? FRelations->GetDetailObject(ARecordIndex) : nullptr;
    if (!object) return;
    // Stored unchecked; the next GetDetailObject puts it in range. With two relations that both
    // have patterns, 7 is read back as 1.
    object->ActiveRelationPos = ARelationIndex;
    AddChange(cfDetails);
}

bool TcxCustomDataController::GetDetailExpanding(int ARecordIndex)
{
    if (!FRelations || ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
    TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
    return object && object->Expanded;
}

bool TcxCustomDataController::CanChangeDetailExpanding(int ARecordIndex, bool AExpanded)
{
    bool allow = true;
    const TcxDataDetailExpandingEvent& event = AExpanded ? OnDetailExpanding : OnDetailCollapsing;
    if (event) event(this, ARecordIndex, allow);
    return allow;
}

// True only when the state really changed. The same state, a record out of range, a record without
// details and a refusal by the event all give False, and the second event is then not fired.
bool TcxCustomDataController::ChangeDetailExpanding(int ARecordIndex, bool AExpanded)
{
    if (GetDetailExpanding(ARecordIndex) == AExpanded) return false;
    // The former value is put back instead of False, so a nested call from an event does not end
    // the flag of the outer one.
    const bool was = FChangingDetailExpanding;
    FChangingDetailExpanding = true;
    auto done = guard::on_exit([&] { FChangingDetailExpanding = was; });
    CheckBrowseMode();
    if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount() || !FRelations) return false;
    TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
    if (!object || !CanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
    // The event may have changed the records: the object is looked up again.
    object = FRelations->FindDetailObject(ARecordIndex);
    if (!object) return false;
    object->Expanded = AExpanded;
    TcxCustomDataController* master = GetMasterDataController();
    // A clone whose master is locked adds no change of its own, but the new state is stored and
    // the event still fires.
    if (!master || master->GetLockCount() == 0) AddChange(cfDetails);
    const TcxDataDetailExpandedEvent& event = AExpanded ? OnDetailExpanded : OnDetailCollapsed;
    if (event) event(this, ARecordIndex);
    return true;
}

// Drops the links of closed records too, so a record opened later gets a new detail view.
// ClearDetailLinkObjects drops the same links but leaves the Expanded flags as they are.
void TcxCustomDataController::CollapseDetails()
{
    CheckBrowseMode();
    if (!FRelations) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FRelations->ForEachDetailObject([&](int ARecord, TcxDetailObject* AObject) {
        FreeDetailLinkObject(ARecord, -1);
        if (AObject->Expanded) {
            AObject->Expanded = false;
            AddChange(cfDetails);
        }
    });
}

void TcxCustomDataController::ClearDetailLinkObjects()
{
    if (!FRelations) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    FRelations->ForEachDetailObject([&](int ARecord, TcxDetailObject*) { FreeDetailLinkObject(ARecord, -1); });
}

void TcxCustomDataController::FreeDetailLinkObject(int ARecordIndex, int ARelationIndex)
{
    TcxDetailObject* object = FRelations ? FRelations->FindDetailObject(ARecordIndex) : nullptr;
    if (!object) return;
    bool freed = false;
    for (int i = 0; i < object->InfoCount(); ++i) {
        if (ARelationIndex != -1 && i != ARelationIndex) continue;
        TcxDetailInfoObject* info = object->InfoAt(i);
        if (!info || !info->DetailLink) continue;
        if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(info->DetailLink)) clone->DetachFromMaster();
        TObject* link = info->DetailLink;
        // The slot is emptied before the delete, so that code run by the link's destructor finds
        // no link here instead of one half destroyed.
        info->DetailLink = nullptr;
        delete link;
        freed = true;
        // The view going with the link may have asked for the record's
        // details meanwhile, and a record with nothing left loses its object.
        object = FRelations->FindDetailObject(ARecordIndex);
        if (!object) break;
    }
    if (freed) AddChange(cfDetails);
}

// Gives the link of a record's relation, making it on first request. Creating a view can run
// events that change the records, so the new link is kept only if the record still has the same
// detail object afterwards. Nullptr comes back for bad indexes, for a record without details, for
// a request made during creation, or when nothing was created.
TObject* TcxCustomDataController::GetDetailLinkObject(int ARecordIndex, int ARelationIndex)
{
    if (!FRelations || ARelationIndex < 0 || ARelationIndex >= FRelations->GetCount()) return nullptr;
    if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return nullptr;
    TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
    if (!object) return nullptr;
    // The id serves as the record's mark. If record 4 had id 12 and is deleted during creation,
    // the record now at 4 has another id or none, and the comparison below fails.
    const Variant seen = GetStorage()->RecordValue(ARecordIndex, FRelations->GetDetailObjectField()->GetDefinition());
    TObject* link = object->LinkAt(ARelationIndex);
    if (!link) {
        // Asking again while a link is being made would start a second one for the same slot, so
        // the nested request gets nothing.
        if (FCreatingLinkObject) return nullptr;
        TcxCustomDataController* pattern = GetPatternDataController();
        const bool patternWas = pattern->FCreatingLinkObject;
        FCreatingLinkObject = true;
        // The pattern is marked too, so a request made on it meanwhile is refused as well. Its
        // former value is restored, as another clone may have set it.
        pattern->FCreatingLinkObject = true;
        auto done = guard::on_exit([&] {
            pattern->FCreatingLinkObject = patternWas;
            FCreatingLinkObject = false;
        });
        std::unique_ptr<TObject> created(CreateDetailLinkObject(FRelations->Relations(ARelationIndex), ARecordIndex));
        // SetMasterMode made the clone known here while it had no link yet; from now on it is
        // found through its link.
        FCurrentClone = nullptr;
        // An event of the new view may have deleted or replaced the master
        // record meanwhile: a link made for it is not kept.
        TcxDetailObject* now = ARecordIndex < GetRecordCount() ? FRelations->FindDetailObject(ARecordIndex) : nullptr;
        const bool same = now && VariantsEqual(seen, GetStorage()->RecordValue(
                                                          ARecordIndex, FRelations->GetDetailObjectField()->GetDefinition()));
        if (!same) {
            if (created)
                if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(created.get()))
                    clone->DetachFromMaster();
            created.reset();
        } else if (created) {
            link = created.release();
            now->SetLink(ARelationIndex, link);
        }
    }
    // One more attempt when nothing was kept. The creation guard above has ended by now, so the
    // inner call may create; the retry flag keeps that call from trying a third time.
    if (!link && !FLinkObjectRetry) {
        FLinkObjectRetry = true;
        auto done = guard::on_exit([&] { FLinkObjectRetry = false; });
        link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
    }
    return link;
}

bool TcxCustomDataController::HasDetailLinkObject(int ARecordIndex, int ARelationIndex)
{
    return FRelations && FRelations->HasLinkObject(ARecordIndex, ARelationIndex);
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(int ARecordIndex, int ARelationIndex)
{
    TObject* link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
    return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

bool TcxCustomDataController::GetDetailHasChildren(int ARecordIndex, int ARelationIndex)
{
    // An existing detail view answers with its own record count. Without one the provider is
    // asked, so that no view is created merely to learn whether there are children.
    if (HasDetailLinkObject(ARecordIndex, ARelationIndex)) {
        TcxCustomDataController* detail = GetDetailDataController(ARecordIndex, ARelationIndex);
        return detail && detail->GetRecordCount() > 0;
    }
    const bool canAsk = IsProviderMode() || FProvider->IsDataSetBrowsable();
    TcxDetailObject* object =
        FRelations && FRelations->GetCount() > 0 ? FRelations->GetDetailObject(ARecordIndex) : nullptr;
    // If the provider cannot be asked the answer is False. If it can but the record has no detail
    // object, the answer is True without asking.
    if (!canAsk || !object) return canAsk;
    if (!object->InfoAt(ARelationIndex)) object->SetInfo(ARelationIndex, new TcxDetailInfoObject);
    TcxDetailInfoObject* info = object->InfoAt(ARelationIndex);
    if (!info) return false;
    // Asked once per record and relation; the answer stands until RefreshDetailHasChildren drops
    // it.
    if (!info->ChildrenKnown) {
        info->HasChildRecords = FProvider->GetDetailHasChildren(ARecordIndex, ARelationIndex);
        info->ChildrenKnown = true;
    }
    return info->HasChildRecords;
}

void TcxCustomDataController::RefreshDetailHasChildren()
{
    if (!FRelations) return;
    bool dropped = false;
    // The reset stands left of the ||, so it runs for every record; the other way round, the first
    // success would skip all the others.
    FRelations->ForEachDetailObject([&](int, TcxDetailObject* AObject) { dropped = AObject->ResetHasChildren() || dropped; });
    if (dropped) AddChange(cfLayout);
}

// Searches down the tree for the controllers that have a relation with this item. Such a
// controller drops the links of all its relations, and the search ends there, since the details
// below go with them.
void TcxCustomDataController::ResetDetailLinkObjects(TObject* ARelationItem)
{
    if (!FRelations) return;
    if (FRelations->RelationOfItem(ARelationItem)) {
        ClearDetailLinkObjects();
        return;
    }
    FRelations->ForEachDetailObject([&](int, TcxDetailObject* AObject) {
        for (int i = 0; i < AObject->InfoCount(); ++i)
            if (TObject* link = AObject->LinkAt(i))
                if (TcxCustomDataController* detail = GetDetailDataControllerByLinkObject(link))
                    detail->ResetDetailLinkObjects(ARelationItem);
    });
}

void TcxCustomDataController::ForEachDetail(TcxCustomDataRelation* ARelation,
                                            const std::function<void(TcxCustomDataController*)>& AProc)
{
    // The relation path from the root master down to ARelation, by position:
    // clones below the first level have relation lists of their own.
    std::vector<int> path;
    TcxCustomDataController* root = nullptr;
    for (TcxCustomDataRelation* r = ARelation; r; r = r->GetDataController()->GetMasterRelation()) {
        // Inserted in front, as the walk goes upwards. A relation at position 2 of a pattern that
        // itself hangs on position 0 of the root gives the path 0, 2.
        path.insert(path.begin(), r->GetIndex());
        root = r->GetDataController();
    }
    if (!root) return;
    std::vector<TcxCustomDataController*> level{root};
    // Each step replaces the controllers of one level by their details at that position. Only
    // existing links are followed, so records never opened add nothing.
    for (int index : path) {
        std::vector<TcxCustomDataController*> next;
        for (TcxCustomDataController* master : level) {
            if (!master->FRelations) continue;
            master->FRelations->ForEachDetailObject([&](int, TcxDetailObject* AObject) {
                if (TObject* link = AObject->LinkAt(index))
                    if (TcxCustomDataController* detail = master->GetDetailDataControllerByLinkObject(link))
                        next.push_back(detail);
            });
            // A clone still being created has no link yet and would be missed; it is added through
            // FCurrentClone, unless the link already led to it.
            TcxCustomDataController* current = master->FCurrentClone;
            if (current && current->FMasterRelation && current->FMasterRelation->GetIndex() == index &&
                std::find(next.begin(), next.end(), current) == next.end())
                next.push_back(current);
        }
        level.swap(next);
    }
    // Called only after the walk is over, so AProc cannot disturb it. The pointers were gathered
    // beforehand, so AProc must not free a detail that is still to come.
    for (TcxCustomDataController* detail : level) AProc(detail);
}

void TcxCustomDataController::SyncDetailsFocus(int ARecordIndex)
{
    TcxDetailObject* object = FRelations ? FRelations->FindDetailObject(ARecordIndex) : nullptr;
    if (!object) return;
    TObject* link = object->LinkAt(object->ActiveRelationPos);
    TcxCustomDataController* detail = link ? GetDetailDataControllerByLinkObject(link) : nullptr;
    // A focus already set, be it on a row or the new item row, is kept; only a detail with rows
    // and no focus gets its first row.
    if (detail && detail->GetFocusedRowIndex() < 0 && !detail->IsNewItemRowFocused() && detail->GetRowCount() > 0)
        detail->ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::CheckDetailsBrowseMode()
{
    if (!FRelations) return;
    FRelations->ForEachDetailObject([&](int, TcxDetailObject* AObject) {
        for (int i = 0; i < AObject->InfoCount(); ++i)
            if (TObject* link = AObject->LinkAt(i))
                if (TcxCustomDataController* detail = GetDetailDataControllerByLinkObject(link)) detail->CheckBrowseMode();
    });
}

void TcxCustomDataController::ReleaseDetailObjects(int AFrom)
{
    if (FRelations) FRelations->ReleaseDetailObjects(AFrom);
}

void TcxCustomDataController::RenumberDetails()
{
    // A clone's master record is where its master's detail object now is.
    if (!FRelations) return;
    // The ids move with their records, so the walk meets each object at its new index: when a
    // record is inserted before record 3, its clones are set to 4. Detached clones are left out.
    FRelations->ForEachDetailObject([&](int ARecord, TcxDetailObject* AObject) {
        for (int i = 0; i < AObject->InfoCount(); ++i)
            if (TObject* link = AObject->LinkAt(i))
                if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(link))
                    if (clone->FMasterRelation) clone->FMasterRecordIndex = ARecord;
    });
}

// ---- the controller: detail side -------------------------------------------------------------

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const
{
    return FMasterRelation ? FMasterRelation->GetDataController() : nullptr;
}

// With a master relation the record index decides: 0 and above is a clone, -1 the pattern. Without
// one, FDetailMode alone can still make the controller a pattern.
TcxDataControllerDetailMode TcxCustomDataController::GetDetailMode() const
{
    if (FMasterRelation) return FMasterRecordIndex >= 0 ? dmClone : dmPattern;
    return FDetailMode ? dmPattern : dmNone;
}

void TcxCustomDataController::SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex)
{
    if (ARelation == FMasterRelation && AMasterRecordIndex == FMasterRecordIndex) return;
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    if (FMasterRelation) {
        // A pattern leaving its relation is taken out of it. Otherwise the data source is let go,
        // which a clone took over from its pattern.
        if (FMasterRelation->GetPatternController() == this && AMasterRecordIndex == -1)
            FMasterRelation->SetPatternController(nullptr);
        else if (GetCustomDataSource())
            SetCustomDataSource(nullptr);
        // Must come before FMasterRelation changes, since GetMasterDataController goes through it
        // and would give the new master.
        if (TcxCustomDataController* master = GetMasterDataController())
            if (master->FCurrentClone == this) master->FCurrentClone = nullptr;
        ReleaseDetailObjects(-1);
    }
    FMasterRelation = ARelation;
    if (ARelation) {
        // -1 makes this controller the relation's pattern. Any other index makes it a clone, which
        // shares the pattern's data source and is entered at the master as the current clone, so
        // that ForEachDetail reaches it before its link is stored.
        if (AMasterRecordIndex == -1) {
            ARelation->SetPatternController(this);
            ARelation->Changed();
        } else {
            TcxCustomDataController* pattern = ARelation->GetPatternController();
            if (pattern && pattern->GetCustomDataSource()) SetCustomDataSource(pattern->GetCustomDataSource());
            if (TcxCustomDataController* master = ARelation->GetDataController()) master->FCurrentClone = this;
        }
    }
    FMasterRecordIndex = ARelation ? AMasterRecordIndex : -1;
    LayoutChanged(2);
}

void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, bool ADetailMode)
{
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    SetMasterMode(ARelation, -1);
    SetDetailMode(ADetailMode);
}

void TcxCustomDataController::SetDetailMode(bool AValue)
{
    FDetailMode = AValue;
    const bool was = FIsPattern;
    FIsPattern = AValue;
    // Data is reset only when the pattern role really changes, and not during destruction.
    if (was != FIsPattern && !IsDestroying()) ResetData();
}

// Cuts the ties without the updates SetMasterMode makes, for clones about to be deleted. The
// master is asked first, as it can no longer be reached once FMasterRelation is null.
void TcxCustomDataController::DetachFromMaster()
{
    if (TcxCustomDataController* master = GetMasterDataController())
        if (master->FCurrentClone == this) master->FCurrentClone = nullptr;
    FMasterRelation = nullptr;
    FMasterRecordIndex = -1;
}

// Never nullptr: without a master relation, or with one that has no pattern, the controller stands
// for itself.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController()
{
    if (!FMasterRelation) return this;
    TcxCustomDataController* pattern = FMasterRelation->GetPatternController();
    return pattern ? pattern : this;
}

TcxCustomDataController* TcxCustomDataController::GetRootDataController()
{
    TcxCustomDataController* c = this;
    while (TcxCustomDataController* master = c->GetMasterDataController()) c = master;
    return c;
}

void TcxCustomDataController::UpdateRelations()
{
    if (IsDestroying()) return;
    if (IsPattern() && FMasterRelation) {
        // A pattern's relations are mirrored by its clones, which may lie several levels down. The
        // search starts at the root and goes by detail item, because clones have relation objects
        // of their own.
        GetRootDataController()->ResetDetailLinkObjects(FMasterRelation->GetDetailItem());
        return;
    }
    AddChange(cfData);
}
