// The sample dungeon's object scripts acting on the world through the objects' Lua functions:
// the lever opens its gate, the barrel broken by the hero's blows spills its loot, the fire vent
// burns the hero, and the gong makes the skeleton king summon two guards at their places. The
// level loads from the sample bundle as the game loads it; the hero acts through a script of
// its own, as its AI script would.
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/StreamBuffer.h"
#include "support/BundleModels.h"
#include "support/BundleScripts.h"
#include "support/ItemDrops.h"
#include "support/SampleLevelWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace lua = sfc::script::lua;
using testing_support::ScopedDropPool;

namespace
{

class GameObjectLuaWorldTest : public SampleLevelWorld, protected BundleModels
{
protected:
    // Scripts look rows up by name through the application's design data.
    GameObjectLuaWorldTest() { Singleton<Application>::s_inst.m_dataArrays = &m_arrays.Loaded(); }
    ~GameObjectLuaWorldTest() override
    {
        // The level's nodes hang in the models' scene: the level goes first.
        m_loaded.reset();
        GSLevel::s_level = &m_level;
        ReleaseModels();
        ScopedDropPool::Pool().Flush();
        Singleton<Application>::s_inst.m_dataArrays = nullptr;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            CharAI::StepResetAvailableStep();
            m_loaded->UpdateRunning();
        }
    }
    /// Runs body in the hero's own script; its first result as text ("" for none).
    std::string HeroDoes(const std::string& body)
    {
        const std::string chunk = "function Act()\n" + body + "\nend";
        StreamBuffer buffer;
        (void)buffer.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        const lua::Error loaded = m_heroScript.GetInstance().loadFile(buffer);
        if (loaded.m_code != 0)
        {
            return "load: " + loaded.m_message;
        }
        lua::ReturnValues results;
        m_heroScript.Call("Act", results);
        return results.m_error.m_code != 0 ? "error: " + results.m_error.m_message
               : results.size() > 0        ? results.at(0)->getString()
                                           : "";
    }
    static int Stored(GameObject* object, const std::string& name)
    {
        LuaScript* script = object != nullptr ? object->GetExternalScript() : nullptr;
        return script != nullptr ? script->GetInt(name.c_str()) : -1;
    }

    const BundleScripts m_scripts;
    LuaScript m_heroScript{false};
};

}  // namespace

TEST_F(GameObjectLuaWorldTest, TheDungeonsObjectScriptsOpenBreakBurnAndSummon)
{
    UseModels();
    ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", ""));
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->createBindings(m_heroScript.GetBinder());
    Frames(2);

    // The lever opens the gate of the side vault.
    auto* gate = Named<Door>("Gate_Side_Vault");
    GameObject* lever = Named("lever_side_vault");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(gate->GetState(), Door::DOOR_CLOSED);
    lever->Interact(hero);
    Frames(2);
    Animate(2000);
    Frames(2);
    EXPECT_EQ(Stored(lever, "pulls"), 1);
    EXPECT_EQ(gate->GetState(), Door::DOOR_OPEN);

    // Three blows of the hero's spell roll break the barrel, which spills its loot.
    GameObject* barrel = Named("barrel_stairs");
    ASSERT_NE(barrel, nullptr);
    const std::size_t dropsBefore = ScopedDropPool::Active().size();
    for (int blow = 0; blow < 3; ++blow)
    {
        EXPECT_EQ(HeroDoes("return SpellCombatRoll(GetObjectByName('barrel_stairs'))"), "false")
            << blow;
    }
    Animate(2000);
    Frames(2);
    EXPECT_EQ(Stored(barrel, "broken_by:" + hero->GetName()), 1);
    EXPECT_GT(ScopedDropPool::Active().size(), dropsBefore) << "the barrel's loot lies around it";

    // Standing in the fire vent, the hero is burnt when it springs.
    GameObject* vent = Named("fire_vent_stairs");
    ASSERT_NE(vent, nullptr);
    const std::int32_t health = hero->PROPS_Get(PROP_HP);
    EXPECT_EQ(HeroDoes("SetPosition('fire_vent_stairs')"), "");
    Frames(3000 / static_cast<int>(FRAME_MS) + 10);
    EXPECT_GE(Stored(vent, "burned:" + hero->GetName()), 1);
    EXPECT_LT(hero->PROPS_Get(PROP_HP), health) << "the vent's script dealt its damage row";

    // The gong makes the king summon two guards, each at its spot.
    GameObject* gong = Named("throne_gong");
    ASSERT_NE(gong, nullptr);
    gong->Interact(hero);
    EXPECT_EQ(Stored(gong, "guards"), 2);
    std::vector<std::string> guards;
    for (Character* character : m_manager.GetCharacters())
    {
        if (character->m_summoned)
        {
            guards.push_back(std::to_string(std::lround(character->GetPosition().x)) + "," +
                             std::to_string(std::lround(character->GetPosition().y)));
        }
    }
    EXPECT_EQ(guards, (std::vector<std::string>{"-250,1400", "250,1400"}));
}
