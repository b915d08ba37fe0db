#pragma once

#include "ferrix/video/IVideoDriver.h"

namespace ferrix::video
{

/// A driver that draws nothing: for headless runs and tools. Its render target is a screen of
/// the size it was made with.
class CNullDriver : public IVideoDriver
{
public:
    CNullDriver(core::s32 widthPx, core::s32 heightPx);

    bool beginScene() override { return true; }
    void endScene() override {}
    void beginScene2D() override {}
    void endScene2D() override {}
    void setOption(core::u32 options, bool enable) override;
    void setClearColor(SColor color) override { m_clearColor = color; }
    void clearBuffers(core::u32) override {}
    void setDepthRange(core::f32, core::f32) override {}
    void swapBuffers(core::u32) override {}
    void removeUnused() override {}
    void setOrientation(core::s32 orientation) override { m_orientation = orientation; }
    core::s32 getDriverType() const override { return EDT_NULL; }
    core::rect<core::s32> getCurrentRenderTargetArea() const override { return m_screen; }
    void draw2DRectangle(SColor, const core::rect<core::s32>&,
                         const core::rect<core::s32>*) override
    {
    }

private:
    core::rect<core::s32> m_screen;
    core::u32 m_options = 0;
    SColor m_clearColor;
    core::s32 m_orientation = 3;
};

}  // namespace ferrix::video
