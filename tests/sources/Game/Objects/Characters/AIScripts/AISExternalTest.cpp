// The Lua-driven AI script: which AI event reaches which Lua function and when (the callback
// flags of the optional functions), failures that leave the character its built-in reaction,
// and the sample bundle's skeleton caster facing the hero, which changes its named states by
// script, casts its bolt and waits out its cooldown.
#include "Game/Objects/Characters/AIScripts/AISExternal.h"

#include "Game/Objects/Characters/AI/CharAISkillScript.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/LuaCharacterWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace lua = sfc::script::lua;

namespace
{

/// Logs every call of the functions it defines; "Melee" is routed to as the melee report.
constexpr const char* REPORTING_FILE = R"(
calls = {}
local function log(text) calls[#calls + 1] = text end
function Melee() log("melee") end
function OnFriendSpotted() log("friend") end
function OnEnemySpotted(c) log("enemy " .. type(c)) end
function OnCombatResults(...) log("results " .. select("#", ...) .. " " .. type(...)) end
function OnTargetMissed() log("missed") end
function OnTargetHit() log("hit") end
function OnTimer(id) log("timer " .. id) end
function OnAnimEvent(name, ms) log("anim " .. name .. " " .. ms) end
function TakeCalls()
  local text = table.concat(calls, ",")
  calls = {}
  return text
end
AddToVFTable("OnTargetInMeleeRange", "Melee")
AddToVFTable("OnTargetMissed", "OnTargetMissed")
)";

class AISExternalTest : public LuaCharacterWorld
{
protected:
    /// An external script on c running source, its flags taken.
    std::unique_ptr<AISExternal> Script(Character* c, const char* source)
    {
        auto script = std::make_unique<AISExternal>("reporting", false);
        script->SetCharacter(c);
        StreamBuffer chunk;
        (void)chunk.write(source, static_cast<std::uint32_t>(std::strlen(source)));
        chunk.seek(0);
        const lua::Error error = script->GetInstance().loadFile(chunk);
        EXPECT_EQ(error.m_code, 0) << error.m_message;
        script->InitVCB();
        return script;
    }
    static std::string Calls(AISExternal& script)
    {
        lua::ReturnValues results;
        script.Call("TakeCalls", results);
        return results.size() == 1 ? results.at(0)->getString() : "?";
    }
};

TEST_F(AISExternalTest, EventsReachTheirLuaFunctionsByTheCallbackFlags)
{
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    Character* hero = Placed("hero", "KnightPlayerBase", {50, 0, 0});
    const std::unique_ptr<AISExternal> script = Script(goblin, REPORTING_FILE);
    EXPECT_EQ(script->GetCallbackFlags(),
              AISExternal::CB_TARGET_IN_MELEE_RANGE | AISDefault::CB_TARGET_MISSED);
    Character::AttackResult missed;
    missed.results = Character::RESULT_DODGE;
    Character::AttackResult hit;
    struct Case
    {
        const char* what;
        std::function<void()> event;
        const char* calls;
    };
    const Case cases[] = {
        {"a declared range", [&] { script->OnTargetInMeleeRange(); }, "melee"},
        {"an undeclared range: nothing", [&] { script->OnTargetInRangedRange(); }, ""},
        {"a friend without a declaration, although the function exists",
         [&] { script->OnFriendSpotted(hero); }, ""},
        {"an enemy, always", [&] { script->OnEnemySpotted(hero); }, "enemy table"},
        {"a neutral, always, though undefined", [&] { script->OnNeutralSpotted(hero); }, ""},
        {"an object's result: only the record",
         [&] { script->OnCombatResults(static_cast<GameObject*>(hero), &hit); },
         "results 1 userdata"},
        {"a dodge: missed", [&] { script->OnCombatResults(hero, goblin, &missed); }, "missed"},
        {"a hit, undeclared", [&] { script->OnCombatResults(hero, goblin, &hit); }, ""},
        {"a script timer", [&] { script->OnScriptTimer(5); }, "timer 5"},
        {"an animation event", [&] { script->OnAnimEvent("step_left"); }, "anim step_left 0"},
    };
    for (const Case& c : cases)
    {
        c.event();
        EXPECT_EQ(Calls(*script), c.calls) << c.what;
    }
}

TEST_F(AISExternalTest, AFailingRangeFunctionIsReportedAndTheBuiltInReactionRuns)
{
    testing_support::CapturingLogger logger;
    Character* goblin = Placed("goblin", "Goblin", {0, 0, 0});
    Character* hero = Placed("hero", "KnightPlayerBase", {50, 0, 0});
    const std::unique_ptr<AISExternal> script =
        Script(goblin,
               "function Melee() error('broken') end "
               "AddToVFTable('OnTargetInMeleeRange', 'Melee')");
    goblin->AI_SetTarget(hero, false);
    script->OnTargetInMeleeRange();
    script->OnTargetInMeleeRange();
    EXPECT_TRUE(goblin->SM_IsAttacking()) << "the default reaction to an enemy in reach";
    const std::string log = logger.text();
    EXPECT_NE(log.find("AI script reporting: Lua function OnTargetInMeleeRange failed"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("failed", log.find("failed") + 1), std::string::npos) << "once: " << log;
}

TEST_F(AISExternalTest, TheSampleCasterChangesStatesCastsAndWaitsOutItsCooldown)
{
    Character* hero = Placed("hero", "KnightPlayerBase", {0, 0, 0});
    Character* caster = Placed("caster_01", "Skeleton_Caster", {0, 500, 0});
    m_manager.HandleNoRoomObjects();
    auto* script = dynamic_cast<AISExternal*>(caster->AI_GetScript());
    ASSERT_NE(script, nullptr) << "the caster's AI is its Lua file";
    ASSERT_NE(script->GetCurrentStateName(), nullptr);
    EXPECT_STREQ(script->GetCurrentStateName(), "idle") << "its first state, set on init";
    CharAISkillScript* bolt = caster->AI_GetSkillScript(0);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetName(), "caster_bolt");

    // Frames until the caster has spotted the hero and cast; it then holds its bolt while the
    // cooldown runs, and casts again once it is over.
    std::vector<int> castFrames;
    std::string states;
    for (int frame = 0; frame < 120; ++frame)
    {
        Frame();
        if (caster->SM_IsUsingSkill())
        {
            castFrames.push_back(frame);
            caster->SM_SetIdleState(false);  // its cast animation ends at once
        }
        const char* state = script->GetCurrentStateName();
        if (state != nullptr && states.find(state) == std::string::npos)
        {
            states += std::string(states.empty() ? "" : ",") + state;
        }
    }
    EXPECT_EQ(caster->AI_GetTarget(), hero);
    EXPECT_EQ(states, "idle,cast") << "the hero stands within its range";
    ASSERT_GE(castFrames.size(), 2u) << "12 s: the bolt is cast again after its cooldown";
    for (std::size_t i = 1; i < castFrames.size(); ++i)
    {
        EXPECT_GE((castFrames[i] - castFrames[i - 1]) * static_cast<int>(FRAME_MS), 3000)
            << "never within the 3 s cooldown of the cast before";
    }
}

}  // namespace
