#include "support/CapturingLogger.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::video;
using ferrix::core::dimension2d;
using testing_support::GLDriverFixture;
using testing_support::TestGLDriver;
using Target = CCommonGLDriverBase::CRenderTargetBase;

class CCommonGLDriverBase_objectsTest : public ::testing::Test
{
protected:
    CCommonGLDriverBase_objectsTest() : fixture(16, 16) {}
    void SetUp() override
    {
        ASSERT_TRUE(fixture.ready());
        target = boost::static_pointer_cast<Target>(fixture.driver->createMultipleRenderTarget());
    }
    boost::intrusive_ptr<IRenderBuffer> buffer(E_PIXEL_FORMAT format, int size = 16)
    {
        return fixture.driver->createRenderBuffer(dimension2d<int>(size, size), format);
    }

    GLDriverFixture fixture;
    boost::intrusive_ptr<Target> target;
};

TEST_F(CCommonGLDriverBase_objectsTest, ColourAttachmentsStopAtTheDriversMaximum)
{
    testing_support::CapturingLogger logger;
    EXPECT_TRUE(target->addTarget(IRenderTarget::EAT_COLOR, buffer(EPF_R8G8B8A8)));
    EXPECT_EQ(target->getColorFormat(), EPF_R8G8B8A8);
    EXPECT_EQ(target->getSize(), (dimension2d<int>(16, 16)));
    EXPECT_FALSE(target->addTarget(IRenderTarget::EAT_COLOR, buffer(EPF_R8G8B8A8)));
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.back().text, "Color attachment overflow!");
    EXPECT_EQ(target->getTargetCount(IRenderTarget::EAT_COLOR), 1u);
}

TEST_F(CCommonGLDriverBase_objectsTest, APackedDepthStencilObjectFillsBothSlots)
{
    const boost::intrusive_ptr<IRenderBuffer> packed = buffer(EPF_DEPTH24_STENCIL8);
    ASSERT_TRUE(target->addTarget(IRenderTarget::EAT_DEPTH_STENCIL, packed));
    EXPECT_EQ(target->getDepthAttachment().Object, packed.get());
    EXPECT_EQ(target->getStencilAttachment().Object, packed.get());
    EXPECT_EQ(target->getTargetCount(IRenderTarget::EAT_DEPTH_STENCIL), 1u);
    EXPECT_EQ(packed->getReferenceCount(), 3);
    // A plain depth object cannot join a packed stencil attachment.
    EXPECT_FALSE(target->setTarget(IRenderTarget::EAT_DEPTH, buffer(EPF_DEPTH16), 0));
    EXPECT_TRUE(target->removeTarget(IRenderTarget::EAT_DEPTH_STENCIL, 0));
    EXPECT_EQ(target->getTargetCount(IRenderTarget::EAT_DEPTH), 0u);
    EXPECT_EQ(target->getTargetCount(IRenderTarget::EAT_STENCIL), 0u);
    EXPECT_EQ(packed->getReferenceCount(), 1);
}

TEST_F(CCommonGLDriverBase_objectsTest, ObjectsOfAnotherSizeAreRefusedSilently)
{
    testing_support::CapturingLogger logger;
    ASSERT_TRUE(target->addTarget(IRenderTarget::EAT_DEPTH, buffer(EPF_DEPTH16)));
    EXPECT_FALSE(target->addTarget(IRenderTarget::EAT_COLOR, buffer(EPF_R8G8B8A8, 8)));
    EXPECT_TRUE(logger.lines.empty());
    EXPECT_TRUE(target->isDirty());
}

}  // namespace
