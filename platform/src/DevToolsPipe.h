#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform
{

/// The browser process and the two pipes of its remote-debugging channel: the browser reads
/// commands on its descriptor 3 and writes replies and events on its descriptor 4, each message
/// one JSON text ended by a zero byte. Main thread only.
class DevToolsPipe
{
public:
    /// The longest message accepted from the browser, in bytes (a full page screenshot fits).
    static constexpr std::size_t MAX_MESSAGE_BYTES = 64u * 1024u * 1024u;

    DevToolsPipe() = default;
    /// Ends the browser's process group when it still runs and removes its profile folder.
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    /// Starts program with arguments (the profile folder is added); false (one log line) when
    /// it cannot be started.
    [[nodiscard]] bool Start(const std::string& program, const std::vector<std::string>& arguments);
    /// Writes one message; false when the browser has gone.
    [[nodiscard]] bool Send(const std::string& message);
    /// Takes the next complete message, waiting at most timeoutMs (0: only what has arrived);
    /// false when none came in time or the browser has gone (see Gone).
    [[nodiscard]] bool Receive(std::string& message, int timeoutMs);
    /// The browser closed its side, exited or sent a message above MAX_MESSAGE_BYTES.
    [[nodiscard]] bool Gone() const { return m_gone; }
    /// Waits up to graceMs for the browser to exit, then kills what is left of its process group
    /// (the browser and every helper it started); returns once the browser is reaped.
    void Stop(int graceMs);

private:
    bool TakeBuffered(std::string& message);

    pid_t m_child = -1;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    bool m_gone = false;
    std::string m_buffer;
    /// m_buffer holds no zero byte before this offset.
    std::size_t m_searched = 0;
    std::string m_profileFolder;
};

}  // namespace platform
