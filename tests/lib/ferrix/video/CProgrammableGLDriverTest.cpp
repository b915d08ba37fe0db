#include "video/CProgrammableGLDriver.h"

#include "ferrix/core/matrixBuilders.h"
#include "ferrix/video/CTextureManager.h"
#include "support/video/ES2DriverFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

namespace
{

core::matrix4 translation(core::f32 x, core::f32 y, core::f32 z)
{
    core::matrix4 m;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

core::matrix4 scaledRotation()
{
    core::matrix4 m;
    m[0] = 0.0f;
    m[1] = 2.0f;
    m[4] = -3.0f;
    m[5] = 0.0f;
    m[10] = 0.5f;
    m[12] = 4.0f;
    return m;
}

void expectNear(const core::matrix4& actual, const core::matrix4& expected, const char* what)
{
    for (core::u32 i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " element " << i;
    }
}

/// Records, at every flush, the transforms the base holds and the layer's own copies.
class FlushSpyDriver : public COpenGLES2Driver
{
public:
    using COpenGLES2Driver::COpenGLES2Driver;
    void flush() override
    {
        seenView.push_back(getTransform(ETS_VIEW));
        seenProjection.push_back(getTransform(ETS_PROJECTION));
        layerView.push_back(getViewCopy());
        COpenGLES2Driver::flush();
    }
    std::vector<core::matrix4> seenView;
    std::vector<core::matrix4> seenProjection;
    std::vector<core::matrix4> layerView;
};

}  // namespace

TEST(CProgrammableGLDriverTest, DerivedMatricesFollowTheirSources)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    const core::matrix4 world = scaledRotation();
    const core::matrix4 view = translation(1.0f, -2.0f, 5.0f);
    const core::matrix4 projection =
        core::buildProjectionMatrixPerspectiveFov(1.0f, 1.5f, 1.0f, 50.0f);
    driver.setTransform(ETS_WORLD, world);
    driver.setTransform(ETS_VIEW, view);
    driver.setTransform(ETS_PROJECTION, projection);
    EXPECT_EQ(driver.getDirtyMask() & 0x7FFFFu, 0x7FFFFu);

    core::matrix4 p = projection;
    driver.fixUpProjectionMatrix(p);
    expectNear(driver.getProjectionCopy(), p, "fixed-up projection");
    const auto inverse = [](const core::matrix4& m)
    { return core::matrix4(m, core::matrix4::EM4CONST_INVERSE); };
    const core::matrix4 modelView = view * world;
    const core::matrix4 mvp = (p * view) * world;
    const core::matrix4 expected[19] = {modelView,
                                        mvp,
                                        inverse(world),
                                        inverse(view),
                                        inverse(view * p),
                                        inverse(modelView),
                                        inverse(mvp),
                                        inverse(world).getTransposed(),
                                        inverse(view).getTransposed(),
                                        inverse(view * p).getTransposed(),
                                        inverse(modelView).getTransposed(),
                                        inverse(mvp).getTransposed(),
                                        world.getTransposed(),
                                        view.getTransposed(),
                                        modelView.getTransposed(),
                                        mvp.getTransposed(),
                                        inverse(p),
                                        p.getTransposed(),
                                        inverse(p).getTransposed()};
    for (core::u32 slot = 0; slot < 19; ++slot)
    {
        expectNear(driver.getDerivedMatrix(slot), expected[slot], "slot");
        EXPECT_EQ(driver.getDirtyMask() & (1u << slot), 0u) << slot;
    }

    // A change marks exactly the slots that depend on the changed matrix.
    struct Case
    {
        E_TRANSFORMATION_STATE state;
        core::u32 mask;
    };
    for (const Case& c :
         {Case{ETS_WORLD, 0xDCE7u}, Case{ETS_VIEW, 0xEF7Bu}, Case{ETS_PROJECTION, 0x78A52u}})
    {
        for (core::u32 slot = 0; slot < 19; ++slot)
        {
            (void)driver.getDerivedMatrix(slot);
        }
        driver.setTransform(c.state, driver.getTransform(c.state));
        EXPECT_EQ(driver.getDirtyMask() & 0x7FFFFu, c.mask) << c.state;
    }

    // A fresh world after the cache was filled is seen by the products.
    const core::matrix4 moved = translation(0.0f, 3.0f, 0.0f);
    driver.setTransform(ETS_WORLD, moved);
    expectNear(driver.getDerivedMatrix(0), view * moved, "model-view after a new world");
}

TEST(CProgrammableGLDriverTest, ViewAndProjectionFlushAfterStoringButWorldDoesNot)
{
    auto context = platform::HeadlessGLContext::create(2, 32, 32);
    ASSERT_NE(context, nullptr);
    auto* driver = new (memory::EMH_DEFAULT) FlushSpyDriver(nullptr);
    ASSERT_TRUE(driver->genericDriverInit({32, 32}, false));
    const core::matrix4 oldView = driver->getViewCopy();
    driver->seenView.clear();
    driver->seenProjection.clear();
    driver->layerView.clear();

    driver->setTransform(ETS_WORLD, translation(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(driver->seenView.empty()) << "the world never flushes";

    const core::matrix4 view = translation(0.0f, 0.0f, 7.0f);
    driver->setTransform(ETS_VIEW, view);
    ASSERT_EQ(driver->seenView.size(), 1u);
    expectNear(driver->seenView[0], view, "base view at the flush");
    expectNear(driver->layerView[0], oldView, "the batch is drawn under the old view");
    expectNear(driver->getViewCopy(), view, "layer view after");

    const core::matrix4 projection = core::buildProjectionMatrixOrtho(10.0f, 10.0f, 1.0f, 2.0f);
    driver->setTransform(ETS_PROJECTION, projection);
    ASSERT_EQ(driver->seenProjection.size(), 2u);
    expectNear(driver->seenProjection[1], projection, "base projection at the flush");
    driver->drop();
}

TEST(CProgrammableGLDriverTest, RestoreShadowStateWithoutProgramUnbindsEveryTexture)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    ITexture* placeholder =
        driver.getTextureManager()->getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, ETT_2D);
    ASSERT_NE(placeholder, nullptr);
    const core::u32 units = driver.getTextureUnitCount();
    ASSERT_GE(units, 2u);
    const auto bindEverywhere = [&]
    {
        driver.getGLCalls().resetCounts();
        for (core::u32 unit = 0; unit < units; ++unit)
        {
            EXPECT_TRUE(driver.setTexture(unit, placeholder, ETT_2D));
        }
        return driver.getGLCalls().getCallCount(detail::EGC_BIND_TEXTURE);
    };
    (void)bindEverywhere();
    EXPECT_EQ(bindEverywhere(), 0u) << "the bound-texture table holds them";

    driver.getGLCalls().resetCounts();
    driver.restoreShadowState();
    EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_USE_PROGRAM), 0u)
        << "no program is current: none is sent";
    // Every unit forgot its texture, so each is bound again.
    EXPECT_EQ(bindEverywhere(), units);
}

TEST(CProgrammableGLDriverTest, AnswersItsLimitsAndType)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    EXPECT_EQ(gl.driver->getMaxUserClipPlanes(), 6u);
    EXPECT_EQ(gl.driver->getDriverType(), EDT_OGLES2);
    EXPECT_GT(gl.driver->getMaxVertexAttributes(), 0);
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maximum);
    EXPECT_EQ(gl.driver->getMaxVertexAttributes(), maximum);
}
