#pragma once

#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

/// The checks of a device run in a child process, where test assertions cannot report: the
/// first failed check's number is the child's result, 0 when all hold; a failed check is
/// printed. A check returns whether it held, so that a body can stop where what follows needs it.
class Checks
{
public:
    bool operator()(bool holds, const char* what)
    {
        ++m_count;
        if (!holds && m_failed == 0)
        {
            m_failed = m_count;
            std::fprintf(stderr, "check %d failed: %s\n", m_count, what);
        }
        return holds;
    }
    [[nodiscard]] int Result() const { return m_failed; }

private:
    int m_count = 0;
    int m_failed = 0;
};

/// Reports a namespace body's result: skipped when namespaces cannot be made here.
inline void ExpectHostsSucceeded(int result)
{
    if (result == NAMESPACE_UNAVAILABLE)
    {
        GTEST_SKIP() << "network namespaces cannot be created here; loopback tests still run";
    }
    EXPECT_EQ(result, 0) << "see the failed check above";
}

/// Writes one report character to the other end of a pipe between test processes.
inline void Report(int pipe, char what)
{
    static_cast<void>(write(pipe, &what, 1));
}

/// True when the character arrived on the pipe within timeoutMs.
inline bool Await(int pipe, char what, int timeoutMs)
{
    pollfd input{pipe, POLLIN, 0};
    char c = 0;
    return poll(&input, 1, timeoutMs) > 0 && read(pipe, &c, 1) == 1 && c == what;
}
