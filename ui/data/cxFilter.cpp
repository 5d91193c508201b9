/*
 * Implements the conditions of a data filter: an operator tests a record value, writes its filter
 * text and adapts its display text. FormatFilterValue turns a value into filter text, and the
 * range and list operators take arrays over through FormatListValue, which calls back for the
 * single elements. ExpandFilterText instead spells a condition out as plain comparisons, with
 * UsesExpandedText signalling when that form is wanted; the negated operators wrap the positive
 * text in NOT. Date operators work from a cached range, Date1 up to but excluding Date2, which is
 * refreshed for the current day before use. cxFilterOperatorClassOfKind maps a condition kind to
 * the function creating its operator.
 */
#include "ui/data/cxFilter.h"

#include <memory>

#include "platform/classes/Streams.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxDataUtils.h"
#include "ui/data/cxLike.h"
#include "ui/data/cxVariants.h"

// ---- texts --------------------------------------------------------------------------

void TranslateFilterText(const String& AText, String& AResult) { AResult = cxDataText(AText); }

String TranslatedFilterText(const String& AText)
{
    String result;
    TranslateFilterText(AText, result);
    return result;
}

namespace {

[[noreturn]] void RaiseNotArray() { throw EVariantError("Invalid variant operation"); }

}  // namespace

// A null shows as a translated word, whereas FormatFilterValue writes NULL: this text is for
// reading, not for the filter expression.
String ValueDisplayText(const Variant& AValue)
{
    if (VarIsNull(AValue)) return TranslatedFilterText("空");
    return VarToStr(AValue);
}

// APos is 1-based and moves past the separator, so callers loop while APos is within the text. For
// "a;b" the first call yields "a" and sets APos to 3, the second yields "b" and sets it to 5,
// which ends the loop. An empty piece between two separators is returned as an empty item, but a
// trailing separator adds none, since APos is then already past the end.
void ExtractValueListItem(const String& AText, int& APos, String& AItem)
{
    // A position before or past the text is clamped, so that substr cannot throw and reading on at
    // the end yields empty items.
    size_t start = APos > 0 ? static_cast<size_t>(APos - 1) : 0;
    if (start > AText.size()) start = AText.size();
    size_t end = AText.find(';', start);
    if (end == String::npos) end = AText.size();
    AItem = Trim(AText.substr(start, end - start));
    APos = static_cast<int>(end) + 2;
}

void ExtractFieldNameItem(const String& AText, int& APos, String& AItem) { ExtractValueListItem(AText, APos, AItem); }

// The bounds stay strings and anything after the second item is ignored. Without a separator the
// upper bound is an empty string, so the result still has two elements.
void ParseRangeText(const String& AText, Variant& ARange)
{
    int pos = 1;
    String low, high;
    ExtractValueListItem(AText, pos, low);
    if (pos <= static_cast<int>(AText.size())) ExtractValueListItem(AText, pos, high);
    ARange = VarBetweenArrayCreate(Variant(low), Variant(high));
}

// An empty text leaves AList unassigned rather than an empty array, so callers must test
// VarIsArray before reading elements.
void ParseListText(const String& AText, Variant& AList)
{
    AList = Unassigned();
    int pos = 1;
    while (pos <= static_cast<int>(AText.size())) {
        String item;
        ExtractValueListItem(AText, pos, item);
        // The first item creates the array; later ones can then be appended to it.
        if (VarIsArray(AList))
            VarListArrayAdd(AList, Variant(item));
        else
            AList = VarListArrayCreate(Variant(item));
    }
}

String RangeDisplayText(const Variant& ARange)
{
    return ValueDisplayText(ARange[0]) + " " + TranslatedFilterText("并且") + " " + ValueDisplayText(ARange[1]);
}

String ListDisplayText(const Variant& AList)
{
    String text = "(";
    for (int i = VarArrayLowBound(AList, 1); i <= VarArrayHighBound(AList, 1); ++i) {
        if (i > VarArrayLowBound(AList, 1)) text += ", ";
        text += ValueDisplayText(AList[i]);
    }
    return text + ")";
}

// ---- operators ------------------------------------------------------------------------

TcxFilterCriteria* TcxFilterOperator::GetCriteria() const { return FCriteriaItem->GetCriteria(); }

String TcxFilterOperator::FieldName() const
{
    String name;
    FCriteriaItem->GetFieldName(name);
    return name;
}

String TcxFilterOperator::Translated(const char* AText) const { return TranslatedFilterText(AText); }

// Arrays go to FormatListValue first. When it accepts one it has already called this method for
// each element, so the early return keeps DoFormatFilterTextValue from running again on the joined
// text.
void TcxFilterOperator::FormatFilterValue(const Variant& AValue, String& AText)
{
    if (FormatListValue(AValue, AText)) return;
    TVarType type = AValue.Target().VarType();
    if (type == varNull) {
        AText = "NULL";
    } else if (IsDateVarType(type)) {
        String date;
        GetCriteria()->DateTimeToFilterText(AValue, date);
        // DateTimeToFilterText supplies the bare date; the quotes are added here.
        AText = "'" + date + "'";
    } else if (type == varString || type == varOleStr) {
        AText = QuotedStr(AValue.AsString());
    } else if (type == varBoolean) {
        GetCriteria()->BooleanToFilterText(AValue, AText);
    } else {
        AText = VarToStr(AValue);
    }
    GetCriteria()->DoFormatFilterTextValue(FCriteriaItem, AValue, AText);
}

// Equal on several fields at once: the names are ';'-separated, one value each.
void TcxFilterEqualOperator::ExpandFilterText(const Variant& AValue, String& AText)
{
    // The values drive the loop, so the field name must list at least as many names as there are
    // values. Names "A;B" with the values 1 and 2 give "(A = 1) AND (B = 2)".
    String names = FieldName();
    AText.clear();
    int pos = 1;
    for (int i = VarArrayLowBound(AValue, 1); i <= VarArrayHighBound(AValue, 1); ++i) {
        String name, value;
        ExtractFieldNameItem(names, pos, name);
        FormatFilterValue(AValue[i], value);
        if (!AText.empty()) AText += " AND ";
        AText += "(" + name + " = " + value + ")";
    }
}

bool TcxFilterEqualOperator::IsMatch(const Variant& R, const Variant& V) { return CompareVariants(R, V) == 0; }
// An array holds one value per field, which a single comparison cannot express.
bool TcxFilterEqualOperator::UsesExpandedText() { return VarIsArray(GetCriteriaItem()->GetValue()); }

void TcxFilterNotEqualOperator::ExpandFilterText(const Variant& AValue, String& AText)
{
    // NOT encloses the whole conjunction: a record passes as soon as one of the fields differs,
    // not only when all do.
    TcxFilterEqualOperator::ExpandFilterText(AValue, AText);
    AText = "NOT (" + AText + ")";
}

bool TcxFilterLessOperator::IsMatch(const Variant& R, const Variant& V) { return CompareVariants(R, V) < 0; }
bool TcxFilterLessEqualOperator::IsMatch(const Variant& R, const Variant& V) { return CompareVariants(R, V) <= 0; }
bool TcxFilterGreaterOperator::IsMatch(const Variant& R, const Variant& V) { return CompareVariants(R, V) > 0; }
bool TcxFilterGreaterEqualOperator::IsMatch(const Variant& R, const Variant& V)
{
    return CompareVariants(R, V) >= 0;
}

// Strips a local copy, so the stored value keeps its wildcards. The result indexes the caption
// tables below without a check, so it must stay within 0 to 3 and agree with their order.
int TcxFilterLikeOperator::PatternShape() const
{
    String pattern = VarToStr(GetCriteriaItem()->GetValue());
    return StripEndWildcards(pattern, GetCriteria()->GetPercentWildcard());
}

void TcxFilterLikeOperator::AdjustDisplayValue(String& AText)
{
    // With operator descriptions shown, the caption already says "begins with" or "contains", so
    // the end wildcards would repeat it.
    if (GetCriteria()->GetOptions().Contains(fcoShowOperatorDescription))
        StripEndWildcards(AText, GetCriteria()->GetPercentWildcard());
}

bool TcxFilterLikeOperator::IsMatch(const Variant& R, const Variant& V)
{
    TcxFilterCriteria* criteria = GetCriteria();
    return TextMatchesLike(VarToStr(R), VarToStr(V), criteria->GetPercentWildcard(),
                           criteria->GetUnderscoreWildcard());
}

void TcxFilterLikeOperator::GetCaption(String& AText)
{
    // The order follows PatternShape: like, begins with, ends with, contains. The negated table
    // below must keep the same order.
    static const char* captions[] = {"相似", "起始于", "结束于", "包含"};
    AText = Translated(captions[PatternShape()]);
}

void TcxFilterNotLikeOperator::GetCaption(String& AText)
{
    static const char* captions[] = {"不相似", "不起始于", "不结束于", "不包含"};
    AText = Translated(captions[PatternShape()]);
}

// Both bounds are inclusive, as in IsMatch. For field F and the bounds 1 and 5 the text is "(F >=
// 1) AND (F <= 5)". A value that is not an array raises an error.
void TcxFilterBetweenOperator::ExpandFilterText(const Variant& AValue, String& AText)
{
    if (!VarIsArray(AValue)) RaiseNotArray();
    String f = FieldName(), low, high;
    FormatFilterValue(AValue[0], low);
    FormatFilterValue(AValue[1], high);
    AText = "(" + f + " >= " + low + ") AND (" + f + " <= " + high + ")";
}

void TcxFilterBetweenOperator::AdjustDisplayValue(String& AText)
{
    // The incoming text is the edited form, such as "1;5"; it is parsed again to put the
    // translated word between the bounds.
    Variant range;
    ParseRangeText(AText, range);
    AText = RangeDisplayText(range);
}

bool TcxFilterBetweenOperator::FormatListValue(const Variant& AValue, String& AText)
{
    // Returning false sends a single value, including each bound formatted below, down the scalar
    // path of FormatFilterValue; this is what ends the recursion.
    if (!VarIsArray(AValue)) return false;
    String low, high;
    FormatFilterValue(AValue[0], low);
    FormatFilterValue(AValue[1], high);
    AText = low + " AND " + high;
    return true;
}

bool TcxFilterBetweenOperator::IsMatch(const Variant& R, const Variant& V)
{
    if (!VarIsArray(V)) RaiseNotArray();
    return CompareVariants(V[0], R) <= 0 && CompareVariants(R, V[1]) <= 0;
}

bool TcxFilterBetweenOperator::UsesExpandedText() { return GetCriteria()->TranslateBetween; }

void TcxFilterNotBetweenOperator::ExpandFilterText(const Variant& AValue, String& AText)
{
    TcxFilterBetweenOperator::ExpandFilterText(AValue, AText);
    AText = "NOT (" + AText + ")";
}

void TcxFilterInListOperator::ExpandFilterText(const Variant& AValue, String& AText)
{
    // Each element becomes its own equality, joined by OR: F with 1 and 2 gives "(F = 1) OR (F =
    // 2)".
    if (!VarIsArray(AValue)) RaiseNotArray();
    String f = FieldName();
    AText.clear();
    for (int i = VarArrayLowBound(AValue, 1); i <= VarArrayHighBound(AValue, 1); ++i) {
        String x;
        FormatFilterValue(AValue[i], x);
        if (i > VarArrayLowBound(AValue, 1)) AText += " OR ";
        AText += "(" + f + " = " + x + ")";
    }
}

// A text that lists nothing shows as nothing.
void TcxFilterInListOperator::AdjustDisplayValue(String& AText)
{
    Variant list;
    ParseListText(AText, list);
    AText = VarIsArray(list) ? ListDisplayText(list) : String();
}

// Builds the compact form, such as "(1, 2)", with each element quoted or converted by
// FormatFilterValue according to its own type.
bool TcxFilterInListOperator::FormatListValue(const Variant& AValue, String& AText)
{
    if (!VarIsArray(AValue)) return false;
    AText = "(";
    for (int i = VarArrayLowBound(AValue, 1); i <= VarArrayHighBound(AValue, 1); ++i) {
        String x;
        FormatFilterValue(AValue[i], x);
        if (i > VarArrayLowBound(AValue, 1)) AText += ", ";
        AText += x;
    }
    AText += ")";
    return true;
}

bool TcxFilterInListOperator::IsMatch(const Variant& R, const Variant& V)
{
    if (!VarIsArray(V)) RaiseNotArray();
    // Scans until the first equal element; an array without elements matches nothing.
    for (int i = VarArrayLowBound(V, 1); i <= VarArrayHighBound(V, 1); ++i)
        if (V[i] == R) return true;
    return false;
}

bool TcxFilterInListOperator::UsesExpandedText() { return GetCriteria()->TranslateIn; }

void TcxFilterNotInListOperator::ExpandFilterText(const Variant& AValue, String& AText)
{
    TcxFilterInListOperator::ExpandFilterText(AValue, AText);
    AText = "NOT (" + AText + ")";
}

// The value is ignored, since the condition depends on the current day alone. The upper comparison
// is strict because Date2 is the first moment after the range, so times late on the last day still
// count.
void TcxFilterDateOperator::ExpandFilterText(const Variant&, String& AText)
{
    PrepareIfDayChanged();
    String f = FieldName(), d1, d2;
    FormatFilterValue(VarFromDateTime(Date1), d1);
    FormatFilterValue(VarFromDateTime(Date2), d2);
    AText = "(" + f + " >= " + d1 + ") AND (" + f + " < " + d2 + ")";
}

// Remembers the day the range was computed for, then lets the derived operator fill Date1 and
// Date2 from it.
void TcxFilterDateOperator::Prepare()
{
    FPreparedDay = TruncDate(Date());
    PrepareRange(FPreparedDay);
}

void TcxFilterDateOperator::PrepareIfDayChanged()
{
    if (TruncDate(Date()) != FPreparedDay) Prepare();
}

// A filter on today that stays set past midnight means the new day.
bool TcxFilterDateOperator::IsMatch(const Variant& R, const Variant&)
{
    // The refresh must come before the comparison, or the range of an earlier day would be used.
    // Nulls are rejected explicitly so that the outcome does not hang on how a null orders against
    // a date.
    PrepareIfDayChanged();
    if (GetCriteriaItem()->IsNullValue(R)) return false;
    return VarFromDateTime(Date1) <= R && R < VarFromDateTime(Date2);
}

namespace {

TDateTime MonthStart(TDateTime T, int Months)
{
    int y, m, d;
    DecodeDate(T, y, m, d);
    // Counting months from zero lets an offset cross a year boundary. January 2024 with -1 gives
    // 2024 * 12 + 0 - 1 = 24287, which divides into year 2023 and remainder 11, so December 2023.
    int index = y * 12 + (m - 1) + Months;
    return EncodeDate(index / 12, index % 12 + 1, 1);
}

TDateTime YearStart(TDateTime T, int Years)
{
    int y, m, d;
    DecodeDate(T, y, m, d);
    return EncodeDate(y + Years, 1, 1);
}

}  // namespace

// T is the current day without a time. Each range ends where the following one starts, so
// yesterday, today and tomorrow neither overlap nor leave a gap; weeks, months and years follow
// the same rule.
void TcxFilterYesterdayOperator::PrepareRange(TDateTime T) { Date1 = T - 1; Date2 = T; }
void TcxFilterTodayOperator::PrepareRange(TDateTime T) { Date1 = T; Date2 = T + 1; }
void TcxFilterTomorrowOperator::PrepareRange(TDateTime T) { Date1 = T + 1; Date2 = T + 2; }
// Weeks begin on the locale's first day. If that is Monday and T is a Wednesday, WeekStart is T -
// 2, and last week runs from T - 9 up to T - 2.
void TcxFilterLastWeekOperator::PrepareRange(TDateTime T) { Date1 = WeekStart(T) - 7; Date2 = WeekStart(T); }
void TcxFilterThisWeekOperator::PrepareRange(TDateTime T) { Date1 = WeekStart(T); Date2 = WeekStart(T) + 7; }
void TcxFilterNextWeekOperator::PrepareRange(TDateTime T) { Date1 = WeekStart(T) + 7; Date2 = WeekStart(T) + 14; }
void TcxFilterLastMonthOperator::PrepareRange(TDateTime T) { Date1 = MonthStart(T, -1); Date2 = MonthStart(T, 0); }
void TcxFilterThisMonthOperator::PrepareRange(TDateTime T) { Date1 = MonthStart(T, 0); Date2 = MonthStart(T, 1); }
void TcxFilterNextMonthOperator::PrepareRange(TDateTime T) { Date1 = MonthStart(T, 1); Date2 = MonthStart(T, 2); }
void TcxFilterLastYearOperator::PrepareRange(TDateTime T) { Date1 = YearStart(T, -1); Date2 = YearStart(T, 0); }
void TcxFilterThisYearOperator::PrepareRange(TDateTime T) { Date1 = YearStart(T, 0); Date2 = YearStart(T, 1); }
void TcxFilterNextYearOperator::PrepareRange(TDateTime T) { Date1 = YearStart(T, 1); Date2 = YearStart(T, 2); }

void TcxFilterNullOperator::AdjustDisplayValue(String& AText)
{
    // The operator's description already says everything here, so no value is shown beside it.
    if (GetCriteria()->GetOptions().Contains(fcoShowOperatorDescription)) AText.clear();
}

bool TcxFilterNullOperator::IsMatch(const Variant& R, const Variant&) { return GetCriteriaItem()->IsNullValue(R); }

// The kind is used directly as the index, so the table must list the operators in the numeric
// order of the kinds. The date entries go by last, this and next, unlike the definitions above. A
// kind out of range yields nullptr, which the caller must check before creating an operator.
TcxFilterOperatorClass cxFilterOperatorClassOfKind(int AKind)
{
    static const TcxFilterOperatorClass classes[cxFilterConditionKindCount] = {
        cxCreateFilterOperator<TcxFilterEqualOperator>, cxCreateFilterOperator<TcxFilterNotEqualOperator>,
        cxCreateFilterOperator<TcxFilterLessOperator>, cxCreateFilterOperator<TcxFilterLessEqualOperator>,
        cxCreateFilterOperator<TcxFilterGreaterOperator>, cxCreateFilterOperator<TcxFilterGreaterEqualOperator>,
        cxCreateFilterOperator<TcxFilterLikeOperator>, cxCreateFilterOperator<TcxFilterNotLikeOperator>,
        cxCreateFilterOperator<TcxFilterBetweenOperator>, cxCreateFilterOperator<TcxFilterNotBetweenOperator>,
        cxCreateFilterOperator<TcxFilterInListOperator>, cxCreateFilterOperator<TcxFilterNotInListOperator>,
        cxCreateFilterOperator<TcxFilterYesterdayOperator>, cxCreateFilterOperator<TcxFilterTodayOperator>,
        cxCreateFilterOperator<TcxFilterTomorrowOperator>, cxCreateFilterOperator<TcxFilterLastWeekOperator>,
        cxCreateFilterOperator<TcxFilterLastMonthOperator>, cxCreateFilterOperator<TcxFilterLastYearOperator>,
        cxCreateFilterOperator<TcxFilterThisWeekOperator>, cxCreateFilterOperator<TcxFilterThisMonthOperator>,
        cxCreateFilterOperator<TcxFilterThisYearOperator>, cxCreateFilterOperator<TcxFilterNextWeekOperator>,
        cxCreateFilterOperator<TcxFilterNextMonthOperator>, cxCreateFilterOperator<TcxFilterNextYearOperator>,
        cxCreateFilterOperator<TcxFilterNullOperator>, cxCreateFilterOperator<TcxFilterNotNullOperator>,
    };
    if (AKind < 0 || AKind >= cxFilterConditionKindCount) return nullptr;
    return classes[AKind];
}
