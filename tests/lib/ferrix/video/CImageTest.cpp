#include "ferrix/video/CImage.h"

#include "ferrix/memory/allocHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using Ptr = boost::intrusive_ptr<CImage>;
using Bytes = std::vector<core::u8>;

Bytes dataOf(const CImage& image)
{
    return Bytes(image.getData(), image.getData() + image.getDataSize());
}

TEST(CImageTest, Construction)
{
    const Ptr rgb(new CImage(EPF_R8G8B8, core::dimension2d<core::s32>(5, 3)));
    EXPECT_EQ(15u, rgb->getPitch());
    EXPECT_EQ(45u, rgb->getDataSize());
    EXPECT_TRUE(rgb->ownsData());

    const Ptr mipmapped(new CImage(EPF_A8R8G8B8, core::dimension2d<core::s32>(256, 64), true));
    ASSERT_EQ(8u, mipmapped->getMipLevelCount());
    EXPECT_TRUE(mipmapped->hasOwnMipLevels());
    EXPECT_EQ(0, mipmapped->getMipLevels()[0][128 * 32 * 4 - 1]);
    EXPECT_EQ(15, mipmapped->getMipLevels()[1][0]);
    EXPECT_EQ(105, mipmapped->getMipLevels()[7][3]);
    EXPECT_EQ(nullptr, mipmapped->getMipLevels()[8]);

    // Levels packed in one block: 16 × 16 R5G6B5 has level 1 at 512 and level 2 at 640.
    core::u8* block = new (memory::EMH_DEFAULT) core::u8[512 + 128 + 32];
    const Ptr packed(
        new CImage(EPF_R5G6B5, core::dimension2d<core::s32>(16, 16), block, 672, 2, true, true));
    EXPECT_EQ(block, packed->getData());
    EXPECT_EQ(block + 512, packed->getMipLevels()[0]);
    EXPECT_EQ(block + 640, packed->getMipLevels()[1]);

    Bytes caller = {1, 2, 3, 4, 5, 6};
    const Ptr copy(
        new CImage(EPF_R8G8B8, core::dimension2d<core::s32>(2, 1), caller.data(), false, false));
    caller[0] = 9;
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6}), dataOf(*copy));
    const Ptr borrowed(
        new CImage(EPF_R8G8B8, core::dimension2d<core::s32>(2, 1), caller.data(), true, false));
    EXPECT_EQ(caller.data(), borrowed->getData());

    for (const core::dimension2d<core::s32> size :
         {core::dimension2d<core::s32>(0, 4), core::dimension2d<core::s32>(-2, 4),
          core::dimension2d<core::s32>(0x10000, 0x10000)})
    {
        const Ptr none(new CImage(EPF_R8G8B8A8, size));
        EXPECT_EQ(nullptr, none->getData());
        EXPECT_EQ(0u, none->getDataSize());
    }
}

TEST(CImageTest, ConvertingCopies)
{
    Bytes rgba = {10, 20, 30, 40};
    const Ptr source(
        new CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(1, 1), rgba.data(), false, true));
    const Ptr bgra(new CImage(EPF_B8G8R8A8, source));
    EXPECT_EQ((Bytes{30, 20, 10, 40}), dataOf(*bgra));

    const Ptr refused(new CImage(EPF_COMPRESSED_RGBA_S3TC_DXT1, source));
    EXPECT_EQ(EPF_UNKNOWN, refused->getColorFormat());
    EXPECT_EQ(0, refused->getDimension().width);
    EXPECT_EQ(nullptr, refused->getData());
    const Ptr fromNothing(new CImage(EPF_R8G8B8, Ptr()));
    EXPECT_EQ(nullptr, fromNothing->getData());
}

TEST(CImageTest, PixelsAndFill)
{
    Bytes word = {0x10, 0x84};
    const Ptr r5g6b5(
        new CImage(EPF_R5G6B5, core::dimension2d<core::s32>(1, 1), word.data(), false, true));
    EXPECT_EQ(SColor(255, 132, 130, 132), r5g6b5->getPixel(0, 0));
    EXPECT_EQ(SColor(), r5g6b5->getPixel(1, 0));
    const Ptr l8(new CImage(EPF_L8, core::dimension2d<core::s32>(1, 1)));
    EXPECT_EQ(SColor(), l8->getPixel(0, 0));

    const Ptr odd(new CImage(EPF_R5G6B5, core::dimension2d<core::s32>(3, 1)));
    odd->fill(SColor(255, 255, 255, 255));
    EXPECT_EQ(Bytes(6, 0xff), dataOf(*odd));
    const Ptr argb(new CImage(EPF_A8R8G8B8, core::dimension2d<core::s32>(2, 1)));
    argb->fill(SColor(4, 1, 2, 3));
    EXPECT_EQ((Bytes{4, 1, 2, 3, 4, 1, 2, 3}), dataOf(*argb));
    EXPECT_EQ(SColor(4, 1, 2, 3), argb->getPixel(1, 0));
}

TEST(CImageTest, ClippedCopies)
{
    const Ptr source(new CImage(EPF_L8, core::dimension2d<core::s32>(4, 4)));
    for (core::u8 i = 0; i < 16; ++i)
    {
        source->getData()[i] = i;
    }
    const Ptr target(new CImage(EPF_L8, core::dimension2d<core::s32>(4, 4)));
    std::fill(target->getData(), target->getData() + 16, 0xee);
    source->copyTo(target.get(), core::position2d<core::s32>(-1, -1));
    EXPECT_EQ((Bytes{5, 6, 7, 0xee, 9, 10, 11, 0xee, 13, 14, 15, 0xee, 0xee, 0xee, 0xee, 0xee}),
              dataOf(*target));
    const Bytes before = dataOf(*target);
    source->copyTo(target.get(), core::position2d<core::s32>(4, 0));
    EXPECT_EQ(before, dataOf(*target));

    // A clip rectangle larger than the target and a source rectangle reaching outside the source
    // are both cut: only what lies inside both images is copied.
    const Ptr small(new CImage(EPF_L8, core::dimension2d<core::s32>(2, 2)));
    std::fill(small->getData(), small->getData() + 4, 0xee);
    const core::rect<core::s32> everywhere(-100, -100, 100, 100);
    source->copyTo(small.get(), core::position2d<core::s32>(0, 0),
                   core::rect<core::s32>(-1, 2, 9, 9), &everywhere, 0);
    EXPECT_EQ((Bytes{0xee, 8, 0xee, 12}), dataOf(*small));
}

TEST(CImageTest, BoxFilterScaling)
{
    const auto scaled = [](core::u32 width, core::u32 height, const Bytes& reds, core::u32 toWidth,
                           core::u32 toHeight, core::s32 bias)
    {
        Bytes rgba;
        for (core::u8 red : reds)
        {
            rgba.insert(rgba.end(), {red, 0, 0, 255});
        }
        const Ptr image(new CImage(EPF_R8G8B8A8,
                                   core::dimension2d<core::s32>(static_cast<core::s32>(width),
                                                                static_cast<core::s32>(height)),
                                   rgba.data(), false, true));
        Bytes out(4 * toWidth * toHeight);
        image->copyToScaling(out.data(), toWidth, toHeight, EPF_R8G8B8A8, 0, bias);
        Bytes result;
        for (std::size_t i = 0; i < out.size(); i += 4)
        {
            result.push_back(out[i]);
        }
        return result;
    };
    EXPECT_EQ(Bytes{25}, scaled(2, 2, {10, 20, 30, 41}, 1, 1, 0));
    EXPECT_EQ(Bytes{25}, scaled(2, 2, {10, 20, 30, 41}, 1, 1, 2));
    EXPECT_EQ(Bytes{26}, scaled(2, 2, {10, 20, 30, 41}, 1, 1, 3));
    EXPECT_EQ((Bytes{40, 80}), scaled(3, 1, {30, 60, 90}, 2, 1, 0));
    EXPECT_EQ((Bytes{40, 80}), scaled(1, 3, {30, 60, 90}, 1, 2, 0));
    EXPECT_EQ((Bytes{32, 200}), scaled(1, 5, {10, 20, 100, 200, 250}, 1, 2, 0));
    EXPECT_EQ((Bytes{0, 0, 100, 100}), scaled(2, 1, {0, 100}, 4, 1, 0));
    // The bias saturates at 255 instead of wrapping to 0.
    EXPECT_EQ((Bytes{11, 255}), scaled(2, 1, {10, 255}, 2, 1, 1));
}

}  // namespace
