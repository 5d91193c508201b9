#pragma once
// A cleanup call to a drawing program that may be gone: its failure must not
// replace the error the user is told of. Used by the section drawing (cad/)
// and the borehole plots (boreholes/).

#include "platform/rtl/Exceptions.h"

template <typename F>
void Quietly(F Call)
{
    try {
        Call();
    } catch (const Exception&) {
    }
}
