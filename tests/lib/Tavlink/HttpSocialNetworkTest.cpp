#include "Tavlink/HttpSocialNetwork.h"

#include "OrbnetTestPaths.h"

#include "support/MemoryLimitedChild.h"
#include "support/TestServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{

constexpr char API_KEY[] = "0123456789abcdef0123456789abcdef";
constexpr char API_SECRET[] = "fedcba9876543210fedcba9876543210";

/// Records each report as one line.
class RecordingDelegate : public SocialNetworkSessionDelegate
{
public:
    void sessionDidLogin() override { lines.push_back("login"); }
    void sessionLoginCancelled() override { lines.push_back("cancelled"); }
    void sessionDidLogout() override { lines.push_back("logout"); }
    void dialogFailed(int code, const std::string&) override
    {
        lines.push_back("dialog failed " + std::to_string(code));
    }
    void requestLoaded(const std::string& method, const SocialNetworkResult& result) override
    {
        std::string line = "loaded " + method + " '" + result.text + "'";
        for (const SocialNetworkRow& row : result.rows)
        {
            line += " {";
            for (const auto& [name, value] : row)
            {
                line += name + "=" + value + ";";
            }
            line += "}";
        }
        lines.push_back(line);
    }
    void requestFailed(const std::string& method, int code, const std::string&) override
    {
        lines.push_back("failed " + method + " " + std::to_string(code));
    }
    void pictureLoaded(const std::string&, const TavlinkImage&) override {}

    std::vector<std::string> lines;
};

class HttpSocialNetworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(server.Port(), 0);
        client = HttpSocialNetwork::Create("http://127.0.0.1:" + std::to_string(server.Port()));
        ASSERT_NE(client, nullptr);
    }
    /// Pumps until count reports came, or for ten seconds; the reports.
    const std::vector<std::string>& Reports(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (delegate.lines.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            client->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return delegate.lines;
    }

    TestServerProcess server{SOCIAL_NETWORK_SERVER,
                             {"--api-key", API_KEY, "--api-secret", API_SECRET}};
    std::unique_ptr<HttpSocialNetwork> client;
    RecordingDelegate delegate;
};

TEST_F(HttpSocialNetworkTest, ASessionLogsInResumesReadsFriendsAndLogsOut)
{
    std::unique_ptr<SocialNetworkSession> session =
        client->MakeSession({API_KEY, API_SECRET}, delegate);
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->resume()) << "nothing to resume before a login";
    session->showLoginDialog();
    ASSERT_EQ(Reports(1), std::vector<std::string>{"login"});
    EXPECT_EQ(session->uid(), 1001);
    EXPECT_TRUE(session->resume());
    session->send("facebook.friends.get", {});
    session->send("facebook.users.getinfo", {{"uids", "23,17,"}, {"fields", "name,pic_square"}});
    session->send("facebook.users.hasAppPermission", {{"ext_perm", "status_update"}});
    session->send("facebook.users.setStatus", {{"status", "a & b = c+d"}});
    session->send("no.such.method", {});
    session->logout();
    session->send("facebook.friends.get", {});
    EXPECT_EQ(Reports(9), (std::vector<std::string>{
                              "login",
                              "login",
                              "loaded facebook.friends.get '' {uid=17;} {uid=23;} {uid=31;}",
                              "loaded facebook.users.getinfo '' {name=Cy Diaz;pic_square=;} "
                              "{name=Bo Kim;pic_square=;}",
                              "loaded facebook.users.hasAppPermission '0'",
                              "loaded facebook.users.setStatus '1'",
                              "failed no.such.method 3",
                              "logout",
                              "failed facebook.friends.get 102",
                          }));
    EXPECT_EQ(session->uid(), 0);
}

TEST_F(HttpSocialNetworkTest, ASessionOfAnotherSecretIsRefusedAndADroppedOneGetsNoReport)
{
    std::unique_ptr<SocialNetworkSession> wrong =
        client->MakeSession({API_KEY, "00000000000000000000000000000000"}, delegate);
    wrong->showLoginDialog();
    EXPECT_EQ(Reports(1), std::vector<std::string>{"cancelled"});
    RecordingDelegate dropped;
    std::unique_ptr<SocialNetworkSession> gone =
        client->MakeSession({API_KEY, API_SECRET}, dropped);
    gone->showLoginDialog();
    gone.reset();
    wrong->showLoginDialog();
    EXPECT_EQ(Reports(2), (std::vector<std::string>{"cancelled", "cancelled"}));
    EXPECT_TRUE(dropped.lines.empty());
}

TEST(HttpSocialNetworkHostTest, OnlyAPlainHttpHostMakesAClient)
{
    EXPECT_NE(HttpSocialNetwork::Create("http://127.0.0.1:9"), nullptr);
    for (const char* host : {"", "https://127.0.0.1:9", "http://127.0.0.1:9/path",
                             "http://user@127.0.0.1:9", "127.0.0.1:9"})
    {
        EXPECT_EQ(HttpSocialNetwork::Create(host), nullptr) << host;
    }
}

TEST(HttpSocialNetworkReplyTest, HostileRepliesAreRefusedOrCutWithinAFixedMemoryBudget)
{
    struct Case
    {
        const char* name;
        std::string body;
        const char* expected;
    };
    std::string manyRows = "[";
    for (std::size_t i = 0; i < HttpSocialNetwork::MAX_ROWS + 10; ++i)
    {
        manyRows += "{\"u\":1},";
    }
    manyRows.back() = ']';
    const Case cases[] = {
        {"not json", "<html>", "refused -1"},
        {"empty", "", "refused -1"},
        {"null", "null", "refused -1"},
        {"error", "{\"error_code\":250,\"error_msg\":\"no\"}", "refused 250"},
        {"error code beyond 32 bits", "{\"error_code\":4294967546}", "refused -1"},
        {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), "rows 0"},
        {"too large", "\"" + std::string(HttpSocialNetwork::MAX_REPLY_BYTES, 'x') + "\"",
         "refused -1"},
        {"many rows", manyRows, "rows 5000"},
        {"mixed array", "[1,\"x\",{\"uid\":7,\"o\":{}},null]", "rows 1"},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u * 1024u * 1024u,
            [&c]
            {
                SocialNetworkResult result;
                int code = 0;
                std::string message;
                if (!HttpSocialNetwork::DecodeReply(c.body, result, code, message))
                {
                    return "refused " + std::to_string(code);
                }
                return "rows " + std::to_string(result.rows.size());
            });
        ASSERT_TRUE(outcome.returned) << c.name << " " << outcome.ending;
        EXPECT_EQ(outcome.text, c.expected) << c.name;
    }
}

}  // namespace
