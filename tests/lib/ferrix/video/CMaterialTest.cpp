#include "ferrix/video/CMaterial.h"

#include "ferrix/video/CMaterialRenderer.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

boost::intrusive_ptr<CMaterialRenderer> makeRenderer(bool blend)
{
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(2);
    for (CMaterialRenderer::STechnique& technique : techniques)
    {
        technique.Passes.resize(1);
    }
    if (blend)
    {
        techniques[1].Passes[0].RenderState.Flags |= 0x10000u;
    }
    return new CMaterialRenderer("renderer", {}, std::move(techniques));
}

TEST(CMaterialTest, HashesFollowTheDrawingStateOfEachTechnique)
{
    boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer(true);
    boost::intrusive_ptr<CMaterial> a = CMaterial::allocate(renderer, "a", 0);
    boost::intrusive_ptr<CMaterial> b = CMaterial::allocate(renderer, "b", 0);
    EXPECT_EQ(a->getHashCode(0), b->getHashCode(0));
    EXPECT_FALSE(a->isHashStale(0));
    // Technique 1 blends: another state, another hash.
    EXPECT_NE(a->getHashCode(0), a->getHashCode(1));
    EXPECT_TRUE(a->areParametersEqual(0, 1, *b, 0));
    EXPECT_FALSE(a->compare(0, 1, *b, 0));
    EXPECT_FALSE(b->compare(0, 1, *a, 0));

    // The driver's commit path refreshes a stale hash instead of only clearing the bit.
    const core::u32 before = a->getHashCode(0);
    a->markChanged();
    a->updateParametersHashCode(0);
    EXPECT_FALSE(a->isHashStale(0));
    EXPECT_EQ(a->getHashCode(0), before);

    boost::intrusive_ptr<CMaterial> other = CMaterial::allocate(makeRenderer(false), "c", 0);
    EXPECT_NE(other->getHashCode(0), a->getHashCode(0));
    EXPECT_FALSE(other->areParametersEqual(0, 1, *a, 0));
    EXPECT_NE(other->compare(0, 1, *a, 0), a->compare(0, 1, *other, 0));
}

}  // namespace
