#include "ui/navbar/NavBar.h"

#include "platform/gdiplus/GdiPlusFlat.h"
#include "ui/navbar/dxGDIPlusAPI.h"
#include "ui/navbar/views/dxNavBarViews.h"

void StartNavBar()
{
    StartGdiPlusProvider();
    RegisterNavBarViews();
}

void StopNavBar()
{
    UnregisterNavBarViews();
    GdipUnloadLibrary();
    StopGdiPlusProvider();
}
