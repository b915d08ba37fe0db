// The social state's files, compared byte for byte with xxd fixtures, and its trophy steps.
#include "Tavlink/TavlinkStateTAVLINK.h"

#include "support/MemoryLimitedChild.h"
#include "support/TavlinkTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{

class TavlinkStateTAVLINKTest : public testing::Test
{
protected:
    TavlinkStateTAVLINKTest() { rig.WriteConfig("/ws/social"); }

    TavlinkEnvironment Environment()
    {
        TavlinkEnvironment environment;
        environment.client = rig.BaseSettings();
        return environment;
    }

    SocialRig rig;
};

TEST_F(TavlinkStateTAVLINKTest, TheLoginFileHoldsThePasswordOnlyWithAutomaticLogin)
{
    struct Case
    {
        bool autoLogin;
        const char* fixture;
        const char* password;
    };
    const Case cases[] = {{false, "profile_autologin_off.xxd", ""},
                          {true, "profile_autologin_on.xxd", "pw"}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(c.autoLogin, "ann", "pw"));
        EXPECT_EQ(rig.SavedFile("profile.sav"), ReadXxdFixture(c.fixture)) << c.fixture;
        struct stat status = {};
        ASSERT_EQ(stat(rig.SavePath("profile.sav").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        char user[16] = "x";
        char password[16] = "x";
        ASSERT_TRUE(
            TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)));
        EXPECT_STREQ(user, "ann");
        EXPECT_STREQ(password, c.password) << c.fixture;
    }
    // Out-buffers of two bytes get one character.
    char user[2] = {};
    char password[2] = {};
    ASSERT_TRUE(TavlinkStateTAVLINK::ReadUserInfo(user, 2, password, 2));
    EXPECT_STREQ(user, "a");
    EXPECT_STREQ(password, "p");
}

TEST_F(TavlinkStateTAVLINKTest, AForeignShortOrMissingLoginFileIsRefusedAndTheBuffersKept)
{
    std::string foreign = ReadXxdFixture("profile_autologin_on.xxd");
    foreign[4] = 'X';
    const std::string good = ReadXxdFixture("profile_autologin_on.xxd");
    const std::string cases[] = {foreign, good.substr(0, 64), good.substr(0, 32)};
    for (const std::string& bytes : cases)
    {
        std::ofstream(rig.SavePath("profile.sav"), std::ios::binary) << bytes;
        chmod(rig.SavePath("profile.sav").c_str(), 0600);
        char user[16] = "keep";
        char password[16] = "keep";
        EXPECT_FALSE(
            TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)));
        EXPECT_STREQ(user, "keep");
        EXPECT_STREQ(password, "keep");
    }
    std::remove(rig.SavePath("profile.sav").c_str());
    char user[16] = "keep";
    char password[16] = "keep";
    EXPECT_FALSE(TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)));
    EXPECT_FALSE(TavlinkStateTAVLINK::ReadUserInfo(user, 0, password, sizeof(password)));
    EXPECT_STREQ(user, "keep");
}

TEST_F(TavlinkStateTAVLINKTest, ALoginFileOthersMayReadIsRefused)
{
    struct Case
    {
        mode_t mode;
        bool read;
    };
    for (const Case c : {Case{0600, true}, Case{0400, true}, Case{0640, false}, Case{0604, false}})
    {
        std::ofstream(rig.SavePath("profile.sav"), std::ios::binary)
            << ReadXxdFixture("profile_autologin_on.xxd");
        ASSERT_EQ(chmod(rig.SavePath("profile.sav").c_str(), c.mode), 0);
        char user[16] = "keep";
        char password[16] = "keep";
        EXPECT_EQ(TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)),
                  c.read)
            << std::oct << c.mode;
        EXPECT_STREQ(password, c.read ? "pw" : "keep") << std::oct << c.mode;
    }
}

TEST_F(TavlinkStateTAVLINKTest, ATrophyIsRecordedOnAFreshDeviceAndLoadsOnlyForItsAccount)
{
    TavlinkStateTAVLINK state(Environment());
    EXPECT_FALSE(state.NotifyTrophy(1005));
    EXPECT_FALSE(state.NotifyTrophy(-1));
    EXPECT_EQ(rig.SavedFile("trophy.sav"), "");
    ASSERT_TRUE(state.NotifyTrophy(3));
    EXPECT_EQ(rig.SavedFile("trophy.sav"), ReadXxdFixture("trophy_fresh_3.xxd"));
    EXPECT_FALSE(state.NotifyTrophy(1005));
    EXPECT_EQ(rig.SavedFile("trophy.sav"), ReadXxdFixture("trophy_fresh_3.xxd"));
    EXPECT_EQ(state.LoadTrophyData(77), nullptr);
    EXPECT_NE(state.LoadTrophyData(-1), nullptr);
    ASSERT_TRUE(state.BindTrophyAccount(77));
    EXPECT_EQ(rig.SavedFile("trophy.sav"), ReadXxdFixture("trophy_bound_77.xxd"));
    const std::unique_ptr<TavlinkStateTAVLINK::TrophyBytes> bytes = state.LoadTrophyData(77);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ((*bytes)[3], TavlinkStateTAVLINK::TROPHY_EARNED);
    EXPECT_EQ((*bytes)[2], 0);
    EXPECT_EQ(state.LoadTrophyData(-1), nullptr);
}

TEST_F(TavlinkStateTAVLINKTest, ADamagedTrophyFileIsSetAsideAndItsEarnedTrophiesKept)
{
    // The bound file of account 77 with trophy 3 earned, damaged; trophy 5 is earned after.
    const std::string whole = ReadXxdFixture("trophy_bound_77.xxd");
    std::string flipped = whole;
    flipped[3] = static_cast<char>(flipped[3] ^ 0x04);
    std::string sent = whole;
    sent[0] = 'x';
    sent[15 + 4 + 4] = static_cast<char>(TavlinkStateTAVLINK::TROPHY_SENT);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* field;
        /// Trophy bytes 3 and 4 of the file written after.
        std::uint8_t three;
        std::uint8_t four;
    };
    const Case cases[] = {
        {"one header bit flipped", flipped, "header", 1, 0},
        {"a header of another program, trophy 4 confirmed", sent, "header", 1, 2},
        {"cut to 1000 bytes", whole.substr(0, 1000), "size", 1, 0},
        {"a byte appended", whole + "x", "size", 1, 0},
        {"a megabyte appended", whole + std::string(1 << 20, '\1'), "size", 0, 0},
        {"empty", "", "size", 0, 0},
    };
    const std::string path = rig.SavePath("trophy.sav");
    for (const Case& c : cases)
    {
        const std::string seen = testing_support::RunCaseInChild(
            64u << 20,
            [&]
            {
                std::filesystem::remove(path + ".damaged");
                std::ofstream(path, std::ios::binary) << c.bytes;
                TavlinkStateTAVLINK state(Environment());
                testing::internal::CaptureStderr();
                const bool noted = state.NotifyTrophy(5) && state.NotifyTrophy(6);
                const std::string logged = testing::internal::GetCapturedStderr();
                const std::string written = rig.SavedFile("trophy.sav");
                const auto at = [&written](std::size_t trophy)
                { return std::to_string(static_cast<unsigned char>(written[15 + 4 + trophy])); };
                return std::string(noted ? "noted" : "not noted") + " " + at(3) + at(4) + at(5) +
                       at(6) + (rig.SavedFile("trophy.sav.damaged") == c.bytes ? " kept" : "") +
                       (state.LoadTrophyData(77) == nullptr ? " unbound\n" : " bound\n") + logged;
            },
            30);
        const std::string expected =
            "noted " + std::to_string(c.three) + std::to_string(c.four) + "11 kept unbound\n";
        EXPECT_EQ(seen.substr(0, seen.find('\n') + 1), expected) << c.what << "\n" << seen;
        const std::string line = "[TavlinkState] " + path + " refused: its " + c.field +
                                 " is damaged; kept as " + path + ".damaged";
        EXPECT_NE(seen.find(line), std::string::npos) << c.what << "\n" << seen;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 2) << c.what << ": one line\n"
                                                                 << seen;
    }
    // A file that is whole again is bound and read as before.
    std::ofstream(path, std::ios::binary) << whole;
    TavlinkStateTAVLINK state(Environment());
    ASSERT_NE(state.LoadTrophyData(77), nullptr);
}

TEST_F(TavlinkStateTAVLINKTest, TrophyListsAreReadWithinTheirBounds)
{
    struct Case
    {
        const char* name;
        std::string reply;
        std::string expected;
    };
    const Case cases[] = {
        {"two entries", "3^Slayer^Slay^30^i3|1^Walker^Walk^10^i1|",
         "3 30 Slayer Slay i3|1 10 Walker Walk i1|"},
        {"short record, empty items", "||7^x||", "7 0 x  |"},
        {"empty", "", ""},
        {"item of 256", "1^" + std::string(127, 'a') + "^" + std::string(126, 'b'), ""},
        {"field of 128", "1^" + std::string(128, 'a'), ""},
        {"field of 127", "1^" + std::string(127, 'a'), "1 0 " + std::string(127, 'a') + "  |"},
    };
    for (const Case& c : cases)
    {
        std::string text;
        for (const TrophyInfo& entry : TavlinkStateTAVLINK::processTrophyList(
                 c.reply.c_str(), static_cast<int>(c.reply.size())))
        {
            text += std::to_string(entry.trophyId) + " " + std::to_string(entry.value) + " " +
                    entry.name + " " + entry.description + " " + entry.icon + "|";
        }
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST_F(TavlinkStateTAVLINKTest, StoreFilesAreLowerCasedAndStayInsideTheSaveFolder)
{
    const char bytes[] = {'\0', '|', 'x', '\xff'};
    ASSERT_TRUE(TavlinkStateTAVLINK::SaveFileToLocal("Save.DAT", bytes, 4));
    EXPECT_EQ(rig.SavedFile("save.dat"), std::string(bytes, 4));
    std::string read;
    ASSERT_TRUE(TavlinkStateTAVLINK::LoadFileFromLocal("SAVE.dat", read));
    EXPECT_EQ(read, std::string(bytes, 4));
    EXPECT_FALSE(TavlinkStateTAVLINK::SaveFileToLocal("save.dat", bytes, 0));
    EXPECT_FALSE(TavlinkStateTAVLINK::SaveFileToLocal("save.dat", nullptr, 4));
    EXPECT_FALSE(TavlinkStateTAVLINK::SaveFileToLocal("../escape", bytes, 4));
    EXPECT_FALSE(TavlinkStateTAVLINK::LoadFileFromLocal("../documents/save.dat", read));
}

}  // namespace
