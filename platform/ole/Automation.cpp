#include "platform/ole/Automation.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Registry keys compare without case; ProgIDs are ASCII.
struct TNoCaseLess {
    bool operator()(const String& A, const String& B) const
    {
        return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
            auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
            return fold(x) < fold(y);
        });
    }
};

// The tables are reached from any thread; the objects themselves are not.
std::mutex& TableLock()
{
    static std::mutex lock;
    return lock;
}

std::map<String, TOleClassFactory, TNoCaseLess>& Classes()
{
    static std::map<String, TOleClassFactory, TNoCaseLess> classes;
    return classes;
}

std::map<String, std::shared_ptr<IDispatchObject>, TNoCaseLess>& RunningObjects()
{
    static std::map<String, std::shared_ptr<IDispatchObject>, TNoCaseLess> running;
    return running;
}

std::map<String, TActiveObjectResolver, TNoCaseLess>& Resolvers()
{
    static std::map<String, TActiveObjectResolver, TNoCaseLess> resolvers;
    return resolvers;
}

// A failed system call is raised as EOleSysError; callers that
// look at the code find it on the EOleException it is raised as.
[[noreturn]] void RaiseSysError(const String& Message, int32_t Code)
{
    throw EOleException(Message, Code);
}

// Removes Key from Table and hands the entry out, so that it is released after
// the lock is given back: an object's destructor may reach the tables again.
template <typename Map>
typename Map::mapped_type TakeOut(Map& Table, const String& Key)
{
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table.find(Key);
    if (it == Table.end()) return {};
    typename Map::mapped_type taken = std::move(it->second);
    Table.erase(it);
    return taken;
}

}  // namespace

void RegisterOleClass(const String& ProgID, TOleClassFactory Factory)
{
    std::lock_guard<std::mutex> guard(TableLock());
    Classes()[ProgID] = std::move(Factory);
}

void UnregisterOleClass(const String& ProgID)
{
    TakeOut(Classes(), ProgID);
}

bool IsOleClassRegistered(const String& ProgID)
{
    std::lock_guard<std::mutex> guard(TableLock());
    return Classes().count(ProgID) != 0;
}

Variant CreateOleObject(const String& ClassName)
{
    TOleClassFactory factory;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        auto it = Classes().find(ClassName);
        if (it != Classes().end()) factory = it->second;
    }
    if (!factory) RaiseSysError("Invalid class string", CO_E_CLASSSTRING);
    // The factory runs outside the lock: it may register classes or running objects itself.
    std::shared_ptr<IDispatchObject> obj = factory();
    if (!obj) RaiseSysError("Invalid class string", CO_E_CLASSSTRING);
    return Variant(std::move(obj));
}

void RegisterActiveObject(const String& ProgID, std::shared_ptr<IDispatchObject> Obj)
{
    if (!Obj) {
        RevokeActiveObject(ProgID);
        return;
    }
    std::shared_ptr<IDispatchObject> replaced;
    std::lock_guard<std::mutex> guard(TableLock());
    std::shared_ptr<IDispatchObject>& slot = RunningObjects()[ProgID];
    replaced = std::move(slot);
    slot = std::move(Obj);
}

void RevokeActiveObject(const String& ProgID)
{
    TakeOut(RunningObjects(), ProgID);
}

Variant GetActiveOleObject(const String& ClassName)
{
    std::shared_ptr<IDispatchObject> obj;
    TActiveObjectResolver resolver;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        auto it = RunningObjects().find(ClassName);
        if (it != RunningObjects().end()) obj = it->second;
        auto r = Resolvers().find(ClassName);
        if (r != Resolvers().end()) resolver = r->second;
    }
    if (obj) return Variant(std::move(obj));
    // The resolver runs outside the lock: it may take its time (a connection).
    if (resolver) {
        Variant found = resolver();
        if (!VarIsEmpty(found)) return found;
    }
    RaiseSysError("Operation unavailable", MK_E_UNAVAILABLE);
}

void RegisterActiveObjectResolver(const String& ProgID, TActiveObjectResolver Resolver)
{
    if (!Resolver) {
        TakeOut(Resolvers(), ProgID);
        return;
    }
    std::lock_guard<std::mutex> guard(TableLock());
    Resolvers()[ProgID] = std::move(Resolver);
}

namespace {
thread_local int ComInitCount = 0;
}

int32_t CoInitialize(void*)
{
    return ComInitCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (ComInitCount > 0) --ComInitCount;
}
