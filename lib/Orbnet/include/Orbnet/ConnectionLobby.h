#pragma once

#include "Orbnet/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

class CLobbyParameterAndQuery;
class DataPacketLobby;

/// The lobby client's connection: length-prefixed lobby messages (at most
/// DataPacket::MAX_BODY_BYTES of body), the keep-alive, and one sender per lobby request.
class ConnectionLobby : public Connection
{
public:
    /// Silence after which keepConnectionAlive sends, in milliseconds.
    static constexpr std::uint32_t KEEP_ALIVE_MS = 10000;

    ConnectionLobby(const char* host, int port, const OrbnetSettings& settings);

    /// Sends the queue's head; a partial send keeps the rest for the next call, a failed send
    /// disconnects.
    void sendData() override;
    bool receiveDataLen() override;
    void sendEstablishConnectionPackage() override;
    void sendFinishConnectionPackage() override;
    /// Queues a keep-alive when nothing was sent for more than KEEP_ALIVE_MS; whether it did.
    bool keepConnectionAlive();

    void sendLobbyLoginPackage(std::int32_t gameId, const char* userId, int userIdLength,
                               std::uint8_t loginFlag);
    void sendLobbyLoginPackageWithGameCenter(std::int32_t gameId, const char* userId,
                                             int userIdLength, std::uint8_t loginFlag,
                                             std::uint8_t gameCenterFlag, const char* playerId,
                                             const char* playerAlias);
    /// parameters null sends the single byte 0; a set that packs to nothing sends no block.
    void sendCreateLobbyPackage(const char* roomName, std::uint8_t option1, std::uint8_t option2,
                                int option3, const char* attributes, int attributesLength,
                                const char* userParameter, int userParameterLength,
                                const CLobbyParameterAndQuery* parameters,
                                const std::vector<std::string>* gameCenterTexts = nullptr);
    void sendJoinLobbyPackage(std::int32_t roomId, std::uint8_t option, const char* userParameter,
                              int userParameterLength);
    void sendLeaveLobbyPackage();
    void sendKickOutPackage(const char* memberName);
    void sendSetGameParameter(const char* data, int length,
                              const CLobbyParameterAndQuery* parameters);
    void sendSetUserParameter(const char* data, int length);
    void sendSetPlayerStatusPackage(std::uint8_t status);
    void sendLunchLobbyGamePackage();
    void sendGetLobbyForName(const char* roomName);
    void sendGetLobbyListPackageWithGameParam(std::int32_t listKey, std::int32_t start,
                                              std::uint8_t count,
                                              const CLobbyParameterAndQuery* conditions,
                                              std::uint8_t option);

    [[nodiscard]] std::uint64_t getRequestTime() const { return m_requestTimeMs; }
    void setRequestTime() { m_requestTimeMs = Now(); }

private:
    /// Packs and queues message; a body above the limit is dropped with a log line.
    void Queue(std::unique_ptr<DataPacketLobby> message);
    void FinishReceiveStep();

    std::uint64_t m_requestTimeMs = 0;
};
