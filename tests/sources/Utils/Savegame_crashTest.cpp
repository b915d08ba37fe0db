// A save being written is killed with SIGKILL after each of its steps in turn; each time the save
// that loads afterwards is the old one or the new one, whole, never a mix of the two.
#include "Utils/Savegame.h"
#include "support/KilledSave.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using testing_support::SaveBytes;
using testing_support::SaveFolder;
using testing_support::SectionDouble;

constexpr const char* CRASH_SLOT = "tr2_004.savegame";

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
            Savegame save(CRASH_SLOT, false);
            first.Register(save);
            save.saveAll();
            SaveFolder::RunQueue();
        }
        testing_support::SaveAndKillAfter(steps,
                                          []
                                          {
                                              Version next('n');
                                              Savegame save(CRASH_SLOT, false);
                                              next.Register(save);
                                              save.saveAll();
                                          });

        Version loaded('?');
        Savegame save(CRASH_SLOT, false);
        loaded.Register(save);
        EXPECT_EQ(loaded.Loaded(), steps == STEPS ? next.Saved() : old.Saved())
            << "killed after step " << steps;
        // Not even for a moment is the name without a whole save.
        EXPECT_TRUE(testing_support::readBytes(folder / CRASH_SLOT) ==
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
            testing_support::writeBytes(folder / CRASH_SLOT, whole.substr(0, cut - 1));
        }
        testing_support::writeBytes(folder / (std::string(CRASH_SLOT) + ".bak"), backup);
        SectionDouble info;
        Savegame save(CRASH_SLOT, false);
        save.load("INFO", &SectionDouble::Load, nullptr, &info);
        EXPECT_EQ(info.loaded, std::string(100, 'o')) << "cut to " << cut - 1 << " bytes";
    }
}

}  // namespace
