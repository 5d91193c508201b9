// Thread hooks kept as chains, newest first.

#include "platform/win/Hook.h"

#include <algorithm>
#include <memory>
#include <pthread.h>
#include <vector>

#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// Registers hook procedures in one list shared by all kinds and runs them by kind. CallHooks
// starts just the newest live hook; an older one runs when a procedure calls CallNextHookEx with
// its own handle, which gives the kind and the place to go on from. Removal marks an entry, and
// Sweep erases marked entries once no procedure is running.
struct THook {
    HHOOK Handle = nullptr;
    int Kind = 0;
    HOOKPROC Proc;
    bool Removed = false;
};

struct THooks {
    std::vector<std::shared_ptr<THook>> Chain;   // newest first, every kind
    uintptr_t Next = 0x100;
    int Running = 0;                             // chains being walked now
};

THooks& Hooks()
{
    static THooks h;
    return h;
}

// The live hook of the same kind after the given one in the chain.
std::shared_ptr<THook> NextOf(int kind, HHOOK after)
{
    auto& chain = Hooks().Chain;
    // A null handle starts at the newest hook. With C, B and A of one kind and B removed, asking
    // after C skips B and answers A; a handle not found among that kind answers nullptr.
    bool passed = after == nullptr;
    for (auto& h : chain) {
        if (h->Kind != kind) continue;
        if (!passed) {
            passed = h->Handle == after;
            continue;
        }
        if (!h->Removed) return h;
    }
    return nullptr;
}

void Sweep()
{
    THooks& h = Hooks();
    // A hook that removed itself may still call CallNextHookEx, which finds its place by handle,
    // so its entry must stay until the outermost Run ends.
    if (h.Running) return;
    auto& c = h.Chain;
    c.erase(std::remove_if(c.begin(), c.end(), [](const auto& x) { return x->Removed; }), c.end());
}

LRESULT Run(const std::shared_ptr<THook>& hook, int code, WPARAM wParam, LPARAM lParam)
{
    THooks& h = Hooks();
    ++h.Running;
    // Runs nest through CallNextHookEx: two hooks take Running to 2, and the sweep happens when it
    // is back at 0, also when a procedure throws.
    struct Leave { THooks& h; ~Leave() { --h.Running; Sweep(); } } leave{h};
    HOOKPROC proc = hook->Proc;   // the hook may remove itself while it runs
    return proc(code, wParam, lParam);
}

}  // namespace

LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<THook> first = NextOf(idHook, nullptr);
    return first ? Run(first, code, wParam, lParam) : 0;
}

bool HasHooks(int idHook) { return NextOf(idHook, nullptr) != nullptr; }

void ResetHooks()
{
    for (auto& h : Hooks().Chain) h->Removed = true;
    Sweep();
}

}  // namespace winimpl

using namespace winimpl;

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (!proc) return nullptr;
    if (idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC && idHook != WH_KEYBOARD && idHook != WH_MOUSE)
        return nullptr;
    THooks& h = Hooks();
    auto hook = std::make_shared<THook>();
    // The first handle is 0x104, and the counter survives ResetHooks, so an old handle does not
    // name a newer hook.
    h.Next += 4;
    hook->Handle = reinterpret_cast<HHOOK>(h.Next);
    hook->Kind = idHook;
    hook->Proc = std::move(proc);
    h.Chain.insert(h.Chain.begin(), hook);
    return hook->Handle;
}

bool UnhookWindowsHookEx(HHOOK hook)
{
    for (auto& h : Hooks().Chain) {
        if (h->Handle == hook && !h->Removed) {
            h->Removed = true;
            Sweep();
            return true;
        }
    }
    return false;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    int kind = -1;
    for (auto& h : Hooks().Chain)
        if (h->Handle == hook) kind = h->Kind;
    if (kind < 0) return 0;
    std::shared_ptr<THook> next = NextOf(kind, hook);
    return next ? Run(next, code, wParam, lParam) : 0;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(pthread_self()); }
