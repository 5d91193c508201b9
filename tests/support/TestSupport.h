#pragma once
// Helpers every test folder shares: temporary folders, file contents, the
// environment, and what a call threw.

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }   // no trailing '/'
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// What Body answers, run in a child process where a write that would make
// a file larger than Bytes fails as on a full disk (EFBIG, "File too
// large"), so that a failure midway is seen without filling a disk.
std::string WithFilesUpTo(std::size_t Bytes, const std::function<std::string()>& Body);

// The threads this process runs now.
std::size_t ThreadsRunning();

// The source tree and the program folder of the build under test.
std::string SourceDir();
std::string ProgramDir();

// Sets (or, given nullopt, removes) an environment variable for a scope and
// puts the old value back when the scope ends.
class EnvScope {
public:
    EnvScope(const char* name, const std::optional<std::string>& value);
    ~EnvScope();
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Bytes as upper-case hexadecimal pairs separated by spaces ("0A FF"), for
// comparing written bytes in a readable failure message.
inline std::string Hex(const std::string& Bytes)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : Bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// What a call threw: the exception's dynamic class name ("" when nothing was
// thrown) and its message. Error tests compare both, so that a different
// failure with the right type, or the right text from the wrong class, fails.
struct Thrown {
    std::string Class;
    std::string Message;
    bool operator==(const Thrown&) const = default;
};

inline void PrintTo(const Thrown& t, std::ostream* os)
{
    if (t.Class.empty())
        *os << "nothing thrown";
    else
        *os << t.Class << " \"" << t.Message << "\"";
}

// Runs f and reports what it threw. The message is read through the
// project's Exception when it is one, else through std::exception::what().
Thrown WhatThrew(const std::function<void()>& f);

// The same, keeping a copy of the exception when it is an E, for the checks
// its own members need (an error code, a source).
template <typename E>
Thrown WhatThrew(const std::function<void()>& f, E& caught)
{
    return WhatThrew([&] {
        try {
            f();
        } catch (const E& e) {
            caught = e;
            throw;
        }
    });
}

// The name Thrown::Class reports for an exception type, e.g. ClassOf<EReadError>().
std::string DemangledName(const std::type_info& type);
template <typename E>
std::string ClassOf() { return DemangledName(typeid(E)); }

// What a test expects a call to throw: an E with this message.
template <typename E>
Thrown Threw(std::string message) { return {ClassOf<E>(), std::move(message)}; }

}  // namespace testsupport
