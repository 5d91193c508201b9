#pragma once
// Frame properties that forms written by older versions of the framed
// controls hold and that are no longer written: a form that still has them
// is read into today's settings.
//
//   "FrameFlat"        a Boolean: FrameHotTrack takes it; True also makes
//                      the frame fsStatus and the hot frame fsLowered
//   "FrameFocusStyle"  a frame style's name: the hot frame takes it
//   "FrameFlatStyle"   a frame style's name: read and dropped

#include <functional>

#include "ui/extra/lists/RzCommon.h"

class TFiler;
class TReader;

// Reads a value no setting takes any more, so that the rest of the form
// still reads.
class TRzOldPropReader {
public:
    static void Skip(TReader* Reader);
};

struct TRzOldFrameSetters {
    std::function<void(bool)> SetFrameHotTrack;
    std::function<void(TFrameStyle)> SetFrameStyle;
    std::function<void(TFrameStyle)> SetFrameHotStyle;
};

// Defines the three for a reader (a writer writes none of them).
void DefineOldFrameProperties(TFiler* Filer, const TRzOldFrameSetters& Setters);
