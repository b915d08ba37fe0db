#pragma once

#include <string>
#include <vector>

/// A helper program of the tests run as a second process, talking over its standard input and
/// output. Stop closes its input, which asks it to finish.
class PeerProcess
{
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    /// Starts the program of that name from the test program's own folder; false on failure.
    bool Start(const std::string& program, const std::vector<std::string>& arguments);
    /// The next line of its output without the newline; empty at its end.
    std::string ReadLine();
    /// Closes its input and waits for it; its exit status, -1 when it did not exit normally.
    int Stop();
    /// Its process id; -1 when none runs.
    [[nodiscard]] int Pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};
