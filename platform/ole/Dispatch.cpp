#include "platform/ole/Dispatch.h"

#include "platform/ole/VariantData.h"

namespace {

// Member names are plain ASCII identifiers; automation folds their case.
String FoldName(const String& Name)
{
    String folded = Name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

[[noreturn]] void RaiseParamCount()
{
    throw EOleException("Invalid number of parameters.", DISP_E_BADPARAMCOUNT);
}

[[noreturn]] void RaiseMemberNotFound()
{
    throw EOleException("Member not found.", DISP_E_MEMBERNOTFOUND);
}

IDispatchObject& ObjectOf(const Variant& V)
{
    const Variant& v = V.Target();
    IDispatchObject* obj = (v.VarType() == varDispatch || v.VarType() == varUnknown)
                               ? TVariantAccess::Dispatch(v).get()
                               : nullptr;
    if (!obj) throw EVariantError("Variant does not reference an automation object");
    return *obj;
}

}  // namespace

// ---- arguments ------------------------------------------------------------------

Variant& TDispatchArgs::operator[](int Index)
{
    if (Index < 0 || Index >= Count()) RaiseParamCount();
    return FArgs[Index].Target();
}

const Variant& TDispatchArgs::operator[](int Index) const
{
    if (Index < 0 || Index >= Count()) RaiseParamCount();
    return FArgs[Index].Target();
}

bool TDispatchArgs::Has(int Index) const
{
    if (Index < 0 || Index >= Count()) return false;
    const Variant& v = FArgs[Index].Target();
    return !(v.VarType() == varError && v.ErrorCode() == DISP_E_PARAMNOTFOUND);
}

Variant TDispatchArgs::Get(int Index, const Variant& Default) const
{
    return Has(Index) ? FArgs[Index].Target() : Default;
}

// ---- invocation -------------------------------------------------------------------

Variant DispatchInvoke(IDispatchObject& Obj, const String& Name, TDispatchKind Kind,
                       std::vector<Variant>& Args, const Variant& Value)
{
    // Keep the object alive for the call even if the member drops the last
    // other reference to it (a Delete that removes it from its collection).
    std::shared_ptr<IDispatchObject> keep = Obj.weak_from_this().lock();
    TDispatchArgs args(Args);
    try {
        // The assigned value goes in by value: an object may keep it.
        return Obj.Invoke(Name, Kind, args, Value.Target());
    } catch (const EOleException&) {
        throw;
    } catch (const EVariantError& e) {
        // An argument the member could not take as the type it needs.
        throw EOleException(e.Message, DISP_E_TYPEMISMATCH, Obj.DispatchSource());
    } catch (const Exception& e) {
        throw EOleException(e.Message, E_FAIL, Obj.DispatchSource());
    } catch (const std::exception& e) {
        throw EOleException(e.what(), E_FAIL, Obj.DispatchSource());
    }
}

Variant Variant::Get(const String& Name, const std::vector<Variant>& Args) const
{
    std::vector<Variant> args(Args);
    return DispatchInvoke(ObjectOf(*this), Name, TDispatchKind::Get, args);
}

void Variant::Put(const String& Name, const Variant& Value) const
{
    std::vector<Variant> args;
    DispatchInvoke(ObjectOf(*this), Name, TDispatchKind::Put, args, Value);
}

void Variant::Put(const String& Name, const std::vector<Variant>& Args, const Variant& Value) const
{
    std::vector<Variant> args(Args);
    DispatchInvoke(ObjectOf(*this), Name, TDispatchKind::Put, args, Value);
}

Variant Variant::Call(const String& Name, const std::vector<Variant>& Args) const
{
    std::vector<Variant> args(Args);
    return DispatchInvoke(ObjectOf(*this), Name, TDispatchKind::Call, args);
}

// ---- member tables ----------------------------------------------------------------

void TDispatchTable::AddProperty(const String& Name, THandler Getter, TSetter Setter)
{
    TMember m;
    m.Name = Name;
    m.Getter = std::move(Getter);
    m.Setter = std::move(Setter);
    FMembers[FoldName(Name)] = std::move(m);
}

void TDispatchTable::AddMethod(const String& Name, THandler Method)
{
    TMember m;
    m.Name = Name;
    m.IsMethod = true;
    m.Getter = std::move(Method);
    FMembers[FoldName(Name)] = std::move(m);
}

bool TDispatchTable::HasMember(const String& Name) const
{
    return FMembers.count(FoldName(Name)) != 0;
}

Variant TDispatchTable::Invoke(IDispatchObject& Self, const String& Name, TDispatchKind Kind,
                               TDispatchArgs& Args, const Variant& Value) const
{
    auto it = FMembers.find(FoldName(Name));
    if (it == FMembers.end())
        throw EOleException("Method '" + Name + "' not supported by automation object", DISP_E_UNKNOWNNAME,
                            Self.DispatchSource());
    const TMember& m = it->second;
    if (Kind == TDispatchKind::Put) {
        if (m.IsMethod || !m.Setter) RaiseMemberNotFound();
        m.Setter(Self, Args, Value);
        return Variant();
    }
    if (!m.Getter) RaiseMemberNotFound();
    return m.Getter(Self, Args);
}

Variant TAutoObject::Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value)
{
    return Members().Invoke(*this, Name, Kind, Args, Value);
}
