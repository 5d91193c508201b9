#pragma once
// Whether a writer stores anything of a published property: its value, or
// for an object it holds (a font, the constraints) any value of the object's
// own, as the writer leaves an object out whole when it stores nothing of it.

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

namespace testsupport {

inline bool StoresAnything(TObject* Instance, const TPropInfo& Info)
{
    if (Info.Kind != TPropKind::Object || Info.Reference) return IsStoredProp(Instance, Info);
    if (Info.Stored && !Info.Stored(*Instance)) return false;
    TObject* sub = Info.GetObject(*Instance);
    for (const TPropInfo* inner : GetPropList(sub))
        if (StoresAnything(sub, *inner)) return true;
    return false;
}

// The component stream of Component, and Bytes read into Component.
inline String Written(TComponent* Component)
{
    TStringStream stream;
    stream.WriteComponent(Component);
    return stream.GetDataString();
}

inline void ReadInto(TComponent* Component, const String& Bytes)
{
    TStringStream stream(Bytes);
    stream.ReadComponent(Component);
}

}  // namespace testsupport
