#pragma once
// One editor of the Vellox plug-in, opened in a window without a screen: the plug-in is made
// through its own VST3 factory in this program, set up through its controller as a host sets
// it up (the --preset and --set values parsed as vellox-render parses them), and its editor
// is opened at one of the six scales. Input events, meter blocks and frames are then made
// one by one, and the picture is what the window shows.
//
// [main thread] Like the editor, used from one thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugkit/client/iclient.h"
#include "plugkit/graphics/color.h"
#include "plugkit/vst3/abi/ipluginfactory.h"
#include "shotevent.h"

namespace plugkit
{
class HeadlessWindow;
class IWindow;
class IWindowListener;
} // namespace plugkit

namespace vellox
{
class VelloxClient;
class VelloxGUI;
namespace render
{
class ParameterTable;
class PluginInstance;
} // namespace render
} // namespace vellox

namespace vellox::shot
{

// Opaque pixels, row by row.
struct Picture
{
    int32_t width = 0, height = 0;
    std::vector<plugkit::RGBA> pixels;

    plugkit::RGBA at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

class EditorShot
{
public:
    // Frames are this far apart on the window's clock.
    static constexpr uint32_t kFrameMs = 16;
    // A meter block: this many frames at this rate.
    static constexpr int kMeterBlockFrames = 512;
    static constexpr float kMeterSampleRate = 48000.0f;

    // Throws render::RenderError when the plug-in cannot be made.
    EditorShot();
    ~EditorShot();
    EditorShot(const EditorShot&) = delete;
    EditorShot& operator=(const EditorShot&) = delete;

    // The preset (none when empty), then each "NAME=VALUE" in order. Throws
    // render::RenderError for an unknown preset or parameter name and an unreadable value.
    void applySettings(const std::string& preset, const std::vector<std::string>& sets);

    // Opens the window at scale s (one of the six) and draws the first frame.
    void open(float scale);
    void close();
    bool isOpen() const;

    // The event, then a frame. Positions are mapped from scale 1 as the layout maps its
    // boxes. A drag without a button held is a programming error of the caller (the options
    // reject it).
    void run(const ShotEvent& event);
    // One block of the given peak level in dBFS through each feed given, as the engine sends
    // it; then a frame.
    void feedMeters(std::optional<double> inputDb, std::optional<double> outputDb);
    // A timer tick and a paint.
    void frame();

    Picture picture() const;
    float scale() const { return scale_; }

    VelloxClient& client() const { return *client_; }
    VelloxGUI& gui() const { return *gui_; }
    render::PluginInstance& plugin() const { return *plugin_; }

private:
    // The host as the editor sees it: it accepts every size by resizing the window.
    class Host : public plugkit::IClient
    {
    public:
        explicit Host(EditorShot& shot) : shot_(shot) {}
        bool requestResize(int width, int height) override;
        bool notifyResized() override { return true; }
        plugkit::DAW getDAW() override { return plugkit::DAW::Unknown; }
        plugkit::PluginFormat getPluginFormat() override { return plugkit::PluginFormat::VST3; }

    private:
        EditorShot& shot_;
    };

    static plugkit::IWindow* makeWindow(void* shot, void* parent, plugkit::IWindowListener* listener,
                                        int32_t width, int32_t height);
    int32_t mapped(int32_t c) const;
    void moveTo(int32_t x, int32_t y);
    void setKeys(bool ctrl, bool shift, bool alt);

    plugkit::vst3::IPluginFactory* factory_ = nullptr;
    std::unique_ptr<render::PluginInstance> plugin_;
    std::unique_ptr<render::ParameterTable> table_;
    VelloxClient* client_ = nullptr;
    VelloxGUI* gui_ = nullptr;
    Host host_{*this};
    plugkit::HeadlessWindow* window_ = nullptr;
    float scale_ = 1.0f;
    // The mouse, in pixels at scale 1; no position until the first event that has one.
    bool hasPosition_ = false;
    int32_t lastX_ = 0, lastY_ = 0;
    bool buttonHeld_ = false;
    plugkit::MouseButton heldButton_ = plugkit::MouseButton::left;
    bool justPressed_ = false;
};

} // namespace vellox::shot
