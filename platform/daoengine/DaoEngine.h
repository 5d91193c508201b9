#pragma once
// The DAO engine stand-in as automation objects: an engine object made from
// "DAO.DBEngine.36" (or .35, .120, or the private-engine names) whose
// workspaces, databases, recordsets, fields, table and query definitions,
// indexes, errors and properties answer by member name.

#include <memory>

#include "platform/ole/Dispatch.h"

// Makes the engine's class names creatable through the class factory; the
// start-up sequence calls it, the shut-down sequence calls the other.
void RegisterDaoEngine();
void UnregisterDaoEngine();

// A new engine object reporting Version ("3.5", "3.6" or "12.0").
std::shared_ptr<IDispatchObject> NewDaoEngine(const String& Version);
