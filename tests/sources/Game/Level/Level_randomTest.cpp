// A random level of the sample bundle taken through the loading steps: the generated level file
// is read like an authored one, and when generation gives up (its time budget measured by the
// injected clock) the backup level loads instead.
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Module.h"
#include "Game/States/GSLevel.h"
#include "support/ProjectileWorld.h"
#include "support/SampleBundle.h"

#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace
{

/// The bundle file of the lower-cased path, as the game's file system opens it.
std::unique_ptr<IStreamBase> OpenLowerCase(const char* path)
{
    std::string lowered = path;
    for (char& c : lowered)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return OpenBundleFile(lowered.c_str());
}

/// A clock that jumps one second at every reading.
class JumpingClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return m_us += 1000000u; }

private:
    mutable ferrix::core::u64 m_us = 0;
};

class LevelRandomTest : public ProjectileWorld
{
protected:
    LevelRandomTest()
    {
        m_loading->m_fileOpener = &OpenLowerCase;
        m_loading->m_name = "rnd_crypt.xml";
        m_loading->m_isRandom = true;
        m_loading->m_seed = 7;
        GSLevel::s_level = m_loading.get();
    }
    ~LevelRandomTest() override
    {
        GSLevel::s_level = &m_level;
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }
    void LoadTo(int step)
    {
        while (m_loading->m_loadStep < step)
        {
            ASSERT_FALSE(m_loading->_LoadProcess()) << "done before step " << step;
        }
    }
    GameObject* Named(const char* name) { return m_manager.GetObjectByName(name, -1, false); }

    std::unique_ptr<Level> m_loading = std::make_unique<Level>();
};

}  // namespace

TEST_F(LevelRandomTest, TheGeneratedCryptIsReadLikeALevelFileWithItsModulesAndSettings)
{
    LoadTo(11);
    EXPECT_EQ(m_loading->m_name, "rnd_crypt.xml");
    EXPECT_EQ(m_loading->m_fileFailures, 0);
    GameObject* start = Named("crypt_start_0");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetType(), ObjectBase::GO_MODULE);
    EXPECT_NE(Named("spawn_start"), nullptr) << "the start block's gameplay file";
    EXPECT_NE(Named("skeleton_king"), nullptr) << "the end block's gameplay file";
    ASSERT_NE(m_loading->m_levelConfig, nullptr);
    EXPECT_EQ(m_loading->m_levelConfig->m_fogEnd, 6000);
    EXPECT_EQ(m_loading->m_levelConfig->GetName(), "rnd_crypt_config");
}

TEST_F(LevelRandomTest, AGenerationThatRunsOutOfTimeLoadsTheBackupLevel)
{
    JumpingClock clock;
    ferrix::os::Timer::setRealTimeClock(&clock);
    LoadTo(8);
    ferrix::os::Timer::setRealTimeClock(nullptr);
    EXPECT_EQ(m_loading->m_name, "xnd_crypt_BACKUP.mlx");
    EXPECT_EQ(Named("crypt_start_0"), nullptr);
    EXPECT_NE(Named("spawn_backup"), nullptr);
    EXPECT_EQ(m_loading->m_fileFailures, 0);
}
