#pragma once
// Drawings as DXF files (release AC1015, written with dxflib, read by our own reader).
//
// Texts are written in the Chinese code page (ANSI_936, GBK bytes in the
// file); a character that GBK lacks is written as a \U+XXXX escape, so that
// saving never fails on a text. Reading takes the file's own code page: UTF-8
// for files of release AC1021 and later, GBK for ANSI_936, and the escapes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TCadDrawing;

// Writes the drawing to FileName. The file is written beside the target and
// renamed over it at the end, so a failed save leaves the old file whole.
// Raises EFCreateError when the file cannot be written.
void SaveDxf(const TCadDrawing& Drawing, const String& FileName);
// The text SaveDxf writes, made now and written later by SaveDxfImage (a
// script saves the drawing as it stands at its save line, and writes the
// file only when the whole script has run).
std::string DxfImage(const TCadDrawing& Drawing);
void SaveDxfImage(const std::string& Image, const String& FileName);
// The file a drawing asked to be saved as FileName is written to: what is
// written is DXF, and it is named so ("plan.dwg" becomes "plan.dxf", another
// or no extension gets ".dxf" added).
String DxfFileNameFor(const String& FileName);

// Reads a drawing, whole or not at all. Raises EFOpenError when the file
// cannot be opened and EReadError, naming the file and the line, when it is
// not a DXF drawing or is damaged (cut short, a count it does not hold, a
// text its code page cannot hold).
// An entity that cannot be read (a spline whose knots make no curve) and
// the entities of kinds the drawing does not hold are described in Notes,
// one line each, and the rest is read; without Notes, an entity that cannot
// be read refuses the whole drawing.
// Progress, when given, is told now and then (from the thread reading) the
// share of the file read so far, 0 to 1; when it answers false the read
// stops and raises EAbort.
using TDxfProgress = std::function<bool(double Done)>;
std::unique_ptr<TCadDrawing> LoadDxf(const String& FileName, std::vector<String>* Notes = nullptr,
                                     const TDxfProgress& Progress = {});
