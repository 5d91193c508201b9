/*
 * Finds a picture's bmp file by name and loads it into the caller's bitmap.
 */
#include "platform/graphics/ResourceBitmaps.h"

#include "platform/rtl/SysUtils.h"

String ResourceBitmapFileName(const String& ResName)
{
    return ProgramFolder() + "bitmaps/" + ResName + ".bmp";
}

void LoadBitmapFromResourceName(TBitmap* Bitmap, const String& ResName)
{
    const String file = ResourceBitmapFileName(ResName);
    // Tested before loading, so Bitmap is untouched when the name is refused.
    if (ResName.empty() || ResName.find('/') != String::npos || !FileExists(file))
        throw EResNotFound("Resource " + ResName + " not found");
    Bitmap->LoadFromFile(file);
}
