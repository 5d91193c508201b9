#pragma once
// Writing a file so that the person's file is either the old one or the whole
// new one: the bytes go into a file beside the target, which replaces the
// target by a rename only after every write and the sync succeeded.
//
// Every writer of the program goes through here, so that all of them
//  - refuse a target that exists but is not a regular file (a folder, a
//    device such as /dev/null, a named pipe, a socket) and leave it alone:
//    a rename would put a regular file in its place;
//  - leave nothing a person sees when the program is killed mid-write: the
//    file aside has no name until it is complete (an unnamed file, linked at
//    the end), and where the file system cannot make unnamed files, the named
//    ones a killed writer left are removed by the next write beside them;
//  - name the file the person chose in every error, never the file aside.
//
//     aside::AsideFile out(FileName);
//     out.write(bytes.data(), bytes.size());
//     out.commit();                 // or dropped: the target stays as it was
//
// Errors are EFCreateError "Cannot create file \"<target>\". <reason>" when
// the file cannot be made or put in place, and EWriteError "Cannot write file
// \"<target>\". <reason>" when bytes do not reach it (a full disk among them).

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/rtl/System.h"

namespace aside {

// How the file aside is made. Unnamed is the normal way; Named is what file
// systems without unnamed files get, and what tests choose to see it work.
enum class Temporary { Unnamed, Named };

class AsideFile {
public:
    explicit AsideFile(const String& target, Temporary how = Temporary::Unnamed);
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    // The file the person chose, as they wrote it.
    const String& target() const { return target_; }
    // The open file aside (read and write), -1 once committed or discarded.
    int handle() const { return fd_; }
    // A name under which another library may open the file aside to write it
    // (it then writes the same file; the handle stays ours).
    String path() const;

    // Writes all bytes at the file's position, or raises EWriteError.
    void write(const void* data, std::size_t size);
    // Says that a write made some other way failed with err (an errno):
    // commit then raises with that reason and leaves the target alone.
    void fail(int err);
    bool failed() const { return error_ != 0; }
    // The text of the error a failed write of this file reports.
    String write_error(int err) const;

    // Syncs the file aside and puts it in place of the target; raises
    // EFCreateError and leaves the target as it was when it cannot.
    void commit();
    // Drops the file aside; the target stays as it was.
    void discard() noexcept;

private:
    String target_;      // as given, for messages
    String replaced_;    // the file renamed over (a symbolic link's file)
    String folder_;
    String named_;       // the name of a named file aside, empty when unnamed
    int fd_ = -1;
    int error_ = 0;
    // Bytes written through write(), and how many of them the disk was
    // told to start on; it is told again each time this many more are written.
    std::size_t written_ = 0, started_ = 0;
    static constexpr std::size_t kEarlyWriteBack = std::size_t(1) << 20;
    // A disk that keeps what it is given in a cache of its own (a virtual
    // one most of all) takes, at the sync, as long as it needs to put all of
    // it down: so a large file is synced in steps on a thread of its own
    // while the rest is still being made, and the sync at the end waits for
    // the last step only. Flush_asked_ is how many bytes it was last asked for.
    struct Flusher;
    std::unique_ptr<Flusher> flusher_;
    bool no_flusher_ = false;   // none could be started: the end syncs all
    std::size_t flush_asked_ = 0;
    static constexpr std::size_t kEarlyFlush = std::size_t(8) << 20;
    void ask_flush();
    int stop_flusher() noexcept;
};

// The common case: Bytes become the whole of FileName.
void write_file(const String& FileName, std::string_view Bytes);

}  // namespace aside
