// One effect instance over the sample spark scene on a headless OpenGL ES 2.0 device: it keeps
// its own copy of the names it was loaded with, counts its loops at the clip's ends and reports
// the last one once, and synchronises its node only when its visibility really changes.
#include "Game/Helpers/AnimatedFX.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "support/GameGLDevice.h"
#include "support/SampleBundle.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// The end reports of the instance under test.
int g_ends = 0;

void CountEnd(AnimatedFX* fx, VisualFXManager::AnimFXSetData* setData)
{
    (void)fx;
    (void)setData;
    ++g_ends;
}

class AnimatedFXTest : public ::testing::Test
{
protected:
    AnimatedFXTest() { g_ends = 0; }

    /// Loads the spark from a name the caller then overwrites.
    void LoadSpark()
    {
        std::string file = Arrays::EffectDict::members[m_spark].Name;
        m_fx.Load(file.c_str(), "", 1.0f, -1, true);
        file.assign("overwritten");
    }
    /// Advances the scene by step milliseconds until the end is reported or limit passed; the
    /// time it took.
    int RunToEnd(int limitMs)
    {
        constexpr int STEP_MS = 10;
        int elapsed = 0;
        while (g_ends == 0 && elapsed < limitMs)
        {
            m_gl.device->getSceneManager()->update(static_cast<float>(STEP_MS), false);
            elapsed += STEP_MS;
        }
        return elapsed;
    }

    const SampleArrays m_arrays;
    GameGLDevice m_gl{64};
    const std::int32_t m_spark = Arrays::GetMemberIDByString<Arrays::EffectDict>("spark");
    AnimatedFX m_fx{m_spark};
};

TEST_F(AnimatedFXTest, TwoLoopsPlayTheClipThreeTimesThenReportTheEndOnce)
{
    ASSERT_NE(m_gl.device, nullptr);
    LoadSpark();
    EXPECT_EQ(m_fx.GetFileName(), Arrays::EffectDict::members[m_spark].Name) << "a copy";
    EXPECT_EQ(m_fx.GetNodeName(), "");
    ASSERT_NE(m_fx.GetAnimator(), nullptr);
    m_fx.SetLooping(true);
    m_fx.SetStart();
    m_fx.SetAnimFX(false, false, false, 1.0f, 2, nullptr, &CountEnd);
    const int elapsed = RunToEnd(3000);
    EXPECT_EQ(g_ends, 1);
    // The spark's clip lasts 300 ms.
    EXPECT_GE(elapsed, 890);
    EXPECT_LE(elapsed, 960);
    EXPECT_FALSE(m_fx.IsPlaying());
    EXPECT_EQ(m_fx.GetLoops(), 0);
    g_ends = 0;
    EXPECT_EQ(RunToEnd(1000), 1000);
    EXPECT_EQ(g_ends, 0) << "reported once";
}

TEST_F(AnimatedFXTest, OnlyARealChangeOfVisibilitySynchronises)
{
    ASSERT_NE(m_gl.device, nullptr);
    LoadSpark();
    const ferrix::scene::ISceneNode* node = m_fx.GetVisualObject()->GetSceneNode();
    ASSERT_NE(node, nullptr);
    m_fx.SetPosition({10.0f, 20.0f, 30.0f});
    m_fx.SetVisible(true);
    EXPECT_EQ(node->getPosition(), ferrix::core::vector3df(0.0f, 0.0f, 0.0f)) << "already shown";
    m_fx.SetVisible(false);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), ferrix::core::vector3df(10.0f, 20.0f, 30.0f));
}

}  // namespace
