#pragma once
// Modal loops: a modal form, a message box or a common dialog runs a nested
// message loop until it is answered. Each announces itself here when it
// starts, so that a test can answer it; headless (no presenter, as in every
// test) a modal loop that nobody answers fails at once instead of waiting
// forever.

#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Messages.h"

struct TModalLoopInfo {
    String Kind;        // "form", "messagebox", "dialog", ...
    HWND Window = nullptr;
    String Caption;
    String Text;
    UINT Flags = 0;     // a message box's buttons, icon and default button
};

// Answers the loop: a non-zero answer is the loop's result at once (the
// button of a message box, the modal result of a form); 0 means "run the
// loop", after the hook has queued the input or set the state that ends it.
using TModalHook = std::function<int(const TModalLoopInfo&)>;

// Installs the hook; answers the one it replaces. Empty removes it.
TModalHook SetModalHook(TModalHook hook);

LORVANE_DECLARE_EXCEPTION(EModalLoopUnanswered, Exception)

// Called by every modal loop when it starts. With a hook, answers the hook's
// answer; without one, answers 0 when a user is there to answer (a presenter
// runs) and raises EModalLoopUnanswered when headless.
int AnnounceModalLoop(const TModalLoopInfo& info);

// A nested message loop: takes, translates and dispatches messages until
// done() answers true. A WM_QUIT ends it and is posted again for the outer
// loop; answers false then.
bool RunModalLoop(const std::function<bool()>& done);
// How deep the modal loops are nested now.
int ModalLoopDepth();
