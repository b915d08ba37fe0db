// The social configuration request against the test web service: its required keys and its
// cache.
#include "Tavlink/OrbnetSereverConfig.h"

#include "support/OrbnetTestDoubles.h"
#include "support/TavlinkTestRig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(TavlinkOrbnetSereverConfigTest, AConfigurationNeedsTheChatKeys)
{
    struct Case
    {
        const char* variant;
        const char* calls;
        bool cached;
    };
    const Case cases[] = {
        {"social", "success 1 [] 0\n", true},
        {"nochatroom", "failure 1 40\n", false},
        {"ok", "failure 1 40\n", false},
        // A service address off the host the configuration came from is refused whole.
        {"socialoffmachine", "failure 1 40\n", false},
    };
    for (const Case& c : cases)
    {
        SocialRig rig(c.variant);
        rig.WriteConfig("/ws/social");
        tavlink::OrbnetSereverConfig config(tavlink::ClientSettings(rig.BaseSettings()));
        RecordingObserver observer;
        config.RegisterObserver(&observer);
        EXPECT_EQ(config.GetQGI(), 4242);
        EXPECT_EQ(config.GetGameVersion(), "1.2");
        ASSERT_EQ(config.SendGetServerConfig(), 1);
        EXPECT_EQ(FinishRequest(config, observer), c.calls) << c.variant;
        EXPECT_EQ(tavlink::OrbnetSereverConfig::s_isLoadConfig, c.cached) << c.variant;
        tavlink::OrbnetSereverConfig::s_isLoadConfig = false;
        if (c.cached)
        {
            GameDate today;
            ::OrbnetSereverConfig::GetCurTimeDate(today);
            EXPECT_EQ(rig.SavedFile("serverConfig.sav"),
                      "GameVer: 1.2\r\ntype: 1\r\nOrbnetURL: " + rig.server.Url("/ws/echo") +
                          "\r\nOBPHPVerNo: 7\r\nOrbnetDWURL: \r\nChatServer: 127.0.0.1:5222\r\n"
                          "ChatDomain: chat.test\r\nChatRoomDomain: rooms\r\nDate: " +
                          std::to_string(today.years) + "-" + std::to_string(today.dayOfYear) +
                          "\r\n");
        }
        else
        {
            EXPECT_EQ(rig.SavedFile("serverConfig.sav"), "") << c.variant;
        }
    }
}

}  // namespace
