#pragma once
// IUIContext: the editor's shared state and services as widgets see them. The editor root
// owns one UIContext and hands it to every element it creates.
//
// [editor thread] unless stated.

#include <cstdint>

#include "plugkit/graphics/box.h"

namespace plugkit
{

class ImageResizer;
class IProfiler;
class ThreadPool;
class UIElement;

class IUIContext
{
public:
    virtual ~IUIContext() = default;

    // Always 1.
    virtual float getUIScale() = 0;
    virtual float getUserScale() = 0;
    // The default size of the editor's size constraints.
    virtual Vector getDefaultUISizeInPixels() = 0;
    virtual int32_t getDefaultUIWidth() = 0;
    virtual int32_t getDefaultUIHeight() = 0;
    // The current size of the user interface (inside the window).
    virtual Vector getUISizeInPixelsUser() = 0;
    // Both the current window size.
    virtual Vector getUISizeInPixelsLogical() = 0;
    virtual Vector getUISizeInPixelsPhysical() = 0;
    // Asks the host (or the window) for a new window size; false when refused.
    virtual bool requestUIResize(int32_t width, int32_t height) = 0;
    // The next frame hands its pictures to the root's onScreenshot. [any thread]
    virtual void requestUIScreenshot() = 0;
    // The valid size nearest to (width, height), written back.
    virtual void getUINearestValidSize(int32_t* width, int32_t* height) = 0;
    virtual bool isUIResizable() = 0;
    // Shared picture resampler. [any thread]
    virtual ImageResizer* globalImageResizer() = 0;
    // The editor's worker pool.
    virtual ThreadPool* globalThreadPool() = 0;
    // Profiling hooks; none in this program.
    virtual IProfiler* profiler() = 0;
    // Free slots 0..15 for widgets.
    virtual void setUserPointer(int index, void* pointer) = 0;
    virtual void* getUserPointer(int index) = 0;
    virtual UIElement* getRootElement() = 0;
    // Null for a null string; the root for "__ROOT__"; else the root's depth-first search.
    virtual UIElement* getElementById(const char* id) = 0;
    // Drops the keyboard focus: the slot is cleared first, then the element's onFocusExit.
    virtual void looseFocus() = 0;
};

} // namespace plugkit
