// Damaged and hostile rule, block and list files, each read and generated from in a child
// process of limited memory under the sanitizers: every case ends with a readable outcome.
#include "Game/random/rndApp.h"
#include "RndFixture.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr std::size_t HOSTILE_CHILD_MEMORY_BYTES = 512u << 20;
constexpr unsigned CHILD_SECONDS = 120;

std::string Repeat(const std::string& part, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
    {
        out += part;
    }
    return out;
}

/// "loaded generated blocks tiles": what reading and one generation gave.
std::string Outcome()
{
    rnd::RandomGenerator generator(&OpenRndFile);
    const bool loaded = generator.LoadRuleFile("rules.xml");
    const bool generated = generator.Generate(1);
    StreamBuffer stream;
    generator.SaveModularLevelToStream(stream);
    std::size_t tiles = 0;
    const std::string xml(reinterpret_cast<const char*>(stream.data()), stream.size());
    for (std::size_t at = xml.find("gametype=\"Module\""); at != std::string::npos;
         at = xml.find("gametype=\"Module\"", at + 1))
    {
        ++tiles;
    }
    return std::to_string(loaded) + " " + std::to_string(generated) + " " +
           std::to_string(generator.Blocks().size()) + " " + std::to_string(tiles);
}

struct Case
{
    const char* name;
    std::function<void()> files;
    const char* outcome;
};

void Rules(const std::string& body, const std::string& folder = "f")
{
    g_rndFiles["data/scene/rules.xml"] = "<rules folder=\"" + folder + "\">" + body + "</rules>";
}

void Block(const std::string& name, const std::string& text)
{
    g_rndFiles["f/mgx/" + name + ".mgx"] = text;
    g_rndFiles["f/mgx/mgxlist.txt"] += name + ".mgx\r\n";
}

std::string Links(const std::string& direction, std::size_t n, const std::string& type = "a")
{
    return Repeat("<GameObject gametype=\"link\" direction=\"" + direction +
                      "\" position=\"0,0,0\" linktype=\"" + type + "\"/>",
                  n);
}

}  // namespace

TEST(RndHostileFilesTest, DamagedInputsAreRefusedOrCutWithAReadableOutcome)
{
    const std::string a = "<Module>" + Links("north", 1) + "</Module>";
    const Case cases[] = {
        {"an overlong block list entry",
         [&]
         {
             g_rndFiles["f/mgx/mgxlist.txt"] = Repeat("x", 1 << 20) + ".mgx\r\n";
             Rules("<RootRule name=\"a\"/>");
         },
         "1 0 0 0"},
        {"an overlong block folder",
         [&] { Rules("<RootRule name=\"a\"/>", Repeat("f/", 1 << 16)); }, "1 0 0 0"},
        {"an overlong rule name of known blocks",
         [&]
         {
             Block("a", a);
             Rules("<RootRule name=\"a" + Repeat(",a", 1 << 16) + "\"/>");
         },
         "1 1 1 1"},
        {"nine exits",
         [&]
         {
             Block("a", a);
             Block("b", "<Module>" + Links("east", 9) + "</Module>");
             Rules("<RootRule name=\"b,a\"/>");
         },
         "1 1 1 1"},
        {"more than 64 links and link types",
         [&]
         {
             Block("a", "<Module>" + Links("east", 8, Repeat("t,", 15) + "t") + "</Module>");
             Block("b", "<Module>" + Links("west", 8, Repeat("t,", 15) + "t") + "</Module>");
             Block("c", "<Module>" + Links("west", 8, Repeat("t,", 16) + "t") + "</Module>");
             Rules("<RootRule name=\"a\"><forceblock name=\"b\"/></RootRule>");
         },
         "1 0 3 0"},
        {"seventeen child rules",
         [&]
         {
             Block("a", a);
             Rules("<RootRule name=\"a\">" + Repeat("<endpath name=\"a\"/>", 17) + "</RootRule>");
         },
         "0 0 1 0"},
        {"six free exits for six children",
         [&]
         {
             Block("a", "<Module>" + Links("north", 6) + "</Module>");
             Rules("<RootRule name=\"a\">" + Repeat("<endpath name=\"a\"/>", 6) + "</RootRule>");
         },
         "1 0 1 0"},
        {"deferrals past the row's six positions",
         [&]
         {
             Block("a", "<Module>" + Links("east", 4) + "</Module>");
             Rules("<RootRule name=\"a\">" + Repeat("<endpath exit=\"north\" name=\"a\"/>", 4) +
                   "</RootRule>");
         },
         "1 0 1 0"},
        {"list indices out of range or unreadable",
         [&]
         {
             Block("a", a);
             Rules(
                 "<list name=\"l\"><elem name=\"a\"/></list><RootRule name=\"#l[99999999999]\">"
                 "<path name=\"#l[7]\"><forceblock name=\"#l[x\"/></path></RootRule>");
         },
         "1 0 1 0"},
        {"LF-only block list lines",
         [&]
         {
             g_rndFiles["f/mgx/a.mgx"] = a;
             g_rndFiles["f/mgx/mgxlist.txt"] = "a.mgx\nb.mgx";
             Rules("<RootRule name=\"A\"/>");
         },
         "1 1 1 1"},
        {"comment and text children",
         [&]
         {
             Block("a", "<Module/>");
             Rules("<RootRule name=\"a\"><!-- x -->y<endpath name=\"a\"/></RootRule>");
         },
         "1 1 1 1"},
        {"a block of a billion cells and cells without size",
         [&]
         {
             Block("a", "<Module block_width=\"1000000000\"/>");
             Block("b", "<Module unit_width=\"0\"/>");
             Block("c", "<Module unit_height=\"nan\"/>");
             Block("d", "<Module block_height=\"-3\"/>");
             Rules("<RootRule name=\"a,b,c,d\"/>");
         },
         "1 0 0 0"},
        {"a path of two billion blocks and a pool of two billion steps",
         [&]
         {
             Block("a", a);
             Rules(
                 "<pool size=\"2000000000\"><elem id=\"p\"/></pool><RootRule name=\"a\">"
                 "<path name=\"a\" id=\"p\" length=\"1,2147483647\"/></RootRule>");
         },
         "0 0 1 0"},
        {"rules nested ten thousand deep",
         [&]
         {
             Block("a", a);
             Rules("<RootRule name=\"a\">" + Repeat("<path name=\"a\">", 10000) +
                   Repeat("</path>", 10000) + "</RootRule>");
         },
         "0 0 0 0"},
        {"a rule of 100000 attributes",
         [&]
         {
             Block("a", a);
             std::string attributes;
             for (int i = 0; i < 100000; ++i)
             {
                 attributes += " a" + std::to_string(i) + "=\"1\"";
             }
             Rules("<RootRule name=\"a\"" + attributes + "/>");
         },
         "0 0 0 0"},
        {"binary rule file",
         [&] { g_rndFiles["data/scene/rules.xml"] = std::string("\0\xff<rules\x01", 9); },
         "0 0 0 0"},
        {"a corridor search without end",
         [&]
         {
             Block("s",
                   "<Module><GameObject gametype=\"link\" direction=\"north\" "
                   "position=\"0,500,0\" linktype=\"a\"/></Module>");
             Block("c", "<Module>" + Links("south", 1) + Links("north", 1) + Links("east", 1) +
                            Links("west", 1) + "</Module>");
             Rules(
                 "<RootRule name=\"s\"><path name=\"c\" length=\"256\" dontGoBack=\"0\">"
                 "<forceblock name=\"s\"/></path></RootRule>");
         },
         "1 0 2 0"},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            HOSTILE_CHILD_MEMORY_BYTES,
            [&c]
            {
                g_rndFiles.clear();
                c.files();
                return Outcome();
            },
            CHILD_SECONDS);
        EXPECT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.outcome) << c.name;
    }
}
