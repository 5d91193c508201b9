#pragma once
// Process services: integer scaling, the version the system reports, and
// modules whose entry points are looked up by name at run time. The system
// offers "msimg32.dll" (AlphaBlend); the program's stand-in libraries
// register the modules they offer at start; a test can
// withhold a module or one entry point, so that the code that binds them runs
// its fallback.

#include <initializer_list>
#include <utility>

#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

// a * b / c, computed without overflow of the product and rounded half away
// from zero; -1 when c is 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
// The system answers version 5.1 (build 2600): new enough for every feature
// the program looks for by version.
BOOL GetVersionEx(OSVERSIONINFO* info);

using HMODULE = HINSTANCE;
using FARPROC = void (*)();

// Offers the module Name (compared without regard to case) with its entry
// points; registering a name again replaces what it offers.
void RegisterModule(const String& Name, std::initializer_list<std::pair<const char*, FARPROC>> Procs);
void UnregisterModule(const String& Name);

// The module of that name, nullptr when none is offered (or it is withheld).
// Each successful load counts; FreeLibrary gives one back.
HMODULE LoadLibrary(const String& FileName);
BOOL FreeLibrary(HMODULE module);
// The entry point of that exact name, nullptr when the module lacks it or it
// is withheld. MAKEINTRESOURCE(n) asks for the entry point at ordinal n,
// which a module offers under the name "#n".
FARPROC GetProcAddress(HMODULE module, const char* name);
inline const char* MAKEINTRESOURCE(uintptr_t n) { return reinterpret_cast<const char*>(n); }

// For tests: makes a module or one of its entry points look absent to the
// next LoadLibrary or GetProcAddress (Withhold false offers it again).
void WithholdModule(const String& Name, bool Withhold);
void WithholdProc(const String& Module, const String& Proc, bool Withhold);
// Offers every module and entry point again.
void WithholdNothing();

// The typed form of GetProcAddress: auto f = GetProc<decltype(&OpenThemeData)>(m, "OpenThemeData").
template <typename F>
F GetProc(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(GetProcAddress(module, name));
}
