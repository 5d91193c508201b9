/*
 * Sets up and takes down the navigation bar's process-wide registrations: the GDI+ provider,
 * views, shell style binding, streamable classes and drag cursors. Start and stop walk the same
 * cursor and class tables, so an added entry is both registered and withdrawn.
 */
#include "ui/navbar/NavBar.h"

#include "platform/controls/Forms.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Input.h"
#include "ui/navbar/dxGDIPlusAPI.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarShellStyle.h"
#include "ui/navbar/views/dxNavBarViews.h"

namespace {
const struct {
    TCursor Id;
    const char* Name;
} kNavBarCursors[] = {{dxcrDrag, "DXNAVBARDRAGCURSOR"},
                      {dxcrDragCopy, "DXNAVBARDRAGCOPYCURSOR"},
                      {dxcrLinks, "DXNAVBARLINKSCURSOR"}};

// The classes a stored form layout names.
std::vector<TClass> NavBarClasses()
{
    return {ClassOf<TdxNavBarItemLink>(), ClassOf<TdxNavBarItemLinks>(), ClassOf<TdxNavBarGroupControl>(),
            ClassOf<TdxNavBarGroup>(),    ClassOf<TdxNavBarItem>(),      ClassOf<TdxNavBarStyleItem>(),
            ClassOf<TdxNavBar>()};
}
}  // namespace

void StartNavBar()
{
    StartGdiPlusProvider();
    RegisterNavBarViews();
    BindShellStyleInstance();
    for (TClass c : NavBarClasses()) RegisterClass(c);
    // Without a Screen the cursors are skipped, while the other registrations still take place.
    if (Screen)
        for (const auto& c : kNavBarCursors) Screen->SetCursors(c.Id, LoadCursorByName(c.Name));
}

void StopNavBar()
{
    if (Screen)
        for (const auto& c : kNavBarCursors) Screen->SetCursors(c.Id, nullptr);
    for (TClass c : NavBarClasses()) UnRegisterClass(c);
    UnbindShell32();
    UnregisterNavBarViews();
    // Needs the GDI+ module for its shutdown call, so it runs before the provider stops.
    GdipUnloadLibrary();
    StopGdiPlusProvider();
}
