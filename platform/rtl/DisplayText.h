#pragma once
// Text of outside bytes as a person is shown it: a file name from an archive
// or an old system may be GBK bytes rather than UTF-8. Titles, file lists,
// status lines and messages all show such a name the same way.

#include <string>

#include "platform/rtl/System.h"

// UTF-8 as it is, else GBK converted, else each byte that is not well-formed
// written as "\xHH".
String Utf8ForDisplay(const std::string& Bytes);
