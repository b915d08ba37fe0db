// A game object's target list driven from its own Lua script, in the global and the method form:
// filters, sort modes, cones, centres placed by object or coordinates, saved result lists and the
// player list.
#include "Game/Objects/GameObject.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/StreamBuffer.h"
#include "support/CharacterRows.h"
#include "support/PhysicsWorld.h"
#include "support/SampleBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lua = sfc::script::lua;

namespace
{

class GameObjectLuaTargetListsTest : public PhysicsWorld
{
protected:
    GameObjectLuaTargetListsTest()
    {
        // The hero faces -y (yaw 0).
        m_hero = Place<EventCharacter>("hero", 0, 0, 100, 100);
        SetAIRow(*m_hero, SampleAI::PLAYER);
        m_hero->SetInVisibleZone(true);
        m_hero->SM_SetIdleState(false);
        m_players.RemoveAllPlayers();
        m_players.AddPlayer(m_hero);
        m_script.SetFolder("");
        m_hero->createBindings(m_script.GetBinder());
    }
    EventCharacter* Add(const char* name, float x, float y)
    {
        auto* character = Place<EventCharacter>(name, x, y, 100, 100);
        character->SetInVisibleZone(true);
        character->SM_SetIdleState(false);
        return character;
    }
    /// Runs body as a function of the hero's script; its results as text, space-separated.
    std::string Eval(const std::string& body)
    {
        const std::string chunk = "function Eval()\n" + body + "\nend";
        StreamBuffer buffer;
        (void)buffer.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
        const lua::Error loaded = m_script.GetInstance().loadFile(buffer);
        if (loaded.m_code != 0)
        {
            return "load: " + loaded.m_message;
        }
        lua::ReturnValues results;
        m_script.Call("Eval", results);
        if (results.m_error.m_code != 0)
        {
            return "error: " + results.m_error.m_message;
        }
        std::string text;
        for (const lua::Value& value : results.values())
        {
            text += (text.empty() ? "" : " ") + std::string(value.getString());
        }
        return text;
    }
    /// The names of the results, popped in order through the script.
    std::string Names()
    {
        return Eval(
            "local n = {}\n"
            "while not IsTargetListEmpty() do\n"
            "  local o = GetTargetListTop() table.insert(n, o:GetName()) PopTargetList()\n"
            "end\n"
            "return table.concat(n, ',')");
    }

    const SampleArrays m_arrays;
    EventCharacter* m_hero = nullptr;
    LuaScript m_script{false};
};

}  // namespace

TEST_F(GameObjectLuaTargetListsTest, SearchesSortAndReadTheTopThroughTheScript)
{
    Add("far", 0, -600);
    Add("near", 0, -200);
    Add("side", 300, 0);
    EXPECT_EQ(Eval("return type(GetTargetListTop()), IsTargetListEmpty()"), "userdata true")
        << "an empty list answers one value that is not nil";
    // The character list (every character but by the player bit, which walks the players),
    // closest first, all around.
    EXPECT_EQ(Eval("SetTargetListObjectFilter(2) SetTargetListCharacterFilter(127)\n"
                   "SetTargetListSorting(1) TargetListSearch(1000) return GetTargetListSize()"),
              "3");
    EXPECT_EQ(Eval("local o, d, a, c, w = GetTargetListTop() return o:GetName(), c, w"),
              "near true 0");
    EXPECT_EQ(Names(), "near,side,far");
    // A 90 degree cone keeps what is within 45 degrees of the facing.
    EXPECT_EQ(Eval("TargetListSearch(1000, 90) local _, _, a = GetTargetListTop()\n"
                   "return GetTargetListSize(), a"),
              "2 0");
    // Sorting empties the results; a rectangle search keeps the lane ahead.
    EXPECT_EQ(Eval("SetTargetListSorting(1) return GetTargetListSize()"), "0");
    EXPECT_EQ(Eval("TargetListSearchRect(1000, 100) return GetTargetListSize()"), "2");
    // Wrong arguments change nothing.
    EXPECT_EQ(Eval("TargetListSearch('far') SetTargetListSorting() return GetTargetListSize()"),
              "2");
}

TEST_F(GameObjectLuaTargetListsTest, CentresAndSourcesFollowTheArguments)
{
    EventCharacter* near = Add("near", 0, -200);
    Add("far", 0, -900);
    Add("side", 400, 0);
    ASSERT_EQ(Eval("SetTargetListObjectFilter(2) SetTargetListCharacterFilter(127)"
                   " SetTargetListSorting(1)"),
              "");
    // Around another object: far is 700 units from near, beyond a 300 radius.
    lua::Arguments other;
    other.add().setUserData(near);
    ASSERT_EQ(Eval("function Around(o) TargetListSearch(300, 360, o) end"), "");
    m_script.Call("Around", other);
    EXPECT_EQ(Names(), "near");
    // Relative to the facing: x to the side (up crossed with the facing), y ahead.
    EXPECT_EQ(Eval("TargetListSearch(200, 360, 0, 700, 0, true) return GetTargetListSize()"), "1");
    EXPECT_EQ(Names(), "far");
    EXPECT_EQ(Eval("TargetListSearch(200, 360, 400, 0, 0, true) return GetTargetListSize()"), "1");
    EXPECT_EQ(Names(), "side");
    EXPECT_EQ(Eval("TargetListSearch(200, 360, 0, -900, 0) return GetTargetListSize()"), "1")
        << "absolute coordinates";
    EXPECT_EQ(Names(), "far");

    // Saved results: under the default name, then searched again among them with true.
    EXPECT_EQ(Eval("TargetListSearch(500) TargetListBackup() TargetListSearch(2000, 360, true)\n"
                   "return GetTargetListSize()"),
              "2");
    EXPECT_EQ(Eval("TargetListSearch(2000, 360, 0, 0, 0, false, 'never')\n"
                   "return GetTargetListSize()"),
              "0")
        << "an unknown saved list is created empty";
    EXPECT_TRUE(near->IsLocked()) << "saved results hold their objects";
    // The player bit makes the searches walk the players only.
    EXPECT_EQ(Eval("SetTargetListCharacterFilter(128) TargetListSearch(2000)\n"
                   "return GetTargetListSize()"),
              "0")
        << "the hero is the reference and the only player";
    SetAIRow(*near, SampleAI::PLAYER);
    m_players.AddPlayer(near);
    EXPECT_EQ(Eval("TargetListSearch(2000) return GetTargetListSize()"), "1");
    m_hero->FlushTargetList();
}

TEST_F(GameObjectLuaTargetListsTest, MethodsActOnTheObjectCalled)
{
    EventCharacter* other = Add("other", 0, -200);
    Add("mark", 0, -400);
    lua::Arguments arguments;
    arguments.add().setUserData(other);
    ASSERT_EQ(Eval("function Probe(o)\n"
                   "  o:SetTargetListObjectFilter(2) o:SetTargetListCharacterFilter(127)\n"
                   "  o:TargetListSearch(1000) o:LOCK()\n"
                   "  return o:GetName(), o:GetTargetListSize(), GetTargetListSize()\n"
                   "end"),
              "");
    lua::ReturnValues results;
    m_script.Call("Probe", arguments, results);
    ASSERT_EQ(results.size(), 3u) << results.m_error.m_message;
    EXPECT_STREQ(results.at(0)->getString(), "other");
    EXPECT_EQ(results.at(1)->getNumber(), 2.0f) << "the hero and the mark around the other";
    EXPECT_EQ(results.at(2)->getNumber(), 0.0f) << "the hero's own list is untouched";
    EXPECT_TRUE(other->IsLocked());
    other->Unlock();
}

TEST_F(GameObjectLuaTargetListsTest, ARemovedTopReachesTheScriptAsNoObject)
{
    EventCharacter* near = Add("near", 0, -200);
    ASSERT_EQ(Eval("SetTargetListObjectFilter(2) SetTargetListCharacterFilter(127)\n"
                   "TargetListSearch(1000) return GetTargetListSize()"),
              "1");
    m_manager.Remove(ObjectHandle(near));
    EXPECT_EQ(Eval("return (pcall(function() return GetTargetListTop():GetName() end))"), "false")
        << "the freed object is never handed to the script";
}
