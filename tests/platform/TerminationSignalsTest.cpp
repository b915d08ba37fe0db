#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

/// How long a child stays busy without looking at its signals, in seconds: far past the grace.
constexpr unsigned BUSY_SECONDS = 20;
/// The exit status of a child that got to its end.
constexpr int FINISHED = 7;

/// Runs body in a forked child that then exits with FINISHED; its wait status.
int StatusOfChild(const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        body();
        _exit(FINISHED);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

/// Stays busy for BUSY_SECONDS, as a load that never looks at the signals.
void Busy()
{
    for (unsigned left = BUSY_SECONDS; left > 0;)
    {
        left = sleep(left);
    }
}

TEST(TerminationSignalsTest, NotesSigintAndSigtermInsteadOfDying)
{
    for (const int signalNumber : {SIGINT, SIGTERM})
    {
        platform::TerminationSignals signals;
        EXPECT_FALSE(signals.requested());
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_TRUE(signals.requested());
        EXPECT_EQ(signals.lastSignal(), signalNumber);
        signals.acknowledge();
    }
}

TEST(TerminationSignalsTest, ABusyProgramEndsByTheSignalAfterTheGraceOrAtASecondSignal)
{
    const struct
    {
        const char* what;
        std::function<void()> body;
        /// The signal that ends the child, 0 when it exits by itself.
        int endedBy;
    } cases[] = {
        {"busy past the grace",
         []
         {
             platform::TerminationSignals signals(1);
             (void)std::raise(SIGTERM);
             Busy();
         },
         SIGTERM},
        {"interrupted and busy past the grace",
         []
         {
             platform::TerminationSignals signals(1);
             (void)std::raise(SIGINT);
             Busy();
         },
         SIGINT},
        {"asked twice",
         []
         {
             platform::TerminationSignals signals(BUSY_SECONDS * 2);
             (void)std::raise(SIGTERM);
             (void)std::raise(SIGTERM);
             Busy();
         },
         SIGTERM},
        {"noted in time, then ending normally",
         []
         {
             platform::TerminationSignals signals(1);
             (void)std::raise(SIGTERM);
             signals.acknowledge();
             sleep(2);
         },
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int status = StatusOfChild(c.body);
        if (c.endedBy == 0)
        {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == FINISHED) << status;
        }
        else
        {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endedBy) << status;
        }
    }
}

}  // namespace
