#pragma once
// A component that hears the application's messages beside others: each
// one placed gets every message the application takes from its queue before
// it is dispatched, newest first, until one handles it.

#include "platform/controls/Forms.h"

class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;
    TMessageEvent OnMessage;
};
