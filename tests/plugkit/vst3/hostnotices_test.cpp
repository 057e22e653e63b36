// HostNotices: flags owed to the host, sent together, once, and never re-entered.

#include "plugkit/vst3/hostnotices.h"

#include <gtest/gtest.h>

#include "plugkit/vst3/hostdoubles.h"

namespace
{

using namespace vst3test;
using plugkit::HostNotices;

TEST(HostNotices, PendingFlagsGoOutTogetherOnce)
{
    HostNotices notices;
    ComponentHandler handler;
    notices.deliver(&handler);
    EXPECT_TRUE(handler.calls.empty()) << "nothing owed, nothing sent";
    notices.post(v::kParamValuesChanged);
    notices.post(v::kLatencyChanged);
    notices.post(v::kParamValuesChanged);
    EXPECT_TRUE(notices.pending());
    EXPECT_TRUE(handler.calls.empty()) << "posting calls nothing";
    notices.deliver(&handler);
    notices.deliver(&handler);
    EXPECT_EQ(std::vector<std::string>{"restart 12"}, handler.calls);
    EXPECT_FALSE(notices.pending());
}

TEST(HostNotices, WithoutAHandlerTheFlagsAreDropped)
{
    HostNotices notices;
    notices.post(v::kParamValuesChanged);
    notices.deliver(nullptr);
    EXPECT_FALSE(notices.pending());
}

// A host that calls the plug-in back from inside restartComponent, and so makes it owe another
// notice, gets that one at the next moment, not recursively.
TEST(HostNotices, ANoticeOwedDuringADeliveryWaitsForTheNextOne)
{
    struct ReenteringHandler : ComponentHandler
    {
        HostNotices* notices = nullptr;
        v::tresult PLUGKIT_VST3_CALL restartComponent(v::int32 flags) override
        {
            ComponentHandler::restartComponent(flags);
            notices->post(v::kParamValuesChanged);
            notices->deliver(this);
            return v::kResultOk;
        }
    };
    HostNotices notices;
    ReenteringHandler handler;
    handler.notices = &notices;
    notices.post(v::kParamValuesChanged);
    notices.deliver(&handler);
    EXPECT_EQ(std::vector<std::string>{"restart 4"}, handler.calls);
    EXPECT_TRUE(notices.pending());
}

} // namespace
