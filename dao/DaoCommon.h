#pragma once
// Helpers the database and dataset components share.

#include "platform/ole/Variant.h"
#include "platform/rtl/Exceptions.h"

// Raises EDatabaseError with Message exactly as given (no component prefix:
// the messages name their class and setter themselves).
[[noreturn]] void DaoError(const String& Message);

// Shows Text in a message box with Flags (MB_ flags): over the program's
// active form when there is an application, else on its own.
void DaoShowMessage(const String& Text, unsigned Flags);

// The first 4 bytes of a bookmark variant (a byte array) as a 32-bit integer;
// 0 when it holds fewer.
int32_t DaoBookmarkToInt(const Variant& Bookmark);
// A 4-element byte array made of the integer's bytes, as the engine takes it.
Variant DaoIntToBookmark(int32_t Bookmark);

// A count of the writes the components have sent to any database of the
// program (posts, deletions, SQL statements, rollbacks): values read ahead
// before the count moved may be stale.
inline uint64_t& DaoWriteCount()
{
    static uint64_t count = 0;
    return count;
}
inline void DaoNoteWrite() { ++DaoWriteCount(); }

// Runs Body and swallows a failure it reports: for the engine calls whose
// failure the components ignore on purpose (refreshes, idling, clean-up).
// Only the project's own errors are swallowed; running out of memory or a
// broken invariant still reaches the caller.
template <typename F>
void IgnoreFailure(F Body)
{
    try {
        Body();
    } catch (const Exception&) {
    }
}
