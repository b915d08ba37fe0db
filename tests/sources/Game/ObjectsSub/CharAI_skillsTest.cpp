// Skills and fairy spells run through the sample bundle's Lua skill files in the hero's AI
// script: each class's skill and a fairy spell through the controller, cooldowns on the
// application's clock, held skills that loop until released, toggled skills, the rogue's
// sneaking, the projectiles' questions to their skill, and what is refused or reported.
#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/LuaCharacterWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace lua = sfc::script::lua;

namespace
{

constexpr std::uint32_t HELD = 1;
constexpr std::uint32_t PLAIN = 0;
constexpr std::uint32_t TOGGLED = 1;
constexpr unsigned long FIREBALL_ROW = 1;
/// The rogue's sneaking skill, its flag, its buff's class row and the sneak strength.
constexpr std::uint32_t SNEAK = 2;
constexpr std::uint32_t SNEAKING_FLAG = 1u << 25;
constexpr std::int32_t SNEAK_BUFF = 146;
constexpr std::int32_t SPECIAL_SNEAK = 198;

class CharAI_skillsTest : public LuaCharacterWorld
{
protected:
    /// Runs source in c's AI script state.
    static void Run(Character* c, const char* source)
    {
        StreamBuffer chunk;
        (void)chunk.write(source, static_cast<std::uint32_t>(std::strlen(source)));
        chunk.seek(0);
        const lua::Error error = c->AI_GetScript()->GetInstance().loadFile(chunk);
        ASSERT_EQ(error.m_code, 0) << error.m_message;
    }
    /// Advances c's timers by ms on the application's clock.
    static void Wait(Character* c, std::uint32_t ms)
    {
        Singleton<Application>::s_inst.m_dt = ms;
        c->CharTimers::Update();
        Singleton<Application>::s_inst.m_dt = FRAME_MS;
    }
};

TEST_F(CharAI_skillsTest, AHeroOfEachClassUsesASkillOfItsClassAndAFairySpell)
{
    struct Case
    {
        const char* row;
        const char* skill;
        std::size_t skills;
    };
    for (const Case& c :
         {Case{"KnightPlayerBase", "warrior_whirlwind", 2},
          Case{"RoguePlayerBase", "rogue_backstab", 3}, Case{"MagePlayerBase", "mage_fireball", 2}})
    {
        Character* hero = Placed(c.row, c.row, {0, 0, 0});
        ASSERT_EQ(hero->AI_GetSkillScriptCount(), c.skills) << c.row;
        ASSERT_EQ(hero->AI_GetSpellScriptCount(), 5u) << "one spell per fairy";
        CharAISkillScript* skill = hero->AI_GetSkillScript(0);
        ASSERT_NE(skill, nullptr) << c.row;
        EXPECT_EQ(skill->GetName(), c.skill);
        hero->GetController()->Cmd_BeginSkill(0);
        EXPECT_TRUE(hero->SM_IsUsingSkill()) << c.row;
        EXPECT_NE(skill->GetCooldownTimer(), CharAISkillScript::NO_TIMER)
            << c.row << ": the skill's script started its cooldown";
        EXPECT_FLOAT_EQ(skill->GetCooldown(), 1.0f);

        hero->SM_SetIdleState(false);
        hero->GetController()->Cmd_BeginCast(false);
        EXPECT_TRUE(hero->SM_IsCasting()) << c.row;
        CharAISkillScript* spell = hero->AI_GetSpellScriptAt(0);
        ASSERT_NE(spell, nullptr);
        EXPECT_EQ(spell->GetName(), "fairy_fire");
        EXPECT_FLOAT_EQ(spell->GetCooldown(), 1.0f) << c.row << ": the fire fairy recharges";
        hero->SM_SetIdleState(false);
    }
}

TEST_F(CharAI_skillsTest, CooldownsRunOnTheApplicationsClock)
{
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    ASSERT_TRUE(hero->AI_BeginSkill(PLAIN));
    hero->SM_SetIdleState(false);
    struct Step
    {
        std::uint32_t waitMs;
        float left;
        bool usable;
    };
    // The whirlwind rests for 4 s; its timer's end tells the script the rest is over.
    for (const Step& s : {Step{0, 1.0f, false}, Step{1000, 0.75f, false}, Step{2900, 0.025f, false},
                          Step{100, 0.0f, true}})
    {
        Wait(hero, s.waitMs);
        EXPECT_NEAR(hero->AI_GetSkillScript(PLAIN)->GetCooldown(), s.left, 1e-4f) << s.waitMs;
        float info = -1.0f;
        hero->AI_SkillInfo(PLAIN, 0, info);
        EXPECT_NEAR(info, s.left, 1e-4f) << "the skill menu reads the same through the script";
        EXPECT_EQ(hero->AI_IsSkillUsable(PLAIN), s.usable) << s.waitMs;
    }
    EXPECT_TRUE(hero->AI_BeginSkill(PLAIN)) << "cooled down: it runs again";
}

TEST_F(CharAI_skillsTest, AHeldSkillsLoopStopsOnRelease)
{
    struct Case
    {
        const char* what;
        std::uint32_t skill;
        /// The skill's animation had reached its looping template (the AI marks it when the
        /// template's first step begins).
        bool looping;
        bool release;
        /// Whether the loop is to stop as soon as it begins (a tap plays it once); a release
        /// while looping stops it at once instead.
        bool stopRequested;
    };
    for (const Case& c : {Case{"a tap: released before its loop began", HELD, false, true, true},
                          Case{"released while looping", HELD, true, true, false},
                          Case{"held", HELD, false, false, false},
                          Case{"a plain skill ignores the release", PLAIN, false, true, false}})
    {
        Character* mage = Placed("mage", "MagePlayerBase", {0, 0, 0});
        ASSERT_TRUE(mage->AI_BeginSkill(c.skill)) << c.what;
        EXPECT_FALSE(mage->m_loopReached || mage->m_loopStopRequested) << "a new skill";
        mage->m_loopReached = c.looping;
        if (c.release)
        {
            mage->GetController()->Cmd_EndSkill(c.skill);
        }
        EXPECT_EQ(mage->m_loopStopRequested, c.stopRequested) << c.what;
        mage->SM_SetIdleState(false);
    }
    Character* mage = Placed("mage", "MagePlayerBase", {0, 0, 0});
    ASSERT_TRUE(mage->AI_UseSkill(HELD));
    EXPECT_TRUE(mage->m_loopStopRequested) << "using a held skill releases it at once";
    mage->SM_SetIdleState(false);
    mage->GetController()->Cmd_BeginCast(false);
    mage->GetController()->Cmd_EndCast(false);
    EXPECT_FALSE(mage->m_loopStopRequested) << "the fire fairy's spell is not held";
}

TEST_F(CharAI_skillsTest, AToggledSkillIsSwitchedByItsScript)
{
    Character* rogue = Placed("rogue", "RoguePlayerBase", {0, 0, 0});
    CharAISkillScript* volley = rogue->AI_GetSkillScript(TOGGLED);
    ASSERT_NE(volley, nullptr);
    ASSERT_TRUE(rogue->AI_BeginSkill(TOGGLED));
    EXPECT_TRUE(rogue->SM_IsUsingSkill()) << "switched on through the skill state";
    rogue->SM_SetIdleState(false);
    EXPECT_TRUE(volley->OnSkillCheck_Active());
    EXPECT_TRUE(rogue->AI_BeginSkill(TOGGLED)) << "switching off answers true";
    EXPECT_FALSE(rogue->SM_IsUsingSkill()) << "without the skill state";
    EXPECT_FALSE(volley->OnSkillCheck_Active());
    ASSERT_TRUE(rogue->AI_BeginSkill(TOGGLED));
    rogue->SM_SetIdleState(false);
    rogue->AI_CancelSkill(TOGGLED);
    EXPECT_FALSE(volley->OnSkillCheck_Active()) << "cancelled";
    rogue->AI_CancelSkill(TOGGLED);
    EXPECT_FALSE(volley->OnSkillCheck_Active()) << "a cancel of an inactive toggle stays off";
}

TEST_F(CharAI_skillsTest, TheRoguesSneakBeginsAsItsAnimationEndsAndEndsAtABlowOrAToggle)
{
    Character* rogue = Placed("rogue", "RoguePlayerBase", {0, 0, 0});
    const Structs::Skill* row = rogue->GetCharSkill(SNEAK);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Flags & SNEAKING_FLAG, 0u) << "the list's sneaking skill";
    const auto sneaking = [rogue]
    {
        const bool buffed = rogue->GetBuffs().count(SNEAK_BUFF) != 0;
        EXPECT_EQ(rogue->PROPS_GetInt(SPECIAL_SNEAK) > 0, buffed);
        EXPECT_EQ(rogue->m_targetable, !buffed) << "hidden while sneaking";
        return buffed;
    };
    struct Case
    {
        const char* ends;
        std::function<void()> end;
    };
    for (const Case& c : {Case{"used again", [&] { EXPECT_TRUE(rogue->AI_BeginSkill(SNEAK)); }},
                          Case{"a swing", [&] { rogue->SM_SetAttackState(nullptr, true); }},
                          Case{"a hit", [&] { rogue->SM_SetInjureState(nullptr, true); }}})
    {
        Wait(rogue, 2000);
        rogue->SM_SetIdleState(false);
        ASSERT_TRUE(rogue->AI_BeginSkill(SNEAK)) << c.ends;
        ASSERT_TRUE(rogue->SM_IsUsingSkill()) << c.ends;
        EXPECT_FALSE(sneaking()) << "not while the skill's animation plays";
        rogue->SM_SetIdleState(false);
        EXPECT_TRUE(sneaking()) << c.ends;
        c.end();
        EXPECT_FALSE(sneaking()) << c.ends;
    }
}

TEST_F(CharAI_skillsTest, SkillProjectilesAskTheirSkillAboutContactsAndStrikes)
{
    Character* mage = Placed("mage", "MagePlayerBase", {0, 0, 0});
    CharAISkillScript* fireball = mage->AI_GetSkillScript(PLAIN);
    ASSERT_NE(fireball, nullptr);
    EXPECT_EQ(fireball->SpawnProjectile(99ul, true), nullptr) << "no such row";
    Projectile* p = fireball->SpawnProjectile(FIREBALL_ROW, true);
    ASSERT_NE(p, nullptr);
    // The fireball flies through what is not a character, and bursts on a strike (its file
    // has no answer for strikes, which counts as true).
    EXPECT_EQ(CharAISkillScript::_ProjectileCheck(p, fireball), 1);
    EXPECT_EQ(CharAISkillScript::_ProjectileHit(p, fireball), 0);
    Run(mage, "Skills['mage_fireball'].Delayed = function() return false end");
    EXPECT_EQ(CharAISkillScript::_ProjectileHit(p, fireball), 1) << "false: it flies on";
    Singleton<ProjectileManager>::s_inst.DeSpawn(p, false);
}

TEST_F(CharAI_skillsTest, AProjectileReachesScriptsAsAnIdThatOnlyAFlyingProjectileAnswers)
{
    Character* mage = Placed("mage", "MagePlayerBase", {0, 0, 0});
    Character* goblin = Placed("goblin", "Goblin", {0, -500, 0});
    Placed("other", "Goblin", {400, 0, 0});
    // A skill index outside the mage's list, or a row outside the table, launches nothing.
    Run(mage,
        "assert(SpawnSkillProjectile__(9, 1, true) == nil and "
        "SpawnSkillProjectile__(-1, 1, true) == nil and "
        "SpawnSkillProjectile__(0, 99, true) == nil)");
    Run(mage, "shot = SpawnSkillProjectile__(0, 1, true) function Shot() return shot end");
    lua::ReturnValues shot;
    mage->AI_GetScript()->Call("Shot", shot);
    ASSERT_EQ(shot.size(), 1u);
    ASSERT_EQ(shot.at(0)->getKind(), lua::Value::KIND_POINTER) << "a light pointer";
    auto* p = dynamic_cast<Projectile*>(shot.at(0)->getUserData());
    ASSERT_NE(p, nullptr);
    EXPECT_NE(shot.at(0)->getPointer(), static_cast<void*>(p)) << "its id, never its address";
    EXPECT_EQ(p->GetTarget(), nullptr);

    Run(mage, "goblin = GetObjectByName('goblin') other = GetObjectByName('other')");
    struct Case
    {
        const char* lua;
        const char* target;
    };
    for (const Case& c : {
             Case{"SetProjectileTarget(shot, goblin)", "goblin"},
             Case{"SetProjectileTarget(shot)", "goblin"},
             Case{"SetProjectileTarget(shot, nil)", "goblin"},
             Case{"SetProjectileTarget(shot, GetObjectByName('nobody'))", "goblin"},
             Case{"SetProjectileTarget(shot, 'other')", "goblin"},
             // Forged or of another kind: a number, an object table around the id, another
             // object's id.
             Case{"SetProjectileTarget(1, other)", "goblin"},
             Case{"SetProjectileTarget({_this = shot}, other)", "goblin"},
             Case{"SetProjectileTarget(goblin:GetID(), other)", "goblin"},
             Case{"SetProjectileTarget(GetID(), other)", "goblin"},
             Case{"SetProjectileTarget(shot, other)", "other"},
             Case{"SetProjectileTarget(shot, goblin:GetID())", "other"},
         })
    {
        Run(mage, c.lua);
        EXPECT_EQ(p->GetTarget() != nullptr ? p->GetTarget()->GetName() : "none", c.target)
            << c.lua;
    }

    // Not a method of characters: the call finds nothing to call.
    StreamBuffer chunk;
    const std::string method = "goblin:SetProjectileTarget(shot, goblin)";
    (void)chunk.write(method.data(), static_cast<std::uint32_t>(method.size()));
    chunk.seek(0);
    EXPECT_NE(mage->AI_GetScript()->GetInstance().loadFile(chunk).m_code, 0);
    EXPECT_EQ(p->GetTarget()->GetName(), "other");

    // Back in its pool the projectile is stale: the id names no flight.
    Singleton<ProjectileManager>::s_inst.DeSpawn(p, false);
    Run(mage, "SetProjectileTarget(shot, goblin)");
    EXPECT_EQ(p->GetTarget()->GetName(), "other");
    (void)goblin;
}

TEST_F(CharAI_skillsTest, NumbersBeyondWhatALuaNumberHoldsExactlyAreRefused)
{
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    CharAISkillScript* skill = hero->AI_GetSkillScript(PLAIN);
    struct Case
    {
        const char* lua;
        std::int32_t timer;
    };
    for (const Case& c :
         {Case{"SetSkillCooldownTimerId__(0, 7)", 7},
          Case{"SetSkillCooldownTimerId__(0, 16777217)", 7},
          Case{"SetSkillCooldownTimerId__(0, 2.5)", 7},
          Case{"SetSkillCooldownTimerId__(0, 'x')", 7}, Case{"SetSkillCooldownTimerId__(2, 9)", 7},
          Case{"SetSkillCooldownTimerId__(0, 16777216)", 7},
          Case{"SetSkillCooldownTimerId__(0, 16777215)", 16777215},
          Case{"SetSkillCooldownTimerId__(0, nil)", -1}})
    {
        Run(hero, c.lua);
        EXPECT_EQ(skill->GetCooldownTimer(), c.timer) << c.lua;
    }
    Run(hero, "shot = SpawnSkillProjectile__(0, 16777217)");
    testing_support::CapturingLogger logger;
    Run(hero, "fired = nil function OnTimer(id) fired = id end");
    hero->AI_GetScript()->OnScriptTimer(16777217ul);
    hero->AI_GetScript()->OnScriptTimer(5ul);
    Run(hero, "assert(fired == 5 and shot == nil)");
    EXPECT_NE(logger.text().find("timer id 16777217 refused"), std::string::npos) << logger.text();
}

TEST_F(CharAI_skillsTest, ErrorsInSkillFunctionsAreReportedAndAnswerTheirFailure)
{
    testing_support::CapturingLogger logger;
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    Run(hero,
        "function OnSkillCheck() error('broken') end "
        "function OnSkillInfo() error('broken') end");
    EXPECT_FALSE(hero->AI_IsSkillUsable(PLAIN));
    EXPECT_FALSE(hero->AI_BeginSkill(PLAIN));
    float info = 0.5f;
    hero->AI_SkillInfo(PLAIN, 0, info);
    EXPECT_FLOAT_EQ(info, 0.5f) << "an error leaves the value as it was";
    const std::string log = logger.text();
    EXPECT_NE(log.find("AI script warrior_whirlwind: Lua function OnSkillCheck failed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("warrior_whirlwind: Lua function OnSkillInfo failed"), std::string::npos);
}

std::unique_ptr<IStreamBase> OpenAllButTheCharge(const char* path)
{
    return std::strstr(path, "warrior_charge") != nullptr ? nullptr : OpenBundleFile(path);
}

TEST_F(CharAI_skillsTest, ASkillWhoseFileFailsToLoadHasNoHandleAndIsNeverUsable)
{
    m_lua.files.SetFileOpener(&OpenAllButTheCharge);
    testing_support::CapturingLogger logger;
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    ASSERT_EQ(hero->AI_GetSkillScriptCount(), 2u) << "an entry for each skill";
    EXPECT_NE(hero->AI_GetSkillScript(0), nullptr);
    EXPECT_EQ(hero->AI_GetSkillScript(1), nullptr);
    EXPECT_FALSE(hero->AI_IsSkillUsable(1));
    EXPECT_FALSE(hero->AI_BeginSkill(1));
    float info = 0.5f;
    hero->AI_SkillInfo(1, 0, info);
    EXPECT_FLOAT_EQ(info, 0.0f);
    EXPECT_TRUE(hero->AI_IsSkillUsable(0)) << "the other skill is not touched";
}

}  // namespace

TEST_F(CharAI_skillsTest, ASlotChangeAndARevivalUpdateTheSlottedSkillsAndTheCurrentSpell)
{
    Character* hero = MakeLocalHero();
    while (!hero->IsScriptProcessLoaded())
    {
        CharAI::StepResetAvailableStep();
        (void)hero->LoadNInitScriptProcess(true);
    }
    ASSERT_NE(hero->AI_GetSkillScript(1), nullptr);
    Run(hero, "updated = '' function OnSkillUpdate() updated = updated .. SkillIndex() .. ' ' end");
    const auto updated = [&]
    {
        lua::ReturnValues results;
        Run(hero, "function Updated() return updated end");
        EXPECT_TRUE(hero->AI_GetScript()->CallReported("", "Updated", lua::Arguments(), results));
        return results.size() == 0 ? std::string("?") : std::string(results.at(0)->getString());
    };
    ASSERT_TRUE(hero->m_playerSavegame->SG_SetSkillInSlot(2, 1));
    EXPECT_EQ(updated(), "0 1 -1 ") << "the slotted skills, then the fairy's spell";
    hero->SM_SetSkillState(1, false, nullptr, false);
    Run(hero, "updated = ''");
    ASSERT_TRUE(hero->m_playerSavegame->SG_SetSkillInSlot(2, -1));
    EXPECT_EQ(updated(), "") << "not while a skill runs";

    // A fallen hero who rises updates his skills again.
    hero->SM_SetIdleState(false);
    hero->Kill(nullptr, true);
    Run(hero, "updated = ''");
    hero->Revive(nullptr, false);
    EXPECT_EQ(updated(), "0 1 -1 -1 -1 -1 -1 ") << "every skill, then every fairy's spell";
}
