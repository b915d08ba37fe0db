// The debugger's connection: listening, discovery and reading client messages. Everything a
// peer sends is checked before use: a message that announces more than MAX_PAYLOAD_BYTES, or
// whose stream closes before it is whole, drops the client with a log line and the game goes
// on; discovery answers only the address a datagram came from. Reads never wait on the client:
// a message arrives over as many frames as it takes, its bytes kept in between.
#include "CNetInterface.h"
#include "CNetSocket.h"
#include "PacketReader.h"
#include "ferrix/IDevice.h"
#include "ferrix/IOSOperator.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/IVideoDriver.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ferrix::debugger
{
namespace
{

constexpr core::s32 FIRST_PORT = 7940;
constexpr core::s32 PORT_COUNT = 10;
constexpr const char* DISCOVERY_GROUP = "234.5.6.7";
constexpr core::s32 DISCOVERY_PORT = 4567;
constexpr core::u32 DATAGRAM_BYTES = 1000;
constexpr core::u32 DEVICE_TEXT_BYTES = 1000;
constexpr core::u32 HOST_NAME_BYTES = 256;
/// The payload is taken in pieces of at most this many bytes, so the memory held grows with
/// the bytes that arrived rather than with the length a client announces.
constexpr core::u32 PAYLOAD_PIECE_BYTES = 64u << 10;
constexpr core::u32 HEADER_BYTES = 8;
/// Real time one network step spends serving requests before the frame goes on: half a frame
/// of a game drawing 60 a second, however often a client asks.
constexpr core::u32 READ_BUDGET_MS = 8;
/// The largest request accepted; a bigger announced length is taken as a broken stream
/// rather than an allocation the peer dictates.
constexpr core::u32 MAX_PAYLOAD_BYTES = 64u << 20;
constexpr const char* ENGINE_VERSION = "0.1.0.2";
constexpr const char* IDENTIFIER = "TR IPHONE";

}  // namespace

void CDebugger::openListener(const char* address)
{
    m_listenInterface = std::make_unique<CNetInterface>();
    m_multicastInterface = std::make_unique<CNetInterface>();
    for (core::s32 port = FIRST_PORT; port < FIRST_PORT + PORT_COUNT; ++port)
    {
        const bool listening = m_listenInterface->listen(address, port);
        if (!listening && m_listenInterface->getLastError() != EADDRINUSE)
        {
            // Another port cannot help an address that is not this machine's.
            os::Printer::logf(ELL_ERROR,
                              "debugger: cannot listen on %s (%s); no client can connect", address,
                              std::strerror(m_listenInterface->getLastError()));
            break;
        }
        if (listening)
        {
            char host[HOST_NAME_BYTES];
            if (!CNetInterface::getHostName(host, sizeof(host)))
            {
                host[0] = '\0';
            }
            os::Printer::print("debugger listening: %s:%d (%s)", host, port, address);
            break;
        }
    }
    if (!m_listenInterface->isValid() && m_listenInterface->getLastError() == EADDRINUSE)
    {
        os::Printer::logf(ELL_ERROR,
                          "debugger: ports %d to %d on %s are all taken; no client can connect",
                          FIRST_PORT, FIRST_PORT + PORT_COUNT - 1, address);
    }
    // Discovery is open from the start, so a client's first datagram is never missed; it is
    // set up again by the first frame without a client when this fails.
    (void)m_multicastInterface->setupReceiveMulticast(DISCOVERY_GROUP, DISCOVERY_PORT, address);
}

core::s32 CDebugger::getListenPort() const
{
    return m_listenInterface != nullptr && m_listenInterface->isValid()
               ? m_listenInterface->getPort()
               : 0;
}

void CDebugger::update()
{
    if (m_device == nullptr || m_listenInterface == nullptr)
    {
        return;
    }
    if (m_client == nullptr)
    {
        checkDebuggerMultiCast();
        m_client = m_listenInterface->accept();
        if (m_client == nullptr)
        {
            return;
        }
        // Non-blocking: what a client has not read waits in its queue, never in a frame.
        m_client->setNonBlock();
        m_multicastInterface->close();
        os::Printer::log("debugger: client connected", ELL_INFORMATION);
    }
    static_cast<void>(m_client->flush());
    sendLogs();
    // A client that keeps asking must not hold the frame: what it sends after the budget is
    // read in the next frame.
    const core::u32 startMs = os::Timer::getRealTime();
    while (m_client != nullptr && m_client->isOpen() &&
           os::Timer::getRealTime() - startMs < READ_BUDGET_MS)
    {
        const EReadResult result = readMessage();
        if (result == EReadResult::LOST)
        {
            close();
            return;
        }
        if (result == EReadResult::WAITING)
        {
            break;
        }
    }
    if (m_client != nullptr && !m_client->isOpen())
    {
        os::Printer::logf(ELL_ERROR, "debugger: client connection failed (error %d); dropped",
                          m_client->getError());
        close();
    }
}

CDebugger::EReadResult CDebugger::readMessage()
{
    if (m_incomingHeaderBytes < HEADER_BYTES)
    {
        const core::s32 got = m_client->readAvailable(m_incomingHeader + m_incomingHeaderBytes,
                                                      HEADER_BYTES - m_incomingHeaderBytes);
        if (got < 0)
        {
            os::Printer::log("debugger: client closed the connection", ELL_INFORMATION);
            return EReadResult::LOST;
        }
        m_incomingHeaderBytes += static_cast<core::u32>(got);
        if (m_incomingHeaderBytes < HEADER_BYTES)
        {
            return EReadResult::WAITING;
        }
    }
    const core::u32 length = ReadU32Le(m_incomingHeader);
    const core::u32 type = ReadU32Le(m_incomingHeader + 4);
    if (length > MAX_PAYLOAD_BYTES)
    {
        os::Printer::logf(ELL_ERROR,
                          "debugger: message type %u announces %u bytes (at most %u); "
                          "dropping the client",
                          type, length, MAX_PAYLOAD_BYTES);
        return EReadResult::LOST;
    }
    while (m_incomingPayload.size() < length)
    {
        const std::size_t have = m_incomingPayload.size();
        const core::u32 piece =
            std::min(PAYLOAD_PIECE_BYTES, length - static_cast<core::u32>(have));
        m_incomingPayload.resize(have + piece);
        const core::s32 got = m_client->readAvailable(m_incomingPayload.data() + have, piece);
        m_incomingPayload.resize(have + static_cast<std::size_t>(std::max(got, 0)));
        if (got < 0)
        {
            os::Printer::logf(ELL_ERROR,
                              "debugger: client closed in the middle of message type %u "
                              "(%u payload bytes announced)",
                              type, length);
            return EReadResult::LOST;
        }
        if (static_cast<core::u32>(got) < piece)
        {
            return EReadResult::WAITING;
        }
    }
    // The message is taken out first: handling it may answer, log or drop the client.
    const std::vector<core::u8> payload = std::move(m_incomingPayload);
    m_incomingPayload = {};
    m_incomingHeaderBytes = 0;
    static const core::u8 none = 0;
    const core::u8* begin = payload.empty() ? &none : payload.data();
    PacketReader reader{begin, begin + payload.size()};
    parsePacket(type, reader);
    return EReadResult::HANDLED;
}

void CDebugger::close()
{
    if (m_client != nullptr)
    {
        os::Printer::log("debugger: client disconnected", ELL_INFORMATION);
    }
    m_client.reset();
    m_incomingHeaderBytes = 0;
    m_incomingPayload = {};
    Logs.clear();
    m_resumeFlag = true;
    std::fill(std::begin(m_eventBreakpoints), std::end(m_eventBreakpoints), false);
    m_breakAtEnd = false;
    ConditionalBreakpoints.clear();
    m_sendMeshes = false;
    m_sendStates = false;
    m_profilingMode = EPM_OFF;
    m_currentFrame = &m_defaultFrame;
    // The next client hears of every live tweakable and of no earlier removal.
    m_removedTweakables.clear();
    for (const auto& [id, tweakable] : m_tweakables)
    {
        m_pendingTweakables.insert(id);
    }
}

void CDebugger::checkDebuggerMultiCast()
{
    if (!m_multicastInterface->isValid() &&
        !m_multicastInterface->setupReceiveMulticast(DISCOVERY_GROUP, DISCOVERY_PORT,
                                                     m_listenInterface->getAddress()))
    {
        return;
    }
    char datagram[DATAGRAM_BYTES + 1];
    char sender[16];
    const core::s32 got = m_multicastInterface->receiveMulticast(datagram, DATAGRAM_BYTES, sender);
    if (got <= 0)
    {
        return;
    }
    datagram[got] = '\0';
    const char* colon = static_cast<const char*>(std::memchr(datagram, ':', got));
    if (colon == nullptr)
    {
        os::Printer::log("debugger: discovery datagram without \"address:port\"; ignored",
                         ELL_WARNING);
        return;
    }
    // The answer goes only to the sender itself: a datagram naming another machine would
    // otherwise make the game send to any address it is told.
    const std::string_view host(datagram, static_cast<std::size_t>(colon - datagram));
    core::s32 port = -1;
    const char* end = datagram + got;
    const auto [ptr, error] = std::from_chars(colon + 1, end, port);
    if (error != std::errc() || ptr != end || port <= 0 || port > 0xFFFF)
    {
        os::Printer::log("debugger: discovery datagram with a bad port; ignored", ELL_WARNING);
        return;
    }
    if (host != sender)
    {
        os::Printer::logf(ELL_WARNING,
                          "debugger: discovery datagram from %s names another address; ignored",
                          sender);
        return;
    }
    char text[DEVICE_TEXT_BYTES];
    getDeviceInfos(text, sizeof(text));
    (void)m_multicastInterface->sendDatagram(sender, port, text,
                                             static_cast<core::u32>(std::strlen(text)));
}

void CDebugger::getDeviceInfos(char* buffer, core::u32 size) const
{
    if (buffer == nullptr || size == 0)
    {
        return;
    }
    char host[HOST_NAME_BYTES];
    if (!CNetInterface::getHostName(host, sizeof(host)))
    {
        host[0] = '\0';
    }
    const core::s32 port = m_listenInterface != nullptr ? m_listenInterface->getPort() : 0;
    const video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    const IOSOperator* osOperator = m_device != nullptr ? m_device->getOSOperator() : nullptr;
    // The OS text is wide: each character keeps its low byte.
    char osText[HOST_NAME_BYTES] = "N/A";
    if (osOperator != nullptr)
    {
        const core::stringw& version = osOperator->getOperationSystemVersion();
        core::u32 i = 0;
        for (; i < version.size() && i + 1 < sizeof(osText); ++i)
        {
            osText[i] = static_cast<char>(version[i] & 0xFF);
        }
        osText[i] = '\0';
    }
    std::snprintf(buffer, size, "host=%s:%d\nversion=%s\ndriver=%s\nos=%s\nidentifier=%s\n", host,
                  port, ENGINE_VERSION, driver != nullptr ? driver->getName().c_str() : "", osText,
                  IDENTIFIER);
}

// ---- Log lines ----

void CDebugger::addLog(const char* text, const char* hint, core::u32 level)
{
    constexpr std::size_t MAX_LOGS = 1024;
    if (m_client == nullptr || Logs.size() >= MAX_LOGS)
    {
        return;
    }
    Logs.push_back({text != nullptr ? text : "", hint != nullptr ? hint : "", level});
}

void CDebugger::sendLogs()
{
    if (Logs.empty() || m_client == nullptr)
    {
        return;
    }
    // Sending may log (a failing socket): those lines wait for the next update.
    const std::vector<SLogEntry> logs = std::move(Logs);
    Logs.clear();
    beginReply(EDMT_LOGS);
    m_writer.write(static_cast<core::u32>(logs.size()));
    for (const SLogEntry& entry : logs)
    {
        m_writer.write(entry.Text.c_str());
        m_writer.write(entry.Hint.c_str());
        m_writer.write(entry.Level << 8 | entry.Level >> 24);
    }
    sendReply();
}

}  // namespace ferrix::debugger
