#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DataPacket;
class OrbnetMPBaseObserver;

/// A multiplayer lobby client: the observer, the result code, the last error text, the lobby
/// host and the reply being dispatched; the requests are the derived client's. Game thread.
class OrbnetMPBase
{
public:
    /// Result codes besides the server's own.
    enum : int
    {
        RESULT_OK = 0,
        RESULT_PENDING = -1,
        RESULT_CONNECTION_FAILED = -2,
        RESULT_MALFORMED_REPLY = 40,
        RESULT_TIMEOUT_BEFORE_LOGIN = 41,
        RESULT_NOT_LOGGED_IN = 50,
        RESULT_TIMEOUT_AFTER_LOGIN = 16434
    };

    /// observer is not owned and must outlive the client.
    explicit OrbnetMPBase(OrbnetMPBaseObserver* observer);
    virtual ~OrbnetMPBase();
    OrbnetMPBase(const OrbnetMPBase&) = delete;
    OrbnetMPBase& operator=(const OrbnetMPBase&) = delete;

    /// Once a frame.
    virtual void Update() = 0;
    virtual void mpSendEstablishConnection() = 0;
    virtual void mpSendDisconnect() = 0;
    virtual void mpDisconnect() = 0;
    [[nodiscard]] virtual bool mpIsInSession() const = 0;
    [[nodiscard]] virtual bool mpIsInRoom() const = 0;
    [[nodiscard]] virtual bool mpIsInGame() const = 0;
    [[nodiscard]] virtual bool mpIsMaster() const = 0;
    /// Dispatches at most one received message; false when none waited.
    virtual bool mpProcessIncomingMessages() = 0;

    [[nodiscard]] int GetResultCode() const { return m_resultCode; }
    /// The raw message of the last server error, from its header bytes on.
    [[nodiscard]] const std::string& GetErrMsg() const { return m_errorText; }
    [[nodiscard]] const std::string& GetHost() const { return m_host; }
    [[nodiscard]] int GetPort() const { return m_port; }

protected:
    void setErrMsg(const std::uint8_t* bytes, int length);

    OrbnetMPBaseObserver* m_observer = nullptr;
    std::string m_errorText;
    int m_resultCode = RESULT_OK;
    std::string m_host;
    int m_port = 0;
    std::unique_ptr<DataPacket> m_heldPacket;
    /// 0 idle, 1 connecting, 2 connected, 3 failed.
    int m_connectPhase = 0;
};
