// The application's message listeners.
#include "platform/controls/AppEvnts.h"

#include <algorithm>
#include <vector>

#include "platform/controls/ControlsInternal.h"

namespace {

std::vector<TApplicationEvents*>& Listeners()
{
    static std::vector<TApplicationEvents*> listeners;
    return listeners;
}

}  // namespace

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) { Listeners().push_back(this); }

TApplicationEvents::~TApplicationEvents() { std::erase(Listeners(), this); }

bool controlsimpl::ApplicationEventsMessage(MSG& Msg)
{
    // A listener may go (or another come) while it handles the message: walk a copy,
    // asking each that is still there.
    const std::vector<TApplicationEvents*> now(Listeners().rbegin(), Listeners().rend());
    for (TApplicationEvents* e : now) {
        if (std::find(Listeners().begin(), Listeners().end(), e) == Listeners().end() || !e->OnMessage) continue;
        bool handled = false;
        e->OnMessage(Msg, handled);
        if (handled) return true;
    }
    return false;
}
