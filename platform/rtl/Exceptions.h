/*
 * Defines one tree of exception types under Exception, itself a std::exception, so a handler can
 * catch a single kind, a family such as EStreamError, or everything. The macro makes the plain
 * types, which differ in name and base alone; EOleException is written out because it carries
 * extra fields. ClassName tells a handler that caught a base which type was thrown.
 */
#pragma once
// The exception family. Every failure the program reports is
// one of these; EAbort is the silent one that callers swallow.

#include <exception>

#include "platform/rtl/System.h"

class Exception : public std::exception {
public:
    explicit Exception(String Msg = String()) : Message(std::move(Msg)) {}
    Exception(String Msg, int AHelpContext) : Message(std::move(Msg)), HelpContext(AHelpContext) {}
    ~Exception() override = default;

    // Points into Message, so the pointer holds while the exception lives and Message is not
    // changed.
    const char* what() const noexcept override { return Message.c_str(); }
    virtual String ClassName() const { return "Exception"; }

    // Open to change: a handler that catches by reference can extend the text and rethrow with a
    // bare throw, which keeps the derived type.
    String Message;
    int HelpContext = 0;
};

// The inherited constructors give each type the same two forms as its base, message alone or with
// a help context. #Name turns the type's own name into the text ClassName answers. The expansion
// ends in a semicolon, so uses are written without one.
#define LORVANE_DECLARE_EXCEPTION(Name, Base)                       \
    class Name : public Base {                                      \
    public:                                                         \
        using Base::Base;                                           \
        String ClassName() const override { return #Name; }         \
    };

// A base must stand above the types derived from it, so order matters when adding one. Handlers
// for a derived type belong before those for its base: a catch of EStreamError placed first also
// takes EReadError.
LORVANE_DECLARE_EXCEPTION(EAbort, Exception)
LORVANE_DECLARE_EXCEPTION(EConvertError, Exception)
LORVANE_DECLARE_EXCEPTION(EDatabaseError, Exception)
LORVANE_DECLARE_EXCEPTION(EVariantError, Exception)
LORVANE_DECLARE_EXCEPTION(EStreamError, Exception)
LORVANE_DECLARE_EXCEPTION(EReadError, EStreamError)
LORVANE_DECLARE_EXCEPTION(EWriteError, EStreamError)
LORVANE_DECLARE_EXCEPTION(EFOpenError, EStreamError)
LORVANE_DECLARE_EXCEPTION(EFCreateError, EStreamError)
LORVANE_DECLARE_EXCEPTION(EFilerError, EStreamError)
LORVANE_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
LORVANE_DECLARE_EXCEPTION(EListError, Exception)
LORVANE_DECLARE_EXCEPTION(EStringListError, Exception)
LORVANE_DECLARE_EXCEPTION(EInvalidOperation, Exception)
LORVANE_DECLARE_EXCEPTION(EInvalidCast, Exception)
LORVANE_DECLARE_EXCEPTION(EInvalidPointer, Exception)
LORVANE_DECLARE_EXCEPTION(EInvalidArgument, Exception)
LORVANE_DECLARE_EXCEPTION(EComponentError, Exception)
LORVANE_DECLARE_EXCEPTION(EPropertyError, Exception)
LORVANE_DECLARE_EXCEPTION(EOutOfResources, Exception)
LORVANE_DECLARE_EXCEPTION(EInOutError, Exception)
LORVANE_DECLARE_EXCEPTION(EOSError, Exception)
LORVANE_DECLARE_EXCEPTION(ENotSupportedException, Exception)
LORVANE_DECLARE_EXCEPTION(EMathError, Exception)
LORVANE_DECLARE_EXCEPTION(EZeroDivide, EMathError)
LORVANE_DECLARE_EXCEPTION(EOverflow, EMathError)
LORVANE_DECLARE_EXCEPTION(EInvalidOp, EMathError)
LORVANE_DECLARE_EXCEPTION(EIntError, Exception)
LORVANE_DECLARE_EXCEPTION(EDivByZero, EIntError)
LORVANE_DECLARE_EXCEPTION(ERangeError, EIntError)
LORVANE_DECLARE_EXCEPTION(EIntOverflow, EIntError)
LORVANE_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
LORVANE_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
LORVANE_DECLARE_EXCEPTION(EOleError, Exception)
LORVANE_DECLARE_EXCEPTION(EOleSysError, EOleError)

// An error raised by an automation object: carries the source and code the
// object reported beside its description.
class EOleException : public EOleSysError {
public:
    // The help context goes up through the inherited constructor, while the code, source and help
    // file are kept here. With a message alone, the code is 0 and both texts are empty.
    EOleException(String Msg, int32_t AErrorCode = 0, String ASource = String(),
                  String AHelpFile = String(), int AHelpContext = 0)
        : EOleSysError(std::move(Msg), AHelpContext), ErrorCode(AErrorCode),
          Source(std::move(ASource)), HelpFile(std::move(AHelpFile)) {}
    // Needed because the macro is not used here; without it the name would be answered as
    // EOleSysError.
    String ClassName() const override { return "EOleException"; }

    int32_t ErrorCode;
    String Source;
    String HelpFile;
};

// Raises the silent exception that unwinds a command without a message.
[[noreturn]] void Abort();
