#pragma once
// A clean window system on the virtual clock for every test, and a window
// procedure that records what its windows receive.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

struct LoggedMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Records every message of the windows that use its procedure; a handler
// may answer a message instead of the default processing.
class MessageRecorder {
public:
    using Handler = std::function<std::optional<LRESULT>(HWND, WPARAM, LPARAM)>;

    WNDPROC Proc()
    {
        return [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            log.push_back({h, m, w, l});
            auto it = handlers.find(m);
            if (it != handlers.end())
                if (auto r = it->second(h, w, l)) return *r;
            return DefWindowProc(h, m, w, l);
        };
    }

    // The messages of the given kinds, in order, as (window, message) pairs.
    std::vector<std::pair<HWND, UINT>> Seen(const std::set<UINT>& kinds) const
    {
        std::vector<std::pair<HWND, UINT>> r;
        for (const auto& m : log)
            if (kinds.count(m.msg)) r.emplace_back(m.hwnd, m.msg);
        return r;
    }
    std::vector<LoggedMessage> Of(UINT kind) const
    {
        std::vector<LoggedMessage> r;
        for (const auto& m : log)
            if (m.msg == kind) r.push_back(m);
        return r;
    }
    void Clear() { log.clear(); }

    std::vector<LoggedMessage> log;
    std::map<UINT, Handler> handlers;
};

class WinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        WNDCLASS wc;
        wc.lpszClassName = "TestWindow";
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = rec.Proc();
        ASSERT_NE(RegisterClass(wc), 0);
        WNDCLASS plain;
        plain.lpszClassName = "TestPlain";
        plain.lpfnWndProc = rec.Proc();
        ASSERT_NE(RegisterClass(plain), 0);
    }
    void TearDown() override { ResetWindowSystem(); }

    HWND TopLevel(RECT r, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0, HWND owner = nullptr)
    {
        return CreateWindowEx(ex, "TestWindow", "top", style, r.left, r.top, r.Width(), r.Height(), owner);
    }
    HWND Child(HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, DWORD ex = 0, int id = 0)
    {
        return CreateWindowEx(ex, "TestWindow", "child", style, r.left, r.top, r.Width(), r.Height(), parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
    }

    MessageRecorder rec;
};
