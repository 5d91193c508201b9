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

#include <cstdint>
#include <functional>
#include <type_traits>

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

// What kind of value a published property holds.
enum class TPropKind { Str, Ord, Set, Object };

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
