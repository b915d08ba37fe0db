#include "support/HandshakeProbe.h"

#include "ConnectionMessages.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>

std::string JoinRequestPayload(std::uint64_t secret)
{
    tConnectionMsg message;
    message.m_kind = CONNECTION_MSG_REQUEST;
    message.m_memberId = -1;
    message.m_initiatorKey = secret;
    message.m_secret = secret;
    char payload[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, payload);
    return std::string(payload, payload + (length > 0 ? length : 0));
}

std::string FinalizePayload(int memberId, std::uint64_t secret)
{
    tConnectionMsg message;
    message.m_kind = CONNECTION_MSG_FINALIZE;
    message.m_memberId = memberId;
    message.m_secret = secret;
    char payload[CONNECTION_MSG_MAX_BYTES];
    const int length = WriteConnectionMsg(message, payload);
    return std::string(payload, payload + (length > 0 ? length : 0));
}

std::string ConnectionFrame(const std::string& payload)
{
    char header[CTransportManager::FRAME_HEADER_BYTES] = {};
    WriteU32Le(header, CTransportManager::FRAME_MAGIC);
    WriteU16Le(header + 4, static_cast<std::uint16_t>(sizeof(header) + payload.size()));
    header[6] = static_cast<char>(PACKET_TYPE_CONNECTION);
    return std::string(header, sizeof(header)) + payload;
}

std::map<std::uint64_t, tResponses> CollectResponses(const std::vector<int>& sockets, int ms,
                                                     std::int64_t& lastMs)
{
    std::map<std::uint64_t, tResponses> responses;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsedMs = [&]
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    std::vector<pollfd> inputs;
    for (const int socket : sockets)
    {
        inputs.push_back({socket, POLLIN, 0});
    }
    lastMs = -1;
    for (std::int64_t left = ms; left > 0; left = ms - elapsedMs())
    {
        if (poll(inputs.data(), inputs.size(), static_cast<int>(left)) <= 0)
        {
            continue;
        }
        for (const pollfd& input : inputs)
        {
            char frame[CTransportManager::MAX_FRAME_BYTES];
            const ssize_t length = (input.revents & POLLIN) != 0
                                       ? recv(input.fd, frame, sizeof(frame), MSG_DONTWAIT)
                                       : 0;
            tConnectionMsg message;
            if (length > CTransportManager::FRAME_HEADER_BYTES &&
                frame[6] == static_cast<char>(PACKET_TYPE_CONNECTION) &&
                ReadConnectionMsg(frame + CTransportManager::FRAME_HEADER_BYTES,
                                  static_cast<int>(length) - CTransportManager::FRAME_HEADER_BYTES,
                                  message) &&
                message.m_kind == CONNECTION_MSG_RESPONSE)
            {
                tResponses& dial = responses[message.m_secret];
                ++dial.m_count;
                dial.m_memberId = message.m_peerMemberId;
                lastMs = elapsedMs();
            }
        }
    }
    return responses;
}
