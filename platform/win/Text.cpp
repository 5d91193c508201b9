#include "platform/win/Text.h"

#include "platform/win/GdiInternal.h"

namespace gdi {
Font::~Font() = default;
}  // namespace gdi
