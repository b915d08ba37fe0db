#include "ferrix/ps/FNPSColorModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace ferrix;
using ps::FNPSBillboardSystem;
using testing_support::set;

namespace
{

using Rect = std::array<float, 4>;

/// The texture rectangles of count particles born into system, after its birth steps.
std::vector<Rect> bornRects(FNPSBillboardSystem& system, int count)
{
    system.particles.assign(static_cast<std::size_t>(count), ps::FNPSParticle());
    system.initPColor(system.particles.begin(), system.particles.end());
    std::vector<Rect> rects;
    for (const ps::FNPSParticle& p : system.particles)
    {
        rects.push_back({p.texRect[0], p.texRect[1], p.texRect[2], p.texRect[3]});
    }
    return rects;
}

}  // namespace

TEST(FNPSColorModel, SequentialAtlasCellsRunAcrossRowsAndContinueAfterARestart)
{
    FNPSBillboardSystem system;
    set(system, "TextureSubDiviseH", 2);
    set(system, "TextureSubDiviseV", 2);
    const std::vector<Rect> expected = {{0, 0, 0.5f, 0.5f},
                                        {0.5f, 0, 1, 0.5f},
                                        {0, 0.5f, 0.5f, 1},
                                        {0.5f, 0.5f, 1, 1},
                                        {0, 0, 0.5f, 0.5f}};
    EXPECT_EQ(bornRects(system, 5), expected);
    system.init();
    EXPECT_EQ(bornRects(system, 1)[0], (Rect{0.5f, 0, 1, 0.5f}));
}

TEST(FNPSColorModel, FlipsAndDegenerateAtlasCounts)
{
    struct Case
    {
        core::s32 h;
        core::s32 v;
        core::s32 flipU;
        core::s32 flipV;
        Rect first;
    };
    for (const Case& c :
         {Case{1, 1, 1, 0, {1, 0, 0, 1}}, Case{1, 1, 0, 1, {0, 1, 1, 0}},
          // Counts below 1 count as 1: a 0 x 3 atlas is one column of 3.
          Case{0, 3, 0, 0, {0, 0, 1, 1.0f / 3.0f}}, Case{-2, -2, 0, 0, {0, 0, 1, 1}},
          Case{3, -1, 1, 1, {1.0f / 3.0f, 1, 0, 0}}})
    {
        FNPSBillboardSystem system;
        set(system, "TextureSubDiviseH", c.h);
        set(system, "TextureSubDiviseV", c.v);
        set(system, "FlipU", c.flipU);
        set(system, "FlipV", c.flipV);
        EXPECT_EQ(bornRects(system, 1)[0], c.first) << c.h << " x " << c.v;
    }
}

TEST(FNPSColorModel, ARandomCellDrawOfOnePicksTheLastCellNotOnePastTheAtlas)
{
    FNPSBillboardSystem system;
    set(system, "TextureSubDiviseH", 2);
    set(system, "TextureSubDiviseV", 2);
    set(system, "TextureSubDiviseRandomPick", 1);
    // The state whose next value is MODULUS - 1, which draws exactly 1.0 in single precision:
    // (MODULUS - 1) times the inverse of the multiplier, modulo MODULUS.
    const std::uint64_t m = ps::PSRandom::MODULUS;
    std::uint64_t inverse = 1;
    for (std::uint64_t base = 48271, e = m - 2; e != 0; e >>= 1, base = base * base % m)
    {
        inverse = (e & 1) != 0 ? inverse * base % m : inverse;
    }
    system.random.state = static_cast<core::s32>((m - 1) * inverse % m);
    ps::PSRandom probe = system.random;
    ASSERT_EQ(probe.frand(), 1.0f);
    EXPECT_EQ(bornRects(system, 1)[0], (Rect{0.5f, 0.5f, 1, 1}));
}

TEST(FNPSColorModel, RandomColoursAreOpaqueAndTheOwnersColourIsNotUsed)
{
    FNPSBillboardSystem system;
    set(system, "RandomColor", 1);
    system.particles.assign(3, ps::FNPSParticle());
    ps::PSRandom expected = system.random;
    system.initPColor(system.particles.begin(), system.particles.end());
    for (const ps::FNPSParticle& p : system.particles)
    {
        const auto r = static_cast<core::u32>(expected.frand() * 255.0f);
        const auto g = static_cast<core::u32>(expected.frand() * 255.0f);
        const auto b = static_cast<core::u32>(expected.frand() * 255.0f);
        EXPECT_EQ(p.color, video::SColor(255, r, g, b));
    }
    video::SColor red(255, 255, 0, 0);
    const video::SColor before = system.particles[0].color;
    system.applyPColor(system.particles.begin(), system.particles.end(), red);
    EXPECT_EQ(system.particles[0].color, before);
}
