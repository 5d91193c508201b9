/*
 * Keeps the descriptors that stand for classes at run time, and a list to find them by name. Each
 * descriptor points to its parent's, so ancestry is a walk up that chain, and it makes objects
 * through a stored function pointer. Registering, removing and looking up all work on one shared
 * list, searched from the front.
 */
#include "platform/classes/ClassRefs.h"

#include <algorithm>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TMetaClass::TMetaClass(const std::type_info& Type, TClass Parent, TCreateFunc Create)
    : FType(&Type), FParent(Parent), FCreate(Create), FName(ClassNameOf(Type))
{
}

bool TMetaClass::ClassNameIs(const String& Name) const
{
    return SameText(FName, Name);
}

bool TMetaClass::InheritsFrom(TClass AClass) const
{
    // Descriptors are compared by address. A null AClass gives false, since the walk stops before
    // comparing a null.
    for (TClass c = this; c; c = c->FParent)
        if (c == AClass) return true;
    return false;
}

TObject* TMetaClass::Create(TObject* Arg) const
{
    if (!FCreate) throw EInvalidOperation("Cannot create an instance of the class " + FName);
    return FCreate(Arg);
}

template <>
TClass ClassOf<TObject>()
{
    static const TMetaClass Info(typeid(TObject), nullptr, nullptr);
    return &Info;
}

TClass ClassRefCheck(TClass Declared, const std::type_info& Actual)
{
    if (Declared->Type() != Actual)
        throw EInvalidOperation("The class " + ClassNameOf(Actual) + " has no class reference of its own");
    return Declared;
}

namespace ClassRefDetail {

void RaiseBadCreateArg(const TObject* Arg, const std::type_info& Class)
{
    // Arg must not be null here; the creator template calls this only after a non-null Arg failed
    // its cast.
    throw EInvalidCast("A " + Arg->ClassName() + " cannot make a " + ClassNameOf(Class));
}

}  // namespace ClassRefDetail

void RaiseNotDescendant(TClass AClass, TClass Base)
{
    throw EInvalidCast((AClass ? AClass->ClassName() : String("nil")) + " is not a " + Base->ClassName());
}

namespace {

// Class references are descriptors with program lifetime, so the list holds
// plain pointers.
std::vector<TClass>& Registered()
{
    // Built on first use, so a class registered during static initialization finds the list ready.
    static std::vector<TClass> List;
    return List;
}

}  // namespace

void RegisterClass(TClass AClass)
{
    if (!AClass) throw EInvalidArgument("RegisterClass needs a class");
    TClass existing = GetClass(AClass->ClassName());
    if (existing == AClass) return;
    if (existing) throw EFilerError("A class named " + AClass->ClassName() + " already exists");
    Registered().push_back(AClass);
}

void RegisterClasses(std::initializer_list<TClass> Classes)
{
    // If one class is refused, those before it stay registered.
    for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass AClass)
{
    auto& list = Registered();
    // A class that was not registered leaves the list unchanged.
    list.erase(std::remove(list.begin(), list.end(), AClass), list.end());
}

TClass GetClass(const String& ClassName)
{
    for (TClass c : Registered())
        if (c->ClassNameIs(ClassName)) return c;
    return nullptr;
}

// Returns a copy, so later registrations don't disturb a caller's loop.
std::vector<TClass> GetRegisteredClasses() { return Registered(); }

TClass FindClass(const String& ClassName)
{
    TClass c = GetClass(ClassName);
    if (!c) throw EClassNotFound("Class " + ClassName + " not found");
    return c;
}
