#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A Python test server started with arguments, listening on 127.0.0.1 at the port it prints
/// as "port N" once ready; stopped when the object goes.
class TestServerProcess
{
public:
    TestServerProcess(const char* script, const std::vector<std::string>& arguments);
    ~TestServerProcess();
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;

    /// 0 when the server did not start.
    [[nodiscard]] std::uint16_t Port() const { return m_port; }

private:
    int m_pid = -1;
    std::uint16_t m_port = 0;
};
