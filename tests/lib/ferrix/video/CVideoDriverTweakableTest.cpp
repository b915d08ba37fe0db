#include "video/CVideoDriverTweakable.h"

#include "ferrix/debugger/CDebugger.h"
#include "video/CNullDriver.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

namespace
{

using ferrix::debugger::CDebugger;
using ferrix::debugger::CTweakable;
using namespace ferrix::video;

using DriverPtr = boost::intrusive_ptr<IVideoDriver>;

TEST(CVideoDriverTweakableTest, TheDebuggerSwitchesTheDriverOptions)
{
    CDebugger debugger;
    debugger.init(nullptr);
    const DriverPtr driver(createNullDriver(nullptr, {64, 64}));
    CTweakable* tweakable = debugger.findTweakable("VideoDriver");
    ASSERT_NE(tweakable, nullptr);
    EXPECT_EQ(tweakable, driver->getTweakable());
    EXPECT_STREQ(tweakable->getDescription("DynamicBatching"), "Enable dynamic batching");

    driver->setOption(EDO_DYNAMIC_BATCHING, true);
    ASSERT_TRUE(tweakable->setValue("DynamicBatching", false));
    EXPECT_EQ(driver->getOptions() & EDO_DYNAMIC_BATCHING, 0u);
    EXPECT_FALSE(IVideoDriver::DynamicBatching);
    ASSERT_TRUE(tweakable->setValue("DynamicBatching", true));
    EXPECT_NE(driver->getOptions() & EDO_DYNAMIC_BATCHING, 0u);

    ASSERT_TRUE(tweakable->setValue("ForceCommitTexture", true));
    EXPECT_NE(driver->getOptions() & EDO_FORCE_COMMIT_TEXTURE, 0u);
    ASSERT_TRUE(tweakable->setValue("ForceCommitTexture", false));
    EXPECT_EQ(driver->getOptions() & EDO_FORCE_COMMIT_TEXTURE, 0u);
    IVideoDriver::DynamicBatching = false;
}

TEST(CVideoDriverTweakableTest, LeavesTheDebuggerWithItsDriver)
{
    CDebugger debugger;
    debugger.init(nullptr);
    {
        const DriverPtr driver(createNullDriver(nullptr, {64, 64}));
        EXPECT_NE(debugger.findTweakable("VideoDriver"), nullptr);
    }
    EXPECT_EQ(debugger.findTweakable("VideoDriver"), nullptr);
}

TEST(CVideoDriverTweakableTest, ADriverOutlivingTheDebuggerLeavesNothingBehind)
{
    DriverPtr driver;
    {
        CDebugger debugger;
        debugger.init(nullptr);
        driver = createNullDriver(nullptr, {64, 64});
    }
    // The driver's switches must not reach back into the debugger that is gone.
    driver.reset();
    EXPECT_EQ(CDebugger::Instance, nullptr);
}

}  // namespace
