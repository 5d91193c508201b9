/*
 * Defines one string record per message, each built from text equal to its own variable name; the
 * layout and image list code pass a record's address to GetLocalizedResString to build the text of
 * an exception.
 */
#include "ui/pages/cxPCConsts.h"

const TResStringRec scxPCStyleNotRotate("scxPCStyleNotRotate");
const TResStringRec scxPCTabCountEqualsZero("scxPCTabCountEqualsZero");
const TResStringRec scxPCTabVisibleIndexOutsOfBounds("scxPCTabVisibleIndexOutsOfBounds");
const TResStringRec scxPCTabIndexError("scxPCTabIndexError");
const TResStringRec scxPCNoVisibleTabs("scxPCNoVisibleTabs");
const TResStringRec scxPCNoRegisteredStyles("scxPCNoRegisteredStyles");
const TResStringRec scxPCPainterClassIsNil("scxPCPainterClassIsNil");
const TResStringRec scxPCImageListIsNil("scxPCImageListIsNil");
const TResStringRec scxPCImageListIndexError("scxPCImageListIndexError");
const TResStringRec scxPCPageIndexError("scxPCPageIndexError");
