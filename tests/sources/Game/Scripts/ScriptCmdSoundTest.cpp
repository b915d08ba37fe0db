// The sound, music, animation and effect commands on the game's sound manager over the sample
// bundle's sound pack and on the effect manager, each in normal and in skip mode.
#include "Game/Scripts/ScriptCmdSound.h"

#include "Game/Helpers/VisualFXManager.h"
#include "support/EffectLibraries.h"
#include "support/ScriptCommandWorld.h"
#include "support/SoundOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

constexpr std::int32_t SFX_LEVER = 22;
constexpr std::int32_t MUSIC_COMBAT = 26;

class ScriptCmdSoundTest : public ScriptCommandWorld
{
protected:
    ScriptCmdSoundTest() : m_sounds(ZellSoundManager::GetInstance())
    {
        EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("sfx_lever"), SFX_LEVER);
        EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("music_combat"), MUSIC_COMBAT);
    }
    /// The voices of the lever sound once the engine has taken the plays in.
    std::size_t LeverVoices()
    {
        const std::int32_t pack = Arrays::Sounds::members[SFX_LEVER].Id;
        std::size_t voices = 0;
        for (int tries = 0; tries < 20; ++tries)
        {
            voices = m_sounds->EmittersOf(pack).size();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return voices;
    }

    const SoundOutput m_output;
    ZellSoundManager* m_sounds;
};

TEST_F(ScriptCmdSoundTest, ASkippedCutSceneChangesTheMusicButPlaysNoSoundEffect)
{
    for (const bool skip : {false, true})
    {
        m_sounds->StopAllSounds(0);
        m_sounds->StopMusic(0);
        EXPECT_FALSE(RunCase("SfxAndMusic", skip));
        EXPECT_EQ(m_sounds->GetCurrentMusic(), MUSIC_COMBAT) << skip;
        EXPECT_EQ(LeverVoices() > 0, !skip) << skip;
    }
    EXPECT_FALSE(RunCase("SfxAndMusic"));
    EXPECT_FALSE(RunCase("StopSfx", true));
    EXPECT_EQ(LeverVoices(), 0u);
    EXPECT_EQ(m_sounds->GetCurrentMusic(), MUSIC_COMBAT);
    EXPECT_FALSE(RunCase("StopMusic", true)) << "its sound id is the lever's";
    EXPECT_EQ(m_sounds->GetCurrentMusic(), -1);
}

TEST_F(ScriptCmdSoundTest, LevelMusicAndSafeZonesFollowTheLevel)
{
    for (const bool skip : {false, true})
    {
        m_sounds->StopMusic(0);
        m_level.m_musicId = MUSIC_COMBAT;
        EXPECT_FALSE(RunCase("LevelMusic", skip));
        EXPECT_EQ(m_sounds->GetCurrentMusic(), MUSIC_COMBAT);
        EXPECT_FALSE(RunCase("EnterSafe", skip));
        EXPECT_TRUE(m_sounds->m_inSafeZone);
        EXPECT_FALSE(RunCase("LeaveSafe", skip));
        EXPECT_FALSE(m_sounds->m_inSafeZone);
    }
    m_sounds->StopMusic(0);
    GSLevel::s_level = nullptr;
    EXPECT_FALSE(RunCase("LevelMusic"));
    EXPECT_EQ(m_sounds->GetCurrentMusic(), -1) << "no level, no level music";
    GSLevel::s_level = &m_level;
}

TEST_F(ScriptCmdSoundTest, AnimationsNeedAnAnimatedObjectAndEffectsAnOwnerOnlyIfNamed)
{
    Make<GameObject>("Decor", "crate");
    for (const bool skip : {false, true})
    {
        EXPECT_FALSE(RunCase("AnimOnDecor", skip)) << "a decor without a model";
        EXPECT_FALSE(RunCase("AnimOnNothing", skip));
    }

    const std::vector<std::int32_t>& toLoad = Singleton<VisualFXManager>::s_inst.GetFXToLoad();
    ASSERT_FALSE(toLoad.empty()) << "the cases' effect set is registered when they load";
    const EffectLibraries libraries;
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    EXPECT_FALSE(RunCase("EffectNowhere", true));
    EXPECT_EQ(effects.GetEffectCount(), 0u) << "no effect in skip mode";
    EXPECT_FALSE(RunCase("EffectNowhere"));
    EXPECT_GT(effects.GetEffectCount(), 0u) << "played at its offset without an owner";
    EXPECT_FALSE(RunCase("EffectStop", true));
    effects.Update();
    EXPECT_EQ(effects.GetEffectCount(), 0u);
}

}  // namespace
