#include "video/CNullDriver.h"

#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix::video;
using ferrix::core::dimension2d;
using ferrix::core::rect;
using ferrix::core::s32;

using DriverPtr = boost::intrusive_ptr<CNullDriver>;

DriverPtr makeDriver()
{
    return boost::static_pointer_cast<CNullDriver>(createNullDriver(nullptr, {480, 320}));
}

TEST(CNullDriverTest, IdentityAndFixedAnswers)
{
    const DriverPtr driver = makeDriver();
    EXPECT_EQ(driver->getDriverType(), EDT_NULL);
    EXPECT_EQ(driver->getName(), "NullDriver");
    EXPECT_EQ(driver->getVendorName(), "Not available on this driver.");
    EXPECT_EQ(driver->getColorFormat(), EPF_R5G6B5);
    EXPECT_EQ(driver->getOptions(), static_cast<ferrix::core::u32>(EDO_TEXTURE_OPTION));
    EXPECT_EQ(driver->getFeatures(), static_cast<ferrix::core::u32>(EDF_TEXTURE_2D));
    EXPECT_EQ(driver->getMaxLights(), 1);
    EXPECT_EQ(driver->getMaxDynamicLights(), 1);
    EXPECT_EQ(driver->getStencilFunc(), ECF_ALWAYS);
    EXPECT_EQ(driver->getDepthFunc(), ECF_LESS);
    bool flag = true;
    EXPECT_EQ(driver->getStencilMask(&flag), 255);
    EXPECT_TRUE(flag);
    ferrix::core::f32 factor = -1, units = -1;
    driver->getPolygonOffset(factor, units);
    EXPECT_EQ(factor, 0.0f);
    EXPECT_EQ(units, 1.0f);
}

TEST(CNullDriverTest, KeepsTransformsWithTheirIdentityFlag)
{
    const DriverPtr driver = makeDriver();
    ferrix::core::matrix4 world;
    world.setTranslation(ferrix::core::vector3df(1, 2, 3));
    driver->setTransform(ETS_WORLD, world);
    EXPECT_EQ(driver->getTransform(ETS_WORLD), world);
    EXPECT_FALSE(driver->getTransform(ETS_WORLD).getDefinitelyIdentityMatrix());
    EXPECT_TRUE(driver->getTransform(ETS_VIEW).getDefinitelyIdentityMatrix());
    EXPECT_TRUE(driver->getTransform(ETS_PROJECTION).getDefinitelyIdentityMatrix());
}

TEST(CNullDriverTest, OptionsSetAndClear)
{
    const DriverPtr driver = makeDriver();
    driver->setOption(EDO_DYNAMIC_BATCHING | EDO_USE_HIGHP, true);
    driver->setOption(EDO_TEXTURE_OPTION | EDO_USE_HIGHP, false);
    EXPECT_EQ(driver->getOptions(), static_cast<ferrix::core::u32>(EDO_DYNAMIC_BATCHING));
}

TEST(CNullDriverTest, BuffersStayInClientMemory)
{
    const DriverPtr driver = makeDriver();
    void* bytes = FerrixAlloc(16, ferrix::memory::EMH_DEFAULT);
    std::memset(bytes, 5, 16);
    const auto buffer = driver->createBuffer(EBT_VERTEX, EBU_STATIC, 16, bytes, true);
    EXPECT_EQ(buffer->getFlags(), IBuffer::EF_OWNS_DATA | IBuffer::EF_DIRTY);
    EXPECT_EQ(buffer->map(EBMA_WRITE), bytes);
    buffer->unmap();
    EXPECT_EQ(static_cast<const IBuffer&>(*buffer).map(EBRMA_READ), bytes);
    buffer->unmap();
    EXPECT_FALSE(buffer->bind());
    EXPECT_NE(buffer->getFlags() & IBuffer::EF_DIRTY, 0);
}

TEST(CNullDriverTest, RenderTargetsAndScissor)
{
    const DriverPtr driver = makeDriver();
    EXPECT_FALSE(driver->createRenderTarget(nullptr, 0));
    EXPECT_EQ(driver->getScissor(), rect<s32>(0, 0, 480, 320));
    const auto screen = driver->getCurrentRenderTarget();
    ASSERT_TRUE(screen);
    EXPECT_EQ(driver->popRenderTarget(), screen);
    EXPECT_EQ(driver->getRenderTargetStack().size(), 1u);
}

TEST(CNullDriverTest, ADyingMaterialIsForgottenAsCurrentAndLastCommitted)
{
    const DriverPtr driver = makeDriver();
    boost::intrusive_ptr<CMaterial> material =
        driver->getMaterialRendererManager()->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND);
    ASSERT_TRUE(material);
    driver->setMaterial(material, 0, nullptr);
    ASSERT_EQ(driver->getCurrentMaterial(), material.get());
    material.reset();
    EXPECT_EQ(driver->getCurrentMaterial(), nullptr);
    EXPECT_EQ(driver->getLastCommittedMaterial(), nullptr);
}

TEST(CNullDriverTest, DriverBuiltOverAnotherSharesItsManagersAndFindsItsParameters)
{
    const DriverPtr first = makeDriver();
    const DriverPtr second = ferrix::adopt(new CNullDriver(*first, {480, 320}));
    EXPECT_EQ(second->getTextureManager(), first->getTextureManager());
    EXPECT_EQ(second->getGlobalMaterialParameterManager(),
              first->getGlobalMaterialParameterManager());
    EXPECT_EQ(second->getDefaultLight(), first->getDefaultLight());
    EXPECT_EQ(second->getFirstDynamicLightParameterId(), first->getFirstDynamicLightParameterId());
    EXPECT_EQ(second->getSceneAmbientLightParameterId(), first->getSceneAmbientLightParameterId());
    for (ferrix::core::u32 slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(second->getFogColorParameterId(slot), first->getFogColorParameterId(slot));
        EXPECT_NE(second->getFogColorParameterId(slot), 0xFFFF);
    }
    EXPECT_EQ(second->getName(), "");
}

}  // namespace
