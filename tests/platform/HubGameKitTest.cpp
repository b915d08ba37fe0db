// The game service over a real peer hub: players sign in as the hub's players, the matchmakers
// of one player group find one match, a player leaving it is told to the others, and a hub
// that goes or speaks nonsense signs the player out.
#include "platform/HubGameKit.h"

#include "platform/PeerHub.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using platform::GameKitScreen;

/// Records what the service tells the matchmaker and the match.
class MatchRecorder : public platform::IGameKitDelegate
{
public:
    void achievementViewControllerDidFinish() override {}
    void leaderboardViewControllerDidFinish() override {}
    void matchmakerViewControllerDidFindMatch(platform::GameKitMatch& match) override
    {
        found = match.playerIDs;
    }
    void matchmakerViewControllerWasCancelled() override {}
    void matchmakerViewControllerDidFailWithError(const platform::GameKitError& error) override
    {
        errors.push_back(error.code);
    }
    void matchPlayerDidChangeState(platform::GameKitMatch&, const std::string& playerId,
                                   int state) override
    {
        changes.push_back(playerId +
                          (state == platform::GAMEKIT_PLAYER_DISCONNECTED ? " left" : " came"));
    }
    void matchDidFailWithError(const platform::GameKitError& error) override
    {
        errors.push_back(error.code);
    }
    void matchConnectionWithPlayerFailed(const std::string&, const platform::GameKitError&) override
    {
    }
    void matchDidReceiveData(const std::vector<std::uint8_t>&, const std::string&) override {}

    std::vector<std::string> found;
    std::vector<std::string> changes;
    std::vector<int> errors;
};

/// One player: its service and what its screens are told.
struct HubPlayer
{
    HubPlayer(const std::string& path, const std::string& alias) : kit(path, alias) {}

    /// Signs in; the error code, 0 on success.
    int SignIn()
    {
        int code = -1;
        kit.authenticateLocalPlayer([&](const platform::GameKitError* error)
                                    { code = error != nullptr ? error->code : 0; });
        return code;
    }
    void OpenMatchmaker(std::int32_t group)
    {
        platform::GameKitMatchRequest request;
        request.playerGroup = group;
        kit.presentScreen(GameKitScreen::Matchmaker, &screens, &request, nullptr);
    }

    platform::HubGameKit kit;
    MatchRecorder screens;
};

/// Runs every player's callbacks until condition holds; false after timeoutMs.
bool Deliver(const std::vector<HubPlayer*>& players, const std::function<bool()>& condition,
             int timeoutMs = 5000)
{
    return WaitFor(
        [&]
        {
            for (HubPlayer* player : players)
            {
                player->kit.deliverPending();
            }
            return condition();
        },
        timeoutMs);
}

/// What the hub would have answered by now.
constexpr int QUIET_MS = 500;

class HubGameKitTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_hub.Start()); }

    platform::PeerHub m_hub;
};

TEST_F(HubGameKitTest, PlayersOfOneGroupFormOneMatch)
{
    HubPlayer first(m_hub.GetPath(), "First");
    HubPlayer second(m_hub.GetPath(), "Second");
    HubPlayer elsewhere(m_hub.GetPath(), "Elsewhere");
    ASSERT_EQ(first.SignIn(), 0);
    ASSERT_EQ(second.SignIn(), 0);
    ASSERT_EQ(elsewhere.SignIn(), 0);
    EXPECT_EQ(first.kit.localPlayerAlias(), "First");
    EXPECT_EQ(first.kit.localPlayerId().rfind("G:", 0), 0u) << first.kit.localPlayerId();
    EXPECT_NE(first.kit.localPlayerId(), second.kit.localPlayerId());
    ASSERT_EQ(m_hub.GetPlayers().size(), 3u);

    first.OpenMatchmaker(31);
    elsewhere.OpenMatchmaker(12);
    EXPECT_FALSE(Deliver(
        {&first, &elsewhere}, [&] { return !first.screens.found.empty(); }, QUIET_MS))
        << "no match across player groups";
    second.OpenMatchmaker(31);
    ASSERT_TRUE(Deliver({&first, &second, &elsewhere}, [&]
                        { return !first.screens.found.empty() && !second.screens.found.empty(); }));
    const std::vector<std::string> both = {first.kit.localPlayerId(), second.kit.localPlayerId()};
    EXPECT_EQ(first.screens.found, both) << "those looking longest come first";
    EXPECT_EQ(second.screens.found, both);
    EXPECT_TRUE(elsewhere.screens.found.empty());
    for (const platform::PeerHub::Player& player : m_hub.GetPlayers())
    {
        EXPECT_EQ(player.looking, player.alias == "Elsewhere") << player.alias;
        EXPECT_EQ(player.match.size(), player.alias == "Elsewhere" ? 0u : 1u) << player.alias;
    }

    // A matchmaker closed before a match stops the search: a later player finds no one.
    elsewhere.kit.dismissScreen(GameKitScreen::Matchmaker);
    HubPlayer late(m_hub.GetPath(), "Late");
    ASSERT_EQ(late.SignIn(), 0);
    late.OpenMatchmaker(12);
    EXPECT_FALSE(Deliver(
        {&late, &elsewhere}, [&] { return !late.screens.found.empty(); }, QUIET_MS));
}

TEST_F(HubGameKitTest, APlayerLeavingTheMatchIsToldToTheOthers)
{
    HubPlayer first(m_hub.GetPath(), "First");
    auto second = std::make_unique<HubPlayer>(m_hub.GetPath(), "Second");
    ASSERT_EQ(first.SignIn(), 0);
    ASSERT_EQ(second->SignIn(), 0);
    first.OpenMatchmaker(5);
    second->OpenMatchmaker(5);
    ASSERT_TRUE(Deliver({&first, second.get()}, [&] { return !first.screens.found.empty(); }));
    platform::GameKitMatch& match = const_cast<platform::GameKitMatch&>(*first.kit.match());
    first.kit.setMatchDelegate(match, &first.screens);
    const std::string gone = second->kit.localPlayerId();
    second.reset();
    ASSERT_TRUE(Deliver({&first}, [&] { return !first.screens.changes.empty(); }));
    EXPECT_EQ(first.screens.changes, std::vector<std::string>{gone + " left"});
    EXPECT_EQ(first.kit.match()->playerIDs, std::vector<std::string>{first.kit.localPlayerId()});
}

TEST_F(HubGameKitTest, WithoutTheHubThePlayerIsNotSignedIn)
{
    HubPlayer player(m_hub.GetPath(), "Player");
    ASSERT_EQ(player.SignIn(), 0);
    player.OpenMatchmaker(1);
    m_hub.Stop();
    ASSERT_TRUE(Deliver({&player}, [&] { return !player.kit.isSignedIn(); }));
    EXPECT_EQ(player.screens.errors, std::vector<int>{3}) << "the matchmaker fails";

    HubPlayer stranded(m_hub.GetPath(), "Stranded");
    EXPECT_EQ(stranded.SignIn(), 3) << "no hub to sign in to";
    EXPECT_EQ(stranded.kit.localPlayerId(), "");
    stranded.OpenMatchmaker(1);
    EXPECT_EQ(stranded.screens.errors, std::vector<int>{6}) << "not signed in";
}

/// A hub that welcomes one player as peer 77 and then sends it one message.
class LyingHub
{
public:
    explicit LyingHub(std::string message) : m_message(std::move(message))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // A temporary folder too deep for a socket's path leaves the hub without a listener.
        const bool fits = m_path.size() < sizeof(address.sun_path);
        std::memcpy(address.sun_path, m_path.c_str(), fits ? m_path.size() : 0);
        m_listen = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (fits && bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_listen, 1) == 0)
        {
            m_thread = std::thread([this] { Serve(); });
        }
    }
    ~LyingHub()
    {
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        close(m_listen);
    }
    const std::string& Path() const { return m_path; }

private:
    void Serve()
    {
        const int player = accept(m_listen, nullptr, nullptr);
        char greeting[64];
        const char welcome[] = {101, 77, 0, 0, 0};
        if (player >= 0 && read(player, greeting, sizeof(greeting)) > 0 &&
            write(player, welcome, sizeof(welcome)) == sizeof(welcome))
        {
            static_cast<void>(write(player, m_message.data(), m_message.size()));
            // Held open until the player hangs up, so only the message can break it.
            while (read(player, greeting, sizeof(greeting)) > 0)
            {
            }
        }
        if (player >= 0)
        {
            close(player);
        }
    }

    std::string m_message;
    const testing_support::TempDir m_folder;
    const std::string m_path = m_folder / "hub";
    int m_listen = -1;
    std::thread m_thread;
};

/// How far a lying hub's child may grow: the hub's thread, the player and what it is told.
constexpr std::size_t LYING_HUB_CASE_BYTES = std::size_t{1} << 30;

/// A player signs in at a hub that then sends message, and looks for a match: who it was
/// welcomed as, whether it stays signed in and whether it found a match.
std::string HearTheHub(const std::string& message)
{
    LyingHub hub(message);
    HubPlayer player(hub.Path(), "Player");
    if (player.SignIn() != 0)
    {
        return "not signed in";
    }
    const std::string id = player.kit.localPlayerId();
    player.OpenMatchmaker(1);
    const bool settled = Deliver(
        {&player}, [&] { return !player.kit.isSignedIn() || !player.screens.found.empty(); });
    return id + (player.kit.isSignedIn() ? ", signed in" : ", signed out") +
           (player.screens.found.empty() ? "" : ", matched") + (settled ? "" : ", undecided");
}

// Each lie meets a player of its own in a child process under a memory limit.
TEST(HubGameKitHostileTest, AHubSpeakingNonsenseSignsThePlayerOut)
{
    const std::string us("\x4d\0\0\0", 4);
    const std::string other("\x4e\0\0\0", 4);
    const struct
    {
        const char* what;
        std::string message;
        bool broken;
    } lies[] = {
        {"a true match", std::string("\x6a\x02", 2) + us + other, false},
        {"a match without us", std::string("\x6a\x02", 2) + other + other, true},
        {"a match of one", std::string("\x6a\x01", 2) + us, true},
        {"a match of five", std::string("\x6a\x05", 2) + us + other + other + other + other, true},
        {"a match cut short", std::string("\x6a\x02", 2) + us, true},
        {"a match with a tail", std::string("\x6a\x02", 2) + us + other + "x", true},
        {"a short departure", std::string("\x6b\x01", 2), true},
        {"a device's message", std::string("\x69", 1) + other + "data", true},
    };
    for (const auto& lie : lies)
    {
        EXPECT_EQ(testing_support::RunCaseInChild(LYING_HUB_CASE_BYTES,
                                                  [&] { return HearTheHub(lie.message); }),
                  lie.broken ? "G:77, signed out" : "G:77, signed in, matched")
            << lie.what;
    }
}

}  // namespace
