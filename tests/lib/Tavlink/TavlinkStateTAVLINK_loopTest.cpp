// The social state's background loop against the test web service, with a recording portal and
// Game Center on the test's (main) thread. Also built under ThreadSanitizer.
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "support/TavlinkTestRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

class TavlinkStateTAVLINKLoopTest : public testing::Test
{
protected:
    TavlinkStateTAVLINKLoopTest()
    {
        rig.WriteConfig("/ws/social");
        environment.client = rig.BaseSettings();
        environment.portal = &portal;
        environment.mainThread = &mainThread;
        environment.gameKit = &gameKit;
    }

    /// Runs the main thread until the state's loop is idle and the portal's calls are in.
    void Settle(TavlinkStateTAVLINK& state)
    {
        ASSERT_TRUE(RunMainThreadUntil(mainThread, [&] { return state.IsIdle(); }));
        mainThread.RunPending();
    }

    SocialRig rig;
    RecordingPortal portal;
    RecordingGameKit gameKit;
    TavlinkMainThreadQueue mainThread;
    TavlinkEnvironment environment;
};

TEST_F(TavlinkStateTAVLINKLoopTest, EarnedTrophiesAreAwardedByIdOnceTheServiceConfirmsThem)
{
    TavlinkStateTAVLINK state(environment);
    state.setUserUid("u77");
    state.setUserNumber("77");
    ASSERT_TRUE(state.NotifyTrophy(1));
    ASSERT_TRUE(state.NotifyTrophy(3));
    state.Start();
    state.RequestTrophyList();
    Settle(state);
    // The list holds ids 3, 0, 4, 1, 2 in that order: trophies 1 and 3 are its entries 3 and 0.
    EXPECT_EQ(rig.RequestLog(), "f|86|i|4242|u|u77|\nf|85|i|4242|u|u77|t|3,1|\n");
    const std::unique_ptr<TavlinkStateTAVLINK::TrophyBytes> bytes = state.LoadTrophyData(77);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ((*bytes)[1], TavlinkStateTAVLINK::TROPHY_SENT);
    EXPECT_EQ((*bytes)[3], TavlinkStateTAVLINK::TROPHY_SENT);
    // A later list sends nothing that was confirmed; a trophy earned since goes alone.
    ASSERT_TRUE(state.NotifyTrophy(4));
    state.RequestTrophyList();
    Settle(state);
    state.RequestTrophyList();
    Settle(state);
    EXPECT_EQ(rig.RequestLog(),
              "f|86|i|4242|u|u77|\nf|85|i|4242|u|u77|t|3,1|\n"
              "f|86|i|4242|u|u77|\nf|85|i|4242|u|u77|t|4|\nf|86|i|4242|u|u77|\n");
    EXPECT_EQ(portal.calls, "");
}

TEST_F(TavlinkStateTAVLINKLoopTest, UploadTrophyDataSumsTheValuesOfTheListedEarnedTrophies)
{
    TavlinkStateTAVLINK state(environment);
    state.setUserUid("u77");
    state.setUserNumber("77");
    const std::string reply = "3^a^b^30^c|0^a^b^5^c|4^a^b^40^c|1^a^b^10^c|2^a^b^20^c|";
    const std::vector<TrophyInfo> list =
        TavlinkStateTAVLINK::processTrophyList(reply.c_str(), static_cast<int>(reply.size()));
    ASSERT_EQ(list.size(), 5U);
    EXPECT_EQ(state.UploadTrophyData(list), -1);
    ASSERT_TRUE(state.NotifyTrophy(1));
    ASSERT_TRUE(state.NotifyTrophy(3));
    EXPECT_EQ(state.UploadTrophyData(list), -1);
    ASSERT_TRUE(state.BindTrophyAccount(77));
    EXPECT_EQ(state.UploadTrophyData(list), 40);
    state.Start();
    Settle(state);
    EXPECT_EQ(rig.RequestLog(), "f|85|i|4242|u|u77|t|3,1|\n");
}

TEST_F(TavlinkStateTAVLINKLoopTest, TheAvatarGoesUpAsAQuoteAndItsBase64)
{
    TavlinkStateTAVLINK state(environment);
    state.setUserUid("u77");
    state.Start();
    state.RequestAvatarUpload({0x01, 0x02, 0x03});
    Settle(state);
    state.RequestAvatarUpload({});
    Settle(state);
    EXPECT_EQ(rig.RequestLog(),
              "f|71|i|4242|u|u77|d|\"AQID|\n"
              "f|71|i|4242|u|u77|d|\"|\n");
    EXPECT_EQ(portal.calls, "reload\nreload\n");
}

TEST_F(TavlinkStateTAVLINKLoopTest, ARefusedAvatarEndsTheUploadWithoutAReload)
{
    TavlinkStateTAVLINK state(environment);
    state.setUserUid("u-refused");
    state.Start();
    state.RequestAvatarUpload({0x01, 0x02, 0x03});
    Settle(state);
    EXPECT_EQ(rig.RequestLog(), "f|71|i|4242|u|u-refused|d|\"AQID|\n");
    EXPECT_EQ(portal.calls, "alert Photo upload failed\nupload over\n");
}

TEST_F(TavlinkStateTAVLINKLoopTest, ASaveFileMakesTheRoundTripWholeThroughTheStore)
{
    TavlinkStateTAVLINK state(environment);
    state.setUserUid("u77");
    state.Start();
    state.saveSaveFile("Save.dat");
    Settle(state);
    EXPECT_EQ(portal.calls, "alert No file to download\n");
    state.loadSaveFile("Save.dat");
    Settle(state);
    const std::string bytes("\0|^x\xff", 5);
    std::ofstream(rig.SavePath("save.dat"), std::ios::binary) << bytes;
    state.loadSaveFile("Save.dat");
    Settle(state);
    std::remove(rig.SavePath("save.dat").c_str());
    state.saveSaveFile("SAVE.dat");
    Settle(state);
    EXPECT_EQ(rig.SavedFile("save.dat"), bytes);
    state.setDownloadUserName("u77");
    state.saveSaveFile("other.dat");
    Settle(state);
    EXPECT_EQ(rig.SavedFile("other.dat"), bytes);
    EXPECT_EQ(portal.calls,
              "alert No file to download\nalert No file to upload\nalert UploadDone done\n"
              "alert Download done\nalert Download done\n");
    EXPECT_EQ(rig.RequestLog(),
              "f|65|i|4242|u|u77|k|saveFile|\n"
              "f|66|i|4242|u|u77|k|saveFile|d|AHxeeP8=|\n"
              "f|65|i|4242|u|u77|k|saveFile|\n"
              "f|65|i|4242|u|u77|k|saveFile|un|u77|\n");
}

TEST_F(TavlinkStateTAVLINKLoopTest, WithoutAFileNameNothingIsUploadedAndNothingWritten)
{
    TavlinkStateTAVLINK state(environment);
    state.setUserUid("u77");
    state.Start();
    std::ofstream(rig.SavePath("save.dat"), std::ios::binary) << "kept";
    state.loadSaveFile("save.dat");
    Settle(state);
    state.loadSaveFile("");
    Settle(state);
    state.saveSaveFile("");
    Settle(state);
    EXPECT_EQ(portal.calls,
              "alert UploadDone done\nalert No file to upload\nalert Download failed\n");
    EXPECT_EQ(rig.RequestLog(),
              "f|66|i|4242|u|u77|k|saveFile|d|a2VwdA==|\n"
              "f|65|i|4242|u|u77|k|saveFile|\n");
    EXPECT_EQ(rig.SavedFile("save.dat"), "kept");
}

TEST_F(TavlinkStateTAVLINKLoopTest, PortalAndGameCenterCallsRunOnTheMainThread)
{
    TavlinkStateTAVLINK state(environment);
    state.Start();
    EXPECT_TRUE(state.NotifyTrophyGameCenterWithoutReconnect("com.test.first"));
    state.ShowMessageTrophyUnlocked(4, 2);
    state.LoginGameCenter();
    EXPECT_EQ(gameKit.reports, "");
    EXPECT_EQ(mainThread.RunPending(), 3);
    EXPECT_EQ(gameKit.reports, "achievement com.test.first 100\n");
    EXPECT_EQ(portal.calls, "language 2\nmessage 4\nlogin game center\n");
    state.Stop();
    EXPECT_EQ(TavlinkStateTAVLINK::Singleton.load(), &state);
}

}  // namespace
