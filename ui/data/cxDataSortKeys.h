#pragma once
// Sort keys made once per record for the sorting and grouping passes, and the
// reading of stored numbers that they and the filter share.

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ui/data/cxCustomData.h"

// Integer, Smallint, Word, Float and DateTime: kept as a number that orders
// as the value it loads.
bool IsPlainNumberType(TcxValueTypeClass AType);
// The number a plain number type keeps in its value part (inline: the
// filter asks it for every record).
inline double StoredNumber(TcxValueTypeClass AType, const uint8_t* P)
{
    if (AType == cxValueTypeClass<TcxIntegerValueType>()) {
        int32_t v;
        std::memcpy(&v, P, sizeof v);
        return v;
    }
    if (AType == cxValueTypeClass<TcxSmallintValueType>()) {
        int16_t v;
        std::memcpy(&v, P, sizeof v);
        return v;
    }
    if (AType == cxValueTypeClass<TcxWordValueType>()) {
        uint16_t v;
        std::memcpy(&v, P, sizeof v);
        return v;
    }
    double v;
    std::memcpy(&v, P, sizeof v);
    return v;
}

// A number as an unsigned integer of the same order: -0 equals 0, and NaN
// comes after every other number, so that any two keys are ordered and equal
// keys are equal values. Never 0, which stands for null.
uint64_t NumberOrdinal(double AValue);
// The same for a whole number of at most 32 bits, in a narrower range.
inline uint64_t WholeNumberOrdinal(int64_t AValue) { return static_cast<uint64_t>(AValue + (int64_t(1) << 32)); }

// The key of one field for every record, indexed by record.
struct TcxSortKey {
    // skInfo: a data source's values compared in place, as their type does.
    enum TKind { skOrdinal, skText, skValue, skInfo };
    // skText: CompareStr of upper-case forms, AnsiCompareStr, AnsiCompareText.
    enum TTextOrder { toUpperCase, toAnsi, toAnsiCaseless };
    TKind Kind = skValue;
    TTextOrder TextOrder = toUpperCase;
    bool Descending = false;
    std::vector<uint64_t> Ordinals;   // skOrdinal: 0 for null
    std::vector<String> Texts;        // skText: the text (upper case for toUpperCase)
    std::vector<uint8_t> Nulls;       // skText, skInfo: the value is null
    std::vector<Variant> Values;      // skValue: the value the controller compares
    std::vector<const uint8_t*> Data; // skInfo: where the source keeps the value
    TcxValueTypeClass Type = nullptr; // skInfo: the type that compares it
    bool Strings = false;             // skInfo: Type is the String type, compared here as it compares
    std::vector<uint64_t> Prefixes;   // skInfo of Strings, skText with Leads: first bytes, in the texts' order
    bool Leads = false;               // skText: unequal Prefixes order their texts
};

// Room for words that keeps its pages from one sort to the next and is
// never zero-filled: every word used is written before it is read. Fresh
// pages cost more than the sort itself (each is faulted in and cleared),
// so a sort takes as few of them as it can.
class TcxWordRoom {
public:
    uint64_t* Reserve(size_t ACount)
    {
        if (ACount > FSize) {
            FWords.reset();
            FWords.reset(new uint64_t[ACount]);
            FSize = ACount;
        }
        return FWords.get();
    }
    uint64_t* data() const { return FWords.get(); }
    uint64_t operator[](size_t AIndex) const { return FWords[AIndex]; }
    void swap(TcxWordRoom& AOther) noexcept
    {
        FWords.swap(AOther.FWords);
        std::swap(FSize, AOther.FSize);
    }

private:
    std::unique_ptr<uint64_t[]> FWords;
    size_t FSize = 0;
};

struct TcxCustomDataControllerInfo::TSortKeys {
    // Every key a number: one row per position of the sorted list. Packed,
    // a row is one word: each key's ordinal, less the key's smallest, in
    // its own bits (the first key highest, descending keys inverted) and the
    // record in the lowest bits. Otherwise a row is Width ordinals and then
    // the record. Rows and Spare keep their room from one sort to the next:
    // a million records would otherwise take fresh memory every time.
    TcxWordRoom Rows;
    TcxWordRoom Spare;
    size_t Width = 0;
    bool Packed = false;
    // Packed keys of at most 32 bits are kept by record instead, without
    // the record's bits (a key shifted down by RecordBits): half the memory
    // of rows, and the records are sorted in the visible list itself.
    // For the grouping pass, the same keys by position.
    bool ByRecord = false;
    unsigned RecordBits = 0;
    std::vector<uint32_t> RecordKeys;
    std::vector<uint32_t> PositionKeys;
    bool HasPositionKeys = false;
    std::vector<unsigned> Shifts;
    std::vector<uint64_t> Masks;
    // The visible records in ascending order, room kept as well.
    std::vector<int> Records;
    // Otherwise the keys by record, and the records sorted with the first
    // key's ordinal (a text's first bytes) beside each: most pairs differ
    // there, the rest are compared whole. Room kept.
    std::vector<TcxSortKey> Keys;
    struct TLead {
        uint64_t Lead;
        int Record;
    };
    std::vector<TLead> Leads;
    // The room of ordinals of keys forgotten, for the next keys.
    std::vector<std::vector<uint64_t>> OrdinalRoom;

    // Forgets the keys, keeping the room.
    void Clear()
    {
        Width = 0;
        HasPositionKeys = false;
        for (TcxSortKey& key : Keys)
            if (key.Ordinals.capacity() != 0) OrdinalRoom.push_back(std::move(key.Ordinals));
        Keys.clear();
    }
    // Ordinals for ACount records, from the room of earlier keys when there is some.
    std::vector<uint64_t> TakeOrdinals(size_t ACount)
    {
        std::vector<uint64_t> result;
        if (!OrdinalRoom.empty()) {
            result = std::move(OrdinalRoom.back());
            OrdinalRoom.pop_back();
        }
        result.resize(ACount);
        return result;
    }
    bool ByPosition() const { return Width != 0 && (!ByRecord || HasPositionKeys); }
    // Positions A and B hold equal values of key AKey.
    bool SameAt(size_t AKey, int A, int B) const
    {
        const size_t a = static_cast<size_t>(A), b = static_cast<size_t>(B);
        assert(AKey < Width && A >= 0 && B >= 0);
        if (ByRecord) return (((PositionKeys[a] ^ PositionKeys[b]) >> (Shifts[AKey] - RecordBits)) & Masks[AKey]) == 0;
        if (Packed) return (((Rows[a] ^ Rows[b]) >> Shifts[AKey]) & Masks[AKey]) == 0;
        return Rows[a * (Width + 1) + AKey] == Rows[b * (Width + 1) + AKey];
    }
    // Three-way comparison of records A and B on key AKey (ascending).
    int Compare(size_t AKey, int A, int B, TcxCustomDataController* C) const;
};

// Sorts the first ACount rows of ARows (AWidth ordinals, then the record, per
// row) by their ordinals, keeping the given order of rows with equal
// ordinals; ASpare is room that may grow. The result is left in ARows.
void RadixSortOrdinalRows(TcxWordRoom& ARows, TcxWordRoom& ASpare, size_t ACount, size_t AWidth);
