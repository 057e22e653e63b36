/*
 * Implements PendingFile: output collects in a temporary file and reaches its target only in
 * commit(). The constructor takes one of two paths: a regular or new target gets a named
 * ".NAME.partial-XXXXXX" file beside its link-resolved final path, which commit renames over it;
 * "-" or an existing non-regular file gets an unnamed file in the temporary directory whose bytes
 * commit copies to the opened stream. Named temporaries go in a fixed table that a signal handler,
 * installed once per process, unlinks before re-raising the signal. discard() is the shared
 * cleanup for failures and the destructor, and done stops it running twice.
 */
#include "pendingfile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace vellox::render
{

namespace
{

// Temporary files to remove if the process is interrupted. The handler may only use
// async-signal-safe calls, so the paths live in fixed buffers.
constexpr int kSlots = 8;
// A path of 4096 bytes or more, with its terminator, gets no slot.
constexpr size_t kPathMax = 4096;
char gPaths[kSlots][kPathMax];
// Atomic so a slot is marked used only after its path is fully copied, as the handler may run
// between any two steps.
std::atomic<bool> gUsed[kSlots];

// After unlinking, the default action is restored and the signal raised again, so the process ends
// with that signal's usual status instead of returning to the interrupted code.
void onInterrupt(int sig)
{
    for (int i = 0; i < kSlots; ++i)
        if (gUsed[i].load())
            unlink(gPaths[i]);
    signal(sig, SIG_DFL);
    raise(sig);
}

void installHandlers()
{
    // However many PendingFile objects are made, the handlers are installed by the first.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // SIGPIPE: the reader of a FIFO or of standard output went away.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    {
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        struct sigaction old = {};
        // A null new action only reads the current one.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa = {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// Returns the slot, or -1 when the path is too long or all 8 slots are taken; that file is then
// not removed on a signal, though discard still removes it.
int registerPath(const std::string& path)
{
    if (path.size() >= kPathMax)
        return -1;
    for (int i = 0; i < kSlots; ++i)
    {
        if (!gUsed[i].load())
        {
            // The terminator is copied too, before the slot is marked used.
            std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
            gUsed[i].store(true);
            return i;
        }
    }
    return -1;
}

std::string errorText(const std::string& what, const std::string& path, int err)
{
    return what + " \"" + path + "\": " + std::strerror(err);
}

// "a/b.wav" gives "a", "/b.wav" gives "/", "b.wav" gives ".".
std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of `size` bytes to `fd`; false with errno set on failure.
bool writeAll(int fd, const char* p, size_t size)
{
    // Short writes continue from where they stopped and EINTR is retried; a zero return becomes
    // EIO so the caller can report errno.
    while (size > 0)
    {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

// Gives up after 40 links with ELOOP. A relative target is resolved against the directory of the
// link, not the working directory, and a link whose target is missing returns that target, as
// lstat then fails on it.
std::string followLinks(const std::string& path)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        // The 256 spare bytes cover links that report a size of 0; readlink writes no terminator,
        // so the text is cut to n.
        std::string link(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        ssize_t n = readlink(p.c_str(), link.data(), link.size());
        if (n < 0)
            return p;
        link.resize(size_t(n));
        if (link.empty() || link[0] == '/')
            p = link;
        else
        {
            std::string dir = directoryOf(p);
            // Joining to "/" gives "/x", not "//x".
            p = (dir == "/" ? "" : dir) + "/" + link;
        }
    }
    throw RenderError(errorText("cannot write", path, ELOOP));
}

PendingFile::PendingFile(const std::string& target) : targetPath(target)
{
    installHandlers();
    // Standard output is not owned, so it is never closed here.
    if (target == "-")
    {
        streamFd = STDOUT_FILENO;
        openStream();
        return;
    }
    struct stat st;
    // stat follows links, so a link to a device counts as a device and a link to nothing counts as
    // a new file.
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw RenderError("cannot write \"" + target + "\": it is a directory");
    if (exists && !S_ISREG(st.st_mode))
    {
        // Opening a FIFO waits for its reader, as a shell's redirection does.
        streamFd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (streamFd < 0)
            throw RenderError(errorText("cannot write", target, errno));
        ownsStream = true;
        openStream();
        return;
    }
    // 07777 keeps the set-ID and sticky bits with the permissions; the owner is used only when the
    // file exists.
    openReplacement(followLinks(target), exists, exists ? unsigned(st.st_mode & 07777) : 0u,
                    exists ? unsigned(st.st_uid) : 0u, exists ? unsigned(st.st_gid) : 0u);
}

void PendingFile::openStream()
{
    std::error_code ec;
    // Falls back to /tmp when the library reports no directory.
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec || dir.empty())
        dir = "/tmp";
    std::string buffer = dir + "/vellox-output-XXXXXX";
    fd = mkstemp(buffer.data());
    if (fd < 0)
    {
        int err = errno;
        // A throwing constructor never runs the destructor, so the stream opened before this call
        // is closed here.
        discard();
        throw RenderError("cannot write \"" + targetPath + "\": no temporary file in " + dir + ": " +
                          std::strerror(err));
    }
    // Nameless from here on: it disappears with the last descriptor, whatever happens.
    unlink(buffer.c_str());
}

void PendingFile::openReplacement(const std::string& resolved, bool exists, unsigned mode, unsigned uid,
                                  unsigned gid)
{
    finalPath = resolved;
    std::string dir = directoryOf(finalPath);
    // The temporary file lies in the final file's directory so rename stays on one file system;
    // "out/mix.wav" gives "out/.mix.wav.partial-XXXXXX".
    std::string base = finalPath.substr(finalPath.rfind('/') == std::string::npos ? 0 : finalPath.rfind('/') + 1);
    std::string buffer = (dir == "/" ? "" : dir) + "/." + base + ".partial-XXXXXX";
    fd = mkstemp(buffer.data());
    if (fd < 0)
        throw RenderError(errorText("cannot write", targetPath, errno));
    tempPath = buffer;
    // slot is -1 when the table is full.
    slot = registerPath(tempPath);

    if (exists)
    {
        // The replacement keeps the owner (where allowed) and the permission bits.
        if (fchown(fd, uid_t(uid), gid_t(gid)) != 0)
        {
            // Not ours to give away: the new file belongs to whoever writes it.
        }
        // Set after fchown, which can clear set-ID bits.
        fchmod(fd, mode_t(mode));
    }
    else
    {
        // mkstemp makes the file private; give it the permissions a plain create would.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
}

PendingFile::~PendingFile()
{
    // Any file not committed is removed when the object goes away, also during exception
    // unwinding.
    if (!done)
        discard();
}

int PendingFile::writerDescriptor() const
{
    // The copy shares the file offset with fd, so writes through either move the same position.
    int d = dup(fd);
    if (d < 0)
        throw RenderError(errorText("cannot write", targetPath, errno));
    return d;
}

void PendingFile::write(const void* data, size_t size)
{
    // A failed write discards the temporary file before throwing.
    if (!writeAll(fd, static_cast<const char*>(data), size))
    {
        int err = errno;
        discard();
        throw RenderError(errorText("cannot write", targetPath, err));
    }
}

void PendingFile::copyToStream()
{
    // Writers left the offset at the end; copying starts from byte 0.
    if (lseek(fd, 0, SEEK_SET) != 0)
        throw RenderError(errorText("cannot write", targetPath, errno));
    char buffer[1 << 16];
    for (;;)
    {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw RenderError(errorText("cannot write", targetPath, errno));
        if (n == 0)
            break;
        if (!writeAll(streamFd, buffer, size_t(n)))
            throw RenderError(errorText("cannot write", targetPath, errno));
    }
    // An owned stream is closed here so an error on close is reported; standard output is left
    // open.
    if (ownsStream)
    {
        int d = streamFd;
        // Cleared before close so a later discard does not close it again.
        streamFd = -1;
        ownsStream = false;
        if (close(d) != 0)
            throw RenderError(errorText("cannot write", targetPath, errno));
    }
}

void PendingFile::commit()
{
    if (isStream())
    {
        try
        {
            copyToStream();
        }
        catch (...)
        {
            discard();
            throw;
        }
        // After the copy, discard closes the unnamed file; it has no name to unlink.
        discard();
        return;
    }
    int d = fd;
    // Cleared before close so a failing close is not followed by a second close in discard.
    fd = -1;
    // A close error is reported before rename, so the target is never replaced by a file whose
    // writing failed.
    if (close(d) != 0)
    {
        int err = errno;
        discard();
        throw RenderError(errorText("cannot write", targetPath, err));
    }
    // finalPath is the resolved file, so a link named on the command line stays a link.
    if (rename(tempPath.c_str(), finalPath.c_str()) != 0)
    {
        int err = errno;
        discard();
        throw RenderError(errorText("cannot write", targetPath, err));
    }
    done = true;
    // The file now carries the target's name and must no longer be unlinked by the handler.
    if (slot >= 0)
        gUsed[slot].store(false);
}

// Safe to call again: each resource is cleared after release and done ends the destructor's call.
void PendingFile::discard()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    if (ownsStream && streamFd >= 0)
        close(streamFd);
    streamFd = -1;
    ownsStream = false;
    if (!tempPath.empty())
        unlink(tempPath.c_str());
    if (slot >= 0)
        gUsed[slot].store(false);
    slot = -1;
    done = true;
}

} // namespace vellox::render
