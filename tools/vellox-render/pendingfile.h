#pragma once
// A file that appears under its name only when complete.
//
// A regular file (or a name that does not exist yet) is written under a temporary name in
// its directory and renamed over it by commit(): the replacement is atomic and keeps the
// permission bits of the file it replaces. A name that is a symbolic link is followed to
// its final file, which is replaced; the link stays a link.
//
// A name that exists and is not a regular file (a character device such as /dev/null, a
// FIFO, a socket, /dev/stdout) is opened at once and written directly, never renamed over;
// "-" is standard output. Its bytes are first collected in an unnamed temporary file (the
// writers need to seek) and copied to it by commit().
//
// If commit() is not reached (an error, an exception, SIGINT/SIGTERM/SIGHUP/SIGPIPE) the
// temporary file is removed, so a failed run never leaves a partial output behind.

#include <string>

namespace vellox::render
{

class PendingFile
{
public:
    // Creates the temporary file (and opens a device, FIFO or standard output). Throws
    // RenderError naming `target` when its directory cannot take it, when it cannot be
    // opened, or when `target` is a directory.
    explicit PendingFile(const std::string& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // A new descriptor of the temporary file, open for reading, writing and seeking, for a
    // writer that closes it itself. This object keeps its own.
    int writerDescriptor() const;

    // Writes `size` bytes at the current position; throws RenderError on failure.
    void write(const void* data, size_t size);

    // Renames the temporary file over the target, or copies its bytes to the device, FIFO
    // or standard output. Throws RenderError (and removes the temporary file) when that
    // fails.
    void commit();

    // The name as given.
    const std::string& target() const { return targetPath; }
    // True when the bytes go to the target as a stream (not a regular file replaced).
    bool isStream() const { return streamFd >= 0; }

private:
    void openStream();
    void openReplacement(const std::string& resolved, bool exists, unsigned mode, unsigned uid,
                         unsigned gid);
    void copyToStream();
    void discard();

    std::string targetPath;
    std::string finalPath;  // the regular file replaced: `targetPath` with links followed
    std::string tempPath;   // empty for a stream: its temporary file has no name
    int fd = -1;            // the temporary file
    int streamFd = -1;      // the device, FIFO or standard output, or -1
    bool ownsStream = false;
    int slot = -1;          // entry in the interrupt clean-up list
    bool done = false;
};

// `path` with every symbolic link followed, also a last one whose target does not exist yet;
// the path itself when it names no link. Throws RenderError for a loop of links.
std::string followLinks(const std::string& path);

} // namespace vellox::render
