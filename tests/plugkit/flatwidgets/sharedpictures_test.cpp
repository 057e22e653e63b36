#include "plugkit/flatwidgets/sharedpictures.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plugkit/core/threadpool.h"

// An encoder private to this test, to make the files the holders decode.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace plugkit;

namespace
{

void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A w x h PNG whose pixels depend on `seed`.
struct TestFile
{
    TestFile(int w, int h, int seed) : width(w), height(h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(RGBA{uint8_t(x * 9 + seed), uint8_t(y * 7), uint8_t(seed * 31), uint8_t(255 - x)});
        stbi_write_png_to_func(append, &bytes, w, h, 4, pixels.data(), w * 4);
    }
    PictureFile file() const { return PictureFile{bytes.data(), bytes.size()}; }
    bool shownBy(const OwnedImage<RGBA>& image) const
    {
        if (image.width() != width || image.height() != height)
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!(image.at(x, y) == pixels[size_t(y * width + x)]))
                    return false;
        return true;
    }

    int width, height;
    std::vector<RGBA> pixels;
    std::vector<uint8_t> bytes;
};

const TestFile& fileA()
{
    static const TestFile f(13, 40, 1);
    return f;
}
const TestFile& fileB()
{
    static const TestFile f(21, 9, 2);
    return f;
}
const TestFile& fileC()
{
    static const TestFile f(5, 300, 3);
    return f;
}

} // namespace

// A second editor finds the pictures the first decoded: the same images, nothing decoded
// again; they go when the last holder does, whichever that is.
TEST(SharedPictures, HoldersShareOneDecodedCopyFreedWithTheLast)
{
    ASSERT_EQ(SharedPictures::heldInProcess(), 0);
    const PictureFile ab[2] = {fileA().file(), fileB().file()};
    const PictureFile ba[2] = {fileB().file(), fileA().file()};
    {
        auto* first = new SharedPictures;
        ASSERT_TRUE(first->hold(ab, 2));
        EXPECT_EQ(first->count(), 2);
        EXPECT_EQ(first->decodedByLastHold(), 2);
        EXPECT_TRUE(fileA().shownBy(first->picture(0)));
        EXPECT_TRUE(fileB().shownBy(first->picture(1)));
        EXPECT_EQ(SharedPictures::heldInProcess(), 2);

        SharedPictures second;
        ASSERT_TRUE(second.hold(ba, 2));
        EXPECT_EQ(second.decodedByLastHold(), 0);
        EXPECT_EQ(&second.picture(0), &first->picture(1));
        EXPECT_EQ(&second.picture(1), &first->picture(0));
        EXPECT_EQ(SharedPictures::heldInProcess(), 2);

        // The first goes: the second still shows both.
        delete first;
        EXPECT_EQ(SharedPictures::heldInProcess(), 2);
        EXPECT_TRUE(fileB().shownBy(second.picture(0)));
        EXPECT_TRUE(fileA().shownBy(second.picture(1)));

        // Holding another set lets go of the previous one: B is freed, A stays with C.
        const PictureFile ac[2] = {fileA().file(), fileC().file()};
        ASSERT_TRUE(second.hold(ac, 2));
        EXPECT_EQ(second.decodedByLastHold(), 1);
        EXPECT_EQ(SharedPictures::heldInProcess(), 2);
        EXPECT_TRUE(fileC().shownBy(second.picture(1)));
    }
    EXPECT_EQ(SharedPictures::heldInProcess(), 0);
}

// A file listed twice is one picture; releasing twice is harmless.
TEST(SharedPictures, SameFileTwiceIsOnePicture)
{
    const PictureFile aa[2] = {fileA().file(), fileA().file()};
    SharedPictures holder;
    ASSERT_TRUE(holder.hold(aa, 2));
    EXPECT_EQ(holder.decodedByLastHold(), 1);
    EXPECT_EQ(&holder.picture(0), &holder.picture(1));
    holder.release();
    holder.release();
    EXPECT_EQ(holder.count(), 0);
    EXPECT_EQ(SharedPictures::heldInProcess(), 0);
}

// A file that does not decode: the hold fails and keeps nothing, not even the good pictures
// it decoded or found with it; another holder's pictures stay.
TEST(SharedPictures, AFileThatDoesNotDecodeLeavesNothingHeld)
{
    static const uint8_t notAPicture[] = "not a picture at all";
    const PictureFile b[1] = {fileB().file()};
    SharedPictures other;
    ASSERT_TRUE(other.hold(b, 1));

    const PictureFile cases[][3] = {
        {fileA().file(), PictureFile{notAPicture, sizeof notAPicture}, fileB().file()},
        {PictureFile{nullptr, 0}, fileA().file(), fileB().file()},
        {fileA().file(), fileB().file(), PictureFile{fileC().bytes.data(), fileC().bytes.size() / 2}},
    };
    ThreadPool pool(2, 2);
    for (ThreadPool* p : {static_cast<ThreadPool*>(nullptr), &pool})
        for (const auto& files : cases)
        {
            SharedPictures holder;
            EXPECT_FALSE(holder.hold(files, 3, p));
            EXPECT_EQ(holder.count(), 0);
            EXPECT_EQ(SharedPictures::heldInProcess(), 1);
        }
    EXPECT_TRUE(fileB().shownBy(other.picture(0)));
    other.release();
    EXPECT_EQ(SharedPictures::heldInProcess(), 0);
}

// Editors of several instances made and destroyed at once on several threads, decoding on
// a pool: every holder sees the right pixels and nothing is left afterwards.
TEST(SharedPictures, ConcurrentHoldersOnAPool)
{
    const PictureFile files[3] = {fileA().file(), fileB().file(), fileC().file()};
    const TestFile* expected[3] = {&fileA(), &fileB(), &fileC()};
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ThreadPool pool(2, 2);
            for (int round = 0; round < 20; ++round)
            {
                SharedPictures holder;
                const int first = (t + round) % 3;
                const PictureFile mine[2] = {files[first], files[(first + 1) % 3]};
                if (!holder.hold(mine, 2, (round & 1) != 0 ? &pool : nullptr) ||
                    !expected[first]->shownBy(holder.picture(0)) ||
                    !expected[(first + 1) % 3]->shownBy(holder.picture(1)))
                    ++failures[size_t(t)];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_EQ(SharedPictures::heldInProcess(), 0);
}
