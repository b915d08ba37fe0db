#include "Orbnet/OrbnetProfileFile.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Damaged and over-long login files, each read in a child whose memory may grow by 16 MiB: the
// file is refused with one line naming the bad field, and nothing of it is kept.
TEST(OrbnetProfileFileTest, DamagedAndOverLongFilesAreRefusedWithOneLine)
{
    const std::string head(ORBNET_PROFILE_HEADER, sizeof(ORBNET_PROFILE_HEADER));
    const std::string name = std::string("ann") + std::string(ORBNET_PROFILE_TEXT_BYTES - 3, '\0');
    const std::string password =
        std::string("pw") + std::string(ORBNET_PROFILE_TEXT_BYTES - 2, '\0');
    const std::string whole = head + '\1' + name + password;
    struct Case
    {
        const char* what;
        std::string bytes;
        /// Bytes of zeros after the bytes, written as a hole.
        off_t hole;
        const char* field;
    };
    const Case cases[] = {
        {"empty", "", 0, "header"},
        {"header only", head, 0, "size"},
        {"cut in the header", head.substr(0, 10), 0, "header"},
        {"foreign header", "x" + whole.substr(1), 0, "header"},
        {"cut in the password", whole.substr(0, whole.size() - 3), 0, "size"},
        {"one byte longer", whole + "x", 0, "size"},
        {"a gigabyte longer", whole, off_t{1} << 30, "size"},
        {"flag neither 0 nor 1", head + '\7' + name + password, 0, "password flag"},
        {"name without its zero",
         head + '\1' + std::string(ORBNET_PROFILE_TEXT_BYTES, 'n') + password, 0, "user name"},
        {"password without its zero",
         head + '\1' + name + std::string(ORBNET_PROFILE_TEXT_BYTES, 'p'), 0, "password"},
    };
    const testing_support::TempDir folder;
    const std::string path = folder / "profile.sav";
    for (const Case& c : cases)
    {
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        }
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.bytes.size()) + c.hole), 0);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            16u << 20,
            [&path]
            {
                OrbnetProfile read;
                testing::internal::CaptureStderr();
                const bool loaded = OrbnetReadProfile(path, read);
                const std::string log = testing::internal::GetCapturedStderr();
                const bool cleared =
                    !read.keepPassword && read.userName[0] == '\0' && read.password[0] == '\0';
                return std::string(loaded ? "read" : "refused") + (cleared ? "" : " not cleared") +
                       "\n" + log;
            });
        ASSERT_TRUE(outcome.returned) << c.what << ": " << outcome.ending;
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find('\n')), "refused") << c.what;
        EXPECT_EQ(CountOf(outcome.text, "File profile.sav refused: bad " + std::string(c.field)), 1)
            << c.what << ": " << outcome.text;
        EXPECT_EQ(CountOf(outcome.text, "\n"), 2) << c.what << ": one line\n" << outcome.text;
    }
}
