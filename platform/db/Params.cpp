/*
 * Holds the parameters of an SQL text and turns the text into the form with "?" places. ParseSQL
 * finds the named places and, on request, rebuilds the collection from them; callers then fill
 * values by name, by index or from fields. A parameter carries a value, a data type and a Bound
 * flag, and its type is settled by a typed setter, by a field or, failing both, by the kind of the
 * first real value it is given. The collection owns its parameters, so pointers it hands out last
 * only until the parameter is removed or the collection is cleared, reassigned or rebuilt.
 */
#include "platform/db/Params.h"

#include <cctype>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

// ---- TParam ---------------------------------------------------------------------

TParam::TParam(TParams* Owner, const String& AName, TFieldType ADataType, TParamType AParamType)
    : Name(AName), DataType(ADataType), ParamType(AParamType), FOwner(Owner), FValue(Null())
{
}

void TParam::SetValue(const Variant& Value)
{
    FValue = Value;
    // Null counts as bound, since it is a value in its own right; an empty variant means that
    // nothing was given and unbinds the parameter.
    Bound = !VarIsEmpty(Value);
    // A type once known is kept whatever kind of value follows, and null or empty tells nothing to
    // derive one from.
    if (DataType != ftUnknown || VarIsNull(Value) || VarIsEmpty(Value)) return;
    switch (VarType(Value) & varTypeMask) {
    case varSmallint: case varShortInt: case varByte: DataType = ftSmallint; break;
    case varInteger: case varWord: case varLongWord: DataType = ftInteger; break;
    case varInt64: DataType = ftLargeint; break;
    case varSingle: case varDouble: DataType = ftFloat; break;
    case varCurrency: DataType = ftCurrency; break;
    case varDate: DataType = ftDateTime; break;
    case varBoolean: DataType = ftBoolean; break;
    case varString: case varOleStr: DataType = ftString; break;
    default: DataType = ftUnknown; break;
    }
}

bool TParam::IsNull() const { return VarIsNull(FValue) || VarIsEmpty(FValue); }

// Type, direction and Bound stay as they were, so a later SetValue keeps the old type.
void TParam::Clear() { FValue = Null(); }

// Null and empty read as empty text, 0 or False here and in the getters below; only IsNull tells
// them from a real value of that kind.
String TParam::GetAsString() const { return IsNull() ? String() : FValue.AsString(); }
int TParam::GetAsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
double TParam::GetAsFloat() const { return IsNull() ? 0.0 : FValue.AsDouble(); }
TDateTime TParam::GetAsDateTime() const { return IsNull() ? 0.0 : FValue.AsDateTime(); }
bool TParam::GetAsBoolean() const { return !IsNull() && FValue.AsBoolean(); }

namespace {
void Put(TParam& P, TFieldType Type, const Variant& Value)
{
    // The type must be set before the value, or SetValue would derive it: a date and a time would
    // both become ftDateTime, a memo or blob ftString.
    P.DataType = Type;
    P.SetValue(Value);
}
}  // namespace

void TParam::SetAsString(const String& Value) { Put(*this, ftString, Variant(Value)); }
void TParam::SetAsInteger(int Value) { Put(*this, ftInteger, Variant(Value)); }
void TParam::SetAsFloat(double Value) { Put(*this, ftFloat, Variant(Value)); }
void TParam::SetAsCurrency(double Value) { Put(*this, ftCurrency, Variant(Value)); }
void TParam::SetAsDateTime(TDateTime Value) { Put(*this, ftDateTime, VarFromDateTime(Value)); }
void TParam::SetAsDate(TDateTime Value) { Put(*this, ftDate, VarFromDateTime(Value)); }
void TParam::SetAsTime(TDateTime Value) { Put(*this, ftTime, VarFromDateTime(Value)); }
void TParam::SetAsBoolean(bool Value) { Put(*this, ftBoolean, Variant(Value)); }
void TParam::SetAsMemo(const String& Value) { Put(*this, ftMemo, Variant(Value)); }
void TParam::SetAsBlob(const String& Value) { Put(*this, ftBlob, Variant(Value)); }

void TParam::AssignField(TField* Field)
{
    if (!Field) return;
    AssignFieldValue(Field, Field->GetAsVariant());
    if (Name.empty()) Name = Field->GetFieldName();
}

void TParam::AssignFieldValue(TField* Field, const Variant& Value)
{
    if (!Field) return;
    // An auto-increment type belongs to the table's column; the parameter just carries its number,
    // so it becomes ftInteger. A type already set wins over the field's.
    if (DataType == ftUnknown) DataType = Field->GetDataType() == ftAutoInc ? ftInteger : Field->GetDataType();
    FValue = Value;
    Bound = true;
}

// FOwner is left alone: the parameter takes over the content but stays in its own collection.
void TParam::Assign(const TParam& Source)
{
    Name = Source.Name;
    DataType = Source.DataType;
    ParamType = Source.ParamType;
    Bound = Source.Bound;
    FValue = Source.FValue;
}

// ---- TParams --------------------------------------------------------------------

TParams::~TParams() = default;

TParam* TParams::CreateParam(TFieldType DataType, const String& Name, TParamType ParamType)
{
    // Each parameter is its own heap object, so the returned pointer survives growth of the
    // vector.
    FItems.push_back(std::make_unique<TParam>(this, Name, DataType, ParamType));
    return FItems.back().get();
}

TParam* TParams::AddParam(std::unique_ptr<TParam> Param)
{
    // Param must not be null. Its name is not checked against those present; with duplicates,
    // FindParam answers the earliest.
    Param->FOwner = this;
    FItems.push_back(std::move(Param));
    return FItems.back().get();
}

void TParams::RemoveParam(TParam* Param)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (it->get() == Param) {
            // This destroys the parameter, so the caller's pointer is dead afterwards. A parameter
            // not in the list is ignored.
            FItems.erase(it);
            return;
        }
}

void TParams::Clear() { FItems.clear(); }

TParam* TParams::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FItems[static_cast<std::size_t>(Index)].get();
}

TParam* TParams::FindParam(const String& Name) const
{
    for (const auto& p : FItems)
        if (AnsiSameText(p->Name, Name)) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const String& Name) const
{
    TParam* p = FindParam(Name);
    // The cast gives null when the owner is absent or is no component, and the error is then
    // raised without one.
    if (!p) DatabaseErrorFmt(SParameterNotFound, {Name}, dynamic_cast<TComponent*>(FOwner));
    return p;
}

bool TParams::IsEqual(const TParams& Other) const
{
    if (Count() != Other.Count()) return false;
    for (int i = 0; i < Count(); ++i) {
        const TParam* a = Items(i);
        const TParam* b = Other.Items(i);
        // Parameters are compared by position, so the same set in another order is unequal.
        if (a->Name != b->Name || a->DataType != b->DataType || a->ParamType != b->ParamType ||
            !(a->GetValue() == b->GetValue()))
            return false;
    }
    return true;
}

void TParams::Assign(const TParams& Source)
{
    // Without this, Clear would destroy the source before it is copied.
    if (&Source == this) return;
    Clear();
    for (const auto& p : Source.FItems) CreateParam(ftUnknown, String(), ptUnknown)->Assign(*p);
}

void TParams::AssignValues(const TParams& Source)
{
    // Assign also brings over type, direction and Bound. Parameters that lack a namesake in Source
    // keep theirs, and none are added.
    for (const auto& p : Source.FItems)
        if (TParam* mine = FindParam(p->Name)) mine->Assign(*p);
}

String TParams::GetParamNames() const
{
    String names;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (i) names += ";";
        names += FItems[i]->Name;
    }
    return names;
}

Variant TParams::GetParamValues(const String& ParamName) const
{
    std::vector<String> names = SplitFieldNames(ParamName);
    // A single name gives the bare value; several, such as "A;B", give an array with one element
    // per name in the order asked.
    if (names.size() == 1) return ParamByName(names[0])->GetValue();
    std::vector<Variant> values;
    for (const String& n : names) values.push_back(ParamByName(n)->GetValue());
    return VarArrayOf(values);
}

void TParams::SetParamValues(const String& ParamName, const Variant& Value)
{
    std::vector<String> names = SplitFieldNames(ParamName);
    if (names.size() == 1) {
        ParamByName(names[0])->SetValue(Value);
        return;
    }
    // Element 0 goes to the first name, element 1 to the second, so Value must be an array with an
    // element for every name.
    for (std::size_t i = 0; i < names.size(); ++i) ParamByName(names[i])->SetValue(Value[static_cast<int>(i)]);
}

namespace {
// Characters that end a parameter name written without quotes.
bool EndsName(unsigned char c)
{
    // Blanks, tabs, line breaks and other control characters end a name. A dot does not, so ":a.b"
    // is one name. The unsigned type keeps UTF-8 bytes from 0x80 up out of this test.
    if (c <= ' ') return true;
    switch (c) {
    case ',': case ';': case ')': case '(': case '=': case '<': case '>': case '+': case '-':
    case '*': case '/': case '\\': case '|': case '&': case '%': case '^': case '!': case '~':
    case '\'': case '"': case '[': case ']': case '{': case '}': case ':': case '#': case '`':
        return true;
    default:
        return false;
    }
}
}  // namespace

String TParams::ParseSQL(const String& SQL, bool DoCreate)
{
    String result;
    std::vector<String> names;
    const std::size_t n = SQL.size();
    std::size_t i = 0;
    while (i < n) {
        char c = SQL[i];
        if (c == '\'' || c == '"' || c == '[') {
            // Quoted texts and bracketed names pass unchanged; a doubled quote stays inside.
            char close = c == '[' ? ']' : c;
            std::size_t j = i + 1;
            while (j < n) {
                if (SQL[j] == close) {
                    // In 'it''s' the two middle quotes are stepped over together, so the text ends
                    // at the last one.
                    if (close != ']' && j + 1 < n && SQL[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote takes the whole rest of the text, unchanged.
            std::size_t end = j < n ? j + 1 : n;
            result.append(SQL, i, end - i);
            i = end;
            continue;
        }
        // Both colons are consumed at once; otherwise the second one in "x::int" would start a
        // parameter named int.
        if (c == ':' && i + 1 < n && SQL[i + 1] == ':') {
            result += "::";
            i += 2;
            continue;
        }
        if (c == ':' && i + 1 < n) {
            String name;
            std::size_t j = i + 1;
            if (SQL[j] == '"') {
                std::size_t close = SQL.find('"', j + 1);
                if (close == String::npos) close = n;
                name = SQL.substr(j + 1, close - j - 1);
                j = close < n ? close + 1 : n;
            } else {
                // A name starts with a letter: "10:30:00" in a date literal is no parameter.
                unsigned char first = static_cast<unsigned char>(SQL[j]);
                // If the first character does not qualify, j stays put and the name comes out
                // empty, so the colon is copied below as plain text.
                if (std::isalpha(first) || first == '_' || first >= 0x80)
                    while (j < n && !EndsName(static_cast<unsigned char>(SQL[j]))) ++j;
                name = SQL.substr(i + 1, j - i - 1);
            }
            if (!name.empty()) {
                names.push_back(name);
                result += "?";
                i = j;
                continue;
            }
        }
        result += c;
        ++i;
    }
    if (DoCreate) {
        Clear();
        // The lookup ignores case: "a = :id OR b = :ID" gives "a = ? OR b = ?" but one parameter,
        // id. There can thus be fewer parameters than "?" places.
        for (const String& name : names)
            if (!FindParam(name)) CreateParam(ftUnknown, name, ptInput);
    }
    return result;
}
