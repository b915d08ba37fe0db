#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

namespace
{

using Rect = ferrix::core::rect<ferrix::core::s32>;
using ferrix::video::E_ORIENTATION;

class OrientationTest : public ::testing::Test
{
protected:
    OrientationTest()
        : m_driver(new ferrix::video::CNullDriver(nullptr, {320, 480}), false),
          m_framebuffer(static_cast<ferrix::video::IVideoDriver::IFramebuffer*>(
              m_driver->getRenderTargetStack().front().get()))
    {
    }

    boost::intrusive_ptr<ferrix::video::CNullDriver> m_driver;
    ferrix::video::IVideoDriver::IFramebuffer* m_framebuffer;
};

TEST_F(OrientationTest, TurningSwapsTheFramebufferAndItsViewport)
{
    m_driver->setOrientation(ferrix::video::EO_0);
    EXPECT_EQ(m_framebuffer->getSize(), (ferrix::core::dimension2d<ferrix::core::s32>(320, 480)));

    m_driver->setOrientation(ferrix::video::EO_90);
    EXPECT_EQ(m_driver->getOrientation(), ferrix::video::EO_90);
    EXPECT_EQ(m_framebuffer->getSize(), (ferrix::core::dimension2d<ferrix::core::s32>(480, 320)));
    EXPECT_EQ(m_framebuffer->OriginX, 0);
    EXPECT_EQ(m_framebuffer->OriginY, 0);
    EXPECT_EQ(m_framebuffer->RightMargin, 0);
    EXPECT_EQ(m_framebuffer->BottomMargin, 0);
    EXPECT_EQ(m_framebuffer->getViewport(), Rect(0, 0, 480, 320));

    Rect area(0, 0, 10, 20);
    m_driver->device2Screen(area);
    EXPECT_EQ(area, Rect(460, 0, 480, 10));
}

TEST_F(OrientationTest, ConversionsInvertEachOtherInEveryOrientation)
{
    // A framebuffer area with an origin and margins, so that every term of the formulas counts.
    m_framebuffer->OriginX = 10;
    m_framebuffer->OriginY = 20;
    m_framebuffer->RightMargin = 30;
    m_framebuffer->BottomMargin = 40;
    for (ferrix::core::u32 o = 0; o < 4; ++o)
    {
        m_driver->setOrientation(static_cast<E_ORIENTATION>(o));
        const Rect original(15, 25, 60, 90);
        Rect area = original;
        m_driver->screen2Device(area);
        EXPECT_LE(area.upperLeftCorner.x, area.lowerRightCorner.x) << o;
        EXPECT_LE(area.upperLeftCorner.y, area.lowerRightCorner.y) << o;
        m_driver->device2Screen(area);
        EXPECT_EQ(area, original) << o;
    }
}

TEST_F(OrientationTest, TurningBackRestoresAreaAndViewport)
{
    m_framebuffer->setViewport(Rect(5, 6, 100, 200));
    for (ferrix::core::u32 o : {1u, 2u, 3u, 0u, 2u, 0u})
    {
        m_driver->setOrientation(static_cast<E_ORIENTATION>(o));
    }
    EXPECT_EQ(m_framebuffer->getSize(), (ferrix::core::dimension2d<ferrix::core::s32>(320, 480)));
    EXPECT_EQ(m_framebuffer->getViewport(), Rect(5, 6, 100, 200));
}

TEST_F(OrientationTest, ResizeFollowsTheSurface)
{
    m_driver->setOrientation(ferrix::video::EO_90);
    m_driver->onResize({640, 960});
    EXPECT_EQ(m_framebuffer->getSize(), (ferrix::core::dimension2d<ferrix::core::s32>(960, 640)));
    EXPECT_EQ(m_framebuffer->getViewport(), Rect(0, 0, 960, 640));

    m_framebuffer->setViewport(Rect(0, 0, 100, 100));
    m_driver->onResize({320, 480});
    EXPECT_EQ(m_framebuffer->getViewport(), Rect(0, 0, 100, 100)) << "a partial viewport stays";
}

TEST_F(OrientationTest, ProjectionFixUp)
{
    ferrix::core::matrix4 base;
    for (ferrix::core::u32 i = 0; i < 16; ++i)
    {
        base[i] = static_cast<ferrix::core::f32>(i + 1);
    }
    struct Case
    {
        ferrix::core::u32 orientation;
        ferrix::core::f32 row[4];  // elements 0, 1, 4, 5 afterwards
    };
    const Case cases[] = {
        {0, {1, 2, 5, 6}}, {1, {-2, 1, -6, 5}}, {2, {-1, -2, -5, -6}}, {3, {2, -1, 6, -5}}};
    for (const Case& c : cases)
    {
        m_driver->setOrientation(static_cast<E_ORIENTATION>(c.orientation));
        ferrix::core::matrix4 m = base;
        m_driver->fixUpProjectionMatrixOrientation(m);
        EXPECT_EQ(m[0], c.row[0]) << c.orientation;
        EXPECT_EQ(m[1], c.row[1]) << c.orientation;
        EXPECT_EQ(m[4], c.row[2]) << c.orientation;
        EXPECT_EQ(m[5], c.row[3]) << c.orientation;
        EXPECT_EQ(m[10], 11.0f) << "the z column never changes";
    }

    m_driver->setOrientation(ferrix::video::EO_180);
    ferrix::core::matrix4 identity;
    m_driver->fixUpProjectionMatrixOrientation(identity);
    EXPECT_FALSE(identity.getDefinitelyIdentityMatrix());
    EXPECT_EQ(identity[0], -1.0f);

    class Target : public ferrix::video::IRenderTarget
    {
    public:
        using IRenderTarget::IRenderTarget;
        void bind() override {}
        void unbind() override {}
    };
    m_driver->pushRenderTarget(new (ferrix::memory::EMH_DEFAULT) Target(m_driver.get(), {8, 8}));
    ferrix::core::matrix4 untouched = base;
    m_driver->fixUpProjectionMatrixOrientation(untouched);
    EXPECT_EQ(untouched[0], 1.0f) << "render targets draw unturned";
}

}  // namespace
