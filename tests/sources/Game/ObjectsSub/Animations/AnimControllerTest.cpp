// The animation controller on the sample bundle's animated crate: its clips "walk" (0 to 2 s,
// events "step_left", "step_right" and "dust") and "glow" (2.5 to 3.5 s, event "flash") played
// by name and number through the file's own animator, with the speed, stop and callbacks the
// game's objects use.
#include "Game/ObjectsSub/Animations/AnimController.h"

#include "GameTestPaths.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IEventsManager.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/scene/ITimelineController.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::collada::ISceneNodeAnimator;
using ferrix::scene::ITimelineController;

/// What the callbacks saw: clip ends as "end", events by name.
std::vector<std::string> g_heard;

void Ended(ITimelineController*, void*)
{
    g_heard.emplace_back("end");
}
void Heard(const ferrix::collada::STriggeredEvent& event, void*)
{
    g_heard.emplace_back(event.Name);
}

class AnimControllerTest : public ::testing::Test
{
protected:
    AnimControllerTest()
    {
        g_heard.clear();
        const std::string path = std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animated_crate.bdae";
        m_root =
            ferrix::collada::CColladaDatabase::constructScene(m_driver.get(), path.c_str(), true);
    }
    ~AnimControllerTest() override { AnimController::s_scalingEnabled = true; }

    ISceneNodeAnimator* Animator() const
    {
        return static_cast<ISceneNodeAnimator*>(m_root->getAnimators().front().get());
    }
    ITimelineController* Timeline() const { return Animator()->getTimelineCtrl(); }
    /// Animates the scene at clock (ms).
    void At(unsigned clockMs) const { Animator()->animateNode(m_root.get(), clockMs); }

    boost::intrusive_ptr<ferrix::collada::CResFileManager> m_files{
        new ferrix::collada::CResFileManager(nullptr), false};
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> m_root;
};

TEST_F(AnimControllerTest, ClipsOfTheFilesAnimatorPlayByNameAndNumber)
{
    ASSERT_TRUE(m_root);
    ASSERT_EQ(m_root->getAnimators().size(), 1u);
    m_root->setAnimated(false);
    AnimController clips(m_root.get());
    EXPECT_EQ(clips.GetNumAnim(), 1);
    EXPECT_EQ(clips.GetNumClip(0), 2);
    EXPECT_TRUE(clips.HasClip("glow", 0));
    EXPECT_FALSE(clips.HasClip("open", 0));

    ASSERT_TRUE(clips.PlayClip("glow", true, 0, 0));
    EXPECT_TRUE(m_root->isAnimated()) << "a play lets the node run its animators";
    EXPECT_EQ(clips.GetClipDuration(0), 1000);
    EXPECT_TRUE(Timeline()->getLoop());
    EXPECT_EQ(Timeline()->CurrentTime, 2500);

    ASSERT_TRUE(clips.PlayClip(0u, false, 0, 0));
    EXPECT_EQ(clips.GetClipDuration(0), 2000);
    EXPECT_FALSE(Timeline()->getLoop());

    // Positions and clips that do not exist fail without touching the playing clip.
    EXPECT_FALSE(clips.PlayClip(2u, false, 0, 0));
    EXPECT_FALSE(clips.PlayClip("open", false, 0, 0));
    EXPECT_FALSE(clips.PlayClip(0u, false, 0, 1));
    EXPECT_FALSE(clips.HasClip("walk", 1));
    EXPECT_EQ(clips.GetNumClip(1), 0);
    EXPECT_EQ(clips.GetClipDuration(1), -1);
    EXPECT_EQ(Timeline()->getCurrentClipIndex(), 0);
}

TEST_F(AnimControllerTest, CallbacksHearEventsAndTheEndAndAFinishedClipRestarts)
{
    ASSERT_TRUE(m_root);
    AnimController clips(m_root.get());
    clips.SetCallbacks(&Ended, nullptr, &Heard, nullptr);
    ASSERT_TRUE(clips.PlayClip("walk", false, 0, 0));
    for (unsigned t = 0; t <= 2400; t += 100)
    {
        At(10000 + t);
    }
    EXPECT_EQ(g_heard, (std::vector<std::string>{"step_left", "step_right", "dust", "end"}));

    // Played again, the finished clip starts over and is heard again.
    g_heard.clear();
    ASSERT_TRUE(clips.PlayClip("walk", false, 0, 0));
    EXPECT_EQ(Timeline()->CurrentTime, 0);
    for (unsigned t = 0; t <= 800; t += 100)
    {
        At(20000 + t);
    }
    EXPECT_EQ(g_heard, (std::vector<std::string>{"step_left"}));
}

TEST_F(AnimControllerTest, SpeedStopAndTheCutSceneSwitch)
{
    ASSERT_TRUE(m_root);
    AnimController clips(m_root.get());
    ASSERT_TRUE(clips.PlayClip("walk", false, 0, 0));
    clips.SetScale(2.0f, 0);
    EXPECT_FLOAT_EQ(Timeline()->getScale(), 2.0f);
    AnimController::s_scalingEnabled = false;
    clips.SetScale(0.5f, 0);
    EXPECT_FLOAT_EQ(Timeline()->getScale(), 2.0f) << "ignored during a cut-scene";
    AnimController::s_scalingEnabled = true;

    // A play resets the speed; a stop freezes at the clip's end when asked.
    ASSERT_TRUE(clips.PlayClip("glow", false, 0, 0));
    EXPECT_FLOAT_EQ(Timeline()->getScale(), 1.0f);
    clips.StopClip(true, 0);
    EXPECT_FLOAT_EQ(Timeline()->getScale(), 0.0f);
    EXPECT_EQ(Timeline()->CurrentTime, 3500);

    // A controller that takes the node over leaves it without animators.
    AnimController bare(m_root.get(), true);
    EXPECT_EQ(bare.GetNumAnim(), 0);
    EXPECT_FALSE(bare.PlayClip("walk", false, 0, 0));
}

}  // namespace
