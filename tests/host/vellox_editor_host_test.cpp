// The editor in a real VST3 host on a real X server: JUCE's VST3 hosting opens Vellox's editor
// in a visible top-level window under Xvfb, with the message loop on this (the main) thread.
// The window shows what vellox-shot of the same build draws at the same scale; the host's
// resizes reach it; it closes and reopens while the audio thread automates a parameter; and
// no X error comes from any connection but JUCE's own (JUCE raises BadAtom on its own, and
// its handler swallows every error, so this program installs a recording one).
//
// Every wait runs the message loop until an event the test caused has arrived, bounded in
// count.

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{

const char* const kBundle = VELLOX_BUNDLE_PATH;
const char* const kShot = VELLOX_SHOT_PATH;

// ---- X errors ----

// JUCE's own connection, whose errors are JUCE's business.
::Display* gJuceDisplay = nullptr;
std::vector<XErrorEvent> gErrors;

int recordError(::Display* display, XErrorEvent* e)
{
    if (display != gJuceDisplay)
        gErrors.push_back(*e);
    return 0;
}

std::string describeErrors()
{
    std::string text = std::to_string(gErrors.size()) + " X errors";
    for (const XErrorEvent& e : gErrors)
        text += "; code " + std::to_string(int(e.error_code)) + " request " +
                std::to_string(int(e.request_code)) + " resource " + std::to_string(e.resourceid);
    return text;
}

// ---- Host side ----

juce::PluginDescription scanBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle);
    return found.size() == 1 ? *found[0] : juce::PluginDescription{};
}

// Runs the message loop until `done` holds, at most `rounds` slices of 10 ms.
bool dispatchUntil(const std::function<bool()>& done, int rounds = 500)
{
    for (int k = 0; k < rounds; ++k)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return done();
}

// Lets JUCE handle every X event already sent to it and run what that queued. Its embedding
// component answers a ConfigureNotify of the plug-in's window with a message that holds the
// component without a guard, so closing the editor with such a message pending crashes the
// host, whatever the plug-in does.
void settle(::Display* juceDisplay)
{
    for (int pass = 0; pass < 3; ++pass)
    {
        XSync(juceDisplay, False);
        auto ran = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([ran] { *ran = true; });
        dispatchUntil([&] { return ran->load(); });
    }
}

// The host's top-level window: larger than the editor's largest size (1800 x 948), at the
// origin of the screen (Xvfb has no window manager to move it).
class HostWindow : public juce::Component
{
public:
    HostWindow()
    {
        setOpaque(true);
        setBounds(0, 0, 1900, 1000);
        addToDesktop(0);
        setVisible(true);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

// ---- The server as seen from the test's own connection ----

struct WindowInfo
{
    Window id = 0;
    int width = 0, height = 0;
    bool mapped = false;
};

std::vector<Window> childrenOf(::Display* display, Window w)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, w, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

// The plug-in's window: the child of the host's embedding window, which is a child of the
// top-level window (the top-level's other children, such as JUCE's focus window, have none).
WindowInfo pluginWindow(::Display* display, Window topLevel)
{
    for (Window embedding : childrenOf(display, topLevel))
        for (Window w : childrenOf(display, embedding))
        {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display, w, &a) == 0)
                continue;
            return {w, a.width, a.height, a.map_state == IsViewable};
        }
    return {};
}

bool isChildOfRoot(::Display* display, Window w)
{
    for (Window c : childrenOf(display, DefaultRootWindow(display)))
        if (c == w)
            return true;
    return false;
}

// Pixels of a window as 0xRRGGBB, row by row.
std::vector<uint32_t> screenshot(::Display* display, Window w, int width, int height)
{
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            const auto channel = [p](unsigned long mask) {
                unsigned long v = p & mask;
                while (mask != 0 && (mask & 1) == 0)
                {
                    mask >>= 1;
                    v >>= 1;
                }
                return uint32_t(v);
            };
            pixels.push_back(channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
                             channel(image->blue_mask));
        }
    XDestroyImage(image);
    return pixels;
}

std::vector<uint32_t> pngPixels(const juce::File& file, int& width, int& height)
{
    std::vector<uint32_t> pixels;
    const juce::Image image = juce::ImageFileFormat::loadFrom(file);
    width = image.getWidth();
    height = image.getHeight();
    if (!image.isValid())
        return pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            pixels.push_back(uint32_t(c.getRed()) << 16 | uint32_t(c.getGreen()) << 8 | c.getBlue());
        }
    return pixels;
}

// vellox-shot's pictures of this build at every scale, drawn once for the program.
const juce::File& shotFolder()
{
    static const juce::File folder = [] {
        const juce::File dir = juce::File::createTempFile("vellox-editor-host");
        dir.createDirectory();
        juce::ChildProcess shot;
        if (!shot.start(juce::StringArray{kShot, "--all-scales", "--out", dir.getFullPathName()}) ||
            !shot.waitForProcessToFinish(120000) || shot.getExitCode() != 0)
            ADD_FAILURE() << "vellox-shot failed: " << shot.readAllProcessOutput();
        return dir;
    }();
    return folder;
}

// The program's connection to the server, open until the end: Xvfb resets itself when its last
// client leaves, and a connection tried during the reset fails.
::Display* gTestDisplay = nullptr;

class EditorInHost : public testing::Test
{
protected:
    void SetUp() override
    {
        if (gTestDisplay == nullptr)
        {
            const char* name = std::getenv("DISPLAY");
            if (name != nullptr && name[0] != '\0')
                FAIL() << "cannot open the display " << name;
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        gErrors.clear();
        host = std::make_unique<HostWindow>();
        topLevel = Window(reinterpret_cast<uintptr_t>(host->getPeer()->getNativeHandle()));
        // The pointer away from the editor, so that nothing shows a hover.
        XWarpPointer(gTestDisplay, 0, DefaultRootWindow(gTestDisplay), 0, 0, 0, 0, 1915, 1075);
        XSync(gTestDisplay, False);

        juce::VST3PluginFormat format;
        juce::String error;
        plugin = format.createInstanceFromDescription(scanBundle(), 48000.0, 256, error);
        ASSERT_NE(nullptr, plugin) << error;
        ASSERT_TRUE(plugin->hasEditor());
    }

    void TearDown() override
    {
        if (editor != nullptr)
            settle(gJuceDisplay);
        editor.reset();
        if (plugin != nullptr)
            settle(gJuceDisplay); // what the close left queued
        plugin.reset();
        host.reset();
        if (gTestDisplay == nullptr)
            return;
        XSync(gTestDisplay, False);
        EXPECT_TRUE(gErrors.empty()) << describeErrors();
        // Still ours: nothing replaced it for good.
        EXPECT_EQ(&recordError, XSetErrorHandler(&recordError));
    }

    // Opens the editor in the host's window and waits until the plug-in's window is shown
    // there at the editor's size.
    WindowInfo open()
    {
        editor.reset(plugin->createEditorIfNeeded());
        EXPECT_NE(nullptr, editor);
        if (editor == nullptr)
            return {};
        host->addAndMakeVisible(*editor);
        WindowInfo shown;
        const bool ok = dispatchUntil([&] {
            shown = pluginWindow(gTestDisplay, topLevel);
            return shown.mapped && shown.width == editor->getWidth() && shown.height == editor->getHeight();
        });
        EXPECT_TRUE(ok) << "the plug-in's window did not appear at " << editor->getWidth() << " x "
                        << editor->getHeight() << " (it is " << shown.width << " x " << shown.height << ")";
        return shown;
    }

    // Closes the editor; its window is then gone from the server.
    void close(Window w)
    {
        settle(gJuceDisplay);
        editor.reset();
        XSync(gTestDisplay, False);
        EXPECT_TRUE(dispatchUntil([&] { return !isChildOfRoot(gTestDisplay, w) && pluginWindow(gTestDisplay, topLevel).id == 0; }))
            << "the plug-in's window outlived its editor";
    }

    // Waits until the window shows the picture; on a mismatch reports the first wrong pixel.
    void expectShows(const WindowInfo& w, const juce::File& picture)
    {
        int width = 0, height = 0;
        const std::vector<uint32_t> expected = pngPixels(picture, width, height);
        ASSERT_FALSE(expected.empty()) << picture.getFullPathName();
        ASSERT_EQ(width, w.width);
        ASSERT_EQ(height, w.height);
        std::vector<uint32_t> shown;
        dispatchUntil([&] {
            shown = screenshot(gTestDisplay, w.id, w.width, w.height);
            return shown == expected;
        });
        ASSERT_EQ(expected.size(), shown.size());
        for (size_t k = 0; k < expected.size(); ++k)
            if (shown[k] != expected[k])
            {
                ADD_FAILURE() << "pixel (" << k % size_t(width) << ", " << k / size_t(width) << ") is "
                              << std::hex << shown[k] << ", vellox-shot draws " << expected[k];
                return;
            }
    }

    std::unique_ptr<HostWindow> host;
    Window topLevel = 0;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F(EditorInHost, ShowsWhatVelloxShotDraws)
{
    const WindowInfo w = open();
    ASSERT_NE(0u, w.id);
    EXPECT_EQ(1200, w.width);
    EXPECT_EQ(632, w.height);
    expectShows(w, shotFolder().getChildFile("1200x632.png"));
    close(w.id);
}

// The host asks for a size; the editor takes the nearest of its scales, and its window follows
// with that scale's picture.
TEST_F(EditorInHost, HostResizesReachTheWindow)
{
    WindowInfo w = open();
    ASSERT_NE(0u, w.id);
    struct Case
    {
        int askedWidth, askedHeight; // what the host asks
        int width, height;           // the editor's scale nearest to it
    };
    const Case cases[] = {
        {1490, 800, 1500, 790},
        {700, 300, 780, 411},     // below the smallest scale
        {1800, 948, 1800, 948},   // the largest, exactly
        {1850, 990, 1800, 948},   // above the largest
        {1200, 632, 1200, 632},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.askedWidth) + " x " + std::to_string(c.askedHeight));
        editor->setSize(c.askedWidth, c.askedHeight);
        EXPECT_EQ(c.width, editor->getWidth());
        EXPECT_EQ(c.height, editor->getHeight());
        WindowInfo now;
        EXPECT_TRUE(dispatchUntil([&] {
            now = pluginWindow(gTestDisplay, topLevel);
            return now.width == c.width && now.height == c.height;
        })) << "the window is " << now.width << " x " << now.height;
        EXPECT_EQ(w.id, now.id); // resized, not replaced
        expectShows(now, shotFolder().getChildFile(juce::String(c.width) + "x" + juce::String(c.height) + ".png"));
    }
    close(w.id);
}

// The host's scale reaches the editor through the content-scale interface: JUCE's VST3 window
// passes the scale a host sets on it (AudioProcessorEditor::setScaleFactor, which JUCE's own
// plug-in host sets from its display's scale) to setContentScaleFactor, and then asks the view
// for its size. The editor takes the largest of its sizes whose width is not above
// 1200 x scale: set before the window opens, it opens at that size; set on the open editor,
// its window is resized to it (through the host's frame, after the host's call returns).
TEST_F(EditorInHost, ContentScaleChoosesTheSize)
{
    struct Case
    {
        float scale;
        int width, height;
    };
    const Case before[] = {{1.25f, 1500, 790}, {1.5f, 1800, 948}, {2.0f, 1800, 948}};
    for (const Case& c : before)
    {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " before the window opens");
        editor.reset(plugin->createEditorIfNeeded());
        ASSERT_NE(nullptr, editor);
        editor->setScaleFactor(c.scale);
        EXPECT_EQ(c.width, editor->getWidth());
        EXPECT_EQ(c.height, editor->getHeight());
        host->addAndMakeVisible(*editor);
        WindowInfo shown;
        EXPECT_TRUE(dispatchUntil([&] {
            shown = pluginWindow(gTestDisplay, topLevel);
            return shown.mapped && shown.width == c.width && shown.height == c.height;
        })) << "the window is " << shown.width << " x " << shown.height;
        if (shown.id != 0)
            close(shown.id);
        editor.reset();
    }

    const WindowInfo w = open();
    ASSERT_NE(0u, w.id);
    const Case open[] = {{1.25f, 1500, 790}, {1.5f, 1800, 948}, {1.25f, 1500, 790}, {3.0f, 1800, 948}};
    for (const Case& c : open)
    {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " on the open editor");
        editor->setScaleFactor(c.scale);
        WindowInfo now;
        EXPECT_TRUE(dispatchUntil([&] {
            now = pluginWindow(gTestDisplay, topLevel);
            return now.width == c.width && now.height == c.height;
        })) << "the window is " << now.width << " x " << now.height;
        EXPECT_EQ(c.width, editor->getWidth());
        EXPECT_EQ(c.height, editor->getHeight());
        EXPECT_EQ(w.id, now.id); // resized, not replaced
        expectShows(now, shotFolder().getChildFile(juce::String(c.width) + "x" + juce::String(c.height) + ".png"));
    }
    close(w.id);
}

// Ten rounds of open, resize and close while the audio thread plays and automates "Mix"; the
// heap ends where the second round left it.
TEST_F(EditorInHost, ReopensWhileAutomatedFromTheAudioThread)
{
    plugin->prepareToPlay(48000.0, 256);
    juce::AudioProcessorParameter* mix = nullptr;
    for (auto* p : plugin->getParameters())
        if (p->getName(128) == "Mix")
            mix = p;
    ASSERT_NE(nullptr, mix);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int n = 0; !stop.load(); ++n)
        {
            for (int k = 0; k < 256; ++k)
            {
                const float s = 0.5f * std::sin(float(n * 256 + k) * 0.06f);
                buffer.setSample(0, k, s);
                buffer.setSample(1, k, s);
            }
            mix->setValue(float(n % 100) / 99.0f);
            plugin->processBlock(buffer, midi);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    size_t baseline = 0;
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const int before = blocks.load();
        const WindowInfo w = open();
        ASSERT_NE(0u, w.id);
        editor->setSize(round % 2 == 0 ? 900 : 1500, round % 2 == 0 ? 474 : 790);
        EXPECT_TRUE(dispatchUntil([&] {
            const WindowInfo now = pluginWindow(gTestDisplay, topLevel);
            return now.width == editor->getWidth() && now.height == editor->getHeight();
        }));
        // The audio ran while the editor was open.
        EXPECT_TRUE(dispatchUntil([&] { return blocks.load() > before + 4; }));
        close(w.id);
        if (round == 1)
            baseline = mallinfo2().uordblks;
    }
    stop = true;
    audio.join();
    plugin->releaseResources();
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, baseline + 512 * 1024) << "heap grew by " << (after - baseline) << " bytes";
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the message loop, on this thread
    ::testing::InitGoogleTest(&argc, argv);
    gTestDisplay = XOpenDisplay(nullptr);
    if (gTestDisplay != nullptr)
    {
        // After JUCE's connection and handler: errors from then on are recorded.
        gJuceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        XSetErrorHandler(&recordError);
    }
    const int result = RUN_ALL_TESTS();
    if (gTestDisplay != nullptr)
        XCloseDisplay(gTestDisplay);
    return result;
}
