#pragma once
// Helpers the main window's files share.

#include "platform/controls/Forms.h"
#include "platform/graphics/Cursors.h"

// A cursor for the life of a scope (the hourglass while a command works).
struct TCursorScope {
    explicit TCursorScope(TCursor Cursor)
    {
        if (Screen) Screen->SetCursor(Cursor);
    }
    ~TCursorScope()
    {
        if (Screen) Screen->SetCursor(crDefault);
    }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;
};
