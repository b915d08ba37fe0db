// The 16-byte achievements file and the manager that keeps it.
#include "Core/TrophyManager/TrophyFile.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Utils/Singleton.h"
#include "support/SampleBundle.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TrophyFileTest, RowsAreBitsOfSixteenBytesLeastSignificantFirst)
{
    testing_support::TempDir folder;
    const std::string path = folder / "achievements.savegame";
    // Rows 0, 9, 31, 32 and 127; 130 lies beyond the file, 64 beyond a 60-row table.
    ASSERT_TRUE(TrophyFile::Write(path, TrophyFile::Encode({0, 9, 31, 32, 64, 127, 130}, 60 + 68)));
    const std::string dump = path + ".xxd";
    ASSERT_EQ(std::system(("xxd " + path + " > " + dump).c_str()), 0);
    EXPECT_EQ(ReadAll(dump),
              "00000000: 0102 0080 0100 0000 0100 0000 0000 0080  ................\n");
    EXPECT_EQ(TrophyFile::Encode({64}, 60)[8], 0) << "rows beyond the table are written as 0";
    TrophyFile::Bytes bytes{};
    ASSERT_TRUE(TrophyFile::Read(path, bytes));
    EXPECT_EQ(TrophyFile::Decode(bytes, 40), (std::set<int>{0, 9, 31, 32}));
}

TEST(TrophyFileTest, DamagedFilesAreIgnoredAndAFailedWriteKeepsTheOldFile)
{
    testing_support::TempDir folder;
    const std::string path = folder / "achievements.savegame";
    TrophyFile::Bytes bytes{};
    EXPECT_FALSE(TrophyFile::Read(path, bytes)) << "missing";
    for (const std::string& content :
         {std::string(15, '\xff'), std::string(17, '\xff'), std::string()})
    {
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_FALSE(TrophyFile::Read(path, bytes)) << content.size();
    }
    ASSERT_TRUE(TrophyFile::Write(path, TrophyFile::Encode({3}, 128)));
    // The temporary file cannot be made: a folder stands in its place.
    ASSERT_EQ(std::system(("mkdir " + path + ".tmp").c_str()), 0);
    EXPECT_FALSE(TrophyFile::Write(path, TrophyFile::Encode({4}, 128)));
    ASSERT_TRUE(TrophyFile::Read(path, bytes));
    EXPECT_EQ(TrophyFile::Decode(bytes, 128), std::set<int>{3});
    EXPECT_FALSE(TrophyFile::Write(folder / "missing/achievements.savegame", bytes));
}

TEST(TrophyFileTest, AWriterKilledWhileWritingLeavesTheOldOrTheNewFile)
{
    testing_support::TempDir folder;
    const std::string path = folder / "achievements.savegame";
    const TrophyFile::Bytes sets[] = {TrophyFile::Encode({5}, 128),
                                      TrophyFile::Encode({6, 9}, 128)};
    const std::string contents[] = {std::string(sets[0].begin(), sets[0].end()),
                                    std::string(sets[1].begin(), sets[1].end())};
    // Each round a child writes the two sets in turn, telling the pipe after each whole write,
    // while this process reads the file; it is killed after a few writes, wherever it stands.
    constexpr int ROUNDS = 10;
    constexpr int WRITES_BEFORE_KILL = 20;
    constexpr int MOST_WRITES = 100000;
    int torn = 0;
    for (int round = 0; round < ROUNDS; ++round)
    {
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
        {
            close(told[0]);
            for (int n = 0; n < MOST_WRITES; ++n)
            {
                const char mark = 1;
                if (!TrophyFile::Write(path, sets[n % 2]) || write(told[1], &mark, 1) != 1)
                {
                    _exit(1);
                }
            }
            _exit(0);
        }
        close(told[1]);
        char mark = 0;
        for (int n = 0; n < WRITES_BEFORE_KILL && read(told[0], &mark, 1) == 1; ++n)
        {
            const std::string seen = ReadAll(path);
            torn += seen == contents[0] || seen == contents[1] ? 0 : 1;
        }
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        close(told[0]);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ran to its end or failed";
        const std::string left = ReadAll(path);
        EXPECT_TRUE(left == contents[0] || left == contents[1]) << "round " << round;
    }
    EXPECT_EQ(torn, 0) << "reads saw a file neither old nor new";
}

TEST(TrophyFileTest, TheManagerUnlocksOnceWritesTheFileAndReadsItBack)
{
    SampleArrays arrays;
    ASSERT_GT(Arrays::TrophyTable::size, 3u);
    testing_support::TempDir folder;
    const std::string path = folder / "achievements.savegame";
    {
        TrophyManager trophies;
        trophies.m_filePath = path;
        trophies.LoadTrophies();
        EXPECT_TRUE(trophies.m_unlocked.empty());
        trophies.UnlockTrophy(-1);
        trophies.UnlockTrophy(static_cast<int>(Arrays::TrophyTable::size));
        EXPECT_TRUE(trophies.m_unlocked.empty()) << "no such rows";
        EXPECT_FALSE(std::ifstream(path).good()) << "nothing unlocked, nothing written";
        trophies.UnlockTrophy(2);
        EXPECT_EQ(ReadAll(path), std::string("\x04") + std::string(15, '\0'));
        std::remove(path.c_str());
        trophies.UnlockTrophy(2);
        EXPECT_FALSE(std::ifstream(path).good()) << "a second unlock writes nothing";
        trophies.UnlockTrophy(3);
    }
    TrophyManager again;
    again.m_filePath = path;
    again.LoadTrophies();
    EXPECT_EQ(again.m_unlocked, (std::set<int>{2, 3}));
}

TEST(TrophyFileTest, AnUnlockTellsTheServiceItsIndexOnceAndShowsNothingOutsideALevel)
{
    SampleArrays arrays;
    std::vector<int> told;
    TrophyManager::s_reportToService = [&told](int serviceIndex) { told.push_back(serviceIndex); };
    auto& queue = Singleton<MenuMessageManager<AchievementMsg, 1>>::s_inst;
    queue.FlushEnqueuedMessages(0);
    TrophyManager trophies;
    EXPECT_FALSE(trophies.IsTrophyUnlocking(2));
    trophies.UnlockTrophy(2);
    trophies.UnlockTrophy(2);
    trophies.UnlockTrophy(1);
    const int second = Arrays::TrophyTable::members[2].HVIndex;
    const int first = Arrays::TrophyTable::members[1].HVIndex;
    ASSERT_NE(second, first) << "the sample's rows have their own service indexes";
    EXPECT_EQ(told, (std::vector<int>{second, first})) << "the service index, once a row";
    EXPECT_TRUE(trophies.IsTrophyUnlocking(2));
    AchievementMsg shown;
    EXPECT_FALSE(queue.GetNextEnqueuedMessage(shown, 0)) << "no level: no message";
    told.clear();
    trophies.UnlockTrophiesTavlink();
    EXPECT_EQ(told, (std::vector<int>{first, second})) << "every unlocked row again";
    TrophyManager::s_reportToService = nullptr;
    trophies.UnlockTrophy(3);
    EXPECT_EQ(trophies.m_unlocked, (std::set<int>{1, 2, 3})) << "without a portal it unlocks";
}

TEST(TrophyFileTest, RowsBeyondWhatTheFileHoldsAreRefusedAtLoad)
{
    // A table of 130 rows stands in for the sample's while the manager runs over it.
    std::vector<Structs::Trophy> rows(TrophyFile::MAX_TROPHIES + 2);
    struct Swap
    {
        std::uint32_t size = Arrays::TrophyTable::size;
        Structs::Trophy* members = Arrays::TrophyTable::members;
        char** names = Arrays::TrophyTable::m_memberNames;
        ~Swap()
        {
            Arrays::TrophyTable::size = size;
            Arrays::TrophyTable::members = members;
            Arrays::TrophyTable::m_memberNames = names;
        }
    } kept;
    Arrays::TrophyTable::size = static_cast<std::uint32_t>(rows.size());
    Arrays::TrophyTable::members = rows.data();
    Arrays::TrophyTable::m_memberNames = nullptr;
    testing_support::TempDir folder;
    const std::string path = folder / "achievements.savegame";
    std::ofstream(path, std::ios::binary) << std::string(16, '\xff');
    TrophyManager trophies;
    trophies.m_filePath = path;
    trophies.LoadTrophies();
    EXPECT_EQ(trophies.m_unlocked.size(), static_cast<std::size_t>(TrophyFile::MAX_TROPHIES));
    trophies.UnlockTrophy(TrophyFile::MAX_TROPHIES);
    trophies.UnlockTrophy(TrophyFile::MAX_TROPHIES + 1);
    EXPECT_EQ(trophies.m_unlocked.count(TrophyFile::MAX_TROPHIES), 0u);
    EXPECT_EQ(trophies.m_unlocked.count(TrophyFile::MAX_TROPHIES + 1), 0u);
    EXPECT_EQ(ReadAll(path), std::string(16, '\xff'));
}

TEST(TrophyFileTest, ARowWhoseNameGameCenterCannotHoldIsRefused)
{
    SampleArrays arrays;
    char** names = Arrays::TrophyTable::m_memberNames;
    ASSERT_NE(names, nullptr);
    char* kept = names[1];
    const struct
    {
        std::size_t length;
        bool unlocks;
    } cases[] = {{43, true}, {44, false}};
    for (const auto& c : cases)
    {
        std::string name(c.length, 'n');
        names[1] = name.data();
        TrophyManager trophies;
        names[1] = kept;
        trophies.UnlockTrophy(1);
        EXPECT_EQ(trophies.m_unlocked.count(1) == 1, c.unlocks) << c.length;
        EXPECT_EQ(trophies.m_refused.count(1) == 1, !c.unlocks) << c.length;
    }
}

}  // namespace
