// The animation set manager and its character animation sets over the sample bundle's character
// clips, named by a stand-in animation dictionary: ids, loading on demand, the bounded cache
// that replaces the least used idle animation in place, sets that outlive a flush while
// animator sets still play them, and damaged clip files refused in a child of limited memory.
#include "Game/ObjectsSub/Animations/AnimSetManager.h"

#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"
#include "GameTestPaths.h"
#include "support/AnimDictRows.h"
#include "support/CapturingLogger.h"
#include "support/CrateAnimators.h"
#include "support/MemoryLimitedChild.h"

#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/// The clips of the bundle, in the stand-in dictionary's first rows.
const char* const CLIPS[] = {"idle",  "walk",  "attack", "hit",
                             "death", "spawn", "revive", "template"};
constexpr int IDLE = 0;
constexpr int WALK = 1;
constexpr int TEMPLATE = 7;
/// Rows 8 to 11 name the same files again (four more animations for the cache), row 12 a file
/// that does not exist.
constexpr int ROWS = 13;
constexpr int MISSING = 12;

std::vector<std::string> DictionaryFiles()
{
    std::vector<std::string> files;
    for (int row = 0; row < ROWS - 1; ++row)
    {
        files.push_back(std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animations/" + CLIPS[row % 8] +
                        ".bdae");
    }
    files.push_back(std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animations/missing.bdae");
    return files;
}

/// A real-time clock the test moves.
class StepClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return Now * 1000; }
    ferrix::core::u64 Now = 1000;
};

class AnimSetManagerTest : public ::testing::Test
{
protected:
    AnimSetManagerTest() { ferrix::os::Timer::setRealTimeClock(&m_clock); }
    ~AnimSetManagerTest() override
    {
        m_manager.Flush();
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    /// Set 1 with the template installed.
    AnimationSet& CharacterSet()
    {
        m_manager.AddTemplateAnim(1, TEMPLATE);
        return *m_manager.GetSet(1);
    }

    AnimationFiles m_files;
    AnimDictRows m_rows{DictionaryFiles()};
    StepClock m_clock;
    AnimSetManager m_manager;
};

TEST_F(AnimSetManagerTest, SetsAreMadeByIdOrWithATemporaryId)
{
    EXPECT_EQ(m_manager.Create(), -2);
    EXPECT_EQ(m_manager.Create(), -3);
    m_manager.Flush();
    EXPECT_FALSE(m_manager.Exists(-2));
    EXPECT_EQ(m_manager.Create(), -2);

    m_manager.AddAnim(-5, WALK);
    EXPECT_FALSE(m_manager.Exists(-5)) << "negative ids come from Create only";
    m_manager.AddAnim(3, WALK);
    ASSERT_TRUE(m_manager.Exists(3));
    EXPECT_EQ(m_manager.GetSet(3)->GetCachedCount(), 0u) << "loaded when first played";
    EXPECT_EQ(m_manager.GetAnimator(4), nullptr);

    AnimationSet& set = CharacterSet();
    EXPECT_TRUE(set.IsCached(TEMPLATE)) << "the template loads at once";
    auto first = m_manager.GetAnimator(1);
    EXPECT_EQ(set.GetCacheSize(), 16u);
    auto second = m_manager.GetAnimator(1);
    EXPECT_EQ(set.GetCacheSize(), 22u);
    ASSERT_NE(first->getTimelineCtrl(), nullptr);
    EXPECT_FALSE(first->getTimelineCtrl()->getLoop());
}

TEST_F(AnimSetManagerTest, AnimatorSetsSwitchByIdAndCountTheirUse)
{
    AnimationSet& set = CharacterSet();
    auto animator = m_manager.GetAnimator(1);
    ASSERT_NE(animator, nullptr);
    const int walk = animator->SetCurrentAnimation(WALK);
    ASSERT_GE(walk, 0);
    EXPECT_EQ(animator->SetCurrentAnimation(WALK), walk);
    const Animation& record = set.GetAnimation(WALK);
    EXPECT_EQ(record.Users, 1);
    EXPECT_EQ(record.UseCount, 2u);
    EXPECT_EQ(animator->getLength(), 1000) << "the walk lasts 1 s";

    EXPECT_EQ(animator->SetCurrentAnimation(ROWS + 4), -1);
    EXPECT_EQ(animator->SetCurrentAnimation(-1), -1);
    EXPECT_EQ(animator->GetCurrentRecord(), &record) << "a failed switch changes nothing";

    // A file that does not load is the invalid animation (with a log line), not a slot.
    {
        testing_support::CapturingLogger logger;
        EXPECT_EQ(animator->SetCurrentAnimation(MISSING), -1);
        EXPECT_NE(logger.text().find("animation 12: the scene file"), std::string::npos);
    }
    EXPECT_FALSE(set.IsCached(MISSING));
    EXPECT_EQ(&set.GetAnimationBySetIndex(99), &AnimationSet::s_invalidAnim);

    animator->setCurrentAnimation(set.GetAnimation(IDLE).SetIndex);
    EXPECT_EQ(record.Users, 0);
    EXPECT_EQ(set.GetAnimation(IDLE).Users, 1);
    animator = nullptr;
    EXPECT_EQ(set.GetAnimation(IDLE).Users, 0) << "a destroyed animator set lets go";
}

TEST_F(AnimSetManagerTest, AFullCacheReplacesTheLeastUsedIdleAnimationInPlace)
{
    AnimationSet& set = CharacterSet();
    {
        // Compiled with the template alone; the bound is 10 again once no animator holds it.
        auto compiled = m_manager.GetAnimator(1);
    }
    set.CalculateCacheSize();
    ASSERT_EQ(set.GetCacheSize(), 10u);
    for (int id = 0; id < 10; ++id)
    {
        ASSERT_NE(set.GetAnimation(id).SetIndex, -1) << id;
    }
    ASSERT_EQ(set.GetCachedCount(), 10u);
    // Every animation used once but walk and rows 8 and 9; row 8 looked up longer ago than
    // walk, row 9 longest ago but played.
    for (int id = 0; id < 10; ++id)
    {
        set.GetAnimation(id).UseCount = id == WALK || id == 8 || id == 9 ? 0 : 1;
    }
    const int slots = set.GetDynamicSet()->getAnimationCount();
    const int slotOf8 = set.GetAnimation(8).SetIndex;
    ++set.GetAnimation(9).Users;
    // Set last: every lookup stamps the time.
    set.GetAnimation(8).LastUse = 2;
    set.GetAnimation(9).LastUse = 1;
    m_clock.Now += 50;

    const Animation& loaded = set.GetAnimation(10);
    EXPECT_FALSE(set.IsCached(8)) << "the least used idle one, the older of two, goes";
    EXPECT_TRUE(set.IsCached(WALK));
    EXPECT_TRUE(set.IsCached(9)) << "a played animation stays";
    --set.GetAnimation(9).Users;
    EXPECT_EQ(loaded.SetIndex, slotOf8) << "its slot of the dynamic set is reused";
    EXPECT_EQ(set.GetDynamicSet()->getAnimationCount(), slots);
    EXPECT_EQ(set.GetCachedCount(), 10u);

    // With every cached animation played, a new one is added beyond the bound.
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10})
    {
        ++set.GetAnimation(id).Users;
    }
    EXPECT_NE(set.GetAnimation(11).SetIndex, -1);
    EXPECT_EQ(set.GetCachedCount(), 11u);
    EXPECT_EQ(set.GetDynamicSet()->getAnimationCount(), slots + 1);
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10})
    {
        --set.GetAnimation(id).Users;
    }
}

TEST_F(AnimSetManagerTest, AFlushedSetLivesOnWhileAnimatorSetsPlayIt)
{
    CharacterSet();
    auto animator = m_manager.GetAnimator(1);
    ASSERT_NE(animator, nullptr);
    ASSERT_GE(animator->SetCurrentAnimation(WALK), 0);
    m_manager.Flush();
    EXPECT_FALSE(m_manager.Exists(1));
    ASSERT_NE(animator->GetAnimationSet(), nullptr);
    EXPECT_GE(animator->SetCurrentAnimation(IDLE), 0) << "the set is still whole";
    animator->animateNode(nullptr, 0);
    animator->animateNode(nullptr, 33);
}

TEST(AnimSetManagerHostileTest, DamagedClipFilesAreRefusedAsTheInvalidAnimation)
{
    const std::string walk = std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animations/walk.bdae";
    std::ifstream in(walk, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 64u);
    std::string noise(bytes.size(), '\0');
    std::mt19937 random(102);
    for (char& c : noise)
    {
        c = static_cast<char>(random());
    }
    std::string wrongCounts = bytes;
    for (std::size_t at = 0x20; at < 0x60; ++at)
    {
        wrongCounts[at] = '\xff';
    }
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"header only", bytes.substr(0, 16)},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"random bytes", noise},
        {"records pointing past the end", wrongCounts},
    };
    const testing_support::TempDir folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "clip.bdae";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&path]
            {
                AnimationFiles files;
                AnimDictRows rows({path});
                boost::intrusive_ptr<AnimationSet> set(new AnimationSet(), false);
                set->CreateAnimSet();
                set->SetLoadOnDemand(true);
                testing_support::CapturingLogger log;
                const Animation& loaded = set->GetAnimation(0);
                return std::string(loaded.SetIndex == -1 ? "refused " : "loaded ") +
                       std::to_string(set->GetCachedCount()) + " " + log.text();
            });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text.rfind("refused 0 ", 0), 0u) << outcome.text;
        // The scene-file loader names the file and what is wrong; the set names the animation.
        EXPECT_NE(outcome.text.find("scene file refused: "), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find("animation 0: the scene file"), std::string::npos)
            << outcome.text;
    }
}

}  // namespace
