#include "platform/ole/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <new>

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

// ---- names compared and hashed eight bytes at a time, their case folded --------------

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Lower-cases the ASCII capitals among the eight bytes of W, as FoldName
// does, and leaves every other byte (UTF-8 ones included) as it is.
uint64_t FoldWord(uint64_t W)
{
    const uint64_t low = W & (0x7F * kEveryByte);
    const uint64_t fromA = low + (0x80 - 'A') * kEveryByte;       // top bit set where the byte >= 'A'
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kEveryByte;   // top bit set where the byte > 'Z'
    const uint64_t capital = fromA & ~pastZ & ~W & (0x80 * kEveryByte);
    return W | (capital >> 2);   // 0x80 >> 2 is the 0x20 between the cases
}

uint64_t LoadWord(const char* P)
{
    uint64_t w;
    std::memcpy(&w, P, sizeof w);
    return w;
}

uint64_t LoadHalf(const char* P)
{
    uint32_t w;
    std::memcpy(&w, P, sizeof w);
    return w;
}

// A name is read as 64-bit words without reading past it: whole words from
// the start, the last one being its last eight bytes (overlapping the one
// before); a name shorter than a word is packed into one. Where each byte
// lands depends on the length alone, so for two names of one length equal
// words mean equal bytes.
size_t WordCount(size_t Length)
{
    return Length >= 8 ? (Length + 7) / 8 : (Length > 0 ? 1 : 0);
}

uint64_t WordAt(const char* P, size_t Length, size_t Index)
{
    if (Length >= 8) return LoadWord(P + std::min(8 * Index, Length - 8));
    if (Length >= 4) return LoadHalf(P) | (LoadHalf(P + Length - 4) << 32);
    return static_cast<uint64_t>(static_cast<unsigned char>(P[0])) |
           static_cast<uint64_t>(static_cast<unsigned char>(P[Length / 2])) << 8 |
           static_cast<uint64_t>(static_cast<unsigned char>(P[Length - 1])) << 16;
}

// A name's words are hashed so that every spelling of it that differs only
// in case hashes alike: setting the 0x20 bit of every byte folds the
// capitals (and merges a few other pairs, which the comparison tells apart).
uint64_t HashWord(uint64_t Hash, uint64_t Word)
{
    Hash = (Hash ^ (Word | (0x20 * kEveryByte))) * 0x9E3779B97F4A7C15ull;
    return Hash ^ (Hash >> 29);
}

uint32_t FinalHash(uint64_t Hash)
{
    return static_cast<uint32_t>(Hash ^ (Hash >> 32));
}

// A word of a caller's name against the same word of a member's name as
// listed and folded. Callers mostly spell a name as it was listed, so the
// word is first compared as it stands.
bool SameWord(uint64_t Word, uint64_t Listed, uint64_t Folded)
{
    return Word == Listed || FoldWord(Word) == Folded;
}

// True when Name is a member's name (Listed, Folded) in any case; for names
// longer than the words a member keeps.
bool SameName(const String& Name, const String& Listed, const String& Folded)
{
    const size_t n = Name.size();
    if (n != Listed.size()) return false;
    for (size_t i = 0, count = WordCount(n); i < count; ++i)
        if (!SameWord(WordAt(Name.data(), n, i), WordAt(Listed.data(), n, i), WordAt(Folded.data(), n, i)))
            return false;
    return true;
}

// ---- calls --------------------------------------------------------------------------

[[noreturn]] void RaiseMemberNotFound()
{
    throw EOleException("Member not found.", DISP_E_MEMBERNOTFOUND);
}

[[noreturn, gnu::cold, gnu::noinline]] void RaiseNoObject()
{
    throw EVariantError("Variant does not reference an automation object");
}

// The owner of the object V holds.
inline const std::shared_ptr<IDispatchObject>& OwnerOf(const Variant& V)
{
    const Variant& v = V.Target();
    const TVarType type = TVariantAccess::Type(v);
    if (type == varDispatch || type == varUnknown) {
        const std::shared_ptr<IDispatchObject>& obj = TVariantAccess::Dispatch(v);
        if (obj) return obj;
    }
    RaiseNoObject();
}

// What a member of Obj threw, turned into EOleException; called while the
// exception is being handled. Kept out of line: every call site shares it and
// a call that does not fail pays nothing for it.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseAsOle(IDispatchObject& Obj)
{
    try {
        throw;
    } catch (const EOleException&) {
        throw;
    } catch (const std::bad_alloc&) {
        // Running out of memory is not an answer of the object: a caller
        // that takes the object's failures as "not there" must not take it so.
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

// Runs member Name of Obj and turns what the object throws into EOleException.
// TName is a plain name or a kept one. The assigned value goes in by value: an
// object may keep it.
template <typename TName>
inline Variant RunMember(IDispatchObject& Obj, const TName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                         const Variant& Value)
{
    try {
        if constexpr (std::is_same_v<TName, TDispatchName>) return Obj.InvokeName(Name, Kind, Args, Value.Target());
        else return Obj.Invoke(Name, Kind, Args, Value.Target());
    } catch (...) {
        RaiseAsOle(Obj);
    }
}

// What a member run straight threw, passed on as the object's InvokeName
// would, then turned into EOleException.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseDirectFailure(IDispatchObject& Obj)
{
    try {
        Obj.RethrowFailure();
    } catch (...) {
        RaiseAsOle(Obj);
    }
    // An override that let it pass without rethrowing: it goes on as thrown.
    RaiseAsOle(Obj);
}

// RunMember for a kept name: the member straight when the object allows it
// and the call needs nothing else, else through the object's InvokeName.
inline Variant RunKept(IDispatchObject& Obj, const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                       const Variant& Value)
{
    if (const TDispatchTable* table = Obj.DirectMembers()) {
        if (const TDispatchTable::THandler* getter = table->DirectGetter(Name, Kind, Args)) {
            try {
                return (*getter)(Obj, Args);
            } catch (...) {
                RaiseDirectFailure(Obj);
            }
        }
    }
    return RunMember(Obj, Name, Kind, Args, Value);
}

// RunKept for a call whose answer the caller does not want: a member that
// answers nothing is run straight without a Variant being made; any other
// call goes to the object's PerformName.
inline void PerformKept(IDispatchObject& Obj, const TDispatchName& Name, TDispatchArgs& Args)
{
    if (const TDispatchTable* table = Obj.DirectMembers()) {
        if (const TDispatchTable::TRunner* run = table->DirectRunner(Name, Args)) {
            try {
                (*run)(Obj, Args);
                return;
            } catch (...) {
                RaiseDirectFailure(Obj);
            }
        }
    }
    try {
        Obj.PerformName(Name, Args);
    } catch (...) {
        RaiseAsOle(Obj);
    }
}

// The value of a read or a call, which assign none. Made before any code
// runs, so that no call pays for making or guarding it. clang cannot make the
// standard library's empty text (g++ 12's) at compile time: there (the
// sanitizer build) it is made with this file's other values before main.
#if defined(__clang__)
const Variant kNoValue;
#else
constinit const Variant kNoValue;
#endif

// Calls member Name of the object Self holds on Count arguments from Args on.
// TName is a plain name or a kept one.
template <typename TName>
Variant CallOn(const Variant& Self, const TName& Name, TDispatchKind Kind, Variant* Args, size_t Count,
               const Variant& Value = kNoValue)
{
    // Keep the object alive for the call even if the member drops the last
    // other reference to it (a Delete that removes it from its collection),
    // Self included. The variant's own reference is the cheapest to share.
    const std::shared_ptr<IDispatchObject> keep = OwnerOf(Self);
    TDispatchArgs args(Args, static_cast<int>(Count));
    if constexpr (std::is_same_v<TName, TDispatchName>) return RunKept(*keep, Name, Kind, args, Value);
    else return RunMember(*keep, Name, Kind, args, Value);
}

// The call's own copy of the caller's arguments: a member may assign to any
// of them, and only VarByRef ones may carry a value back. The usual handful
// stays on the stack so that a call allocates nothing for them.
class TArgCopy {
public:
    TArgCopy(const Variant* First, size_t Count)
    {
        if (Count > kInline) {
            FHeap.assign(First, First + Count);
            return;
        }
        for (; FInline.Count < Count; ++FInline.Count) new (FInline.At(FInline.Count)) Variant(First[FInline.Count]);
    }
    TArgCopy(const TArgCopy&) = delete;
    TArgCopy& operator=(const TArgCopy&) = delete;

    Variant* Data() { return FHeap.empty() ? FInline.At(0) : FHeap.data(); }
    size_t Count() const { return FHeap.empty() ? FInline.Count : FHeap.size(); }

private:
    static constexpr size_t kInline = 8;
    struct TInline {
        alignas(Variant) unsigned char Bytes[kInline * sizeof(Variant)];
        size_t Count = 0;   // the ones made so far
        Variant* At(size_t I) { return std::launder(reinterpret_cast<Variant*>(Bytes)) + I; }
        ~TInline()
        {
            while (Count > 0) At(--Count)->~Variant();
        }
    };
    TInline FInline;
    std::vector<Variant> FHeap;
};

template <typename TName>
Variant CallOnCopy(const Variant& Self, const TName& Name, TDispatchKind Kind, const Variant* Args, size_t Count,
                   const Variant& Value = kNoValue)
{
    TArgCopy args(Args, Count);
    return CallOn(Self, Name, Kind, args.Data(), args.Count(), Value);
}

// Calls member Name of the object Self holds on the caller's own arguments,
// lent: the member's table copies them only for a member that may write them.
// For arguments nobody else can reach while the call runs (an initializer
// list's, or constants the caller keeps).
[[gnu::always_inline]] inline Variant CallOnLent(const Variant& Self, const TDispatchName& Name, TDispatchKind Kind, const Variant* Args,
                   size_t Count, const Variant& Value = kNoValue)
{
    const std::shared_ptr<IDispatchObject> keep = OwnerOf(Self);
    TDispatchArgs args = TDispatchArgs::Lent(Args, static_cast<int>(Count));
    return RunKept(*keep, Name, Kind, args, Value);
}

}  // namespace

// ---- arguments ------------------------------------------------------------------

void TDispatchArgs::RaiseParamCount()
{
    throw EOleException("Invalid number of parameters.", DISP_E_BADPARAMCOUNT);
}

bool TDispatchArgs::Has(int Index) const
{
    if (!Given(Index)) return false;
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
    return RunMember(Obj, Name, Kind, args, Value);
}

Variant Variant::Get(const String& Name) const
{
    return CallOn(*this, Name, TDispatchKind::Get, nullptr, 0);
}

Variant Variant::Get(const String& Name, std::initializer_list<Variant> Args) const
{
    return CallOnCopy(*this, Name, TDispatchKind::Get, Args.begin(), Args.size());
}

Variant Variant::Get(const String& Name, const std::vector<Variant>& Args) const
{
    return CallOnCopy(*this, Name, TDispatchKind::Get, Args.data(), Args.size());
}

Variant Variant::Get(const String& Name, std::vector<Variant>&& Args) const
{
    std::vector<Variant> args(std::move(Args));
    return CallOn(*this, Name, TDispatchKind::Get, args.data(), args.size());
}

void Variant::Put(const String& Name, const Variant& Value) const
{
    CallOn(*this, Name, TDispatchKind::Put, nullptr, 0, Value);
}

void Variant::Put(const String& Name, std::initializer_list<Variant> Args, const Variant& Value) const
{
    CallOnCopy(*this, Name, TDispatchKind::Put, Args.begin(), Args.size(), Value);
}

void Variant::Put(const String& Name, const std::vector<Variant>& Args, const Variant& Value) const
{
    CallOnCopy(*this, Name, TDispatchKind::Put, Args.data(), Args.size(), Value);
}

void Variant::Put(const String& Name, std::vector<Variant>&& Args, const Variant& Value) const
{
    std::vector<Variant> args(std::move(Args));
    CallOn(*this, Name, TDispatchKind::Put, args.data(), args.size(), Value);
}

Variant Variant::Call(const String& Name) const
{
    return CallOn(*this, Name, TDispatchKind::Call, nullptr, 0);
}

Variant Variant::Call(const String& Name, std::initializer_list<Variant> Args) const
{
    return CallOnCopy(*this, Name, TDispatchKind::Call, Args.begin(), Args.size());
}

Variant Variant::Call(const String& Name, const std::vector<Variant>& Args) const
{
    return CallOnCopy(*this, Name, TDispatchKind::Call, Args.data(), Args.size());
}

Variant Variant::Call(const String& Name, std::vector<Variant>&& Args) const
{
    std::vector<Variant> args(std::move(Args));
    return CallOn(*this, Name, TDispatchKind::Call, args.data(), args.size());
}

Variant Variant::Get(const TDispatchName& Name) const
{
    return CallOn(*this, Name, TDispatchKind::Get, nullptr, 0);
}

Variant Variant::Get(const TDispatchName& Name, std::initializer_list<Variant> Args) const
{
    return CallOnLent(*this, Name, TDispatchKind::Get, Args.begin(), Args.size());
}

void Variant::Put(const TDispatchName& Name, const Variant& Value) const
{
    CallOn(*this, Name, TDispatchKind::Put, nullptr, 0, Value);
}

Variant Variant::Call(const TDispatchName& Name) const
{
    return CallOn(*this, Name, TDispatchKind::Call, nullptr, 0);
}

Variant Variant::Call(const TDispatchName& Name, std::initializer_list<Variant> Args) const
{
    return CallOnLent(*this, Name, TDispatchKind::Call, Args.begin(), Args.size());
}

Variant Variant::Call(const TDispatchName& Name, const TDispatchConstArgs& Args) const
{
    return CallOnLent(*this, Name, TDispatchKind::Call, Args.Data(), Args.Count());
}

void Variant::Perform(const TDispatchName& Name) const
{
    const std::shared_ptr<IDispatchObject> keep = OwnerOf(*this);
    TDispatchArgs args(nullptr, 0);
    PerformKept(*keep, Name, args);
}

void Variant::Perform(const TDispatchName& Name, const TDispatchConstArgs& Args) const
{
    const std::shared_ptr<IDispatchObject> keep = OwnerOf(*this);
    TDispatchArgs args = TDispatchArgs::Lent(Args.Data(), static_cast<int>(Args.Count()));
    PerformKept(*keep, Name, args);
}

Variant Variant::Call(const TDispatchName& Name, const std::vector<Variant>& Args) const
{
    return CallOnCopy(*this, Name, TDispatchKind::Call, Args.data(), Args.size());
}

// ---- member tables ----------------------------------------------------------------

void TDispatchTable::AddProperty(const String& Name, TRead Getter, TSetter Setter, TArgUse SetterArgs)
{
    TMember m;
    m.Getter = std::move(Getter.Handler);
    m.Void = std::move(Getter.Void);
    m.GetterCopiesLent = Getter.Args == TArgUse::MayWrite;
    m.Setter = std::move(Setter);
    m.SetterCopiesLent = SetterArgs == TArgUse::MayWrite;
    Add(Name, std::move(m));
}

void TDispatchTable::AddMethod(const String& Name, TRead Method)
{
    TMember m;
    m.IsMethod = true;
    m.Getter = std::move(Method.Handler);
    m.Void = std::move(Method.Void);
    m.GetterCopiesLent = Method.Args == TArgUse::MayWrite;
    Add(Name, std::move(m));
}

// A name as one lookup reads it: its hash and, for the usual short name,
// its words, read once for every member it is compared with.
struct TDispatchTable::TKey {
    explicit TKey(const String& AName) : Name(AName), Count(WordCount(AName.size()))
    {
        const char* p = Name.data();
        const size_t n = Name.size();
        uint64_t hash = n;
        if (Count <= 2) {   // the usual name, read without a loop
            if (Count > 0) hash = HashWord(hash, Words[0] = WordAt(p, n, 0));
            if (Count > 1) hash = HashWord(hash, Words[1] = LoadWord(p + n - 8));
        } else {
            for (size_t i = 0; i < Count; ++i) hash = HashWord(hash, WordAt(p, n, i));
        }
        Hash = FinalHash(hash);
    }

    const String& Name;
    size_t Count;              // words in the name
    uint64_t Words[2] = {};    // the first two
    uint32_t Hash = 0;
};

inline size_t TDispatchTable::SlotOf(const TKey& Key) const
{
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Key.Hash & mask;; i = (i + 1) & mask) {
        const TSlot& s = FSlots[i];
        if (s.Member < 0) return i;
        if (s.Hash != Key.Hash) continue;
        const TMember& m = FMembers[static_cast<size_t>(s.Member)];
        if (m.Name.size() != Key.Name.size()) continue;
        const bool same = Key.Count > 2 ? SameName(Key.Name, m.Name, m.Folded)
                                        : SameWord(Key.Words[0], m.NameWords[0], m.FoldedWords[0]) &&
                                              (Key.Count < 2 || SameWord(Key.Words[1], m.NameWords[1], m.FoldedWords[1]));
        if (same) return i;
    }
}

void TDispatchTable::Add(const String& Name, TMember Member)
{
    Member.Name = Name;
    Member.Folded = FoldName(Name);
    for (size_t i = 0, count = std::min<size_t>(WordCount(Name.size()), 2); i < count; ++i) {
        Member.NameWords[i] = WordAt(Member.Name.data(), Name.size(), i);
        Member.FoldedWords[i] = WordAt(Member.Folded.data(), Name.size(), i);
    }
    const TKey key(Name);
    if (FSlots.empty()) FSlots.resize(8);
    size_t slot = SlotOf(key);
    if (FSlots[slot].Member >= 0) {   // a name listed again replaces the earlier member
        FMembers[static_cast<size_t>(FSlots[slot].Member)] = std::move(Member);
        return;
    }
    if (4 * (FMembers.size() + 1) > FSlots.size()) {
        std::vector<TSlot> slots(2 * FSlots.size());
        const size_t mask = slots.size() - 1;
        for (const TSlot& s : FSlots) {
            if (s.Member < 0) continue;
            size_t i = s.Hash & mask;
            while (slots[i].Member >= 0) i = (i + 1) & mask;
            slots[i] = s;
        }
        FSlots = std::move(slots);
        slot = SlotOf(key);
    }
    FSlots[slot].Hash = key.Hash;
    FSlots[slot].Member = static_cast<int32_t>(FMembers.size());
    FMembers.push_back(std::move(Member));
}

const TDispatchTable::TMember* TDispatchTable::Find(const String& Name) const
{
    if (FSlots.empty()) return nullptr;
    const TSlot& s = FSlots[SlotOf(TKey(Name))];
    return s.Member < 0 ? nullptr : &FMembers[static_cast<size_t>(s.Member)];
}

inline const TDispatchTable::TMember* TDispatchTable::Remembered(const TDispatchName& Name) const
{
    // The member remembered is this table's when it lies among this table's
    // members: the name found it here before.
    const auto* m = static_cast<const TMember*>(Name.FFound.load(std::memory_order_relaxed));
    const auto at = reinterpret_cast<uintptr_t>(m);
    const bool here = at >= reinterpret_cast<uintptr_t>(FMembers.data()) &&
                      at < reinterpret_cast<uintptr_t>(FMembers.data() + FMembers.size());
    return here ? m : nullptr;
}

const TDispatchTable::TMember* TDispatchTable::Find(const TDispatchName& Name) const
{
    if (const TMember* m = Remembered(Name)) return m;
    const TMember* m = Find(Name.FText);
    if (m) Name.FFound.store(m, std::memory_order_relaxed);
    return m;
}

bool TDispatchTable::HasMember(const String& Name) const
{
    return Find(Name) != nullptr;
}

Variant TDispatchTable::Invoke(IDispatchObject& Self, const String& Name, TDispatchKind Kind,
                               TDispatchArgs& Args, const Variant& Value) const
{
    return Run(Find(Name), Self, Name, Kind, Args, Value);
}

const TDispatchTable::THandler* TDispatchTable::DirectGetter(const TDispatchName& Name, TDispatchKind Kind,
                                                             const TDispatchArgs& Args) const
{
    const TMember* m = Remembered(Name);
    if (!m || Kind == TDispatchKind::Put || !m->Getter || (Args.IsLent() && m->GetterCopiesLent)) return nullptr;
    return &m->Getter;
}

const TDispatchTable::TRunner* TDispatchTable::DirectRunner(const TDispatchName& Name, const TDispatchArgs& Args) const
{
    const TMember* m = Remembered(Name);
    if (!m || !m->Void || (Args.IsLent() && m->GetterCopiesLent)) return nullptr;
    return &m->Void;
}

Variant TDispatchTable::Invoke(IDispatchObject& Self, const TDispatchName& Name, TDispatchKind Kind,
                               TDispatchArgs& Args, const Variant& Value) const
{
    // The usual call by a kept name, a read or a call of a member found
    // before that needs no copy of its arguments, goes straight to it;
    // everything else (the first call among them) as Run decides.
    if (const THandler* getter = DirectGetter(Name, Kind, Args)) return (*getter)(Self, Args);
    return Run(Find(Name), Self, Name.Text(), Kind, Args, Value);
}

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void RaiseUnknownName(IDispatchObject& Self, const String& Name)
{
    throw EOleException("Method '" + Name + "' not supported by automation object", DISP_E_UNKNOWNNAME,
                        Self.DispatchSource());
}

// Calls Run on a copy of lent Args: its own, which it may assign to.
template <typename TRun>
[[gnu::noinline]] Variant OnOwnCopy(const TDispatchArgs& Args, TRun Run)
{
    TArgCopy copy(Args.Data(), static_cast<size_t>(Args.Count()));
    TDispatchArgs own(copy.Data(), static_cast<int>(copy.Count()));
    return Run(own);
}

}  // namespace

Variant TDispatchTable::Run(const TMember* m, IDispatchObject& Self, const String& Name, TDispatchKind Kind,
                            TDispatchArgs& Args, const Variant& Value) const
{
    if (!m) RaiseUnknownName(Self, Name);
    const bool put = Kind == TDispatchKind::Put;
    if (put ? m->IsMethod || !m->Setter : !m->Getter) RaiseMemberNotFound();
    if (Args.IsLent() && (put ? m->SetterCopiesLent : m->GetterCopiesLent))   // the member may assign to them
        return OnOwnCopy(Args, [&](TDispatchArgs& Own) { return Run(m, Self, Name, Kind, Own, Value); });
    if (put) {
        m->Setter(Self, Args, Value);
        return Variant();
    }
    return m->Getter(Self, Args);
}

Variant IDispatchObject::InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                                    const Variant& Value)
{
    if (!Args.IsLent()) return Invoke(Name.Text(), Kind, Args, Value);
    return OnOwnCopy(Args, [&](TDispatchArgs& Own) { return Invoke(Name.Text(), Kind, Own, Value); });
}

void IDispatchObject::PerformName(const TDispatchName& Name, TDispatchArgs& Args)
{
    RunKept(*this, Name, TDispatchKind::Call, Args, kNoValue);
}

Variant TAutoObject::Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value)
{
    return Members().Invoke(*this, Name, Kind, Args, Value);
}

Variant TAutoObject::InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                                const Variant& Value)
{
    const TDispatchTable* table = FKeptTable.Table;
    if (!table) {
        table = FKeptTable.Table = &Members();
        if (FAllowDirect) FDirect.Table = table;
    }
    return table->Invoke(*this, Name, Kind, Args, Value);
}
