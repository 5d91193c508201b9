#pragma once
// Sort keys made once per record for the sorting and grouping passes, and the
// reading of stored numbers that they and the filter share.

#include <cstdint>
#include <cstring>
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
    enum TKind { skOrdinal, skText, skValue };
    TKind Kind = skValue;
    bool Descending = false;
    std::vector<uint64_t> Ordinals;   // skOrdinal: 0 for null
    std::vector<String> Texts;        // skText: the upper-case form
    std::vector<uint8_t> Nulls;       // skText: the value is null
    std::vector<Variant> Values;      // skValue: the value the controller compares
};

struct TcxCustomDataControllerInfo::TSortKeys {
    // Every key a number: one row per position of the sorted list. Packed,
    // a row is one word: each key's ordinal, less the key's smallest, in
    // its own bits (the first key highest, descending keys inverted) and the
    // record in the lowest bits. Otherwise a row is Width ordinals and then
    // the record. Rows and Spare keep their room from one sort to the next:
    // a million records would otherwise take fresh memory every time.
    std::vector<uint64_t> Rows;
    std::vector<uint64_t> Spare;
    size_t Width = 0;
    bool Packed = false;
    std::vector<unsigned> Shifts;
    std::vector<uint64_t> Masks;
    // The visible records in ascending order, room kept as well.
    std::vector<int> Records;
    // Otherwise the keys by record.
    std::vector<TcxSortKey> Keys;

    // Forgets the keys, keeping the room.
    void Clear()
    {
        Width = 0;
        Keys.clear();
    }
    bool ByPosition() const { return Width != 0; }
    // Positions A and B hold equal values of key AKey.
    bool SameAt(size_t AKey, int A, int B) const
    {
        const size_t a = static_cast<size_t>(A), b = static_cast<size_t>(B);
        if (Packed) return (((Rows[a] ^ Rows[b]) >> Shifts[AKey]) & Masks[AKey]) == 0;
        return Rows[a * (Width + 1) + AKey] == Rows[b * (Width + 1) + AKey];
    }
    // Three-way comparison of records A and B on key AKey (ascending).
    int Compare(size_t AKey, int A, int B, TcxCustomDataController* C) const;
};

// Sorts the first ACount rows of ARows (AWidth ordinals, then the record, per
// row) by their ordinals, keeping the given order of rows with equal
// ordinals; ASpare is room that may grow. The result is left in ARows.
void RadixSortOrdinalRows(std::vector<uint64_t>& ARows, std::vector<uint64_t>& ASpare, size_t ACount, size_t AWidth);
// Sorts the first ACount words of ARows on their bits AFromBit .. AToBit - 1,
// keeping the given order of words equal there.
void RadixSortWords(std::vector<uint64_t>& ARows, std::vector<uint64_t>& ASpare, size_t ACount, unsigned AFromBit,
                    unsigned AToBit);
