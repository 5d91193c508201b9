/*
 * Turns frame properties that are no longer written, when met while a form is read, into calls on
 * the setters the control hands in; no value is stored here.
 */
#include "ui/extra/lists/RzOldProps.h"

#include "platform/classes/Filer.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A name's index is cast straight to TFrameStyle, so this order must match the enumerators'
// values.
const TEnumNames kFrameStyleNames = {"fsNone",   "fsFlat",     "fsGroove",  "fsBump",   "fsLowered", "fsButtonDown",
                                     "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold"};

TFrameStyle FrameStyleOf(const String& Name)
{
    for (size_t i = 0; i < kFrameStyleNames.size(); ++i)
        if (SameText(kFrameStyleNames[i], Name)) return static_cast<TFrameStyle>(i);
    throw EReadError("未知的边框样式：" + Name);
}

}  // namespace

void TRzOldPropReader::Skip(TReader* Reader) { Reader->ReadIdent(); }

void DefineOldFrameProperties(TFiler* Filer, const TRzOldFrameSetters& Setters)
{
    if (!dynamic_cast<TReader*>(Filer)) return;
    // The callback holds its own copy of Setters, so the caller's struct need not outlive this
    // call.
    Filer->DefineProperty(
        "FrameFlat",
        [Setters](TReader* Reader) {
            const bool flat = Reader->ReadBoolean();
            Setters.SetFrameHotTrack(flat);
            // False only turns hot tracking off and leaves both styles as they were.
            if (!flat) return;
            Setters.SetFrameStyle(fsStatus);
            Setters.SetFrameHotStyle(fsLowered);
        },
        nullptr, false);
    Filer->DefineProperty(
        "FrameFocusStyle", [Setters](TReader* Reader) { Setters.SetFrameHotStyle(FrameStyleOf(Reader->ReadIdent())); },
        nullptr, false);
    Filer->DefineProperty("FrameFlatStyle", [](TReader* Reader) { TRzOldPropReader::Skip(Reader); }, nullptr, false);
}
