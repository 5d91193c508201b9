#pragma once
// Keys posted as a user types them, each handled before the next: characters
// as typed, and "{BS}", "{DEL}", "{HOME}", "{END}", "{LEFT}", "{RIGHT}",
// "{UP}", "{DOWN}" for those keys.

#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

inline void PostKeyScript(const String& Script)
{
    static const struct {
        const char* Name;
        int Key;
    } Keys[] = {{"BS", VK_BACK},  {"DEL", VK_DELETE},  {"HOME", VK_HOME}, {"END", VK_END},
                {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT}, {"UP", VK_UP},     {"DOWN", VK_DOWN}};
    const std::u32string s = ToCodePoints(Script);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') {
            const size_t end = s.find('}', i);
            const String name = FromCodePoints(s.substr(i + 1, end - i - 1));
            for (const auto& k : Keys)
                if (name == k.Name) Input::KeyPress(k.Key);
            i = end;
        } else {
            Input::Char(s[i]);
        }
        ProcessPendingMessages();
    }
}
