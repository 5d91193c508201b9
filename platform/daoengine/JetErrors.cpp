/*
 * Turns an error number into a filled-in record and throws it as an EngineError. MakeError finds
 * the number's text in a constant table and puts the caller's names into it. The Raise that takes
 * a number builds its record that way and hands it to the Raise that takes a record, which does
 * the logging and the throw. A caller can also build a record with MakeError, hold it, and raise
 * it later. Nothing here keeps state between calls: the one thing changed outside is the log
 * passed in.
 */
#include "platform/daoengine/JetErrors.h"

namespace jet {

namespace {
// The texts are string literals, so the pointers stay good for the whole run and nothing has to be
// freed.
struct ErrorText { int number; const char* text; };
// The engine's English descriptions; "|" stands for a name filled in.
const ErrorText kErrorTexts[] = {
    {errInvalidArgument, "Invalid argument."},
    {errUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
    {errNoCurrentRecord, "No current record."},
    {errDuplicateKey, "The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."},
    {errFileNotFound, "Could not find file '|'."},
    {errReadOnly, "Cannot update. Database or object is read-only."},
    {errNotValidAccount, "Not a valid account name or password."},
    {errNotValidPassword, "Not a valid password."},
    {errFileInUse, "Could not use '|'; file already in use."},
    {errCouldNotLock, "Could not lock file."},
    {errOpenedExclusively, "The Microsoft Jet database engine cannot open the file '|'. It is already opened exclusively by another user, or you need permission to view its data."},
    {errTooFewParameters, "Too few parameters. Expected |."},
    {errSelectNotExecutable, "Cannot execute a select query."},
    {errSyntaxExpression, "Syntax error (missing operator) in query expression '|'."},
    {errInputTableNotFound, "The Microsoft Jet database engine cannot find the input table or query '|'. Make sure it exists and that its name is spelled correctly."},
    {errUndefinedFunction, "Undefined function '|' in expression."},
    {errInvalidSqlStatement, "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
    {errSyntaxFrom, "Syntax error in FROM clause."},
    {errSyntaxInsert, "Syntax error in INSERT INTO statement."},
    {errSyntaxUpdate, "Syntax error in UPDATE statement."},
    {errSyntaxDelete, "Specify the table containing the records you want to delete."},
    {errSyntaxOrderBy, "Syntax error in ORDER BY clause."},
    {errCharactersAfterEnd, "Characters found after end of SQL statement."},
    {errUnknownInsertField, "The INSERT INTO statement contains the following unknown field name: '|'. Make sure you have typed the name correctly, and try the operation again."},
    {errInvalidBookmark, "Not a valid bookmark."},
    {errFieldTooSmall, "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."},
    {errRecordDeleted, "Record is deleted."},
    {errInvalidOperation, "Invalid operation."},
    {errNotSupported, "Operation is not supported for this type of object."},
    {errItemNotFound, "Item not found in this collection."},
    {errObjectExists, "Object '|' already exists."},
    {errNotIndexed, "'|' isn't an index in this table.  Look in the Indexes collection of the TableDef object to determine the valid index names."},
    {errTypeConversion, "Data type conversion error."},
    {errFieldNotUpdatable, "Field cannot be updated."},
    {errNoCurrentIndex, "Operation invalid without a current index."},
    {errUnknownFieldName, "The Microsoft Jet database engine does not recognize '|' as a valid field name or expression."},
    {errCouldNotUpdateLocked, "Could not update; currently locked."},
    {errTypeMismatchCriteria, "Data type mismatch in criteria expression."},
    {errRequired, "The field '|' cannot contain a Null value because the Required property for this field is set to True.  Enter a value in this field."},
    {errZeroLength, "Field '|' cannot be a zero-length string."},
    {errObjectClosed, "Object is invalid or no longer set."},
    {errNotInTransaction, "You tried to commit or rollback a transaction without first beginning a transaction."},
    {errDiskIo, "Disk or network error."},
    {errDiskFull, "Not enough space on disk."},
    {errDatabaseDamaged, "Cannot open database '|'.  It may not be a database that your application recognizes, or the file may be corrupt."},
    {errNotDatabase, "Unrecognized database format '|'."},
};
}  // namespace

// The names must come in the order of the marks in the text. With 3024 and the name "a.mdb" the
// description becomes "Could not find file 'a.mdb'."; with no names the quotes are left empty, and
// surplus names are ignored.
ErrorRecord MakeError(int number, const std::string& source, const std::vector<std::string>& names)
{
    ErrorRecord r;
    r.Number = number;
    r.Source = source;
    r.HelpFile = "jeterr40.chm";
    // The help topic follows from the number: 3022 gives 5003022.
    r.HelpContext = 5000000 + number;
    // Set first as the fallback, so a number without a table entry still yields a readable
    // description instead of an empty one.
    std::string text = "Reserved error (" + std::to_string(number) + "); there is no message for this error.";
    // The scan stops at the first match, so the order of the table matters only if a number were
    // listed twice.
    for (const auto& e : kErrorTexts) if (e.number == number) { text = e.text; break; }
    std::string out;
    size_t next = 0;
    for (char c : text) {
        // Names go straight to the output and are not scanned again, so a "|" inside a file or
        // field name stays as it is and uses up no further name.
        if (c == '|') out += next < names.size() ? names[next++] : std::string();
        else out += c;
    }
    r.Description = out;
    return r;
}

void Raise(ErrorLog* log, const ErrorRecord& rec)
{
    // This has to come before the throw, which leaves the function. Set replaces whatever the log
    // held, so only the latest failure remains there.
    if (log) log->Set(rec);
    // The exception carries its own copy of the record, so clearing the log later does not alter
    // what a handler reads.
    throw EngineError(rec);
}

void Raise(ErrorLog* log, int number, const std::string& source, const std::vector<std::string>& names)
{
    // Passing on one finished record keeps the logged error and the thrown one identical.
    Raise(log, MakeError(number, source, names));
}

}  // namespace jet
