#pragma once
// A form's component stream cut at every byte or damaged in one place:
// refused, naming what it must, and the form read into keeps no component
// and no control.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"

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
    String damaged = Bytes;
    const size_t at = damaged.find(AFrom);
    ASSERT_NE(at, String::npos) << AWhat;
    damaged.replace(at, AFrom.size(), ATo);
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

}  // namespace testsupport
