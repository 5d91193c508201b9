// Sorting on keys made once per record. A pairwise comparison makes two
// values per comparison, some twenty per record for a million records; the
// keys are made once, read in the order the storage holds the records, and
// numbers are sorted as unsigned integers of the same order.

#include "ui/data/cxDataSortKeys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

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

namespace {

// One stable counting pass per digit; a digit in which every row agrees is skipped.
template <typename TDigit>
void SortKeyRadixPasses(std::vector<uint64_t>& ARows, std::vector<uint64_t>& ASpare, size_t ACount, size_t AStride,
                        unsigned ADigits, unsigned ARadixBits, TDigit ADigit)
{
    if (ACount < 2) return;
    if (ASpare.size() < ACount * AStride) ASpare.resize(ACount * AStride);
    std::vector<size_t> offsets(size_t(1) << ARadixBits);
    for (unsigned d = 0; d < ADigits; ++d) {
        const uint64_t* from = ARows.data();
        uint64_t* to = ASpare.data();
        std::fill(offsets.begin(), offsets.end(), 0);
        for (size_t i = 0; i < ACount; ++i) ++offsets[ADigit(from + i * AStride, d)];
        if (offsets[ADigit(from, d)] == ACount) continue;
        size_t sum = 0;
        for (size_t& o : offsets) {
            const size_t c = o;
            o = sum;
            sum += c;
        }
        for (size_t i = 0; i < ACount; ++i) {
            const uint64_t* row = from + i * AStride;
            uint64_t* place = to + offsets[ADigit(row, d)]++ * AStride;
            for (size_t j = 0; j < AStride; ++j) place[j] = row[j];
        }
        ARows.swap(ASpare);
    }
}

}  // namespace

void RadixSortOrdinalRows(std::vector<uint64_t>& ARows, std::vector<uint64_t>& ASpare, size_t ACount, size_t AWidth)
{
    // Digits from the last key's lowest byte to the first key's highest.
    SortKeyRadixPasses(ARows, ASpare, ACount, AWidth + 1, static_cast<unsigned>(AWidth * 8), 8,
                       [AWidth](const uint64_t* ARow, unsigned ADigit) {
                           const size_t key = AWidth - 1 - ADigit / 8;
                           return static_cast<size_t>((ARow[key] >> (ADigit % 8 * 8)) & 0xFF);
                       });
}

void RadixSortWords(std::vector<uint64_t>& ARows, std::vector<uint64_t>& ASpare, size_t ACount, unsigned AFromBit,
                    unsigned AToBit)
{
    constexpr unsigned bits = 11;
    const unsigned digits = AToBit > AFromBit ? (AToBit - AFromBit + bits - 1) / bits : 0;
    SortKeyRadixPasses(ARows, ASpare, ACount, 1, digits, bits, [AFromBit](const uint64_t* ARow, unsigned ADigit) {
        return static_cast<size_t>((*ARow >> (AFromBit + ADigit * bits)) & ((uint64_t(1) << bits) - 1));
    });
}

int TcxCustomDataControllerInfo::TSortKeys::Compare(size_t AKey, int A, int B, TcxCustomDataController* C) const
{
    const TcxSortKey& key = Keys[AKey];
    const size_t a = static_cast<size_t>(A), b = static_cast<size_t>(B);
    switch (key.Kind) {
    case TcxSortKey::skOrdinal: return key.Ordinals[a] < key.Ordinals[b] ? -1 : (key.Ordinals[a] > key.Ordinals[b] ? 1 : 0);
    case TcxSortKey::skText:
        if (key.Nulls[a] || key.Nulls[b]) return key.Nulls[a] == key.Nulls[b] ? 0 : (key.Nulls[a] ? -1 : 1);
        return CompareStr(key.Texts[a], key.Texts[b]);
    case TcxSortKey::skValue: break;
    }
    return C->CompareValuesByOptions(key.Values[a], key.Values[b]);
}

bool TcxCustomDataControllerInfo::SortByKeys()
{
    // Keys give the order of the pairwise comparison only where that is
    // plain: no compare event, no edited row held in place, stored numbers
    // compared as stored, other values compared as values.
    TcxCustomDataController* c = FController;
    if (c->OnCompare || c->GetProvider()->EditedRecord != cxNullEditingRecordIndex) return false;
    if (!FSortKeys) FSortKeys = std::make_unique<TSortKeys>();
    TSortKeys& made = *FSortKeys;
    made.Clear();
    // Keys left half made would mislead the grouping pass.
    auto fail = [&] {
        made.Clear();
        return false;
    };
    const bool all = static_cast<int>(VisibleRecords.size()) == c->GetRecordCount();
    std::vector<int>& records = made.Records;
    if (!all && !SortKeyAscendingRecords(VisibleRecords, c->GetRecordCount(), records)) return fail();
    // Every record visible: a permutation of 0 .. count - 1, read in order.
    auto recordAt = [&](size_t j) { return all ? static_cast<int>(j) : records[j]; };
    const size_t count = VisibleRecords.size();
    const size_t size = count == 0 ? 0 : static_cast<size_t>(recordAt(count - 1)) + 1;
    const size_t width = static_cast<size_t>(AllSortingFields.Count());
    TcxDataStorage* storage = c->GetStorage();
    // A number the storage keeps: read where it lies, no value made per record.
    auto storedNumbers = [&](size_t k) {
        TcxCustomDataField* field = AllSortingFields.Entries(static_cast<int>(k)).Field;
        return field->CompareMode == -1 && !c->IsProviderMode() && field->GetDefinition() &&
               IsPlainNumberType(field->GetTypeClass());
    };
    // AStore(j, ordinal) for the j-th record in ascending order.
    auto readStored = [&](size_t k, auto&& AStore) {
        TcxCustomDataField* field = AllSortingFields.Entries(static_cast<int>(k)).Field;
        const int position = field->GetDefinition()->GetPosition();
        const TcxValueTypeClass type = field->GetTypeClass();
        const TSortKeyReader read = SortKeyReaderOf(type);
        const bool whole = type != cxValueTypeClass<TcxFloatValueType>() && type != cxValueTypeClass<TcxDateTimeValueType>();
        for (size_t j = 0; j < count; ++j) {
            const uint8_t* buffer = storage->RecordBuffer(recordAt(j));
            if (!buffer || !buffer[position])
                AStore(j, 0);
            else if (whole)
                AStore(j, WholeNumberOrdinal(static_cast<int64_t>(read(buffer + position + 1))));
            else
                AStore(j, NumberOrdinal(read(buffer + position + 1)));
        }
    };
    std::vector<TcxSortKey>& keys = made.Keys;
    // Every key a number: rows sorted by radix. Rows are filled in ascending
    // record order and sorted stably, so equal keys keep record order, the
    // comparison's tie-break. A descending key is inverted, which puts its
    // nulls last as the negated comparison does.
    auto sortRows = [&](auto&& AOrdinals) {
        std::vector<uint64_t> low(width, ~uint64_t(0)), high(width, 0);
        for (size_t k = 0; k < width; ++k)
            AOrdinals(k, [&](size_t, uint64_t o) {
                if (o == 0) return;
                low[k] = std::min(low[k], o);
                high[k] = std::max(high[k], o);
            });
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
        const size_t stride = made.Packed ? 1 : width + 1;
        if (made.Rows.size() < count * stride) made.Rows.resize(count * stride);
        uint64_t* rows = made.Rows.data();
        if (made.Packed) {
            for (size_t j = 0; j < count; ++j) rows[j] = static_cast<uint64_t>(recordAt(j));
            for (size_t k = 0; k < width; ++k) {
                const bool descending = keys.empty() ? AllSortingFields.Entries(static_cast<int>(k)).SortOrder == soDescending
                                                     : keys[k].Descending;
                const uint64_t mask = made.Masks[k];
                const unsigned shift = made.Shifts[k];
                AOrdinals(k, [&](size_t j, uint64_t o) {
                    const uint64_t e = o == 0 ? 0 : o - low[k] + 1;
                    rows[j] |= (descending ? mask - e : e) << shift;
                });
            }
            RadixSortWords(made.Rows, made.Spare, count, recordBits, bits);
            rows = made.Rows.data();
            const uint64_t recordMask = (uint64_t(1) << recordBits) - 1;
            for (size_t j = 0; j < count; ++j) VisibleRecords[j] = static_cast<int>(rows[j] & recordMask);
        } else {
            for (size_t k = 0; k < width; ++k) {
                const bool descending = keys.empty() ? AllSortingFields.Entries(static_cast<int>(k)).SortOrder == soDescending
                                                     : keys[k].Descending;
                AOrdinals(k, [&](size_t j, uint64_t o) { rows[j * stride + k] = descending ? ~o : o; });
            }
            for (size_t j = 0; j < count; ++j) rows[j * stride + width] = static_cast<uint64_t>(recordAt(j));
            RadixSortOrdinalRows(made.Rows, made.Spare, count, width);
            rows = made.Rows.data();
            for (size_t j = 0; j < count; ++j) VisibleRecords[j] = static_cast<int>(rows[j * stride + width]);
        }
        keys.clear();
        made.Width = width;
        return true;
    };
    bool allStored = true;
    for (size_t k = 0; k < width && allStored; ++k) allStored = storedNumbers(k);
    if (allStored) return sortRows(readStored);
    const bool caseless = c->GetOptions().Contains(dcoCaseInsensitive) && !c->GetOptions().Contains(dcoAnsiSort);
    keys.resize(width);
    for (size_t i = 0; i < width; ++i) {
        TcxCustomDataField* field = AllSortingFields.Entries(static_cast<int>(i)).Field;
        TcxSortKey& key = keys[i];
        key.Descending = AllSortingFields.Entries(static_cast<int>(i)).SortOrder == soDescending;
        if (field->CompareMode == -1) {
            if (!storedNumbers(i)) return fail();
            key.Kind = TcxSortKey::skOrdinal;
            key.Ordinals.assign(size, 0);
            readStored(i, [&](size_t j, uint64_t o) { key.Ordinals[static_cast<size_t>(recordAt(j))] = o; });
            continue;
        }
        key.Values.assign(size, Variant());
        bool numbers = true, whole = true, texts = caseless;
        for (size_t j = 0; j < count; ++j) {
            Variant& v = key.Values[static_cast<size_t>(recordAt(j))];
            v = c->GetComparedValue(recordAt(j), field);
            bool null = false;
            double number = 0;
            if (numbers && !SortKeyValueNumber(v, null, number, whole)) numbers = false;
            if (texts && !VarIsNull(v) && !VarIsStr(v)) texts = false;
        }
        if (numbers) {
            key.Kind = TcxSortKey::skOrdinal;
            key.Ordinals.assign(size, 0);
            for (size_t j = 0; j < count; ++j) {
                const size_t r = static_cast<size_t>(recordAt(j));
                bool null = false;
                double number = 0;
                SortKeyValueNumber(key.Values[r], null, number, whole);
                if (!null)
                    key.Ordinals[r] = whole ? WholeNumberOrdinal(static_cast<int64_t>(number)) : NumberOrdinal(number);
            }
            key.Values = std::vector<Variant>();
        } else if (texts) {
            // Caseless texts compare as their upper-case forms: made once.
            key.Kind = TcxSortKey::skText;
            key.Texts.assign(size, String());
            key.Nulls.assign(size, 1);
            for (size_t j = 0; j < count; ++j) {
                const size_t r = static_cast<size_t>(recordAt(j));
                if (VarIsNull(key.Values[r])) continue;
                key.Nulls[r] = 0;
                key.Texts[r] = AnsiUpperCase(key.Values[r].AsString());
            }
            key.Values = std::vector<Variant>();
        }
    }
    if (std::all_of(keys.begin(), keys.end(), [](const TcxSortKey& k) { return k.Kind == TcxSortKey::skOrdinal; }))
        return sortRows([&](size_t k, auto&& AStore) {
            for (size_t j = 0; j < count; ++j) AStore(j, keys[k].Ordinals[static_cast<size_t>(recordAt(j))]);
        });
    std::sort(VisibleRecords.begin(), VisibleRecords.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int r = made.Compare(k, a, b, c);
            if (r != 0) return keys[k].Descending ? r > 0 : r < 0;
        }
        return c->CompareEqualRecords(a, b) < 0;
    });
    // The grouping pass that follows compares the same keys.
    return true;
}

int TcxCustomDataControllerInfo::CompareGroupingKey(int A, int B, int ALevel)
{
    // Keys made by the sorting pass hold no edited row, so they serve as they are.
    if (FSortKeys && !FSortKeys->ByPosition() && static_cast<size_t>(ALevel) < FSortKeys->Keys.size())
        return FSortKeys->Compare(static_cast<size_t>(ALevel), A, B, FController);
    return CompareForGrouping(A, B, ALevel);
}
