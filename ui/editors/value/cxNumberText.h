#pragma once
// The number a typed text stands for, as the numeric editors take it.

#include "platform/rtl/System.h"

// Thousand separators dropped, the rest read whole; only 0 or magnitudes from
// the smallest double up to 1.7E308 (the largest the stored fields take), and
// no tiny amount that would be read as 0. Value is 0 when the answer is False.
bool TextToStorableNumber(const String& Text, double& Value);
