// The server configuration against the test web service. The store is process-wide, so each
// case runs in a child process of its own (under a memory limit) and reports what it saw.
#include "Orbnet/OrbnetSereverConfig.h"

#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetRequestText.h"
#include "Orbnet/OrbnetSocket.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "support/MemoryLimitedChild.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

constexpr std::size_t CHILD_BUDGET_BYTES = 512U << 20;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class OrbnetSereverConfigTest : public testing::Test
{
protected:
    OrbnetSereverConfigTest()
    {
        std::filesystem::create_directories(root / "save");
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "data" / "oconf.bar") << "OrbnetMPURL: socket://x\r\nQGI: 4242\r\n";
        settings.saveFolder = (root / "save").string();
        settings.configFolder = (root / "data").string();
        settings.configHost = "127.0.0.1";
        settings.clock = &clock;
    }

    void AimAt(const WebServiceProcess& server) { settings.configPort = server.Port(); }

    /// Sends the configuration request and updates until it ends; the observer's calls, then
    /// the facts after it.
    std::string RequestOnce(const char* version = "1.0.0")
    {
        OrbnetSereverConfig config(version, settings);
        RecordingObserver observer;
        config.RegisterObserver(&observer);
        int result = 5;
        const int sent = config.SendGetServerConfig(result);
        (void)PumpUntil([&] { config.Update(); }, [&] { return !config.IsEnabled(); });
        return "sent " + std::to_string(sent) + " result " + std::to_string(result) + "\n" +
               observer.calls + "loaded " + std::to_string(OrbnetSereverConfig::IsLoadConfig()) +
               " url " + OrbnetSereverConfig::GetOrbnetURL() + "\n";
    }

    std::string CacheText() const { return ReadFile(root / "save" / "serverConfig.sav"); }

    const testing_support::TempDir scratch;
    const std::filesystem::path root{scratch.path};
    ManualOrbnetClock clock;
    OrbnetSettings settings;
};

std::string InChild(const std::function<std::string()>& body)
{
    const testing_support::ChildOutcome outcome =
        testing_support::RunWithMemoryLimit(CHILD_BUDGET_BYTES, body, 60);
    EXPECT_TRUE(outcome.returned) << outcome.ending;
    return outcome.text;
}

TEST_F(OrbnetSereverConfigTest, ASuccessIsStoredCachedAndNotAskedAgain)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, "ok");
    ASSERT_TRUE(server.IsRunning());
    AimAt(server);
    const std::string url = server.Url("/ws/echo");
    EXPECT_EQ(InChild(
                  [&]
                  {
                      std::string text = RequestOnce();
                      text += "configured " + std::to_string(OrbnetSereverConfig::IsConfigured());
                      text += " qgi " + std::to_string(OrbnetSereverConfig::GetQgi()) + "\n";
                      OrbnetSereverConfig again("1.0.0", settings);
                      int result = 0;
                      const int sent = again.SendGetServerConfig(result);
                      text += "again " + std::to_string(sent) + " result " +
                              std::to_string(result) + " enabled " +
                              std::to_string(again.IsEnabled()) + "\n";
                      return text;
                  }),
              "sent 1 result 0\nsuccess 1 [] 0\nloaded 1 url " + url +
                  "\nconfigured 1 qgi 4242\nagain 1 result 1 enabled 0\n");
    GameDate today;
    OrbnetSereverConfig::GetCurTimeDate(today);
    // The three fixed lines, then the pairs in descending key order, without "configured".
    EXPECT_EQ(CacheText(), "GameVer: 1.0.0\r\nQGI: 4242\r\nDate: " + std::to_string(today.years) +
                               "-" + std::to_string(today.dayOfYear) +
                               "\r\ntype: 1\r\nOrbnetURL: " + url + "\r\nOBPHPVerNo: 7\r\n");
}

TEST_F(OrbnetSereverConfigTest, RepliesWithoutTypeOrWithError101AreFailures)
{
    struct Case
    {
        const char* variant;
        const char* calls;
        const char* configured;
    };
    const Case cases[] = {
        {"notype", "failure 1 40\n", ""},
        // Error 101 carries pairs; "configured" is then stored like any other key.
        {"e101", "failure 1 101\n", "1"},
    };
    for (const Case& c : cases)
    {
        WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, c.variant);
        ASSERT_TRUE(server.IsRunning());
        AimAt(server);
        const std::string url = server.Url("/ws/echo");
        EXPECT_EQ(InChild(
                      [&]
                      {
                          const std::string text = RequestOnce();
                          return text + "configured [" +
                                 OrbnetSereverConfig::GetValue("configured") + "]\n";
                      }),
                  std::string("sent 1 result 0\n") + c.calls + "loaded 0 url " + url +
                      "\nconfigured [" + c.configured + "]\n")
            << c.variant;
        EXPECT_FALSE(std::filesystem::exists(root / "save" / "serverConfig.sav")) << c.variant;
    }
}

// What is not a whole answer from the service the game was pointed at ends the request with one
// line, leaves nothing to use and nothing in the cache.
TEST_F(OrbnetSereverConfigTest, HostileRepliesFailWithOneLineAndAreNeverCached)
{
    struct Case
    {
        const char* variant;
        const char* calls;
        const char* line;
    };
    const Case cases[] = {
        {"nostatus", "failure 1 40\n", "[OrbnetWebComponent] reply 1 refused: no status \n"},
        // Like an unreachable service, it lets a cache stand in; there is none here.
        {"badstatus", "network error\n",
         "[OrbnetWebComponent] reply 1 refused: HTTP status 0 \n"
         "[OrbnetSereverConfig] loadConfigFromLocal - serverConfig.sav not found \n"},
        {"offmachine", "failure 1 40\n",
         "[OrbnetSereverConfig] configuration refused: OrbnetURL is not on the service host \n"},
    };
    for (const Case& c : cases)
    {
        WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, c.variant);
        ASSERT_TRUE(server.IsRunning());
        AimAt(server);
        EXPECT_EQ(InChild(
                      [&]
                      {
                          testing::internal::CaptureStderr();
                          std::string text = RequestOnce();
                          return text + testing::internal::GetCapturedStderr();
                      }),
                  std::string("sent 1 result 0\n") + c.calls + "loaded 0 url \n" + c.line)
            << c.variant;
        EXPECT_FALSE(std::filesystem::exists(root / "save" / "serverConfig.sav")) << c.variant;
    }
}

TEST_F(OrbnetSereverConfigTest, ADuplicateKeyKeepsItsFirstValue)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, "dup");
    ASSERT_TRUE(server.IsRunning());
    AimAt(server);
    EXPECT_EQ(InChild([&] { return RequestOnce(); }),
              "sent 1 result 0\nsuccess 1 [] 0\nloaded 1 url " + server.Url("/ws/echo") + "\n");
}

TEST_F(OrbnetSereverConfigTest, APairTooLongForOneCacheLineIsRefused)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, "long");
    ASSERT_TRUE(server.IsRunning());
    AimAt(server);
    EXPECT_EQ(InChild(
                  [&]
                  {
                      testing::internal::CaptureStderr();
                      std::string text = RequestOnce();
                      return text + testing::internal::GetCapturedStderr();
                  }),
              "sent 1 result 0\nsuccess 1 [] 0\nloaded 1 url " + server.Url("/ws/echo") +
                  "\n[OrbnetSereverConfig] pair motd refused: not one cache line \n");
    EXPECT_EQ(CacheText().find("motd"), std::string::npos);
    EXPECT_NE(CacheText().find("OBPHPVerNo: 7\r\n"), std::string::npos);
}

TEST_F(OrbnetSereverConfigTest, AValidCacheStandsInForTheNetwork)
{
    std::ofstream(root / "save" / "serverConfig.sav")
        << "GameVer: 0.9\r\nQGI: 77\r\nDate: 126-40\r\ntype: 2\r\n"
           "OrbnetURL: http://127.0.0.1:9/ws\r\nOBPHPVerNo: 6\r\n\r\nOrbnetURL: after-the-end\r\n";
    const std::string offline =
        "sent 1 result 0\nsuccess 1 [null] 0\nloaded 1 url "
        "http://127.0.0.1:9/ws\n";
    // No configuration host: offline from the start, without a socket.
    settings.configHost.clear();
    EXPECT_EQ(InChild(
                  [&]
                  {
                      std::string text = RequestOnce();
                      OrbnetSereverConfig config("1.0.0", settings);
                      text += "version " + std::string(OrbnetSereverConfig::GetPhpVer()) +
                              " game " + OrbnetSereverConfig::GetValue("GameVer") + " qgi " +
                              std::to_string(OrbnetSereverConfig::GetQgi()) + "\n";
                      return text;
                  }),
              offline + "version 6 game 0.9 qgi 4242\n");
    // A refused connection.
    settings.configHost = "127.0.0.1";
    settings.configPort = 1;
    EXPECT_EQ(InChild([&] { return RequestOnce(); }), offline);
}

TEST_F(OrbnetSereverConfigTest, TheCacheServesATimedOutRequestAfter18001Ms)
{
    std::ofstream(root / "save" / "serverConfig.sav")
        << "type: 2\r\nOrbnetURL: http://127.0.0.1:9/ws\r\nOBPHPVerNo: 6\r\n";
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, "silence");
    ASSERT_TRUE(server.IsRunning());
    AimAt(server);
    EXPECT_EQ(InChild(
                  [&]
                  {
                      OrbnetSereverConfig config("1.0.0", settings);
                      RecordingObserver observer;
                      config.RegisterObserver(&observer);
                      int result = 0;
                      (void)config.SendGetServerConfig(result);
                      const std::uint32_t sentAt = clock.nowMs;
                      (void)PumpUntil([&] { config.Update(); },
                                      [&] {
                                          return config.GetHttp()->GetSocketState() ==
                                                 OrbnetSocket::STATE_RECEIVING;
                                      });
                      clock.nowMs = sentAt + 18000;
                      config.Update();
                      std::string text = "at 18000 [" + observer.calls + "]\n";
                      clock.nowMs = sentAt + 18001;
                      config.Update();
                      return text + "at 18001 [" + observer.calls + "]\n";
                  }),
              "at 18000 []\nat 18001 [success 1 [null] 0\n]\n");
}

TEST_F(OrbnetSereverConfigTest, ABrokenCacheLeavesTheFailureAsItWas)
{
    // An overlong line is refused whole, so the cache lacks a required key.
    std::ofstream(root / "save" / "serverConfig.sav")
        << "type: 2\r\nOrbnetURL: http://127.0.0.1:9/" << std::string(300, 'a')
        << "\r\nOBPHPVerNo: 6\r\n";
    settings.configHost.clear();
    std::string log;
    EXPECT_EQ(InChild(
                  [&]
                  {
                      testing::internal::CaptureStderr();
                      std::string text = RequestOnce();
                      return text + testing::internal::GetCapturedStderr();
                  }),
              "sent 1 result 0\nnetwork error\nloaded 0 url \n"
              "OrbnetHttp::sendByGet() invalid parameters \n"
              "[Orbnet] " +
                  (root / "save" / "serverConfig.sav").string() + ": line of 330 bytes refused \n");
}

TEST_F(OrbnetSereverConfigTest, MissingGameIdOrAForgeableVersionSendsNothing)
{
    EXPECT_EQ(InChild([&] { return RequestOnce("1|v|2"); }),
              "sent 0 result -100\nfailure 1 -100\nloaded 0 url \n");
    EXPECT_EQ(InChild([&] { return RequestOnce(""); }), "sent 0 result -1\nloaded 0 url \n");
    std::filesystem::remove(root / "data" / "oconf.bar");
    EXPECT_EQ(InChild([&] { return RequestOnce(); }), "sent 0 result -1\nloaded 0 url \n");
}

TEST_F(OrbnetSereverConfigTest, ComponentsTakeTheirServiceFromTheConfiguration)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET, "ok");
    ASSERT_TRUE(server.IsRunning());
    AimAt(server);
    EXPECT_EQ(InChild(
                  [&]
                  {
                      (void)RequestOnce();
                      /// A component as every derived one starts: configuration, then client.
                      class UserComponent : public OrbnetWebComponent
                      {
                      public:
                          explicit UserComponent(const OrbnetSettings& settings)
                              : OrbnetWebComponent(settings)
                          {
                              (void)LoadConfig();
                              CreateHttp(m_version.c_str());
                          }
                      } component(settings);
                      RecordingObserver observer;
                      component.RegisterObserver(&observer);
                      OrbnetRequestText request(16, component.GetQGI());
                      (void)component.SendRequest(request);
                      (void)PumpUntil([&] { component.Update(); },
                                      [&] { return !component.IsEnabled(); });
                      return observer.calls;
                  }),
              "success 16 [7|Host|absolute|f|16|i|4242|] 28\n");
}

}  // namespace
