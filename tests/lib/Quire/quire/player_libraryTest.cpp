#include "QuireTestPaths.h"
#include "quire/display_list.h"
#include "quire/font.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/qu_file.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"

#include "Game/Menus/MenuFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using quire::movie_def_impl;
using quire::smart_ptr;

quire::qu_file* OpenForReading(const char* path)
{
    return new quire::qu_file(path, "rb");
}

/// A player opening files from the test movies' folder through the game's file callbacks.
class PlayerLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
        quire::register_file_opener_callback(OpenForReading);
    }
    void TearDown() override { quire::register_file_opener_callback(nullptr); }

    bool Logged(const std::vector<std::string>& lines, const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line)
                           { return line.find(text) != std::string::npos; });
    }

    smart_ptr<quire::player> m_player{new quire::player};
};

TEST_F(PlayerLibraryTest, AMovieIsReadOnceWhateverTheLetterCaseOfItsPath)
{
    quire_test::LogCapture log;  // the movie's own deliberate faults
    movie_def_impl* first = m_player->create_movie("timeline_movie.swf");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_player(), m_player.get());
    EXPECT_EQ(m_player->create_movie("TIMELINE_movie.SWF"), first);

    const smart_ptr<quire::root> running(m_player->load_file("timeline_movie.swf"));
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running->get_root_movie(), nullptr);
}

TEST_F(PlayerLibraryTest, MissingFilesAndAMissingOpenerGiveNoMovie)
{
    quire_test::LogCapture log;
    EXPECT_EQ(m_player->load_file("no_such_movie.swf"), nullptr);
    EXPECT_TRUE(Logged(log.Errors(), "file opener can't open 'no_such_movie.swf'"));

    quire::register_file_opener_callback(nullptr);
    EXPECT_EQ(m_player->create_movie("writer_movie.swf"), nullptr);
    EXPECT_TRUE(Logged(log.Errors(), "no file opener function"));
}

TEST_F(PlayerLibraryTest, ARefusedMovieIsNotKeptAndACutOneIsWithItsStatus)
{
    quire_test::LogCapture log;
    const std::string movie = R"({"tags": [{"tag": "ShowFrame"}, {"tag": "End"}]})";
    const std::string path = std::string(quire_test::GENERATED_MOVIES) + "/repaired.swf";
    // A tag declaring a negative length refuses the movie: no definition, nothing kept.
    ASSERT_FALSE(quire_test::WriteMovies(
                     {{"repaired", R"({"tags": [{"tag": "Raw", "code": 9, "length": -2}]})"},
                      {"cut", R"({"file_length": 100, "tags": [{"tag": "ShowFrame"}]})"}})
                     .front()
                     .empty());
    EXPECT_EQ(m_player->create_movie(path.c_str()), nullptr);
    EXPECT_EQ(m_player->load_file(path.c_str()), nullptr);
    EXPECT_TRUE(Logged(log.Errors(), "movie '" + path + "' refused: tag 9 at 21 declares"));
    // Once the file is mended, the same path gives the movie.
    ASSERT_FALSE(quire_test::WriteMovie("repaired", movie).empty());
    movie_def_impl* mended = m_player->create_movie(path.c_str());
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->get_load_status(), movie_def_impl::load_status::COMPLETE);

    // A movie cut short is kept, and says so.
    const std::string cutPath = std::string(quire_test::GENERATED_MOVIES) + "/cut.swf";
    movie_def_impl* cut = m_player->create_movie(cutPath.c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->get_load_status(), movie_def_impl::load_status::CUT);
    EXPECT_EQ(m_player->create_movie(cutPath.c_str()), cut);
    EXPECT_TRUE(Logged(log.Errors(), "movie '" + cutPath + "' cut at 23: the data ends at 23"));
}

TEST_F(PlayerLibraryTest, ImportedSymbolsComeFromTheWorkingDirectoryAndCanBePlaced)
{
    quire_test::LogCapture log;
    m_player->set_workdir("imports/");
    const smart_ptr<quire::root> running(m_player->load_file("imports/importer_movie.swf"));
    ASSERT_NE(running, nullptr);
    movie_def_impl* importer = m_player->create_movie("imports/importer_movie.swf");
    movie_def_impl* library = m_player->create_movie("imports/library_movie.swf");
    ASSERT_NE(library, nullptr);

    // The font comes in as a font, the shape (named in another letter case) as a character.
    ASSERT_NE(importer->get_font(5), nullptr);
    EXPECT_EQ(importer->get_font(5), library->get_font(1));
    EXPECT_EQ(importer->get_font(5)->get_name(), quire::qu_string("Body"));
    EXPECT_TRUE(importer->get_font(5)->is_bold());
    EXPECT_FALSE(importer->get_font(5)->is_italic());
    EXPECT_EQ(importer->get_character_def(6), library->get_character_def(2));
    EXPECT_EQ(importer->get_character_def(7), nullptr);  // not exported: skipped silently

    auto* clip = static_cast<quire::sprite_instance*>(running->get_root_movie());
    quire::character* placed = clip->get_display_list().get_character_at_depth(1);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->get_character_def(), library->get_character_def(2));

    // Missing, out-of-bundle and non-movie sources are logged and skipped.
    EXPECT_TRUE(Logged(log.Errors(), "can't import movie from url absent_movie.swf"));
    EXPECT_TRUE(Logged(log.Errors(), "can't import movie from url ../../../../../../etc/hostname"));
    EXPECT_TRUE(Logged(log.Errors(), "can't import movie from url sample_tile.png"));
    EXPECT_TRUE(Logged(log.Errors(), "does not start with a SWF header"));
    for (int id : {8, 9, 10})
    {
        EXPECT_EQ(importer->get_character_def(id), nullptr);
    }
    EXPECT_FALSE(Logged(log.Errors(), "can't import movie from url library_movie.swf"));
}

TEST_F(PlayerLibraryTest, AMovieImportingItselfLoadsWithoutTheImport)
{
    quire_test::LogCapture log;
    movie_def_impl* movie = m_player->create_movie("self_import_movie.swf");
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->has_frames());
    EXPECT_EQ(movie->get_character_def(1), nullptr);
    EXPECT_TRUE(Logged(log.Errors(), "can't import movie from url self_import_movie.swf"));
}

/// Collects the sources a definition reports.
class UrlList : public quire::movie_definition_sub::import_visitor
{
public:
    void visit(const quire::qu_string& url) override { m_urls.emplace_back(url.c_str()); }
    std::vector<std::string> m_urls;
};

TEST_F(PlayerLibraryTest, RecordedImportsAreVisitedOncePerSourceAndWaitForTheirIds)
{
    const smart_ptr<movie_def_impl> movie(new movie_def_impl(0, 1));
    movie->add_import(quire::qu_string("menus/common.swf"), 3, quire::qu_string("Frame"));
    movie->add_import(quire::qu_string("fonts.swf"), 4, quire::qu_string("Body"));
    movie->add_import(quire::qu_string("MENUS/Common.swf"), 5, quire::qu_string("Button"));
    UrlList visited;
    movie->visit_imported_movies(&visited);
    EXPECT_EQ(visited.m_urls, (std::vector<std::string>{"menus/common.swf", "fonts.swf"}));

    quire_test::LogCapture log;
    EXPECT_EQ(movie->get_font(4), nullptr);
    EXPECT_TRUE(Logged(log.Errors(), "get_font(): font_id 4 is still waiting to be imported"));
}

}  // namespace
