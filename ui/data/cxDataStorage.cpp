// Value definitions and the record storage: records are raw buffers laid
// out by the definitions, one block per record, no object per value.

#include "ui/data/cxDataStorage.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "ui/data/cxVariants.h"

// ---- value definitions ---------------------------------------------------------------

TcxValueDef::TcxValueDef(TcxValueDefs* AOwner, TcxValueTypeClass ATypeClass)
    : FOwner(AOwner), FTypeClass(ATypeClass), FValueLength(ATypeClass->ValueLength())
{
}

TcxValueDef::~TcxValueDef()
{
    if (FOwner) FOwner->Detach(this);
}

bool TcxValueDef::GetIsStored() const { return FIsStored || !FOwner->GetStorage()->GetOnlyStoredValues(); }

// Through the setters, so that records already holding values take the new shape.
void TcxValueDef::Assign(TcxValueDef* ASource)
{
    SetIsStored(ASource->GetIsStored());
    SetKeepsText(ASource->FKeepsText);
}

void TcxValueDef::SetIsStored(bool Value)
{
    if (FIsStored == Value) return;
    FIsStored = Value;
    NotifyChanged(false);
}

void TcxValueDef::SetKeepsText(bool Value)
{
    if (FKeepsText == Value) return;
    FKeepsText = Value;
    NotifyChanged(true);
}

void TcxValueDef::NotifyChanged(bool AResync) { FOwner->DefChanged(this, AResync); }

void TcxValueDef::Measure(int& AOffset)
{
    FValueLength = FTypeClass->ValueLength();
    FPosition = AOffset;
    if (GetIsStored()) {
        FSlotLength = 1 + FValueLength + (GetKeepsText() ? static_cast<int>(sizeof(void*)) : 0);
        AOffset += FSlotLength;
    } else {
        FSlotLength = 0;
    }
}

bool TcxValueDef::IsNullAt(const uint8_t* ABuffer, int AOffset) const { return !ABuffer || ABuffer[AOffset] == 0; }

void TcxValueDef::MarkNull(uint8_t* P, bool AIsNull)
{
    if (AIsNull) {
        if (P[0]) {
            FTypeClass->FreeValue(P + 1);
            std::memset(P + 1, 0, static_cast<size_t>(FValueLength));
        }
        P[0] = 0;
    } else {
        P[0] = 1;
    }
}

// The value is converted before the slot is marked, so a value that cannot
// be stored leaves the slot as it was.
void TcxValueDef::StoreValueIn(uint8_t* ABuffer, const Variant& V)
{
    uint8_t* p = ABuffer + FPosition;
    ForgetMadeText(p);
    if (VarIsNull(V)) {
        MarkNull(p, true);
        return;
    }
    FTypeClass->StoreValue(p + 1, V);
    MarkNull(p, false);
}

// A text value lives where the text slot of the other types does: a heap
// String behind the pointer.
void TcxValueDef::StoreStringIn(uint8_t* ABuffer, String&& AText)
{
    uint8_t* p = ABuffer + FPosition;
    ForgetMadeText(p);
    FTypeClass->StoreText(p + 1, std::move(AText));
    MarkNull(p, false);
}

template <typename T>
void TcxValueDef::StoreNumberIn(uint8_t* ABuffer, T AValue)
{
    uint8_t* p = ABuffer + FPosition;
    ForgetMadeText(p);
    std::memcpy(p + 1, &AValue, sizeof AValue);
    MarkNull(p, false);
}
template void TcxValueDef::StoreNumberIn(uint8_t*, int32_t);
template void TcxValueDef::StoreNumberIn(uint8_t*, double);

Variant TcxValueDef::ValueFrom(const uint8_t* ABuffer) const
{
    const uint8_t* p = ABuffer + FPosition;
    Variant v = Null();
    if (p[0]) FTypeClass->LoadValue(p + 1, v);
    return v;
}

String TcxValueDef::TextFrom(const uint8_t* ABuffer) const
{
    const uint8_t* p = ABuffer + FPosition;
    if (GetKeepsText()) return FTypeClass->LoadText(p + 1 + FValueLength);
    if (!p[0]) return String();
    return FTypeClass->FormatValue(p + 1);
}

String TcxValueDef::MadeTextIn(uint8_t* ABuffer)
{
    uint8_t* p = ABuffer + FPosition;
    uint8_t* slot = p + 1 + FValueLength;
    if (!MakesText() || FTypeClass->HasText(slot)) return TextFrom(ABuffer);
    if (!p[0]) return String();
    Variant value;
    FTypeClass->LoadValue(p + 1, value);
    String text = FTextMaker(value);
    FTypeClass->StoreText(slot, text);
    return text;
}

void TcxValueDef::ForgetMadeText(uint8_t* P)
{
    if (MakesText()) FTypeClass->FreeText(P + 1 + FValueLength);
}

void TcxValueDef::StoreTextIn(uint8_t* ABuffer, const String& AText)
{
    if (GetKeepsText()) FTypeClass->StoreText(ABuffer + FPosition + 1 + FValueLength, AText);
}

void TcxValueDef::ReleaseSlot(uint8_t* ABuffer)
{
    if (!GetIsStored()) return;
    uint8_t* p = ABuffer + FPosition;
    if (p[0]) FTypeClass->FreeValue(p + 1);
    if (GetKeepsText()) FTypeClass->FreeText(p + 1 + FValueLength);
}

int TcxValueDef::CompareIn(const uint8_t* ABuffer1, const uint8_t* ABuffer2) const
{
    bool null1 = IsNullAt(ABuffer1, FPosition), null2 = IsNullAt(ABuffer2, FPosition);
    if (null1 || null2) return null1 == null2 ? 0 : (null1 ? -1 : 1);
    return FTypeClass->CompareBuffers(ABuffer1 + FPosition + 1, ABuffer2 + FPosition + 1);
}

int TcxValueDef::CompareNullable(bool AIsNull1, bool AIsNull2, const uint8_t* P1, const uint8_t* P2) const
{
    if (AIsNull1 || AIsNull2) return AIsNull1 == AIsNull2 ? 0 : (AIsNull1 ? -1 : 1);
    return FTypeClass->CompareData(P1, P2);
}

// In the stream the byte tells that the value is null: the inverse of the flag.
void TcxValueDef::SaveSlot(const uint8_t* ABuffer, TStream* AStream) const
{
    const uint8_t* p = ABuffer + FPosition;
    StreamWriteByte(AStream, p[0] ? 0 : 1);
    if (p[0]) FTypeClass->StreamOutValue(p + 1, AStream);
}

void TcxValueDef::LoadSlot(uint8_t* ABuffer, TStream* AStream)
{
    uint8_t* p = ABuffer + FPosition;
    if (StreamReadByte(AStream) != 0) {
        MarkNull(p, true);
        return;
    }
    FTypeClass->StreamInValue(p + 1, AStream);
    MarkNull(p, false);
}

void TcxValueDef::SaveTextSlot(const uint8_t* ABuffer, TStream* AStream) const
{
    if (GetKeepsText()) FTypeClass->StreamOutText(ABuffer + FPosition + 1 + FValueLength, AStream);
}

void TcxValueDef::LoadTextSlot(uint8_t* ABuffer, TStream* AStream)
{
    if (GetKeepsText()) FTypeClass->StreamInText(ABuffer + FPosition + 1 + FValueLength, AStream);
}

TObject* TcxInternalValueDef::GetLink() const
{
    TcxValueDef* source = GetSourceDef();
    return source ? source->GetLink() : nullptr;
}

// ---- definition lists ----------------------------------------------------------------

TcxValueDefs::TcxValueDefs(TcxDataStorage* AStorage) : FStorage(AStorage) { Layout(1); }

TcxValueDefs::~TcxValueDefs() { DeleteAll(); }

TcxValueDef* TcxValueDefs::NewDef(TcxValueTypeClass ATypeClass) { return new TcxValueDef(this, ATypeClass); }

TcxValueDef* TcxInternalValueDefs::NewDef(TcxValueTypeClass ATypeClass)
{
    return new TcxInternalValueDef(this, ATypeClass);
}

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass ATypeClass, bool AStored, bool AKeepsText, TObject* ALink)
{
    TcxValueDef* def = NewDef(ATypeClass);
    def->SetLink(ALink);
    def->FIsStored = AStored;
    def->FKeepsText = AKeepsText;
    int offset = 0;
    def->Measure(offset);
    FStorage->WidenRecords(DefCount(), def);
    FItems.push_back(def);
    // The others keep their places: only the new one needs one.
    if (FFirstOffset == FStorage->RecordHeaderSize())
        def->Measure(FBufferLength);
    else
        FStorage->LayoutValueDefs(this);
    return def;
}

void TcxValueDefs::Detach(TcxValueDef* AValueDef)
{
    // From the end: definitions go newest first when all the fields do.
    auto last = std::find(FItems.rbegin(), FItems.rend(), AValueDef);
    if (last == FItems.rend()) return;
    FStorage->NarrowRecords(AValueDef);
    auto it = FItems.erase(std::prev(last.base()));
    if (FFirstOffset != FStorage->RecordHeaderSize()) return FStorage->LayoutValueDefs(this);
    // The ones after it move down by its slot; the ones before keep theirs.
    const int slot = AValueDef->GetSlotLength();
    for (; it != FItems.end(); ++it) (*it)->FPosition -= slot;
    FBufferLength -= slot;
}

void TcxValueDefs::DeleteAll()
{
    while (!FItems.empty()) delete FItems.back();
}

TcxValueDef* TcxValueDefs::Defs(int Index) const
{
    if (!IsInternal() && FStorage->IsStreaming()) return FStorage->StreamingOrder().at(static_cast<size_t>(Index));
    return FItems.at(static_cast<size_t>(Index));
}

int TcxValueDefs::CountStored() const
{
    int n = 0;
    for (TcxValueDef* d : FItems) n += d->GetIsStored();
    return n;
}

int TcxValueDefs::IndexOf(const TcxValueDef* ADef) const
{
    // From the end, as Detach searches: definitions mostly go newest first.
    auto it = std::find(FItems.rbegin(), FItems.rend(), ADef);
    return it == FItems.rend() ? -1 : static_cast<int>(FItems.rend() - it) - 1;
}

void TcxValueDefs::DefChanged(TcxValueDef* AValueDef, bool AResync) { FStorage->ValueDefChanged(AValueDef, AResync); }

void TcxValueDefs::Layout(int AStartOffset)
{
    FFirstOffset = AStartOffset;
    int offset = AStartOffset;
    for (TcxValueDef* d : FItems) d->Measure(offset);
    FBufferLength = offset;
}

TcxValueDef* TcxInternalValueDefs::FindByLink(TObject* ALink) const
{
    for (int i = DefCount() - 1; i >= 0; --i) {
        auto* def = static_cast<TcxInternalValueDef*>(Defs(i));
        if (def->GetSourceDef() == ALink) return def;
    }
    return nullptr;
}

void TcxInternalValueDefs::DeleteByLink(TObject* ALink) { delete FindByLink(ALink); }

namespace {

// The bytes a record buffer of ALength takes. Short records (a data set's
// rows) take their length; longer ones (a single record holding every row of
// a vertical grid) grow in steps of an eighth of the power of two below their
// length, so that adding definitions one by one moves each buffer a
// logarithmic number of times instead of once per definition, and no buffer
// wastes more than an eighth of itself.
size_t BufferCapacity(int ALength)
{
    const size_t length = static_cast<size_t>(std::max(ALength, 1));
    constexpr size_t ExactUpTo = 256;
    if (length <= ExactUpTo) return length;
    size_t power = ExactUpTo;
    while (power * 2 <= length) power *= 2;
    const size_t step = power / 8;
    return (length + step - 1) / step * step;
}

// Mirrors are made in the order of their main definitions, so the main
// definition's place mostly finds its mirror at once.
void DeleteMirror(TcxInternalValueDefs* AMirrors, TcxValueDef* AMain, int AHint)
{
    if (AHint >= 0 && AHint < AMirrors->DefCount()) {
        auto* def = static_cast<TcxInternalValueDef*>(AMirrors->Defs(AHint));
        if (def->GetSourceDef() == AMain) {
            delete def;
            return;
        }
    }
    AMirrors->DeleteByLink(AMain);
}

}  // namespace

// ---- the storage ----------------------------------------------------------------------

TcxDataStorage::TcxDataStorage()
{
    FValueDefs = new TcxValueDefs(this);
    FInternalValueDefs = new TcxInternalValueDefs(this);
}

TcxDataStorage::~TcxDataStorage()
{
    Reset(false);
    delete FValueDefs;           // each main definition takes its mirror with it
    delete FInternalValueDefs;
}

void TcxDataStorage::CheckIndex(int ARecordIndex) const
{
    bool inside = ARecordIndex >= 0 ? ARecordIndex < GetRecordCount()
                                    : -static_cast<int64_t>(ARecordIndex) - 1 < static_cast<int64_t>(FInternalRecords.size());
    if (!inside) TList::Error("List index out of bounds (%d)", ARecordIndex);
}

// For a buffer about to be made, written or freed: a main record's counts
// as changed.
uint8_t*& TcxDataStorage::Slot(int ARecordIndex)
{
    CheckIndex(ARecordIndex);
    if (ARecordIndex >= 0) {
        ++FMainChanges;
        return FRecords[static_cast<size_t>(ARecordIndex)];
    }
    return FInternalRecords[static_cast<size_t>(-(ARecordIndex + 1))];
}

TcxValueDefs* TcxDataStorage::ValueDefsForRecord(int ARecordIndex) const
{
    return ARecordIndex < 0 ? static_cast<TcxValueDefs*>(FInternalValueDefs) : FValueDefs;
}

uint8_t* TcxDataStorage::RecordBuffer(int ARecordIndex) const
{
    CheckIndex(ARecordIndex);
    if (ARecordIndex >= 0) return FRecords[static_cast<size_t>(ARecordIndex)];
    return FInternalRecords[static_cast<size_t>(-(ARecordIndex + 1))];
}

void TcxDataStorage::PutRecordBuffer(int ARecordIndex, uint8_t* P) { Slot(ARecordIndex) = P; }

uint8_t* TcxDataStorage::EnsureRecordBuffer(int ARecordIndex)
{
    uint8_t*& p = Slot(ARecordIndex);
    if (!p) p = static_cast<uint8_t*>(std::calloc(BufferCapacity(ValueDefsForRecord(ARecordIndex)->GetBufferLength()), 1));
    if (!p) throw std::bad_alloc();
    return p;
}

void TcxDataStorage::FreeRecordBuffer(int ARecordIndex)
{
    uint8_t*& slot = Slot(ARecordIndex);
    uint8_t* p = slot;
    if (!p) return;
    slot = nullptr;
    TcxValueDefs* defs = ValueDefsForRecord(ARecordIndex);
    for (int i = 0; i < defs->DefCount(); ++i) defs->Defs(i)->ReleaseSlot(p);
    std::free(p);
}

int TcxDataStorage::AddRecord()
{
    FRecords.push_back(nullptr);
    ++FMainChanges;
    int index = GetRecordCount() - 1;
    EnsureRecordID(index);
    return index;
}

void TcxDataStorage::InsertEmptyRecord(int ARecordIndex)
{
    if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) TList::Error("List index out of bounds (%d)", ARecordIndex);
    FRecords.insert(FRecords.begin() + ARecordIndex, nullptr);
    ++FMainChanges;
    EnsureRecordID(ARecordIndex);
}

void TcxDataStorage::RemoveRecord(int ARecordIndex)
{
    FreeRecordBuffer(ARecordIndex);
    if (ARecordIndex < 0) return;   // the internal position stays free for reuse
    FRecords.erase(FRecords.begin() + ARecordIndex);
    ++FMainChanges;
    ResetIDCounterIfEmpty();
}

void TcxDataStorage::RemoveRecords(const std::vector<int>& ASortedIndexes)
{
    for (int index : ASortedIndexes) FreeRecordBuffer(index);
    size_t next = 0;
    size_t out = 0;
    for (size_t i = 0; i < FRecords.size(); ++i) {
        if (next < ASortedIndexes.size() && static_cast<size_t>(ASortedIndexes[next]) == i) {
            ++next;
            continue;
        }
        FRecords[out++] = FRecords[i];
    }
    FRecords.resize(out);
    ++FMainChanges;
    ResetIDCounterIfEmpty();
}

void TcxDataStorage::SetRecordCount(int Value)
{
    if (Value < 0) Value = 0;
    while (GetRecordCount() < Value) AddRecord();
    if (GetRecordCount() > Value) {
        FreeMainBuffers(Value);
        FRecords.resize(static_cast<size_t>(Value));
        ResetIDCounterIfEmpty();
    }
}

// A load of tens of thousands of records is dropped at every reload: what a
// record holds on the heap is found once for them all, not definition by
// definition at each record.
void TcxDataStorage::FreeMainBuffers(int AFrom)
{
    std::vector<TcxValueDef*> holding;
    for (int i = 0; i < FValueDefs->DefCount(); ++i)
        if (FValueDefs->Defs(i)->HoldsHeapParts()) holding.push_back(FValueDefs->Defs(i));
    for (size_t i = FRecords.size(); i-- > static_cast<size_t>(AFrom);) {
        uint8_t* p = FRecords[i];
        if (!p) continue;
        FRecords[i] = nullptr;
        for (TcxValueDef* def : holding) def->ReleaseSlot(p);
        std::free(p);
    }
}

int TcxDataStorage::NewInternalRecord()
{
    size_t k = 0;
    while (k < FInternalRecords.size() && HasRecordFlag(FInternalRecords[k], InternalRecordInUse)) ++k;
    if (k == FInternalRecords.size()) FInternalRecords.push_back(nullptr);
    int index = -static_cast<int>(k) - 1;
    SetRecordFlag(EnsureRecordBuffer(index), InternalRecordInUse, true);
    return index;
}

void TcxDataStorage::Reset(bool AKeepInternal)
{
    if (!AKeepInternal) DropInternalRecords();
    DropRecords(true);
}

void TcxDataStorage::DropRecords(bool AClearList)
{
    FreeMainBuffers(0);
    if (AClearList) FRecords.clear();
    ++FMainChanges;
    ResetIDCounterIfEmpty();
    EnsureRecordID(-1);
}

void TcxDataStorage::DropInternalRecords()
{
    for (size_t k = 0; k < FInternalRecords.size(); ++k) FreeRecordBuffer(-static_cast<int>(k) - 1);
    FInternalRecords.clear();
    if (OnInternalRecordsCleared) OnInternalRecordsCleared(this);
}

Variant TcxDataStorage::RecordValue(int ARecordIndex, TcxValueDef* AValueDef) const
{
    const uint8_t* p = RecordBuffer(ARecordIndex);
    if (!p || !ResolveValueDef(ARecordIndex, AValueDef)) return Null();
    return AValueDef->ValueFrom(p);
}

String TcxDataStorage::RecordText(int ARecordIndex, TcxValueDef* AValueDef) const
{
    uint8_t* p = RecordBuffer(ARecordIndex);
    if (!p || !ResolveValueDef(ARecordIndex, AValueDef)) return String();
    return AValueDef->MadeTextIn(p);
}

void TcxDataStorage::SetRecordValue(int ARecordIndex, TcxValueDef* AValueDef, const Variant& AValue)
{
    uint8_t* p = EnsureRecordBuffer(ARecordIndex);
    if (ResolveValueDef(ARecordIndex, AValueDef)) AValueDef->StoreValueIn(p, AValue);
}

void TcxDataStorage::SetRecordString(int ARecordIndex, TcxValueDef* AValueDef, String&& AText)
{
    uint8_t* p = EnsureRecordBuffer(ARecordIndex);
    if (ResolveValueDef(ARecordIndex, AValueDef)) AValueDef->StoreStringIn(p, std::move(AText));
}

template <typename T>
void TcxDataStorage::SetRecordNumber(int ARecordIndex, TcxValueDef* AValueDef, T AValue)
{
    uint8_t* p = EnsureRecordBuffer(ARecordIndex);
    if (ResolveValueDef(ARecordIndex, AValueDef)) AValueDef->StoreNumberIn(p, AValue);
}
template void TcxDataStorage::SetRecordNumber(int, TcxValueDef*, int32_t);
template void TcxDataStorage::SetRecordNumber(int, TcxValueDef*, double);

void TcxDataStorage::SetRecordText(int ARecordIndex, TcxValueDef* AValueDef, const String& AText)
{
    uint8_t* p = EnsureRecordBuffer(ARecordIndex);
    if (ResolveValueDef(ARecordIndex, AValueDef) && AValueDef->GetKeepsText()) AValueDef->StoreTextIn(p, AText);
}

// A definition without a slot (not stored) has no value in a main record:
// its position is the next definition's slot.
bool TcxDataStorage::ResolveValueDef(int ARecordIndex, TcxValueDef*& AValueDef) const
{
    if (AValueDef && AValueDef->GetOwner() != FInternalValueDefs && ARecordIndex < 0)
        AValueDef = FInternalValueDefs->FindByLink(AValueDef);
    return AValueDef != nullptr && AValueDef->GetSlotLength() > 0;
}

int TcxDataStorage::CompareRecordValues(int ARecordIndex1, int ARecordIndex2, TcxValueDef* AValueDef) const
{
    if (ARecordIndex1 >= 0 && ARecordIndex2 >= 0)
        return AValueDef->GetSlotLength() == 0 ? 0
               : AValueDef->CompareIn(RecordBuffer(ARecordIndex1), RecordBuffer(ARecordIndex2));
    // An internal record keeps the value where its mirror of the definition
    // says; it compares as a main record holding the same value would.
    TcxValueDef* def1 = AValueDef;
    TcxValueDef* def2 = AValueDef;
    if (!ResolveValueDef(ARecordIndex1, def1) || !ResolveValueDef(ARecordIndex2, def2))
        return CompareVariants(RecordValue(ARecordIndex1, AValueDef), RecordValue(ARecordIndex2, AValueDef));
    const uint8_t* p1;
    const uint8_t* p2;
    const bool null1 = ValueLocation(ARecordIndex1, def1, p1);
    const bool null2 = ValueLocation(ARecordIndex2, def2, p2);
    return AValueDef->CompareNullable(null1, null2, p1, p2);
}

bool TcxDataStorage::ValueLocation(int ARecordIndex, TcxValueDef* AValueDef, const uint8_t*& P) const
{
    const uint8_t* buffer = AValueDef->GetSlotLength() > 0 ? RecordBuffer(ARecordIndex) : nullptr;
    P = buffer ? buffer + AValueDef->GetPosition() : nullptr;
    if (!buffer || P[0] == 0) return true;
    P = AValueDef->GetTypeClass()->ResolveBuffer(P + 1);
    return false;
}

int TcxDataStorage::RecordIDOf(int ARecordIndex)
{
    // Without kept IDs the header has no room for one.
    if (!FKeepsRecordIDs) return 0;
    int32_t id;
    std::memcpy(&id, EnsureRecordBuffer(ARecordIndex) + 1, 4);
    return id;
}

void TcxDataStorage::AssignRecordID(int ARecordIndex, int AID)
{
    if (!FKeepsRecordIDs) return;
    int32_t id = AID;
    std::memcpy(EnsureRecordBuffer(ARecordIndex) + 1, &id, 4);
}

void TcxDataStorage::EnsureRecordID(int ARecordIndex)
{
    if (!FKeepsRecordIDs) return;
    int first = ARecordIndex == -1 ? 0 : ARecordIndex;
    int last = ARecordIndex == -1 ? GetRecordCount() - 1 : ARecordIndex;
    for (int i = first; i <= last; ++i)
        if (RecordIDOf(i) == 0) AssignRecordID(i, FIDCounter++);
}

void TcxDataStorage::ResetIDCounterIfEmpty()
{
    if (GetRecordCount() == 0) FIDCounter = 1;
}

void TcxDataStorage::AdvanceIDCounter(int ALoadedID)
{
    if (ALoadedID >= FIDCounter) FIDCounter = ALoadedID + 1;
}

void TcxDataStorage::SetRecordFlag(uint8_t* P, uint8_t AFlag, bool AOn)
{
    if (AOn)
        P[0] |= AFlag;
    else
        P[0] &= static_cast<uint8_t>(~AFlag);
}

bool TcxDataStorage::HasRecordFlag(const uint8_t* P, uint8_t AFlag) { return P && (P[0] & AFlag) == AFlag; }

void TcxDataStorage::FillRecord(int ARecordIndex, TcxValueDefReader* AReader)
{
    uint8_t* p = EnsureRecordBuffer(ARecordIndex);
    TcxValueDefs* defs = ValueDefsForRecord(ARecordIndex);
    for (int i = 0; i < defs->DefCount(); ++i) {
        TcxValueDef* def = defs->Defs(i);
        if (AReader->IsSkipped(def)) continue;
        def->StoreValueIn(p, AReader->ValueFor(def));
        if (def->GetKeepsText()) def->StoreTextIn(p, AReader->TextFor(def));
    }
}

void TcxDataStorage::ForEachValueDef(int ARecordIndex, const std::function<void(TcxValueDef*, int)>& AProc)
{
    TcxValueDefs* defs = ValueDefsForRecord(ARecordIndex);
    for (int i = 0; i < defs->DefCount(); ++i) AProc(defs->Defs(i), ARecordIndex);
}

void TcxDataStorage::LayoutValueDefs(TcxValueDefs* AValueDefs) { AValueDefs->Layout(RecordHeaderSize()); }

// Main records lose their values (the records stay); internal records keep
// their place and in-use mark, so edits in progress still own them.
void TcxDataStorage::SetOnlyStoredValues(bool Value)
{
    if (FOnlyStoredValues == Value) return;
    DropRecords(false);
    FOnlyStoredValues = Value;
    LayoutValueDefs(FValueDefs);
}

void TcxDataStorage::SetKeepsRecordIDs(bool Value)
{
    if (FKeepsRecordIDs == Value) return;
    DropRecords(false);
    std::vector<int> inUse;
    for (size_t k = 0; k < FInternalRecords.size(); ++k) {
        int index = -static_cast<int>(k) - 1;
        if (HasRecordFlag(FInternalRecords[k], InternalRecordInUse)) inUse.push_back(index);
        FreeRecordBuffer(index);
    }
    FKeepsRecordIDs = Value;
    LayoutValueDefs(FValueDefs);
    LayoutValueDefs(FInternalValueDefs);
    for (int index : inUse) SetRecordFlag(EnsureRecordBuffer(index), InternalRecordInUse, true);
    EnsureRecordID(-1);
}

void TcxDataStorage::ResizeBuffers(bool AInternal, int AOldLength, int AAt, int ADelta, TcxValueDef* AReleased)
{
    std::vector<uint8_t*>& list = AInternal ? FInternalRecords : FRecords;
    if (!AInternal) ++FMainChanges;
    // Every buffer of the list has the capacity of the list's length; it
    // moves only when the capacity changes, so that a definition added after
    // the others mostly costs its own slot, not a copy of them all.
    const size_t oldCapacity = BufferCapacity(AOldLength);
    const size_t newCapacity = BufferCapacity(AOldLength + ADelta);
    for (uint8_t*& p : list) {
        if (!p) continue;
        if (AReleased) AReleased->ReleaseSlot(p);
        if (ADelta < 0) std::memmove(p + AAt, p + AAt - ADelta, static_cast<size_t>(AOldLength - AAt + ADelta));
        if (newCapacity != oldCapacity) {
            auto* q = static_cast<uint8_t*>(std::realloc(p, newCapacity));
            if (!q) throw std::bad_alloc();
            p = q;
        }
        if (ADelta > 0) {
            std::memmove(p + AAt + ADelta, p + AAt, static_cast<size_t>(AOldLength - AAt));
            std::memset(p + AAt, 0, static_cast<size_t>(ADelta));
        }
    }
}

void TcxDataStorage::WidenRecords(int AIndex, TcxValueDef* AValueDef)
{
    bool main = AValueDef->GetOwner() == FValueDefs;
    if (main) FInternalValueDefs->Add(AValueDef->GetTypeClass(), true, AValueDef->GetKeepsText(), AValueDef);
    TcxValueDefs* defs = main ? FValueDefs : static_cast<TcxValueDefs*>(FInternalValueDefs);
    if (AValueDef->GetSlotLength() == 0) return;
    int at = AIndex < defs->DefCount() ? defs->Defs(AIndex)->GetPosition() : defs->GetBufferLength();
    ResizeBuffers(!main, defs->GetBufferLength(), at, AValueDef->GetSlotLength(), nullptr);
}

// A removed slot goes from every buffer, the last one too: a record keeps its
// header (ID, in-use mark) so that internal records still held are not
// handed out again.
void TcxDataStorage::NarrowRecords(TcxValueDef* AValueDef)
{
    bool main = AValueDef->GetOwner() == FValueDefs;
    if (main) DeleteMirror(FInternalValueDefs, AValueDef, FValueDefs->IndexOf(AValueDef));
    if (!AValueDef->GetIsStored() || AValueDef->GetSlotLength() == 0) return;
    TcxValueDefs* defs = main ? FValueDefs : static_cast<TcxValueDefs*>(FInternalValueDefs);
    ResizeBuffers(!main, defs->GetBufferLength(), AValueDef->GetPosition(), -AValueDef->GetSlotLength(), AValueDef);
}

// A definition kept differently while records hold values: its slot gains or
// loses the text part, or the whole slot comes or goes, in every buffer of
// its list at once; the other values and texts stay, and so does its own
// value while it is still stored. The mirror of a main definition follows,
// so that edit buffers keep texts as the records do.
void TcxDataStorage::ValueDefChanged(TcxValueDef* AValueDef, bool)
{
    TcxValueDefs* defs = AValueDef->GetOwner();
    const bool internal = defs->IsInternal();
    const int at = AValueDef->GetPosition();
    const int oldSlot = AValueDef->GetSlotLength();
    const int oldLength = defs->GetBufferLength();
    const int textAt = at + 1 + AValueDef->GetValueLength();
    const bool hadText = oldSlot > textAt - at;
    int end = at;
    AValueDef->Measure(end);
    const int newSlot = AValueDef->GetSlotLength();
    if (newSlot != oldSlot) {
        if (!internal) ++FMainChanges;
        TcxValueTypeClass type = AValueDef->GetTypeClass();
        const bool slotGoes = newSlot == 0, slotComes = oldSlot == 0;
        for (uint8_t* p : internal ? FInternalRecords : FRecords) {
            if (!p) continue;
            if (slotGoes && p[at]) type->FreeValue(p + at + 1);
            if (hadText && (slotGoes || newSlot < oldSlot)) type->FreeText(p + textAt);
        }
        // A whole slot comes or goes at its place; a text part after the value.
        ResizeBuffers(internal, oldLength, slotGoes || slotComes ? at : textAt, newSlot - oldSlot, nullptr);
        LayoutValueDefs(defs);
        assert(defs->GetBufferLength() == oldLength + newSlot - oldSlot);
    }
    if (internal) return;
    if (TcxValueDef* mirror = FInternalValueDefs->FindByLink(AValueDef)) mirror->SetKeepsText(AValueDef->GetKeepsText());
}

void TcxDataStorage::StartStreaming(const std::function<bool(TcxValueDef*, TcxValueDef*)>& ALess)
{
    FStreamingOrder.clear();
    for (int i = 0; i < FValueDefs->DefCount(); ++i) FStreamingOrder.push_back(FValueDefs->Defs(i));
    std::stable_sort(FStreamingOrder.begin(), FStreamingOrder.end(), ALess);
    FStreaming = true;
}

void TcxDataStorage::SaveRecord(int ARecordIndex, TStream* AStream)
{
    uint8_t* p = RecordBuffer(ARecordIndex);
    StreamWriteByte(AStream, p ? 0 : 1);
    if (!p) return;
    if (FKeepsRecordIDs) StreamWriteInt32(AStream, RecordIDOf(ARecordIndex));
    for (int i = 0; i < FValueDefs->DefCount(); ++i) {
        TcxValueDef* def = FValueDefs->Defs(i);
        if (!def->Streamed) continue;
        def->SaveSlot(p, AStream);
        // The stream holds the text a reader of the record would see.
        if (def->MakesText()) def->MadeTextIn(p);
        def->SaveTextSlot(p, AStream);
    }
}

void TcxDataStorage::LoadRecord(int ARecordIndex, TStream* AStream)
{
    if (StreamReadByte(AStream) != 0) {
        FreeRecordBuffer(ARecordIndex);
        return;
    }
    uint8_t* p = EnsureRecordBuffer(ARecordIndex);
    if (FKeepsRecordIDs) {
        int id = StreamReadInt32(AStream);
        AssignRecordID(ARecordIndex, id);
        AdvanceIDCounter(id);
    }
    for (int i = 0; i < FValueDefs->DefCount(); ++i) {
        TcxValueDef* def = FValueDefs->Defs(i);
        if (!def->Streamed) continue;
        def->LoadSlot(p, AStream);
        def->LoadTextSlot(p, AStream);
    }
}

// ---- lookup list ----------------------------------------------------------------------

bool TcxLookupList::Find(const Variant& AKeyValue, int& AIndex) const
{
    int low = 0, high = GetCount() - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = CompareVariants(FItems[static_cast<size_t>(mid)].KeyValue, AKeyValue);
        if (c == 0) {
            AIndex = mid;
            return true;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    AIndex = low;
    return false;
}

void TcxLookupList::Insert(int AIndex, const Variant& AKeyValue, const String& AText)
{
    if (AIndex < 0 || AIndex > GetCount()) TList::Error("List index out of bounds (%d)", AIndex);
    FItems.insert(FItems.begin() + AIndex, TcxLookupListItem{AKeyValue, AText});
}
