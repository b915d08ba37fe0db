// The sound, music, animation and effect commands on the game's sound manager over the sample
// bundle's sound pack and on the effect manager, each in normal and in skip mode.
#include "Game/Scripts/ScriptCmdSound.h"

#include "Game/Helpers/VisualFXManager.h"
#include "support/EffectLibraries.h"
#include "support/EmitterPasses.h"
#include "support/ScriptCommandWorld.h"
#include "support/SoundOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace
{

constexpr std::int32_t SFX_LEVER = 22;
constexpr std::int32_t MUSIC_COMBAT = 26;
constexpr std::int32_t AMB_WATERFALL = 30;

class ScriptCmdSoundTest : public ScriptCommandWorld
{
protected:
    ScriptCmdSoundTest() : m_sounds(ZellSoundManager::GetInstance())
    {
        EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("sfx_lever"), SFX_LEVER);
        EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("music_combat"), MUSIC_COMBAT);
        EXPECT_EQ(Arrays::GetMemberIDByString<Arrays::Sounds>("amb_waterfall"), AMB_WATERFALL);
        m_level.m_safeZoneMusicId = Arrays::GetMemberIDByString<Arrays::Sounds>("music_safezone");
    }
    /// Whether row sounds once the engine has had the passes that take a play in (the rows
    /// loop, so a voice cannot end before it is seen).
    bool SoundsSoon(std::int32_t row = AMB_WATERFALL)
    {
        return HoldsWithinEmitterPasses(TAKEN_IN_PASSES, [&] { return Sounds(row); });
    }
    /// Whether row has fallen silent once the engine has had the passes that take a stop in.
    bool FallsSilent(std::int32_t row = AMB_WATERFALL)
    {
        return HoldsWithinEmitterPasses(TAKEN_IN_PASSES, [&] { return !Sounds(row); });
    }

    const SoundOutput m_output;
    ZellSoundManager* m_sounds;

private:
    /// Passes after which the engine has taken in a play or a stop without a fade.
    static constexpr std::uint64_t TAKEN_IN_PASSES = 2;

    bool Sounds(std::int32_t row)
    {
        return !m_sounds->EmittersOf(Arrays::Sounds::members[row].Id).empty();
    }
};

TEST_F(ScriptCmdSoundTest, ASkippedCutSceneChangesTheMusicButPlaysNoSoundEffect)
{
    for (const bool skip : {false, true})
    {
        m_sounds->StopAllSounds(0);
        m_sounds->StopMusic(0);
        ASSERT_TRUE(FallsSilent());
        EXPECT_FALSE(RunCase("SfxAndMusic", skip));
        EXPECT_EQ(m_sounds->GetCurrentMusic(), MUSIC_COMBAT) << skip;
        EXPECT_EQ(SoundsSoon(), !skip) << skip;
    }
    m_sounds->StopAllSounds(0);
    ASSERT_TRUE(FallsSilent());
    EXPECT_FALSE(RunCase("LoopSfx"));
    ASSERT_TRUE(SoundsSoon(AMB_WATERFALL));
    EXPECT_FALSE(RunCase("StopSfx", true));
    EXPECT_TRUE(FallsSilent(AMB_WATERFALL));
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
