#pragma once
// The window system's input calls for the control classes. Its mouse-button
// enumeration has the name of the class library's TMouseButton (mbLeft ...);
// until the window system names its own apart, it is seen here under another
// name, so that both can be used in one file. Its Input:: mouse calls cannot
// be reached this way; the keyboard, focus, capture and cursor calls can.
#define TMouseButton TWinInputMouseButton
#include "platform/win/Input.h"
#undef TMouseButton
