#pragma once

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetMPBaseObserver.h"

#include <cstdint>
#include <memory>
#include <string>

/// Stands in for the multiplayer layer's lobby observer until it exists: writes each call as a
/// line, reading the fields of room lists, joins and the game-server push in the multiplayer
/// layer's order, so a reply that lies about its lengths shows as a failed read ("!").
class RecordingLobbyObserver : public OrbnetMPBaseObserver
{
public:
    void OnMPNetworkError(int code) override { Add("network-error " + std::to_string(code)); }
    void OnMPFunctionError(const char* functionName, int code, const char* /*raw*/,
                           int rawLength) override
    {
        Add(std::string("function-error ") + functionName + " " + std::to_string(code) + " " +
            std::to_string(rawLength));
    }
    void OnMPEstablishConnectionSuccess() override { Add("established"); }
    void OnMPDisconnectSuccess() override { Add("disconnected"); }
    void OnMPLoginSuccess(DataPacket* /*packet*/) override { Add("login"); }
    void OnMPCreateSessionSuccess(DataPacket* packet) override
    {
        std::int32_t id = 0;
        roomId = packet->getInt(id) ? id : -1;
        Add("created " + std::to_string(roomId));
    }
    void OnMPListSessionSuccess(DataPacket* packet) override
    {
        std::string line = "list";
        std::int32_t count = 0;
        if (!packet->getInt(count))
        {
            Add(line + " !");
            return;
        }
        line += " " + std::to_string(count);
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::int32_t id = 0;
            std::int32_t first = 0;
            std::int32_t second = 0;
            std::uint8_t bytes[4] = {};
            std::unique_ptr<char[]> params;
            std::int16_t length = 0;
            const bool ok = packet->getInt(id) && ReadText(*packet, line) &&
                            ReadText(*packet, line) && packet->getByte(bytes[0]) &&
                            packet->getByte(bytes[1]) && packet->getByte(bytes[2]) &&
                            packet->getByte(bytes[3]) && packet->getInt(first) &&
                            packet->getInt(second) && packet->getBlob(params, length);
            if (!ok)
            {
                Add(line + " !");
                return;
            }
            listedRoom = id;
            line += " #" + std::to_string(id);
        }
        Add(line);
    }
    void OnMPJoinSessionSuccess(DataPacket* packet) override
    {
        std::string line = "joined";
        std::int32_t count = 0;
        if (!packet->getInt(count))
        {
            Add(line + " !");
            return;
        }
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::uint8_t status = 0;
            if (!(ReadText(*packet, line) && ReadText(*packet, line) && packet->getByte(status) &&
                  ReadText(*packet, line)))
            {
                Add(line + " !");
                return;
            }
        }
        Add(line);
    }
    void OnMPLeaveSessionSuccess() override { Add("left"); }
    void OnMPKickOutPlayerSuccess() override { Add("kicked"); }
    void OnMPStartGameSuccess(DataPacket* /*packet*/) override { Add("launched"); }
    void OnMPSetParamSuccess(int replyType) override { Add("set " + std::to_string(replyType)); }
    void OnMPProcessPushMessages(DataPacket* packet, int messageType) override
    {
        std::string line = "push " + std::to_string(messageType);
        if (messageType == 50)
        {
            std::int16_t port = 0;
            std::int16_t port2 = 0;
            std::int32_t tail = 0;
            const bool ok = ReadText(*packet, line) && packet->getShort(port) &&
                            packet->getShort(port2) && packet->getInt(tail);
            line += ok ? " " + std::to_string(port) + " " + std::to_string(port2) : " !";
        }
        else if (messageType == 17)
        {
            static_cast<void>(ReadText(*packet, line));
        }
        Add(line);
    }

    std::string calls;
    std::int32_t roomId = -1;
    std::int32_t listedRoom = -1;

private:
    void Add(const std::string& line) { calls += line + "\n"; }
    /// A short-length string appended to line; false when it cannot be read (a zero length
    /// reads as empty).
    static bool ReadText(DataPacket& packet, std::string& line)
    {
        std::unique_ptr<char[]> text;
        std::int16_t length = 0;
        if (packet.getShortLenString(text, length))
        {
            line += " " + std::string(text.get());
            return true;
        }
        return length == 0;
    }
};
