// A save being written is killed with SIGKILL after each of its steps in turn; each time the save
// that loads afterwards is the old one or the new one, whole, never a mix of the two.
#include "Utils/Savegame.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using testing_support::SaveBytes;
using testing_support::SaveFolder;
using testing_support::SectionDouble;

constexpr const char* SLOT = "tr2_004.savegame";

/// The sections of one version of the save; every byte tells the version apart.
struct Version
{
    explicit Version(char fill)
        : info{std::string(100, fill)},
          objects{std::string(7000, fill)},
          extra{std::string(9, fill)}
    {
    }

    void Register(Savegame& save)
    {
        save.load("INFO", &SectionDouble::Load, &SectionDouble::Save, &info);
        save.load("OBJS", &SectionDouble::Load, &SectionDouble::Save, &objects);
        save.load("XTRA", &SectionDouble::Load, &SectionDouble::Save, &extra);
    }

    std::string Loaded() const { return info.loaded + "|" + objects.loaded + "|" + extra.loaded; }
    std::string Saved() const { return info.data + "|" + objects.data + "|" + extra.data; }
    std::string File() const
    {
        return SaveBytes({{"INFO", info.data}, {"OBJS", objects.data}, {"XTRA", extra.data}});
    }

    SectionDouble info;
    SectionDouble objects;
    SectionDouble extra;
};

/// Forks a child that saves the new version and takes one step of the queue each time it is told
/// to, reporting each step done; the child is killed with SIGKILL once it has done steps steps.
void SaveAndKillAfter(int steps)
{
    int go[2];
    int done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Version next('n');
        Savegame save(SLOT, false);
        next.Register(save);
        save.saveAll();
        char signal = 0;
        while (read(go[0], &signal, 1) == 1 && Savegame::UpdateJobs() != 0)
        {
            if (write(done[1], &signal, 1) != 1)
            {
                _exit(1);
            }
        }
        _exit(0);
    }
    for (int i = 0; i < steps; ++i)
    {
        const char step = 's';
        ASSERT_EQ(write(go[1], &step, 1), 1);
        char reply = 0;
        ASSERT_EQ(read(done[0], &reply, 1), 1) << "step " << i;
    }
    // The child now waits for its next step: it dies between two blocks.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int end : {go[0], go[1], done[0], done[1]})
    {
        close(end);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "after step " << steps;
}

TEST(Savegame_crashTest, AKilledWriteLeavesTheOldSaveOrTheNewOneNeverAMix)
{
    const Version old('o');
    const Version next('n');
    // 3 sections: 4 + 3 * 8 + 7109 bytes, four steps.
    constexpr int STEPS = 4;
    for (int steps = 0; steps <= STEPS; ++steps)
    {
        SaveFolder folder;
        {
            Version first('o');
            Savegame save(SLOT, false);
            first.Register(save);
            save.saveAll();
            SaveFolder::RunQueue();
        }
        SaveAndKillAfter(steps);

        Version loaded('?');
        Savegame save(SLOT, false);
        loaded.Register(save);
        EXPECT_EQ(loaded.Loaded(), steps == STEPS ? next.Saved() : old.Saved())
            << "killed after step " << steps;
        // Not even for a moment is the name without a whole save.
        EXPECT_TRUE(testing_support::readBytes(folder / SLOT) ==
                    (steps == STEPS ? next.File() : old.File()))
            << "killed after step " << steps;
    }
}

TEST(Savegame_crashTest, ATruncatedOrMissingFileFallsBackToTheBackup)
{
    const std::string whole = SaveBytes({{"INFO", std::string(100, 'n')}, {"OBJS", "objects"}});
    const std::string backup = SaveBytes({{"INFO", std::string(100, 'o')}, {"OBJS", "old"}});
    // Cut at every length, including none at all (killed between the two renames).
    for (std::size_t cut = 0; cut <= whole.size(); ++cut)
    {
        SaveFolder folder;
        if (cut > 0)
        {
            testing_support::writeBytes(folder / SLOT, whole.substr(0, cut - 1));
        }
        testing_support::writeBytes(folder / (std::string(SLOT) + ".bak"), backup);
        SectionDouble info;
        Savegame save(SLOT, false);
        save.load("INFO", &SectionDouble::Load, nullptr, &info);
        EXPECT_EQ(info.loaded, std::string(100, 'o')) << "cut to " << cut - 1 << " bytes";
    }
}

}  // namespace
