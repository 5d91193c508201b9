#pragma once
// The link to the running drawing program: linking its active drawing,
// losing the link, bringing the program to the front, the map-layer
// settings, and boreholes marked in the linked drawing from a file; with
// the state of the menu and navigation items that run them. The main window
// builds it, binds its items to these commands and offers it what it needs
// through TSectionHost.

#include <functional>

#include "app/CommandItem.h"
#include "app/ShownText.h"
#include "platform/ole/Variant.h"

class TComponent;
class TObject;
class TOpenDialog;
class TSectionHost;

class TCadLink {
public:
    // The open dialog of the borehole file belongs to Owner (the main window).
    TCadLink(TComponent* Owner, TSectionHost& Host);
    TCadLink(const TCadLink&) = delete;
    TCadLink& operator=(const TCadLink&) = delete;

    TSectionHost& Host;
    // Whether a drawing is linked, and the drawing linked through automation
    // (empty while none is linked).
    bool CadLinked = false;
    Variant CadDocument;

    TCommandItem mnuLinkCAD, nbSectionLinkCAD, mnuSetMap, N26;

    void mnuLinkCADClick(TObject* Sender);
    // The link is lost: the commands that need it are disabled.
    void AcadDocument1BeginClose(TObject* Sender);
    // Told as the link is lost, after the commands' state is updated: the
    // commands that need the link go with it.
    std::function<void()> OnLinkLost;
    // Brings the drawing program to the front; false when it cannot be found or is gone.
    bool ActivateCad();
    void mnuSetMapClick(TObject* Sender);
    // The drawing program's state object, read before every CAD command.
    Variant CadState;
    // The linked drawing's full name, as the drawing's panel hints it.
    TShownText suiPanel1Hint = "";

    // Boreholes marked in the linked drawing from a text file of X, Y, H and name.
    void N26Click(TObject* Sender);
    TOpenDialog* OpenDialog1 = nullptr;

private:
    TComponent* FOwner;
};
