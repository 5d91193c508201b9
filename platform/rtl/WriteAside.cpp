#include "platform/rtl/WriteAside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "platform/rtl/Exceptions.h"

namespace aside {

namespace {

String folder_of(const String& path)
{
    auto slash = path.rfind('/');
    if (slash == String::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

String name_of(const String& path)
{
    auto slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// Named files aside are ".<name>.<digits>.tmp"; the name is cut so that the
// whole stays within the file-name limit.
String aside_prefix(const String& replaced)
{
    return "." + name_of(replaced).substr(0, 200) + ".";
}

bool is_aside_name(const String& prefix, const char* entry)
{
    const std::size_t n = std::strlen(entry);
    if (n < prefix.size() + 5 || std::strncmp(entry, prefix.data(), prefix.size()) != 0) return false;
    if (std::strcmp(entry + n - 4, ".tmp") != 0) return false;
    for (const char* p = entry + prefix.size(); p < entry + n - 4; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

[[noreturn]] void cannot_create(const String& target, const String& why)
{
    throw EFCreateError("Cannot create file \"" + target + "\". " + why);
}

// Why an existing path cannot be replaced by a file, empty when it can.
String not_a_file(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) return String();
    if (S_ISDIR(st.st_mode)) return "It is a folder, not a file.";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "It is a device, not a file.";
    if (S_ISFIFO(st.st_mode)) return "It is a named pipe, not a file.";
    if (S_ISSOCK(st.st_mode)) return "It is a socket, not a file.";
    return "It is not a regular file.";
}

String random_name(const String& folder, const String& prefix)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    return folder + "/" + prefix + std::to_string(random() % 1000000000u) + ".tmp";
}

// A writer holds a lock on its file aside as long as it lives; a named one
// nobody holds was left by a writer that was killed.
void remove_stale(const String& folder, const String& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_aside_name(prefix, entry->d_name)) continue;
        const String path = folder + "/" + entry->d_name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// The handle's file under /proc, through which an unnamed file gets a name.
String proc_path(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

int open_unnamed(const String& folder)
{
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Only "this file system makes no unnamed files" falls back to a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -2;
        return -1;
    }
    ::flock(fd, LOCK_EX);
    return fd;
}

// Closes Fd on a thread of its own, or here when none can be started.
void close_later(int fd) noexcept
{
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (...) {
        ::close(fd);
    }
}

// Files from this size up are let go of after a save rather than in it.
constexpr off_t kLargeFile = off_t(8) << 20;

}  // namespace

// Syncs the file aside, each time it is asked, up to where it was asked,
// until it is stopped. A flush that fails keeps its error for the commit:
// the system reports a failed write-back to one sync only, and the sync at
// the end would not hear of it again.
struct AsideFile::Flusher {
    explicit Flusher(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Flusher() { stop(); }

    void ask(std::size_t upto)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            asked_ = upto;
        }
        wake_.notify_one();
    }

    // Waits for the flush under way, if any; the first error any met.
    int stop() noexcept
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        return error_;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || asked_ > flushed_; });
            if (stopping_) return;
            const std::size_t upto = asked_;
            lock.unlock();
            const int err = ::fdatasync(fd_) == 0 ? 0 : errno;
            lock.lock();
            if (err != 0 && error_ == 0) error_ = err;
            flushed_ = upto;
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t asked_ = 0, flushed_ = 0;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;   // last: it starts once the rest is set
};

AsideFile::AsideFile(const String& target, Temporary how) : target_(target), replaced_(target)
{
    if (target.empty()) cannot_create(target_, std::strerror(ENOENT));
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        String why = not_a_file(st);
        if (!why.empty()) cannot_create(target_, why);
        // A file its owner made read-only is not replaced behind its back.
        if (::access(target.c_str(), W_OK) != 0) cannot_create(target_, std::strerror(errno));
        // Through a symbolic link the file it names is replaced, not the link.
        struct stat lst {};
        if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            if (char* real = ::realpath(target.c_str(), nullptr)) {
                replaced_ = real;
                std::free(real);
            }
        }
    }
    folder_ = folder_of(replaced_);
    const String prefix = aside_prefix(replaced_);
    remove_stale(folder_, prefix);

    if (how == Temporary::Unnamed) {
        fd_ = open_unnamed(folder_);
        if (fd_ == -2) cannot_create(target_, std::strerror(errno));
    }
    int last = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        String candidate = random_name(folder_, prefix);
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if ((last = errno) != EEXIST) break;
            continue;
        }
        // Locked before anybody may take it for a killed writer's: one that
        // was removed between its making and the lock is made again.
        struct stat own {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &own) != 0 || own.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        named_ = candidate;
    }
    if (fd_ < 0) cannot_create(target_, std::strerror(last != 0 ? last : EEXIST));
    // The new file keeps the permissions of the one it replaces.
    if (exists) (void)::fchmod(fd_, st.st_mode & 07777);
}

AsideFile::~AsideFile()
{
    discard();
}

String AsideFile::path() const
{
    return named_.empty() ? proc_path(fd_) : named_;
}

String AsideFile::write_error(int err) const
{
    return "Cannot write file \"" + target_ + "\". " + std::strerror(err);
}

void AsideFile::write(const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = fd_ < 0 ? -1 : ::write(fd_, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = fd_ < 0 ? EBADF : n == 0 ? ENOSPC : errno;
            fail(err);
            throw EWriteError(write_error(err));
        }
        at += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::size_t>(n);
    }
    // The disk starts on what is written while the rest is still being
    // made, so that the sync at the end waits for the last part only.
    // Only a hint: whatever fails in it, the sync reports.
    if (written_ - started_ >= kEarlyWriteBack) {
        (void)::sync_file_range(fd_, static_cast<off_t>(started_), 0, SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
    if (written_ - flush_asked_ >= kEarlyFlush) ask_flush();
}

void AsideFile::ask_flush()
{
    flush_asked_ = written_;
    if (!flusher_ && !no_flusher_) {
        try {
            flusher_ = std::make_unique<Flusher>(fd_);
        } catch (const std::system_error&) {
            // No thread to spare: the sync at the end does it all.
            no_flusher_ = true;
            return;
        }
    }
    if (flusher_) flusher_->ask(written_);
}

int AsideFile::stop_flusher() noexcept
{
    if (!flusher_) return 0;
    const int err = flusher_->stop();
    flusher_.reset();
    return err;
}

void AsideFile::fail(int err)
{
    if (error_ == 0) error_ = err != 0 ? err : EIO;
}

void AsideFile::commit()
{
    if (fd_ < 0) {
        if (error_ != 0) cannot_create(target_, std::strerror(error_));
        return;
    }
    int err = error_;
    if (const int flushed = stop_flusher(); err == 0) err = flushed;
    if (err == 0 && ::fsync(fd_) != 0) err = errno;
    // The target may have changed since the file aside was made.
    struct stat st {};
    String why;
    if (err == 0 && ::stat(replaced_.c_str(), &st) == 0) why = not_a_file(st);
    String named = named_;
    if (err == 0 && why.empty() && named.empty()) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            named = random_name(folder_, aside_prefix(replaced_));
            if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
            named.clear();
            if ((err = errno) != EEXIST) break;
        }
        if (!named.empty()) err = 0;
    }
    // A large file replaced is let go after the save: where the disk is
    // told of every block freed, giving them back waits for the disk, and
    // the person need not wait with it.
    int replaced = -1;
    if (err == 0 && why.empty() && st.st_size >= kLargeFile)
        replaced = ::open(replaced_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (err == 0 && why.empty() && ::rename(named.c_str(), replaced_.c_str()) != 0) err = errno;
    if (err != 0 || !why.empty()) {
        if (replaced >= 0) ::close(replaced);
        if (!named.empty() && named != named_) ::unlink(named.c_str());
        error_ = err != 0 ? err : EEXIST;
        discard();
        cannot_create(target_, why.empty() ? String(std::strerror(err)) : why);
    }
    // The folder is not synced: after a crash either the old or the new file
    // stands there, each of them whole, which is all a reader needs.
    named_.clear();
    ::close(fd_);
    fd_ = -1;
    if (replaced >= 0) close_later(replaced);
}

void AsideFile::discard() noexcept
{
    // Its thread syncs through the handle: it stops before the handle goes.
    (void)stop_flusher();
    if (fd_ < 0) return;
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    ::close(fd_);
    fd_ = -1;
}

void write_file(const String& FileName, std::string_view Bytes)
{
    AsideFile out(FileName);
    out.write(Bytes.data(), Bytes.size());
    out.commit();
}

}  // namespace aside
