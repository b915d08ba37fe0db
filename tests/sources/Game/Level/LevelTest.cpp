// Level and module files as they may come from outside, read through Level::LoadFile one element
// per call: each damaged file loads what it can and logs every element it skipped, once, with the
// file and the line; nothing crashes, overflows or loops for ever.
#include "Game/Level/Level.h"

#include "Game/Objects/Module.h"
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

/// The lines of text, each without its line end.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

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
        while (!m_level.LoadFile(path, root) && calls < 1000)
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

TEST_F(LevelTest, DamagedLevelFilesLoadWhatTheyCanAndLogWhatTheySkipped)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> loaded;
        /// The log lines expected, each a piece of its line.
        std::vector<std::string> logged;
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
          "level.xml line 6: object c is skipped: it has an unknown \"gametype\" (Spaceship)"}},
        {"truncated inside an element",
         "<Level>\n<Object gametype=\"Dummy\" name=\"first\"/>\n"
         "<Object gametype=\"Dummy\" name=\"sec",
         {"first"},
         {"level.xml: XML error at line",
          "level.xml line 3: object (no name) is skipped: it has no \"name\" (Dummy)"}},
        {"truncated after the root", "<Lev", {}, {"XML error", "is not a level file"}},
        {"another root",
         "<Module><Object gametype=\"Dummy\" name=\"x\"/></Module>",
         {},
         {"level.xml is not a level file with the root element Level"}},
        {"empty", "", {}, {"XML error", "is not a level file"}},
        {"no elements", "<Level/>", {}, {}},
        {"cut by a zero byte",
         std::string("<Level>\0<Object gametype=\"Dummy\" name=\"x\"/></Level>", 51),
         {},
         {"XML error"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each file loads in a child with a hard memory limit: a size read from the file that
        // made the loader allocate beyond it would end the child, not pass unseen. The child
        // reports the loaded names, a separator line, then the log.
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES,
            [&]
            {
                m_manager.Flush();
                m_log.lines.clear();
                s_files["level.xml"] = c.text;
                LoadAll("level.xml");
                std::string report;
                for (const std::string& name : Names())
                {
                    report += name + "\n";
                }
                return report + "--\n" + m_log.text();
            },
            CHILD_SECONDS);
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        const std::size_t split = outcome.text.find("--\n");
        ASSERT_NE(split, std::string::npos) << outcome.text;
        EXPECT_EQ(Lines(outcome.text.substr(0, split)), c.loaded);
        const std::vector<std::string> logged = Lines(outcome.text.substr(split + 3));
        ASSERT_EQ(logged.size(), c.logged.size()) << outcome.text;
        for (std::size_t i = 0; i < c.logged.size(); ++i)
        {
            EXPECT_NE(logged[i].find(c.logged[i]), std::string::npos) << logged[i];
        }
    }
    m_log.lines.clear();
    LoadAll("missing.xml");
    EXPECT_EQ(m_log.text(), "Level: cannot read level file missing.xml\n");
}

TEST_F(LevelTest, AFileLoadsOneObjectPerCall)
{
    s_files["level.xml"] =
        "<Level><Object gametype=\"Player\" name=\"Player\"/><Object gametype=\"Dummy\" "
        "name=\"a\"/>"
        "<Object gametype=\"Dummy\" name=\"b\"/><Object gametype=\"Dummy\" name=\"c\"/></Level>";
    EXPECT_FALSE(m_level.LoadFile("level.xml", "Level"));
    EXPECT_EQ(Names(), std::vector<std::string>{"a"}) << "the player's element costs no call";
    EXPECT_FALSE(m_level.LoadFile("level.xml", "Level"));
    EXPECT_TRUE(m_level.LoadFile("level.xml", "Level"));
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
    EXPECT_NE(
        m_log.text().find("Level: cannot read level file gone.mgx\n"
                          "Level: level.xml is not a level file with the root element Module\n"),
        std::string::npos)
        << m_log.text();
}

}  // namespace
