#pragma once
// The messages of the tab and page controls, read through the localizer.

#include "platform/rtl/ResStrings.h"

extern const TResStringRec scxPCStyleNotRotate;
extern const TResStringRec scxPCTabCountEqualsZero;
extern const TResStringRec scxPCTabVisibleIndexOutsOfBounds;
extern const TResStringRec scxPCTabIndexError;
extern const TResStringRec scxPCNoVisibleTabs;
extern const TResStringRec scxPCNoRegisteredStyles;
extern const TResStringRec scxPCPainterClassIsNil;
extern const TResStringRec scxPCImageListIsNil;
extern const TResStringRec scxPCImageListIndexError;
extern const TResStringRec scxPCPageIndexError;
