#pragma once
// A value as a message quotes it: at most its first MaxChars characters, and
// "…" where it goes on. A message names a bad value; it does not repeat a
// damaged file.

#include "platform/rtl/System.h"

String Excerpt(const String& S, int MaxChars = 60);
