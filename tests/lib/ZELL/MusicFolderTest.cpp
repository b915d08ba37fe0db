// The music folder's reader over folders the test writes: what it takes as songs and playlists,
// and what a hostile folder makes it refuse, each refusal told in one line. Each folder is read in
// a child of limited memory, so a list that makes the reader run away ends only that child.
#include "MusicFolder.h"

#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void Song(const fs::path& path)
{
    static constexpr char HEAD[] = "RIFF\x24\x00\x00\x00WAVEfmt ";
    Write(path, std::string(HEAD, sizeof(HEAD) - 1));
}

/// "name: title title" per playlist, in order.
std::vector<std::string> Shown(const zell::MusicFolderLibrary& library)
{
    std::vector<std::string> shown;
    for (const zell::MusicFolderPlaylist& list : library.playlists)
    {
        std::string line = list.name + ":";
        for (std::size_t song : list.songs)
        {
            line += " " + library.songs.at(song).title;
        }
        shown.push_back(line);
    }
    return shown;
}

struct FolderCase
{
    const char* name;
    std::function<void(const fs::path& music, const fs::path& outside)> make;
    zell::MusicFolderLimits limits;
    bool read;
    std::vector<std::string> playlists;
    std::size_t songs;
    /// Lines the log must hold, each once.
    std::vector<std::string> logged;
};

zell::MusicFolderLimits Small()
{
    zell::MusicFolderLimits limits;
    limits.maxSongs = 3;
    limits.maxPlaylists = 2;
    limits.maxListBytes = 64;
    return limits;
}

const FolderCase CASES[] = {
    {"folders and a list are playlists, songs by their first bytes",
     [](const fs::path& music, const fs::path&)
     {
         Song(music / "Road" / "b.wav");
         Song(music / "Road" / "a.wav");
         Write(music / "Calm" / "deep" / "c.ogg", "OggS\x00\x02");
         Write(music / "Calm" / "deep" / "d.mpc", "MPCK\x00");
         Song(music / "loose.wav");
         Write(music / "Mix.m3u", "#EXTM3U\r\n\r\nloose.wav\r\nRoad/b.wav\r\n");
     },
     {},
     true,
     {"Calm/deep: c d", "Road: a b", "Mix: loose b"},
     5,
     {}},
    {"list lines that leave the folder are refused",
     [](const fs::path& music, const fs::path& outside)
     {
         Song(outside / "secret.wav");
         // A sibling whose name begins with the folder's.
         Song(music.string() + "-more/x.wav");
         Song(music / "Road" / "a.wav");
         Write(music / "Road" / "Out.m3u",
               "a.wav\n../../outside/secret.wav\n" + (outside / "secret.wav").string() +
                   "\n/etc/passwd\nmissing.wav\n../../music-more/x.wav\n");
     },
     {},
     true,
     {"Road: a", "Out: a"},
     1,
     {"5 lines name no file inside the music folder, refused (the first, line 2)"}},
    {"links that leave the folder or loop are not followed",
     [](const fs::path& music, const fs::path& outside)
     {
         Song(outside / "secret.wav");
         Song(music / "Road" / "a.wav");
         fs::create_directory_symlink(outside, music / "Away");
         fs::create_symlink(outside / "secret.wav", music / "Road" / "s.wav");
         fs::create_directory_symlink(music, music / "Road" / "Loop");
         fs::create_symlink(music / "none.wav", music / "dangling.wav");
     },
     {},
     true,
     {"Road: a"},
     1,
     {"4 links lead outside the music folder, not followed"}},
    {"files no decoder takes and files that cannot be read are skipped, names show on one line",
     [](const fs::path& music, const fs::path&)
     {
         Song(music / "Road" / "a.wav");
         Song(music / "Line\nbreak" / "two\nlines.wav");
         Write(music / "Road" / "notes.txt", "RIFF is not enough? no: this one is text");
         Write(music / "Road" / "fake.wav", "ID3 mp3 data");
         Write(music / "Road" / "empty.ogg", "");
         ASSERT_EQ(::mkfifo((music / "Road" / "pipe.wav").c_str(), 0600), 0);
         fs::create_directories(music / "Road" / "dir.wav");
     },
     {},
     true,
     {"Line?break: two?lines", "Road: a"},
     2,
     {"4 files are not WAV, Ogg Vorbis or Musepack and are skipped (the first"}},
    {"a huge list is cut and the library stays within its caps",
     [](const fs::path& music, const fs::path&)
     {
         for (const char* name : {"a", "b", "c", "d", "e"})
         {
             Song(music / "Road" / (std::string(name) + ".wav"));
         }
         std::string huge;
         while (huge.size() < 4 * 1024 * 1024)
         {
             huge += "Road/a.wav\n";
         }
         Write(music / "Big.m3u", huge);
         Song(music / "Other" / "f.wav");
         Song(music / "Third" / "g.wav");
     },
     Small(),
     true,
     {"Other: f", "Road: a b"},
     3,
     {"is longer than a list may be, the rest is cut",
      "holds more songs, playlists or files than are read, the rest is left out"}},
    {"a folder without songs is no library",
     [](const fs::path& music, const fs::path&) { Write(music / "readme.txt", "hello"); },
     {},
     false,
     {},
     0,
     {"holds no song"}},
};

class MusicFolderTest : public ::testing::TestWithParam<FolderCase>
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/music_folder_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        fs::create_directories(m_base / "music");
        fs::create_directories(m_base / "outside");
    }
    void TearDown() override { fs::remove_all(m_base); }

    fs::path m_base;
};

/// The child's room above what the test process maps: far more than a capped folder needs.
constexpr std::size_t CHILD_BUDGET_BYTES = 256u << 20;

/// What the reader made of a folder, read in a memory-limited child: the lines "read 0|1",
/// "songs N", "outside N" (songs whose path leaves the folder), each playlist as Shown gives it,
/// "log", then the reader's log.
std::string ReadInChild(const fs::path& music, const zell::MusicFolderLimits& limits)
{
    return testing_support::RunCaseInChild(
        CHILD_BUDGET_BYTES,
        [&]
        {
            zell::MusicFolderLibrary library;
            ::testing::internal::CaptureStderr();
            const bool read = zell::ReadMusicFolder(music.string(), limits, library);
            const std::string log = ::testing::internal::GetCapturedStderr();
            std::size_t outside = 0;
            for (const zell::MusicFolderSong& song : library.songs)
            {
                outside += song.path.rfind(music.string() + "/", 0) == 0 ? 0 : 1;
            }
            std::string text = "read " + std::to_string(read ? 1 : 0) + "\nsongs " +
                               std::to_string(library.songs.size()) + "\noutside " +
                               std::to_string(outside) + "\n";
            for (const std::string& line : Shown(library))
            {
                text += line + "\n";
            }
            return text + "log\n" + log;
        });
}

TEST_P(MusicFolderTest, ReadsWhatStaysInside)
{
    const FolderCase& folderCase = GetParam();
    folderCase.make(m_base / "music", m_base / "outside");
    const std::string outcome = ReadInChild(m_base / "music", folderCase.limits);
    const std::size_t logAt = outcome.find("log\n");
    ASSERT_NE(logAt, std::string::npos) << outcome;
    const std::string log = outcome.substr(logAt + 4);
    std::istringstream lines(outcome.substr(0, logAt));
    std::string read, songs, outside, line;
    std::getline(lines, read);
    std::getline(lines, songs);
    std::getline(lines, outside);
    std::vector<std::string> playlists;
    while (std::getline(lines, line))
    {
        playlists.push_back(line);
    }
    EXPECT_EQ(read, folderCase.read ? "read 1" : "read 0") << log;
    EXPECT_EQ(playlists, folderCase.playlists) << log;
    EXPECT_EQ(songs, "songs " + std::to_string(folderCase.songs));
    EXPECT_EQ(outside, "outside 0");
    for (const std::string& expected : folderCase.logged)
    {
        const std::size_t at = log.find(expected);
        EXPECT_NE(at, std::string::npos) << "missing: " << expected << "\n" << log;
        EXPECT_EQ(log.find(expected, at + 1), std::string::npos) << "twice: " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, MusicFolderTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FolderCase>& info)
                         { return "Case" + std::to_string(info.index); });

TEST(MusicFolderMissingTest, AFolderThatIsNotThereIsNoLibrary)
{
    zell::MusicFolderLibrary library;
    EXPECT_FALSE(zell::ReadMusicFolder("/nonexistent/music", {}, library));
    EXPECT_TRUE(library.songs.empty());
}

}  // namespace
