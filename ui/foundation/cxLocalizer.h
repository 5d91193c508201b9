#pragma once
// The hook through which every message, caption and hint of the library is
// read: a translation, when a localizer has filled the two lists, else the
// text itself (or the resource string from the program's table).

#include "platform/rtl/ResStrings.h"

class TStringList;

// Unset by default. For plain texts the source list holds the untranslated
// texts; for resource strings its objects are the resource-string records.
// The translation list holds the translations at the same places. The
// foundation's stop frees them when set.
extern TStringList* cxLocalizerSourceList;
extern TStringList* cxLocalizerTranslationList;

String GetLocalizedString(const String& AText);
String GetLocalizedResString(const TResStringRec* AResString);
void FreeLocalizerLists();
