// The text natives over a small text sheet: lookups by id and by symbolic name with the local
// player's name put in, the missing cases, and texts formatted with the values of an Array.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/Text/StringManager.h"
#include "Data/Text/TextSheetFixture.h"
#include "Data/Text/VarArgs.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "Utils/Singleton.h"
#include "support/NativeCalls.h"

#include "ferrix/io/IReadFile.h"
#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

class NativeCommandsTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strings.SetResourceOpener(
            [](const char* path) -> std::unique_ptr<IStreamBase>
            {
                const std::string fullPath = std::string(NATIVE_FIXTURE_DIR) + "/" + path;
                return ReadWholeFile(ferrix::io::createReadFile(fullPath.c_str()));
            });
        (void)m_strings.switchPack(0, false);
        Singleton<Application>::s_inst.m_stringManager = &m_strings;
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
    }
    void TearDown() override
    {
        Singleton<Application>::s_inst.m_stringManager = nullptr;
        Singleton<Application>::s_inst.m_playerManager = nullptr;
        quire::clear_standard_method_map();
    }

    std::string Call(const char* name, const std::vector<quire::as_value>& args)
    {
        const quire::as_value result = CallNative(m_env, name, args);
        EXPECT_TRUE(result.is_string()) << name;
        return result.to_string();
    }
    /// An Array of the values.
    quire::as_value List(const std::vector<quire::as_value>& values)
    {
        quire::as_array* list = new quire::as_array(m_player.get());
        for (const quire::as_value& value : values)
        {
            list->push(value);
        }
        return quire::as_value(list);
    }

    FixtureSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
};

TEST_F(NativeCommandsTextTest, PlainLookupsFormatTheTextAndPutThePlayersNameIn)
{
    const int hail = StringManager::MakeStringId(0, 0);
    PlayerManager players;
    Character hero;
    PlayerSavegame save;
    hero.m_playerSavegame = &save;
    Singleton<Application>::s_inst.m_playerManager = &players;
    // No local character yet: the token stays.
    EXPECT_EQ(Call("NativeGetStringFromID", {hail}), "Hail, $player!");
    players.GetLocalPlayer(0, false).m_character = &hero;
    hero.SG_SetPlayerName("Ayla");

    struct Case
    {
        const char* native;
        quire::as_value argument;
        const char* expected;
    };
    const Case cases[] = {
        {"NativeGetStringFromID", hail, "Hail, Ayla!"},
        {"NativeGetStringFromID", hail + 0.9, "Hail, Ayla!"},
        {"NativeGetStringFromID", -1, "notfound"},
        {"NativeGetStringFromID", quire::as_value(), "Hail, Ayla!"},  // NaN reads as id 0
        {"NativeGetStringFromSymbol", "MENU_HAIL", "Hail, Ayla!"},
        {"NativeGetStringFromSymbol", "menu_hail", "Hail, Ayla!"},
        {"NativeGetStringFromSymbol", "MENU_NONE", "notfound"},
        {"NativeGetStringFromSymbol", hail, "notfound"},  // a number is no name
        // An escape that needs a value gets none and prints nothing.
        {"NativeGetStringFromSymbol", "MENU_GOLD", "Gold: "},
    };
    for (const Case& c : cases)
    {
        quire::qu_string text;
        EXPECT_EQ(Call(c.native, {c.argument}), c.expected)
            << c.native << " " << c.argument.to_string(&text).c_str();
    }
    std::string lines;
    (void)m_strings.parseEx(lines, "Up^nDown", VarArgs());
    EXPECT_NE(lines, "Up^nDown") << "the new line escape takes effect";
    EXPECT_EQ(Call("NativeGetStringFromSymbol", {"MENU_LINES"}), lines);
}

TEST_F(NativeCommandsTextTest, AParsedTextTakesItsValuesFromTheArrayInOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<quire::as_value> values;
        const char* expected;
    };
    const Case cases[] = {
        {"MENU_GOLD", {3.7}, "Gold: 3"},
        {"MENU_GOLD", {-3.7}, "Gold: -3"},
        {"MENU_FROM", {"abc"}, "From abc"},
        {"MENU_FROM", {2.5}, "From 2.5"},  // a number's ActionScript text
        {"menu_both", {7, "x"}, "7 and x"},
        {"MENU_BOTH", {7}, "7 and "},                // fewer values than escapes
        {"MENU_BOTH", {7, "x", "y", 9}, "7 and x"},  // more values than escapes
        {"MENU_BOTH", {}, " and "},
        {"MENU_BOTH", {nan, true}, "0 and "},  // neither a number nor a text: 0 and no text
        {"MENU_NONE", {1}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call("NativeGetParsedString", {c.name, List(c.values)}), c.expected);
    }
    // A second argument that is no Array formats with no values; "$player" stays.
    EXPECT_EQ(Call("NativeGetParsedString", {"MENU_BOTH", 5}), " and ");
    EXPECT_EQ(Call("NativeGetParsedString", {"MENU_HAIL"}), "Hail, $player!");
}

}  // namespace
