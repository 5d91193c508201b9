#pragma once
// The window system's input calls for the control classes. The window
// system also offers TMouseButton as another name of its TInputButton; the
// class library's TMouseButton (mbLeft ...) is a type of its own, so that
// name is kept out of the files that use both.
#define TMouseButton TWinInputMouseButton
#include "platform/win/Input.h"
#undef TMouseButton
