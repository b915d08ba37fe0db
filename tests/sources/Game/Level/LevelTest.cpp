// Level and module files as they may come from outside, read through Level::LoadFile one element
// per call: a file that cannot be parsed is refused with its name, every element skipped is
// logged once with the file and the line; nothing crashes, overflows or loops for ever. Files
// are searched under the level folders, without their variant folder.
#include "Game/Level/Level.h"

#include "Core/Application/Application.h"
#include "Data/PropertyMap/Property.h"
#include "Game/Objects/Module.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// What a child loading one file may map beyond its parent, and how long it may take.
constexpr std::size_t CHILD_MEMORY_BYTES = 512u << 20;
constexpr unsigned CHILD_SECONDS = 60;

/// The files the test serves to the level, by path.
std::map<std::string, std::string> s_files;

std::unique_ptr<IStreamBase> OpenTestFile(const char* path)
{
    const auto file = s_files.find(path);
    if (file == s_files.end())
    {
        return nullptr;
    }
    auto stream = std::make_unique<StreamBuffer>();
    (void)stream->write(file->second.data(), static_cast<std::uint32_t>(file->second.size()));
    return stream;
}

class LevelTest : public ObjectWorld
{
protected:
    LevelTest() { m_level.m_fileOpener = &OpenTestFile; }
    ~LevelTest() override { s_files.clear(); }

    /// Loads path to its end; the number of calls it took.
    int LoadAll(const char* path, const char* root = "Level")
    {
        int calls = 1;
        while (m_level.LoadFile(path, root) == Level::LOAD_FILE_PENDING && calls < 1000)
        {
            ++calls;
        }
        return calls;
    }
    /// The names of the objects in the manager, in id order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [id, entry] : m_manager.GetObjects())
        {
            if (entry.object != nullptr)
            {
                names.push_back(entry.object->GetName());
            }
        }
        return names;
    }

    testing_support::CapturingLogger m_log;
};

TEST_F(LevelTest, DamagedFilesAreRefusedAndSkippedElementsLogged)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> loaded;
        /// The log lines expected, each a piece of its line.
        std::vector<std::string> logged;
        int failures;
    };
    const Case cases[] = {
        {"missing, empty and unknown types and names",
         "<Level>\n"
         "<Object name=\"a\"/>\n"
         "<Object gametype=\"\" name=\"b\"/>\n"
         "<Object gametype=\"Decor\"/>\n"
         "<Object gametype=\"Decor\" name=\"\"/>\n"
         "<Object gametype=\"Spaceship\" name=\"c\"/>\n"
         "<Object gametype=\"Player\" name=\"Player\"/>\n"
         "<Object gametype=\"Dummy\" name=\"kept\"/>\n"
         "</Level>",
         {"kept"},
         {"level.xml line 2: object a is skipped: it has no \"gametype\"",
          "level.xml line 3: object b is skipped: it has no \"gametype\"",
          "level.xml line 4: object (no name) is skipped: it has no \"name\" (Decor)",
          "level.xml line 5: object  is skipped: it has no \"name\" (Decor)",
          "level.xml line 6: object c is skipped: it has an unknown \"gametype\" (Spaceship)"},
         0},
        {"truncated inside an element",
         "<Level>\n<Object gametype=\"Dummy\" name=\"first\"/>\n"
         "<Object gametype=\"Dummy\" name=\"sec",
         {},
         {"Level: level.xml is refused: XML error at line 3"},
         1},
        {"truncated after the root", "<Lev", {}, {"level.xml is refused: XML error"}, 1},
        {"another root",
         "<Module><Object gametype=\"Dummy\" name=\"x\"/></Module>",
         {},
         {"level.xml is not a level file with the element Level"},
         1},
        {"empty", "", {}, {"level.xml is refused: XML error"}, 1},
        {"no elements",
         "<Level/>",
         {},
         {"level.xml is refused: its Level elements hold no objects"},
         1},
        {"a comment alone",
         "<Level><!-- x --></Level>",
         {},
         {"level.xml is refused: its Level elements hold no objects"},
         1},
        {"cut by a zero byte",
         std::string("<Level>\0<Object gametype=\"Dummy\" name=\"x\"/></Level>", 51),
         {},
         {"level.xml is refused: XML error"},
         1},
        {"two level elements; a module element and a comment passed over",
         "<Level><Object gametype=\"Dummy\" name=\"x\"/></Level><!-- c -->"
         "<Module><Object gametype=\"Dummy\" name=\"m\"/></Module><Level/>"
         "<Level><Object gametype=\"Dummy\" name=\"y\"/></Level>",
         {"x", "y"},
         {"Level: level.xml line 1: top-level element Module is not a Level element and is "
          "passed over"},
         0},
        {"CR LF line ends",
         "<Level>\r\n<Object gametype=\"Dummy\"\r\nname=\"x\"/>\r\n</Level>\r\n",
         {"x"},
         {},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_manager.Flush();
        m_log.lines.clear();
        m_level.m_fileFailures = 0;
        s_files["level.xml"] = c.text;
        LoadAll("level.xml");
        EXPECT_EQ(Names(), c.loaded);
        EXPECT_EQ(m_level.m_fileFailures, c.failures);
        ASSERT_EQ(m_log.lines.size(), c.logged.size()) << m_log.text();
        for (std::size_t i = 0; i < c.logged.size(); ++i)
        {
            EXPECT_NE(m_log.lines[i].text.find(c.logged[i]), std::string::npos)
                << m_log.lines[i].text;
        }
    }
    // A file found nowhere is a failure, logged with its name.
    m_log.lines.clear();
    m_level.m_fileFailures = 0;
    EXPECT_EQ(m_level.LoadFile("missing.xml", "Level"), Level::LOAD_FILE_FAILED);
    EXPECT_EQ(m_log.text(), "Level: level file missing.xml not found\n");
    EXPECT_EQ(m_level.m_fileFailures, 1);
}

TEST_F(LevelTest, ALevelWithoutAPlayerStartIsRefusedWithOneLine)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool playable;
    };
    // Floors are the navigation world's, built from the scene of a level with an engine device
    // (the whole program's runs show those refused).
    const Case cases[] = {
        {"objects, but nowhere to start", "<Level><Object gametype=\"Dummy\" name=\"x\"/></Level>",
         false},
        {"a player start of another entry point",
         "<Level><Object gametype=\"SpawnPoint\" name=\"back\" entrypointID=\"3\"/></Level>", true},
        {"the player's own element is no start",
         "<Level><Object gametype=\"Player\" name=\"Player\"/>"
         "<Object gametype=\"Dummy\" name=\"x\"/></Level>",
         false},
    };
    m_level.m_name = "level.xml";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_manager.Flush();
        s_files["level.xml"] = c.text;
        LoadAll("level.xml");
        m_log.lines.clear();
        EXPECT_EQ(m_level.IsPlayable(), c.playable);
        EXPECT_EQ(m_log.text(), c.playable ? ""
                                           : "Level: level.xml is refused: it has no player "
                                             "start (no spawn point)\n");
    }
}

TEST_F(LevelTest, HostileFilesAreRefusedWithinAMemoryLimit)
{
    const auto nested = [](std::size_t depth)
    {
        std::string text = "<Level><Object gametype=\"Dummy\" name=\"x\">";
        for (std::size_t i = 0; i < depth; ++i)
        {
            text += "<a>";
        }
        return text;
    };
    std::string manyObjects = "<Level>";
    for (int i = 0; i < 900; ++i)
    {
        manyObjects += "<Object gametype=\"Dummy\" name=\"o" + std::to_string(i) + "\"/>";
    }
    manyObjects += "</Level>";
    const auto attributes = [](int count)
    {
        std::string text = "<Level><Object gametype=\"Dummy\" name=\"x\"";
        for (int i = 2; i < count; ++i)
        {
            text += " a" + std::to_string(i) + "=\"1\"";
        }
        return text + "/></Level>";
    };
    struct Case
    {
        const char* what;
        std::string text;
        /// The objects made, then the log.
        std::string expected;
    };
    const Case cases[] = {
        {"nested far past any level file", nested(200000),
         "0 Level: level.xml is refused: elements nested deeper than 64\n"},
        {"nested within the limit but unfinished", nested(40),
         "0 Level: level.xml is refused: XML error"},
        {"binary bytes", std::string("<\xff\xfe\0\x01<<<>>>\x80", 11),
         "0 Level: level.xml is refused: XML error"},
        {"a comment that never ends", "<Level><!-- <a><a><a>", "0 Level: level.xml is refused"},
        {"900 objects", manyObjects, "900 "},
        // The parser compares each attribute with all before it: minutes for these.
        {"100000 attributes in one element", attributes(100000),
         "0 Level: level.xml is refused: an element has more than 256 attributes\n"},
        {"256 attributes", attributes(256), "1 "},
        {"a file past 4 MiB", "<Level><!--" + std::string(4u << 20, ' ') + "--></Level>",
         "0 Level: level.xml is refused: file size 4194326 bytes is past 4194304\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_files["level.xml"] = c.text;
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES,
            [this]
            {
                LoadAll("level.xml", "Level");
                return std::to_string(Names().size()) + " " + m_log.text();
            },
            CHILD_SECONDS);
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text.rfind(c.expected, 0), 0u) << outcome.text;
    }
}

TEST_F(LevelTest, EveryValueTheReaderCannotTakeIsOneWarning)
{
    // Each row is one object whose attributes are given; what it loads as (its position and
    // spawn chance and flag) and the warnings, in a memory-limited child.
    struct Case
    {
        const char* what;
        std::string attributes;
        std::string expected;
    };
    const auto warned = [](const std::string& attribute, const std::string& value, const char* read)
    {
        return "level.xml line 2: element Object \"x\": attribute \"" + attribute +
               "\" cannot take \"" + value + "\"; it reads as \"" + read + "\"\n";
    };
    const std::string max = "2147483647";
    const Case cases[] = {
        {"whole values", "position=\" 1.5,-2,3e2 \" spawn_prob=\"40\" alwaysVisible=\"1\"",
         "1.5,-2,300 40 1\n"},
        {"a position of letters", "position=\"a,b,c\"",
         "0,0,0 100 0\n" + warned("position", "a,b,c", "0,0,0")},
        {"a position of two components", "position=\"4,5\"",
         "4,5,0 100 0\n" + warned("position", "4,5", "4,5,0")},
        {"a position followed by more", "position=\"1,2,3,4\"",
         "1,2,3 100 0\n" + warned("position", "1,2,3,4", "1,2,3")},
        {"an empty position", "position=\"\"", "0,0,0 100 0\n" + warned("position", "", "0,0,0")},
        {"a number with letters after it", "spawn_prob=\"12abc\"",
         "0,0,0 12 0\n" + warned("spawn_prob", "12abc", "12")},
        {"a fraction for a whole number", "spawn_prob=\"1.5\"",
         "0,0,0 1 0\n" + warned("spawn_prob", "1.5", "1")},
        {"a whole number past 32 bits", "spawn_prob=\"99999999999\"",
         "0,0,0 " + max + " 0\n" + warned("spawn_prob", "99999999999", max.c_str())},
        {"a word for a flag", "alwaysVisible=\"true\"",
         "0,0,0 100 0\n" + warned("alwaysVisible", "true", "0")},
        {"a flag of 2", "alwaysVisible=\"2\"", "0,0,0 100 0\n" + warned("alwaysVisible", "2", "0")},
        {"a long value, cut in the line", "spawn_prob=\"" + std::string(5000, '7') + "\"",
         "0,0,0 " + max + " 0\n" + warned("spawn_prob", std::string(40, '7'), max.c_str())},
        {"two damaged attributes, a line each", "position=\"x\" spawn_prob=\"y\"",
         "0,0,0 0 0\n" + warned("position", "x", "0,0,0") + warned("spawn_prob", "y", "0")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_files["level.xml"] =
            "<Level>\n<Object gametype=\"Dummy\" name=\"x\" " + c.attributes + "/>\n</Level>";
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES,
            [this]
            {
                LoadAll("level.xml");
                ObjectBase* object = nullptr;
                for (const auto& [id, entry] : m_manager.GetObjects())
                {
                    object = object != nullptr ? object : entry.object;
                }
                if (object == nullptr)
                {
                    return "no object\n" + m_log.text();
                }
                std::string values;
                for (const char* name : {"position", "spawn_prob", "alwaysVisible"})
                {
                    const Property* property = object->GetProp(name);
                    values += property != nullptr
                                  ? property->ToString(static_cast<const PropertyMap*>(object))
                                  : "?";
                    values += name[0] == 'a' ? "\n" : " ";
                }
                return values + m_log.text();
            },
            CHILD_SECONDS);
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected);
    }
}

TEST_F(LevelTest, FilesAreSearchedUnderTheLevelFoldersWithoutTheirVariantFolder)
{
    EXPECT_EQ(Level::RemoveFolderMarker("levels/old/a.mlx"), "levels/a.mlx");
    EXPECT_EQ(Level::RemoveFolderMarker("old/debug/a.mlx"), "debug/a.mlx");
    EXPECT_EQ(Level::RemoveFolderMarker("a/ps3/iphone/b.mlx"), "a/iphone/b.mlx");
    EXPECT_EQ(Level::RemoveFolderMarker("data/scene/gold/a.mlx"), "data/scene/gold/a.mlx")
        << "a marker is a whole folder name";
    EXPECT_EQ(Level::RemoveFolderMarker("gold/old/a.mlx"), "gold/a.mlx");
    EXPECT_EQ(Level::RemoveFolderMarker("a.mlx"), "a.mlx");

    const std::string file = "<Level><Object gametype=\"Dummy\" name=\"found\"/></Level>";
    struct Case
    {
        const char* asked;
        const char* served;
        bool uncompiled;
    };
    const Case cases[] = {
        {"a.mlx", "a.mlx", false},
        {"a.mlx", "data/a.mlx", false},
        {"a.mlx", "data/scene/a.mlx", false},
        {"a.mlx", "data/3d/modules/a.mlx", false},
        {"levels/old/a.mlx", "levels/a.mlx", false},
        {"levels/old/a.mlx", "data/scene/levels/a.mlx", false},
        {"levels/old/a.mlx", "levels/old/a.mlx", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.asked) + " as " + c.served);
        m_manager.Flush();
        s_files.clear();
        s_files[c.served] = file;
        Singleton<Application>::s_inst.m_debugLevelFile = c.uncompiled ? "dev.mlx" : "";
        LoadAll(c.asked);
        EXPECT_EQ(Names(), std::vector<std::string>{"found"});
    }
    // Without uncompiled data the variant folder is never read: only gold/ stays.
    Singleton<Application>::s_inst.m_debugLevelFile.clear();
    m_manager.Flush();
    s_files.clear();
    s_files["levels/old/a.mlx"] = file;
    s_files["data/scene/ga.mlx"] = file;
    EXPECT_EQ(m_level.LoadFile("levels/old/a.mlx", "Level"), Level::LOAD_FILE_FAILED);
    EXPECT_EQ(m_level.LoadFile("data/scene/gold/a.mlx", "Level"), Level::LOAD_FILE_FAILED);
    EXPECT_TRUE(Names().empty());
}

TEST_F(LevelTest, AFileLoadsOneObjectPerCall)
{
    s_files["level.xml"] =
        "<Level><Object gametype=\"Player\" name=\"Player\"/><Object gametype=\"Dummy\" "
        "name=\"a\"/>"
        "<Object gametype=\"Dummy\" name=\"b\"/><Object gametype=\"Dummy\" name=\"c\"/></Level>";
    EXPECT_EQ(m_level.LoadFile("level.xml", "Level"), Level::LOAD_FILE_PENDING);
    EXPECT_EQ(Names(), std::vector<std::string>{"a"}) << "the player's element costs no call";
    EXPECT_EQ(m_level.LoadFile("level.xml", "Level"), Level::LOAD_FILE_PENDING);
    EXPECT_EQ(m_level.LoadFile("level.xml", "Level"), Level::LOAD_FILE_DONE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LevelTest, AModuleInsideAModuleFileIsRefusedWithAMessage)
{
    // The module's file places another module and, through it, itself: neither is loaded.
    s_files["level.xml"] =
        "<Level><Object gametype=\"Module\" name=\"outer\" mgp=\"outer.mgx\"/></Level>";
    s_files["outer.mgx"] =
        "<Module>\n<Object gametype=\"Dummy\" name=\"inside\"/>\n"
        "<Object gametype=\"Module\" name=\"nested\" mgp=\"outer.mgx\"/>\n"
        "<Object gametype=\"Block\" name=\"block\" mgp=\"outer.mgx\"/>\n</Module>";
    LoadAll("level.xml");
    int calls = 0;
    while (!m_manager.InitPost() && calls < 1000)
    {
        ++calls;
    }
    EXPECT_LT(calls, 1000);
    EXPECT_EQ(Names(), (std::vector<std::string>{"outer", "inside"}));
    EXPECT_EQ(m_manager.GetModules().size(), 1u);
    EXPECT_NE(m_log.text().find(
                  "Level: outer.mgx line 3: module nested inside a module file is not loaded\n"
                  "Level: outer.mgx line 4: module block inside a module file is not loaded\n"),
              std::string::npos)
        << m_log.text();
}

TEST_F(LevelTest, AModuleWhoseFilesCannotLoadIsLoggedOnce)
{
    s_files["level.xml"] =
        "<Level><Object gametype=\"Module\" name=\"m\" mgp=\"gone.mgx\" mvp=\"level.xml\"/>"
        "</Level>";
    LoadAll("level.xml");
    while (!m_manager.InitPost())
    {
    }
    EXPECT_NE(m_log.text().find("Level: level file gone.mgx not found\n"
                                "Level: level.xml is not a level file with the element Module\n"),
              std::string::npos)
        << m_log.text();
}

}  // namespace
