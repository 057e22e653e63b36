// Widgets marked dirty from another thread, as host automation does on the audio thread,
// while the editor draws frames on its worker pool. Run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugkit/client/floatparameter.h"
#include "plugkit/gui/testeditor.h"

namespace
{

using namespace guitest;

// Follows a parameter: marks itself when it changes and draws the value it then sees.
class FollowingWidget : public UIElement, public IParameterListener
{
public:
    FollowingWidget(UIContext* context, LinearFloatParameter* param)
        : UIElement(context, uiFlagRaw), param_(param)
    {
        param_->addListener(this);
    }
    ~FollowingWidget() override { param_->removeListener(this); }

    void onParameterChanged(Parameter*) override { setDirtyWhole(); } // [any thread]
    void onBeginParameterEdit(Parameter*) override {}
    void onEndParameterEdit(Parameter*) override {}
    void onBeginParameterHover(Parameter*) override {}
    void onEndParameterHover(Parameter*) override {}

    void onDrawRaw(ImageRef<RGBA> rawMap, const Vec<Box>& dirtyRects) override
    {
        const double value = param_->valueAtomic();
        drawnValue.store(value, std::memory_order_relaxed);
        const RGBA colour{uint8_t(value * 255.0), 0, 0, 255};
        for (const Box& r : dirtyRects)
            fillBox(rawMap, r, colour);
    }

    std::atomic<double> drawnValue{-1.0};

private:
    LinearFloatParameter* param_;
};

TEST(ConcurrentMarking, AutomationMarksWidgetsWhileFramesAreDrawn)
{
    constexpr int kParams = 8;
    std::vector<LinearFloatParameter*> params;
    for (int p = 0; p < kParams; ++p)
        params.push_back(mallocNew<LinearFloatParameter>(p, "P", "", 0.0, 1.0, 0.0));

    auto* editor = mallocNew<TestEditor>();
    std::vector<FollowingWidget*> widgets;
    for (int w = 0; w < 3 * kParams; ++w)
    {
        auto* widget = mallocNew<FollowingWidget>(editor->uiContext(), params[size_t(w % kParams)]);
        editor->addChild(widget);
        // Rows of non-overlapping widgets, drawn in parallel; some overlap the next row.
        widget->setPosition(Box::fromXYWH(20 + (w % 6) * 150, 20 + (w / 6) * 90, 140, 100));
        widgets.push_back(widget);
    }
    // Others mark parts of themselves directly, as meters do.
    std::vector<SolidElement*> meters;
    for (int m = 0; m < 4; ++m)
        meters.push_back(addSolid(editor, Box::fromXYWH(1000, 20 + m * 120, 40, 110), RGBA{255, 255, 255, 255}));
    ASSERT_NE(nullptr, editor->openUI(nullptr, nullptr, nullptr, WindowBackend::Automatic));
    editor->frame();

    constexpr int kChanges = 3000;
    std::atomic<int> progress{0};
    auto waitForProgress = [&](int count) {
        const int before = progress.load(std::memory_order_acquire);
        while (before < kChanges && progress.load(std::memory_order_acquire) < before + count)
            std::this_thread::yield();
    };
    std::thread automation;
    {
        // The editor busy with positions from the start: automation goes on (this would hang
        // if marking waited), leaving flags for the next tick.
        MutexLocker busy(editor->uiContext()->geometryLock());
        automation = std::thread([&] {
            for (int i = 0; i < kChanges; ++i)
            {
                params[size_t(i % kParams)]->setFromHost(double(i % 97) / 96.0);
                meters[size_t(i % 4)]->setDirty(Box::fromXYWH(0, (i * 7) % 100, 40, 10));
                progress.fetch_add(1, std::memory_order_release);
            }
        });
        waitForProgress(50);
    }

    int frames = 0;
    while (progress.load(std::memory_order_acquire) < kChanges)
    {
        editor->frame();
        ++frames;
        if (frames % 4 == 0)
        {
            MutexLocker busy(editor->uiContext()->geometryLock());
            waitForProgress(3);
        }
    }
    automation.join();
    editor->frame();

    // No mark was lost: every widget shows its parameter's last value.
    for (int p = 0; p < kParams; ++p)
        for (size_t w = size_t(p); w < widgets.size(); w += kParams)
            EXPECT_EQ(params[size_t(p)]->valueAtomic(), widgets[w]->drawnValue.load())
                << "widget " << w;

    destroyFree(editor);
    for (LinearFloatParameter* p : params)
        destroyFree(p);
}

} // namespace
