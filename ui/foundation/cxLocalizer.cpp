/*
 * Looks up translations through two parallel lists: a text or resource record found at some place
 * in the source list is replaced by the string at that same place in the translation list. Without
 * the lists or a match, the original text comes back.
 */
#include "ui/foundation/cxLocalizer.h"

#include "platform/classes/Strings.h"

TStringList* cxLocalizerSourceList = nullptr;
TStringList* cxLocalizerTranslationList = nullptr;

namespace {

// The translation at Index, when the translation list has one there.
bool Translation(int Index, String& Result)
{
    // IndexOf's -1 for a miss ends here, as does a translation list shorter than the source.
    if (Index < 0 || !cxLocalizerTranslationList || Index >= cxLocalizerTranslationList->GetCount()) return false;
    Result = cxLocalizerTranslationList->Get(Index);
    return true;
}

}  // namespace

String GetLocalizedString(const String& AText)
{
    String result = AText;
    if (cxLocalizerSourceList) Translation(cxLocalizerSourceList->IndexOf(AText), result);
    return result;
}

String GetLocalizedResString(const TResStringRec* AResString)
{
    String result;
    if (cxLocalizerSourceList &&
        Translation(cxLocalizerSourceList->IndexOfObject(const_cast<TResStringRec*>(AResString)), result))
        return result;
    return LoadResString(AResString);
}

void FreeLocalizerLists()
{
    delete cxLocalizerSourceList;
    delete cxLocalizerTranslationList;
    cxLocalizerSourceList = nullptr;
    cxLocalizerTranslationList = nullptr;
}
