// The peer hub program against members that push at its limits: a device that never reads
// while another floods it, more members than the hub takes, a player who matches and leaves
// over and over, and more players looking at once than the hub takes. Through each the hub's
// warnings come at most once a second with a count, its memory stays flat, and it goes on
// serving the members it took.
#include "platform/PeerHub.h"
#include "platform/support/RawHubMember.h"

#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using platform::PeerHub;

constexpr char CONNECT_FAILED = 104;
constexpr char MATCH_FOUND = 106;
/// How far the hub's resident memory may grow under one case.
constexpr long MAX_GROWTH_KB = 32 * 1024;

/// The hub program, its standard error kept in a file.
class HubProgram
{
public:
    /// Starts the program and reads its socket's path; false when it did not start.
    bool Start()
    {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        {
            return false;
        }
        m_errors = m_folder.path + "/stderr";
        m_pid = fork();
        if (m_pid == 0)
        {
            const int errors = open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            dup2(errors, STDERR_FILENO);
            execl(PEER_HUB_PROGRAM, PEER_HUB_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        char c = 0;
        while (read(output[0], &c, 1) == 1 && c != '\n')
        {
            m_path += c;
        }
        close(output[0]);
        return m_pid > 0 && !m_path.empty();
    }
    /// Closes its input and waits for it: its exit status, -1 when it did not exit.
    int Stop()
    {
        if (m_input >= 0)
        {
            close(m_input);
            m_input = -1;
        }
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid)
        {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~HubProgram()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            static_cast<void>(Stop());
        }
    }
    /// Lines of its standard error holding text.
    [[nodiscard]] std::vector<std::string> Lines(const std::string& text) const
    {
        std::ifstream in(m_errors);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
        {
            if (line.find(text) != std::string::npos)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }
    /// Its resident memory in KiB; -1 when unknown.
    [[nodiscard]] long ResidentKb() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);)
        {
            if (line.rfind("VmRSS:", 0) == 0)
            {
                return std::atol(line.c_str() + 6);
            }
        }
        return -1;
    }
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    testing_support::TempDir m_folder;
    std::string m_errors;
    std::string m_path;
    int m_pid = -1;
    int m_input = -1;
};

/// Seconds since start, rounded up.
long SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                            start)
               .count() +
           1;
}

/// A new player greeted as alias; -1 when the hub did not welcome it.
int Player(const HubProgram& hub, const std::string& alias)
{
    const int player = RawDevice(hub.Path());
    char welcome[16];
    if (player < 0 || !WriteToHub(player, PlayerHello(alias)) ||
        ReadFromHub(player, welcome, sizeof(welcome)) != 5)
    {
        close(player);
        return -1;
    }
    return player;
}

/// The match announcements waiting on the player's socket, read until none came for waitMs.
int MatchesFound(int player, int waitMs)
{
    int found = 0;
    for (pollfd input{player, POLLIN, 0}; poll(&input, 1, waitMs) > 0;)
    {
        char message[64];
        const ssize_t length = read(player, message, sizeof(message));
        if (length <= 0)
        {
            break;
        }
        found += message[0] == MATCH_FOUND ? 1 : 0;
    }
    return found;
}

class PeerHubProgramTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_hub.Start()); }
    void TearDown() override
    {
        for (const int member : m_members)
        {
            close(member);
        }
        EXPECT_EQ(m_hub.Stop(), 0);
    }

    HubProgram m_hub;
    std::vector<int> m_members;
};

// A device that never reads while another floods it loses what overflows its queue, with a
// warning at most once a second that counts what was dropped.
TEST_F(PeerHubProgramTest, ASlowReaderIsWarnedAboutOnceASecondWithACount)
{
    const int slow = RawDevice(m_hub.Path());
    const int fast = RawDevice(m_hub.Path());
    m_members = {slow, fast};
    const std::uint32_t slowPeer = GreetRaw(slow, "slow");
    const std::uint32_t fastPeer = GreetRaw(fast, "fast");
    ASSERT_NE(slowPeer, 0u);
    ASSERT_NE(fastPeer, 0u);
    ASSERT_TRUE(WriteToHub(fast, PeerMessage(3, slowPeer)));
    usleep(100000);
    ASSERT_TRUE(WriteToHub(slow, PeerMessage(6, fastPeer)));
    usleep(100000);
    const long before = m_hub.ResidentKb();
    const std::string data = std::string("\x07\x01\x01", 3) +
                             std::string(reinterpret_cast<const char*>(&slowPeer), 4) +
                             std::string(4000, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_TRUE(WriteToHub(fast, data));
    }
    // The hub has read the flood once it answers the flooder's next request.
    ASSERT_TRUE(WriteToHub(fast, PeerMessage(3, 12345)));
    char answer[512] = {};
    while (ReadFromHub(fast, answer, sizeof(answer)) > 0 && answer[0] != CONNECT_FAILED)
    {
    }
    ASSERT_EQ(answer[0], CONNECT_FAILED);
    const std::vector<std::string> warnings = m_hub.Lines("reads too slowly");
    ASSERT_FALSE(warnings.empty()) << "the flood overflowed the queue";
    EXPECT_NE(warnings[0].find("1 messages dropped"), std::string::npos) << warnings[0];
    EXPECT_LE(static_cast<long>(warnings.size()), SecondsSince(start) + 1);
    EXPECT_LT(m_hub.ResidentKb() - before, MAX_GROWTH_KB) << "the queue is capped";
}

// Members beyond the hub's cap are closed as they come, with a line; once one leaves, the next
// is taken.
TEST_F(PeerHubProgramTest, MembersBeyondTheCapAreRefused)
{
    constexpr std::size_t EXTRA = 8;
    int welcomed = 0;
    for (std::size_t i = 0; i < PeerHub::MAX_MEMBERS + EXTRA; ++i)
    {
        const int player = Player(m_hub, "p" + std::to_string(i));
        welcomed += player >= 0 ? 1 : 0;
        if (player >= 0)
        {
            m_members.push_back(player);
        }
    }
    EXPECT_EQ(welcomed, static_cast<int>(PeerHub::MAX_MEMBERS));
    const std::vector<std::string> refusals = m_hub.Lines("more refused");
    EXPECT_GE(refusals.size(), 1u);
    EXPECT_LE(refusals.size(), 2u) << "refusals are written once a second";
    close(m_members.back());
    m_members.pop_back();
    usleep(100000);
    const int next = Player(m_hub, "next");
    EXPECT_GE(next, 0) << "a member's place is free again once it left";
    m_members.push_back(next);
}

// A player who matches and leaves over and over reaches only the first few of the players
// looking: its requests beyond the window's are refused.
TEST_F(PeerHubProgramTest, MatchRequestsArePacedPerPlayer)
{
    constexpr int VICTIMS = 20;
    // Each victim looks in a group of its own, which the griefer visits in turn.
    for (int i = 0; i < VICTIMS; ++i)
    {
        const int victim = Player(m_hub, "v" + std::to_string(i));
        ASSERT_GE(victim, 0);
        ASSERT_TRUE(WriteToHub(victim, FindMatch(2, 2, 100 + i)));
        m_members.push_back(victim);
    }
    const int griefer = Player(m_hub, "griefer");
    ASSERT_GE(griefer, 0);
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(WriteToHub(griefer, FindMatch(2, 2, 100 + i % VICTIMS)));
        ASSERT_TRUE(WriteToHub(griefer, std::string("\x16", 1)));
    }
    m_members.push_back(griefer);
    int harmed = 0;
    for (int i = 0; i < VICTIMS; ++i)
    {
        harmed += MatchesFound(m_members[static_cast<std::size_t>(i)], 100) > 0 ? 1 : 0;
    }
    EXPECT_GE(harmed, 1);
    EXPECT_LE(harmed, PeerHub::MAX_MATCH_REQUESTS_PER_WINDOW);
    EXPECT_LE(m_hub.Lines("asks for matches too often").size(), 2u);
}

// Players looking beyond the hub's cap are refused; once some stop looking, others are taken
// and matched.
TEST_F(PeerHubProgramTest, LookingPlayersBeyondTheCapAreRefused)
{
    for (int i = 0; i < PeerHub::MAX_LOOKING_PLAYERS; ++i)
    {
        const int player = Player(m_hub, "l" + std::to_string(i));
        ASSERT_GE(player, 0);
        // Each in a group of its own: nobody is matched.
        ASSERT_TRUE(WriteToHub(player, FindMatch(2, 2, 1000 + i)));
        m_members.push_back(player);
    }
    const int first = Player(m_hub, "first");
    const int second = Player(m_hub, "second");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    m_members.push_back(first);
    m_members.push_back(second);
    // The first past the cap asks for the group of a player looking: taken, it would match.
    ASSERT_TRUE(WriteToHub(first, FindMatch(2, 2, 1000)));
    ASSERT_TRUE(WriteToHub(second, FindMatch(2, 2, 7)));
    EXPECT_EQ(MatchesFound(first, 300) + MatchesFound(second, 0), 0) << "both refused";
    EXPECT_EQ(MatchesFound(m_members[0], 0), 0) << "the player looking is not matched";
    EXPECT_GE(m_hub.Lines("too many players look").size(), 1u);

    ASSERT_TRUE(WriteToHub(m_members[0], std::string("\x16", 1)));
    ASSERT_TRUE(WriteToHub(m_members[1], std::string("\x16", 1)));
    usleep(100000);
    ASSERT_TRUE(WriteToHub(first, FindMatch(2, 2, 7)));
    ASSERT_TRUE(WriteToHub(second, FindMatch(2, 2, 7)));
    EXPECT_EQ(MatchesFound(first, 1000), 1);
    EXPECT_EQ(MatchesFound(second, 1000), 1);
}

// Members that never greet hold a place only a few seconds: with every place taken by them, a
// player is welcomed soon after, and the line about them comes with a count. Members closed for
// their messages, thousands of them, are written about at most once a second.
TEST_F(PeerHubProgramTest, SilentAndBrokenMembersAreClosedWithPacedLines)
{
    for (std::size_t i = 0; i < PeerHub::MAX_MEMBERS; ++i)
    {
        const int silent = RawDevice(m_hub.Path());
        ASSERT_GE(silent, 0);
        m_members.push_back(silent);
    }
    usleep(100000);
    const auto start = std::chrono::steady_clock::now();
    int player = -1;
    while (player < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    {
        player = Player(m_hub, "real");
        usleep(player < 0 ? 200000 : 0);
    }
    ASSERT_GE(player, 0) << "a player is welcomed once the silent members are gone";
    m_members.push_back(player);
    EXPECT_LE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(PeerHub::GREETING_TIMEOUT_MS + 2000));
    const std::vector<std::string> silentLines = m_hub.Lines("did not greet in time");
    ASSERT_FALSE(silentLines.empty());
    EXPECT_LE(silentLines.size(), 2u);

    const auto flood = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i)
    {
        const int broken = RawDevice(m_hub.Path());
        ASSERT_TRUE(broken >= 0 && WriteToHub(broken, PeerMessage(3, 1)));
        char reply[16];
        ASSERT_EQ(ReadFromHub(broken, reply, sizeof(reply)), 0) << "closed";
        close(broken);
    }
    const std::vector<std::string> brokenLines = m_hub.Lines("spoke before its greeting");
    ASSERT_FALSE(brokenLines.empty());
    EXPECT_LE(static_cast<long>(brokenLines.size()), SecondsSince(flood) + 1);
}

}  // namespace
