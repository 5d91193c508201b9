#include "platform/win/Kernel.h"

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

struct Module {
    String Name;
    std::map<String, FARPROC> Procs;
    std::set<String> Withheld;
    int Loads = 0;
};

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

}  // namespace

void RegisterModule(const String& Name, std::initializer_list<std::pair<const char*, FARPROC>> Procs)
{
    auto& slot = All().ByName[UpperCase(Name)];
    if (!slot) slot = std::make_unique<Module>();
    slot->Name = Name;
    slot->Procs.clear();
    for (auto& [name, proc] : Procs) slot->Procs[name] = proc;
    All().Offered.insert(slot.get());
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
    auto& slot = All().ByName[UpperCase(ModuleName)];
    if (!slot) slot = std::make_unique<Module>();   // withheld before it is offered
    if (Withhold)
        slot->Withheld.insert(Proc);
    else
        slot->Withheld.erase(Proc);
}

void WithholdNothing()
{
    All().WithheldModules.clear();
    for (auto& [key, m] : All().ByName) m->Withheld.clear();
}
