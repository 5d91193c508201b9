#pragma once
// Filter criteria: a tree of lists joined by AND, OR, NOT AND or NOT OR whose
// leaves are conditions (an item link, a condition kind, a value), each with
// an operator that tests record values and writes the condition as filter
// text and as a caption; the tree's evaluation, texts and binary form.

#include <cstdint>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/ole/Variant.h"

class TStream;
class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;
class TcxTextContains;
class TcxFilterValueList;

enum TcxFilterConditionKind : uint8_t {
    ckEqual, ckNotEqual, ckLess, ckLessEqual, ckGreater, ckGreaterEqual, ckLike, ckNotLike,
    ckBetween, ckNotBetween, ckInList, ckNotInList, ckYesterday, ckToday, ckTomorrow,
    ckLastWeek, ckLastMonth, ckLastYear, ckThisWeek, ckThisMonth, ckThisYear,
    ckNextWeek, ckNextMonth, ckNextYear, ckNull, ckNotNull,
};
constexpr int cxFilterConditionKindCount = 26;

enum TcxFilterJoinKind : uint8_t { jkAnd, jkOr, jkNotAnd, jkNotOr };

enum TcxFilterCriteriaOption {
    fcoCaseInsensitive, fcoShowOperatorDescription, fcoSoftNull, fcoSoftCompare, fcoIgnoreNull,
};
using TcxFilterCriteriaOptions = Set<TcxFilterCriteriaOption>;

// ---- texts -------------------------------------------------------------------------
// Captions and words of filters pass through the data layer's translation hook.
void TranslateFilterText(const String& AText, String& AResult);
String TranslatedFilterText(const String& AText);   // the same, as the answer
String ValueDisplayText(const Variant& AValue);
// From the 1-based byte position APos: the text up to the next ';' (or the
// end), trimmed; APos moves past that ';'.
void ExtractValueListItem(const String& AText, int& APos, String& AItem);
void ExtractFieldNameItem(const String& AText, int& APos, String& AItem);
void ParseRangeText(const String& AText, Variant& ARange);
void ParseListText(const String& AText, Variant& AList);
String RangeDisplayText(const Variant& ARange);
String ListDisplayText(const Variant& AList);

// ---- operators -----------------------------------------------------------------------
class TcxFilterOperator : public TObject {
public:
    explicit TcxFilterOperator(TcxFilterCriteriaItem* ACriteriaItem) : FCriteriaItem(ACriteriaItem) {}

    virtual void ExpandFilterText(const Variant& AValue, String& AText) { FormatFilterValue(AValue, AText); }
    virtual void FormatFilterValue(const Variant& AValue, String& AText);
    virtual void AdjustDisplayValue(String&) {}
    virtual void Prepare() {}
    virtual bool FormatListValue(const Variant&, String&) { return false; }
    // Raises the variant error for values that cannot be compared.
    virtual bool IsMatch(const Variant& ARecordValue, const Variant& AConditionValue) = 0;
    virtual void GetCaption(String& AText) { GetKeyword(AText); }
    virtual void GetKeyword(String& AText) = 0;
    virtual bool TakesListValue() { return false; }
    virtual bool UsesExpandedText() { return false; }
    virtual bool IsNullTest() { return false; }
    // An operator that only orders the record's value against the condition's
    // names the orders it accepts (bit 0 less, bit 1 equal, bit 2 greater), so
    // that plain numbers are compared without making values; 0 for the others.
    // An override of IsMatch overrides this too.
    virtual unsigned AcceptedOrders() { return 0; }

    TcxFilterCriteriaItem* GetCriteriaItem() const { return FCriteriaItem; }
    TcxFilterCriteria* GetCriteria() const;

protected:
    String FieldName() const;
    String Translated(const char* AText) const;

private:
    TcxFilterCriteriaItem* FCriteriaItem;
};

using TcxFilterOperatorClass = TcxFilterOperator* (*)(TcxFilterCriteriaItem* ACriteriaItem);
template <typename T>
TcxFilterOperator* cxCreateFilterOperator(TcxFilterCriteriaItem* ACriteriaItem)
{
    return new T(ACriteriaItem);
}
// The operator of a condition kind; nullptr outside 0..25.
TcxFilterOperatorClass cxFilterOperatorClassOfKind(int AKind);

class TcxFilterEqualOperator : public TcxFilterOperator {
public:
    using TcxFilterOperator::TcxFilterOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override;
    unsigned AcceptedOrders() override { return 2; }
    void GetCaption(String& AText) override { AText = Translated("等于"); }
    void GetKeyword(String& AText) override { AText = "="; }
    bool UsesExpandedText() override;
};

class TcxFilterNotEqualOperator : public TcxFilterEqualOperator {
public:
    using TcxFilterEqualOperator::TcxFilterEqualOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override { return !TcxFilterEqualOperator::IsMatch(R, V); }
    unsigned AcceptedOrders() override { return 5; }
    void GetCaption(String& AText) override { AText = Translated("不等于"); }
    void GetKeyword(String& AText) override { AText = "<>"; }
};

#define CX_COMPARE_OPERATOR(Name, Caption, Keyword, Orders)                                \
    class Name : public TcxFilterOperator {                                                \
    public:                                                                                \
        using TcxFilterOperator::TcxFilterOperator;                                        \
        bool IsMatch(const Variant& R, const Variant& V) override;                        \
        unsigned AcceptedOrders() override { return Orders; }                             \
        void GetCaption(String& AText) override { AText = Translated(Caption); }          \
        void GetKeyword(String& AText) override { AText = Keyword; }                      \
    };
CX_COMPARE_OPERATOR(TcxFilterLessOperator, "小于", "<", 1)
CX_COMPARE_OPERATOR(TcxFilterLessEqualOperator, "小于等于", "<=", 3)
CX_COMPARE_OPERATOR(TcxFilterGreaterOperator, "大于", ">", 4)
CX_COMPARE_OPERATOR(TcxFilterGreaterEqualOperator, "大于等于", ">=", 6)
#undef CX_COMPARE_OPERATOR

class TcxFilterLikeOperator : public TcxFilterOperator {
public:
    using TcxFilterOperator::TcxFilterOperator;
    void AdjustDisplayValue(String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override;
    void GetCaption(String& AText) override;
    void GetKeyword(String& AText) override { AText = "LIKE"; }

protected:
    // 0 similar, 1 starts with, 2 ends with, 3 contains.
    int PatternShape() const;
};

class TcxFilterNotLikeOperator : public TcxFilterLikeOperator {
public:
    using TcxFilterLikeOperator::TcxFilterLikeOperator;
    bool IsMatch(const Variant& R, const Variant& V) override { return !TcxFilterLikeOperator::IsMatch(R, V); }
    void GetCaption(String& AText) override;
    void GetKeyword(String& AText) override { AText = "NOT LIKE"; }
};

class TcxFilterBetweenOperator : public TcxFilterOperator {
public:
    using TcxFilterOperator::TcxFilterOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    void AdjustDisplayValue(String& AText) override;
    bool FormatListValue(const Variant& AValue, String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override;
    void GetCaption(String& AText) override { AText = Translated("在...之间"); }
    void GetKeyword(String& AText) override { AText = "BETWEEN"; }
    bool TakesListValue() override { return true; }
    bool UsesExpandedText() override;
};

class TcxFilterNotBetweenOperator : public TcxFilterBetweenOperator {
public:
    using TcxFilterBetweenOperator::TcxFilterBetweenOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override { return !TcxFilterBetweenOperator::IsMatch(R, V); }
    void GetCaption(String& AText) override { AText = Translated("不在...之间"); }
    void GetKeyword(String& AText) override { AText = "NOT BETWEEN"; }
};

class TcxFilterInListOperator : public TcxFilterOperator {
public:
    using TcxFilterOperator::TcxFilterOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    void AdjustDisplayValue(String& AText) override;
    bool FormatListValue(const Variant& AValue, String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override;
    void GetCaption(String& AText) override { AText = Translated("在...之中"); }
    void GetKeyword(String& AText) override { AText = "IN"; }
    bool TakesListValue() override { return true; }
    bool UsesExpandedText() override;
};

class TcxFilterNotInListOperator : public TcxFilterInListOperator {
public:
    using TcxFilterInListOperator::TcxFilterInListOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override { return !TcxFilterInListOperator::IsMatch(R, V); }
    void GetCaption(String& AText) override { AText = Translated("不在...之中"); }
    void GetKeyword(String& AText) override { AText = "NOT IN"; }
};

// Holds for Date1 <= value < Date2. The range is taken from today's date when
// prepared, and again whenever the date has moved on since.
class TcxFilterDateOperator : public TcxFilterOperator {
public:
    using TcxFilterOperator::TcxFilterOperator;
    void ExpandFilterText(const Variant& AValue, String& AText) override;
    void AdjustDisplayValue(String& AText) override { AText.clear(); }
    void Prepare() override;
    bool IsMatch(const Variant& R, const Variant& V) override;
    void GetKeyword(String& AText) override { GetCaption(AText); }
    bool UsesExpandedText() override { return true; }

    TDateTime Date1 = 0;
    TDateTime Date2 = 0;

protected:
    // The range for today T (a whole day number).
    virtual void PrepareRange(TDateTime T) = 0;

private:
    void PrepareIfDayChanged();
    TDateTime FPreparedDay = -1e300;
};

#define CX_DATE_OPERATOR(Name, Caption)                                          \
    class Name : public TcxFilterDateOperator {                                  \
    public:                                                                      \
        using TcxFilterDateOperator::TcxFilterDateOperator;                      \
        void GetCaption(String& AText) override { AText = Translated(Caption); } \
                                                                                 \
    protected:                                                                   \
        void PrepareRange(TDateTime T) override;                                 \
    };
CX_DATE_OPERATOR(TcxFilterYesterdayOperator, "昨天")
CX_DATE_OPERATOR(TcxFilterTodayOperator, "今天")
CX_DATE_OPERATOR(TcxFilterTomorrowOperator, "明天")
CX_DATE_OPERATOR(TcxFilterLastWeekOperator, "上一周")
CX_DATE_OPERATOR(TcxFilterLastMonthOperator, "上一月")
CX_DATE_OPERATOR(TcxFilterLastYearOperator, "上一年")
CX_DATE_OPERATOR(TcxFilterThisWeekOperator, "本周")
CX_DATE_OPERATOR(TcxFilterThisMonthOperator, "本月")
CX_DATE_OPERATOR(TcxFilterThisYearOperator, "本年")
CX_DATE_OPERATOR(TcxFilterNextWeekOperator, "下一周")
CX_DATE_OPERATOR(TcxFilterNextMonthOperator, "下一月")
CX_DATE_OPERATOR(TcxFilterNextYearOperator, "下一年")
#undef CX_DATE_OPERATOR

class TcxFilterNullOperator : public TcxFilterEqualOperator {
public:
    using TcxFilterEqualOperator::TcxFilterEqualOperator;
    void AdjustDisplayValue(String& AText) override;
    bool IsMatch(const Variant& R, const Variant& V) override;
    void GetCaption(String& AText) override { AText = Translated("为空"); }
    bool IsNullTest() override { return true; }
};

class TcxFilterNotNullOperator : public TcxFilterNullOperator {
public:
    using TcxFilterNullOperator::TcxFilterNullOperator;
    bool IsMatch(const Variant& R, const Variant& V) override { return !TcxFilterNullOperator::IsMatch(R, V); }
    void GetCaption(String& AText) override { AText = Translated("不为空"); }
    void GetKeyword(String& AText) override { AText = "<>"; }
};

// ---- the tree ------------------------------------------------------------------------
class TcxCustomFilterCriteriaItem : public TObject {
public:
    explicit TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* AParent) : FParent(AParent) {}
    // A node leaves its parent as it goes.
    ~TcxCustomFilterCriteriaItem() override;
    TcxCustomFilterCriteriaItem(const TcxCustomFilterCriteriaItem&) = delete;
    TcxCustomFilterCriteriaItem& operator=(const TcxCustomFilterCriteriaItem&) = delete;

    TcxFilterCriteriaItemList* GetParent() const { return FParent; }
    virtual void ItemChanged();
    virtual TcxFilterCriteria* GetCriteria() const;
    virtual bool IsItemList() const = 0;
    virtual void ReadExtraData(TStream*) {}
    virtual void WriteData(TStream* AStream) = 0;

private:
    friend class TcxFilterCriteriaItemList;
    friend class TcxFilterCriteria;
    TcxFilterCriteriaItemList* FParent;
};

class TcxFilterCriteriaItemList : public TcxCustomFilterCriteriaItem {
public:
    TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent, TcxFilterJoinKind ABoolOperatorKind);
    ~TcxFilterCriteriaItemList() override;

    TcxFilterCriteria* GetCriteria() const override;
    bool IsItemList() const override { return true; }
    void WriteData(TStream* AStream) override;
    virtual void RemoveChild(TcxCustomFilterCriteriaItem* AItem);

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxCustomFilterCriteriaItem* GetItem(int Index) const;
    TcxFilterCriteriaItem* AddItem(TObject* AItemLink, TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                   const String& ADisplayValue);
    TcxFilterCriteriaItemList* AddItemList(TcxFilterJoinKind ABoolOperatorKind);
    TcxFilterJoinKind GetBoolOperatorKind() const { return FBoolOperatorKind; }
    void SetBoolOperatorKind(TcxFilterJoinKind Value);
    void DeleteChildren();

private:
    friend class TcxFilterCriteria;
    TcxFilterJoinKind FBoolOperatorKind;
    std::vector<TcxCustomFilterCriteriaItem*> FItems;
    TcxFilterCriteria* FCriteria = nullptr;   // the root only
};

class TcxFilterCriteriaItem : public TcxCustomFilterCriteriaItem {
public:
    TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                          TcxFilterConditionKind AOperatorKind, const Variant& AValue, const String& ADisplayValue);
    ~TcxFilterCriteriaItem() override;

    bool IsItemList() const override { return false; }
    void WriteData(TStream* AStream) override;

    // The value to test for the record AData.
    virtual void ReadRecordValue(intptr_t AData, Variant& AValue) = 0;
    // The same value when it is a plain number that is not null: True with
    // the number; False sends the record through ReadRecordValue.
    virtual bool ReadRecordNumber(intptr_t, double&) { return false; }
    // The same value when it is a text (a String value) that is not null,
    // without a copy, valid until the record changes; nullptr sends the
    // record through ReadRecordValue.
    virtual const String* ReadRecordText(intptr_t) { return nullptr; }
    // ReadRecordNumber of ACount records at once, for a pass over many:
    // AHave[i] tells whether ANumbers[i] is the number of record AData[i].
    virtual void ReadRecordNumbers(const intptr_t* AData, size_t ACount, double* ANumbers, bool* AHave);
    // ReadRecordText of ACount records at once, ATexts[i] for AData[i].
    virtual void ReadRecordTexts(const intptr_t* AData, size_t ACount, const String** ATexts);
    // The texts ReadRecordTexts would read, searched as they are read:
    // AResults[i] tells whether ASearch finds the literal in the text of
    // AData[i], equal to AAccepts. Stops at the first record with no text or
    // an empty one, ADecided the records before it. False, nothing read,
    // when the texts are only had through ReadRecordTexts.
    virtual bool SearchRecordTexts(const intptr_t*, size_t, const TcxTextContains&, bool, bool*, size_t&)
    {
        return false;
    }
    // Takes the value of the record at AIndex of a ReadRecordValues run.
    using TRecordValueSink = void (*)(void* AContext, size_t AIndex, const Variant& AValue);
    // ReadRecordValue of ACount records at once, where the values are only
    // had made (nothing stored to read directly): each record is asked once
    // and ASink gets the values in order. False, nothing read, when numbers
    // and texts are read directly instead.
    virtual bool ReadRecordValues(const intptr_t*, size_t, TRecordValueSink, void*) { return false; }
    // The values ReadRecordValues reads, as plain numbers (whole numbers of
    // at most 32 bits and finite doubles): ANumbers[i] for AData[i], read up
    // to the first value that is none, which is handed over in AOther. ARead
    // is the count of numbers read, also when the source raises halfway.
    // False, nothing read, where ReadRecordValues would answer False or the
    // run holds records it reads another way.
    virtual bool ReadMadeRecordNumbers(const intptr_t*, size_t, double*, size_t&, Variant&) { return false; }
    virtual void GetDisplayValue(String& AText);
    virtual void GetValueText(bool ADisplay, String& AText);
    virtual void GetFieldCaption(String& AText) = 0;
    // ';'-separated names for a multi-field link.
    virtual void GetFieldName(String& AText) = 0;
    virtual TcxFilterOperatorClass GetFilterOperatorClass();
    virtual TObject* GetItemLink() { return ItemLink; }
    virtual void RecreateOperator();
    virtual bool IsNullValue(const Variant& AValue);

    TcxFilterOperator* GetOperator() const { return FOperator; }
    TcxFilterConditionKind GetOperatorKind() const { return FOperatorKind; }
    const Variant& GetValue() const { return FValue; }

    TObject* ItemLink;
    String DisplayValue;

private:
    friend class TcxFilterCriteria;
    // Run by the criteria once the condition is made, so that the operator
    // it gets follows the overrides of derived conditions.
    void InitOperator();

    TcxFilterOperator* FOperator = nullptr;
    TcxFilterConditionKind FOperatorKind;
    Variant FValue;
    // The value as the criteria prepare it, kept until the criteria change.
    Variant FPreparedValue;
    uint64_t FPreparedGeneration = 0;
    // The prepared value as a number, when it is one that orders against a
    // stored number exactly as the two values would.
    double FPreparedNumber = 0;
    bool FPreparedIsNumber = false;
    // The orders the operator accepts, asked once with the value (0: none,
    // or the value is no such number).
    unsigned FPreparedOrders = 0;
    TcxFilterOperator* FPreparedOperator = nullptr;
    // IN (1) or NOT IN (2) a list of such numbers, kept sorted; 0 otherwise.
    int FPreparedSetKind = 0;
    std::vector<double> FPreparedSet;
    // The same list when its numbers are whole and close together: one bit
    // for each whole number from FPreparedSetLow.
    std::vector<uint64_t> FPreparedSetBits;
    int64_t FPreparedSetLow = 0;
    // LIKE or NOT LIKE whose pattern has no one-character wildcard and run
    // wildcards only at its ends: a plain search for the text between.
    bool FPreparedLike = false;
    bool FPreparedLikeNegated = false;
    bool FPreparedLikeAnyStart = false;
    bool FPreparedLikeAnyEnd = false;
    bool FPreparedLikeCaseless = false;
    String FPreparedLikeText;
    // The test a record gets, chosen with the prepared value.
    bool (*FPreparedTest)(TcxFilterCriteria&, TcxFilterCriteriaItem&, intptr_t) = nullptr;
};

class TcxFilterCriteria : public TPersistent {
    LORVANE_CLASS(TcxFilterCriteria, TPersistent)
public:
    TcxFilterCriteria();
    ~TcxFilterCriteria() override;
    TcxFilterCriteria(const TcxFilterCriteria&) = delete;
    TcxFilterCriteria& operator=(const TcxFilterCriteria&) = delete;

    void Assign(TPersistent* Source) override;

    TcxFilterCriteriaItemList* GetRoot() const { return FRoot; }
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    void CancelUpdate() { --FLockCount; }
    int GetLockCount() const { return FLockCount; }
    void Clear();
    void RemoveItemByItemLink(TObject* AItemLink);
    bool IsSameCriteria(TcxFilterCriteria* AOther);
    bool MatchesData(intptr_t AData);
    // MatchesData of ACount records, AResults[i] the answer for AData[i],
    // in that order. When one raises, ADone tells how many were answered.
    void MatchesDataRange(const intptr_t* AData, size_t ACount, bool* AResults, size_t& ADone);
    bool HasCriteriaData() const;

    virtual void FlushChanges();
    virtual void BooleanToFilterText(const Variant& AValue, String& AText);
    virtual void DateTimeToFilterText(const Variant& AValue, String& AText);
    virtual void DoFormatFilterTextValue(TcxFilterCriteriaItem*, const Variant&, String&) {}
    virtual void GetFilterCaption(String& AText) { BuildFilterText(true, AText); }
    virtual void BuildFilterText(bool ADisplay, String& AText);
    virtual void GetFilterText(String& AText) { BuildFilterText(false, AText); }
    virtual int GetIDByItemLink(TObject* AItemLink) = 0;
    // The condition made for AddItem; derived criteria make their own kind.
    virtual TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                              TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                              const String& ADisplayValue) = 0;
    virtual void GetItemFilterText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText);
    virtual void GetItemFieldText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText);
    virtual void GetItemOperatorText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText);
    virtual void GetItemValueText(TcxFilterCriteriaItem* AItem, bool ADisplay, String& AText);
    // nullptr for an ID that names no item.
    virtual TObject* GetItemLinkByID(int AID) = 0;
    // The list a column's filter drop-down fills; the caller owns it.
    virtual TcxFilterValueList* CreateValueList();
    virtual void PrepareOperators();
    // Leaves plain numbers and texts as they are, texts upper-cased when case
    // does not count: records holding those are decided without it.
    virtual void PrepareValue(const Variant& AValue, Variant& AResult);
    virtual void DoChanged();
    virtual void AssignEvents(TPersistent* ASource);
    virtual void AssignItems(TcxFilterCriteria* ASource);
    virtual TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                           TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                           const String& ADisplayValue);
    virtual void Changed();
    virtual TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink);
    virtual bool IsEmpty() const { return FRoot->GetCount() == 0; }
    virtual void RestoreDefaults();
    virtual bool IsNullValue(const Variant& AValue);
    // Damage (a kind out of range, a length or count beyond the stream, an
    // ID that names no item) raises "流读取错误" before anything is built;
    // a failed load leaves the criteria as they were.
    virtual void LoadFromStream(TStream* AStream);
    // Reads the layout LoadFromStream reads without taking it, refusing it
    // as LoadFromStream would except for the items it names, which need
    // not exist yet.
    void CheckStreamLayout(TStream* AStream);
    virtual void SaveToStream(TStream* AStream);
    // The published properties as a component stream, through a
    // TFilterWrapper whose Filter is these criteria. Loading runs in one
    // update bracket; a damaged stream changes nothing.
    virtual void LoadFromComponentStream(TStream* AStream);
    virtual void SaveToComponentStream(TStream* AStream);

    int MaxValueListCount = 0;
    TcxFilterCriteriaOptions GetOptions() const { return FOptions; }
    void SetOptions(TcxFilterCriteriaOptions Value);
    char32_t GetPercentWildcard() const { return FPercentWildcard; }
    void SetPercentWildcard(char32_t Value);
    char32_t GetUnderscoreWildcard() const { return FUnderscoreWildcard; }
    void SetUnderscoreWildcard(char32_t Value);
    const String& GetDateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const String& Value);
    bool SupportedLike = true;
    bool TranslateBetween = false;
    bool TranslateIn = false;
    TNotifyEvent OnChanged;

private:
    // The tree laid out flat, in the order it is evaluated: a list is
    // followed by its children. Made again whenever the criteria change.
    struct TMatchNode {
        TcxFilterCriteriaItem* Item;   // nullptr for a list
        TcxFilterJoinKind Join;
        int Count;                     // a list's children
    };
    void PrepareMatchNodes();
    [[gnu::noinline]] bool MatchesTree(intptr_t AData);
    void BuildMatchNodes(TcxFilterCriteriaItemList* AList);
    bool MatchesNodes(size_t& APos, intptr_t AData);
    bool MatchesItem(TcxFilterCriteriaItem* AItem, intptr_t AData);
    bool MatchesItemValue(TcxFilterCriteriaItem* AItem, intptr_t AData);
    bool MatchesReadValue(TcxFilterCriteriaItem* AItem, const Variant& AValue);
    bool MatchesRangeByValue(TcxFilterCriteriaItem* AItem, bool ANegated, const intptr_t* AData, size_t ACount,
                             bool* AResults, size_t& ADone);
    bool MatchesRangeByNumber(TcxFilterCriteriaItem* AItem, bool ANegated, const intptr_t* AData, size_t ACount,
                             bool* AResults, size_t& ADone);
    static bool TestOrders(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData);
    static bool TestNumberSet(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData);
    static bool TestLike(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData);
    static bool TestContains(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData);
    static bool TestValue(TcxFilterCriteria& ACriteria, TcxFilterCriteriaItem& AItem, intptr_t AData);
    void PrepareItem(TcxFilterCriteriaItem* AItem);
    void PrepareNumberSet(TcxFilterCriteriaItem* AItem);
    void PrepareLike(TcxFilterCriteriaItem* AItem);
    void ListText(TcxFilterCriteriaItemList* AList, bool ADisplay, String& AText);

    TcxFilterCriteriaItemList* FRoot;
    uint64_t FGeneration = 1;   // moves on with every change
    std::vector<TMatchNode> FMatchNodes;
    uint64_t FMatchNodesGeneration = 0;
    TcxFilterCriteriaItem* FMatchSingle = nullptr;   // the one condition, when not negated
    int FLockCount = 0;
    bool FChangePending = false;
    TcxFilterCriteriaOptions FOptions;
    char32_t FPercentWildcard = U'%';
    char32_t FUnderscoreWildcard = U'_';
    String FDateTimeFormat;
};

// Carries criteria into a component stream as its published Filter: the
// criteria are not a component themselves.
class TFilterWrapper : public TComponent {
    LORVANE_CLASS(TFilterWrapper, TComponent)
public:
    explicit TFilterWrapper(TComponent* AOwner) : TComponent(AOwner) {}
    TcxFilterCriteria* GetFilter() const { return FFilter; }
    void SetFilter(TcxFilterCriteria* Value) { FFilter = Value; }

private:
    TcxFilterCriteria* FFilter = nullptr;   // not owned
};
