#include "platform/win/Kernel.h"
#include "platform/win/Resources.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Window.h"

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const unsigned long long num = p < 0 ? -static_cast<unsigned long long>(p) : p;
    const unsigned long long den = c < 0 ? -static_cast<long long>(c) : c;
    // Half away from zero: round the magnitude, then give the sign back.
    const unsigned long long q = (num + den / 2) / den;
    if (q > static_cast<unsigned long long>(INT_MAX) + (negative ? 1 : 0)) return -1;
    return negative ? static_cast<int>(-static_cast<long long>(q)) : static_cast<int>(q);
}

BOOL GetVersionEx(OSVERSIONINFO* info)
{
    if (!info) return FALSE;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info->szCSDVersion, "");
    return TRUE;
}

namespace {

struct Resource {
    String Bytes;
};

struct Module {
    String Name;
    std::map<String, FARPROC> Procs;
    std::set<String> Withheld;
    // Keyed by ResourceKey of type and name; each node stays put while it is kept.
    std::map<String, std::unique_ptr<Resource>> Resources;
    int Loads = 0;
};

// A resource's type or name as a key: "#n" for a number, else the name in
// upper case (resource names are found without regard to case).
String ResourceId(const char* id)
{
    const uintptr_t n = reinterpret_cast<uintptr_t>(id);
    if (n >= 0x10000) return UpperCase(id);
    String key = "#";
    key += std::to_string(n);
    return key;
}

String ResourceKey(const char* type, const char* name)
{
    return ResourceId(type) + "/" + ResourceId(name);
}

struct Modules {
    // Keyed by the upper-cased name; a module lives until the program ends, so
    // a handle stays valid even after its name is unregistered.
    std::map<String, std::unique_ptr<Module>> ByName;
    std::set<String> WithheldModules;
    std::set<Module*> Offered;
};

void OfferSystemModules();

Modules& All()
{
    static Modules m;
    static bool offered = false;
    if (!offered) {
        offered = true;
        OfferSystemModules();
    }
    return m;
}

Module* FromHandle(HMODULE module)
{
    auto* m = reinterpret_cast<Module*>(module);
    return All().Offered.count(m) ? m : nullptr;
}

}  // namespace

namespace {

// The system's own modules that programs bind by name.
void OfferSystemModules()
{
    RegisterModule("msimg32.dll", {{"AlphaBlend", reinterpret_cast<FARPROC>(&AlphaBlend)}});
    RegisterModule("user32.dll", {{"MonitorFromPoint", reinterpret_cast<FARPROC>(&MonitorFromPoint)},
                                  {"GetMonitorInfoA", reinterpret_cast<FARPROC>(&GetMonitorInfo)},
                                  {"GetScrollBarInfo", reinterpret_cast<FARPROC>(&GetScrollBarInfo)},
                                  {"GetScrollInfo", reinterpret_cast<FARPROC>(&GetScrollInfo)}});
}

Module& Slot(const String& Name)
{
    auto& slot = All().ByName[UpperCase(Name)];
    if (!slot) slot = std::make_unique<Module>();
    return *slot;
}

}  // namespace

void RegisterModule(const String& Name, std::initializer_list<std::pair<const char*, FARPROC>> Procs)
{
    auto* slot = &Slot(Name);
    slot->Name = Name;
    slot->Procs.clear();
    for (auto& [name, proc] : Procs) slot->Procs[name] = proc;
    All().Offered.insert(slot);
}

void UnregisterModule(const String& Name)
{
    auto it = All().ByName.find(UpperCase(Name));
    if (it != All().ByName.end()) All().Offered.erase(it->second.get());
}

HMODULE LoadLibrary(const String& FileName)
{
    const String key = UpperCase(FileName);
    if (All().WithheldModules.count(key)) return nullptr;
    auto it = All().ByName.find(key);
    if (it == All().ByName.end() || !All().Offered.count(it->second.get())) return nullptr;
    ++it->second->Loads;
    return reinterpret_cast<HMODULE>(it->second.get());
}

BOOL FreeLibrary(HMODULE module)
{
    Module* m = FromHandle(module);
    if (!m || m->Loads == 0) return FALSE;
    --m->Loads;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    Module* m = FromHandle(module);
    if (!m || !name) return nullptr;
    // An entry point asked by ordinal (a number below 0x10000 in place of a
    // name) is offered under "#<ordinal>".
    const uintptr_t ordinal = reinterpret_cast<uintptr_t>(name);
    const String key = ordinal < 0x10000 ? "#" + std::to_string(ordinal) : String(name);
    if (m->Withheld.count(key)) return nullptr;
    auto it = m->Procs.find(key);
    return it == m->Procs.end() ? nullptr : it->second;
}

void WithholdModule(const String& Name, bool Withhold)
{
    if (Withhold)
        All().WithheldModules.insert(UpperCase(Name));
    else
        All().WithheldModules.erase(UpperCase(Name));
}

void WithholdProc(const String& ModuleName, const String& Proc, bool Withhold)
{
    Module& slot = Slot(ModuleName);   // perhaps withheld before it is offered
    if (Withhold)
        slot.Withheld.insert(Proc);
    else
        slot.Withheld.erase(Proc);
}

void WithholdNothing()
{
    All().WithheldModules.clear();
    for (auto& [key, m] : All().ByName) m->Withheld.clear();
}

// ---- entry points one at a time, and resources -------------------------------------------

void AddModuleProc(const String& ModuleName, const char* Name, FARPROC Proc)
{
    Module& slot = Slot(ModuleName);
    if (slot.Name.empty()) slot.Name = ModuleName;
    slot.Procs[Name] = Proc;
    All().Offered.insert(&slot);
}

void RemoveModuleProc(const String& ModuleName, const char* Name)
{
    auto it = All().ByName.find(UpperCase(ModuleName));
    if (it != All().ByName.end()) it->second->Procs.erase(Name);
}

void AddModuleResource(const String& ModuleName, const char* Type, const char* Name, String Bytes)
{
    auto& slot = Slot(ModuleName).Resources[ResourceKey(Type, Name)];
    if (!slot) slot = std::make_unique<Resource>();
    slot->Bytes = std::move(Bytes);
}

void RemoveModuleResource(const String& ModuleName, const char* Type, const char* Name)
{
    auto it = All().ByName.find(UpperCase(ModuleName));
    if (it != All().ByName.end()) it->second->Resources.erase(ResourceKey(Type, Name));
}

namespace {

// The resource if the module holds it, so that a stale or foreign one is refused.
const Resource* Held(HMODULE module, HRSRC resource)
{
    Module* m = FromHandle(module);
    if (!m || !resource) return nullptr;
    for (const auto& [key, r] : m->Resources)
        if (reinterpret_cast<HRSRC>(r.get()) == resource) return r.get();
    return nullptr;
}

}  // namespace

HRSRC FindResource(HMODULE module, const char* Name, const char* Type)
{
    Module* m = FromHandle(module);
    if (!m || !Name || !Type) return nullptr;
    auto it = m->Resources.find(ResourceKey(Type, Name));
    return it == m->Resources.end() ? nullptr : reinterpret_cast<HRSRC>(it->second.get());
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    return Held(module, resource);
}

const void* LockResource(HGLOBAL data)
{
    return data ? static_cast<const Resource*>(data)->Bytes.data() : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const Resource* r = Held(module, resource);
    return r ? static_cast<DWORD>(r->Bytes.size()) : 0;
}
