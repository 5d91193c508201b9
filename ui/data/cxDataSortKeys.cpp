// Sorting on keys made once per record. A pairwise comparison makes two
// values per comparison, some twenty per record for a million records; the
// keys are made once, read in the order the storage holds the records, and
// numbers are sorted as unsigned integers of the same order.

#include "ui/data/cxDataSortKeys.h"
#include "ui/data/cxTextOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/rtl/SysUtils.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxVariants.h"

bool IsPlainNumberType(TcxValueTypeClass AType)
{
    return AType == cxValueTypeClass<TcxIntegerValueType>() || AType == cxValueTypeClass<TcxSmallintValueType>() ||
           AType == cxValueTypeClass<TcxWordValueType>() || AType == cxValueTypeClass<TcxFloatValueType>() ||
           AType == cxValueTypeClass<TcxDateTimeValueType>();
}

namespace {

// The number NumberOrdinal made AOrdinal of.
double SortKeyOrdinalNumber(uint64_t AOrdinal)
{
    const uint64_t bits = (AOrdinal >> 63) ? AOrdinal & ~0x8000000000000000ull : ~AOrdinal;
    return std::bit_cast<double>(bits);
}

template <typename T>
double SortKeyRead(const uint8_t* P)
{
    T v;
    std::memcpy(&v, P, sizeof v);
    return static_cast<double>(v);
}

// The reader of a plain number type's value part, chosen once per field.
using TSortKeyReader = double (*)(const uint8_t*);

TSortKeyReader SortKeyReaderOf(TcxValueTypeClass AType)
{
    if (AType == cxValueTypeClass<TcxIntegerValueType>()) return &SortKeyRead<int32_t>;
    if (AType == cxValueTypeClass<TcxSmallintValueType>()) return &SortKeyRead<int16_t>;
    if (AType == cxValueTypeClass<TcxWordValueType>()) return &SortKeyRead<uint16_t>;
    return &SortKeyRead<double>;
}

// The ordinal of a number a data source shows in place, of the order its
// value type compares it in: a 64-bit whole number with its sign bit
// turned, which is 0, the null's ordinal, only for the smallest one.
template <typename T>
uint64_t SortKeyInfoOrdinal(const uint8_t* P)
{
    T v;
    std::memcpy(&v, P, sizeof v);
    if constexpr (std::is_floating_point_v<T>)
        return NumberOrdinal(v);
    else if constexpr (sizeof(T) == 8)
        return static_cast<uint64_t>(v) ^ (uint64_t(1) << 63);
    else
        return WholeNumberOrdinal(v);
}

// Two texts of the String type as the type compares them, without a call
// per pair: by their bytes, a nil text (never stored) before any other.
inline int SortKeyCompareStrings(const uint8_t* A, const uint8_t* B)
{
    const String* a = reinterpret_cast<const String*>(A);
    const String* b = reinterpret_cast<const String*>(B);
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    const int r = a->compare(*b);
    return (r > 0) - (r < 0);
}

// The first eight bytes of a text as a number of their order, shorter texts
// padded with zeros: texts of unequal numbers order as their numbers, texts
// of equal ones are compared whole.
inline uint64_t SortKeyTextPrefix(const uint8_t* AText)
{
    const String* s = reinterpret_cast<const String*>(AText);
    if (!s) return 0;
    uint64_t prefix = 0;
    const size_t n = std::min<size_t>(s->size(), 8);
    for (size_t i = 0; i < n; ++i) prefix |= static_cast<uint64_t>(static_cast<uint8_t>((*s)[i])) << (56 - 8 * i);
    return prefix;
}

// Leads of texts that order them as they compare: the first bytes of the
// upper-case forms compared by their bytes; for the locale's order, the
// caseless first bytes of texts of plain ASCII, when every text is one.
void SortKeyTextLeads(TcxSortKey& AKey, size_t ASize)
{
    AKey.Prefixes.assign(ASize, 0);
    AKey.Leads = true;
    for (size_t r = 0; r < ASize; ++r) {
        if (AKey.Nulls[r]) continue;
        const String& text = AKey.Texts[r];
        if (AKey.TextOrder == TcxSortKey::toUpperCase) {
            AKey.Prefixes[r] = SortKeyTextPrefix(reinterpret_cast<const uint8_t*>(&text));
            continue;
        }
        const TcxTextOrderKey order = cxTextOrderKeyOf(text);
        if (!order.Ascii) {
            AKey.Prefixes = std::vector<uint64_t>();
            AKey.Leads = false;
            return;
        }
        AKey.Prefixes[r] = order.Lead;
    }
}

// A variant that CompareVariants orders among the others as its double:
// null (0), whole numbers of at most 32 bits, doubles and dates. 64-bit
// numbers, currency, texts and the rest keep to the value comparison.
// AWhole is cleared by a value that is not a whole number kind.
bool SortKeyValueNumber(const Variant& AValue, bool& ANull, double& ANumber, bool& AWhole)
{
    const Variant& v = AValue.Target();
    ANull = false;
    switch (v.VarType()) {
    case varNull: ANull = true; return true;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
        ANumber = static_cast<double>(v.AsInt64());
        return true;
    case varSingle: case varDouble: case varDate:
        ANumber = v.AsDouble();
        AWhole = false;
        return true;
    default: return false;
    }
}

// The records of AVisible in ascending order; False when one is not a
// record of the storage. Keys are read in that order, which is the order
// of the record buffers, and rows of equal keys stay in it.
bool SortKeyAscendingRecords(const std::vector<int>& AVisible, int ACount, std::vector<int>& AResult)
{
    AResult.clear();
    AResult.reserve(AVisible.size());
    if (static_cast<int>(AVisible.size()) == ACount) {
        // Every record is visible: a permutation of 0 .. count - 1.
        for (int r = 0; r < ACount; ++r) AResult.push_back(r);
        return true;
    }
    std::vector<uint8_t> present(static_cast<size_t>(ACount), 0);
    for (int r : AVisible) {
        if (r < 0 || r >= ACount) return false;
        present[static_cast<size_t>(r)] = 1;
    }
    for (int r = 0; r < ACount; ++r)
        if (present[static_cast<size_t>(r)]) AResult.push_back(r);
    return AResult.size() == AVisible.size();
}

}  // namespace

uint64_t NumberOrdinal(double AValue)
{
    if (AValue == 0) AValue = 0;   // -0 orders as 0
    uint64_t bits = std::isnan(AValue) ? 0x7FF8000000000000ull : std::bit_cast<uint64_t>(AValue);
    return (bits >> 63) ? ~bits : bits | 0x8000000000000000ull;
}

void RadixSortOrdinalRows(TcxWordRoom& ARows, TcxWordRoom& ASpare, size_t ACount, size_t AWidth)
{
    // One stable counting pass per byte, from the last key's lowest byte to
    // the first key's highest; a byte in which every row agrees is skipped.
    if (ACount < 2) return;
    const size_t stride = AWidth + 1;
    ASpare.Reserve(ACount * stride);
    auto digit = [AWidth](const uint64_t* ARow, size_t ADigit) {
        return static_cast<size_t>((ARow[AWidth - 1 - ADigit / 8] >> (ADigit % 8 * 8)) & 0xFF);
    };
    std::array<size_t, 256> offsets;
    for (size_t d = 0; d < AWidth * 8; ++d) {
        const uint64_t* from = ARows.data();
        uint64_t* to = ASpare.data();
        offsets.fill(0);
        for (size_t i = 0; i < ACount; ++i) ++offsets[digit(from + i * stride, d)];
        if (offsets[digit(from, d)] == ACount) continue;
        size_t sum = 0;
        for (size_t& o : offsets) {
            const size_t c = o;
            o = sum;
            sum += c;
        }
        for (size_t i = 0; i < ACount; ++i) {
            const uint64_t* row = from + i * stride;
            uint64_t* place = to + offsets[digit(row, d)]++ * stride;
            for (size_t j = 0; j < stride; ++j) place[j] = row[j];
        }
        ARows.swap(ASpare);
    }
}

namespace {

// Sorts the ACount words of a bucket, all alike above bit AFromBit + ABits
// and in ascending order below AFromBit, on their bits AFromBit ..
// AFromBit + ABits - 1, stably; ASpare has room for ACount words. Words
// differ below AFromBit, so that for a few words their plain order is the
// stable one.
void SortKeyBucket(uint64_t* AWords, size_t ACount, uint64_t* ASpare, unsigned AFromBit, unsigned ABits,
                   std::vector<size_t>& ACounts)
{
    if (ACount <= 32) {
        for (size_t i = 1; i < ACount; ++i) {
            const uint64_t word = AWords[i];
            size_t j = i;
            for (; j > 0 && AWords[j - 1] > word; --j) AWords[j] = AWords[j - 1];
            AWords[j] = word;
        }
        return;
    }
    // Digits of even widths, as few as the bucket's size makes worth it.
    const unsigned most = static_cast<unsigned>(std::clamp(static_cast<int>(std::bit_width(ACount)) - 1, 4, 11));
    const unsigned passes = (ABits + most - 1) / most;
    const unsigned width = (ABits + passes - 1) / passes;
    ACounts.resize(size_t(1) << width);
    const uint64_t mask = ACounts.size() - 1;
    uint64_t* from = AWords;
    uint64_t* to = ASpare;
    for (unsigned p = 0; p < passes; ++p) {
        const unsigned shift = AFromBit + p * width;
        std::fill(ACounts.begin(), ACounts.end(), 0);
        for (size_t i = 0; i < ACount; ++i) ++ACounts[(from[i] >> shift) & mask];
        size_t sum = 0;
        for (size_t& c : ACounts) {
            const size_t k = c;
            c = sum;
            sum += k;
        }
        for (size_t i = 0; i < ACount; ++i) to[ACounts[(from[i] >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    if (from != AWords) std::copy_n(from, ACount, AWords);
}

// Sorts the records ARecordAt(0 .. ACount - 1), given in ascending order,
// into AOut by their keys AKeys[record] of AKeyBits bits; records of equal
// keys stay in ascending order. The highest digit is counted and the
// records scattered by it straight into AOut; each bucket is then small
// enough to finish in AScratch, in the cache. APositionKeys, when given,
// receives the keys in the order of AOut.
template <typename TRecordAt>
void SortKeyRecordsByKeys(const uint32_t* AKeys, TRecordAt ARecordAt, size_t ACount, unsigned AKeyBits, int* AOut,
                          TcxWordRoom& AScratch, uint32_t* APositionKeys)
{
    if (AKeyBits == 0 || ACount < 2) {
        for (size_t j = 0; j < ACount; ++j) AOut[j] = ARecordAt(j);
        if (APositionKeys)
            for (size_t j = 0; j < ACount; ++j) APositionKeys[j] = AKeys[AOut[j]];
        return;
    }
    // At most 256 buckets: more would scatter the writes over more pages
    // than the address cache holds.
    const unsigned topWidth =
        std::min(AKeyBits, static_cast<unsigned>(std::clamp(static_cast<int>(std::bit_width(ACount)) - 8, 1, 8)));
    const unsigned topShift = AKeyBits - topWidth;
    const size_t buckets = size_t(1) << topWidth;
    std::vector<size_t> next(buckets + 1, 0);
    for (size_t j = 0; j < ACount; ++j) ++next[(AKeys[ARecordAt(j)] >> topShift) + 1];
    for (size_t d = 0; d < buckets; ++d) next[d + 1] += next[d];
    const std::vector<size_t> start(next);
    for (size_t j = 0; j < ACount; ++j) {
        const int record = ARecordAt(j);
        AOut[next[AKeys[record] >> topShift]++] = record;
    }
    const uint32_t restMask = topShift == 0 ? 0 : (uint32_t(1) << topShift) - 1;
    std::vector<size_t> counts;
    for (size_t d = 0; d < buckets; ++d) {
        int* out = AOut + start[d];
        const size_t n = start[d + 1] - start[d];
        if (n == 0) continue;
        const uint32_t top = static_cast<uint32_t>(d) << topShift;
        if (n == 1 || topShift == 0) {
            // Records of one key: already in ascending order.
            if (APositionKeys)
                for (size_t i = 0; i < n; ++i) APositionKeys[start[d] + i] = top | (AKeys[out[i]] & restMask);
            continue;
        }
        // The rest of the key above the record: whole words differ by
        // their records, so the plain order of words is the stable one.
        uint64_t* words = AScratch.Reserve(2 * n);
        for (size_t i = 0; i < n; ++i)
            words[i] = (static_cast<uint64_t>(AKeys[out[i]] & restMask) << 32) | static_cast<uint32_t>(out[i]);
        SortKeyBucket(words, n, words + n, 32, topShift, counts);
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<int>(words[i] & 0xFFFFFFFFu);
        if (APositionKeys)
            for (size_t i = 0; i < n; ++i) APositionKeys[start[d] + i] = top | static_cast<uint32_t>(words[i] >> 32);
    }
}

}  // namespace

int TcxCustomDataControllerInfo::TSortKeys::Compare(size_t AKey, int A, int B, TcxCustomDataController* C) const
{
    assert(AKey < Keys.size() && A >= 0 && B >= 0);
    const TcxSortKey& key = Keys[AKey];
    const size_t a = static_cast<size_t>(A), b = static_cast<size_t>(B);
    switch (key.Kind) {
    case TcxSortKey::skOrdinal: return key.Ordinals[a] < key.Ordinals[b] ? -1 : (key.Ordinals[a] > key.Ordinals[b] ? 1 : 0);
    case TcxSortKey::skText:
        if (key.Nulls[a] || key.Nulls[b]) return key.Nulls[a] == key.Nulls[b] ? 0 : (key.Nulls[a] ? -1 : 1);
        switch (key.TextOrder) {
        case TcxSortKey::toUpperCase: return CompareStr(key.Texts[a], key.Texts[b]);
        case TcxSortKey::toAnsiCaseless: return AnsiCompareText(key.Texts[a], key.Texts[b]);
        case TcxSortKey::toAnsi: break;
        }
        return AnsiCompareStr(key.Texts[a], key.Texts[b]);
    case TcxSortKey::skInfo:
        if (key.Nulls[a] || key.Nulls[b]) return key.Nulls[a] == key.Nulls[b] ? 0 : (key.Nulls[a] ? -1 : 1);
        if (key.Strings) {
            // Most texts differ in their first bytes.
            if (key.Prefixes[a] != key.Prefixes[b]) return key.Prefixes[a] < key.Prefixes[b] ? -1 : 1;
            return SortKeyCompareStrings(key.Data[a], key.Data[b]);
        }
        return key.Type->CompareData(key.Data[a], key.Data[b]);
    case TcxSortKey::skValue: break;
    }
    return C->CompareValuesByOptions(key.Values[a], key.Values[b]);
}

// One sort of the visible records by keys: whether keys may decide the
// order, the keys made of the sorting fields (read where the records keep
// them or asked of the controller once per record), and the sort they allow:
// by radix when every key is a number, else by comparing keys.
class TcxCustomDataControllerInfo::TSortKeyPass {
public:
    explicit TSortKeyPass(TcxCustomDataControllerInfo& AInfo)
        : FInfo(AInfo), FController(AInfo.FController), FMade(*AInfo.FSortKeys),
          FWidth(static_cast<size_t>(AInfo.AllSortingFields.Count()))
    {
        TcxCustomDataSource* source =
            FController->IsProviderMode() ? FController->GetProvider()->GetDataSource() : nullptr;
        FInPlace = source && source->SupportsCompareInfo();
        FStorage = FController->GetStorage();
    }

    // Keys give the order of the pairwise comparison only where that is
    // plain: no compare event, no edited row held in place, stored numbers
    // compared as stored, other values compared as values.
    static bool Applies(const TcxCustomDataControllerInfo& AInfo)
    {
        TcxCustomDataController* c = AInfo.FController;
        if (c->OnCompare || c->GetProvider()->EditedRecord != cxNullEditingRecordIndex) return false;
        // A source that orders its records by itself is asked pair by pair.
        TcxCustomDataSource* source = c->IsProviderMode() ? c->GetProvider()->GetDataSource() : nullptr;
        if (source && source->IsNativeCompare())
            for (int k = 0; k < AInfo.AllSortingFields.Count(); ++k) {
                const TcxCustomDataField* field = AInfo.AllSortingFields.Entries(k).Field;
                if (field->CompareMode > 0 && !field->GetInternal()) return false;
            }
        return true;
    }

    bool Run();

private:
    // Where a stored number lies and how it reads.
    struct TStored {
        int Position;
        TSortKeyReader Read;
        bool Whole;
    };

    // Keys left half made would mislead the grouping pass.
    bool Fail()
    {
        FMade.Clear();
        return false;
    }
    // The j-th visible record in ascending order; every record visible is
    // a permutation of 0 .. count - 1, read in order.
    int RecordAt(size_t j) const { return FAll ? static_cast<int>(j) : FMade.Records[j]; }
    TcxCustomDataField* Field(size_t k) const { return FInfo.AllSortingFields.Entries(static_cast<int>(k)).Field; }
    bool StoredNumbers(size_t k) const;
    TStored StoredOf(size_t k) const;
    uint64_t ReadStored(const TStored& AKey, size_t j) const;
    bool InfoKey(size_t k) const;
    template <typename TEach>
    bool EachInfo(TcxCustomDataField* AField, TEach&& AEach);
    void ReadInPlace(TcxSortKey& AKey, TcxCustomDataField* AField);
    void ReadInfo(TcxSortKey& AKey, TcxCustomDataField* AField);
    void ReadValues(TcxSortKey& AKey, TcxCustomDataField* AField, TcxSortKey::TTextOrder ATextOrder);
    template <typename TOrdinalAt>
    bool SortRows(TOrdinalAt&& AOrdinalAt);
    bool SortByComparison();

    TcxCustomDataControllerInfo& FInfo;
    TcxCustomDataController* FController;
    TSortKeys& FMade;
    TcxDataStorage* FStorage = nullptr;
    bool FInPlace = false;
    bool FAll = false;
    size_t FCount = 0;   // visible records
    size_t FSize = 0;    // room by record: the largest visible record + 1
    size_t FWidth = 0;   // sorting fields
};

// A number the storage keeps: read where it lies, no value made per record.
bool TcxCustomDataControllerInfo::TSortKeyPass::StoredNumbers(size_t k) const
{
    TcxCustomDataField* field = Field(k);
    return field->CompareMode == -1 && !FController->IsProviderMode() && field->GetDefinition() &&
           IsPlainNumberType(field->GetTypeClass());
}

TcxCustomDataControllerInfo::TSortKeyPass::TStored TcxCustomDataControllerInfo::TSortKeyPass::StoredOf(size_t k) const
{
    TcxCustomDataField* field = Field(k);
    const TcxValueTypeClass type = field->GetTypeClass();
    return TStored{field->GetDefinition()->GetPosition(), SortKeyReaderOf(type),
                   type != cxValueTypeClass<TcxFloatValueType>() && type != cxValueTypeClass<TcxDateTimeValueType>()};
}

// The ordinal of stored key AKey of the j-th record in ascending order.
uint64_t TcxCustomDataControllerInfo::TSortKeyPass::ReadStored(const TStored& AKey, size_t j) const
{
    const uint8_t* buffer = FStorage->MainRecordBuffer(RecordAt(j));
    if (!buffer || !buffer[AKey.Position]) return 0;
    const double number = AKey.Read(buffer + AKey.Position + 1);
    return AKey.Whole ? WholeNumberOrdinal(static_cast<int64_t>(number)) : NumberOrdinal(number);
}

// A value a data source shows in place: asked once per record, numbers
// kept as ordinals of the same order as their type compares them, other
// values compared where they lie.
bool TcxCustomDataControllerInfo::TSortKeyPass::InfoKey(size_t k) const
{
    TcxCustomDataField* field = Field(k);
    return FInPlace && field->CompareMode == -1 && !field->GetInternal() && field->GetDefinition();
}

// AEach(record, data, null) for the j-th records in ascending order,
// asked of the source a run at a time; False when AEach stopped.
template <typename TEach>
bool TcxCustomDataControllerInfo::TSortKeyPass::EachInfo(TcxCustomDataField* AField, TEach&& AEach)
{
    constexpr size_t chunk = 256;
    intptr_t records[chunk];
    const uint8_t* data[chunk];
    uint8_t nulls[chunk];
    for (size_t from = 0; from < FCount; from += chunk) {
        const size_t n = std::min(chunk, FCount - from);
        for (size_t i = 0; i < n; ++i) records[i] = RecordAt(from + i);
        FController->GetProvider()->GetInfosForCompare(AField, records, n, data, nulls);
        for (size_t i = 0; i < n; ++i)
            if (!AEach(static_cast<size_t>(records[i]), data[i], nulls[i] != 0)) return false;
    }
    return true;
}

void TcxCustomDataControllerInfo::TSortKeyPass::ReadInPlace(TcxSortKey& AKey, TcxCustomDataField* AField)
{
    AKey.Kind = TcxSortKey::skInfo;
    AKey.Type = AField->GetDefinition()->GetTypeClass();
    AKey.Strings = AKey.Type == cxValueTypeClass<TcxStringValueType>();
    AKey.Data.assign(FSize, nullptr);
    AKey.Nulls.assign(FSize, 1);
    if (AKey.Strings) AKey.Prefixes.assign(FSize, 0);
    EachInfo(AField, [&](size_t r, const uint8_t* AData, bool ANull) {
        AKey.Nulls[r] = ANull;
        AKey.Data[r] = AData;
        if (AKey.Strings && !ANull) AKey.Prefixes[r] = SortKeyTextPrefix(AData);
        return true;
    });
}

void TcxCustomDataControllerInfo::TSortKeyPass::ReadInfo(TcxSortKey& AKey, TcxCustomDataField* AField)
{
    // The ordinals, read by a reader made for the type (AOrdinalOf);
    // False when one is 0, which only the null may be.
    auto numbers = [&](auto AOrdinalOf) {
        AKey.Kind = TcxSortKey::skOrdinal;
        AKey.Ordinals = FMade.TakeOrdinals(FSize);
        uint64_t* ordinals = AKey.Ordinals.data();
        return EachInfo(AField, [&](size_t r, const uint8_t* AData, bool ANull) {
            const uint64_t o = ANull ? 0 : AOrdinalOf(AData);
            ordinals[r] = o;
            return ANull || o != 0;
        });
    };
    const TcxValueTypeClass type = AField->GetDefinition()->GetTypeClass();
    bool numbered = false;
    if (type == cxValueTypeClass<TcxIntegerValueType>())
        numbered = numbers([](const uint8_t* P) { return SortKeyInfoOrdinal<int32_t>(P); });
    else if (type == cxValueTypeClass<TcxFloatValueType>() || type == cxValueTypeClass<TcxDateTimeValueType>())
        numbered = numbers([](const uint8_t* P) { return SortKeyInfoOrdinal<double>(P); });
    else if (type == cxValueTypeClass<TcxSmallintValueType>())
        numbered = numbers([](const uint8_t* P) { return SortKeyInfoOrdinal<int16_t>(P); });
    else if (type == cxValueTypeClass<TcxWordValueType>())
        numbered = numbers([](const uint8_t* P) { return SortKeyInfoOrdinal<uint16_t>(P); });
    else if (type == cxValueTypeClass<TcxBooleanValueType>())
        numbered = numbers([](const uint8_t* P) { return SortKeyInfoOrdinal<uint8_t>(P); });
    else if (type == cxValueTypeClass<TcxCurrencyValueType>() || type == cxValueTypeClass<TcxLargeIntValueType>())
        numbered = numbers([](const uint8_t* P) { return SortKeyInfoOrdinal<int64_t>(P); });
    if (numbered) return;
    // Other values, and the smallest 64-bit number among 64-bit ones.
    if (AKey.Kind == TcxSortKey::skOrdinal) {
        FMade.OrdinalRoom.push_back(std::move(AKey.Ordinals));
        AKey.Ordinals = std::vector<uint64_t>();
    }
    ReadInPlace(AKey, AField);
}

// One value read per record: a data source hands each out through a call of
// its own. The key starts as numbers, turns to texts at a text met after
// nulls only, and to values at any other kind, when the records already
// passed are read again. Texts are compared as themselves, without a variant
// around each.
void TcxCustomDataControllerInfo::TSortKeyPass::ReadValues(TcxSortKey& key, TcxCustomDataField* field,
                                                           TcxSortKey::TTextOrder textOrder)
{
    key.Kind = TcxSortKey::skOrdinal;
    key.Ordinals = FMade.TakeOrdinals(FSize);
    bool whole = true, numberSeen = false;
    auto toValues = [&](size_t AUpTo) {
        key.Kind = TcxSortKey::skValue;
        key.Values.assign(FSize, Variant());
        for (size_t j = 0; j < AUpTo; ++j)
            key.Values[static_cast<size_t>(RecordAt(j))] = FController->GetComparedValue(RecordAt(j), field);
    };
    for (size_t j = 0; j < FCount; ++j) {
        const size_t r = static_cast<size_t>(RecordAt(j));
        Variant v = FController->GetComparedValue(RecordAt(j), field);
        if (key.Kind == TcxSortKey::skOrdinal) {
            bool null = false;
            double number = 0;
            if (SortKeyValueNumber(v, null, number, whole)) {
                key.Ordinals[r] = null ? 0 : NumberOrdinal(number);
                numberSeen = numberSeen || !null;
                continue;
            }
            if (!numberSeen && VarIsStr(v)) {
                key.Kind = TcxSortKey::skText;
                key.TextOrder = textOrder;
                key.Texts.assign(FSize, String());
                key.Nulls.assign(FSize, 1);
            } else {
                toValues(j);
            }
        }
        if (key.Kind == TcxSortKey::skText) {
            // Each text kept once; caseless ones as their upper-case forms.
            if (VarIsNull(v)) continue;
            if (VarIsStr(v)) {
                key.Nulls[r] = 0;
                String& text = key.Texts[r];
                text = v.AsString();
                if (textOrder == TcxSortKey::toUpperCase) cxAnsiUpperCaseIn(text);
                continue;
            }
            key.Texts = std::vector<String>();
            key.Nulls = std::vector<uint8_t>();
            toValues(j);
        }
        key.Values[r] = std::move(v);
    }
    if (key.Kind == TcxSortKey::skText) SortKeyTextLeads(key, FSize);
    if (key.Kind != TcxSortKey::skOrdinal) {
        FMade.OrdinalRoom.push_back(std::move(key.Ordinals));
        key.Ordinals = std::vector<uint64_t>();
    } else if (whole) {
        // Whole numbers of at most 32 bits take a narrower range, which
        // packs more keys into a word.
        for (size_t j = 0; j < FCount; ++j) {
            uint64_t& o = key.Ordinals[static_cast<size_t>(RecordAt(j))];
            if (o != 0) o = WholeNumberOrdinal(static_cast<int64_t>(SortKeyOrdinalNumber(o)));
        }
    }
}

// Every key a number: rows sorted by radix. Rows are filled in ascending
// record order and sorted stably, so equal keys keep record order, the
// comparison's tie-break. A descending key is inverted, which puts its
// nulls last as the negated comparison does.
template <typename TOrdinalAt>
bool TcxCustomDataControllerInfo::TSortKeyPass::SortRows(TOrdinalAt&& AOrdinalAt)
{
    TSortKeys& made = FMade;
    const size_t width = FWidth, count = FCount, size = FSize;
    std::vector<int>& visible = FInfo.VisibleRecords;
    const bool grouped = FInfo.GroupingFields.Count() > 0;
    auto recordAt = [this](size_t j) { return RecordAt(j); };
    std::vector<uint64_t> low(width, ~uint64_t(0)), high(width, 0);
    for (size_t j = 0; j < count; ++j)
        for (size_t k = 0; k < width; ++k) {
            const uint64_t o = AOrdinalAt(k, j);
            if (o == 0) continue;
            low[k] = std::min(low[k], o);
            high[k] = std::max(high[k], o);
        }
    // Each key takes its range, and a value for null, in its own bits.
    unsigned bits = static_cast<unsigned>(std::bit_width(size));
    const unsigned recordBits = bits;
    made.Shifts.assign(width, 0);
    made.Masks.assign(width, 0);
    for (size_t k = width; k-- > 0;) {
        const unsigned b = low[k] > high[k] ? 0 : static_cast<unsigned>(std::bit_width(high[k] - low[k] + 1));
        made.Shifts[k] = bits;
        made.Masks[k] = b == 64 ? ~uint64_t(0) : (uint64_t(1) << b) - 1;
        bits = b > 64 || bits + b > 64 ? 65 : bits + b;
    }
    made.Packed = bits <= 64;
    std::vector<uint8_t> descending(width);
    for (size_t k = 0; k < width; ++k)
        descending[k] = FInfo.AllSortingFields.Entries(static_cast<int>(k)).SortOrder == soDescending;
    made.ByRecord = made.Packed && bits - recordBits <= 32;
    made.RecordBits = recordBits;
    // The keys of the j-th record packed, without the record's bits.
    auto keyWordAt = [&](size_t j) {
        uint64_t word = 0;
        for (size_t k = 0; k < width; ++k) {
            const uint64_t o = AOrdinalAt(k, j);
            const uint64_t e = o == 0 ? 0 : o - low[k] + 1;
            word |= (descending[k] ? made.Masks[k] - e : e) << (made.Shifts[k] - recordBits);
        }
        return word;
    };
    if (made.ByRecord) {
        std::vector<uint32_t>& keysOf = made.RecordKeys;
        if (keysOf.size() < size) keysOf.resize(size);
        for (size_t j = 0; j < count; ++j)
            keysOf[static_cast<size_t>(recordAt(j))] = static_cast<uint32_t>(keyWordAt(j));
        // The grouping pass compares neighbours by position.
        uint32_t* positionKeys = nullptr;
        if (grouped) {
            if (made.PositionKeys.size() < count) made.PositionKeys.resize(count);
            positionKeys = made.PositionKeys.data();
        }
        SortKeyRecordsByKeys(keysOf.data(), recordAt, count, bits - recordBits, visible.data(), made.Spare,
                             positionKeys);
    } else if (made.Packed) {
        uint64_t* rows = made.Rows.Reserve(count);
        for (size_t j = 0; j < count; ++j) rows[j] = keyWordAt(j) << recordBits | static_cast<uint64_t>(recordAt(j));
        std::vector<size_t> counts;
        SortKeyBucket(rows, count, made.Spare.Reserve(count), recordBits, bits - recordBits, counts);
        const uint64_t recordMask = (uint64_t(1) << recordBits) - 1;
        for (size_t j = 0; j < count; ++j) visible[j] = static_cast<int>(rows[j] & recordMask);
    } else {
        const size_t stride = width + 1;
        uint64_t* rows = made.Rows.Reserve(count * stride);
        for (size_t j = 0; j < count; ++j) {
            for (size_t k = 0; k < width; ++k) {
                const uint64_t o = AOrdinalAt(k, j);
                rows[j * stride + k] = descending[k] ? ~o : o;
            }
            rows[j * stride + width] = static_cast<uint64_t>(recordAt(j));
        }
        RadixSortOrdinalRows(made.Rows, made.Spare, count, width);
        rows = made.Rows.data();
        for (size_t j = 0; j < count; ++j) visible[j] = static_cast<int>(rows[j * stride + width]);
    }
    made.Clear();
    made.Width = width;
    made.HasPositionKeys = made.ByRecord && grouped;
    return true;
}

// Keys of other kinds: records ordered by comparing their keys, the first
// key's ordinal (a text's first bytes) beside each where it has one.
bool TcxCustomDataControllerInfo::TSortKeyPass::SortByComparison()
{
    std::vector<TcxSortKey>& keys = FMade.Keys;
    std::vector<int>& visible = FInfo.VisibleRecords;
    auto less = [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int r = FMade.Compare(k, a, b, FController);
            if (r != 0) return keys[k].Descending ? r > 0 : r < 0;
        }
        return FController->CompareEqualRecords(a, b) < 0;
    };
    // Unequal leads order as their keys (0 for a null and, of texts, for the
    // empty one too, which then meet whole); equal leads decide nothing.
    const TcxSortKey& first = keys.front();
    const bool leads = first.Kind == TcxSortKey::skOrdinal || (first.Kind == TcxSortKey::skInfo && first.Strings) ||
                       (first.Kind == TcxSortKey::skText && first.Leads);
    if (!leads) {
        std::sort(visible.begin(), visible.end(), less);
        return true;
    }
    std::vector<TSortKeys::TLead>& rows = FMade.Leads;
    rows.resize(FCount);
    for (size_t j = 0; j < FCount; ++j) {
        const int r = visible[j];
        const size_t i = static_cast<size_t>(r);
        const uint64_t lead =
            first.Kind == TcxSortKey::skOrdinal ? first.Ordinals[i] : (first.Nulls[i] ? 0 : first.Prefixes[i]);
        rows[j] = {lead, r};
    }
    const bool descending = first.Descending;
    std::sort(rows.begin(), rows.end(), [&](const TSortKeys::TLead& x, const TSortKeys::TLead& y) {
        if (x.Lead != y.Lead) return descending ? x.Lead > y.Lead : x.Lead < y.Lead;
        return less(x.Record, y.Record);
    });
    for (size_t j = 0; j < FCount; ++j) visible[j] = rows[j].Record;
    // The grouping pass that follows compares the same keys.
    return true;
}

bool TcxCustomDataControllerInfo::TSortKeyPass::Run()
{
    FMade.Clear();
    const std::vector<int>& visible = FInfo.VisibleRecords;
    FAll = static_cast<int>(visible.size()) == FController->GetRecordCount();
    if (!FAll && !SortKeyAscendingRecords(visible, FController->GetRecordCount(), FMade.Records)) return Fail();
    FCount = visible.size();
    FSize = FCount == 0 ? 0 : static_cast<size_t>(RecordAt(FCount - 1)) + 1;
    // Keys are filled and rows made in ascending record order: that is the
    // tie-break that keeps the sort stable.
    assert(FAll || std::is_sorted(FMade.Records.begin(), FMade.Records.begin() + static_cast<std::ptrdiff_t>(FCount)));

    bool allStored = true;
    for (size_t k = 0; k < FWidth && allStored; ++k) allStored = StoredNumbers(k);
    if (allStored) {
        std::vector<TStored> stored;
        for (size_t k = 0; k < FWidth; ++k) stored.push_back(StoredOf(k));
        return SortRows([&](size_t k, size_t j) { return ReadStored(stored[k], j); });
    }
    // Two texts compare as CompareValuesByOptions has them: caseless alone
    // as upper-case forms, else in the locale's order, with regard to case
    // unless both options are on.
    const bool caseless = FController->GetOptions().Contains(dcoCaseInsensitive);
    const TcxSortKey::TTextOrder textOrder =
        !FController->GetOptions().Contains(dcoAnsiSort)
            ? (caseless ? TcxSortKey::toUpperCase : TcxSortKey::toAnsi)
            : (caseless ? TcxSortKey::toAnsiCaseless : TcxSortKey::toAnsi);
    std::vector<TcxSortKey>& keys = FMade.Keys;
    keys.resize(FWidth);
    for (size_t i = 0; i < FWidth; ++i) {
        TcxCustomDataField* field = Field(i);
        TcxSortKey& key = keys[i];
        key.Descending = FInfo.AllSortingFields.Entries(static_cast<int>(i)).SortOrder == soDescending;
        if (InfoKey(i)) {
            ReadInfo(key, field);
        } else if (field->CompareMode == -1) {
            if (!StoredNumbers(i)) return Fail();
            key.Kind = TcxSortKey::skOrdinal;
            key.Ordinals = FMade.TakeOrdinals(FSize);
            const TStored stored = StoredOf(i);
            for (size_t j = 0; j < FCount; ++j)
                key.Ordinals[static_cast<size_t>(RecordAt(j))] = ReadStored(stored, j);
        } else {
            ReadValues(key, field, textOrder);
        }
    }
    if (std::all_of(keys.begin(), keys.end(), [](const TcxSortKey& k) { return k.Kind == TcxSortKey::skOrdinal; }))
        return SortRows([&](size_t k, size_t j) { return keys[k].Ordinals[static_cast<size_t>(RecordAt(j))]; });
    return SortByComparison();
}

bool TcxCustomDataControllerInfo::SortByKeys()
{
    if (!TSortKeyPass::Applies(*this)) return false;
    if (!FSortKeys) FSortKeys = std::make_unique<TSortKeys>();
    return TSortKeyPass(*this).Run();
}

int TcxCustomDataControllerInfo::CompareGroupingKey(int A, int B, int ALevel)
{
    // Keys made by the sorting pass hold no edited row, so they serve as they are.
    if (FSortKeys && !FSortKeys->ByPosition() && static_cast<size_t>(ALevel) < FSortKeys->Keys.size())
        return FSortKeys->Compare(static_cast<size_t>(ALevel), A, B, FController);
    return CompareForGrouping(A, B, ALevel);
}
