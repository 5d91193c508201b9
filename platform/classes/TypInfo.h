#pragma once
// Published properties reached by name at run time: code that knows an object
// only as a TObject asks whether it publishes a property of a given name and
// reads or writes it. A class publishes a property once, at start-up or before
// first use, with RegisterStrProp (a text) or RegisterObjectProp (an object it
// holds); the property then belongs to the class and every class derived
// from it.

#include <functional>

#include "platform/classes/Classes.h"


using TStrPropGetter = std::function<String(TObject& Instance)>;
using TStrPropSetter = std::function<void(TObject& Instance, const String& Value)>;
using TClassTest = std::function<bool(const TObject& Instance)>;
using TObjectPropGetter = std::function<TObject*(TObject& Instance)>;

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

// Publishes the object-valued property Name (read-only) of the objects that
// pass IsInstance.
void RegisterObjectProp(const String& Name, TClassTest IsInstance, TObjectPropGetter Get);

// The typed form: RegisterObjectProp<TMyTable>("Params", &TMyTable::GetParams).
template <typename T, typename V>
void RegisterObjectProp(const String& Name, V* (T::*Get)() const)
{
    RegisterObjectProp(
        Name, [](const TObject& O) { return dynamic_cast<const T*>(&O) != nullptr; },
        [Get](TObject& O) -> TObject* { return (static_cast<T&>(O).*Get)(); });
}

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
