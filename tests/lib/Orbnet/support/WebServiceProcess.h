#pragma once

#include "lib/ferrix/io/IoTestSupport.h"
#include "support/TestServerProcess.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The test web service (tests/online/webservice.py) on 127.0.0.1 and a free port, for the
/// lifetime of the object; its alphabet file is written into a folder of its own.
class WebServiceProcess
{
public:
    /// configVariant picks the server-configuration reply (ok, notype, e101, dup, long, silence,
    /// game); extra arguments go to the server as they stand.
    WebServiceProcess(const std::string& alphabet, const std::string& configVariant = "ok",
                      const std::vector<std::string>& extra = {});
    WebServiceProcess(const WebServiceProcess&) = delete;
    WebServiceProcess& operator=(const WebServiceProcess&) = delete;

    /// Whether the server is listening.
    [[nodiscard]] bool IsRunning() const { return Port() != 0; }
    [[nodiscard]] std::uint16_t Port() const { return m_server != nullptr ? m_server->Port() : 0; }
    /// "http://127.0.0.1:PORT" followed by path.
    [[nodiscard]] std::string Url(const std::string& path) const;

private:
    testing_support::TempDir m_folder;
    /// The server goes before its folder.
    std::unique_ptr<TestServerProcess> m_server;
};
