#pragma once
// Pictures the program brings by the names its code uses ("CX_ARROWBITMAP",
// "DXEXPANDBUTTON_PLUS", ...): the files bitmaps/<name>.bmp, which the build
// puts in the program folder.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

LORVANE_DECLARE_EXCEPTION(EResNotFound, Exception)

// The file that holds the picture of that name.
String ResourceBitmapFileName(const String& ResName);
// Loads the picture into Bitmap. EResNotFound "Resource <name> not found"
// when the program has no such picture; a damaged file raises what reading
// it raises. Bitmap keeps what it held unless the whole picture was read.
void LoadBitmapFromResourceName(TBitmap* Bitmap, const String& ResName);
