#pragma once
// Whether a writer stores anything of a published property: its value, or
// for an object it holds (a font, the constraints) any value of the object's
// own, as the writer leaves an object out whole when it stores nothing of it.

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

#include <gtest/gtest.h>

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

// Bytes with the first From in them replaced by To (a test fails when they
// hold no From), read into Component: the read must be refused with an error
// naming the class and the property.
inline void ExpectRefusedWith(TComponent* Component, const String& Bytes, const String& From, const String& To,
                              const String& ClassName, const String& PropName)
{
    String bad = Bytes;
    const size_t at = bad.find(From);
    ASSERT_NE(at, String::npos);
    bad.replace(at, From.size(), To);
    try {
        ReadInto(Component, bad);
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find(ClassName), String::npos) << E.Message;
        EXPECT_NE(E.Message.find(PropName), String::npos) << E.Message;
    }
}

}  // namespace testsupport
