// The ping thread against loopback inside a network namespace of the test's own, with a kernel
// ping socket (the group range set with sysctl) and with a raw socket (root of the namespace).
// Echoes come from the kernel, or from a Python raw-socket helper that first sends a stranger's
// reply and answers for real only when the test says so.
#include "Orbnet/OrbnetPing.h"

#include "OrbnetTestPaths.h"

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/NetNamespace.h"
#include "support/OrbnetTestDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int REAL_WAIT_FRAMES = 5000;

/// Opens the namespace's ping group range to the test's own group; a new namespace starts with
/// it closed, which leaves the raw socket.
bool UsePingSocket(bool on)
{
    return !on || RunCommand("sysctl -q -w net.ipv4.ping_group_range='0 0'");
}

/// Fails the namespace body with a line naming the check.
int Fail(const char* what)
{
    std::fprintf(stderr, "ping check failed: %s\n", what);
    return 1;
}

bool WaitFor(const std::function<bool()>& done)
{
    return PumpUntil([] {}, done, REAL_WAIT_FRAMES);
}

/// The echo helper, its output read line by line; ended by the destructor.
class EchoResponder
{
public:
    explicit EchoResponder(const std::string& goFile)
    {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0)
        {
            return;
        }
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(ends[1], STDOUT_FILENO);
            close(ends[0]);
            close(ends[1]);
            execl(PYTHON_PROGRAM, PYTHON_PROGRAM, ECHO_RESPONDER_SCRIPT, "--go", goFile.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        m_output = fdopen(ends[0], "r");
    }
    ~EchoResponder()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output != nullptr)
        {
            std::fclose(m_output);
        }
    }
    EchoResponder(const EchoResponder&) = delete;
    EchoResponder& operator=(const EchoResponder&) = delete;

    /// The next line the helper prints, without its newline; empty when it ended.
    std::string NextLine()
    {
        char line[64] = {};
        if (m_output == nullptr || std::fgets(line, sizeof(line), m_output) == nullptr)
        {
            return {};
        }
        std::string text = line;
        return text.substr(0, text.find('\n'));
    }

private:
    int m_pid = -1;
    std::FILE* m_output = nullptr;
};

/// A round trip to 127.0.0.1 answered by the kernel, on the real clock.
int KernelRoundTrip(bool pingSocket)
{
    if (!UsePingSocket(pingSocket))
    {
        return Fail("sysctl");
    }
    OrbnetSettings settings;
    OrbnetPing ping("127.0.0.1", 0, settings);
    if (ping.Start() != 0)
    {
        return Fail("start");
    }
    if (ping.IsRawIcmp() == pingSocket)
    {
        return Fail("socket kind");
    }
    if (!WaitFor([&] { return ping.GetLastEchoTime() >= 0; }))
    {
        return Fail("no echo");
    }
    if (ping.GetLastEchoTime() > 1000 || ping.GetStep() != OrbnetPing::STEP_PAUSE)
    {
        return Fail("echo time or step");
    }
    if (ping.Stop() != 0 || ping.GetStep() != OrbnetPing::STEP_IDLE || ping.Stop() != 0)
    {
        return Fail("stop");
    }
    return 0;
}

/// A stranger's echo leaves the ping waiting; its own echo 30 ms later on the test's clock
/// gives 30.
int ForeignThenOwnEcho(bool pingSocket)
{
    if (!UsePingSocket(pingSocket) || !RunCommand("sysctl -q -w net.ipv4.icmp_echo_ignore_all=1"))
    {
        return Fail("sysctl");
    }
    const testing_support::TempDir folder;
    if (folder.path.empty())
    {
        return Fail("folder");
    }
    const std::string goFile = folder / "go";
    EchoResponder responder(goFile);
    if (responder.NextLine() != "ready")
    {
        return Fail("helper");
    }
    SharedOrbnetClock clock;
    OrbnetSettings settings;
    settings.clock = &clock;
    OrbnetPing ping("127.0.0.1", 0, settings);
    if (ping.Start() != 0 || responder.NextLine() != "foreign")
    {
        return Fail("start or foreign echo");
    }
    usleep(200 * 1000);
    if (ping.GetStep() != OrbnetPing::STEP_WAIT || ping.GetLastEchoTime() != OrbnetPing::ECHO_NONE)
    {
        return Fail("a foreign echo was taken");
    }
    clock.nowMs += 30;
    std::ofstream(goFile).put('g');
    if (responder.NextLine() != "answered" ||
        !WaitFor([&] { return ping.GetLastEchoTime() != OrbnetPing::ECHO_NONE; }))
    {
        return Fail("own echo");
    }
    if (ping.GetLastEchoTime() != 30)
    {
        return Fail("echo time is not 30");
    }
    // The next request goes out 5000 ms after the reply; no reply within 5000 ms is a time-out.
    clock.nowMs += 4999;
    usleep(50 * 1000);
    if (ping.GetStep() != OrbnetPing::STEP_PAUSE)
    {
        return Fail("pause too short");
    }
    clock.nowMs += 1;
    if (responder.NextLine() != "foreign")
    {
        return Fail("second request");
    }
    clock.nowMs += 5000;
    if (!WaitFor([&] { return ping.GetLastEchoTime() == OrbnetPing::ECHO_TIMED_OUT; }))
    {
        return Fail("time-out");
    }
    (void)ping.Stop();
    return 0;
}

/// Runs body with a ping socket and with a raw socket, each in a namespace of its own; false
/// when namespaces cannot be made here.
bool OnBothSocketKinds(int (*body)(bool))
{
    for (const bool pingSocket : {true, false})
    {
        const int result = RunInNetworkNamespace([&] { return body(pingSocket); });
        if (result == NAMESPACE_UNAVAILABLE)
        {
            return false;
        }
        EXPECT_EQ(result, 0) << (pingSocket ? "ping socket" : "raw socket");
    }
    return true;
}

TEST(OrbnetPingTest, RoundTripToLoopbackOnBothSocketKinds)
{
    if (!OnBothSocketKinds(&KernelRoundTrip))
    {
        GTEST_SKIP() << "network namespaces are not available";
    }
}

TEST(OrbnetPingTest, AForeignEchoLeavesThePingWaiting)
{
    if (!OnBothSocketKinds(&ForeignThenOwnEcho))
    {
        GTEST_SKIP() << "network namespaces are not available";
    }
}

TEST(OrbnetPingTest, AnUnresolvedHostIsAskedAgainOnlyAfterThePause)
{
    const int result = RunInNetworkNamespace(
        []
        {
            SharedOrbnetClock clock;
            OrbnetSettings settings;
            settings.clock = &clock;
            OrbnetPing ping("no-such-host.invalid", 0, settings);
            if (ping.Start() != 0 ||
                !WaitFor([&] { return ping.GetStep() == OrbnetPing::STEP_PAUSE; }))
            {
                return Fail("no pause after a failed look-up");
            }
            usleep(100 * 1000);
            if (ping.GetStep() != OrbnetPing::STEP_PAUSE)
            {
                return Fail("looked up again before the pause ended");
            }
            return ping.Stop() == 0 ? 0 : Fail("stop");
        });
    if (result == NAMESPACE_UNAVAILABLE)
    {
        GTEST_SKIP() << "network namespaces are not available";
    }
    EXPECT_EQ(result, 0);
}

TEST(OrbnetPingTest, StopWithoutStartReturnsAtOnce)
{
    OrbnetSettings settings;
    OrbnetPing ping("127.0.0.1", 0, settings);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(ping.Stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    EXPECT_EQ(ping.GetStep(), OrbnetPing::STEP_IDLE);
    EXPECT_FALSE(ping.IsCurrectThreadRunning());
    // Without a host or with a negative port the thread is never started.
    OrbnetPing noHost(nullptr, 0, settings);
    EXPECT_EQ(noHost.Start(), -1);
    OrbnetPing badPort("127.0.0.1", -1, settings);
    EXPECT_EQ(badPort.Start(), -1);
    EXPECT_EQ(badPort.Stop(), 0);
    EXPECT_EQ(badPort.GetStep(), OrbnetPing::STEP_IDLE);
}

}  // namespace
