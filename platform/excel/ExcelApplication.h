#pragma once
// The "Excel.Application" stand-in, reached by member name:
//     Variant xl = CreateOleObject("Excel.Application");
//     xl.Put("Visible", false);
//     Variant sheet = xl.Get("Workbooks").Call("Add").Get("ActiveSheet");
//     sheet.Get("Cells").Call("Item", {1, 1}).Put("Value", "标题");
//     sheet.Call("Range", {"C4:C5"}).Call("Merge");
//     xl.Get("ActiveWorkbook").Call("SaveAs", {"/path/result.xlsx"});
//
// Members (names without regard to case):
//   Application  Visible, Workbooks, ActiveWorkbook, ActiveSheet, Quit
//   Workbooks    Add([template]), Count, Item(i)
//   Workbook     ActiveSheet, SaveAs(file[, format]), Close([save]), FullName, Saved
//   Worksheet    Cells, Range(text) / Range(cell, cell), Name
//   Range        Item(r, c), Value, Value2, Formula, Merge([across]), Borders, NumberFormat,
//                ColumnWidth, ClearContents, Font (Name, Size, Bold), HorizontalAlignment,
//                VerticalAlignment, WrapText, Row, Column, Address
//   Borders      LineStyle (1: a thin line on every side of every cell; -4142: none)
//
// A number assigned to a cell stays a number and a text stays a text (a
// number written as text is not converted); a text starting with "=" is a
// formula, kept as text and never evaluated. SaveAs writes an .xlsx workbook,
// or the stand-in's template file for a name ending in ".xlt" (or format
// 17); Add with a template file starts the workbook from it.
//
// Setting Visible to true is where a user would look at the workbooks: each
// workbook not saved since its last change is saved as .xlsx into the output
// folder under a new name (never over an existing file) and, when a display
// is there, opened with the desktop's program.

#include "platform/rtl/System.h"

// Makes "Excel.Application" creatable (CreateOleObject); each creation is a
// new application. Registered by the program's start-up, or by a test.
void RegisterExcelApplication();
void UnregisterExcelApplication();

// Where Visible saves unsaved workbooks; the current folder when empty.
void SetExcelOutputFolder(const String& Folder);
String GetExcelOutputFolder();
