#pragma once
// How automation objects are found: the running-object table answers the
// instance a program has registered as running ("AutoCAD.Application"), the
// class factory makes a new object of a registered class ("DAO.DBEngine.36").
// Class names are compared without regard to case, as the system registry does.
// Stand-ins register from the program's start-up sequence (or from a test),
// never from a static initialiser, and revoke in the shut-down sequence.

#include <functional>
#include <memory>

#include "platform/ole/Dispatch.h"

using TOleClassFactory = std::function<std::shared_ptr<IDispatchObject>()>;

// Makes ProgID creatable; a second registration of the same name replaces the first.
void RegisterOleClass(const String& ProgID, TOleClassFactory Factory);
void UnregisterOleClass(const String& ProgID);
bool IsOleClassRegistered(const String& ProgID);

// A new object of the registered class; EOleSysError "Invalid class string"
// (CO_E_CLASSSTRING) when the name is not registered. What the factory throws
// passes through.
Variant CreateOleObject(const String& ClassName);

// Publishes Obj as the running instance of ProgID (the table holds it until it
// is revoked); a second registration replaces the first.
void RegisterActiveObject(const String& ProgID, std::shared_ptr<IDispatchObject> Obj);
void RevokeActiveObject(const String& ProgID);

// The running instance registered under ClassName; EOleSysError "Operation
// unavailable" (MK_E_UNAVAILABLE) when none runs. Nothing is ever started.
// When nothing is registered under the name, its resolver (if any) is asked:
// a program running in another process is found that way.
Variant GetActiveOleObject(const String& ClassName);

// Finds the running instance of ProgID elsewhere (another process) when none
// is registered here: answers it, or an empty Variant (or raises) when none
// runs. An empty function removes the resolver.
using TActiveObjectResolver = std::function<Variant()>;
void RegisterActiveObjectResolver(const String& ProgID, TActiveObjectResolver Resolver);

// The per-thread initialisation count of the automation run time: S_OK for the
// first call on a thread, S_FALSE for a nested one; each call is matched by
// one CoUninitialize. Components that initialise it release it the same way.
int32_t CoInitialize(void* Reserved);
void CoUninitialize();
