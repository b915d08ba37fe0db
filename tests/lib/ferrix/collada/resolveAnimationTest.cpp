#include "ferrix/collada/resolveAnimation.h"

#include "res/RelocatedImage.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using testing_support::CapturingLogger;
using testing_support::RelocatedImage;

namespace
{

constexpr core::u32 NONE = 0xffffffff;

/// One animation of one channel over a key block of two sources (times, values).
struct SAnimationLayout
{
    const char* what;
    core::u32 type = 1;
    core::u32 storage = KEY_TIME_S32_MS;
    std::vector<core::s32> times = {0, 100, 200};
    core::u32 perKey = 3;
    core::u32 valueCount = 9;
    core::u32 inputSource = 0;
    core::u32 outputSource = 1;
    core::u32 quantization = NONE;
    bool scales = true;
    bool ok = true;
};

struct SBuilt
{
    SAnimation animation{};
    core::u32 data = 0;
};

/// Writes layout into image and returns the animation offset and the key block offset.
SBuilt write(RelocatedImage& image, const SAnimationLayout& layout, core::u32& animation)
{
    SBuilt built;
    animation = image.alloc(sizeof(SAnimation));
    image.pointer(animation, image.string("anim"));
    const core::u32 sampler = image.alloc(sizeof(SAnimationSampler));
    image.put(sampler + 0x00, 1);
    image.put(sampler + 0x04, layout.storage);
    image.put(sampler + 0x0c, layout.inputSource);
    image.put(sampler + 0x10, 6);
    image.put(sampler + 0x14, layout.perKey);
    image.put(sampler + 0x18, layout.outputSource);
    image.put(animation + 0x04, 1);
    image.pointer(animation + 0x08, sampler);
    const core::u32 channel = image.alloc(sizeof(SChannel));
    image.put(channel + 0x08, layout.type);
    image.put(animation + 0x0c, 1);
    image.pointer(animation + 0x10, channel);
    if (layout.quantization != NONE)
    {
        const core::u32 q = image.alloc(sizeof(SAnimationQuantization));
        image.put(q, layout.quantization);
        if (layout.scales)
        {
            const core::f32 ones[4] = {1, 1, 1, 1};
            image.pointer(q + 4, image.place(ones, sizeof(ones)));
            image.pointer(q + 8, image.place(ones, sizeof(ones)));
        }
        image.pointer(animation + 0x1c, q);
    }
    const std::vector<core::f32> values(layout.valueCount, 1.0f);
    const core::u32 data = image.alloc(4 + 16);
    image.put(data, 2);
    const core::u32 placedTimes = image.place(
        layout.times.data(), static_cast<core::u32>(layout.times.size() * sizeof(core::s32)));
    const core::u32 placedValues =
        image.place(values.data(), static_cast<core::u32>(values.size() * sizeof(core::f32)));
    image.put(data + 4, static_cast<core::u32>(layout.times.size()));
    image.put(data + 8, placedTimes - (data + 8));
    image.put(data + 12, layout.valueCount);
    image.put(data + 16, placedValues - (data + 16));
    built.data = data;
    return built;
}

}  // namespace

TEST(resolveAnimationTest, KeyDataIsCheckedAndABadAnimationIsLogged)
{
    const SAnimationLayout layouts[] = {
        {"good"},
        {"one key", 1, KEY_TIME_S32_MS, {40}, 3, 3},
        {"no keys", 1, KEY_TIME_S32_MS, {}, 3, 0, 0, 1, NONE, true, false},
        {"descending times", 1, KEY_TIME_S32_MS, {0, 200, 100}, 3, 9, 0, 1, NONE, true, false},
        {"too few values", 1, KEY_TIME_S32_MS, {0, 100, 200}, 3, 8, 0, 1, NONE, true, false},
        {"fewer values per key than the channel reads",
         5,
         KEY_TIME_S32_MS,
         {0, 100, 200},
         3,
         12,
         0,
         1,
         NONE,
         true,
         false},
        {"input index out of range",
         1,
         KEY_TIME_S32_MS,
         {0, 100, 200},
         3,
         9,
         2,
         1,
         NONE,
         true,
         false},
        {"output index out of range",
         1,
         KEY_TIME_S32_MS,
         {0, 100, 200},
         3,
         9,
         0,
         7,
         NONE,
         true,
         false},
        {"unknown key time storage", 1, 2, {0, 100, 200}, 3, 9, 0, 1, NONE, true, false},
        {"quantised without scales",
         1,
         KEY_TIME_S32_MS,
         {0, 100, 200},
         3,
         9,
         0,
         1,
         0,
         false,
         false},
        {"quantised", 1, KEY_TIME_S32_MS, {0, 100, 200}, 3, 9, 0, 1, 1, true, true},
    };
    for (const SAnimationLayout& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        CapturingLogger logger;
        RelocatedImage image("keys.bdae");
        core::u32 animationAt = 0;
        const SBuilt built = write(image, layout, animationAt);
        const res::File& file = image.finish();
        const SAnimation* animation = file.get(pointer<SAnimation>{animationAt});
        ASSERT_NE(animation, nullptr);
        std::vector<SAnimationSource> sources;
        SAnimationAccessor::SParts parts;
        EXPECT_EQ(
            resolveAnimation(file, *animation, pointer<SAnimationData>{built.data}, sources, parts),
            layout.ok);
        EXPECT_EQ(logger.lines.size(), layout.ok ? 0u : 1u);
        if (layout.ok)
        {
            EXPECT_EQ(SAnimationAccessor(parts).getInput(0).Count, layout.times.size());
            EXPECT_EQ(parts.Scales != nullptr, layout.quantization != NONE);
        }
        else if (!logger.lines.empty())
        {
            EXPECT_NE(logger.lines[0].text.find("anim"), std::string::npos);
        }
    }
}
