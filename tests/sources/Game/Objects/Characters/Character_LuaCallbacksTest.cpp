// The character and game-object functions of Lua against one case table whose Lua side is a
// script compiled by the game's float luac: movement forms, range and cone, summon placement,
// target filters and sort orders, targets, masters and aggro, state bits and spot targeting,
// damage, traps and timers, buff defaults, properties and identity, in a world of characters
// standing on the open floor with the sample bundle's design data.
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/Scripts/LuaScript.h"
#include "GameTestPaths.h"
#include "Utils/Random.h"
#include "support/CharacterRows.h"
#include "support/PhysicsWorld.h"
#include "support/SampleBundle.h"
#include "support/ScopedAnimTable.h"

#include "Netlink/COnline.h"
#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lua = sfc::script::lua;

namespace
{

/// A character that writes the controller commands it receives into a shared log as
/// "<name> <command> <x>,<y>,<z>" or "<name> <command> <object name>".
class Mover : public EventCharacter
{
public:
    void Ctrl_MoveTo(const Point3D<float>& point) override { Log("MoveTo", point); }
    void Ctrl_MoveTo(GameObject* object) override { Log("MoveTo", object); }
    using EventCharacter::Ctrl_HeadTo;
    void Ctrl_HeadTo(const Point3D<float>& point) override { Log("HeadTo", point); }
    void Ctrl_WarpTo(const Point3D<float>& point) override { Log("WarpTo", point); }

    std::vector<std::string>* m_commands = nullptr;

private:
    void Log(const char* command, const Point3D<float>& point)
    {
        std::ostringstream text;
        text << GetName() << ' ' << command << ' ' << point.x << ',' << point.y << ',' << point.z;
        m_commands->push_back(text.str());
    }
    void Log(const char* command, const GameObject* object)
    {
        m_commands->push_back(GetName() + ' ' + command + ' ' +
                              (object != nullptr ? object->GetName() : "none"));
    }
};

std::unique_ptr<IStreamBase> OpenByPath(const char* path)
{
    return ReadWholeFile(ferrix::io::createReadFile(path));
}

class CharacterLuaCallbacksTest : public PhysicsWorld
{
protected:
    CharacterLuaCallbacksTest()
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_luaManager = &m_files;
        m_files.SetFileOpener(&OpenByPath);
        // The hero faces -y (yaw 0); a player of the players' side.
        m_hero = Add("hero", 0, 0, SampleFaction::PLAYERS);
        SetAIRow(*m_hero, SampleAI::PLAYER);
        SetFaction(*m_hero, SampleFaction::PLAYERS);
        Add("ahead", 0, -300, SampleFaction::MONSTERS);
        Mover* behind = Add("behind", 0, 500, SampleFaction::PLAYERS);
        SetAIRow(*behind, SampleAI::PLAYER);
        SetFaction(*behind, SampleFaction::PLAYERS);
        Add("side", 700, 0, SampleFaction::NEUTRAL);
        m_mark = Add("mark", 400, 200, SampleFaction::NEUTRAL);
        m_players.RemoveAllPlayers();
        m_players.AddPlayer(m_hero);
        m_players.AddPlayer(behind);
        m_hero->createBindings(m_script.GetBinder());
        m_script.SetFolder((std::string(LUA_FIXTURE_DIR) + "/").c_str());
        EXPECT_TRUE(m_script.Load("object_cases"));
    }
    ~CharacterLuaCallbacksTest() override
    {
        m_hero->PROPS_RemoveAllBuffs();
        m_hero->FlushTargetList();
        Singleton<Application>::s_inst.m_luaManager = nullptr;
    }
    Mover* Add(const char* name, float x, float y, std::int32_t faction)
    {
        auto* character = Place<Mover>(name, x, y, 100, 100);
        character->m_commands = &m_commands;
        SetFaction(*character, faction);
        character->SetInVisibleZone(true);
        character->SM_SetIdleState(false);
        return character;
    }

    /// What case name gave (as the fixture's RunCase shows it), then after "|" the controller
    /// commands it issued.
    std::string Run(const std::string& name, float number = 0.0f, GameObject* object = nullptr)
    {
        m_commands.clear();
        lua::Arguments arguments;
        arguments.add().setString(name.c_str());
        arguments.add().setNumber(number);
        arguments.add().setUserData(object != nullptr ? object : m_mark);
        lua::ReturnValues results;
        m_script.Call("RunCase", arguments, results);
        std::string text = results.m_error.m_code != 0 ? "error: " + results.m_error.m_message
                           : results.size() == 1       ? results.at(0)->getString()
                                                       : "no text";
        for (const std::string& command : m_commands)
        {
            text += "|" + command;
        }
        return text;
    }
    struct Case
    {
        std::string name;
        std::string expected;
    };
    void RunAll(const std::vector<Case>& cases, float number = 0.0f)
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(Run(c.name, number), c.expected) << c.name;
        }
    }

    const SampleArrays m_arrays;
    LuaManager m_files;
    LuaScript m_script{false};
    std::vector<std::string> m_commands;
    Mover* m_hero = nullptr;
    Mover* m_mark = nullptr;
};

}  // namespace

TEST_F(CharacterLuaCallbacksTest, MovementFormsIssueTheirControllerCommands)
{
    RunAll({
        {"MoveTo(5, nil, nil)", "|hero MoveTo 5,0,0"},
        {"MoveTo(1, 2)", ""},
        {"MoveTo()", ""},
        {"MoveTo(\"a\", \"b\", \"c\")", ""},
        {"MoveTo(10, 20, 30)", "|hero MoveTo 10,20,30"},
        // In the hero's frame: x to the side (up crossed with the facing -y is +x), y ahead.
        {"MoveTo(10, 20, 30, true)", "|hero MoveTo 10,-20,30"},
        {"MoveTo(10, 20, 30, false)", "|hero MoveTo 10,20,30"},
        {"MoveTo(mark)", "|hero MoveTo mark"},
        {"MoveTo(mark:GetID())", "|hero MoveTo mark"},
        {"MoveTo(\"mark\")", ""},
        {"HeadTo(mark)", "|hero MoveTo mark"},
        {"HeadTo(1, 2, 3)", "|hero HeadTo 1,2,3"},
        {"WarpTo(mark)", "|hero WarpTo 400,200,0"},
        {"WarpTo(0, 100, 0, true)", "|hero WarpTo 0,-100,0"},
        // 100 behind the mark, which faces -y too.
        {"WarpBehind(mark)", "|hero WarpTo 400,300,0"},
        {"Flee(mark)", ""},
        {"SetTarget(mark) Flee(1)", ""},
        {"SetTarget(mark) Flee(mark)", "|hero MoveTo -400,-200,0"},
        {"mark:MoveTo(0, 0, 0)", "|mark MoveTo 0,0,0"},
    });
}

TEST_F(CharacterLuaCallbacksTest, RangesAndConesMeasureFromTheObject)
{
    RunAll({
        {"IsInRange(ahead, 250)", "true"},
        {"IsInRange(ahead, 150)", "false"},
        {"IsInRange(\"ahead\", 250)", "true"},
        {"IsInRange(ahead, 250, 0.7)", "true"},
        {"IsInRange(behind, 250)", "false"},
        {"IsInRange(behind, 250, 0.7)", "false"},
        {"IsInRange(side, 250, 0.7)", "false"},
        {"IsInRange(\"nobody\", 250)", "false"},
        {"IsInRange(ahead)", ""},
        {"IsInRange(ahead, 250, \"x\")", ""},
        {"GetDistanceFrom(\"ahead\")", "90000"},
        {"GetDistanceFrom(\"nobody\")", "-1"},
        {"GetDistanceBetween(\"ahead\", \"behind\")", "640000"},
    });
    // Within range all around: the cone decides with three arguments only.
    m_hero->SetPosition({0, 200, 0}, true);
    RunAll({
        {"IsInRange(behind, 250)", "true"},
        {"IsInRange(behind, 250, 0.7)", "false"},
        {"IsInRange(behind, 250, 0.7, 1)", "true"},
    });
    m_hero->SetPosition({500, 0, 0}, true);
    RunAll({
        {"IsInRange(side, 250, 0.7)", "false"},
        {"IsInRange(side, 250, 0)", "true"},
    });
}

TEST_F(CharacterLuaCallbacksTest, SummonsComeWhereTheArgumentsPlaceThem)
{
    const auto skeleton =
        static_cast<float>(Arrays::GetMemberIDByString<Arrays::CharacterTable>("Skeleton"));
    RunAll(
        {
            {"Summon(row, false)", "0,0,0"},
            {"Summon(row, false, mark)", "400,200,0"},
            {"Summon(row, false, 100, 200, 0)", "100,200,0"},
            {"Summon(row, false, 100, 200, 0, true)", "100,-200,0"},
            // No floor there: the summon comes at the summoner.
            {"Summon(row, true, 500000, 0, 0)", "0,0,0"},
            // Two coordinates are no point: the summoner's place.
            {"Summon(row, false, 100, 200)", "0,0,0"},
            {"Summon(row)", ""},
            {"Summon(row, 1)", ""},
            {"Summon(100000, true)", ""},
            {"mark:Summon(row, false)", "400,200,0"},
        },
        skeleton);
    int summoned = 0;
    for (Character* character : m_manager.GetCharacters())
    {
        summoned += character->m_summoned ? 1 : 0;
    }
    EXPECT_EQ(summoned, 7) << "one character per placed summon, each marked as summoned";
}

TEST_F(CharacterLuaCallbacksTest, OnlineASummonTakesASummonedIdAndFollowsItsSummonersDriver)
{
    const auto skeleton =
        static_cast<float>(Arrays::GetMemberIDByString<Arrays::CharacterTable>("Skeleton"));
    constexpr int DRIVER = 2;
    m_mark->m_senderPeer = DRIVER;
    GetOnline()->m_isOnlineGame = true;
    const std::string place = Run("mark:Summon(row, false)", skeleton);
    GetOnline()->m_isOnlineGame = false;
    m_mark->m_senderPeer = -1;
    EXPECT_EQ(place, "400,200,0");
    Character* summon = nullptr;
    for (Character* character : m_manager.GetCharacters())
    {
        summon = character->m_summoned ? character : summon;
    }
    ASSERT_NE(summon, nullptr);
    EXPECT_GE(summon->m_networkId, 10001) << "from the range of characters made in play";
    EXPECT_EQ(summon->m_senderPeer, DRIVER);
    EXPECT_TRUE(summon->IsRemotelyUpdated());
}

TEST_F(CharacterLuaCallbacksTest, GetRandStaysInItsRangeAndOnlineContinuesTheObjectsSequence)
{
    for (const std::uint32_t seed : {0u, 1u, 12345u, 0x7fffffffu, 0xfffffffeu, 0xffffffffu})
    {
        Random::s_seed = seed;
        EXPECT_EQ(Run("GetRand(3, 7) lowest and highest of 400"), "3,6") << "seed " << seed;
    }

    // Online the draws of one object follow its synchronised seed alone: two peers' copies of
    // the object draw the same values whatever else was drawn in between, and each call goes
    // on from the last.
    GetOnline()->m_isOnlineGame = true;
    const auto draws = [&](std::uint32_t unrelated)
    {
        m_mark->m_syncedSeed = 77;
        Random::s_seed = unrelated;
        return Run("mark:GetRand(1000) three times");
    };
    const std::string first = draws(1);
    const std::string second = draws(999);
    const std::uint32_t after = m_mark->m_syncedSeed;
    GetOnline()->m_isOnlineGame = false;
    EXPECT_EQ(first, second);
    EXPECT_NE(after, 77u) << "the object's sequence moved on";
    std::istringstream values(first);
    std::string one;
    std::string two;
    std::getline(values, one, ',');
    std::getline(values, two, ',');
    EXPECT_NE(one, two) << first << ": each call continues the sequence";
}

TEST_F(CharacterLuaCallbacksTest, TargetFiltersAndSortOrdersChooseAndOrderTheResults)
{
    RunAll({
        {"every character, closest", "ahead mark behind side"},
        {"every bit: the players only", "behind"},
        {"enemies, closest", "ahead"},
        {"neutral, closest", "mark side"},
        {"friends, closest", "behind"},
        {"enemies and friends, closest", "ahead behind"},
        {"players", "behind"},
        {"every character, frontal", "ahead side mark behind"},
        {"every character, 90 degree cone", "ahead"},
        {"no character, no object", ""},
        {"enemies within 500", "ahead"},
    });
}

TEST_F(CharacterLuaCallbacksTest, BuffsTakeTheirDefaultsAndSheetsAreCheckedIds)
{
    const std::int32_t row = 1;
    struct BuffCase
    {
        std::string name;
        std::size_t instances;
        bool expires;
        std::string buffName;
    };
    const std::vector<BuffCase> cases = {
        {"CreateBuff(row)", 1, false, ""},
        {"CreateBuff(row) twice", 1, false, ""},
        {"CreateBuff(row, 5000, true) x3", 3, true, ""},
        {"CreateBuff(row, 5000, false) x2", 1, true, ""},
        {"CreateBuff(row, 0, 3) x4", 3, false, ""},
        {"CreateBuff(row, \"x\", nil, \"y\", effects, \"named\")", 1, false, "named"},
    };
    for (const BuffCase& c : cases)
    {
        m_hero->PROPS_RemoveAllBuffs();
        EXPECT_EQ(Run(c.name, static_cast<float>(row)), "userdata") << c.name;
        const auto entry = m_hero->GetBuffs().find(row);
        ASSERT_NE(entry, m_hero->GetBuffs().end()) << c.name;
        EXPECT_EQ(entry->second.instances.size(), c.instances) << c.name;
        EXPECT_EQ(entry->second.instances.front()->timerID != CharTimers::INVALID_TIMER, c.expires)
            << c.name;
        EXPECT_EQ(entry->second.instances.front()->level, 0u) << c.name;
        EXPECT_EQ(entry->second.name, c.buffName) << c.name;
        EXPECT_EQ(entry->second.effect, nullptr) << c.name;
    }
    m_hero->PROPS_RemoveAllBuffs();
    RunAll({{"CreateBuff(classes)", ""}, {"CreateBuff(\"1\")", ""}},
           static_cast<float>(Arrays::ClassTable::size));
    EXPECT_TRUE(m_hero->GetBuffs().empty());
    RunAll(
        {
            {"GetBuffProp on a live sheet", std::to_string(CharProperties::GetDefaults()[46])},
            {"GetBuffProp on a removed sheet", ""},
            {"GetBuffProp on an object id", ""},
        },
        static_cast<float>(row));
}

TEST_F(CharacterLuaCallbacksTest, PropertiesHealthAndIdentityAnswerOrGiveNothing)
{
    RunAll({
        {"SetProp(36, 2560) GetProp(36)", "2560"},
        {"GetProp(224)", ""},
        {"SetProp(224, 0)", ""},
        {"IsConnected()", "true"},
        {"mark:IsConnected()", "false"},
        {"GetDamageBonus()", ""},
        {"GetDamageBonus(1)", "0"},
        {"GetRand(0)", "0"},
        {"GetRand(3, 7)", "true"},
        {"GetRand(\"x\")", ""},
    });
}

TEST_F(CharacterLuaCallbacksTest, HealthComesInWholeUnitsAndNeverDividesByZero)
{
    // Health and its maximum as values of their own, written as they stand.
    const ScopedRowValue health(1, 36, CharProperties::TYPE_CURRENT);
    const ScopedRowValue maximum(1, 38, CharProperties::TYPE_CURRENT);
    struct HealthCase
    {
        std::int32_t health;
        float maximum;
        std::string expected;
    };
    const std::vector<HealthCase> cases = {
        {2560, 2560, "10,10,100"},
        // 25500 / 10 = 2550, shifted right by 8.
        {255, 2560, "0,10,9"},
        {1280, 2560 + 128, "5,10,50"},
        // A maximum below one whole unit, or none: no result.
        {100, 200, ""},
        {0, 0, ""},
    };
    for (const HealthCase& c : cases)
    {
        m_hero->PROPS_Set(36, c.health);
        EXPECT_EQ(Run("SetProp(38, max) GetPropHP()", c.maximum), c.expected) << c.maximum;
    }
}

TEST_F(CharacterLuaCallbacksTest, ScriptedAnimationsRotateOverTheReservedTemplateRows)
{
    // Rows 15 to 19 of two steps, 20 to 24 of one.
    std::vector<ScopedAnimTable::Template> rows(25, {0, 0, {{1}}});
    for (int row = 15; row < 20; ++row)
    {
        rows[static_cast<std::size_t>(row)].steps = {{1}, {1}};
    }
    const ScopedAnimTable table(rows);
    Character::s_animSlot = 0;
    auto written = [](int row) { return Arrays::AnimTable::members[row].Steps[0].Anim; };
    const auto outside = static_cast<float>(Arrays::AnimDict::size);
    struct AnimCase
    {
        const char* name;
        float row;
        int first;
        int follow;
        std::int32_t expected;
        std::int32_t expectedFollow;
    };
    const AnimCase cases[] = {
        {"PlayAnim(n)", 3, 16, 21, 3, -1},
        {"PlayAnim(n, 7, true)", 4, 17, 22, 4, 7},
        // A row outside the dictionary neither plays nor takes a slot.
        {"PlayAnim(n)", outside, 18, 23, 1, 1},
        {"PlayAnim(n)", 5, 18, 23, 5, -1},
        {"PlayAnim(n)", 6, 19, 24, 6, -1},
        {"PlayAnim(n)", 8, 15, 20, 8, -1},
    };
    for (const AnimCase& c : cases)
    {
        EXPECT_EQ(Run(c.name, c.row), "") << c.row;
        EXPECT_EQ(written(c.first), c.expected) << c.row;
        EXPECT_EQ(written(c.follow), c.expectedFollow) << c.row;
    }
    EXPECT_EQ(m_hero->SM_GetState(), CharStateMachine::STATE_ANIM);
}

TEST_F(CharacterLuaCallbacksTest, TargetsMastersAndAggroTakeOnlyLiveCharacters)
{
    Mover* victim = Add("victim", -400, 0, SampleFaction::MONSTERS);
    EXPECT_EQ(Run("Keep(mark)", 0, victim), "");
    RunAll({
        {"HasTarget(), GetTarget()", "false,nil"},
        {"TargetInMeleeRange()", "false"},
        {"LookAtTarget()", ""},
        {"Attack()", ""},
        {"SetTarget(\"mark\")", ""},
        {"SetTarget(nil)", ""},
        {"HasTarget(), GetTarget()", "false,nil"},
        {"SetTarget(mark:GetID())", ""},
        {"HasTarget(), GetTarget()", "true,mark"},
        {"ClearTarget()", ""},
        {"HasTarget(), GetTarget()", "false,nil"},
        {"SetTarget(mark)", ""},
        {"HasTarget(), GetTarget()", "true,mark"},
        // A method answers for the object it is called on.
        {"mark:HasTarget(), mark:GetTarget()", "false,nil"},
        {"mark:SetTarget(GetSelf())", ""},
        {"mark:HasTarget(), mark:GetTarget()", "true,hero"},
        {"HasMaster(), GetMaster(), IsMasterHostPlayer()", "false,nil,false"},
        {"SetMaster(1)", ""},
        {"HasMaster(), GetMaster(), IsMasterHostPlayer()", "false,nil,false"},
        {"SetMaster(mark)", ""},
        {"HasMaster(), GetMaster(), IsMasterHostPlayer()", "true,mark,false"},
        {"ClearMaster()", ""},
        {"HasMaster(), GetMaster(), IsMasterHostPlayer()", "false,nil,false"},
        {"mark:SetMaster(GetSelf())", ""},
        {"mark:IsMasterHostPlayer()", "true"},
        {"mark:ClearMaster()", ""},
        {"mark:IsMasterHostPlayer()", "false"},
        {"mark:HasAggro()", "false"},
        {"mark:AddAggro(GetSelf())", ""},
        {"mark:AddAggro(GetSelf(), \"5\")", ""},
        {"mark:HasAggro()", "false"},
        {"mark:AddAggro(GetSelf(), 5)", ""},
        {"mark:HasAggro()", "true"},
        {"mark:ClearAggro()", ""},
        {"mark:HasAggro()", "true"},
        {"mark:ClearAggro(GetSelf())", ""},
        {"mark:HasAggro()", "false"},
        {"ClearTarget()", ""},
    });

    // A character gone from the level is no value to act on, though the script still holds it.
    m_manager.Remove(victim->GetHandle());
    RunAll({
        {"SetTarget(kept)", ""},
        {"HasTarget(), GetTarget()", "false,nil"},
        {"SetMaster(kept)", ""},
        {"HasMaster(), GetMaster(), IsMasterHostPlayer()", "false,nil,false"},
        {"mark:AddAggro(kept, 5)", ""},
        {"mark:HasAggro()", "false"},
        {"SetPosition(kept)", "0,0,0"},
    });
}

TEST_F(CharacterLuaCallbacksTest, IdentityStateBitsAndSpotTargetingFollowTheirArguments)
{
    RunAll({
        {"GetSelf(), IsDoor(), IsDecor(), IsCharacter()", "hero,false,false,true"},
        {"SetPosition(1, 2)", "0,0,0"},
        {"SetPosition(1, 2, 3, 4)", "0,0,0"},
        {"SetPosition(\"nobody\")", "0,0,0"},
        {"SetPosition(mark)", "400,200,0"},
    });
    m_hero->SetPosition({0, 0, 0}, true);

    constexpr std::uint32_t ROTATION_LOCK = 1u << 14;
    constexpr std::uint32_t SKILL_BREAK = 1u << 16;
    struct BitCase
    {
        const char* name;
        std::uint32_t bits;
        bool targetable;
    };
    const BitCase bitCases[] = {
        {"AllowSkillBreak(false)", SKILL_BREAK, true},
        {"AllowSkillBreak(0)", SKILL_BREAK, true},
        {"AllowRotation(false)", SKILL_BREAK | ROTATION_LOCK, true},
        {"AllowSkillBreak(true)", ROTATION_LOCK, true},
        {"AllowCharacterRotDuringSkill(true)", 0, true},
        {"SetIsTargetable(false)", 0, false},
        {"SetIsTargetable(0)", 0, false},
        {"SetIsActorTargetable(true)", 0, true},
    };
    for (const BitCase& c : bitCases)
    {
        EXPECT_EQ(Run(c.name), "") << c.name;
        EXPECT_EQ(m_hero->SM_GetCurrentStateFlags() & (ROTATION_LOCK | SKILL_BREAK), c.bits)
            << c.name;
        EXPECT_EQ(m_hero->m_targetable, c.targetable) << c.name;
    }

    struct SpotCase
    {
        const char* name;
        float row;
        bool enabled;
        std::uint16_t index;
        const char* target;
    };
    const auto outside = static_cast<float>(Arrays::AnimatedEffectTable::size);
    const SpotCase spotCases[] = {
        {"EnableSpotTargeting(true, n)", outside, false, 0xFFFF, "0,0,0"},
        {"EnableSpotTargeting(1, n)", 0, false, 0xFFFF, "0,0,0"},
        {"EnableSpotTargeting(true, n, mark)", 0, true, 0, "400,200,0"},
        {"EnableSpotTargeting(true, n)", outside, true, 0, "400,200,0"},
        {"EnableSpotTargeting(false)", 0, false, 0xFFFF, "400,200,0"},
        {"EnableSpotTargeting(true, n)", 0, true, 0, "0,0,0"},
    };
    for (const SpotCase& c : spotCases)
    {
        EXPECT_EQ(Run(c.name, c.row), "") << c.name;
        EXPECT_EQ(m_hero->m_spotTargeting, c.enabled) << c.name;
        EXPECT_EQ(m_hero->m_spotTargetIndex, c.index) << c.name;
        EXPECT_EQ(Run("GetSpotTarget()"), c.target) << c.name;
    }
}

TEST_F(CharacterLuaCallbacksTest, DamageTrapsAndTimersComeOnlyFromWholeArguments)
{
    const auto fire =
        static_cast<float>(Arrays::GetMemberIDByString<Arrays::GameObjectDamager>("Fire"));
    const std::int32_t before = m_mark->PROPS_Get(36);
    const std::string dealt = Run("DealDamages(mark, n, 0)", fire);
    EXPECT_EQ(dealt, std::to_string(before - m_mark->PROPS_Get(36))) << "the damage taken, raw";
    RunAll(
        {
            {"DealDamages(mark, n)", ""},
            {"DealDamages(\"mark\", n, 0)", ""},
            {"DealDamages(nil, n, 0)", ""},
        },
        fire);
    const auto damagers = static_cast<float>(Arrays::GameObjectDamager::size);
    RunAll({{"DealDamages(mark, n, 0)", ""}, {"SummonTriggerTrap(0, n)", ""}}, damagers);
    EXPECT_EQ(Run("SummonTimerTrap(n, 0)", static_cast<float>(Arrays::TimerTraps::size)), "");
    RunAll({
        {"SummonTimerTrap(0, 0, mark)", "400,200,0"},
        {"SummonTriggerTrap(0, 0, 100, 200, 0)", "100,200,0"},
        {"SummonTimerTrap(0)", ""},
    });
    RunAll({{"StartTimer(n)", "number"}, {"StartTimer(\"x\")", ""}, {"StartTimer()", ""}}, 1000);
}

TEST_F(CharacterLuaCallbacksTest, LevelsAndStunsTakeOnlyNumbers)
{
    constexpr std::int32_t HP = 36;
    // Levels in 24.8 units, at most level 100; a level refills health.
    RunAll({{"SetLevel(n), GetProp(19)", "25600"}}, 30000);
    m_hero->PROPS_Set(HP, 1);
    RunAll({{"SetLevel(\"x\")", ""}});
    EXPECT_EQ(m_hero->PROPS_Get(HP), 1) << "a refused level refills nothing";
    RunAll({{"SetLevel(n), GetProp(19)", "2560"}}, 2560);
    EXPECT_GT(m_hero->PROPS_Get(HP), 1);
    RunAll({{"SetStunState(\"x\"), GetState()", std::to_string(CharStateMachine::STATE_IDLE)}});
    RunAll({{"SetStunState(n), GetState()", std::to_string(CharStateMachine::STATE_STUNNED)}},
           1000);
}
