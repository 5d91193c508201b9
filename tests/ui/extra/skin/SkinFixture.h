#pragma once
// The skin tests: a clean window system on the virtual clock, and a small
// writer of skin files (header, a chain of 77-byte entries, their data).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/extra/skin/suiMenu.h"

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        // The built-in styles' pictures lie in the program folder.
        SetProgramFolder(testsupport::ProgramDir());
        StartSkins();
    }
    void TearDown() override
    {
        StopSkins();
        StopControls();
        ResetWindowSystem();
        SetProgramFolder(String());
    }
};

namespace skinfile {

enum : uint8_t { Image = 0, Integer = 1, Bool = 2, Text = 3 };

struct Entry {
    std::string name;
    uint8_t type;
    std::string data;
};

inline void PutInt(std::string& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

inline std::string IntData(int32_t v)
{
    std::string d(4, '\0');
    PutInt(d, 0, v);
    return d;
}

// Where the parts of a written file lie, for tests that damage one of them.
struct Layout {
    std::vector<size_t> entries;   // offset of each entry, the terminator last
    std::vector<size_t> data;      // offset of each entry's data
};

// Header at 0 (first entry right after it), the entries in order, then a
// terminator entry (next offset 0), then the data of each entry.
inline std::string Write(const std::vector<Entry>& entries, Layout* layout = nullptr)
{
    const size_t header = 24, entrySize = 77;
    std::string b(header + entrySize * (entries.size() + 1), '\0');
    std::memcpy(b.data(), "Velmora_TB", 10);
    PutInt(b, 12, 24);
    PutInt(b, 20, static_cast<int32_t>(header));
    Layout l;
    for (size_t i = 0; i <= entries.size(); ++i) l.entries.push_back(header + entrySize * i);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t e = l.entries[i];
        const Entry& en = entries[i];
        std::memcpy(b.data() + e, en.name.data(), std::min<size_t>(en.name.size(), 64));
        b[e + 64] = static_cast<char>(en.type);
        l.data.push_back(b.size());
        PutInt(b, e + 65, static_cast<int32_t>(b.size()));
        PutInt(b, e + 69, static_cast<int32_t>(en.data.size()));
        PutInt(b, e + 73, static_cast<int32_t>(l.entries[i + 1]));
        b += en.data;
    }
    if (layout) *layout = l;
    return b;
}

// A bitmap file image of a w x h picture in one colour.
inline std::string BitmapData(int w, int h, TColor colour)
{
    TBitmap bmp;
    bmp.SetSize(w, h);
    bmp.GetCanvas()->GetBrush()->SetColor(colour);
    bmp.GetCanvas()->FillRect(Rect(0, 0, w, h));
    TMemoryStream s;
    bmp.SaveToStream(&s);
    return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

}  // namespace skinfile
