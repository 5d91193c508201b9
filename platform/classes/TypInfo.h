#pragma once
// Published properties reached by name at run time: code that knows an object
// only as a TObject asks whether it publishes a property of a given name and
// reads or writes it. A class publishes a property once, at start-up or before
// first use, with RegisterStrProp (a text), RegisterOrdProp (an integer,
// enumeration or colour), RegisterSetProp (a set of at most 32 members, as
// its bit mask) or RegisterObjectProp (an object it holds); the property then
// belongs to the class and every class derived from it. Each kind is read and
// written only through its own functions: the others raise EPropertyError
// "Invalid property type: Name".
//
// A class that is streamed as a component (Filer.h) describes its published
// properties in full with the Publish* functions below: besides reading and
// writing, each description carries the default value and the stored test
// that decide whether a writer stores the property, and the names of
// enumeration values and set members that a stream holds instead of numbers.
// The properties of a class are its own and its ancestors' descriptions, in
// the order they were published (ancestors publish first); a descendant that
// publishes a name again replaces the ancestor's description in its place.

#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"


using TStrPropGetter = std::function<String(TObject& Instance)>;
using TStrPropSetter = std::function<void(TObject& Instance, const String& Value)>;
using TClassTest = std::function<bool(const TObject& Instance)>;
using TObjectPropGetter = std::function<TObject*(TObject& Instance)>;
using TObjectPropSetter = std::function<void(TObject& Instance, TObject* Value)>;
using TOrdPropGetter = std::function<int64_t(TObject& Instance)>;
using TOrdPropSetter = std::function<void(TObject& Instance, int64_t Value)>;
using TSetPropGetter = std::function<uint32_t(TObject& Instance)>;
using TSetPropSetter = std::function<void(TObject& Instance, uint32_t Value)>;

using TFloatPropGetter = std::function<double(TObject& Instance)>;
using TFloatPropSetter = std::function<void(TObject& Instance, double Value)>;
using TStoredTest = std::function<bool(TObject& Instance)>;

// What kind of value a published property holds. Value: a value of any kind
// (a variant), handed over as the bytes of one value of a component stream
// (ComponentStreams.md), tag first, so that the classes beneath the variant
// need not know it.
enum class TPropKind { Str, Ord, Set, Object, Float, Value };

// How an ordinal property is written into a component stream: as a number, as
// True/False, or by the name of its enumeration value.
enum class TOrdType { Integer, Boolean, Enumeration };

// The names of the values of an enumeration (or of the members of a set), by
// value; they live as long as the program.
using TEnumNames = std::vector<String>;

// One published property as a class describes it.
struct TPropInfo {
    String Name;
    TPropKind Kind = TPropKind::Str;
    // Described in full (the Publish* functions): a component stream sees
    // it. The name-only registrations above are not.
    bool Streamed = false;
    // The class that publishes it, when that class has a class reference of
    // its own.
    TClass Owner = nullptr;
    // A class that leaves unpublished a property its ancestor publishes
    // (UnpublishProp): the name is no property of it or of its descendants
    // until one of them publishes it again.
    bool Hidden = false;
    TClassTest IsInstance;
    // An object property that names another component rather than holding
    // an object of its own: stored as that component's name, and set when
    // the whole stream is read. RefClass: the class the component must be
    // of (nullptr: any component).
    bool Reference = false;
    TClass RefClass = nullptr;
    TOrdType OrdType = TOrdType::Integer;
    const TEnumNames* Names = nullptr;   // enumeration values or set members
    // Without a default a property is stored whenever its stored test holds
    // (an empty text too: one set, where the text shown otherwise follows
    // something else).
    bool HasDefault = false;
    int64_t OrdDefault = 0;   // ordinal value or set mask
    double FloatDefault = 0;
    String StrDefault;
    // A text default that is not known before the program runs (a text
    // the localizer translates): asked each time in place of StrDefault.
    std::function<String(TObject& Instance)> StrDefaultOf;
    // Whether the property is stored at all (nullptr: always); asked before
    // the default.
    TStoredTest Stored;
    TStrPropGetter GetStr;
    TStrPropSetter SetStr;
    TOrdPropGetter GetOrd;
    TOrdPropSetter SetOrd;
    TSetPropGetter GetSet;
    TSetPropSetter SetSet;
    TObjectPropGetter GetObject;
    TObjectPropSetter SetObject;
    TFloatPropGetter GetFloat;
    TFloatPropSetter SetFloat;
    // A value of any kind: its bytes as a stream holds them. AtDefault
    // answers whether it is exactly its default (HasDefault): bytes alone
    // cannot tell kinds the encoding writes alike. CheckValue raises
    // EReadError for bytes SetValue would refuse, and changes nothing.
    // KeepValue takes the value as it is, kind and all, and answers how to
    // put it back on an object found again later (a refused read).
    TStrPropGetter GetValue;
    TStrPropSetter SetValue;
    TStoredTest AtDefault;
    std::function<void(const String& Bytes)> CheckValue;
    std::function<std::function<void(TObject& Instance)>(TObject& Instance)> KeepValue;
};

// Publishes the text property Name of the objects that pass IsInstance. When
// several registrations of one name fit an object, the newest answers.
void RegisterStrProp(const String& Name, TClassTest IsInstance, TStrPropGetter Get, TStrPropSetter Set);

// The typed form: RegisterStrProp<TMyClass>("Key", &TMyClass::GetKey, &TMyClass::SetKey).
template <typename T>
void RegisterStrProp(const String& Name, String (T::*Get)() const, void (T::*Set)(const String&))
{
    RegisterStrProp(
        Name, [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; },
        [Get](TObject& O) { return (static_cast<T&>(O).*Get)(); },
        [Set](TObject& O, const String& V) { (static_cast<T&>(O).*Set)(V); });
}

// Names are compared without regard to case.
bool IsPublishedProp(const TObject* Instance, const String& PropName);
// Raise EPropertyError "Unknown property: 'Name'" for a property the object
// does not publish.
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);

// Publishes the object-valued property Name of the objects that pass
// IsInstance; without a setter it is read-only.
void RegisterObjectProp(const String& Name, TClassTest IsInstance, TObjectPropGetter Get,
                        TObjectPropSetter Set = nullptr);

// The typed form: RegisterObjectProp<TMyTable>("Params", &TMyTable::GetParams).
template <typename T, typename V>
void RegisterObjectProp(const String& Name, V* (T::*Get)() const)
{
    RegisterObjectProp(
        Name, [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; },
        [Get](TObject& O) -> TObject* { return (static_cast<T&>(O).*Get)(); });
}

// The writable typed form: the setter is handed only objects of class V
// (nil included); any other class raises EPropertyError "Invalid property
// value: Name".
template <typename T, typename V>
void RegisterObjectProp(const String& Name, V* (T::*Get)() const, void (T::*Set)(V*))
{
    RegisterObjectProp(
        Name, [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; },
        [Get](TObject& O) -> TObject* { return (static_cast<T&>(O).*Get)(); },
        [Set, Name](TObject& O, TObject* Value) {
            V* typed = dynamic_cast<V*>(Value);
            if (Value && !typed) throw EPropertyError("Invalid property value: " + Name);
            (static_cast<T&>(O).*Set)(typed);
        });
}

// Writes an object property; EPropertyError "Property is read-only" for one
// published without a setter.
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);

// Publishes the ordinal property Name (integers, enumerations, colours).
void RegisterOrdProp(const String& Name, TClassTest IsInstance, TOrdPropGetter Get, TOrdPropSetter Set);

// The typed form: RegisterOrdProp<TMyPanel>("BorderStyle", &TMyPanel::GetBorderStyle,
// &TMyPanel::SetBorderStyle), for any integer or enumeration type.
template <typename T, typename V>
void RegisterOrdProp(const String& Name, V (T::*Get)() const, void (T::*Set)(V))
{
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "an ordinal property holds an integer or enumeration");
    RegisterOrdProp(
        Name, [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; },
        [Get](TObject& O) { return static_cast<int64_t>((static_cast<T&>(O).*Get)()); },
        [Set](TObject& O, int64_t Value) { (static_cast<T&>(O).*Set)(static_cast<V>(Value)); });
}

// An ordinal property's value; a value the setter cannot hold is the
// setter's to refuse.
int64_t GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, const String& PropName, int64_t Value);

// Publishes the set property Name: bit N of the mask is member N.
void RegisterSetProp(const String& Name, TClassTest IsInstance, TSetPropGetter Get, TSetPropSetter Set);

template <typename T>
void RegisterSetProp(const String& Name, uint32_t (T::*Get)() const, void (T::*Set)(uint32_t))
{
    RegisterSetProp(
        Name, [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; },
        [Get](TObject& O) { return (static_cast<T&>(O).*Get)(); },
        [Set](TObject& O, uint32_t Value) { (static_cast<T&>(O).*Set)(Value); });
}

double GetFloatProp(TObject* Instance, const String& PropName);
void SetFloatProp(TObject* Instance, const String& PropName, double Value);

uint32_t GetSetProp(TObject* Instance, const String& PropName);
void SetSetProp(TObject* Instance, const String& PropName, uint32_t Value);

// The kind of the property the object publishes under the name;
// EPropertyError "Unknown property: 'Name'" when it publishes none.
TPropKind PropKind(const TObject* Instance, const String& PropName);

// The object a published property holds (nullptr when it holds none).
// EPropertyError "Unknown property: 'Name'" for a property the object does
// not publish, "Invalid property type: Name" for a text property.
TObject* GetObjectProp(TObject* Instance, const String& PropName);
// As above, nullptr when the object is not a T.
template <typename T>
T* GetObjectProp(TObject* Instance, const String& PropName)
{
    return dynamic_cast<T*>(GetObjectProp(Instance, PropName));
}

// ---- full descriptions for component streams --------------------------------

// Adds a description (Streamed and IsInstance set); answers it, so that a
// caller can still give it a stored test. Descriptions live as long as the
// program.
TPropInfo& PublishProp(TPropInfo Info);

// The published properties of AClass: its ancestors' first, each name once.
std::vector<const TPropInfo*> GetPropList(TClass AClass);
// The same for the class of Instance, which need not declare a class
// reference of its own: a descendant without one has its ancestors'.
std::vector<const TPropInfo*> GetPropList(const TObject* Instance);
// The description of a property of AClass or Instance (names without regard
// to case), nullptr when it publishes none of that name.
const TPropInfo* GetPropInfo(TClass AClass, const String& PropName);
const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName);
// Whether a writer stores the property's value of Instance: the stored test
// holds and the value differs from the default.
bool IsStoredProp(TObject* Instance, const TPropInfo& Info);

namespace TypInfoDetail {

// The argument type of a one-argument setter (by value or by reference).
template <typename S>
struct SetterArg;
template <typename C, typename A>
struct SetterArg<void (C::*)(A)> {
    using type = std::remove_cv_t<std::remove_reference_t<A>>;
};

template <typename T, typename = void>
struct HasOwnClass : std::false_type {};
template <typename T>
struct HasOwnClass<T, std::void_t<typename T::ThisClass>> : std::is_same<typename T::ThisClass, T> {};

template <typename T>
TPropInfo Start(const String& Name, TPropKind Kind)
{
    TPropInfo info;
    info.Name = Name;
    info.Kind = Kind;
    info.Streamed = true;
    if constexpr (HasOwnClass<T>::value) info.Owner = ClassOf<T>();
    info.IsInstance = [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; };
    return info;
}

template <typename T, typename G, typename S>
TPropInfo Ordinal(const String& Name, G Get, S Set, TOrdType Type)
{
    using V = typename SetterArg<S>::type;
    TPropInfo info = Start<T>(Name, TPropKind::Ord);
    info.OrdType = Type;
    info.GetOrd = [Get](TObject& O) { return static_cast<int64_t>((static_cast<T&>(O).*Get)()); };
    info.SetOrd = [Set](TObject& O, int64_t Value) { (static_cast<T&>(O).*Set)(static_cast<V>(Value)); };
    return info;
}

}  // namespace TypInfoDetail

// PublishOrd<TMyPanel>("Indent", &TMyPanel::GetIndent, &TMyPanel::SetIndent, 4):
// an integer stored when it is not 4; without a default (kNoDefault) it is
// always stored.
constexpr int64_t kNoDefault = std::numeric_limits<int64_t>::min();
template <typename T, typename G, typename S>
TPropInfo& PublishOrd(const String& Name, G Get, S Set, int64_t Default = kNoDefault)
{
    TPropInfo info = TypInfoDetail::Ordinal<T>(Name, Get, Set, TOrdType::Integer);
    info.HasDefault = Default != kNoDefault;
    info.OrdDefault = info.HasDefault ? Default : 0;
    return PublishProp(std::move(info));
}

template <typename T, typename G, typename S>
TPropInfo& PublishBool(const String& Name, G Get, S Set, bool Default)
{
    TPropInfo info = TypInfoDetail::Ordinal<T>(Name, Get, Set, TOrdType::Boolean);
    info.HasDefault = true;
    info.OrdDefault = Default ? 1 : 0;
    return PublishProp(std::move(info));
}

// An enumeration written by the names of its values (Names[value]).
template <typename T, typename G, typename S, typename E>
TPropInfo& PublishEnum(const String& Name, G Get, S Set, E Default, const TEnumNames& Names)
{
    TPropInfo info = TypInfoDetail::Ordinal<T>(Name, Get, Set, TOrdType::Enumeration);
    info.Names = &Names;
    info.HasDefault = true;
    info.OrdDefault = static_cast<int64_t>(Default);
    return PublishProp(std::move(info));
}

// A text, stored when it differs from Default.
template <typename T, typename G, typename S>
TPropInfo& PublishStr(const String& Name, G Get, S Set, const String& Default = String())
{
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Str);
    info.HasDefault = true;
    info.StrDefault = Default;
    info.GetStr = [Get](TObject& O) { return String((static_cast<T&>(O).*Get)()); };
    info.SetStr = [Set](TObject& O, const String& Value) { (static_cast<T&>(O).*Set)(Value); };
    return PublishProp(std::move(info));
}

template <typename T, typename G, typename S>
TPropInfo& PublishFloat(const String& Name, G Get, S Set, double Default)
{
    using V = typename TypInfoDetail::SetterArg<S>::type;
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Float);
    info.HasDefault = true;
    info.FloatDefault = Default;
    info.GetFloat = [Get](TObject& O) { return static_cast<double>((static_cast<T&>(O).*Get)()); };
    info.SetFloat = [Set](TObject& O, double Value) { (static_cast<T&>(O).*Set)(static_cast<V>(Value)); };
    return PublishProp(std::move(info));
}

// A Set<E> written by the names of its members (Names[member]); at most 32
// members.
template <typename T, typename G, typename S, typename SetT>
TPropInfo& PublishSet(const String& Name, G Get, S Set, SetT Default, const TEnumNames& Names)
{
    using V = typename TypInfoDetail::SetterArg<S>::type;
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Set);
    info.Names = &Names;
    info.HasDefault = true;
    info.OrdDefault = static_cast<int64_t>(Default.ToInt());
    info.GetSet = [Get](TObject& O) { return static_cast<uint32_t>((static_cast<T&>(O).*Get)().ToInt()); };
    info.SetSet = [Set](TObject& O, uint32_t Value) { (static_cast<T&>(O).*Set)(V::FromInt(Value)); };
    return PublishProp(std::move(info));
}

// A plain field published as an integer, a Boolean, a float or a text:
// PublishField<TMyRec>("Count", &TMyRec::Count, 0).
template <typename T, typename V, typename C>
TPropInfo& PublishField(const String& Name, V C::*Field, V Default)
{
    static_assert(std::is_base_of_v<C, T>, "the field belongs to the class or an ancestor");
    if constexpr (std::is_same_v<V, String>) {
        TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Str);
        info.HasDefault = true;
        info.StrDefault = Default;
        info.GetStr = [Field](TObject& O) { return static_cast<T&>(O).*Field; };
        info.SetStr = [Field](TObject& O, const String& Value) { static_cast<T&>(O).*Field = Value; };
        return PublishProp(std::move(info));
    } else if constexpr (std::is_floating_point_v<V>) {
        TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Float);
        info.HasDefault = true;
        info.FloatDefault = Default;
        info.GetFloat = [Field](TObject& O) { return static_cast<double>(static_cast<T&>(O).*Field); };
        info.SetFloat = [Field](TObject& O, double Value) { static_cast<T&>(O).*Field = static_cast<V>(Value); };
        return PublishProp(std::move(info));
    } else {
        static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "a published field holds a number, a Boolean or a text");
        TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Ord);
        info.OrdType = std::is_same_v<V, bool> ? TOrdType::Boolean : TOrdType::Integer;
        info.HasDefault = true;
        info.OrdDefault = static_cast<int64_t>(Default);
        info.GetOrd = [Field](TObject& O) { return static_cast<int64_t>(static_cast<T&>(O).*Field); };
        info.SetOrd = [Field](TObject& O, int64_t Value) { static_cast<T&>(O).*Field = static_cast<V>(Value); };
        return PublishProp(std::move(info));
    }
}

// An object the instance holds for its life (a persistent whose own published
// properties are stored under "Name.", or a collection stored as its items).
template <typename T, typename G>
TPropInfo& PublishObject(const String& Name, G Get)
{
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Object);
    info.GetObject = [Get](TObject& O) -> TObject* { return (static_cast<T&>(O).*Get)(); };
    return PublishProp(std::move(info));
}

// Leaves the property Name that an ancestor publishes unpublished for T and
// its descendants: no stream holds it, and a stream that does is refused as
// naming a property the class does not have.
template <typename T>
void UnpublishProp(const String& Name)
{
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Str);
    info.Hidden = true;
    PublishProp(std::move(info));
}

// Publishes again, for T and its descendants, the property Name as the
// ancestor class Ancestor describes it, and answers the copy so that T can
// give it a default or a stored test of its own (a panel whose colour starts
// as clBtnFace leaves that colour out).
template <typename T>
TPropInfo& RedeclareProp(TClass Ancestor, const String& Name)
{
    const TPropInfo* ancestor = GetPropInfo(Ancestor, Name);
    assert(ancestor && "a property is redeclared as an ancestor publishes it");
    TPropInfo info = *ancestor;
    const TPropInfo own = TypInfoDetail::Start<T>(Name, info.Kind);
    info.Owner = own.Owner;
    info.IsInstance = own.IsInstance;
    info.Hidden = false;
    return PublishProp(std::move(info));
}

// A reference to another component, stored by its name:
// PublishReference<TMyLevel, TMyView>("GridView", &TMyLevel::GetGridView,
// &TMyLevel::SetGridView). A reader sets it once the whole stream is read,
// so that it may name a component read after it; the setter is handed only
// components of class V (nil included).
template <typename T, typename V, typename G, typename S>
TPropInfo& PublishReference(const String& Name, G Get, S Set)
{
    TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Object);
    info.Reference = true;
    if constexpr (TypInfoDetail::HasOwnClass<V>::value) info.RefClass = ClassOf<V>();
    info.GetObject = [Get](TObject& O) -> TObject* { return (static_cast<T&>(O).*Get)(); };
    info.SetObject = [Set, Name](TObject& O, TObject* Value) {
        V* typed = dynamic_cast<V*>(Value);
        if (Value && !typed) throw EPropertyError("Invalid property value: " + Name);
        (static_cast<T&>(O).*Set)(typed);
    };
    return PublishProp(std::move(info));
}
