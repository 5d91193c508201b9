#pragma once
// Typed value storage: value types (one descriptor per kind of value), value
// definitions that place a value in record buffers, the storage of records
// as raw buffers, and the key-sorted lookup list.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ole/Variant.h"

class TStream;
class TcxDataStorage;
class TcxValueDefs;

// ---- value types ---------------------------------------------------------------
// A value type works on a value part: ValueLength bytes of one value inside a
// record buffer. Direct types keep the value there; indirect types (String,
// WideString, Variant) keep a pointer to a heap value, null until a value is
// stored. A text slot is a pointer to a heap String (null = empty text).
// Value types are never made by callers: each is used through its one
// descriptor, TcxValueTypeClass, as a class reference.
class TcxValueType : public TObject {
public:
    String ClassName() const override { return "TcxValueType"; }

    virtual int CompareBuffers(const uint8_t* P1, const uint8_t* P2) const { return CompareData(P1, P2); }
    virtual void FreeValue(uint8_t*) const {}
    // Whether FreeValue has anything to free: a value kept elsewhere.
    virtual bool HoldsHeapValue() const { return false; }
    void FreeText(uint8_t* P) const;
    // Whether a text slot holds a text (an empty one too) or none yet.
    bool HasText(const uint8_t* P) const;
    virtual int ValueLength() const { return 0; }
    virtual void LoadValue(const uint8_t* P, Variant& V) const;
    // Never raises for a value that cannot be shown as text.
    virtual String FormatValue(const uint8_t* P) const;
    String LoadText(const uint8_t* P) const;
    virtual void StreamInValue(uint8_t* P, TStream* AStream) const;
    void StreamInText(uint8_t* P, TStream* AStream) const;
    // Raises the variant conversion error for a value the type cannot hold.
    virtual void StoreValue(uint8_t*, const Variant&) const {}
    void StoreText(uint8_t* P, const String& AText) const;
    void StoreText(uint8_t* P, String&& AText) const;
    virtual void StreamOutValue(const uint8_t* P, TStream* AStream) const;
    void StreamOutText(const uint8_t* P, TStream* AStream) const;
    // The class name less "Tcx" and "ValueType": "String", "DateTime", ...
    String Caption() const;
    virtual int CompareData(const uint8_t* P1, const uint8_t* P2) const;
    // P as ResolveBuffer answered it.
    virtual void LoadResolvedValue(const uint8_t* P, Variant& V) const { LoadValue(P, V); }
    virtual TVarType VariantKind() const { return varVariant; }
    // V cast in place to VariantKind; False (V unchanged) when it cannot be.
    bool CoerceValue(Variant& V) const;
    virtual bool IsString() const { return false; }
    virtual const uint8_t* ResolveBuffer(const uint8_t* P) const { return P; }

protected:
    TcxValueType() = default;
};

using TcxValueTypeClass = const TcxValueType*;

// The descriptor of a value type class.
template <typename T>
TcxValueTypeClass cxValueTypeClass()
{
    static const T Instance;
    return &Instance;
}

#define CX_UNPAREN(...) __VA_ARGS__
#define CX_VALUE_TYPE(Name, Parent)                                      \
    class Name : public CX_UNPAREN Parent {                              \
    public:                                                              \
        String ClassName() const override { return #Name; }              \
        Name() = default;
#define CX_VALUE_TYPE_END };

CX_VALUE_TYPE(TcxStringValueType, (TcxValueType))
    int CompareBuffers(const uint8_t* P1, const uint8_t* P2) const override;
    void FreeValue(uint8_t* P) const override;
    bool HoldsHeapValue() const override { return true; }
    int ValueLength() const override { return sizeof(void*); }
    void LoadValue(const uint8_t* P, Variant& V) const override;
    // The text itself, not a copy made through a value.
    String FormatValue(const uint8_t* P) const override;
    void StreamInValue(uint8_t* P, TStream* AStream) const override;
    void StoreValue(uint8_t* P, const Variant& V) const override;
    void StreamOutValue(const uint8_t* P, TStream* AStream) const override;
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    void LoadResolvedValue(const uint8_t* P, Variant& V) const override;
    TVarType VariantKind() const override { return varString; }
    bool IsString() const override { return true; }
    const uint8_t* ResolveBuffer(const uint8_t* P) const override;
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxWideStringValueType, (TcxStringValueType))
    void LoadValue(const uint8_t* P, Variant& V) const override;
    void StreamInValue(uint8_t* P, TStream* AStream) const override;
    void StreamOutValue(const uint8_t* P, TStream* AStream) const override;
    // Ordinal by UTF-16 code units.
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    void LoadResolvedValue(const uint8_t* P, Variant& V) const override;
    TVarType VariantKind() const override { return varOleStr; }
CX_VALUE_TYPE_END

// A value kept as itself in the value part: T's bytes, ordered as T, streamed
// as they are (little-endian), stored through the variant kind's range-checked
// conversion, so that a value the slot cannot hold raises the conversion
// error instead of keeping its low bits.
template <typename T, TVarType Kind>
class TcxDirectValueType : public TcxValueType {
public:
    int ValueLength() const override { return sizeof(T); }
    void LoadValue(const uint8_t* P, Variant& V) const override;
    void StreamInValue(uint8_t* P, TStream* AStream) const override;
    void StoreValue(uint8_t* P, const Variant& V) const override;
    void StreamOutValue(const uint8_t* P, TStream* AStream) const override;
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    TVarType VariantKind() const override { return Kind; }
};

CX_VALUE_TYPE(TcxSmallintValueType, (TcxDirectValueType<int16_t, varSmallint>))
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxIntegerValueType, (TcxDirectValueType<int32_t, varInteger>))
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxWordValueType, (TcxDirectValueType<uint16_t, varWord>))
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxBooleanValueType, (TcxDirectValueType<uint8_t, varBoolean>))
    String FormatValue(const uint8_t* P) const override;
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxFloatValueType, (TcxDirectValueType<double, varDouble>))
    // The 10-byte extended form, narrowed into the 8-byte value.
    void StreamInValue(uint8_t* P, TStream* AStream) const override;
    void StreamOutValue(const uint8_t* P, TStream* AStream) const override;
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxCurrencyValueType, (TcxDirectValueType<int64_t, varCurrency>))
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxDateTimeValueType, (TcxDirectValueType<double, varDate>))
    String FormatValue(const uint8_t* P) const override;
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxLargeIntValueType, (TcxDirectValueType<int64_t, varInt64>))
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxFMTBcdValueType, (TcxValueType))
    int ValueLength() const override { return 34; }
    void LoadValue(const uint8_t* P, Variant& V) const override;
    String FormatValue(const uint8_t* P) const override;
    void StoreValue(uint8_t* P, const Variant& V) const override;
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    TVarType VariantKind() const override;
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxSQLTimeStampValueType, (TcxValueType))
    int ValueLength() const override { return 16; }
    void LoadValue(const uint8_t* P, Variant& V) const override;
    void StoreValue(uint8_t* P, const Variant& V) const override;
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    TVarType VariantKind() const override;
CX_VALUE_TYPE_END

CX_VALUE_TYPE(TcxVariantValueType, (TcxValueType))
    int CompareBuffers(const uint8_t* P1, const uint8_t* P2) const override;
    void FreeValue(uint8_t* P) const override;
    bool HoldsHeapValue() const override { return true; }
    int ValueLength() const override { return sizeof(void*); }
    void LoadValue(const uint8_t* P, Variant& V) const override;
    void StoreValue(uint8_t* P, const Variant& V) const override;
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    void LoadResolvedValue(const uint8_t* P, Variant& V) const override;
    const uint8_t* ResolveBuffer(const uint8_t* P) const override;
CX_VALUE_TYPE_END

// Keeps an object the record owns: clearing the value frees the object.
CX_VALUE_TYPE(TcxObjectValueType, (TcxIntegerValueType))
    void FreeValue(uint8_t* P) const override;
    bool HoldsHeapValue() const override { return true; }
    int ValueLength() const override { return sizeof(void*); }
    void LoadValue(const uint8_t* P, Variant& V) const override;
    void StreamInValue(uint8_t*, TStream*) const override {}
    void StoreValue(uint8_t* P, const Variant& V) const override;
    void StreamOutValue(const uint8_t*, TStream*) const override {}
    int CompareData(const uint8_t* P1, const uint8_t* P2) const override;
    TVarType VariantKind() const override { return varInt64; }
CX_VALUE_TYPE_END

#undef CX_VALUE_TYPE
#undef CX_VALUE_TYPE_END
#undef CX_UNPAREN

// The value types known by caption, in registration order.
class TcxValueTypeClassList : public TObject {
public:
    void Register(TcxValueTypeClass AClass);
    void Unregister(TcxValueTypeClass AClass);
    // Exact, case-sensitive caption; nullptr when none.
    TcxValueTypeClass ItemByCaption(const String& ACaption) const;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxValueTypeClass GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

private:
    std::vector<TcxValueTypeClass> FItems;
};

// The program's list; the 14 value types are registered when it is first asked for.
TcxValueTypeClassList* GetValueTypeClassList();

// ---- value definitions -----------------------------------------------------------
// Slot layout in a record buffer from Position: a flag byte (0 null, 1 value
// present), ValueLength bytes of value part, then with KeepsText a text slot.
// A zero-filled buffer therefore holds only nulls.
class TcxValueDef : public TObject {
public:
    TcxValueDef(TcxValueDefs* AOwner, TcxValueTypeClass ATypeClass);
    ~TcxValueDef() override;
    TcxValueDef(const TcxValueDef&) = delete;
    TcxValueDef& operator=(const TcxValueDef&) = delete;

    virtual TObject* GetLink() const { return FLink; }
    virtual bool GetIsStored() const;
    virtual void SetLink(TObject* Value) { FLink = Value; }
    virtual void Assign(TcxValueDef* ASource);

    TcxValueDefs* GetOwner() const { return FOwner; }
    TcxValueTypeClass GetTypeClass() const { return FTypeClass; }
    void SetIsStored(bool Value);
    // False whenever the value is not stored.
    bool GetKeepsText() const { return FKeepsText && GetIsStored(); }
    void SetKeepsText(bool Value);
    bool Streamed = true;
    int GetPosition() const { return FPosition; }
    int GetValueLength() const { return FValueLength; }
    int GetSlotLength() const { return FSlotLength; }
    bool GetIsText() const { return FTypeClass->IsString(); }

    void Measure(int& AOffset);
    bool IsNullAt(const uint8_t* ABuffer, int AOffset) const;
    void MarkNull(uint8_t* P, bool AIsNull);
    void StoreValueIn(uint8_t* ABuffer, const Variant& V);
    // For a definition of texts (TcxStringValueType): what storing the text
    // as a value stores, without copying the text.
    void StoreStringIn(uint8_t* ABuffer, String&& AText);
    // For a definition of whole numbers (TcxIntegerValueType) an int32_t, of
    // doubles (TcxFloatValueType) a double: what storing the number as a
    // value stores.
    template <typename T>
    void StoreNumberIn(uint8_t* ABuffer, T AValue);
    Variant ValueFrom(const uint8_t* ABuffer) const;
    String TextFrom(const uint8_t* ABuffer) const;
    // A text that is a function of the value alone need not be made for
    // records nobody looks at: with a maker, a kept text left unmade is made
    // from the value when first asked for (MadeTextIn) and kept; storing a
    // value forgets the text made of the one before. A text stored as such,
    // an empty one too, is answered as stored. Only main definitions get a
    // maker: internal records keep the texts stored in them.
    using TTextMaker = std::function<String(const Variant&)>;
    void SetTextMaker(TTextMaker AMaker) { FTextMaker = std::move(AMaker); }
    bool MakesText() const { return FTextMaker && GetKeepsText(); }
    String MadeTextIn(uint8_t* ABuffer);
    void StoreTextIn(uint8_t* ABuffer, const String& AText);
    void ReleaseSlot(uint8_t* ABuffer);
    // Whether ReleaseSlot has anything to free in a record.
    bool HoldsHeapParts() const { return GetIsStored() && (FTypeClass->HoldsHeapValue() || GetKeepsText()); }
    int CompareIn(const uint8_t* ABuffer1, const uint8_t* ABuffer2) const;
    int CompareNullable(bool AIsNull1, bool AIsNull2, const uint8_t* P1, const uint8_t* P2) const;
    void SaveSlot(const uint8_t* ABuffer, TStream* AStream) const;
    void LoadSlot(uint8_t* ABuffer, TStream* AStream);
    void SaveTextSlot(const uint8_t* ABuffer, TStream* AStream) const;
    void LoadTextSlot(uint8_t* ABuffer, TStream* AStream);

protected:
    void NotifyChanged(bool AResync);

private:
    friend class TcxValueDefs;
    // P is the slot: a made text belongs to the value about to be replaced.
    void ForgetMadeText(uint8_t* P);
    TcxValueDefs* FOwner;
    TcxValueTypeClass FTypeClass;
    TObject* FLink = nullptr;
    TTextMaker FTextMaker;
    bool FIsStored = true;
    bool FKeepsText = false;
    int FPosition = 0;
    int FValueLength = 0;
    int FSlotLength = 0;
};

// A mirror of a main definition, laying out the storage's internal records.
class TcxInternalValueDef : public TcxValueDef {
public:
    using TcxValueDef::TcxValueDef;
    TObject* GetLink() const override;
    bool GetIsStored() const override { return true; }
    TcxValueDef* GetSourceDef() const { return static_cast<TcxValueDef*>(TcxValueDef::GetLink()); }
};

class TcxValueDefs : public TObject {
public:
    explicit TcxValueDefs(TcxDataStorage* AStorage);
    ~TcxValueDefs() override;
    TcxValueDefs(const TcxValueDefs&) = delete;
    TcxValueDefs& operator=(const TcxValueDefs&) = delete;

    TcxValueDef* Add(TcxValueTypeClass ATypeClass, bool AStored, bool AKeepsText, TObject* ALink);
    // Frees every definition, the last first.
    void DeleteAll();
    int DefCount() const { return static_cast<int>(FItems.size()); }
    // While the storage streams, its streaming order.
    TcxValueDef* Defs(int Index) const;
    int CountStored() const;
    int IndexOf(const TcxValueDef* ADef) const;
    int GetFirstOffset() const { return FFirstOffset; }
    int GetBufferLength() const { return FBufferLength; }
    TcxDataStorage* GetStorage() const { return FStorage; }

    virtual void DefChanged(TcxValueDef* AValueDef, bool AResync);
    virtual void Layout(int AStartOffset);
    virtual bool IsInternal() const { return false; }

protected:
    virtual TcxValueDef* NewDef(TcxValueTypeClass ATypeClass);

private:
    friend class TcxValueDef;
    void Detach(TcxValueDef* AValueDef);

    TcxDataStorage* FStorage;
    std::vector<TcxValueDef*> FItems;
    int FFirstOffset = 0;
    int FBufferLength = 0;
};

class TcxInternalValueDefs : public TcxValueDefs {
public:
    using TcxValueDefs::TcxValueDefs;
    // The last definition mirroring ALink; nullptr when none.
    TcxValueDef* FindByLink(TObject* ALink) const;
    void DeleteByLink(TObject* ALink);
    bool IsInternal() const override { return true; }

protected:
    TcxValueDef* NewDef(TcxValueTypeClass ATypeClass) override;
};

// The source of values when a record is filled from outside.
class TcxValueDefReader : public TObject {
public:
    virtual String TextFor(TcxValueDef*) { return String(); }
    virtual Variant ValueFor(TcxValueDef*) { return Null(); }
    virtual bool IsSkipped(TcxValueDef*) { return false; }
};

// ---- the storage -------------------------------------------------------------------
// Main records 0, 1, ...; internal records -1, -2, ... (edit and insert
// buffers) laid out by mirrored definitions. A record has no buffer until a
// value is stored in it.
class TcxDataStorage : public TObject {
public:
    TcxDataStorage();
    ~TcxDataStorage() override;
    TcxDataStorage(const TcxDataStorage&) = delete;
    TcxDataStorage& operator=(const TcxDataStorage&) = delete;

    TcxValueDefs* GetValueDefs() const { return FValueDefs; }
    TcxInternalValueDefs* GetInternalValueDefs() const { return FInternalValueDefs; }

    int AddRecord();
    void InsertEmptyRecord(int ARecordIndex);
    void RemoveRecord(int ARecordIndex);
    // Removes the records of an ascending list without duplicates in one pass.
    void RemoveRecords(const std::vector<int>& ASortedIndexes);
    int GetRecordCount() const { return static_cast<int>(FRecords.size()); }
    void SetRecordCount(int Value);
    int NewInternalRecord();
    uint8_t* RecordBuffer(int ARecordIndex) const;
    // The buffer of a main record 0 .. count - 1 that the caller checked;
    // for passes that read every record.
    const uint8_t* MainRecordBuffer(int ARecordIndex) const { return FRecords[static_cast<size_t>(ARecordIndex)]; }
    // The same for a run of records: every main record's buffer, in order.
    const uint8_t* const* MainRecordBuffers() const { return FRecords.data(); }
    // Grows whenever a main record comes, goes, or may have had a value
    // stored or freed through the storage: values a caller read from the
    // main records still hold while this stays the same. (A text made from
    // a value and kept, which RecordText may write, changes no value.)
    uint64_t MainChanges() const { return FMainChanges; }
    void PutRecordBuffer(int ARecordIndex, uint8_t* P);
    uint8_t* EnsureRecordBuffer(int ARecordIndex);
    void FreeRecordBuffer(int ARecordIndex);
    void Reset(bool AKeepInternal);
    void DropRecords(bool AClearList);
    void DropInternalRecords();

    Variant RecordValue(int ARecordIndex, TcxValueDef* AValueDef) const;
    String RecordText(int ARecordIndex, TcxValueDef* AValueDef) const;
    void SetRecordValue(int ARecordIndex, TcxValueDef* AValueDef, const Variant& AValue);
    // SetRecordValue of a text for a definition of texts (TcxStringValueType).
    void SetRecordString(int ARecordIndex, TcxValueDef* AValueDef, String&& AText);
    // SetRecordValue of a number for a definition that keeps numbers of its
    // type as they are (StoreNumberIn).
    template <typename T>
    void SetRecordNumber(int ARecordIndex, TcxValueDef* AValueDef, T AValue);
    void SetRecordText(int ARecordIndex, TcxValueDef* AValueDef, const String& AText);
    bool ResolveValueDef(int ARecordIndex, TcxValueDef*& AValueDef) const;
    int CompareRecordValues(int ARecordIndex1, int ARecordIndex2, TcxValueDef* AValueDef) const;
    // True for a null value; otherwise P is the resolved value part.
    bool ValueLocation(int ARecordIndex, TcxValueDef* AValueDef, const uint8_t*& P) const;
    int RecordIDOf(int ARecordIndex);
    void AssignRecordID(int ARecordIndex, int AID);
    void EnsureRecordID(int ARecordIndex);
    void ResetIDCounterIfEmpty();
    void AdvanceIDCounter(int ALoadedID);
    static void SetRecordFlag(uint8_t* P, uint8_t AFlag, bool AOn);
    static bool HasRecordFlag(const uint8_t* P, uint8_t AFlag);
    static constexpr uint8_t InternalRecordInUse = 1;

    void FillRecord(int ARecordIndex, TcxValueDefReader* AReader);
    void ForEachValueDef(int ARecordIndex, const std::function<void(TcxValueDef*, int)>& AProc);

    bool GetOnlyStoredValues() const { return FOnlyStoredValues; }
    void SetOnlyStoredValues(bool Value);
    bool GetKeepsRecordIDs() const { return FKeepsRecordIDs; }
    void SetKeepsRecordIDs(bool Value);
    int RecordHeaderSize() const { return FKeepsRecordIDs ? 5 : 1; }
    TcxValueDefs* ValueDefsForRecord(int ARecordIndex) const;

    void StartStreaming(const std::function<bool(TcxValueDef*, TcxValueDef*)>& ALess);
    void FinishStreaming() { FStreamingOrder.clear(); FStreaming = false; }
    bool IsStreaming() const { return FStreaming; }
    const std::vector<TcxValueDef*>& StreamingOrder() const { return FStreamingOrder; }
    void SaveRecord(int ARecordIndex, TStream* AStream);
    void LoadRecord(int ARecordIndex, TStream* AStream);

    TNotifyEvent OnInternalRecordsCleared;

    // Called by the definition lists.
    virtual void LayoutValueDefs(TcxValueDefs* AValueDefs);
    // A definition kept differently reshapes the records that exist.
    virtual void ValueDefChanged(TcxValueDef* AValueDef, bool AResync);
    void WidenRecords(int AIndex, TcxValueDef* AValueDef);
    void NarrowRecords(TcxValueDef* AValueDef);

private:
    void CheckIndex(int ARecordIndex) const;
    // Frees the buffers of the main records from AFrom to the last, the
    // last first; the records stay, without buffers.
    void FreeMainBuffers(int AFrom);
    uint8_t*& Slot(int ARecordIndex);
    void ResizeBuffers(bool AInternal, int AOldLength, int AAt, int ADelta, TcxValueDef* AReleased);

    TcxValueDefs* FValueDefs = nullptr;
    TcxInternalValueDefs* FInternalValueDefs = nullptr;
    std::vector<uint8_t*> FRecords;
    std::vector<uint8_t*> FInternalRecords;   // position k holds record -(k + 1)
    uint64_t FMainChanges = 0;
    int FIDCounter = 1;
    bool FOnlyStoredValues = false;
    bool FKeepsRecordIDs = false;
    bool FStreaming = false;
    std::vector<TcxValueDef*> FStreamingOrder;
};

// ---- lookup list -------------------------------------------------------------------
struct TcxLookupListItem {
    Variant KeyValue;
    String DisplayText;
};

// Pairs of key value and display text, kept in ascending key order by its users.
class TcxLookupList : public TObject {
public:
    // Binary search by CompareVariants; when absent AIndex is where the key goes.
    bool Find(const Variant& AKeyValue, int& AIndex) const;
    void Insert(int AIndex, const Variant& AKeyValue, const String& AText);
    const TcxLookupListItem& GetItem(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    int GetCount() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TcxLookupListItem> FItems;
};
