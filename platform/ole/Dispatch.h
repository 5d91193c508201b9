#pragma once
// Late-bound automation: objects whose members are reached by name at run
// time, the way the program talks to the drawing program, the spreadsheet
// and the database engine.
//
// The calling side goes through Variant:
//     Variant doc = acad.Get("ActiveDocument");
//     Variant line = doc.Get("ModelSpace").Call("AddLine", {p1, p2});
//     line.Put("Layer", "地形线");
//     Variant name = doc.Get("Layers").Call("Item", {0}).Get("Name");
//     Variant ent, pt;
//     doc.Get("Utility").Call("GetEntity", {VarByRef(ent), VarByRef(pt), "选择:"});
//
// The object side derives from TAutoClass and lists its members once per class:
//
//     class TLine : public TAutoClass<TLine> {
//     public:
//         static void DefineMembers(TDispatchMembers<TLine> M)
//         {
//             M.Property("Layer",
//                        [](TLine& L) { return L.Layer; },
//                        [](TLine& L, const Variant& V) { L.Layer = V.AsString(); });
//             M.Method("Delete", [](TLine& L) { L.Erase(); });
//             M.Method("GetBoundingBox", [](TLine& L, TDispatchArgs& A) {
//                 A[0] = L.MinPoint();    // by-reference arguments: assigning fills them
//                 A[1] = L.MaxPoint();
//             });
//         }
//         String Layer;
//     };
//
// A derived automation class names its base as the second argument and
// starts by listing the base's members:
//     class TPolyline : public TAutoClass<TPolyline, TEntity> {
//         static void DefineMembers(TDispatchMembers<TPolyline> M)
//         {
//             TEntity::DefineMembers(M.As<TEntity>());
//             M.Property("Coordinates", ...);    // a name listed again replaces the base's
//         }
//     };
//
// Member names are compared without regard to case, as automation does. A
// property read may be written as a call and a method without arguments may
// be read as a property: a late-bound caller cannot tell them apart.
// Every failure reaches the caller as EOleException: an unknown member names
// itself in the message; an exception thrown by a handler keeps its message
// and carries the object's DispatchSource (an argument of the wrong type, an
// EVariantError, carries DISP_E_TYPEMISMATCH; anything else E_FAIL). Running
// out of memory (std::bad_alloc) is the one failure that passes as it is.
//
// Ownership: a Variant holding an object shares it (std::shared_ptr). An
// object that hands out its children keeps them by shared_ptr; a child that
// needs its parent keeps a weak_ptr or a plain pointer, never a shared_ptr,
// or the two would keep each other alive for ever.

#include <atomic>
#include <cassert>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ole/Variant.h"
#include "platform/rtl/ResultCodes.h"

// Automation result codes the program and the stand-ins raise or test for
// (S_OK, S_FALSE, E_FAIL and E_INVALIDARG are shared with system modules).
constexpr int32_t DISP_E_MEMBERNOTFOUND = static_cast<int32_t>(0x80020003u);
constexpr int32_t DISP_E_TYPEMISMATCH = static_cast<int32_t>(0x80020005u);
constexpr int32_t DISP_E_UNKNOWNNAME = static_cast<int32_t>(0x80020006u);
constexpr int32_t DISP_E_EXCEPTION = static_cast<int32_t>(0x80020009u);
constexpr int32_t DISP_E_BADINDEX = static_cast<int32_t>(0x8002000Bu);
constexpr int32_t DISP_E_BADPARAMCOUNT = static_cast<int32_t>(0x8002000Eu);
constexpr int32_t MK_E_UNAVAILABLE = static_cast<int32_t>(0x800401E3u);
constexpr int32_t CO_E_CLASSSTRING = static_cast<int32_t>(0x800401F3u);

enum class TDispatchKind { Get, Put, Call };

// The arguments of one late-bound call, in the order the caller wrote them.
class TDispatchArgs {
public:
    explicit TDispatchArgs(std::vector<Variant>& Args)
        : FArgs(Args.data()), FCount(static_cast<int>(Args.size())) {}
    // Count variants from Args on: the call's own copies, or VarByRef references.
    TDispatchArgs(Variant* Args, int Count) : FArgs(Args), FCount(Count) {}
    // The caller's own arguments, lent for a call by a kept name: they are
    // only read in place by a member that takes them as const; any other
    // member is handed a copy first (TDispatchTable), and so is an object
    // that answers by Invoke alone.
    static TDispatchArgs Lent(const Variant* Args, int Count)
    {
        TDispatchArgs args(const_cast<Variant*>(Args), Count);
        args.FLent = true;
        return args;
    }

    int Count() const { return FCount; }
    // Argument Index. For a by-reference argument this is the caller's own
    // variant, so assigning to it hands a value back. A missing argument
    // raises EOleException "Invalid number of parameters." (DISP_E_BADPARAMCOUNT).
    Variant& operator[](int Index)
    {
        if (!Given(Index)) RaiseParamCount();
        assert(!FLent && "lent arguments are only read");
        return FArgs[Index].Target();
    }
    const Variant& operator[](int Index) const
    {
        if (!Given(Index)) RaiseParamCount();
        return FArgs[Index].Target();
    }
    // True when argument Index was given and is not EmptyParam.
    bool Has(int Index) const;
    // Argument Index, or Default when it was omitted.
    Variant Get(int Index, const Variant& Default) const;
    // True when argument Index is a reference the caller passed (VarByRef):
    // what the member assigns to it goes back to the caller. A forwarding
    // object (a call to another process) needs to know which ones to send back.
    bool IsByRef(int Index) const { return Given(Index) && FArgs[Index].IsByRef(); }
    // True for the caller's own arguments (Lent).
    bool IsLent() const { return FLent; }
    // The variants themselves (by-reference ones as passed), for a copy.
    const Variant* Data() const { return FArgs; }

private:
    bool Given(int Index) const { return static_cast<unsigned>(Index) < static_cast<unsigned>(FCount); }
    [[noreturn]] static void RaiseParamCount();

    Variant* FArgs;
    int FCount;
    bool FLent = false;
};

// Arguments a caller keeps and passes again and again with a kept name (the
// same constants at every row of a walk). They never change once made and no
// object can reach them, so a member that only reads its arguments (takes
// them as const TDispatchArgs&, or not at all) reads these in place; any
// other member gets its own copy, as with every other form of call.
//     static const TDispatchConstArgs kFreeLocks{1};
//     engine.Call(kIdle, kFreeLocks);
class TDispatchConstArgs {
public:
    TDispatchConstArgs(std::initializer_list<Variant> Args) : FArgs(Args) {}
    TDispatchConstArgs(const TDispatchConstArgs&) = delete;
    TDispatchConstArgs& operator=(const TDispatchConstArgs&) = delete;

    const Variant* Data() const { return FArgs.data(); }
    size_t Count() const { return FArgs.size(); }

private:
    const std::vector<Variant> FArgs;
};

// A member name that a caller keeps and uses again and again (a walk asks
// for the same few members at every row): the first call finds the member in
// the table of the object's class, and later calls on objects of that class
// go to it without looking it up. A call by a kept name does, answers and
// raises exactly what a call by the plain name does.
//     static const TDispatchName kEOF("EOF");
//     while (!rs.Get(kEOF).AsBoolean()) ...
// Constant arguments kept beside it go as TDispatchConstArgs, and a call
// whose answer is not wanted as Perform:
//     static const TDispatchName kIdle("Idle");
//     static const TDispatchConstArgs kFreeLocks{1};
//     engine.Perform(kIdle, kFreeLocks);
class TDispatchName {
public:
    explicit TDispatchName(const char* Name) : FText(Name) {}
    explicit TDispatchName(String Name) : FText(std::move(Name)) {}
    TDispatchName(const TDispatchName& Other) : FText(Other.FText) {}
    TDispatchName& operator=(const TDispatchName&) = delete;

    const String& Text() const { return FText; }

private:
    friend class TDispatchTable;
    String FText;
    // The member found last, in whichever table it was found: one word,
    // written whole, so a name shared between threads never pairs a table
    // with another table's member.
    mutable std::atomic<const void*> FFound{nullptr};
};

class TDispatchTable;

// An automation object. Shared ownership: a Variant that holds it keeps it alive.
class IDispatchObject : public std::enable_shared_from_this<IDispatchObject> {
public:
    virtual ~IDispatchObject() = default;

    // Runs member Name. Value is the value assigned for TDispatchKind::Put and
    // empty otherwise. Raise EOleException for the automation failures
    // (unknown name, bad argument count); any other exception is turned into
    // one by the caller's side.
    virtual Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args,
                           const Variant& Value) = 0;
    // Invoke for a caller that keeps its name. An object that finds its
    // members faster by a kept name answers here; any other is called by the
    // plain name. A class that overrides Invoke to do more than run the
    // member overrides this as well, so that both ways do the same.
    // Args may be lent (TDispatchArgs::IsLent): an override passes them on
    // as they are, or reads them only. This one hands Invoke a copy of lent
    // ones, as Invoke may assign to any argument.
    virtual Variant InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                               const Variant& Value);
    // A call whose answer the caller does not want (Variant::Perform). This
    // one runs it as InvokeName would and drops the answer; an object in
    // another program sends it without waiting for it to be done.
    virtual void PerformName(const TDispatchName& Name, TDispatchArgs& Args);

    // The Source of the errors this object raises ("AutoCAD.Application",
    // "DAO.Database", ...).
    virtual String DispatchSource() const { return String(); }

    // The member table whose members a call by a kept name runs straight,
    // without InvokeName: null (the usual) for an object whose InvokeName
    // hears every call, and null while the object's own check before every
    // call would not pass (DirectCallsOpen); see TAutoObject::AllowDirectCalls.
    const TDispatchTable* DirectMembers() const
    {
        return FDirect.Table && (!FDirectChecked || DirectCallsOpen()) ? FDirect.Table : nullptr;
    }
    // For an object whose InvokeName checks something before every call (a
    // program that may have gone away): true while the check would pass
    // and leave nothing changed, so that a call may skip it.
    virtual bool DirectCallsOpen() const { return true; }
    // Called while what a member run straight from DirectMembers() threw is
    // being handled: rethrows it as this object's InvokeName passes it on
    // (the same exception, or the one it turns it into).
    virtual void RethrowFailure() { throw; }

protected:
    // A table pointer that a copy of the object does not take over: the copy
    // may be of another class.
    struct TTableRef {
        const TDispatchTable* Table = nullptr;
        TTableRef() = default;
        TTableRef(const TTableRef&) {}
        TTableRef& operator=(const TTableRef&) { return *this; }
    };
    TTableRef FDirect;
    // Whether DirectCallsOpen is asked before a call runs straight.
    bool FDirectChecked = false;
};

// Calls member Name of Obj and turns what the object throws into
// EOleException. Variant::Get/Put/Call come here.
Variant DispatchInvoke(IDispatchObject& Obj, const String& Name, TDispatchKind Kind,
                       std::vector<Variant>& Args, const Variant& Value = Variant());

// The members of one automation class, looked up without regard to case.
class TDispatchTable {
public:
    using THandler = std::function<Variant(IDispatchObject& Self, TDispatchArgs& Args)>;
    using TRunner = std::function<void(IDispatchObject& Self, TDispatchArgs& Args)>;
    using TSetter = std::function<void(IDispatchObject& Self, TDispatchArgs& Args, const Variant& Value)>;

    // How a handler treats the arguments of its call: ReadsOnly when it
    // takes them as const (or not at all), so that lent ones need no copy.
    enum class TArgUse { MayWrite, ReadsOnly };

    // A getter or a method as a class lists it.
    struct TRead {
        THandler Handler;
        // The same member when it answers nothing, for a caller that wants
        // no answer (Variant::Perform): no Variant is made. Empty for a
        // member that answers.
        TRunner Void;
        TArgUse Args = TArgUse::MayWrite;
    };

    // A property; Setter empty for a read-only one, Getter's Handler empty for a write-only one.
    void AddProperty(const String& Name, TRead Getter, TSetter Setter, TArgUse SetterArgs = TArgUse::MayWrite);
    void AddMethod(const String& Name, TRead Method);
    bool HasMember(const String& Name) const;

    Variant Invoke(IDispatchObject& Self, const String& Name, TDispatchKind Kind, TDispatchArgs& Args,
                   const Variant& Value) const;
    // The same through a kept name, which remembers the member it found.
    // Tables live as long as the program (each class builds its own once),
    // so a member remembered from one stays valid.
    Variant Invoke(IDispatchObject& Self, const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                   const Variant& Value) const;
    // The getter (or method) that a call by a kept name may run straight:
    // the member Name found in this table before, when Kind reads or calls it
    // and Args need no copy for it. Null for every other call, which Invoke
    // takes (and so finds the member the first time).
    const THandler* DirectGetter(const TDispatchName& Name, TDispatchKind Kind, const TDispatchArgs& Args) const;
    // The same for a call whose answer is not wanted, of a member that
    // answers nothing; null for every other.
    const TRunner* DirectRunner(const TDispatchName& Name, const TDispatchArgs& Args) const;

private:
    struct TMember {
        String Name;     // as listed
        String Folded;   // in lower case
        // The first two words of both, as a lookup reads a name (most names
        // fit in them).
        uint64_t NameWords[2] = {};
        uint64_t FoldedWords[2] = {};
        bool IsMethod = false;
        // Whether lent arguments must be copied before the getter (or the
        // method) or the setter runs.
        bool GetterCopiesLent = true;
        bool SetterCopiesLent = true;
        THandler Getter;   // the method for a method
        TRunner Void;      // the getter or method when it answers nothing
        TSetter Setter;
    };
    // Every call looks its member up, so the table hashes and compares the
    // caller's name folding its case on the fly rather than building a
    // lower-case copy: open addressing over FMembers, linear probing.
    struct TSlot {
        uint32_t Hash = 0;
        int32_t Member = -1;   // index into FMembers; -1 for a free slot
    };
    struct TKey;   // a name as one lookup reads it
    void Add(const String& Name, TMember Member);
    const TMember* Find(const String& Name) const;
    const TMember* Find(const TDispatchName& Name) const;
    // The member Name found in this table before, or null.
    const TMember* Remembered(const TDispatchName& Name) const;
    Variant Run(const TMember* Member, IDispatchObject& Self, const String& Name, TDispatchKind Kind,
                TDispatchArgs& Args, const Variant& Value) const;
    // The slot holding the member named Key, or the free one where it would go.
    size_t SlotOf(const TKey& Key) const;

    std::vector<TMember> FMembers;
    std::vector<TSlot> FSlots;   // a power of two long, at most a quarter full: few probes
};

// Typed declaration of the members of class T into a table. Handlers are
// lambdas taking T& first; a handler that needs the arguments takes
// TDispatchArgs& second. Getters and methods may return anything a Variant
// can be made of, or nothing.
template <typename T>
class TDispatchMembers {
public:
    explicit TDispatchMembers(TDispatchTable& Table) : FTable(&Table) {}

    // The same table seen as a base class, to list the base's members.
    template <typename Base>
    TDispatchMembers<Base> As() const
    {
        static_assert(std::is_base_of_v<Base, T>);
        return TDispatchMembers<Base>(*FTable);
    }

    template <typename G>
    TDispatchMembers& Property(const String& Name, G Getter)
    {
        FTable->AddProperty(Name, Read(std::move(Getter)), nullptr);
        return *this;
    }

    template <typename G, typename S>
    TDispatchMembers& Property(const String& Name, G Getter, S Setter)
    {
        FTable->AddProperty(Name, Read(std::move(Getter)), SetterOf(std::move(Setter)), SetterArgs<S>());
        return *this;
    }

    template <typename S>
    TDispatchMembers& WriteOnlyProperty(const String& Name, S Setter)
    {
        FTable->AddProperty(Name, TDispatchTable::TRead(), SetterOf(std::move(Setter)), SetterArgs<S>());
        return *this;
    }

    template <typename M>
    TDispatchMembers& Method(const String& Name, M Fn)
    {
        FTable->AddMethod(Name, Read(std::move(Fn)));
        return *this;
    }

private:
    // A handler that takes no arguments, or takes them as const, only reads them.
    template <typename F>
    static constexpr TDispatchTable::TArgUse HandlerArgs()
    {
        return !std::is_invocable_v<F&, T&, TDispatchArgs&> || std::is_invocable_v<F&, T&, const TDispatchArgs&>
                   ? TDispatchTable::TArgUse::ReadsOnly
                   : TDispatchTable::TArgUse::MayWrite;
    }
    template <typename F>
    static constexpr TDispatchTable::TArgUse SetterArgs()
    {
        return !std::is_invocable_v<F&, T&, TDispatchArgs&, const Variant&> ||
                       std::is_invocable_v<F&, T&, const TDispatchArgs&, const Variant&>
                   ? TDispatchTable::TArgUse::ReadsOnly
                   : TDispatchTable::TArgUse::MayWrite;
    }

    // Runs a getter or a method on Self, with the arguments when it takes them.
    template <typename F>
    static decltype(auto) Apply(const F& Fn, IDispatchObject& Self, TDispatchArgs& Args)
    {
        T& self = static_cast<T&>(Self);
        if constexpr (std::is_invocable_v<F&, T&, TDispatchArgs&>) {
            return Fn(self, Args);
        } else {
            static_assert(std::is_invocable_v<F&, T&>, "a handler takes (T&) or (T&, TDispatchArgs&)");
            return Fn(self);
        }
    }

    template <typename F>
    static TDispatchTable::TRead Read(F Fn)
    {
        TDispatchTable::TRead read;
        read.Args = HandlerArgs<F>();
        using R = decltype(Apply(Fn, std::declval<IDispatchObject&>(), std::declval<TDispatchArgs&>()));
        if constexpr (std::is_void_v<R>) {
            read.Void = [Fn](IDispatchObject& Self, TDispatchArgs& Args) { Apply(Fn, Self, Args); };
            read.Handler = [Fn = std::move(Fn)](IDispatchObject& Self, TDispatchArgs& Args) -> Variant {
                Apply(Fn, Self, Args);
                return Variant();
            };
        } else {
            read.Handler = [Fn = std::move(Fn)](IDispatchObject& Self, TDispatchArgs& Args) -> Variant {
                return Variant(Apply(Fn, Self, Args));
            };
        }
        return read;
    }

    template <typename F>
    static TDispatchTable::TSetter SetterOf(F Fn)
    {
        return [Fn = std::move(Fn)](IDispatchObject& Self, TDispatchArgs& Args, const Variant& Value) {
            T& self = static_cast<T&>(Self);
            if constexpr (std::is_invocable_v<F&, T&, TDispatchArgs&, const Variant&>) {
                Fn(self, Args, Value);
            } else {
                static_assert(std::is_invocable_v<F&, T&, const Variant&>,
                              "a setter takes (T&, const Variant&) or (T&, TDispatchArgs&, const Variant&)");
                Fn(self, Value);
            }
        };
    }

    TDispatchTable* FTable;
};

// Base of the automation objects that answer from a member table.
class TAutoObject : public IDispatchObject {
public:
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override;
    Variant InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                       const Variant& Value) override;

protected:
    virtual const TDispatchTable& Members() const = 0;
    // For a class whose InvokeName does nothing but what TAutoObject's does,
    // failures aside (RethrowFailure turns them as its InvokeName does): once
    // the object's table is known, calls by a kept name run the member
    // straight. A class whose InvokeName does more (a check before every
    // call) must not allow it, nor may a class derived from one that does,
    // unless the check is all it does more: then it allows them Checked and
    // answers DirectCallsOpen, and a call runs straight only while that
    // answers true (else through InvokeName, which makes the check).
    enum class TDirectCalls { Plain, Checked };
    void AllowDirectCalls(TDirectCalls How = TDirectCalls::Plain)
    {
        FAllowDirect = true;
        FDirectChecked = How == TDirectCalls::Checked;
    }

private:
    // Members() of the finished object, found at its first call by a kept
    // name: later calls reach the table without asking again.
    TTableRef FKeptTable;
    bool FAllowDirect = false;
};

// The helper that builds the member table of T once, from the public static
// T::DefineMembers(TDispatchMembers<T>). Base is TAutoObject or another
// automation class whose members T inherits.
template <typename T, typename Base = TAutoObject>
class TAutoClass : public Base {
public:
    using Base::Base;

protected:
    const TDispatchTable& Members() const override
    {
        static const TDispatchTable table = [] {
            TDispatchTable t;
            T::DefineMembers(TDispatchMembers<T>(t));
            return t;
        }();
        return table;
    }
};
