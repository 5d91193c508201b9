/*
 * Lets a lookup of the running application object reach a CAD host through a local socket: the
 * installed resolver connects to the path chosen from the environment.
 */
#include "platform/cadhost/RemoteCadHost.h"

#include <cstdlib>

#include <unistd.h>

#include "platform/cadhost/RemoteDispatch.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"

namespace {
const char* const kProgID = "AutoCAD.Application";
}

String CadHostSocketPath()
{
    // A variable that is set but empty counts as unset, here and below.
    if (const char* set = std::getenv("LORVANE_CAD_SOCKET"); set && *set) return set;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return String(run) + "/lorvane-cad.sock";
    return "/tmp/lorvane-cad-" + IntToStr(static_cast<int64_t>(::getuid())) + ".sock";
}

std::vector<String> CadHostObjectMembers() { return {"Item"}; }

Variant ConnectRunningCadHost() { return RemoteConnect(CadHostSocketPath(), kProgID); }

void InstallCadHostResolver() { RegisterActiveObjectResolver(kProgID, ConnectRunningCadHost); }

void RemoveCadHostResolver() { RegisterActiveObjectResolver(kProgID, nullptr); }
