// Modal loops and the hook through which tests answer them.

#include "platform/win/ModalHook.h"

#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// Holds the installed hook and the nesting depth in one process-wide record, and pumps messages
// for nested loops. AnnounceModalLoop asks the hook first; its answer of 0 leaves the waiting to
// RunModalLoop, which dispatches messages until its condition holds.
struct TModal {
    TModalHook Hook;
    int Depth = 0;
};

TModal& Modal()
{
    static TModal m;
    return m;
}

}  // namespace

void ResetModal() { Modal().Hook = nullptr; }

}  // namespace winimpl

using namespace winimpl;

TModalHook SetModalHook(TModalHook hook)
{
    TModalHook old = std::move(Modal().Hook);
    Modal().Hook = std::move(hook);
    return old;
}

int AnnounceModalLoop(const TModalLoopInfo& info)
{
    TModal& m = Modal();
    if (m.Hook) {
        TModalHook hook = m.Hook;   // the hook may replace itself
        return hook(info);
    }
    if (VirtualClockInstalled() || IsHeadless())
        throw EModalLoopUnanswered("A modal " + info.Kind + " \"" + info.Caption +
                                   "\" started with no test hook to answer it");
    return 0;
}

bool RunModalLoop(const std::function<bool()>& done)
{
    TModal& m = Modal();
    ++m.Depth;
    // The destructor lowers the depth on each way out, also when done() or a message handler
    // throws.
    struct Leave { TModal& m; ~Leave() { --m.Depth; } } leave{m};
    MSG msg;
    // A condition already met at the start takes no message; afterwards it is tested again only
    // once a message has been dispatched.
    while (!done()) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

int ModalLoopDepth() { return Modal().Depth; }
