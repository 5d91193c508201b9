#pragma once
// Helpers the class-library files share; not for use outside this folder.

#include "platform/rtl/System.h"

namespace classes_internal {

// Msg with its first "%d" replaced by Data, as the library's list errors read.
String WithNumber(const String& Msg, long long Data);

}  // namespace classes_internal
