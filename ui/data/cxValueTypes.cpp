// The value types: how each kind of value sits in a record buffer, converts,
// compares and streams.

#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/classes/Streams.h"
#include "platform/ole/FMTBcd.h"
#include "platform/ole/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxVariants.h"

namespace {

// Value parts sit at any byte offset of a buffer: read and write them by copy.
template <typename T>
T Get(const uint8_t* P)
{
    T v;
    std::memcpy(&v, P, sizeof v);
    return v;
}

template <typename T>
void Put(uint8_t* P, T V)
{
    std::memcpy(P, &V, sizeof V);
}

// A NaN comes after every number and equals another NaN, where the sort
// keys put it: a comparison that called NaN equal to every number would
// order no list consistently, and a sort or binary search over one could
// go astray.
template <typename T>
int Order(T A, T B)
{
    if constexpr (std::is_floating_point_v<T>) {
        // Only a NaN differs from itself.
        const bool nanA = A != A, nanB = B != B;
        if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
    }
    // Yields -1, 0 or 1 without a subtraction of the values, which could overflow for wide
    // integers: 2 against 5 gives 0 - 1.
    return (B < A) - (A < B);
}

// The slot holds a plain pointer to a String on the heap, or null for no text. Its bytes must be
// one or the other before any of these helpers run, since they follow whatever pointer they find.
String* HeapText(const uint8_t* P) { return Get<String*>(P); }

String& EnsureHeapText(uint8_t* P)
{
    // A String already there is reused, so a slot owns at most one; it lives until FreeHeapText.
    String* s = HeapText(P);
    if (!s) {
        s = new String;
        Put(P, s);
    }
    return *s;
}

void FreeHeapText(uint8_t* P)
{
    delete HeapText(P);
    // With the slot nulled, a second free does nothing and a later read finds no text.
    Put<String*>(P, nullptr);
}

// A resolved indirect value part is the heap object itself.
int CompareResolvedNil(const void* P1, const void* P2)
{
    // Callers come here only when at least one side is null. Null sorts before any value, and two
    // nulls are equal.
    if (!P1 && !P2) return 0;
    return P1 ? 1 : -1;
}

// The first unit of a code point's UTF-16 form: supplementary characters
// (surrogate pairs) sort below U+E000..U+FFFF by code units.
char32_t FirstUtf16Unit(char32_t C) { return C < 0x10000 ? C : 0xD800 + ((C - 0x10000) >> 10); }

// U+1F600 starts with the unit 0xD83D and so sorts before U+FF01, although its code point is
// higher. Sorting by UTF-8 bytes would put them the other way round.
int CompareUtf16Order(const String& A, const String& B)
{
    size_t i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        char32_t a = rtl_utf8::Next(A, i), b = rtl_utf8::Next(B, j);
        if (a == b) continue;
        char32_t ua = FirstUtf16Unit(a), ub = FirstUtf16Unit(b);
        // Two supplementary characters can share their first unit; their code points then order
        // them as the second units would.
        return ua != ub ? Order(ua, ub) : Order(a, b);
    }
    // One text has run out, so the one with bytes left is the greater; if neither has any, they
    // are equal.
    return Order(A.size() - i != 0, B.size() - j != 0);
}

}  // namespace

// ---- the base ---------------------------------------------------------------------

void TcxValueType::FreeText(uint8_t* P) const { FreeHeapText(P); }
// A stored empty text still counts as text; only a null slot means there is none.
bool TcxValueType::HasText(const uint8_t* P) const { return HeapText(P) != nullptr; }
void TcxValueType::LoadValue(const uint8_t*, Variant& V) const { V = Null(); }

String TcxValueType::FormatValue(const uint8_t* P) const
{
    // Formats by way of the Variant that the type's own LoadValue makes. A value that cannot be
    // turned into text shows as empty instead of raising.
    Variant v;
    LoadValue(P, v);
    try {
        return VarToStr(v);
    } catch (const EVariantError&) {
        return String();
    }
}

String TcxValueType::LoadText(const uint8_t* P) const
{
    String* s = HeapText(P);
    return s ? *s : String();
}

// Reads what StreamOutValue wrote, so a type that overrides one of the two with another format
// must override the other as well.
void TcxValueType::StreamInValue(uint8_t* P, TStream* AStream) const { StoreValue(P, StreamReadVariant(AStream)); }
void TcxValueType::StreamInText(uint8_t* P, TStream* AStream) const { StoreText(P, StreamReadText(AStream)); }
void TcxValueType::StoreText(uint8_t* P, const String& AText) const { EnsureHeapText(P) = AText; }
void TcxValueType::StoreText(uint8_t* P, String&& AText) const { EnsureHeapText(P) = std::move(AText); }

void TcxValueType::StreamOutValue(const uint8_t* P, TStream* AStream) const
{
    Variant v;
    LoadValue(P, v);
    StreamWriteVariant(AStream, v);
}

void TcxValueType::StreamOutText(const uint8_t* P, TStream* AStream) const { StreamWriteText(AStream, LoadText(P)); }

String TcxValueType::Caption() const
{
    // TcxSmallintValueType becomes Smallint. ItemByCaption looks types up by this text, so
    // renaming a class changes the name it is found under.
    String name = ClassName();
    if (name.compare(0, 3, "Tcx") == 0) name.erase(0, 3);
    size_t at = name.find("ValueType");
    if (at != String::npos) name.erase(at, 9);
    return name;
}

int TcxValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    // The general way, through two Variants; types that can compare their stored form directly
    // override it.
    Variant v1, v2;
    LoadValue(P1, v1);
    LoadValue(P2, v2);
    return CompareVariants(v1, v2);
}

bool TcxValueType::CoerceValue(Variant& V) const
{
    // Null fits every type, and a type that holds Variants takes any value unchanged.
    if (VarIsNull(V) || VariantKind() == varVariant) return true;
    try {
        // When the conversion throws, the assignment is not reached and V keeps its old value.
        V = VarAsType(V, VariantKind());
        return true;
    } catch (const EVariantError&) {
        return false;
    }
}

// ---- String and WideString ---------------------------------------------------------

int TcxStringValueType::CompareBuffers(const uint8_t* P1, const uint8_t* P2) const
{
    // CompareData of this type takes the String objects themselves, not the slots in the buffer,
    // so the slots are resolved first.
    return CompareData(ResolveBuffer(P1), ResolveBuffer(P2));
}

void TcxStringValueType::FreeValue(uint8_t* P) const { FreeHeapText(P); }

void TcxStringValueType::LoadValue(const uint8_t* P, Variant& V) const { LoadResolvedValue(ResolveBuffer(P), V); }

String TcxStringValueType::FormatValue(const uint8_t* P) const
{
    // Reads the String in place, without the detour through a Variant that the base takes.
    const String* s = reinterpret_cast<const String*>(ResolveBuffer(P));
    return s ? *s : String();
}

void TcxStringValueType::LoadResolvedValue(const uint8_t* P, Variant& V) const
{
    const String* s = reinterpret_cast<const String*>(P);
    V = s ? Variant(*s) : Null();
}

void TcxStringValueType::StreamInValue(uint8_t* P, TStream* AStream) const
{
    EnsureHeapText(P) = StreamReadText(AStream);
}

void TcxStringValueType::StoreValue(uint8_t* P, const Variant& V) const
{
    // A text is taken as it is; anything else is converted first.
    String text = V.VarType() == varString ? V.AsString() : VarAsType(V, varString).AsString();
    // The slot is touched only after the conversion has succeeded, so a failing one leaves the
    // stored text as it was.
    EnsureHeapText(P) = std::move(text);
}

void TcxStringValueType::StreamOutValue(const uint8_t* P, TStream* AStream) const
{
    // A null slot goes out as an empty text, so the stream does not tell the two apart.
    StreamWriteText(AStream, LoadText(P));
}

// Texts order by their bytes, which for UTF-8 is the order of code points.
int TcxStringValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    auto s1 = reinterpret_cast<const String*>(P1), s2 = reinterpret_cast<const String*>(P2);
    // Null is handled before either pointer is followed.
    if (!s1 || !s2) return CompareResolvedNil(s1, s2);
    int c = s1->compare(*s2);
    return (c > 0) - (c < 0);
}

const uint8_t* TcxStringValueType::ResolveBuffer(const uint8_t* P) const
{
    // The pointer handed out still belongs to the slot and is good only until the slot is freed;
    // it is null when no text is stored.
    return reinterpret_cast<const uint8_t*>(HeapText(P));
}

void TcxWideStringValueType::LoadValue(const uint8_t* P, Variant& V) const { LoadResolvedValue(ResolveBuffer(P), V); }

void TcxWideStringValueType::LoadResolvedValue(const uint8_t* P, Variant& V) const
{
    const String* s = reinterpret_cast<const String*>(P);
    // The text is kept in the same String form as for the plain string type; only the Variant made
    // from it differs.
    V = s ? VarFromOleStr(*s) : Null();
}

void TcxWideStringValueType::StreamInValue(uint8_t* P, TStream* AStream) const
{
    EnsureHeapText(P) = StreamReadWideText(AStream);
}

// The UTF-16 units as they are: no code page stands between them and the stream.
void TcxWideStringValueType::StreamOutValue(const uint8_t* P, TStream* AStream) const
{
    StreamWriteWideText(AStream, LoadText(P));
}

int TcxWideStringValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    auto s1 = reinterpret_cast<const String*>(P1), s2 = reinterpret_cast<const String*>(P2);
    if (!s1 || !s2) return CompareResolvedNil(s1, s2);
    // Follows UTF-16 units rather than bytes, so this order parts from the plain string type's
    // where supplementary characters meet U+E000 and above.
    return CompareUtf16Order(*s1, *s2);
}

// ---- values kept as themselves --------------------------------------------------------

static_assert(std::endian::native == std::endian::little, "value parts stream as they lie in memory");

// Kind, not T, decides what the bytes mean: int64_t serves both varCurrency and varInt64, and
// double both varDouble and varDate.
template <typename T, TVarType Kind>
void TcxDirectValueType<T, Kind>::LoadValue(const uint8_t* P, Variant& V) const
{
    T v = Get<T>(P);
    if constexpr (Kind == varBoolean)
        V = Variant(v != 0);
    else if constexpr (Kind == varCurrency)
        V = Variant(Currency::FromScaled(v));
    else if constexpr (Kind == varDate)
        V = VarFromDateTime(v);
    else
        V = Variant(v);
}

template <typename T, TVarType Kind>
void TcxDirectValueType<T, Kind>::StoreValue(uint8_t* P, const Variant& V) const
{
    // Converting first means that a value of the wrong kind throws before the buffer is written.
    Variant c = VarAsType(V, Kind);
    // The varDate test has to come before the floating-point one, because its T is a double too;
    // likewise varCurrency must not reach the integer branch, which would store it unscaled.
    if constexpr (Kind == varBoolean)
        Put<T>(P, c.AsBoolean() ? 1 : 0);
    else if constexpr (Kind == varCurrency)
        Put<T>(P, c.AsCurrency().Scaled);
    else if constexpr (Kind == varDate)
        Put<T>(P, c.AsDateTime());
    else if constexpr (std::is_floating_point_v<T>)
        Put<T>(P, c.AsDouble());
    else
        Put<T>(P, static_cast<T>(c.AsInt64()));
}

template <typename T, TVarType Kind>
void TcxDirectValueType<T, Kind>::StreamInValue(uint8_t* P, TStream* AStream) const
{
    T v;
    // Reading into a local leaves the buffer as it was if the stream runs short and ReadBuffer
    // throws.
    AStream->ReadBuffer(&v, sizeof v);
    // CompareData compares the raw bytes, so every true must be stored as 1; otherwise 1 and 255
    // would be two different values.
    if constexpr (Kind == varBoolean) v = v != 0;
    Put(P, v);
}

template <typename T, TVarType Kind>
void TcxDirectValueType<T, Kind>::StreamOutValue(const uint8_t* P, TStream* AStream) const
{
    T v = Get<T>(P);
    // Writes exactly the bytes of T, 2 for int16_t and 8 for double, with no length or type mark.
    // The reader must already know the type.
    AStream->WriteBuffer(&v, sizeof v);
}

template <typename T, TVarType Kind>
int TcxDirectValueType<T, Kind>::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    // Compares the stored numbers without making Variants; currency compares as scaled integers,
    // hence exactly.
    return Order(Get<T>(P1), Get<T>(P2));
}

// The member bodies are in this source file, so each combination used elsewhere has to be
// instantiated here.
template class TcxDirectValueType<int16_t, varSmallint>;
template class TcxDirectValueType<int32_t, varInteger>;
template class TcxDirectValueType<uint16_t, varWord>;
template class TcxDirectValueType<uint8_t, varBoolean>;
template class TcxDirectValueType<double, varDouble>;
template class TcxDirectValueType<int64_t, varCurrency>;
template class TcxDirectValueType<double, varDate>;
template class TcxDirectValueType<int64_t, varInt64>;

String TcxBooleanValueType::FormatValue(const uint8_t* P) const { return P[0] ? "True" : "False"; }
// In the stream a float takes the extended form rather than its 8 bytes in memory, so both
// directions are overridden together. Put writes as many bytes as its argument's type has, which
// must match the double read back by the other methods.
void TcxFloatValueType::StreamInValue(uint8_t* P, TStream* AStream) const { Put(P, StreamReadExtended(AStream)); }
void TcxFloatValueType::StreamOutValue(const uint8_t* P, TStream* AStream) const
{
    StreamWriteExtended(AStream, Get<double>(P));
}
String TcxDateTimeValueType::FormatValue(const uint8_t* P) const { return DateTimeToStr(Get<double>(P)); }

// ---- FMTBcd and SQL time stamps ------------------------------------------------------

static_assert(sizeof(TBcd) == 34 && sizeof(TSQLTimeStamp) == 16, "value parts keep their sizes");

// The whole 34-byte structure lies in the buffer itself, so there is no heap object to resolve or
// free.
void TcxFMTBcdValueType::LoadValue(const uint8_t* P, Variant& V) const { V = VarFMTBcdCreate(Get<TBcd>(P)); }
String TcxFMTBcdValueType::FormatValue(const uint8_t* P) const { return BcdToStr(Get<TBcd>(P)); }
void TcxFMTBcdValueType::StoreValue(uint8_t* P, const Variant& V) const { Put(P, VarToBcd(V)); }
int TcxFMTBcdValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    return BcdCompare(Get<TBcd>(P1), Get<TBcd>(P2));
}
TVarType TcxFMTBcdValueType::VariantKind() const { return varFMTBcd; }

void TcxSQLTimeStampValueType::LoadValue(const uint8_t* P, Variant& V) const
{
    V = VarFromDateTime(SQLTimeStampToDateTime(Get<TSQLTimeStamp>(P)));
}
void TcxSQLTimeStampValueType::StoreValue(uint8_t* P, const Variant& V) const { Put(P, VarToSQLTimeStamp(V)); }
int TcxSQLTimeStampValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    // The fields are compared from the most significant down, so January 31 comes before February
    // 1 of the same year by its month alone. Working on the fields keeps Fractions exact, with no
    // conversion to a date-time first.
    TSQLTimeStamp a = Get<TSQLTimeStamp>(P1), b = Get<TSQLTimeStamp>(P2);
    if (a.Year != b.Year) return Order(a.Year, b.Year);
    if (a.Month != b.Month) return Order(a.Month, b.Month);
    if (a.Day != b.Day) return Order(a.Day, b.Day);
    if (a.Hour != b.Hour) return Order(a.Hour, b.Hour);
    if (a.Minute != b.Minute) return Order(a.Minute, b.Minute);
    if (a.Second != b.Second) return Order(a.Second, b.Second);
    return Order(a.Fractions, b.Fractions);
}
TVarType TcxSQLTimeStampValueType::VariantKind() const { return varSQLTimeStamp; }

// ---- Variant and Object ----------------------------------------------------------------

int TcxVariantValueType::CompareBuffers(const uint8_t* P1, const uint8_t* P2) const
{
    // As with texts, the slot holds a pointer, and CompareData takes the Variant it points to.
    return CompareData(ResolveBuffer(P1), ResolveBuffer(P2));
}

void TcxVariantValueType::FreeValue(uint8_t* P) const
{
    delete Get<Variant*>(P);
    // Nulling the slot lets StoreValue allocate afresh and keeps a second free harmless.
    Put<Variant*>(P, nullptr);
}

void TcxVariantValueType::LoadValue(const uint8_t* P, Variant& V) const { LoadResolvedValue(ResolveBuffer(P), V); }

void TcxVariantValueType::LoadResolvedValue(const uint8_t* P, Variant& V) const
{
    const Variant* v = reinterpret_cast<const Variant*>(P);
    // Hands out a copy, so changing V does not touch the stored Variant.
    V = v ? *v : Null();
}

void TcxVariantValueType::StoreValue(uint8_t* P, const Variant& V) const
{
    // The Variant is allocated on the first store and assigned to on later ones, so the pointer
    // stays the same until FreeValue.
    Variant* v = Get<Variant*>(P);
    if (!v) {
        v = new Variant;
        Put(P, v);
    }
    *v = V.Target();
}

int TcxVariantValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    auto v1 = reinterpret_cast<const Variant*>(P1), v2 = reinterpret_cast<const Variant*>(P2);
    // An empty slot sorts before any stored Variant, even one that holds Null.
    if (!v1 || !v2) return CompareResolvedNil(v1, v2);
    return CompareVariants(*v1, *v2);
}

const uint8_t* TcxVariantValueType::ResolveBuffer(const uint8_t* P) const
{
    return reinterpret_cast<const uint8_t*>(Get<Variant*>(P));
}

void TcxObjectValueType::FreeValue(uint8_t* P) const
{
    // This deletes the object itself. An address stored here belongs to the buffer from then on,
    // and two slots must not own the same one.
    delete Get<TObject*>(P);
    Put<TObject*>(P, nullptr);
}

void TcxObjectValueType::LoadValue(const uint8_t* P, Variant& V) const
{
    // Only the address goes into the Variant; the slot still owns the object, and an empty slot
    // gives 0.
    V = Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(Get<TObject*>(P))));
}

// The object's address travels as an integer, as the program hands it over.
void TcxObjectValueType::StoreValue(uint8_t* P, const Variant& V) const
{
    Put(P, reinterpret_cast<TObject*>(static_cast<intptr_t>(V.AsInt64())));
}

int TcxObjectValueType::CompareData(const uint8_t* P1, const uint8_t* P2) const
{
    // Orders by address: two slots are equal only if they hold the same object, whatever the
    // objects contain. Comparing as integers gives a full order, which the language does not
    // promise for unrelated pointers.
    return Order(reinterpret_cast<intptr_t>(Get<TObject*>(P1)), reinterpret_cast<intptr_t>(Get<TObject*>(P2)));
}

// ---- the registry ----------------------------------------------------------------------

void TcxValueTypeClassList::Register(TcxValueTypeClass AClass)
{
    // A class already listed keeps its place, so registering twice changes nothing.
    for (TcxValueTypeClass c : FItems)
        if (c == AClass) return;
    FItems.push_back(AClass);
}

void TcxValueTypeClassList::Unregister(TcxValueTypeClass AClass)
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == AClass) {
            FItems.erase(FItems.begin() + static_cast<long>(i));
            // Register lets a class in only once, so the search can stop here, before the shifted
            // indexes matter.
            return;
        }
}

TcxValueTypeClass TcxValueTypeClassList::ItemByCaption(const String& ACaption) const
{
    // The match is exact, case included, and the first class registered under a caption wins. The
    // result is null when none has it.
    for (TcxValueTypeClass c : FItems)
        if (c->Caption() == ACaption) return c;
    return nullptr;
}

TcxValueTypeClassList* GetValueTypeClassList()
{
    // The lambda runs once, on the first call, so the standard types are listed before any caller
    // sees the list. The language guards only this set-up against concurrent calls, not later
    // changes to the list.
    static TcxValueTypeClassList* list = [] {
        static TcxValueTypeClassList instance;
        for (TcxValueTypeClass c :
             {cxValueTypeClass<TcxStringValueType>(), cxValueTypeClass<TcxWideStringValueType>(),
              cxValueTypeClass<TcxSmallintValueType>(), cxValueTypeClass<TcxIntegerValueType>(),
              cxValueTypeClass<TcxWordValueType>(), cxValueTypeClass<TcxBooleanValueType>(),
              cxValueTypeClass<TcxFloatValueType>(), cxValueTypeClass<TcxCurrencyValueType>(),
              cxValueTypeClass<TcxDateTimeValueType>(), cxValueTypeClass<TcxLargeIntValueType>(),
              cxValueTypeClass<TcxFMTBcdValueType>(), cxValueTypeClass<TcxSQLTimeStampValueType>(),
              cxValueTypeClass<TcxVariantValueType>(), cxValueTypeClass<TcxObjectValueType>()})
            instance.Register(c);
        // The instance is static as well, so its address stays good after the lambda returns.
        return &instance;
    }();
    return list;
}
