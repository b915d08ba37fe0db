#include "ferrix/debugger/CDebugger.h"

#include "ferrix/debugger/CTweakable.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::debugger::CDebugger;
using ferrix::debugger::CTweakable;
using namespace ferrix::video;

class Named : public CTweakable
{
public:
    explicit Named(const char* name) : m_name(name) {}
    const char* getInstanceName() const override { return m_name; }

private:
    const char* m_name;
};

TEST(CDebuggerTest, RenderOptionsBelongToTheRunningDebugger)
{
    EXPECT_EQ(CDebugger::RenderOptions, nullptr);
    {
        CDebugger debugger;
        EXPECT_EQ(CDebugger::RenderOptions, nullptr);
        debugger.init(nullptr);
        ASSERT_EQ(CDebugger::RenderOptions, &debugger.getRenderOptions());
        EXPECT_EQ(CDebugger::RenderOptions->RenderMode, 0u);
        EXPECT_EQ(CDebugger::RenderOptions->SkipDraw, 0);
        EXPECT_EQ(CDebugger::RenderOptions->OnePixelViewport, 0);
        EXPECT_FALSE(CDebugger::RenderOptions->ReplaceTextures);
        EXPECT_FALSE(CDebugger::RenderOptions->SkipSwap);
    }
    // Gone with its debugger: no reader can follow a dangling pointer.
    EXPECT_EQ(CDebugger::RenderOptions, nullptr);
}

TEST(CDebuggerTest, KeepsEachLiveBufferOnce)
{
    CDebugger debugger;
    const boost::intrusive_ptr<IBuffer> a(
        new CNullDriver::CBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, 0));
    const boost::intrusive_ptr<IBuffer> b(
        new CNullDriver::CBuffer(EBT_INDEX, EBU_CLIENT_MEMORY, 0, nullptr, 0));
    debugger.registerBuffer(a.get());
    debugger.registerBuffer(a.get());
    debugger.registerBuffer(b.get());
    debugger.registerBuffer(nullptr);
    EXPECT_EQ(debugger.getBufferCount(), 2u);
    debugger.unregisterBuffer(a.get());
    debugger.unregisterBuffer(a.get());
    EXPECT_FALSE(debugger.isBufferRegistered(a.get()));
    EXPECT_TRUE(debugger.isBufferRegistered(b.get()));
    EXPECT_EQ(debugger.getBufferCount(), 1u);
}

TEST(CDebuggerTest, TweakablesJoinTheRunningDebuggerForTheirLifetime)
{
    Named before("Before");
    CDebugger debugger;
    debugger.init(nullptr);
    EXPECT_EQ(debugger.findTweakable("Before"), nullptr);
    {
        Named first("Same");
        Named second("Same");
        EXPECT_EQ(debugger.findTweakable("Same"), &first);
        EXPECT_EQ(debugger.findTweakable(nullptr), nullptr);
    }
    EXPECT_EQ(debugger.findTweakable("Same"), nullptr);
}

TEST(CDebuggerTest, CountsEventsByKindAndBalancesScopes)
{
    CDebugger debugger;
    debugger.beginEvent({ferrix::debugger::EEK_DRAW, "draw"}, nullptr);
    debugger.beginEvent({ferrix::debugger::EEK_CLEAR, "clear"}, nullptr);
    debugger.endEvent();
    debugger.endEvent();
    debugger.endEvent();
    EXPECT_EQ(debugger.getEventDepth(), 0u);
    EXPECT_EQ(debugger.getEventCount(ferrix::debugger::EEK_DRAW), 1u);
    EXPECT_EQ(debugger.getEventCount(ferrix::debugger::EEK_SWAP), 0u);
    EXPECT_EQ(debugger.getEventCount(999), 0u);
}

}  // namespace
