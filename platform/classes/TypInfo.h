#pragma once
// Published text properties reached by name at run time: code that knows an
// object only as a TObject asks whether it publishes a property of a given
// name and reads or writes it. A class publishes a property once, at start-up
// or before first use, with RegisterStrProp; the property then belongs to the
// class and every class derived from it.

#include <functional>

#include "platform/classes/Classes.h"


using TStrPropGetter = std::function<String(TObject& Instance)>;
using TStrPropSetter = std::function<void(TObject& Instance, const String& Value)>;
using TClassTest = std::function<bool(const TObject& Instance)>;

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
