#include "platform/ContinueSignal.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

TEST(ContinueSignalTest, AStoppedAndContinuedProcessNotesItOnce)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Exit codes: 0 noted once as expected, 1 noted before the stop, 2 not noted, 3 noted
        // twice.
        platform::ContinueSignal signal;
        if (signal.takeContinued())
        {
            _exit(1);
        }
        raise(SIGSTOP);
        if (!signal.takeContinued())
        {
            _exit(2);
        }
        _exit(signal.takeContinued() ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(kill(child, SIGCONT), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
