#pragma once
// Drawings as DXF files (AutoCAD 2000 format, read and written with dxflib).
//
// Texts are written in the Chinese code page (ANSI_936, GBK bytes in the
// file); a character that GBK lacks is written as a \U+XXXX escape, so that
// saving never fails on a text. Reading takes the file's own code page: UTF-8
// for AutoCAD 2007 files and later, GBK for ANSI_936, and the escapes.

#include <memory>

#include "platform/rtl/System.h"

class TCadDrawing;

// Writes the drawing to FileName. The file is written beside the target and
// renamed over it at the end, so a failed save leaves the old file whole.
// Raises EFCreateError when the file cannot be written.
void SaveDxf(const TCadDrawing& Drawing, const String& FileName);

// Reads a drawing. Raises EFOpenError when the file cannot be opened and
// EReadError when it is not a DXF drawing.
std::unique_ptr<TCadDrawing> LoadDxf(const String& FileName);
