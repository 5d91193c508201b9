#include "ui/navbar/NavBar.h"

#include "platform/gdiplus/GdiPlusFlat.h"
#include "ui/navbar/dxGDIPlusAPI.h"

void StartNavBar()
{
    StartGdiPlusProvider();
}

void StopNavBar()
{
    GdipUnloadLibrary();
    StopGdiPlusProvider();
}
