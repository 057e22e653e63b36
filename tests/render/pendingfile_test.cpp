// Where the bytes of an output go: regular files replaced whole, links followed, devices and
// FIFOs written in place, never renamed over.

#include "pendingfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "errors.h"
#include "tempdir.h"

namespace vellox::render
{
namespace
{

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty string, and so
// does a FIFO whose writer closes without writing.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the text through a PendingFile and commits it. The destination is resolved when the
// PendingFile is constructed.
void writeWhole(const std::string& path, const std::string& text)
{
    PendingFile f(path);
    f.write(text.data(), text.size());
    f.commit();
}

TEST(PendingFile, ALinkStaysALinkAndItsFileIsReplacedWithItsPermissions)
{
    TempDir dir;
    fs::create_directories(dir.file("real"));
    std::ofstream(dir.file("real/target.wav")) << "old";
    fs::permissions(dir.file("real/target.wav"), fs::perms(0640));
    fs::create_symlink("real/target.wav", dir.file("link.wav"));          // relative
    fs::create_symlink(dir.file("link.wav"), dir.file("chain.wav"));      // absolute, to a link
    fs::create_symlink("real/later.wav", dir.file("dangling.wav"));       // no file yet

    // The write follows the absolute link, then the relative one, which resolves from link.wav's
    // own directory, to real/target.wav. Both links must survive, and the replaced file must keep
    // mode 0640.
    writeWhole(dir.file("chain.wav"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.file("chain.wav")));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.wav")));
    EXPECT_EQ(readText(dir.file("real/target.wav")), "new");
    EXPECT_EQ(fs::status(dir.file("real/target.wav")).permissions(), fs::perms(0640));

    // The missing target of a dangling link is created, and the link itself is not replaced by a
    // regular file.
    writeWhole(dir.file("dangling.wav"), "made");
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.wav")));
    EXPECT_EQ(readText(dir.file("real/later.wav")), "made");

    // No temporary sibling containing ".partial-" may remain anywhere in the tree after a commit.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".partial-"), std::string::npos) << e.path();
}

TEST(PendingFile, ALoopOfLinksIsAnError)
{
    TempDir dir;
    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    // Each link names the other, so resolution can never end; the constructor must throw
    // RenderError instead.
    EXPECT_THROW(PendingFile f(dir.file("a")), RenderError);
}

TEST(PendingFile, ADeviceIsWrittenInPlaceNotRenamedOver)
{
    struct stat before;
    ASSERT_EQ(stat("/dev/null", &before), 0);
    writeWhole("/dev/null", "into nothing");
    struct stat after;
    ASSERT_EQ(stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // The same inode and device number show that /dev/null was opened and written, not replaced by
    // a renamed file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

TEST(PendingFile, AFifoGetsTheWholeFileOnCommitAndNothingWithout)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader's bytes end when the writer closes its end.
    std::string received = "none";
    // The reader runs on its own thread because opening a FIFO blocks until the other end is
    // opened too.
    std::thread dropReader([&] { received = readText(fifo); });
    {
        PendingFile dropped(fifo);
        dropped.write("lost", 4);
    }
    dropReader.join();
    // An empty string, and not the starting "none", shows the reader saw end-of-file with no bytes
    // when the uncommitted PendingFile was destroyed.
    EXPECT_EQ(received, "");

    std::string big(300000, 'x');
    std::thread keepReader([&] { received = readText(fifo); });
    {
        PendingFile kept(fifo);
        EXPECT_TRUE(kept.isStream());
        kept.write(big.data(), 100000);
        // A writer of its own, as libsndfile is given.
        int d = kept.writerDescriptor();
        EXPECT_EQ(write(d, big.data(), 200000), 200000);
        close(d);
        kept.commit();
    }
    keepReader.join();
    EXPECT_TRUE(received == big) << received.size();
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Only the FIFO remains, so no temporary file was created beside it.
    EXPECT_EQ(dir.entries().size(), 1u);
}

} // namespace
} // namespace vellox::render
