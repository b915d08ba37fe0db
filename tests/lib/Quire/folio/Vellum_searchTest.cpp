// Character search on the writer-made menu movie: instance paths resolved breadth first
// (unnamed levels skipped, exact names, the shallowest match), characters collected by a name
// pattern under the visible and enabled flags, and the search index of full paths.
#include "folio/MenuMovie.h"
#include "support/QuireTestSupport.h"

#include <algorithm>
#include <string>

namespace folio_test
{
namespace
{

using SearchTest = MenuMovieTest;

/// The dotted names from the root clip down to target.
std::string PathOf(quire::character* target)
{
    std::string path;
    for (quire::character* level = target; level != nullptr && level->get_parent() != nullptr;
         level = level->get_parent())
    {
        const std::string name = level->get_name().length() > 0 ? level->get_name().c_str() : "?";
        path = path.empty() ? name : name + "." + path;
    }
    return path;
}

TEST_F(SearchTest, FindResolvesPathsBreadthFirstSkippingUnnamedLevels)
{
    struct Case
    {
        const char* path;
        const char* expected;  ///< PathOf the result; "" for none
    };
    const Case cases[] = {
        {"menu_main.btn_play", "menu_main.btn_play"},
        // btn_quit sits in an unnamed clip of menu_main.
        {"menu_main.btn_quit", "menu_main.?.btn_quit"},
        // The stray btn_quit under the root is not inside menu_options.
        {"menu_options.btn_quit", ""},
        // The shallowest match wins: the root's own btn_quit over the nested one.
        {"btn_quit", "btn_quit"},
        // Names match exactly, not as a substring.
        {"btn", ""},
        // title at depth 2 (menu_main) before the one at depth 3 (menu_options, unnamed clip).
        {"title", "menu_main.title"},
        {"menu_options.title", "menu_options.?.title"},
        // An ActionScript target path is the last resort.
        {"/menu_main/btn_play", "menu_main.btn_play"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        quire::character* found = folio.Find(c.path);
        EXPECT_EQ(found != nullptr ? PathOf(found) : "", c.expected) << c.path;
    }
    EXPECT_EQ(folio.Find(nullptr), nullptr);
    EXPECT_EQ(folio.Find("btn_play", nullptr), nullptr);

    // Under a context the search starts there, then falls back to the root clip.
    folio.SetContext(folio.Find("menu_options"));
    EXPECT_EQ(PathOf(folio.Find("title")), "menu_options.?.title");
    EXPECT_EQ(PathOf(folio.Find("btn_play")), "menu_main.btn_play");
}

TEST_F(SearchTest, FindCharactersCollectsByPatternUnderTheFlags)
{
    auto collect = [this](const char* pattern, int flags)
    {
        std::vector<std::string> paths;
        const auto& found = folio.FindCharacters(folio.GetFlashRoot(), pattern, flags);
        for (int i = 0; i < found.size(); ++i)
        {
            paths.push_back(PathOf(found[i]));
        }
        return paths;
    };
    const std::vector<std::string> all = {"menu_main.btn_play", "menu_main.?.btn_quit",
                                          "menu_options.btn_back", "btn_quit"};
    EXPECT_EQ(collect("btn", 0), all) << "substring, depth-first pre-order";

    // An invisible clip and a disabled clip hide their whole subtree under flags 1 and 2.
    folio.Find("menu_options")->set_visible(false);
    Clip("menu_main")->set_enabled(false);
    EXPECT_EQ(collect("btn", 0), all);
    EXPECT_EQ(collect("btn", Vellum::FIND_VISIBLE_ONLY),
              (std::vector<std::string>{"menu_main.btn_play", "menu_main.?.btn_quit", "btn_quit"}));
    EXPECT_EQ(collect("btn", Vellum::FIND_ENABLED_ONLY),
              (std::vector<std::string>{"menu_options.btn_back", "btn_quit"}));

    // Named only keeps the unnamed clips out but still searches below them.
    const std::vector<std::string> everything = collect(nullptr, 0);
    const std::vector<std::string> named = collect(nullptr, Vellum::FIND_NAMED_ONLY);
    EXPECT_EQ(std::count(everything.begin(), everything.end(), "menu_main.?"), 1);
    EXPECT_EQ(std::count(named.begin(), named.end(), "menu_main.?"), 0);
    EXPECT_EQ(std::count(named.begin(), named.end(), "menu_main.?.btn_quit"), 1);
    EXPECT_EQ(everything.front(), "") << "the root itself is collected";
}

TEST_F(SearchTest, TheIndexFindsCharactersByTheirFullPaths)
{
    Vellum::SearchIndex& index = folio.GetSearchIndex();
    struct Case
    {
        const char* path;
        quire::character* expected;
    };
    const Case cases[] = {
        {"menu_main.btn_quit", folio.Find("menu_main.btn_quit")},
        {"menu_main.btn_play", folio.Find("menu_main.btn_play")},
        // In insertion order: the nested btn_quit comes before the root's.
        {"btn_quit", folio.Find("menu_main.btn_quit")},
        {"menu_options.title", folio.Find("menu_options.title")},
        // A segment matches anywhere after the previous one, so "ain" is found in menu_main.
        {"ain.title", folio.Find("menu_main.title")},
        {"menu_options.btn_play", nullptr},
        {"nothing", nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(index.Find(c.path), c.expected) << c.path;
    }
    EXPECT_NE(index.Find("btn_quit"), folio.Find("btn_quit"));

    // The index reflects the movie when it is asked for: a renamed clip moves.
    quire::character* renamed = folio.Find("menu_main.btn_play");
    renamed->set_name(quire::qu_string("btn_start"));
    EXPECT_EQ(index.Find("menu_main.btn_play"), renamed) << "stale";
    EXPECT_EQ(folio.Find("menu_main.btn_play"), nullptr);
    EXPECT_EQ(folio.GetSearchIndex().Find("menu_main.btn_play"), nullptr);
    EXPECT_NE(folio.GetSearchIndex().Find("menu_main.btn_start"), nullptr);
}

TEST_F(SearchTest, OverLongPathsAndSegmentsAreCutWithALogLine)
{
    const quire_test::LogCapture capture;
    // A name of 300 bytes: its full path is cut to 255 bytes and logged.
    const std::string longName(300, 'n');
    quire::character* title = folio.Find("menu_main.title");
    title->set_name(quire::qu_string(longName.c_str()));
    Vellum::SearchIndex& index = folio.GetSearchIndex();
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("255"), std::string::npos) << capture.Errors()[0];

    // A query segment over 127 bytes is cut to 127 and logged once a query; the cut full path
    // no longer holds the name.
    EXPECT_EQ(index.Find(longName.c_str()), nullptr);
    ASSERT_EQ(capture.Errors().size(), 2u);
    EXPECT_NE(capture.Errors()[1].find("127"), std::string::npos) << capture.Errors()[1];
    EXPECT_NE(index.Find("menu_main.btn_play"), nullptr);
    EXPECT_EQ(capture.Errors().size(), 2u);
}

}  // namespace
}  // namespace folio_test
