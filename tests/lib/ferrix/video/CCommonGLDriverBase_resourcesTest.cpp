#include "ferrix/debugger/CDebugger.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;
using ferrix::core::u8;
using testing_support::GLDriverFixture;

/// A GL buffer that never reaches GL.
class TestBuffer : public CCommonGLDriverBase::CBufferBase
{
public:
    using CBufferBase::CBufferBase;

protected:
    bool bindImpl(bool) override { return false; }
    void unbindImpl() override {}
    void* mapImpl(u32) const override { return nullptr; }
    void unmapImpl() const override {}
    boost::intrusive_ptr<IBuffer> cloneImpl() const override { return nullptr; }
};

boost::intrusive_ptr<CCommonGLDriverBase::CTextureBase> makeTexture(CCommonGLDriverBase& driver,
                                                                    u8 type, int width, int height)
{
    STextureDesc desc;
    desc.Type = type;
    desc.PixelFormat = EPF_R8G8B8A8;
    desc.Width = width;
    desc.Height = height;
    desc.HasMipmaps = true;
    return new CCommonGLDriverBase::CTextureBase("t", &driver, desc);
}

std::ptrdiff_t offsetOf(const void* mapped, const ITexture& texture)
{
    return static_cast<const u8*>(mapped) - texture.getData();
}

TEST(CCommonGLDriverBase_resourcesTest, BuffersAreListedByTheDebuggerWhileTheyLive)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    ferrix::debugger::CDebugger debugger;
    debugger.init(nullptr);
    {
        const boost::intrusive_ptr<IBuffer> buffer(
            new TestBuffer(f.driver.get(), EBT_VERTEX, EBU_STATIC, 0, nullptr, 0));
        EXPECT_TRUE(debugger.isBufferRegistered(buffer.get()));
        EXPECT_EQ(debugger.getBufferCount(), 1u);
    }
    EXPECT_EQ(debugger.getBufferCount(), 0u);
}

TEST(CCommonGLDriverBase_resourcesTest, MappingWithoutClientDataAllocatesTheWholeChain)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    // 8 x 4 RGBA: levels of 128, 32, 8 and 4 bytes.
    const auto texture = makeTexture(*f.driver, ETT_2D, 8, 4);
    ASSERT_EQ(texture->getLevelCount(), 4u);
    void* level2 = texture->mapImpl(3, ETCMF_POSITIVE_X, 2);
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(offsetOf(level2, *texture), 160);
    EXPECT_NE(texture->getState() & ITexture::ESF_OWNS_DATA, 0);
    EXPECT_TRUE(texture->isLevelChanged(0, 0));
    const ITexture::SMapping& mapping = texture->getMapping();
    EXPECT_EQ(mapping.Level, 2);
    EXPECT_EQ(mapping.Count, 1);
    EXPECT_EQ(mapping.Access, 1);
    EXPECT_FALSE(mapping.StartsAtData);
    // The last level ends the block: writing all of it stays inside the allocation.
    static_cast<u8*>(texture->mapImpl(2, ETCMF_POSITIVE_X, 3))[3] = 0xAB;

    // With client data only the mapped level is marked.
    texture->clearChangedLevels();
    texture->clearChanges(ITexture::ECF_DATA);
    u8* data = texture->getData();
    EXPECT_EQ(offsetOf(texture->mapImpl(2, ETCMF_POSITIVE_X, 1), *texture), 128);
    EXPECT_EQ(texture->getData(), data);
    EXPECT_TRUE(texture->isLevelChanged(0, 1));
    EXPECT_FALSE(texture->isLevelChanged(0, 2));
    EXPECT_EQ(texture->getChanges() & ITexture::ECF_DATA, ITexture::ECF_DATA);
    EXPECT_EQ(texture->getMapping().Access, 0);
    texture->mapImpl(2, ETCMF_POSITIVE_X, 0);
    EXPECT_TRUE(texture->getMapping().StartsAtData);
}

TEST(CCommonGLDriverBase_resourcesTest, CubeFacesStartAt128ByteBoundaries)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    // 4 x 4 RGBA: a chain of 64 + 16 + 4 = 84 bytes, faces 128 bytes apart.
    const auto cube = makeTexture(*f.driver, ETT_CUBE_MAP, 4, 4);
    EXPECT_EQ(offsetOf(cube->mapImpl(2, ETCMF_NEGATIVE_Y, 1), *cube), 3 * 128 + 64);
    cube->clearChangedLevels();
    u8* last = static_cast<u8*>(cube->mapImpl(2, ETCMF_NEGATIVE_Z, 2));
    EXPECT_EQ(offsetOf(last, *cube), 5 * 128 + 80);
    last[3] = 0xCD;
    EXPECT_TRUE(cube->isLevelChanged(5, 2));
    EXPECT_FALSE(cube->isLevelChanged(3, 1));

    // Level-0-only data: faces follow each other at the size of level 0.
    const auto level0 = makeTexture(*f.driver, ETT_CUBE_MAP, 4, 4);
    u8 pixels[6 * 64] = {};
    level0->setData(pixels, false, true);
    EXPECT_EQ(offsetOf(level0->mapImpl(2, ETCMF_POSITIVE_Y, 0), *level0), 2 * 64);
    EXPECT_EQ(level0->getData(), pixels);
}

TEST(CCommonGLDriverBase_resourcesTest, MappingAFaceOrLevelTheTextureLacksGivesNull)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    const auto flat = makeTexture(*f.driver, ETT_2D, 8, 4);
    EXPECT_EQ(flat->mapImpl(2, ETCMF_NEGATIVE_X, 0), nullptr);
    EXPECT_EQ(flat->mapImpl(2, ETCMF_POSITIVE_X, 4), nullptr);
    EXPECT_EQ(flat->getData(), nullptr);
    u8 pixels[6 * 64] = {};
    const auto level0 = makeTexture(*f.driver, ETT_CUBE_MAP, 4, 4);
    level0->setData(pixels, false, true);
    EXPECT_EQ(level0->mapImpl(2, ETCMF_POSITIVE_X, 1), nullptr);
}

}  // namespace
