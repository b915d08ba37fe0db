// The online-services glue against the test web service on loopback, on an injected clock. The
// server configuration is process-wide, so each case runs in a child process of its own and
// reports what it saw; the service's request log shows what reached it.
#include "Online/COrbnetManager.h"

#include "support/MemoryLimitedChild.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{

constexpr std::size_t ORBNET_CHILD_BUDGET_BYTES = 512U << 20;

class COrbnetManagerTest : public testing::Test
{
protected:
    COrbnetManagerTest()
    {
        std::filesystem::create_directories(root / "save");
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "data" / "oconf.bar") << "QGI: 4242\r\n";
        settings.saveFolder = (root / "save").string();
        settings.configFolder = (root / "data").string();
        settings.configHost = "127.0.0.1";
        settings.configPort = server.Port();
        settings.clock = &clock;
        glue.SetSettings(settings);
    }
    /// Runs body in a child of limited memory; its text.
    static std::string InChild(const std::function<std::string()>& body)
    {
        const testing_support::ChildOutcome outcome =
            testing_support::RunWithMemoryLimit(ORBNET_CHILD_BUDGET_BYTES, body, 60);
        EXPECT_TRUE(outcome.returned) << outcome.ending;
        return outcome.text;
    }

    /// Updates the glue until done holds; false when it never does.
    bool UpdateUntil(const std::function<bool()>& done)
    {
        return PumpUntil([&] { glue.Update(); }, done);
    }
    bool UpdateUntilState(int state)
    {
        return UpdateUntil([&] { return glue.GetState() == state; });
    }
    /// Init, and the configuration's arrival: state 4.
    bool Configure()
    {
        glue.Init();
        return UpdateUntilState(COrbnetManager::STATE_READY);
    }
    /// Configure, then a login that ends with nothing to upload: state 16.
    bool LogIn(const char* user)
    {
        if (!Configure())
        {
            return false;
        }
        glue.Login(user, "secret");
        return UpdateUntilState(COrbnetManager::STATE_IDLE);
    }

    /// The requests the service received, one per line.
    std::string Requests() const
    {
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    /// The function ids of the requests, space-separated.
    std::string RequestIds() const
    {
        std::istringstream lines(Requests());
        std::string line;
        std::string ids;
        while (std::getline(lines, line))
        {
            const std::size_t first = line.find('|');
            const std::size_t second = line.find('|', first + 1);
            ids += (ids.empty() ? "" : " ") + line.substr(first + 1, second - first - 1);
        }
        return ids;
    }
    /// The score uploads' user and score, e.g. "77:500 ".
    std::string Uploads() const
    {
        std::istringstream lines(Requests());
        std::string line;
        std::string uploads;
        while (std::getline(lines, line))
        {
            if (line.rfind("f|110|", 0) != 0)
            {
                continue;
            }
            const auto value = [&](const std::string& key)
            {
                const std::size_t at = line.find("|" + key + "|");
                const std::size_t start = at + key.size() + 2;
                return at == std::string::npos ? std::string()
                                               : line.substr(start, line.find('|', start) - start);
            };
            uploads += value("u") + ":" + value("s") + " ";
        }
        return uploads;
    }

    const testing_support::TempDir scratch;
    const std::filesystem::path root{scratch.path};
    const std::string log = scratch / "requests.log";
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET, "game", {"--request-log", log}};
    ManualOrbnetClock clock;
    OrbnetSettings settings;
    COrbnetManager glue;
};

TEST_F(COrbnetManagerTest, ConfigurationLoginAndUpload)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(InChild(
                  [&]
                  {
                      std::string text;
                      glue.Init();
                      // A login before the configuration has arrived is dropped; the
                      // configuration still comes.
                      glue.Login("bob", "secret");
                      text += "early login " + std::to_string(glue.GetState()) + "\n";
                      if (!UpdateUntilState(COrbnetManager::STATE_READY))
                      {
                          return text + "not configured";
                      }
                      glue.Login("bob", "secret");
                      if (!UpdateUntilState(COrbnetManager::STATE_IDLE))
                      {
                          return text + "no login, state " + std::to_string(glue.GetState());
                      }
                      text += "logged in " + std::to_string(glue.IsLoggedIn()) + "\n";
                      const int result = glue.UploadMyScore(300);
                      text += "upload " + std::to_string(result) + " state " +
                              std::to_string(glue.GetState()) + " logged in " +
                              std::to_string(glue.IsLoggedIn()) + "\n";
                      (void)UpdateUntilState(COrbnetManager::STATE_IDLE);
                      text += "after upload " + std::to_string(glue.GetScoreToUpload()) +
                              " logged in " + std::to_string(glue.IsLoggedIn()) + "\n";
                      return text;
                  }),
              "early login 0\nlogged in 1\nupload 1 state 10 logged in 0\n"
              "after upload 0 logged in 1\n");
    EXPECT_EQ(RequestIds(), "1 15 110");
    EXPECT_EQ(Uploads(), "77:300 ");
}

TEST_F(COrbnetManagerTest, UploadDecisions)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(InChild(
                  [&]
                  {
                      if (!LogIn("bob"))
                      {
                          return std::string("no login");
                      }
                      std::string text;
                      const auto upload = [&](int score)
                      {
                          const int result = glue.UploadMyScore(score);
                          text += std::to_string(score) + ":" + std::to_string(result) + "/" +
                                  std::to_string(glue.GetState()) + "/" +
                                  std::to_string(glue.GetScoreToUpload()) + " ";
                      };
                      // Nothing below 1; then 500 waits unconfirmed: 400 is refused (and the
                      // resting state taken), 500 goes.
                      for (int score : {0, -5, 500, 400, 500})
                      {
                          upload(score);
                      }
                      (void)UpdateUntilState(COrbnetManager::STATE_IDLE);
                      upload(0);
                      return text;
                  }),
              "0:0/16/0 -5:0/16/0 500:1/10/500 400:0/16/500 500:1/10/500 0:0/16/0 ");
    EXPECT_EQ(Uploads(), "77:500 ");
}

TEST_F(COrbnetManagerTest, AScoreThatTimedOutGoesWithTheNext)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(InChild(
                  [&]
                  {
                      // The service never answers this user's scores.
                      if (!LogIn("mute") || glue.UploadMyScore(300) != 1 ||
                          !UpdateUntil([&] { return Uploads() == "mute:300 "; }))
                      {
                          return std::string("no first upload");
                      }
                      clock.nowMs += ORBNET_REQUEST_TIMEOUT_MS + 1;
                      (void)UpdateUntilState(COrbnetManager::STATE_FAILED);
                      std::string text = "put aside " + std::to_string(glue.GetScorePutAside()) +
                                         " pending " + std::to_string(glue.GetScoreToUpload());
                      const int result = glue.UploadMyScore(200);
                      text += " upload " + std::to_string(result) + " pending " +
                              std::to_string(glue.GetScoreToUpload()) + " put aside " +
                              std::to_string(glue.GetScorePutAside());
                      (void)UpdateUntil([&] { return Uploads() == "mute:300 mute:500 "; });
                      return text;
                  }),
              "put aside 300 pending 0 upload 1 pending 500 put aside 0");
    EXPECT_EQ(Uploads(), "mute:300 mute:500 ");
}

TEST_F(COrbnetManagerTest, ALoginWhileLoggedInLogsOutFirstAndKeepsTheUnconfirmedScore)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(InChild(
                  [&]
                  {
                      if (!LogIn("bob") || glue.UploadMyScore(250) != 1)
                      {
                          return std::string("no login");
                      }
                      glue.Login("ann", "secret");
                      std::string text = "state " + std::to_string(glue.GetState());
                      // The new login waits for the logout's answer.
                      (void)UpdateUntilState(COrbnetManager::STATE_SEND_LOGIN);
                      text +=
                          " then " + std::to_string(glue.GetState()) + " requests " + RequestIds();
                      (void)UpdateUntil([&] { return !Uploads().empty(); });
                      return text;
                  }),
              "state 2 then 3 requests 1 15 17");
    EXPECT_EQ(RequestIds(), "1 15 17 15 110");
    EXPECT_EQ(Uploads(), "ann:250 ");
}

TEST_F(COrbnetManagerTest, ObserverCallsByState)
{
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(InChild(
                  [&]
                  {
                      if (!Configure())
                      {
                          return std::string("not configured");
                      }
                      std::string text;
                      // A success in state 4 (the login reply itself) changes nothing there.
                      glue.OnRequestSuccess(15, "", 0);
                      text += "success " + std::to_string(glue.GetState());
                      glue.OnRequestFailure(16, 3);
                      text += " failure " + std::to_string(glue.GetState());
                      glue.OnRequestTimeout(15);
                      text += " timeout " + std::to_string(glue.GetState());
                      glue.OnNetworkError();
                      text += " network " + std::to_string(glue.GetState());
                      // A refused login keeps nothing and sends nothing.
                      glue.Login(std::string(COrbnetManager::MAX_CREDENTIAL_CHARS + 1, 'a').c_str(),
                                 "secret");
                      text += " long name " + std::to_string(glue.GetState());
                      glue.Login("bob", "");
                      text += " no password " + std::to_string(glue.GetState());
                      glue.Login("bob", "wrong");
                      (void)UpdateUntilState(COrbnetManager::STATE_FAILED);
                      text += " refused " + std::to_string(glue.GetState()) + " logged in " +
                              std::to_string(glue.IsLoggedIn());
                      return text;
                  }),
              "success 4 failure 17 timeout 17 network 17 long name 17 no password 17 refused 17 "
              "logged in 0");
    EXPECT_EQ(RequestIds(), "1 15");
}

TEST_F(COrbnetManagerTest, AnUploadLogsInWithTheStoredSocialLogin)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        bool stored;
        const char* requests;
        const char* uploads;
    };
    for (const Case& c : {Case{true, "1 15 110", "77:120 "}, Case{false, "1", ""}})
    {
        EXPECT_EQ(InChild(
                      [&]
                      {
                          InitMacPathForTavlink(settings.configFolder.c_str(),
                                                settings.saveFolder.c_str());
                          if (c.stored && !TavlinkStateTAVLINK::SaveUserInfo(true, "bob", "secret"))
                          {
                              return std::string("no profile");
                          }
                          if (!Configure())
                          {
                              return std::string("not configured");
                          }
                          const int result = glue.UploadMyScore(120);
                          // Without a stored login nothing happens: a few frames show it.
                          (void)PumpUntil([&] { glue.Update(); },
                                          [&] { return !Uploads().empty(); },
                                          c.stored ? 5000 : 200);
                          return "upload " + std::to_string(result);
                      }),
                  "upload 0")
            << c.stored;
        EXPECT_EQ(RequestIds(), c.requests) << c.stored;
        EXPECT_EQ(Uploads(), c.uploads) << c.stored;
        std::filesystem::remove(log);
        std::filesystem::remove(root / "save" / "profile.sav");
        std::filesystem::remove(root / "save" / "serverConfig.sav");
    }
}

// A configuration reply that says neither success nor error ends the wait for it: the services
// are marked failed instead of waiting for a configuration that never comes.
TEST_F(COrbnetManagerTest, AConfigurationReplyWithoutAStatusEndsTheWait)
{
    WebServiceProcess hostile{ORBNET_DEFAULT_ALPHABET, "nostatus"};
    ASSERT_TRUE(hostile.IsRunning());
    settings.configPort = hostile.Port();
    glue.SetSettings(settings);
    EXPECT_EQ(InChild(
                  [&]
                  {
                      glue.Init();
                      const bool failed = UpdateUntilState(COrbnetManager::STATE_FAILED);
                      return "failed " + std::to_string(failed) + " state " +
                             std::to_string(glue.GetState());
                  }),
              "failed 1 state " + std::to_string(COrbnetManager::STATE_FAILED));
    EXPECT_FALSE(std::filesystem::exists(root / "save" / "serverConfig.sav"));
}

TEST_F(COrbnetManagerTest, WithoutAGameIdNothingIsAsked)
{
    ASSERT_TRUE(server.IsRunning());
    std::filesystem::remove(root / "data" / "oconf.bar");
    EXPECT_EQ(InChild(
                  [&]
                  {
                      glue.Init();
                      for (int frame = 0; frame < 50; ++frame)
                      {
                          glue.Update();
                      }
                      glue.Login("bob", "secret");
                      return "state " + std::to_string(glue.GetState()) + " upload " +
                             std::to_string(glue.UploadMyScore(100));
                  }),
              "state 17 upload 0");
    EXPECT_EQ(Requests(), "");
}

}  // namespace
