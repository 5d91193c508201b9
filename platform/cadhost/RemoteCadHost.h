#pragma once
// The drawing program in another process: the lorvane-cad viewer serves its
// application object on a local socket, and Lorvane finds it there as the
// running "AutoCAD.Application" when nothing of that name runs in-process.
//
// The socket is $LORVANE_CAD_SOCKET when set, else lorvane-cad.sock in
// $XDG_RUNTIME_DIR, else /tmp/lorvane-cad-<uid>.sock.

#include <vector>

#include "platform/ole/Variant.h"

String CadHostSocketPath();

// The members of the drawing program's objects that answer an object unless
// they fail (every collection's Item): its server names them to Lorvane, which
// then goes on without waiting for such an answer.
std::vector<String> CadHostObjectMembers();

// The running drawing program's application object, through the socket; an
// empty Variant when no lorvane-cad listens.
Variant ConnectRunningCadHost();

// The program's start-up installs the resolver that makes
// GetActiveOleObject("AutoCAD.Application") reach a running lorvane-cad; the
// shut-down removes it.
void InstallCadHostResolver();
void RemoveCadHostResolver();
