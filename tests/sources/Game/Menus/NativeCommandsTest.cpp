// The registry of the menus' native commands: the names appear at the menu manager's native
// stage, exactly as the movies spell them, and a movie loaded later calls them; every name,
// called the way a movie calls it with frames too short or of the wrong kinds and no game
// running, comes back without harm.
#include "Game/Menus/NativeCommands.h"

#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuManager.h"
#include "GameTestPaths.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/NativeCalls.h"

#include "folio/Folio.h"
#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

/// The built-in method names every object has, upper-cased (they compare without case).
std::set<std::string> ObjectMethodNames()
{
    std::set<std::string> names;
    for (const quire::qu_string& name : quire::get_builtin_names(quire::BUILTIN_OBJECT_METHOD))
    {
        std::string upper = name.c_str();
        for (char& c : upper)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        names.insert(upper);
    }
    return names;
}

TEST(NativeCommandsTest, TheNativeStageAddsExactlyTheNamesTheMoviesCallAndLaterMoviesSeeThem)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    MenuManager menus;
    while (menus.m_initStage < 25)
    {
        ASSERT_FALSE(menus.Init());
    }
    const std::set<std::string> before = ObjectMethodNames();
    ASSERT_FALSE(menus.Init()) << "the native stage does not end the start-up";
    const std::set<std::string> after = ObjectMethodNames();

    std::set<std::string> added;
    for (const std::string& name : after)
    {
        if (before.count(name) == 0)
        {
            added.insert(name);
        }
    }
    std::set<std::string> expected;
    for (const char* name : NativeCommands::NAMES)
    {
        std::string upper = name;
        for (char& c : upper)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(before.count(upper), 0u) << name << " before the native stage";
        expected.insert(upper);
    }
    EXPECT_EQ(expected.size(), NativeCommands::COUNT) << "every name is unique";
    EXPECT_EQ(added, expected);

    // The movies' own spellings, and the names next to them that are not registered.
    struct Spelling
    {
        const char* name;
        bool registered;
    };
    for (const Spelling& spelling :
         {Spelling{"getCursorState", true}, Spelling{"NativeGetCursorState", false},
          Spelling{"NatvieResumeAllSounds", true}, Spelling{"NativeResumeAllSounds", false},
          Spelling{"NativeConectionType", true}, Spelling{"NativeConnectionType", false},
          Spelling{"NativeInvGetEquipedItem", true},
          Spelling{"NativeSkillGetEquipedSkillsIDs", true}, Spelling{"nativepushmenu", true}})
    {
        quire::as_value found;
        EXPECT_EQ(quire::get_builtin(quire::BUILTIN_OBJECT_METHOD, quire::qu_stringi(spelling.name),
                                     &found),
                  spelling.registered)
            << spelling.name;
    }
    EXPECT_TRUE(menus.Init()) << "the stage after it completes the start-up";

    // The character menu's movie comes long after the start-up; its clips reach the natives.
    menus.LoadMenu(MenuManager::MOVIE_CHARACTER_MENU);
    Folio* later = menus.m_multiMenuManager.GetMovie(MenuManager::MOVIE_CHARACTER_MENU);
    ASSERT_NE(later, nullptr);
    quire::as_value native;
    ASSERT_TRUE(
        later->GetFlashRoot()->get_member(quire::qu_stringi("NativeGetStringFromID"), &native));
    EXPECT_TRUE(native.is_function());
    quire::as_environment env(later->GetPlayer());
    EXPECT_STREQ(CallNative(env, "NativeGetStringFromID", {-1}).to_string(), "notfound");
}

TEST(NativeCommandsTest, EveryNativeSurvivesShortAndWrongFramesWithoutAGameRunning)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR));
    MenuManager menus;
    NativeCommands::RegisterAll();
    const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
        512u << 20,
        []() -> std::string
        {
            const quire::smart_ptr<quire::player> owner(new quire::player);
            quire::as_environment env(owner.get());
            const quire::smart_ptr<quire::as_object> object(new quire::as_object(owner.get()));
            const quire::smart_ptr<quire::as_array> list(new quire::as_array(owner.get()));
            list->push(quire::as_value(3.7));
            const double nan = std::numeric_limits<double>::quiet_NaN();
            struct Frame
            {
                const char* what;
                std::vector<quire::as_value> args;
                int claimed;  ///< -1: the values given
            };
            const Frame frames[] = {
                {"no arguments", {}, -1},
                {"numbers", {2.9, -0.5, 1e300, nan, -1e300}, -1},
                {"texts", {"status", "", "dialog", "_root", "0"}, -1},
                {"objects",
                 {object.get(), list.get(), static_cast<quire::as_object*>(nullptr),
                  quire::as_value(), object.get()},
                 -1},
                {"booleans", {true, false, true, false, true}, -1},
                {"more claimed than held", {1}, 8},
            };
            testing_support::CapturingLogger log;
            std::string faults;
            for (std::size_t index = 0; index < NativeCommands::COUNT; ++index)
            {
                const char* name = NativeCommands::NAMES[index];
                for (const Frame& frame : frames)
                {
                    const int depth = env.size();
                    const quire::as_value result = CallNative(env, name, frame.args, frame.claimed);
                    if (env.size() != depth)
                    {
                        faults += std::string(name) + " moved the stack (" + frame.what + ");";
                    }
                    if (NativeCommands::GetUnbuiltCalls(index) > 0 && !result.is_undefined())
                    {
                        faults += std::string(name) + " answered without a body;";
                    }
                }
            }
            // A native without a body says so once, however often it is called.
            const std::string lines = log.text();
            for (std::size_t index = 0; index < NativeCommands::COUNT; ++index)
            {
                const std::string quoted = "'" + std::string(NativeCommands::NAMES[index]) + "'";
                std::size_t mentions = 0;
                for (std::size_t at = lines.find(quoted); at != std::string::npos;
                     at = lines.find(quoted, at + 1))
                {
                    ++mentions;
                }
                if (mentions != (NativeCommands::GetUnbuiltCalls(index) > 0 ? 1u : 0u))
                {
                    faults += quoted + " logged " + std::to_string(mentions) + " times;";
                }
            }
            return faults;
        },
        120);
    EXPECT_TRUE(outcome.returned) << outcome.ending;
    EXPECT_EQ(outcome.text, "");
}

}  // namespace
