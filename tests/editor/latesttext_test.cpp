#include "editor/latesttext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vellox;

namespace
{

using Text = LatestText<64>;

// A text that shows whether it was read whole: "<n>:" and then n % 40 copies of one letter
// picked by n.
size_t writeNumbered(char (&text)[64], uint32_t n)
{
    int length = std::snprintf(text, sizeof text, "%u:", n);
    const char letter = char('a' + n % 26);
    for (uint32_t i = 0; i < n % 40; ++i)
        text[length++] = letter;
    text[length] = '\0';
    return size_t(length);
}

// The number of a whole text, or -1 for a torn one.
long readNumbered(const char* text, size_t length)
{
    unsigned n = 0;
    int head = 0;
    if (std::sscanf(text, "%u:%n", &n, &head) != 1 || head == 0)
        return -1;
    if (std::strlen(text) != length || length != size_t(head) + n % 40)
        return -1;
    for (size_t i = size_t(head); i < length; ++i)
        if (text[i] != char('a' + n % 26))
            return -1;
    return long(n);
}

// The newest text's number.
long readNewest(Text& text)
{
    size_t length = 0;
    const char* t = text.read(&length);
    return readNumbered(t, length);
}

} // namespace

TEST(LatestText, ReadsTheNewestText)
{
    Text text;
    EXPECT_STREQ(text.read(), "");
    text.publish([](char (&t)[64]) { return writeNumbered(t, 7); });
    EXPECT_EQ(readNewest(text), 7);
    EXPECT_EQ(readNewest(text), 7); // nothing newer: the same
    for (uint32_t n : {8u, 9u, 10u})
        text.publish([n](char (&t)[64]) { return writeNumbered(t, n); });
    EXPECT_EQ(readNewest(text), 10);
}

// Writers on three threads rebuild the text from a shared value they keep raising, as the
// label rebuilds from its parameter; one reader reads all the while. Every text read is
// whole, the numbers read never go back, and once the writers are done the text shows the
// last value.
TEST(LatestTextConcurrent, WritersNeverWaitAndTheLastValueWins)
{
    Text text;
    std::atomic<uint32_t> value{0};
    std::atomic<long> reads{0};
    std::atomic<bool> done{false};
    // Each writer publishes 20000 times, and goes on until the reader has read 1000 times.
    auto writer = [&] {
        for (int i = 0; i < 20000 || reads.load() < 1000; ++i)
        {
            value.fetch_add(1);
            text.publish([&](char (&t)[64]) { return writeNumbered(t, value.load()); });
        }
    };
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back(writer);
    std::thread joiner([&] {
        for (std::thread& t : writers)
            t.join();
        done = true;
    });
    long last = 0;
    bool inOrder = true;
    while (!done.load())
    {
        size_t length = 0;
        const char* t = text.read(&length);
        reads.fetch_add(1);
        if (t[0] == '\0')
            continue;
        const long n = readNumbered(t, length);
        if (n < last && inOrder)
        {
            inOrder = false;
            ADD_FAILURE() << "torn or older text: " << t;
        }
        last = n;
    }
    joiner.join();
    EXPECT_EQ(readNewest(text), long(value.load()));
    EXPECT_GE(value.load(), 60000u);
}
