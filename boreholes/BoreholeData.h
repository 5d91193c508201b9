#pragma once
// What the borehole and test-hole commands share: statements over the
// project database, the one transaction a command's writes go into, finding
// a row by its number whatever the case it was typed in, and the header rows
// as plain records.

#include <functional>
#include <initializer_list>

#include "app/Quietly.h"
#include "boreholes/BoreholeRecord.h"
#include "boreholes/DptScript.h"
#include "boreholes/LogScript.h"

class TDaoDatabase;
class TDaoTable;
class TDataSet;
class Variant;

// Runs each statement in order on Query (closed first).
void ExecStatements(TDaoTable& Query, std::initializer_list<String> Sqls);
// Deletes a borehole's rows from the five detail tables.
void DeleteBoreholeDetails(TDaoTable& Query, const String& Number);
// Empties the five scratch tables and copies the borehole's detail rows
// into them, each table in its depth order.
void CopyBoreholeToScratch(TDaoTable& Query, const String& Number);
// Replaces the borehole's detail rows by the scratch rows, each given Number.
void StoreScratchRows(TDaoTable& Query, const String& Number);
// Each scratch stratum's thickness: its bottom less the bottom above it.
void SetScratchThicknesses(TDaoDatabase* Db);
// Hands each row of a statement over the project database Db to Row.
void EachRow(TDaoDatabase* Db, const String& Sql, const std::function<void(TDaoTable&)>& Row);
// The number of rows a statement over the project database gives.
int RowCount(TDaoDatabase* Db, const String& Sql);

// Reads an open table again, with the rows statements wrote since it was
// opened (a refresh shows only the rows it already had).
void Reread(TDataSet& Table);

// Runs Work in one transaction of the project database Db: committed when
// Work returns, rolled back (and the error passed on) when it raises.
void InTransaction(TDaoDatabase* Db, const std::function<void()>& Work);

// Moves Table to the first row whose Field equals Number without regard to
// case (the database compares numbers that way, so a number typed in another
// case names the same borehole) and makes Number the stored spelling. False,
// with the cursor where it was, when there is none.
bool LocateNumber(TDataSet& Table, const String& Field, String& Number);
// The stored spelling of Number in Table's Field by a statement; empty when
// no row has it.
String StoredNumber(TDaoDatabase* Db, const String& Table, const String& Field, const String& Number);

// Appends rows to one detail table: Fill appends and posts; every row posted
// gets Number in NumberField, whatever Fill put there.
void AppendDetailRows(TDaoDatabase* Db, const String& Table, const String& NumberField, const String& Number,
                      const std::function<void(TDaoTable&)>& Fill);
// Appends the rows of a table-stream image to a detail table, each with Number.
void AppendImage(TDaoDatabase* Db, const String& Table, const String& NumberField, const String& Number,
                 const std::string& Image);
// The table-stream image of a statement's rows; empty when it has none.
std::string ImageOf(TDaoTable& Query, const String& Sql);

// The running spreadsheet program, else a new one; false when there is none.
bool AttachSpreadsheet(Variant& Excel);
// Shows the spreadsheet program with the workbooks made; a workbook it
// could not show is told, with where it lies.
void ShowSpreadsheet(Variant& Excel);
// The file name a workbook holding what Title says is saved under: Title
// with what no file name may hold replaced, and ".xlsx".
String WorkbookFileName(const String& Title);
// Saves the spreadsheet's active workbook in Folder, the project's, under
// WorkbookFileName(Title). A file already there is replaced only when the
// person says so; otherwise the workbook takes the next free name
// ("Title (2).xlsx"). Answers the file saved, or "" when the person
// cancelled; a workbook not saved is closed, never left for the spreadsheet
// program to put elsewhere.
String SaveWorkbookInProject(Variant& Excel, const String& Folder, const String& Title);
// Closes the spreadsheet's active workbook unsaved, after an export failed.
void DiscardWorkbook(Variant& Excel);

// Refuses a row of DataSet about to be stored with a required value empty,
// naming the value by its caption in the program's own words (the dataset's
// own refusal would name it in English).
void RefuseMissingValues(TDataSet& DataSet);

// Whether an edit window may close: with unsaved changes it asks; Cancel
// keeps it open, No lets it go, Yes lets it go only once Save succeeded.
bool MayCloseEditWindow(bool Modified, const std::function<bool()>& Save);

// A header row written from its record (boreholes/BoreholeRecord.h reads one).
void WriteBoreholeHeader(TDataSet& Histogram, const TBoreholeHeader& Header);
TDptHole ReadDptHeader(TDataSet& Dongtan);
// Scale and TestType are written only when given (older files may lack them).
void WriteDptHeader(TDataSet& Dongtan, const TDptHole& Hole, bool WithScale = true, bool WithTestType = true);
