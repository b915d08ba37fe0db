#pragma once

#include "Utils/Savegame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support
{

/// Forks a child that queues a save with queueSave and takes one step of the queue each time it
/// is told to, reporting each step done; the child is killed with SIGKILL once it has done steps
/// steps, so it dies between two blocks of the write.
inline void SaveAndKillAfter(int steps, const std::function<void()>& queueSave)
{
    int go[2];
    int done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        queueSave();
        char signal = 0;
        while (read(go[0], &signal, 1) == 1 && Savegame::UpdateJobs() != 0)
        {
            if (write(done[1], &signal, 1) != 1)
            {
                _exit(1);
            }
        }
        _exit(0);
    }
    for (int i = 0; i < steps; ++i)
    {
        const char step = 's';
        ASSERT_EQ(write(go[1], &step, 1), 1);
        char reply = 0;
        ASSERT_EQ(read(done[0], &reply, 1), 1) << "step " << i;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (int end : {go[0], go[1], done[0], done[1]})
    {
        close(end);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "after step " << steps;
}

}  // namespace testing_support
