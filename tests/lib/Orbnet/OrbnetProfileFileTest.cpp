#include "Orbnet/OrbnetProfileFile.h"

#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace
{

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

}  // namespace

TEST(OrbnetProfileFileTest, ThePasswordIsWrittenOnlyWhenKeptInAFileOnlyItsOwnerReads)
{
    const testing_support::TempDir folder;
    const std::string path = folder / "profile.sav";
    for (const bool keep : {false, true})
    {
        OrbnetProfile written;
        written.keepPassword = keep;
        std::snprintf(written.userName, sizeof(written.userName), "%s", "ann");
        std::snprintf(written.password, sizeof(written.password), "%s", "pw");
        ASSERT_TRUE(OrbnetWriteProfile(path, written));
        struct stat status = {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(FileBytes(path).size(), ORBNET_PROFILE_BYTES);
        EXPECT_EQ(FileBytes(path).find("pw") != std::string::npos, keep);

        OrbnetProfile read;
        ASSERT_TRUE(OrbnetReadProfile(path, read));
        EXPECT_EQ(read.keepPassword, keep);
        EXPECT_STREQ(read.userName, "ann");
        EXPECT_STREQ(read.password, keep ? "pw" : "");
    }
}

TEST(OrbnetProfileFileTest, AFileOthersMayReadIsRefusedWithOneLine)
{
    const testing_support::TempDir folder;
    const std::string path = folder / "profile.sav";
    OrbnetProfile written;
    written.keepPassword = true;
    std::snprintf(written.userName, sizeof(written.userName), "%s", "ann");
    std::snprintf(written.password, sizeof(written.password), "%s", "pw");
    ASSERT_TRUE(OrbnetWriteProfile(path, written));
    struct Case
    {
        mode_t mode;
        bool read;
    };
    for (const Case c : {Case{0600, true}, Case{0400, true}, Case{0640, false}, Case{0604, false},
                         Case{0644, false}, Case{0620, false}})
    {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        OrbnetProfile read;
        testing::internal::CaptureStderr();
        EXPECT_EQ(OrbnetReadProfile(path, read), c.read) << std::oct << c.mode;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountOf(log, "File profile.sav refused: readable by others"), c.read ? 0 : 1)
            << std::oct << c.mode << log;
        EXPECT_STREQ(read.password, c.read ? "pw" : "") << std::oct << c.mode;
        EXPECT_STREQ(read.userName, c.read ? "ann" : "") << std::oct << c.mode;
    }
}
