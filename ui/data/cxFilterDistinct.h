#pragma once
// Distinct values for a column's filter drop-down, found by sorting keys
// made once per value rather than by comparing values or texts in a search
// tree: most of a large column's cost is in the comparisons otherwise.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxTextOrder.h"

class TcxFilterValueList;

// Room for the work of filling a list, kept from one filling to the next:
// fresh pages cost more than the work itself for a large column.
struct TcxFilterValueRoom {
    struct TKeyRow {
        uint64_t Key;
        uint32_t Record;
    };
    struct TTextEntry {
        uint64_t Lead;
        uint32_t Position;
        bool Ascii;
    };
    std::vector<TKeyRow> Rows, SpareRows;
    std::vector<uint64_t> Packed, SparePacked;
    std::vector<TTextEntry> Entries;
    std::vector<uint8_t> Marks;
    std::vector<uint32_t> Ranks, Places;
    std::vector<size_t> Firsts, Kept;
    std::vector<String> Texts, Upper;
    std::vector<const String*> TextOf, UpperOf;
};

// Of texts met in turn, the position of the first met of each distinct one
// in the order AnsiCompareStr gives (ACaseless: of their upper-case forms),
// as adding each in turn to a list kept in that order would keep them; into
// ARoom.Firsts.
void cxFirstOfEachText(const std::vector<String>& ATexts, bool ACaseless, TcxFilterValueRoom& ARoom);
// The same of the ACount texts at ATexts[0] .. ATexts[ACount - 1].
void cxFirstOfEachText(const String* const* ATexts, size_t ACount, bool ACaseless, TcxFilterValueRoom& ARoom);
// The same, ARoom.Entries[i] holding the key of text i as cxTextOrderKeyOf
// makes it of the text as given (also for ACaseless), with position i.
void cxFirstOfEachKeyedText(const String* const* ATexts, size_t ACount, bool ACaseless, TcxFilterValueRoom& ARoom);

// Keeps of AFirsts (positions of the first met of distinct values, in the
// order shown) those a list with room for ARoom values keeps when the values
// come in turn: the ARoom met first, in the order shown.
void cxKeepFirstMet(std::vector<size_t>& AFirsts, size_t ARoom);

// Appends to AList, which holds no values yet, the values at AFirsts
// (positions below APositions of the first met of distinct values, in the
// order shown) that its bound leaves room for: AValueOf(i) shown as
// ATextOf(i), each asked only for a value listed, in ascending positions.
void cxAppendFirstMet(TcxFilterValueList& AList, std::vector<size_t>& AFirsts, size_t APositions,
                      const std::function<Variant(size_t)>& AValueOf, const std::function<String(size_t)>& ATextOf);
// Appends the first met of each distinct text of ATexts, as a list ordered
// by its texts shows them; AValueOf(i) is asked only for a value listed.
// The texts listed are moved into the list.
void cxAddFirstOfEachText(TcxFilterValueList& AList, std::vector<String>& ATexts,
                          const std::function<Variant(size_t)>& AValueOf);

// Of ARoom.Rows, met in ascending records, the record of the first met of
// each distinct key, in ascending keys: into ARoom.Firsts.
void cxFirstOfEachKey(TcxFilterValueRoom& ARoom);
