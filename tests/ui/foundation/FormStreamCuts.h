#pragma once
// A form's component stream cut at every byte or damaged in one place:
// refused, naming what it must, and the form read into keeps no component
// and no control.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/ui/foundation/PublishedValues.h"

namespace testsupport {

inline void ExpectEveryCutRefused(const String& Bytes, const std::vector<String>& ClassNames)
{
    // Where the first class name the stream holds ends.
    size_t named = String::npos;
    for (const String& name : ClassNames)
        if (const size_t at = Bytes.find(name); at != String::npos) named = std::min(named, at + name.size());
    ASSERT_NE(named, String::npos) << "the stream holds none of the classes";
    for (size_t cut = 0; cut < Bytes.size(); ++cut) {
        std::unique_ptr<TForm> other(new TForm(nullptr));
        TStringStream stream(Bytes.substr(0, cut));
        try {
            stream.ReadComponent(other.get());
            ADD_FAILURE() << "cut at " << cut;
        } catch (const EReadError& E) {
            bool names = false;
            for (const String& name : ClassNames) names = names || E.Message.find(name) != String::npos;
            if (cut > named) EXPECT_TRUE(names) << "cut at " << cut << ": " << E.Message;
        }
        ASSERT_EQ(other->GetComponentCount(), 0) << "cut at " << cut;
        ASSERT_EQ(other->GetControlCount(), 0) << "cut at " << cut;
    }
}

// Bytes with the first AFrom put as ATo, read into a new form (that Prepare
// may give components first): refused, naming ANamed, and the form keeps
// the components and controls it had.
inline void ExpectDamageRefused(const String& Bytes, const String& AFrom, const String& ATo, const String& ANamed,
                                const char* AWhat, const std::function<void(TForm*)>& Prepare = nullptr)
{
    SCOPED_TRACE(AWhat);
    const String damaged = Replaced(Bytes, AFrom, ATo);
    std::unique_ptr<TForm> other(new TForm(nullptr));
    if (Prepare) Prepare(other.get());
    const int components = other->GetComponentCount(), controls = other->GetControlCount();
    TStringStream stream(damaged);
    try {
        stream.ReadComponent(other.get());
        ADD_FAILURE() << AWhat;
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find(ANamed), String::npos) << AWhat << ": " << E.Message;
    }
    EXPECT_EQ(other->GetComponentCount(), components) << AWhat;
    EXPECT_EQ(other->GetControlCount(), controls) << AWhat;
}

// An integer value as a stream holds it in Size bytes (2, 4 or 8).
inline String IntegerValue(int64_t Value, size_t Size)
{
    String stored(1 + Size, '\0');
    stored[0] = static_cast<char>(Size == 2 ? vaInt16 : Size == 4 ? vaInt32 : vaInt64);
    std::memcpy(&stored[1], &Value, Size);
    return stored;
}

// Bytes with the integer value of the first property named Name put as
// Value (a tag and what follows it).
inline String WithValue(const String& Bytes, const String& Name, const String& Value)
{
    const String named = String(1, static_cast<char>(Name.size())) + Name;
    const size_t at = Bytes.find(named);
    EXPECT_NE(at, String::npos) << "no " << Name;
    if (at == String::npos) return Bytes;
    const size_t value = at + named.size();
    const size_t sizes[] = {0, 0, 1, 2, 4};
    const auto tag = static_cast<uint8_t>(Bytes[value]);
    EXPECT_TRUE(tag >= 2 && tag <= 4) << Name;
    String out = Bytes;
    out.replace(value, 1 + sizes[std::min<size_t>(tag, 4)], Value);
    return out;
}

// Bytes read into Target are refused, the error naming each of Named; the
// stream is left where it started.
inline void ExpectReadRefused(const String& Bytes, TComponent* Target, const std::vector<String>& Named)
{
    TStringStream stream(Bytes);
    try {
        stream.ReadComponent(Target);
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        for (const String& name : Named) EXPECT_NE(E.Message.find(name), String::npos) << E.Message;
    }
    EXPECT_EQ(stream.GetPosition(), 0);
}

}  // namespace testsupport
