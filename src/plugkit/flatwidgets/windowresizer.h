#pragma once
// UIWindowResizer: the grip in the editor's bottom-right corner. Dragging it asks the host
// for the valid editor size nearest to the size at the click plus the mouse's total
// movement. It shows three diagonal stripes in a colour that tells its state: at rest,
// under the mouse, dragged, or refused (the host declined a size: shown for errorDuration
// seconds of animation time, over every other state). When the editor has a single valid
// size the grip answers no click.
//
// [editor thread] unless stated; drawing runs on a worker thread.

#include <cstdint>

#include "plugkit/canvas/canvas.h"
#include "plugkit/graphics/box.h"
#include "plugkit/graphics/color.h"
#include "plugkit/gui/uielement.h"

namespace plugkit
{

class UIWindowResizer : public UIElement
{
public:
    explicit UIWindowResizer(UIContext* context);

    // Resizable editors only, then the whole rectangle.
    bool contains(int32_t x, int32_t y) override;
    Click onMouseClick(int32_t x, int32_t y, MouseButton button, bool isDoubleClick,
                       MouseState mouseState) override;
    void onMouseDrag(int32_t x, int32_t y, int32_t dx, int32_t dy, MouseState mouseState) override;
    void onBeginDrag() override;
    void onStopDrag() override;
    void onMouseEnter() override;
    void onMouseExit() override;
    // Counts the refusal colour down.
    void onAnimate(double dt, double time) override;
    // [worker thread]
    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override;

    // The colour the grip is drawn in now.
    RGBA currentColor() const;

    // Set by the editor right after creating the grip.
    RGBA idleColor = rgba(255, 255, 255, 96);
    RGBA hoverColor = rgba(255, 255, 255, 150);
    RGBA dragColor = rgba(255, 255, 128, 200);
    RGBA errorColor = rgba(255, 96, 96, 200);
    float errorDuration = 1.2f; // seconds the refusal colour stays
    float errorTimeLeft = 0.0f;

    // Editor size at the click and the mouse's movement since.
    Vector sizeAtClick{};
    Vector dragTotal{};

private:
    Canvas canvas_;
};

} // namespace plugkit
