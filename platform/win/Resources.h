#pragma once
// What a module carries besides its entry points: resources found by type
// and name, as FindResource looks them up (a name may be a number given as
// MAKEINTRESOURCE(n)), pictures among them (RT_BITMAP). A stand-in module
// gives its resources when it starts; a test may give a module resources and
// entry points of its own and take them back afterwards.

#include "platform/win/Kernel.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = const void*;

inline const char* const RT_BITMAP = MAKEINTRESOURCE(2);
inline const char* const RT_RCDATA = MAKEINTRESOURCE(10);
inline const char* const RT_HTML = MAKEINTRESOURCE(23);

// Gives the module of that name (compared without regard to case) the
// resource; another of the same type and name is replaced. The bytes of an
// RT_BITMAP resource are a device-independent bitmap as resources hold one:
// a BITMAPINFOHEADER, the colour table, then the rows bottom-up (or top-down
// with a negative height), 1, 4, 8, 24 or 32 bits per pixel, uncompressed.
void AddModuleResource(const String& Module, const char* Type, const char* Name, String Bytes);
void RemoveModuleResource(const String& Module, const char* Type, const char* Name);
// Adds one entry point to what the module offers (registering it when it is
// not offered yet); RemoveModuleProc takes one back.
void AddModuleProc(const String& Module, const char* Name, FARPROC Proc);
void RemoveModuleProc(const String& Module, const char* Name);

// The resource of that name and type in the module; nullptr when it has none.
HRSRC FindResource(HMODULE Module, const char* Name, const char* Type);
// Its data: valid while the module keeps the resource.
HGLOBAL LoadResource(HMODULE Module, HRSRC Resource);
const void* LockResource(HGLOBAL Data);
DWORD SizeofResource(HMODULE Module, HRSRC Resource);
// A new bitmap made from the module's RT_BITMAP resource of that name; nullptr
// when there is none or its bytes are not a bitmap we read. A 32-bit picture
// keeps its fourth byte (its alpha), which GetDIBits gives back.
HBITMAP LoadBitmap(HINSTANCE Module, const char* Name);
