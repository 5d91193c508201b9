// Evaluating the criteria for a record. The tree is laid out flat and each
// condition's value prepared once per change, so that a record costs a read
// of its value and a test. Plain numbers, lists of numbers and LIKE patterns
// that are a plain search are decided without making values; every answer
// is the one the operators give.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ole/VariantPeek.h"
#include "platform/rtl/Utf8.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxTextSearch.h"
#include "ui/data/cxVariants.h"

namespace {

bool fmIsSmallWholeType(TVarType AType)
{
    switch (AType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
        return true;
    default:
        return false;
    }
}

// A condition value that compares with a stored number as a double does:
// whole numbers of at most 32 bits and finite doubles.
bool fmPreparedNumber(const Variant& AValue, double& ANumber)
{
    const Variant& v = AValue.Target();
    const TVarType type = v.VarType();
    if (fmIsSmallWholeType(type)) {
        ANumber = static_cast<double>(v.AsInt64());
        return true;
    }
    if (type != varDouble) return false;
    ANumber = v.AsDouble();
    return std::isfinite(ANumber);
}

// A record's value that orders against such a number as its double does:
// the same whole numbers, and every double but NaN. Read as it lies: a
// data source's values come here one after the other.
bool fmRecordNumber(const Variant& AValue, double& ANumber)
{
    const TVarNumberPeek peek = VarPeekNumber(AValue);
    ANumber = peek.Number;
    return peek.Type == varDouble ? !std::isnan(peek.Number) : fmIsSmallWholeType(peek.Type);
}

// Whole numbers this far apart at most are kept as bits.
constexpr int64_t fmMaxBitSpan = 1 << 16;

bool fmAsciiUpperEqual(const char* AText, const char* AUpper, size_t ALength)
{
    for (size_t i = 0; i < ALength; ++i) {
        char c = AText[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != AUpper[i]) return false;
    }
    return true;
}

// Neither number is NaN: less gives bit 0, equal bit 1, greater bit 2.
bool fmOrderAccepted(unsigned AOrders, double APrepared, double ANumber)
{
    const unsigned order = 1u << ((ANumber >= APrepared) + (ANumber > APrepared));
    return (AOrders & order) != 0;
}

// fmOrderAccepted of a run of numbers, none NaN, each answer told apart
// from ANegated. The orders accepted pick one loop of one plain comparison:
// a loop that works out the order of every number first takes about twice
// as long, and a filter over a data source tests a million numbers so.
// Eight numbers are compared at a time where the processor compares two in
// one step: the compiler leaves a loop that turns doubles into bools one by
// one, and that loop alone costs a sixth of such a filter.
template <typename TAccepts, typename TAcceptsTwo>
void fmOrderRun(TAccepts AAccepts, [[maybe_unused]] TAcceptsTwo AAcceptsTwo, bool ANegated, const double* ANumbers,
                size_t ACount, bool* AResults)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Each comparison gives a lane of all ones or none; the low halves of
    // the lanes are narrowed to one byte each, and the bit of 1 kept.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(ANegated ? 1 : 0));
    const __m128i one = _mm_set1_epi8(1);
    auto twoLows = [&](size_t AAt) {
        const __m128i lanes = _mm_castpd_si128(AAcceptsTwo(_mm_loadu_pd(ANumbers + AAt)));
        return _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 0, 2, 0));
    };
    for (; i + 8 <= ACount; i += 8) {
        const __m128i low = _mm_unpacklo_epi64(twoLows(i), twoLows(i + 2));
        const __m128i high = _mm_unpacklo_epi64(twoLows(i + 4), twoLows(i + 6));
        const __m128i words = _mm_packs_epi32(low, high);
        const __m128i bytes = _mm_xor_si128(_mm_and_si128(_mm_packs_epi16(words, words), one), flip);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AResults + i), bytes);
    }
#endif
    for (; i < ACount; ++i) AResults[i] = AAccepts(ANumbers[i]) != ANegated;
}

#if defined(__SSE2__)
#define FM_ORDER_RUN(OP, INTRINSIC)                                                                           \
    fmOrderRun([p](double x) { return x OP p; }, [pp = _mm_set1_pd(p)](__m128d x) { return INTRINSIC(x, pp); }, \
               ANegated, ANumbers, ACount, AResults)
#else
#define FM_ORDER_RUN(OP, INTRINSIC) \
    fmOrderRun([p](double x) { return x OP p; }, nullptr, ANegated, ANumbers, ACount, AResults)
#endif

void fmOrderAcceptedRun(unsigned AOrders, double APrepared, bool ANegated, const double* ANumbers, size_t ACount,
                        bool* AResults)
{
    const double p = APrepared;
    switch (AOrders & 7u) {
    case 0: std::fill_n(AResults, ACount, ANegated); break;
    case 1: FM_ORDER_RUN(<, _mm_cmplt_pd); break;
    case 2: FM_ORDER_RUN(==, _mm_cmpeq_pd); break;
    case 3: FM_ORDER_RUN(<=, _mm_cmple_pd); break;
    case 4: FM_ORDER_RUN(>, _mm_cmpgt_pd); break;
    case 5: FM_ORDER_RUN(!=, _mm_cmpneq_pd); break;
    case 6: FM_ORDER_RUN(>=, _mm_cmpge_pd); break;
    default: std::fill_n(AResults, ACount, !ANegated); break;
    }
}

#undef FM_ORDER_RUN

// IN (kind 1) or NOT IN (kind 2) the prepared list of numbers.
bool fmInNumberSet(int AKind, const std::vector<double>& ASet, const std::vector<uint64_t>& ABits, int64_t ALow,
                          double ANumber)
{
    bool found;
    if (!ABits.empty()) {
        const double high = static_cast<double>(ALow) + static_cast<double>(ABits.size() * 64 - 1);
        found = false;
        if (ANumber >= static_cast<double>(ALow) && ANumber <= high) {
            const auto whole = static_cast<int64_t>(ANumber);
            if (static_cast<double>(whole) == ANumber) {
                const auto bit = static_cast<uint64_t>(whole - ALow);
                found = (ABits[bit / 64] >> (bit % 64)) & 1;
            }
        }
    } else {
        found = std::binary_search(ASet.begin(), ASet.end(), ANumber);
    }
    return found == (AKind == 1);
}

inline bool fmContains(const String& AText, std::string_view ALiteral) { return TcxTextContains(ALiteral).In(AText); }

// The contains test of texts from AFrom on, up to the first that is no
// text or empty (which the general path decides): where it stopped. The
// literal is not empty. Kept out of line so that the loop has the
// registers to itself.
[[gnu::noinline]] size_t fmContainsRun(const String* const* ATexts, size_t AFrom, size_t ACount,
                                       const TcxTextContains& ASearch, bool AAccepts, bool* AResults)
{
    size_t i = AFrom;
    for (; i < ACount; ++i) {
        const String* text = ATexts[i];
        if (!text || text->empty()) break;
        AResults[i] = ASearch.InRunText(text->data(), text->size(), text) == AAccepts;
    }
    return i;
}

// The answer of a prepared LIKE for a text: 1 or 0, or -1 when the general
// matcher must decide (case does not count and the text is not plain ASCII,
// whose upper case may differ in length or fall on other letters, or the
// text is empty and may count as null).
int fmLikeAnswer(const String& AText, const String& ALiteral, bool AAnyStart, bool AAnyEnd, bool ACaseless,
                 bool ANegated)
{
    if (AText.empty()) return -1;
    const size_t n = ALiteral.size(), size = AText.size();
    bool found;
    if (!ACaseless) {
        const std::string_view text(AText), literal(ALiteral);
        if (!AAnyStart && !AAnyEnd)
            found = text == literal;
        else if (!AAnyStart)
            found = size >= n && text.substr(0, n) == literal;
        else if (!AAnyEnd)
            found = size >= n && text.substr(size - n) == literal;
        else
            found = fmContains(AText, literal);
    } else {
        for (char c : AText)
            if (static_cast<unsigned char>(c) >= 0x80) return -1;
        const char* text = AText.data();
        if (!AAnyStart && !AAnyEnd)
            found = size == n && fmAsciiUpperEqual(text, ALiteral.data(), n);
        else if (!AAnyStart)
            found = size >= n && fmAsciiUpperEqual(text, ALiteral.data(), n);
        else if (!AAnyEnd)
            found = size >= n && fmAsciiUpperEqual(text + size - n, ALiteral.data(), n);
        else {
            found = false;
            for (size_t at = 0; !found && at + n <= size; ++at) found = fmAsciiUpperEqual(text + at, ALiteral.data(), n);
        }
    }
    return found != ANegated ? 1 : 0;
}

}  // namespace

// The condition's value is prepared once per change, not per record; the
// test it chose decides the record.
inline bool TcxFilterCriteria::MatchesItem(TcxFilterCriteriaItem* AItem, intptr_t AData)
{
    if (AItem->FPreparedGeneration != FGeneration || AItem->FPreparedOperator != AItem->GetOperator())
        PrepareItem(AItem);
    return AItem->FPreparedTest(*this, *AItem, AData);
}

void TcxFilterCriteria::PrepareMatchNodes()
{
    if (FMatchNodesGeneration == FGeneration) return;
    FMatchNodes.clear();
    BuildMatchNodes(FRoot);
    FMatchNodesGeneration = FGeneration;
    const bool single = FMatchNodes.size() == 2 && (FMatchNodes[0].Join == jkAnd || FMatchNodes[0].Join == jkOr);
    FMatchSingle = single ? FMatchNodes[1].Item : nullptr;
}

bool TcxFilterCriteria::MatchesData(intptr_t AData)
{
    // The usual criteria, one condition not negated, prepared: straight to
    // its test.
    if (TcxFilterCriteriaItem* item = FMatchSingle;
        item && FMatchNodesGeneration == FGeneration && item->FPreparedGeneration == FGeneration)
        return item->FPreparedTest(*this, *item, AData);
    return MatchesTree(AData);
}

bool TcxFilterCriteria::MatchesTree(intptr_t AData)
{
    PrepareMatchNodes();
    if (FMatchNodes.size() == 2) {
        const TcxFilterJoinKind join = FMatchNodes[0].Join;
        if (join == jkAnd || join == jkOr) return MatchesItem(FMatchNodes[1].Item, AData);
        return !MatchesItem(FMatchNodes[1].Item, AData);
    }
    size_t pos = 0;
    return MatchesNodes(pos, AData);
}

void TcxFilterCriteriaItem::ReadRecordNumbers(const intptr_t* AData, size_t ACount, double* ANumbers, bool* AHave)
{
    for (size_t i = 0; i < ACount; ++i) AHave[i] = ReadRecordNumber(AData[i], ANumbers[i]);
}

void TcxFilterCriteriaItem::ReadRecordTexts(const intptr_t* AData, size_t ACount, const String** ATexts)
{
    for (size_t i = 0; i < ACount; ++i) ATexts[i] = ReadRecordText(AData[i]);
}

// One condition ordering numbers, looking them up in a list or searching
// texts reads them for many records in one call; anything else is asked
// record by record.
void TcxFilterCriteria::MatchesDataRange(const intptr_t* AData, size_t ACount, bool* AResults, size_t& ADone)
{
    ADone = 0;
    if (ACount == 0) return;
    PrepareMatchNodes();
    TcxFilterCriteriaItem* item = FMatchNodes.size() == 2 ? FMatchNodes[1].Item : nullptr;
    if (item && (item->FPreparedGeneration != FGeneration || item->FPreparedOperator != item->GetOperator()))
        PrepareItem(item);
    const bool byNumber = item && (item->FPreparedTest == TestOrders || item->FPreparedTest == TestNumberSet);
    const bool byText = item && item->FPreparedLike;
    if (!byNumber && !byText) {
        for (; ADone < ACount; ++ADone) AResults[ADone] = MatchesData(AData[ADone]);
        return;
    }
    const bool negated = FMatchNodes[0].Join == jkNotAnd || FMatchNodes[0].Join == jkNotOr;
    if (MatchesRangeByValue(item, negated, AData, ACount, AResults, ADone)) return;
    constexpr size_t chunk = 256;
    // The usual '%text%' where case counts, over texts searched where they
    // are read, record after record: one that has no text or an empty one
    // goes the general way.
    const bool contains = byText && item->FPreparedTest == TestContains && !item->FPreparedLikeText.empty();
    const bool containsAccepts = !item->FPreparedLikeNegated != negated;
    if (contains) {
        const TcxTextContains search(item->FPreparedLikeText, true);
        size_t decided;
        while (ADone < ACount && item->SearchRecordTexts(AData + ADone, ACount - ADone, search, containsAccepts,
                                                         AResults + ADone, decided)) {
            ADone += decided;
            if (ADone == ACount) return;
            AResults[ADone] = MatchesItemValue(item, AData[ADone]) != negated;
            ++ADone;
        }
        if (ADone == ACount) return;
    }
    if (byText) {
        // Texts are read a few records ahead of the search: the read starts
        // fetching the next texts while the ones before them are searched.
        constexpr size_t step = 32;
        const String* text[2][step];
        // The usual '%text%' is searched for straight away here too.
        const TcxTextContains search(item->FPreparedLikeText, true);
        size_t ready = std::min(step, ACount - ADone);
        item->ReadRecordTexts(AData + ADone, ready, text[0]);
        for (size_t half = 0; ADone < ACount; half ^= 1) {
            const size_t n = ready;
            ready = std::min(step, ACount - ADone - n);
            if (ready) item->ReadRecordTexts(AData + ADone + n, ready, text[half ^ 1]);
            const String* const* texts = text[half];
            const size_t base = ADone;
            for (size_t i = 0;; ++i) {
                if (contains) i = fmContainsRun(texts, i, n, search, containsAccepts, AResults + base);
                if (i == n) break;
                ADone = base + i;
                const String* t = texts[i];
                int r = t ? fmLikeAnswer(*t, item->FPreparedLikeText, item->FPreparedLikeAnyStart,
                                         item->FPreparedLikeAnyEnd, item->FPreparedLikeCaseless,
                                         item->FPreparedLikeNegated)
                          : -1;
                if (r < 0) r = MatchesItemValue(item, AData[base + i]);
                AResults[base + i] = (r != 0) != negated;
            }
            ADone = base + n;
        }
        return;
    }
    double numbers[chunk];
    bool have[chunk];
    while (ADone < ACount) {
        const size_t n = std::min(chunk, ACount - ADone);
        item->ReadRecordNumbers(AData + ADone, n, numbers, have);
        const bool orders = item->FPreparedTest == TestOrders;
        for (size_t i = 0; i < n; ++i) {
            bool r;
            if (!have[i])
                r = MatchesItemValue(item, AData[ADone]);
            else if (orders)
                r = fmOrderAccepted(item->FPreparedOrders, item->FPreparedNumber, numbers[i]);
            else
                r = fmInNumberSet(item->FPreparedSetKind, item->FPreparedSet, item->FPreparedSetBits,
                                  item->FPreparedSetLow, numbers[i]);
            AResults[ADone++] = r != negated;
        }
    }
}

namespace {

struct TfmRangeContext {
    TcxFilterCriteria* Criteria;
    TcxFilterCriteriaItem* Item;
    bool Negated;
    bool* Results;   // of the first record of the read
    size_t Tested;   // records of the read tested so far
};

}  // namespace

// Values that are only had made (a data source's) are read once per record
// and tested as read, plain numbers and texts directly. A read that raised
// fails its record under soft comparison, as it does one record at a time.
bool TcxFilterCriteria::MatchesRangeByValue(TcxFilterCriteriaItem* AItem, bool ANegated, const intptr_t* AData,
                                            size_t ACount, bool* AResults, size_t& ADone)
{
    if (MatchesRangeByNumber(AItem, ANegated, AData, ACount, AResults, ADone)) return true;
    TfmRangeContext context{this, AItem, ANegated, AResults, 0};
    // A plain number or text is decided where the value holds it, as
    // MatchesReadValue decides it; anything else goes there.
    auto orders = [](void* AContext, size_t AIndex, const Variant& AValue) {
        auto& c = *static_cast<TfmRangeContext*>(AContext);
        double number;
        const bool r = fmRecordNumber(AValue, number)
                           ? fmOrderAccepted(c.Item->FPreparedOrders, c.Item->FPreparedNumber, number)
                           : c.Criteria->MatchesReadValue(c.Item, AValue);
        c.Results[AIndex] = r != c.Negated;
        c.Tested = AIndex + 1;
    };
    auto numberSet = [](void* AContext, size_t AIndex, const Variant& AValue) {
        auto& c = *static_cast<TfmRangeContext*>(AContext);
        const TcxFilterCriteriaItem& item = *c.Item;
        double number;
        const bool r = fmRecordNumber(AValue, number) && std::isfinite(number)
                           ? fmInNumberSet(item.FPreparedSetKind, item.FPreparedSet, item.FPreparedSetBits,
                                           item.FPreparedSetLow, number)
                           : c.Criteria->MatchesReadValue(c.Item, AValue);
        c.Results[AIndex] = r != c.Negated;
        c.Tested = AIndex + 1;
    };
    auto texts = [](void* AContext, size_t AIndex, const Variant& AValue) {
        auto& c = *static_cast<TfmRangeContext*>(AContext);
        const TcxFilterCriteriaItem& item = *c.Item;
        const String* text = VarPeekString(AValue);
        const int answer = text ? fmLikeAnswer(*text, item.FPreparedLikeText, item.FPreparedLikeAnyStart,
                                               item.FPreparedLikeAnyEnd, item.FPreparedLikeCaseless,
                                               item.FPreparedLikeNegated)
                                : -1;
        const bool r = answer >= 0 ? answer != 0 : c.Criteria->MatchesReadValue(c.Item, AValue);
        c.Results[AIndex] = r != c.Negated;
        c.Tested = AIndex + 1;
    };
    // The usual '%text%' where case counts, as TestContains decides it.
    auto contains = [](void* AContext, size_t AIndex, const Variant& AValue) {
        auto& c = *static_cast<TfmRangeContext*>(AContext);
        const TcxFilterCriteriaItem& item = *c.Item;
        const String* text = VarPeekString(AValue);
        const bool r = text && !text->empty() ? fmContains(*text, item.FPreparedLikeText) != item.FPreparedLikeNegated
                                              : c.Criteria->MatchesReadValue(c.Item, AValue);
        c.Results[AIndex] = r != c.Negated;
        c.Tested = AIndex + 1;
    };
    const TcxFilterCriteriaItem::TRecordValueSink sink = AItem->FPreparedOrders != 0          ? +orders
                                                         : AItem->FPreparedSetKind != 0        ? +numberSet
                                                         : AItem->FPreparedTest == TestContains ? +contains
                                                                                                : +texts;
    // The count of records tested is kept by the read, not per record: a
    // raise leaves ADone at the record that raised, as before.
    while (ADone < ACount) {
        context.Results = AResults + ADone;
        context.Tested = 0;
        try {
            if (!AItem->ReadRecordValues(AData + ADone, ACount - ADone, sink, &context)) return false;
            ADone = ACount;
        } catch (const EVariantError&) {
            ADone += context.Tested;
            if (!FOptions.Contains(fcoSoftCompare)) throw;
            AResults[ADone++] = ANegated;
        } catch (...) {
            ADone += context.Tested;
            throw;
        }
    }
    return true;
}

// Ordering numbers or looking them up in a list, a run of plain numbers is
// read in one loop with the source's calls and tested after it: no call a
// value. The value that stopped a run is tested as MatchesRangeByValue
// tests it, and a raise is met as there. False when the values are not read
// that way; the records already tested stay decided.
bool TcxFilterCriteria::MatchesRangeByNumber(TcxFilterCriteriaItem* AItem, bool ANegated, const intptr_t* AData,
                                             size_t ACount, bool* AResults, size_t& ADone)
{
    if (AItem->FPreparedOrders == 0 && AItem->FPreparedSetKind == 0) return false;
    constexpr size_t chunk = 256;
    double numbers[chunk];
    auto test = [&](size_t ARead) {
        bool* results = AResults + ADone;
        const TcxFilterCriteriaItem& item = *AItem;
        if (const unsigned orders = item.FPreparedOrders) {
            fmOrderAcceptedRun(orders, item.FPreparedNumber, ANegated, numbers, ARead, results);
        } else {
            for (size_t i = 0; i < ARead; ++i)
                results[i] = fmInNumberSet(item.FPreparedSetKind, item.FPreparedSet, item.FPreparedSetBits,
                                           item.FPreparedSetLow, numbers[i]) != ANegated;
        }
        ADone += ARead;
    };
    while (ADone < ACount) {
        const size_t n = std::min(chunk, ACount - ADone);
        size_t read = 0;
        Variant other;
        try {
            if (!AItem->ReadMadeRecordNumbers(AData + ADone, n, numbers, read, other)) return false;
        } catch (const EVariantError&) {
            test(read);
            if (!FOptions.Contains(fcoSoftCompare)) throw;
            AResults[ADone++] = ANegated;
            continue;
        } catch (...) {
            test(read);
            throw;
        }
        test(read);
        if (read == n) continue;
        bool r = false;
        try {
            r = MatchesReadValue(AItem, other);
        } catch (const EVariantError&) {
            if (!FOptions.Contains(fcoSoftCompare)) throw;
        }
        AResults[ADone++] = r != ANegated;
    }
    return true;
}

void TcxFilterCriteria::BuildMatchNodes(TcxFilterCriteriaItemList* AList)
{
    FMatchNodes.push_back({nullptr, AList->GetBoolOperatorKind(), AList->GetCount()});
    for (int i = 0; i < AList->GetCount(); ++i) {
        TcxCustomFilterCriteriaItem* child = AList->GetItem(i);
        if (child->IsItemList())
            BuildMatchNodes(static_cast<TcxFilterCriteriaItemList*>(child));
        else
            FMatchNodes.push_back({static_cast<TcxFilterCriteriaItem*>(child), jkAnd, 0});
    }
}

// Every child is evaluated, also after the result is known: conditions may
// be watched record by record.
bool TcxFilterCriteria::MatchesNodes(size_t& APos, intptr_t AData)
{
    const TMatchNode node = FMatchNodes[APos++];
    if (node.Item) return MatchesItem(node.Item, AData);
    bool result = true;
    for (int i = 0; i < node.Count; ++i) {
        const bool r = MatchesNodes(APos, AData);
        if (i == 0) {
            result = (node.Join == jkAnd || node.Join == jkOr) ? r : !r;
            continue;
        }
        switch (node.Join) {
        case jkAnd: result = result && r; break;
        case jkOr: result = result || r; break;
        case jkNotAnd: result = result || !r; break;
        case jkNotOr: result = result && !r; break;
        }
    }
    return result;
}

// A list of numbers that each equal a number exactly when their doubles do
// is searched as a sorted set (or as bits, when the numbers are whole and
// close together) instead of compared value by value. Only the IN and NOT
// IN operators themselves, not ones derived from them.
void TcxFilterCriteria::PrepareNumberSet(TcxFilterCriteriaItem* AItem)
{
    AItem->FPreparedSetKind = 0;
    AItem->FPreparedSet.clear();
    AItem->FPreparedSetBits.clear();
    TcxFilterOperator* op = AItem->GetOperator();
    const bool in = typeid(*op) == typeid(TcxFilterInListOperator);
    if (!in && typeid(*op) != typeid(TcxFilterNotInListOperator)) return;
    const Variant& list = AItem->FPreparedValue;
    if (!VarIsArray(list) || VarArrayDimCount(list) != 1) return;
    std::vector<double> set;
    bool whole = true;
    for (int i = VarArrayLowBound(list, 1); i <= VarArrayHighBound(list, 1); ++i) {
        double number;
        if (!fmPreparedNumber(list[i], number)) return;
        set.push_back(number == 0 ? 0.0 : number);
        whole = whole && number == std::trunc(number) && std::fabs(number) < 1e15;
    }
    std::sort(set.begin(), set.end());
    if (whole && !set.empty() && set.back() - set.front() < fmMaxBitSpan) {
        const auto low = static_cast<int64_t>(set.front());
        AItem->FPreparedSetLow = low;
        AItem->FPreparedSetBits.assign(static_cast<size_t>(static_cast<int64_t>(set.back()) - low) / 64 + 1, 0);
        for (double number : set) {
            const auto bit = static_cast<uint64_t>(static_cast<int64_t>(number) - low);
            AItem->FPreparedSetBits[bit / 64] |= uint64_t(1) << (bit % 64);
        }
    }
    AItem->FPreparedSet = std::move(set);
    AItem->FPreparedSetKind = in ? 1 : 2;
}

// LIKE and NOT LIKE themselves (not operators derived from them) with a
// pattern of well-formed characters, no one-character wildcard, and run
// wildcards only at its ends: the text between is searched for. The pattern
// is the prepared one, upper case when case does not count.
void TcxFilterCriteria::PrepareLike(TcxFilterCriteriaItem* AItem)
{
    AItem->FPreparedLike = false;
    TcxFilterOperator* op = AItem->GetOperator();
    const bool like = typeid(*op) == typeid(TcxFilterLikeOperator);
    if (!like && typeid(*op) != typeid(TcxFilterNotLikeOperator)) return;
    String pattern;
    try {
        pattern = VarToStr(AItem->FPreparedValue);
    } catch (const EVariantError&) {
        return;
    }
    size_t i = 0, start = 0, end = pattern.size();
    bool anyStart = false, anyEnd = false;
    while (i < pattern.size()) {
        if (!rtl_utf8::WellFormedAt(pattern, i)) return;
        const size_t at = i;
        const char32_t c = rtl_utf8::Next(pattern, i);
        if (c == FPercentWildcard) {
            if (at == start) {
                anyStart = true;
                start = i;
            } else {
                if (!anyEnd) end = at;
                anyEnd = true;
            }
        } else if (c == FUnderscoreWildcard || anyEnd) {
            return;
        }
    }
    AItem->FPreparedLikeText = pattern.substr(start, end - start);
    AItem->FPreparedLikeAnyStart = anyStart;
    AItem->FPreparedLikeAnyEnd = anyEnd;
    AItem->FPreparedLikeNegated = !like;
    AItem->FPreparedLikeCaseless = FOptions.Contains(fcoCaseInsensitive);
    AItem->FPreparedLike = true;
}

void TcxFilterCriteria::PrepareItem(TcxFilterCriteriaItem* AItem)
{
    TcxFilterOperator* op = AItem->GetOperator();
    PrepareValue(AItem->GetValue(), AItem->FPreparedValue);
    AItem->FPreparedIsNumber = fmPreparedNumber(AItem->FPreparedValue, AItem->FPreparedNumber);
    AItem->FPreparedOrders = AItem->FPreparedIsNumber ? op->AcceptedOrders() : 0;
    AItem->FPreparedOperator = op;
    PrepareNumberSet(AItem);
    PrepareLike(AItem);
    AItem->FPreparedTest = AItem->FPreparedOrders != 0 ? TestOrders
                           : AItem->FPreparedSetKind != 0 ? TestNumberSet
                           : AItem->FPreparedLike && AItem->FPreparedLikeAnyStart && AItem->FPreparedLikeAnyEnd &&
                                   !AItem->FPreparedLikeCaseless
                               ? TestContains
                           : AItem->FPreparedLike ? TestLike
                                                  : TestValue;
    AItem->FPreparedGeneration = FGeneration;
}

// The record's value made and prepared as the condition's was, then tested by
// the operator; plain numbers and texts met on the way are still decided
// directly.
bool TcxFilterCriteria::MatchesItemValue(TcxFilterCriteriaItem* AItem, intptr_t AData)
{
    Variant v;
    try {
        AItem->ReadRecordValue(AData, v);
    } catch (const EVariantError&) {
        if (FOptions.Contains(fcoSoftCompare)) return false;
        throw;
    }
    return MatchesReadValue(AItem, v);
}

bool TcxFilterCriteria::MatchesReadValue(TcxFilterCriteriaItem* AItem, const Variant& v)
{
    TcxFilterOperator* op = AItem->GetOperator();
    try {
        const Variant& value = v.Target();
        double number;
        if ((AItem->FPreparedOrders != 0 || AItem->FPreparedSetKind != 0) && fmRecordNumber(value, number)) {
            if (AItem->FPreparedOrders != 0)
                return fmOrderAccepted(AItem->FPreparedOrders, AItem->FPreparedNumber, number);
            if (std::isfinite(number))
                return fmInNumberSet(AItem->FPreparedSetKind, AItem->FPreparedSet, AItem->FPreparedSetBits,
                                     AItem->FPreparedSetLow, number);
        }
        const String* text = AItem->FPreparedLike ? VarPeekString(value) : nullptr;
        if (text) {
            const int answer = fmLikeAnswer(*text, AItem->FPreparedLikeText,
                                            AItem->FPreparedLikeAnyStart, AItem->FPreparedLikeAnyEnd,
                                            AItem->FPreparedLikeCaseless, AItem->FPreparedLikeNegated);
            if (answer >= 0) return answer != 0;
        }
        Variant r;
        PrepareValue(v, r);
        if (FOptions.Contains(fcoIgnoreNull) && !op->IsNullTest() && IsNullValue(r)) return false;
        if (AItem->FPreparedSetKind != 0 && fmPreparedNumber(r, number))
            return fmInNumberSet(AItem->FPreparedSetKind, AItem->FPreparedSet, AItem->FPreparedSetBits,
                                 AItem->FPreparedSetLow, number);
        return op->IsMatch(r, AItem->FPreparedValue);
    } catch (const EVariantError&) {
        if (FOptions.Contains(fcoSoftCompare)) return false;
        throw;
    }
}

// A stored number against a number or a list of numbers, or a stored text
// against a plain LIKE: decided directly. A null record value, or anything
// else, takes the general path with its own rules.
bool TcxFilterCriteria::TestOrders(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData)
{
    double number;
    if (AItem.ReadRecordNumber(AData, number))
        return fmOrderAccepted(AItem.FPreparedOrders, AItem.FPreparedNumber, number);
    return ACriteria.MatchesItemValue(&AItem, AData);
}

bool TcxFilterCriteria::TestNumberSet(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData)
{
    double number;
    if (AItem.ReadRecordNumber(AData, number))
        return fmInNumberSet(AItem.FPreparedSetKind, AItem.FPreparedSet, AItem.FPreparedSetBits, AItem.FPreparedSetLow,
                             number);
    return ACriteria.MatchesItemValue(&AItem, AData);
}

bool TcxFilterCriteria::TestLike(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData)
{
    if (const String* text = AItem.ReadRecordText(AData)) {
        const int answer = fmLikeAnswer(*text, AItem.FPreparedLikeText, AItem.FPreparedLikeAnyStart,
                                        AItem.FPreparedLikeAnyEnd, AItem.FPreparedLikeCaseless,
                                        AItem.FPreparedLikeNegated);
        if (answer >= 0) return answer != 0;
    }
    return ACriteria.MatchesItemValue(&AItem, AData);
}

// The usual LIKE '%text%' where case counts.
bool TcxFilterCriteria::TestContains(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData)
{
    const String* text = AItem.ReadRecordText(AData);
    if (text && !text->empty())
        return fmContains(*text, AItem.FPreparedLikeText) != AItem.FPreparedLikeNegated;
    return ACriteria.MatchesItemValue(&AItem, AData);
}

bool TcxFilterCriteria::TestValue(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData)
{
    return ACriteria.MatchesItemValue(&AItem, AData);
}
