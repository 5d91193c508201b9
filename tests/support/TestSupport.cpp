/*
 * Implements the shared test helpers on POSIX calls, /proc and the C++ ABI's type information.
 * Failure is reported in different ways: the folder and file helpers throw std::runtime_error,
 * while WithFilesUpTo answers with a text in parentheses. TempDir and EnvScope undo in their
 * destructors what their constructors did. The environment belongs to the whole process, so scopes
 * over the same variable must end in reverse order.
 */
#include "tests/support/TestSupport.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern holds the
    // real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string WithFilesUpTo(std::size_t Bytes, const std::function<std::string()>& Body)
{
    int report[2];
    if (::pipe(report) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child < 0) return "(no child process)";
    if (child == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);   // the write fails instead of ending the process
        // Limits last as long as the process, hence the fork. They don't apply to pipes, so the
        // answer gets through however small Bytes is.
        const rlimit limit{Bytes, Bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string answer = Body();
        (void)!::write(report[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string answer;
    char buffer[512];
    // Drain the pipe before waiting: a child whose answer overfills it blocks in write until
    // someone reads.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    return answer;
}

std::size_t ThreadsRunning()
{
    std::size_t n = 0;
    // One entry per thread, the caller's included, so a single-threaded process gives 1.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << bytes;
}

std::string SourceDir()
{
    const char* v = std::getenv("LORVANE_SOURCE_DIR");
    return v ? v : ".";
}

std::string ProgramDir()
{
    if (const char* v = std::getenv("LORVANE_PROGRAM_DIR")) return v;
    // Run by hand from any folder: test programs are built into <build>/tests
    // and the program's files into <build>/bin.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "bin";
    // For example, /b/tests/x gives /b/bin.
    return (self.parent_path().parent_path() / "bin").string();
}

EnvScope::EnvScope(const char* name, const std::optional<std::string>& value) : name_(name)
{
    // Copied before the change, since setenv may invalidate getenv's pointer. A variable set to ""
    // stays distinct from an unset one.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

EnvScope::~EnvScope()
{
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    // The demangled name is allocated with malloc, so it must go back through free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

Thrown WhatThrew(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        // typeid of a polymorphic reference names the class actually thrown.
        return {DemangledName(typeid(e)), e.what()};
    } catch (...) {
        // Covers what isn't a std::exception: throw 5 reports class "int" with an empty message.
        const std::type_info* t = abi::__cxa_current_exception_type();
        return {t ? DemangledName(*t) : std::string("unknown"), ""};
    }
    return {};
}

}  // namespace testsupport
