#include "Game/Scripts/ScriptFile.h"

#include "Data/PyData/RecordBytes.h"
#include "Game/Scripts/ScriptManager.h"
#include "GameTestPaths.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using RecordBytes::Append32;
using RecordBytes::AppendString;
using RecordBytes::Bytes;
using RecordBytes::BytesStream;

Bytes ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes ReadFixture(const char* name)
{
    return ReadFile(std::string(SCRIPT_FIXTURE_DIR) + "/" + name);
}

template <class T>
const T* Find(const ScriptFile& scripts)
{
    for (std::uint32_t script = 0; script < scripts.scriptCount(); ++script)
    {
        for (const ScriptCmdDataPtr& command : scripts.commands(script))
        {
            if (command->ID == T::kCommandId)
            {
                return dynamic_cast<const T*>(command.get());
            }
        }
    }
    return nullptr;
}

// The fixture set is written by the script assembler from the readable all_commands.pyscript,
// which holds every command once, in command-id order.
TEST(ScriptFileTest, TheAssembledSetOfEveryCommandReadsBackExactly)
{
    const Bytes scriptBytes = ReadFixture("all_commands_pyscripts.bin");
    const Bytes nameBytes = ReadFixture("all_commands_pyscriptnames.bin");
    BytesStream scriptStream(scriptBytes);
    BytesStream nameStream(nameBytes);
    testing_support::CapturingLogger logger;
    ScriptFile scripts;
    ASSERT_TRUE(scripts.readScripts(&scriptStream, "all_commands_pyscripts.bin"));
    ASSERT_TRUE(scripts.readNames(&nameStream, "all_commands_pyscriptnames.bin"));
    EXPECT_EQ(scriptStream.tell(), scriptBytes.size());
    EXPECT_EQ(nameStream.tell(), nameBytes.size());
    EXPECT_TRUE(logger.lines.empty());

    ASSERT_EQ(scripts.scriptCount(), 3u);
    EXPECT_STREQ(scripts.name(0), "Opening");
    EXPECT_STREQ(scripts.name(1), "Actors and world");
    EXPECT_STREQ(scripts.name(2), "Progress");
    EXPECT_EQ(scripts.name(3), nullptr);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t script = 0; script < scripts.scriptCount(); ++script)
    {
        for (const ScriptCmdDataPtr& command : scripts.commands(script))
        {
            ids.push_back(command->ID);
        }
    }
    ASSERT_EQ(ids.size(), SCRIPT_CMD_COUNT);
    for (std::uint32_t id = 0; id < SCRIPT_CMD_COUNT; ++id)
    {
        EXPECT_EQ(ids[id], id);
    }
    EXPECT_TRUE(scripts.commands(3).empty());

    const auto* exec = Find<Structs::ExecScript>(scripts);
    ASSERT_NE(exec, nullptr);
    ASSERT_EQ(exec->ScriptAltsSize, 3u);
    EXPECT_EQ(exec->ScriptAlts[2], -1);
    EXPECT_TRUE(exec->Wait);
    const auto* console = Find<Structs::CONSOLE>(scripts);
    ASSERT_NE(console, nullptr);
    EXPECT_STREQ(console->Text, "debug: opening # not a comment");
    const auto* camera = Find<Structs::SetCameraTarget>(scripts);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->TargetLength, 0u);
    EXPECT_TRUE(camera->Wait);
    const auto* dialog = Find<Structs::StartDialog>(scripts);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Actor, -1);
    EXPECT_EQ(dialog->Text, 0x00020005);
    const auto* effect = Find<Structs::PlayEffect>(scripts);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Offset.y, -2.25f);
    EXPECT_EQ(effect->Offset.z, 100.0f);
    EXPECT_STREQ(effect->Target, "Hero");
    const auto* faery = Find<Structs::SetFaeryState>(scripts);
    ASSERT_NE(faery, nullptr);
    EXPECT_EQ(faery->Faery, 0xFFFFFFFFu);
    const auto* master = Find<Structs::SetActorMaster>(scripts);
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->DieWithHim);
    EXPECT_STREQ(master->Master, "Hero");
    EXPECT_FALSE(master->StopRespawn);
    EXPECT_STREQ(master->Target, "Wolf_4");
    const auto* tutorial = Find<Structs::DoTutorial>(scripts);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_STREQ(tutorial->ScriptName, "Tutorial_Potions");
    EXPECT_EQ(tutorial->Tutorial, 6);
}

Bytes U32(std::uint32_t value)
{
    Bytes out;
    Append32(out, value);
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
    {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(ScriptFileTest, BrokenFramingFailsWithoutKeepingAnyScript)
{
    const Bytes goodScript = Join({U32(1), U32(9)});  // one NilCmd
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* logged;
    } cases[] = {
        {"no script count", {1, 0}, "script count"},
        {"more scripts than bytes", U32(2), "script count"},
        {"a command count past the end", Join({U32(2), goodScript, U32(3), U32(9)}),
         "command count of script 1"},
        {"an unknown command in the second script",
         Join({U32(2), goodScript, U32(2), U32(9), U32(80)}), "unknown command id 80"},
        {"a cut last command", Join({U32(1), U32(1), U32(61), U32(3)}), "command 61"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        ScriptFile scripts;
        const Bytes earlier = Join({U32(1), goodScript});
        BytesStream earlierStream(earlier);
        ASSERT_TRUE(scripts.readScripts(&earlierStream, "earlier"));
        ASSERT_EQ(scripts.scriptCount(), 1u);

        testing_support::CapturingLogger logger;
        BytesStream stream(test.bytes);
        EXPECT_FALSE(scripts.readScripts(&stream, "broken_pyscripts.bin"));
        EXPECT_EQ(scripts.scriptCount(), 0u);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_NE(logger.lines[0].text.find("broken_pyscripts.bin"), std::string::npos);
        EXPECT_NE(logger.lines[0].text.find(test.logged), std::string::npos)
            << logger.lines[0].text;
    }
}

TEST(ScriptFileTest, TrailingBytesAndMismatchedNamesAreReportedButKept)
{
    const Bytes bytes = Join({U32(2), U32(0), U32(1), U32(79), U32(7)});
    BytesStream stream(bytes);
    testing_support::CapturingLogger logger;
    ScriptFile scripts;
    ASSERT_TRUE(scripts.readScripts(&stream, "extra_pyscripts.bin"));
    EXPECT_EQ(scripts.scriptCount(), 2u);
    EXPECT_TRUE(scripts.commands(0).empty());
    ASSERT_EQ(scripts.commands(1).size(), 1u);
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, ferrix::ELL_WARNING);

    // One name for two scripts: the names belong to another set and none is kept.
    Bytes names = U32(1);
    AppendString(names, "Only");
    BytesStream nameStream(names);
    EXPECT_TRUE(scripts.readNames(&nameStream, "extra_pyscriptnames.bin"));
    EXPECT_EQ(scripts.name(0), nullptr);
    EXPECT_EQ(nameStream.tell(), names.size());

    scripts.clear();
    EXPECT_EQ(scripts.scriptCount(), 0u);
}

// The build reads the bundle's sets back with tools/read_level_scripts.py into one line per
// script: its index, its name and its command ids. The game must read the same.
TEST(ScriptFileTest, TheBundlesSetsReadAsThePythonReaderReadsThem)
{
    for (const char* set : {"scripts", "cragfall_outskirts", "hub_village"})
    {
        SCOPED_TRACE(set);
        const std::string base = std::string(SAMPLE_BUNDLE_DIR) + "/data/pydata/" + set;
        const Bytes scriptBytes = ReadFile(base + "_pyscripts.bin");
        const Bytes nameBytes = ReadFile(base + "_pyscriptnames.bin");
        BytesStream scriptStream(scriptBytes);
        BytesStream nameStream(nameBytes);
        ScriptFile scripts;
        ASSERT_TRUE(scripts.readScripts(&scriptStream, set));
        ASSERT_TRUE(scripts.readNames(&nameStream, set));
        std::ostringstream game;
        for (std::uint32_t script = 0; script < scripts.scriptCount(); ++script)
        {
            game << script << " " << scripts.name(script) << ":";
            for (const ScriptCmdDataPtr& command : scripts.commands(script))
            {
                game << " " << command->ID;
            }
            game << "\n";
        }
        const Bytes python = ReadFixture((std::string(set) + "_summary.txt").c_str());
        EXPECT_EQ(game.str(), std::string(python.begin(), python.end()));
        EXPECT_GT(scripts.scriptCount(), 0u);
    }
}

// Damaged sets whose counts and lengths claim gigabytes, in a child that may not allocate more
// than 64 MiB: each is refused with one line naming the file, and no script is loaded.
TEST(ScriptFileTest, HostileSetsAreRefusedWithinTheMemoryLimit)
{
    const Bytes names = Join({U32(1), U32(1), {'S'}});
    const struct
    {
        const char* what;
        Bytes scripts;
        const char* logged;
    } cases[] = {
        {"four billion scripts", Join({U32(0xFFFFFFFF), U32(0)}), "script count"},
        {"four billion commands", Join({U32(1), U32(0xFFFFFFFF), U32(9)}), "command count"},
        {"a command id of 80", Join({U32(1), U32(1), U32(80)}), "unknown command id 80"},
        {"a huge command id", Join({U32(1), U32(1), U32(0x7FFFFFFF)}), "unknown command id"},
        {"a four-gigabyte target name", Join({U32(1), U32(1), U32(24), U32(0xFFFFFFF0), {'H'}}),
         "command 24"},
        {"a list of a billion alternatives",
         Join({U32(1), U32(1), U32(0), {0}, U32(0), U32(0x40000000), U32(1)}), "command 0"},
    };
    for (const auto& test : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            64u << 20,
            [&test, &names]
            {
                testing_support::CapturingLogger logger;
                ScriptManager::s_inst.Flush();
                BytesStream scriptStream(test.scripts);
                BytesStream nameStream(names);
                ScriptFile scripts;
                const bool read = scripts.readScripts(&scriptStream, "hostile_pyscripts.bin") &&
                                  scripts.readNames(&nameStream, "hostile_pyscriptnames.bin") &&
                                  ScriptManager::s_inst.LoadScripts(scripts, false, "hostile");
                return std::string(read ? "read" : "refused") + " " +
                       std::to_string(ScriptManager::s_inst.GetNumScripts()) + "\n" + logger.text();
            });
        ASSERT_TRUE(outcome.returned) << test.what << ": " << outcome.ending;
        EXPECT_EQ(outcome.text.rfind("refused 0\n", 0), 0u) << test.what << outcome.text;
        EXPECT_NE(outcome.text.find("hostile_pyscripts.bin"), std::string::npos) << test.what;
        EXPECT_NE(outcome.text.find(test.logged), std::string::npos) << test.what << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 2)
            << test.what << ": one line only\n"
            << outcome.text;
    }
}

}  // namespace
