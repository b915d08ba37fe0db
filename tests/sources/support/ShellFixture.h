#pragma once

#include "Core/Application/Application.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Utils/Singleton.h"
#include "support/ManualMonotonicClock.h"

#include "ferrix/video/IVideoDriver.h"
#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>

/// The shell over the null device on a manual clock: SetUp launches the delegate and runs the
/// view's first tick, which brings the game up; TearDown quits it.
class ShellFixture : public ::testing::Test
{
protected:
    explicit ShellFixture(std::uint64_t startUs)
        : m_clock(startUs),
          m_frameClock(m_clock),
          m_view(nullptr, m_frameClock, Config()),
          m_delegate(m_view, {})
    {
    }

    static EAGLViewConfig Config()
    {
        EAGLViewConfig config;
        config.driverType = ferrix::video::EDT_NULL;
        return config;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_delegate.didFinishLaunchingWithOptions(""));
        ASSERT_TRUE(m_view.drawView());
    }
    void TearDown() override { m_delegate.applicationWillTerminate(); }

    ManualMonotonicClock m_clock;
    platform::FrameClock m_frameClock;
    EAGLView m_view;
    CragfallAppDelegate m_delegate;
};
