// The write queue: one 2048-byte block per step into the replacement file, the name taken only
// by a complete file, the previous version kept as ".bak", merged saves and the flush rules.
#include "Core/Verizude/FileSystemIPhone.h"
#include "Utils/Savegame.h"
#include "support/CapturingLogger.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using testing_support::readBytes;
using testing_support::SaveBytes;
using testing_support::SaveFolder;
using testing_support::SectionDouble;

constexpr const char* JOBS_SLOT = "tr2_001.savegame";
constexpr const char* OTHER = "tr2_002.savegame";

/// A container of one section "DATA" holding data, saved (queued) once.
struct OneSection
{
    OneSection(const char* name, std::string data) : section{std::move(data)}, save(name, false)
    {
        save.load("DATA", &SectionDouble::Load, &SectionDouble::Save, &section);
    }

    SectionDouble section;
    Savegame save;
};

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

TEST(Savegame_jobsTest, EachStepWritesOneBlockIntoTheReplacementAndTheLastTakesTheName)
{
    SaveFolder folder;
    testing_support::writeBytes(folder / JOBS_SLOT, SaveBytes({{"DATA", "old"}}));
    // 12 bytes of header and 5000 of data: blocks of 2048, 2048 and 916 bytes.
    OneSection owner(JOBS_SLOT, testing_support::patternBytes(5000));
    owner.save.saveAll();
    const std::string content = SaveBytes({{"DATA", owner.section.data}});
    const std::string replacement = folder / (std::string(JOBS_SLOT) + ".tmp");
    for (std::size_t written : {2048u, 4096u})
    {
        ASSERT_EQ(Savegame::UpdateJobs(), 1);
        const std::string partial = readBytes(replacement);
        EXPECT_EQ(partial.size(), written);
        EXPECT_EQ(partial.substr(0, 4), std::string(4, '\xFF')) << "incomplete until the end";
        EXPECT_EQ(partial.substr(4), content.substr(4, written - 4));
        EXPECT_EQ(readBytes(folder / JOBS_SLOT), SaveBytes({{"DATA", "old"}}))
            << "the old file stays whole while the new one is written";
    }
    ASSERT_EQ(Savegame::UpdateJobs(), 1);
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), content);
    EXPECT_EQ(readBytes(folder / (std::string(JOBS_SLOT) + ".bak")), SaveBytes({{"DATA", "old"}}));
    EXPECT_FALSE(Exists(replacement));
    EXPECT_EQ(Savegame::UpdateJobs(), 0);
}

TEST(Savegame_jobsTest, AFileOfWholeBlocksEndsWithAnEmptyStep)
{
    SaveFolder folder;
    OneSection owner(JOBS_SLOT, std::string(4096 - 12, 'x'));
    owner.save.saveAll();
    EXPECT_EQ(SaveFolder::RunQueue(), 3);
    EXPECT_EQ(readBytes(folder / JOBS_SLOT).size(), 4096u);
}

TEST(Savegame_jobsTest, SavesOfOneFileQueuedTogetherWriteOnceWithTheLaterContent)
{
    SaveFolder folder;
    OneSection owner(JOBS_SLOT, "first");
    OneSection other(OTHER, "other");
    owner.save.saveAll();
    other.save.saveAll();
    owner.section.data = "second";
    owner.save.saveAll();
    ASSERT_EQ(Savegame::s_jobList.size(), 2u);
    EXPECT_EQ(Savegame::s_jobList[0].fileName, OTHER);
    EXPECT_EQ(Savegame::s_jobList[1].fileName, JOBS_SLOT);
    EXPECT_EQ(SaveFolder::RunQueue(), 2);
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), SaveBytes({{"DATA", "second"}}));
    EXPECT_FALSE(Exists(folder / (std::string(JOBS_SLOT) + ".bak")))
        << "the first was never written";
}

TEST(Savegame_jobsTest, ASaveDuringTheWriteOfItsFileRunsAfterItAndKeepsItAsTheBackup)
{
    SaveFolder folder;
    OneSection owner(JOBS_SLOT, std::string(3000, 'a'));
    owner.save.saveAll();
    ASSERT_EQ(Savegame::UpdateJobs(), 1);
    owner.section.data = "b";
    owner.save.saveAll();
    EXPECT_EQ(Savegame::s_jobList.size(), 1u) << "the running write is not dropped";
    SaveFolder::RunQueue();
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), SaveBytes({{"DATA", "b"}}));
    EXPECT_EQ(readBytes(folder / (std::string(JOBS_SLOT) + ".bak")),
              SaveBytes({{"DATA", std::string(3000, 'a')}}));
}

TEST(Savegame_jobsTest, FlushingANameRunsTheQueueOnlyWhenThatFileHasAJob)
{
    SaveFolder folder;
    OneSection owner(JOBS_SLOT, "slot");
    OneSection other(OTHER, "other");
    other.save.saveAll();
    Savegame::FlushJobs(JOBS_SLOT);
    EXPECT_EQ(Savegame::s_jobList.size(), 1u) << "a file without a job runs nothing";
    owner.save.saveAll();
    Savegame::FlushJobs(JOBS_SLOT);
    EXPECT_TRUE(Savegame::s_jobList.empty()) << "every queued job of every file completes";
    EXPECT_EQ(readBytes(folder / OTHER), SaveBytes({{"DATA", "other"}}));
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), SaveBytes({{"DATA", "slot"}}));

    // No name: everything, whatever the files.
    other.save.saveAll();
    Savegame::FlushJobs(nullptr);
    EXPECT_TRUE(Savegame::s_jobList.empty());
    EXPECT_EQ(Savegame::s_currentJob.stream, nullptr);
}

TEST(Savegame_jobsTest, OpeningASaveFileFirstCompletesItsQueuedWrites)
{
    SaveFolder folder;
    OneSection owner(JOBS_SLOT, "queued");
    owner.save.saveAll();
    EXPECT_TRUE(FileSystemIPhone::OfApplication()->doesSavefileExists(JOBS_SLOT));
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), SaveBytes({{"DATA", "queued"}}));
}

TEST(Savegame_jobsTest, ADamagedFileIsReplacedWithoutPushingOutTheGoodBackup)
{
    SaveFolder folder;
    const std::string backup = SaveBytes({{"DATA", "good"}});
    testing_support::writeBytes(folder / JOBS_SLOT, SaveBytes({{"DATA", "cut"}}).substr(0, 10));
    testing_support::writeBytes(folder / (std::string(JOBS_SLOT) + ".bak"), backup);
    OneSection owner(JOBS_SLOT, "new");
    EXPECT_EQ(owner.section.loaded, "good");
    owner.save.saveAll();
    SaveFolder::RunQueue();
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), SaveBytes({{"DATA", "new"}}));
    EXPECT_EQ(readBytes(folder / (std::string(JOBS_SLOT) + ".bak")), backup);
}

TEST(Savegame_jobsTest, AFailedWriteIsLoggedWithTheFileNameAndLeavesTheOldFiles)
{
    SaveFolder folder;
    const std::string old = SaveBytes({{"DATA", "old"}});
    testing_support::writeBytes(folder / JOBS_SLOT, old);
    // A folder where the replacement would go: it cannot be created.
    std::filesystem::create_directory(folder / (std::string(JOBS_SLOT) + ".tmp"));
    OneSection owner(JOBS_SLOT, "new");
    testing_support::CapturingLogger log;
    owner.save.saveAll();
    EXPECT_EQ(SaveFolder::RunQueue(), 1);
    ASSERT_EQ(log.lines.size(), 1u) << log.text();
    EXPECT_NE(log.lines[0].text.find(JOBS_SLOT), std::string::npos) << log.text();
    EXPECT_EQ(readBytes(folder / JOBS_SLOT), old);
    EXPECT_FALSE(Exists(folder / (std::string(JOBS_SLOT) + ".bak")));
}

TEST(Savegame_jobsTest, ASlotIsDeletedByItsExactFileNamesOnly)
{
    SaveFolder folder;
    const char* deleted[] = {
        "tr2_002.savegame",
        "tr2_002.savegame.bak",
        "tr2_002.savegame.tmp",
        "tr2_002_single.checkpoint",
        "tr2_002_multi.checkpoint.bak",
        "tr2_002_1_005_017_level.savegame",
        "tr2_002_1_single_level.checkpoint",
        "tr2_002_2_multi_level.checkpoint.bak",
    };
    const char* kept[] = {
        "tr2_0020.savegame",        "tr2_020.savegame",
        "mytr2_002.savegame",       "tr2_002.savegame.old",
        "tr2_002_notes.txt",        "tr2_002_x_005_017_level.savegame",
        "tr2_002.savegame.bak.bak", "tr2_002_1__017_level.savegame",
        "tr2_003.savegame",
    };
    for (const char* name : deleted)
    {
        testing_support::writeBytes(folder / name, "x");
    }
    for (const char* name : kept)
    {
        testing_support::writeBytes(folder / name, "x");
    }
    Savegame::DeleteAllSlotFiles(2);
    for (const char* name : deleted)
    {
        EXPECT_FALSE(Exists(folder / name)) << name;
    }
    for (const char* name : kept)
    {
        EXPECT_TRUE(Exists(folder / name)) << name;
    }
}

}  // namespace
