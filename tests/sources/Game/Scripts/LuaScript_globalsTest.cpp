// The global functions of Lua scripts against one case table whose Lua side is a script compiled
// by the game's float luac: each case runs in a world with the sample bundle's design data, a
// running level with its objects and players, the global level scripts and the sound manager.
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/LuaManager.h"
#include "Game/Scripts/LuaScript.h"
#include "Game/Scripts/ScriptFile.h"
#include "Game/Scripts/ScriptManager.h"
#include "GameTestPaths.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"
#include "support/SoundOutput.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lua = sfc::script::lua;

namespace
{

/// Opens a file by its full path (the fixture's folder is set by the test, not by a script).
std::unique_ptr<IStreamBase> OpenByPath(const char* path)
{
    return ReadWholeFile(ferrix::io::createReadFile(path));
}

/// Loads a compiled level-script set of the bundle into the script manager.
bool LoadScriptSet(const char* set, bool global)
{
    const std::string base = std::string("data/pydata/") + set;
    std::unique_ptr<IStreamBase> scripts = OpenBundleFile((base + "_pyscripts.bin").c_str());
    std::unique_ptr<IStreamBase> names = OpenBundleFile((base + "_pyscriptnames.bin").c_str());
    ScriptFile file;
    return scripts && names && file.readScripts(scripts.get(), set) &&
           file.readNames(names.get(), set) && ScriptManager::s_inst.LoadScripts(file, global, set);
}

class LuaGlobalsTest : public ObjectWorld
{
protected:
    LuaGlobalsTest()
    {
        Application& app = Singleton<Application>::s_inst;
        m_constants.SetResourceOpener(&OpenBundleFile);
        while (!m_constants.Load())
        {
        }
        m_arrays.SetResourceOpener(&OpenBundleFile);
        while (!m_arrays.Load())
        {
        }
        app.m_constants = &m_constants;
        app.m_dataArrays = &m_arrays;
        app.m_luaManager = &m_files;
        m_files.SetFileOpener(&OpenByPath);
        ScriptManager::s_inst.Flush();
        EXPECT_TRUE(LoadScriptSet("scripts", true));
        m_script.SetFolder((std::string(LUA_FIXTURE_DIR) + "/").c_str());
        EXPECT_TRUE(m_script.Load("globals_cases"));
    }
    ~LuaGlobalsTest() override
    {
        ScriptManager::s_inst.Flush();
        Application& app = Singleton<Application>::s_inst;
        app.m_constants = nullptr;
        app.m_dataArrays = nullptr;
        app.m_luaManager = nullptr;
    }

    /// What the Lua case name gave, as the fixture's RunCase shows it.
    std::string Run(const std::string& name)
    {
        lua::Arguments arguments;
        arguments.add().setString(name.c_str());
        lua::ReturnValues results;
        m_script.Call("RunCase", arguments, results);
        return results.m_error.m_code != 0 ? "error: " + results.m_error.m_message
               : results.size() == 1       ? results.at(0)->getString()
                                           : "no text";
    }
    struct Case
    {
        std::string name;
        std::string expected;
    };
    void RunAll(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(Run(c.name), c.expected) << c.name;
        }
    }

    PyDataConstants m_constants{nullptr};
    PyDataArrays m_arrays{nullptr};
    LuaManager m_files;
    LuaScript m_script{false};
};

std::string Row(const char* sound)
{
    return std::to_string(Arrays::GetMemberIDByString<Arrays::Sounds>(sound));
}

}  // namespace

TEST_F(LuaGlobalsTest, ArithmeticBitsAndLookupsAnswerOrGiveNothing)
{
    RunAll({
        {"ToFixed(2)", "512"},
        {"ToFixed(1.5)", "256"},
        {"ToFixed(-1)", "-256"},
        {"ToFixed()", ""},
        {"FromFixed(384)", "1,1.5"},
        {"FromFixed(-1)", "-1,-0.00390625"},
        {"MulFixed(512, 768)", "1536"},
        {"MulFixed(512)", ""},
        {"DivFixed(1536, 512)", "768"},
        {"DivFixed(1536, 255)", ""},
        {"DivFixed(min, -256)", ""},
        {"BitAnd(12, 10)", "8"},
        {"BitAnd(12)", ""},
        {"BitAnd(12, \"a\")", ""},
        {"BitOr(12, 10, 1)", "15"},
        {"BitXOr(12, 10)", "6"},
        {"BitXOr(12, 10, 1)", ""},
        {"BitNot(0)", "-1"},
        {"BitNot(0, 1)", ""},
        {"BitNot(\"0\")", ""},
        {"Trace(\"x\")", ""},
        {"GetPyCst(\"DropVisual\", \"Potion\")", "2"},
        {"GetPyCst(\"DropVisual\")", ""},
        {"GetPyOID(\"Sounds\", \"music_combat\")", Row("music_combat")},
        {"GetPyStruct(\"Sounds\", \"music_combat\")", Row("music_combat")},
        {"GetPyOID(\"Sounds\", \"nothing\")", "-1"},
        {"GetPyOID(\"Sounds\", 3)", ""},
    });
}

TEST_F(LuaGlobalsTest, RandomNumbersDrawFromTheGamesSequence)
{
    struct RandomCase
    {
        const char* name;
        const char* expected;
        std::uint32_t seedAfter;
        std::uint32_t draws;
    };
    // From seed 0 the sequence's next value is 177149.
    for (const RandomCase& c :
         {RandomCase{"Rand(3, 3)", "3", 0, 1}, RandomCase{"Rand(1, 7)", "6", 177149, 1},
          RandomCase{"Rand(7, 1)", "177156", 177149, 1}, RandomCase{"Rand(1)", "", 0, 0},
          RandomCase{"RandF(0, 1)", "0", 177149, 1},
          RandomCase{"RandF(0.5, 3.7)", "2.5", 177149, 1}})
    {
        Random::s_seed = 0;
        const std::uint32_t before = Random::s_debugRandomCounters[0];
        EXPECT_EQ(Run(c.name), c.expected) << c.name;
        EXPECT_EQ(Random::s_seed, c.seedAfter) << c.name;
        EXPECT_EQ(Random::s_debugRandomCounters[0] - before, c.draws) << c.name;
    }
}

TEST_F(LuaGlobalsTest, PlayersLevelAndObjectsComeFromTheRunningGame)
{
    RunAll({{"GetHostPlayer()", "nil"},
            {"OnTargetDied(GetHostPlayer())", "false"},
            {"GetCurrentLevelRange()", "-1,-1"}});
    auto* hero = Make<Character>("Character", "hero");
    ASSERT_NE(hero, nullptr);
    m_players.GetLocalPlayer(0, false).m_character = hero;
    // The level the host's record holds (its save's, or what its device published).
    ASSERT_TRUE(m_players.GetLocalPlayer(0, false).m_level.SetValue(7));
    m_level.m_levelIndex = Level::FindLevelRow("data/scene/dungeon_crypt.mlx");
    m_level.m_difficulty = 2;
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_NE(Make("Decor", ("decor" + std::to_string(i)).c_str()), nullptr);
    }
    RunAll({
        {"GetNumPlayers()", "1"},
        {"GetHostPlayer()", "object:hero"},
        {"GetHostPlayerLevel()", "7"},
        {"GetHostPlayerDifficulty()", "2"},
        {"GetCurrentLevelRange()", "2,6"},
        {"GetCurrentLevelRange(\"x\")", "2,6"},
        {"GetCurrentLevelRange(1)", "11,16"},
        {"GetCurrentLevelRange(2)", "21,26"},
        {"GetCurrentLevelRange(3)", ""},
        {"GetGameObjectsByType(\"Decor\")", "15"},
        {"GetGameObjectsByType(\"Decor\", 10)", "10"},
        {"GetGameObjectsByType(\"Decor\", 19)", "object:decor19"},
        {"GetGameObjectsByType(\"decor\")", ""},
        {"GetGameObjectsByType(1)", ""},
        {"OnTargetDied(GetHostPlayer())", "true"},
        {"OnTargetDied(GetHostPlayer():GetID())", "true"},
        {"OnTargetDied(nil)", "false"},
        {"OnTargetDied()", ""},
        {"GetGameScript()", "\"\""},
    });
    for (const auto& [name, gameType] :
         std::vector<std::pair<const char*, std::uint32_t>>{{"SetGameType(2)", 2},
                                                            {"SetGameType(4)", 2},
                                                            {"SetGameType(\"1\")", 2},
                                                            {"SetGameType(-3)", 0}})
    {
        EXPECT_EQ(Run(name), "") << name;
        EXPECT_EQ(m_level.GetGameType(), gameType) << name;
    }
    GSLevel::s_level = nullptr;
    RunAll({{"GetHostPlayerDifficulty()", "0"}, {"GetGameScript()", ""}});
}

TEST_F(LuaGlobalsTest, LevelScriptsStartByNameOnce)
{
    const int save = ScriptManager::s_inst.GetIDFromName("Save", true);
    ASSERT_GE(save, 0);
    EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(save));
    EXPECT_EQ(Run("CallPyScript(\"Save\")"), "");
    EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(save));
    EXPECT_EQ(Run("CallPyScript(\"NoSuchScript\")"), "");
}

TEST_F(LuaGlobalsTest, ObjectsKeptPastTheirLifeNameNothing)
{
    for (const char* name : {"a", "b"})
    {
        ASSERT_NE(Make("Decor", name), nullptr);
    }
    auto* hero = Make<Character>("Character", "hero");
    m_players.GetLocalPlayer(0, false).m_character = hero;
    EXPECT_EQ(Run("Keep(\"Decor\", 0)"), "object:a");
    EXPECT_EQ(Run("KEPT:GetName()"), "\"a\"");
    EXPECT_EQ(Run("Forged:GetName()"), "") << "a number in _this names nothing";
    EXPECT_EQ(Run("Bare:GetName()"), "") << "a method without _this never runs";
    m_manager.Remove(m_manager.GetObjectByName("a", -1, false));
    EXPECT_EQ(Run("KEPT:GetName()"), "") << "the id of a removed object names nothing";
    m_players.GetLocalPlayer(0, false).m_character = nullptr;
    EXPECT_EQ(Run("OnTargetDied(KEPT)"), "false");
}

TEST_F(LuaGlobalsTest, MusicAndSoundsPlayRowsNamedInTheSoundsTable)
{
    SoundOutput output;
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    ASSERT_NE(sounds, nullptr);
    const std::int32_t combat = Arrays::GetMemberIDByString<Arrays::Sounds>("music_combat");
    EXPECT_EQ(Run("PlayMusic(\"music_combat\")"), "");
    EXPECT_EQ(sounds->GetCurrentMusic(), -1) << "without a fade the call does nothing";
    EXPECT_EQ(Run("PlayMusic(\"music_combat\", 0)"), "");
    EXPECT_EQ(sounds->GetCurrentMusic(), combat);
    EXPECT_EQ(Run("PlaySound(\"ui_click\", false, 0)"), "");
    EXPECT_EQ(Run("StopSound(\"ui_click\")"), "");
    EXPECT_EQ(sounds->GetCurrentMusic(), combat);
    // The stop-music flag stops the music even when the name names no sound.
    EXPECT_EQ(Run("PlaySound(\"nothing\", false, 0, true)"), "");
    EXPECT_EQ(sounds->GetCurrentMusic(), -1);
    EXPECT_EQ(sounds->GetPreviousMusic(), combat);
}
