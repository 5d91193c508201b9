#pragma once
// Class references: one descriptor per class, reached as a value (TClass) that
// code can store, compare, ask about its ancestry and use to make an object of
// the class it names without knowing that class at compile time.
//
// A class takes part by declaring itself first thing in its body:
//
//     class TLayerItem : public TCollectionItem {
//         LORVANE_CLASS(TLayerItem, TCollectionItem)
//     public:
//         explicit TLayerItem(TCollection* Collection);
//     };
//
// ClassOf<TLayerItem>() is then its descriptor. A family whose members are
// made through a class reference names the argument of its constructor once
// in its root (`using TCreateArg = TCollection*;`); every descendant inherits
// it. Classes registered by name (RegisterClass) can be found again by the
// name stored in a file (FindClass).

#include <initializer_list>
#include <type_traits>
#include <typeinfo>

#include "platform/rtl/System.h"

class TMetaClass;
using TClass = const TMetaClass*;

template <typename T>
TClass ClassOf();
// The root of every class; it has no parent.
template <>
TClass ClassOf<TObject>();

// Declares Self as a class with its own descriptor whose parent is Parent.
// Leaves the access at private, as a class body starts. The descriptor is
// named from the global namespace: another ClassOf in scope where a class is
// declared (a test's, through a using-directive) must not make it ambiguous.
#define LORVANE_CLASS(Self, Parent)                                                \
public:                                                                            \
    using inherited = Parent;                                                      \
    using ThisClass = Self;                                                        \
    virtual TClass ClassType() const { return ClassRefCheck(::ClassOf<Self>(), typeid(*this)); } \
                                                                                   \
private:

class TMetaClass {
public:
    using TCreateFunc = TObject* (*)(TObject* Arg);

    TMetaClass(const std::type_info& Type, TClass Parent, TCreateFunc Create);
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    const String& ClassName() const { return FName; }
    // Compares without regard to case, as stored class names are compared.
    bool ClassNameIs(const String& Name) const;
    TClass ClassParent() const { return FParent; }
    // True for the class itself and every class derived from AClass.
    bool InheritsFrom(TClass AClass) const;
    const std::type_info& Type() const { return *FType; }

    // False for abstract classes and classes without a constructor the
    // class reference can call.
    bool CanCreate() const { return FCreate != nullptr; }
    // A new object of this class, made by the constructor that takes the
    // family's TCreateArg (Arg must be of that class or nullptr), or by the
    // default constructor. EInvalidOperation for a class that cannot be made,
    // EInvalidCast for an Arg of the wrong class.
    TObject* Create(TObject* Arg = nullptr) const;

private:
    const std::type_info* FType;
    TClass FParent;
    TCreateFunc FCreate;
    String FName;
};

// The descriptor of a declared class; used by LORVANE_CLASS's ClassType to
// refuse a class that inherits the declaration of its parent without making
// its own (it would otherwise answer for its parent).
TClass ClassRefCheck(TClass Declared, const std::type_info& Actual);

namespace ClassRefDetail {

template <typename T, typename = void>
struct CreateArgOf {
    using type = void;
};
template <typename T>
struct CreateArgOf<T, std::void_t<typename T::TCreateArg>> {
    using type = typename T::TCreateArg;
};

[[noreturn]] void RaiseBadCreateArg(const TObject* Arg, const std::type_info& Class);

template <typename T>
TObject* Create(TObject* Arg)
{
    using A = typename CreateArgOf<T>::type;
    if constexpr (std::is_void_v<A> || !std::is_constructible_v<T, A>) {
        return new T();
    } else {
        A typed = nullptr;
        if (Arg) {
            typed = dynamic_cast<A>(Arg);
            if (!typed) RaiseBadCreateArg(Arg, typeid(T));
        }
        return new T(typed);
    }
}

template <typename T>
constexpr TMetaClass::TCreateFunc CreatorOf()
{
    using A = typename CreateArgOf<T>::type;
    if constexpr (std::is_abstract_v<T>) {
        return nullptr;
    } else if constexpr (!std::is_void_v<A> && std::is_constructible_v<T, A>) {
        return &Create<T>;
    } else if constexpr (std::is_default_constructible_v<T>) {
        return &Create<T>;
    } else {
        return nullptr;
    }
}

}  // namespace ClassRefDetail

template <typename T>
TClass ClassOf()
{
    static_assert(std::is_same_v<typename T::ThisClass, T>,
                  "the class must declare itself with LORVANE_CLASS to have a class reference");
    static const TMetaClass Info(typeid(T), ClassOf<typename T::inherited>(), ClassRefDetail::CreatorOf<T>());
    return &Info;
}

// A new object of AClass seen as Base: EInvalidCast when AClass is not Base
// or a descendant of it (or is nullptr).
[[noreturn]] void RaiseNotDescendant(TClass AClass, TClass Base);
template <typename Base>
Base* CreateAs(TClass AClass, TObject* Arg = nullptr)
{
    if (!AClass || !AClass->InheritsFrom(ClassOf<Base>())) RaiseNotDescendant(AClass, ClassOf<Base>());
    return dynamic_cast<Base*>(AClass->Create(Arg));
}

// The program's list of classes known by name, for code that reads a class
// name from a file. Registering a class twice does nothing; another class of
// the same name (compared without regard to case) is refused with EFilerError
// "A class named <name> already exists".
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass AClass);
// The registered class of that name, nullptr when there is none.
TClass GetClass(const String& ClassName);
// As GetClass, but EClassNotFound "Class <name> not found" when there is none.
TClass FindClass(const String& ClassName);
