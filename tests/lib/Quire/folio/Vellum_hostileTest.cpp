// Damaged and hostile menu movies given to the facade, each in a child process under a hard
// memory limit: Load refuses what yields no root, and whatever loads is searched, indexed and
// touched without reading or writing out of bounds; paths too deep or too long for the index are
// cut with a log line.
#include "QuireTestPaths.h"
#include "folio/Vellum.h"
#include "support/MemoryLimitedChild.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"

#include "Game/Menus/MenuFileSystem.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

/// Loads bytes as a movie through the facade and works it; what happened, with the log.
std::string RunHostileMenu(const std::vector<std::uint8_t>& bytes)
{
    const testing_support::TempDir folder;
    {
        std::ofstream out(folder.path + "/menu.swf", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    if (!MenuFileSystem::SetRoot(folder.path))
    {
        return "no folder";
    }
    const quire_test::LogCapture log;
    (void)Vellum::Initialize(Vellum::InitializationParameters{});
    std::ostringstream text;
    {
        Vellum movie;
        const bool loaded = movie.Load("menu.swf", nullptr);
        text << "loaded=" << loaded;
        if (loaded)
        {
            movie.SetViewport(0, 0, 480, 320);
            movie.Update(34, false);
            (void)movie.Find("top.lvl30.lvl2.btn");
            (void)movie.FindCharacters(movie.GetFlashRoot(), "btn", Vellum::FIND_NAMED_ONLY);
            text << " indexed=" << movie.GetSearchIndex().GetEntryCount();
            Vellum::Cursor cursor;
            cursor.x = 10.0f;
            cursor.y = 10.0f;
            cursor.state = 1;
            movie.UpdateCursor(cursor, 0);
        }
    }
    Vellum::Finalize();
    for (const std::string& line : log.Errors())
    {
        text << " | " << line;
    }
    return text.str();
}

/// A movie of depth nested named clips ("lvl1" innermost, "top" outermost) holding a clip named
/// leafName.
std::string NestedMovie(int depth, const std::string& leafName)
{
    std::string tags = R"({"tag": "DefineSprite", "id": 1, "tags": [{"tag": "ShowFrame"}]},)";
    tags += R"({"tag": "DefineSprite", "id": 2, "tags": [{"tag": "PlaceObject2", "id": 1, )"
            R"("depth": 1, "name": ")" +
            leafName + R"("}, {"tag": "ShowFrame"}]},)";
    for (int level = 1; level <= depth; ++level)
    {
        tags += R"({"tag": "DefineSprite", "id": )" + std::to_string(level + 2) +
                R"(, "tags": [{"tag": "PlaceObject2", "id": )" + std::to_string(level + 1) +
                R"(, "depth": 1, "name": "lvl)" + std::to_string(level) +
                R"("}, {"tag": "ShowFrame"}]},)";
    }
    tags += R"({"tag": "PlaceObject2", "id": )" + std::to_string(depth + 2) +
            R"(, "depth": 1, "name": "top"}, {"tag": "ShowFrame"}, {"tag": "End"})";
    return R"({"version": 8, "frame_size": [0, 9600, 0, 6400], "frame_rate": 30, "tags": [)" +
           tags + "]}";
}

TEST(VellumHostile, DamagedAndHostileMenusAreRefusedOrSearchedWithinBounds)
{
    constexpr std::size_t CHILD_BUDGET_BYTES = 256u << 20;
    const std::vector<std::uint8_t> menu =
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/folio_menu_movie.swf");
    ASSERT_GT(menu.size(), 100u);
    const std::vector<std::vector<std::uint8_t>> written = quire_test::WriteMovies(
        {{"vellum_hostile_deep", NestedMovie(40, "btn")},
         {"vellum_hostile_long_name", NestedMovie(2, std::string(1000, 'n') + "btn")}});
    ASSERT_EQ(written.size(), 2u);
    std::vector<std::uint8_t> badSignature = menu;
    badSignature[0] = 'X';
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;  ///< the start of the child's text
        const char* logged;    ///< a part of its log
    } cases[] = {
        {"empty", {}, "loaded=0", "menu.swf"},
        {"bad_signature", badSignature, "loaded=0", "menu.swf"},
        {"cut_header", std::vector<std::uint8_t>(menu.begin(), menu.begin() + 12), "loaded=", ""},
        {"cut_body", std::vector<std::uint8_t>(menu.begin(), menu.begin() + menu.size() / 2),
         "loaded=", ""},
        {"deep", written[0], "loaded=1 indexed=42", "deeper than 32 names"},
        {"long_name", written[1], "loaded=1 indexed=4", "longer than 255 bytes"},
    };
    for (const auto& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_BUDGET_BYTES, [&c] { return RunHostileMenu(c.bytes); });
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text.rfind(c.expected, 0), 0u) << c.name << ": " << outcome.text;
        EXPECT_NE(outcome.text.find(c.logged), std::string::npos) << c.name << ": " << outcome.text;
    }
}

}  // namespace
