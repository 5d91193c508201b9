#pragma once
// The engine's errors: each failure carries the engine's number, source,
// English description and help context, and is also left in the engine's
// Errors collection for callers that read it afterwards.

#include <exception>
#include <string>
#include <vector>

namespace jet {

enum ErrorNumber : int {
    errInvalidArgument = 3001,
    errUpdateWithoutEdit = 3020,
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errFileNotFound = 3024,
    errReadOnly = 3027,
    errNotValidAccount = 3029,
    errNotValidPassword = 3031,
    errFileInUse = 3045,
    errCouldNotLock = 3050,
    errOpenedExclusively = 3051,
    errTooFewParameters = 3061,
    errSelectNotExecutable = 3065,
    errSyntaxExpression = 3075,
    errInputTableNotFound = 3078,
    errUndefinedFunction = 3085,
    errInvalidSqlStatement = 3129,
    errSyntaxFrom = 3131,
    errSyntaxInsert = 3134,
    errSyntaxUpdate = 3144,
    errSyntaxDelete = 3128,
    errSyntaxOrderBy = 3138,
    errCharactersAfterEnd = 3142,
    errUnknownInsertField = 3127,
    errInvalidBookmark = 3159,
    errFieldTooSmall = 3163,
    errRecordDeleted = 3167,
    errInvalidOperation = 3219,
    errNotSupported = 3251,
    errItemNotFound = 3265,
    errObjectExists = 3012,
    errNotIndexed = 3015,
    errTypeConversion = 3421,
    errFieldNotUpdatable = 3164,
    errNoCurrentIndex = 3019,
    errUnknownFieldName = 3070,
    errCouldNotUpdateLocked = 3218,
    errTypeMismatchCriteria = 3464,
    errRequired = 3314,
    errZeroLength = 3315,
    errObjectClosed = 3420,
    errNotInTransaction = 3034,
    errDiskIo = 3043,
    errDiskFull = 3026,
    errDatabaseDamaged = 3049,
    errNotDatabase = 3343,
};

struct ErrorRecord {
    int Number = 0;
    std::string Source;
    std::string Description;
    std::string HelpFile;
    int HelpContext = 0;
};

class EngineError : public std::exception {
public:
    explicit EngineError(ErrorRecord r) : rec_(std::move(r)) {}
    const char* what() const noexcept override { return rec_.Description.c_str(); }
    const ErrorRecord& Record() const { return rec_; }
    int Number() const { return rec_.Number; }

private:
    ErrorRecord rec_;
};

// The record for an error number, its text filled with the names given
// (each "|" of the text takes the next one). Source names the object kind
// ("DAO.Database", "DAO.Recordset", ...).
ErrorRecord MakeError(int number, const std::string& source, const std::vector<std::string>& names = {});

// Where failures are left for the Errors collection; the engine owns one.
class ErrorLog {
public:
    void Clear() { errors_.clear(); }
    void Set(const ErrorRecord& r) { errors_.assign(1, r); }
    const std::vector<ErrorRecord>& Errors() const { return errors_; }

private:
    std::vector<ErrorRecord> errors_;
};

// Records the error in the log (when there is one) and throws it.
[[noreturn]] void Raise(ErrorLog* log, int number, const std::string& source,
                        const std::vector<std::string>& names = {});
[[noreturn]] void Raise(ErrorLog* log, const ErrorRecord& rec);

}  // namespace jet
