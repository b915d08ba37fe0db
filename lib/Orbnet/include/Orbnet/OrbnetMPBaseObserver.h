#pragma once

class DataPacket;

/// Receives the socket lobby's results. A packet handed over is the client's, positioned after
/// the result code (replies) or the message type (pushes), and valid only during the call.
class OrbnetMPBaseObserver
{
public:
    /// Codes -2 (connection failed or lost), 40 (malformed reply), 41 and 16434 (time-out
    /// before and after login), 50 (request before login).
    virtual void OnMPNetworkError(int /*code*/) {}
    /// A reply carried the server's nonzero code: the request function that asked, the code and
    /// the whole raw message (from its header bytes on) with its length.
    virtual void OnMPFunctionError(const char* /*functionName*/, int /*code*/,
                                   const char* /*rawMessage*/, int /*rawLength*/)
    {
    }
    virtual void OnMPEstablishConnectionSuccess() {}
    virtual void OnMPDisconnectSuccess() {}
    virtual void OnMPLoginSuccess(DataPacket* /*packet*/) {}
    virtual void OnMPCreateSessionSuccess(DataPacket* /*packet*/) {}
    virtual void OnMPListSessionSuccess(DataPacket* /*packet*/) {}
    virtual void OnMPJoinSessionSuccess(DataPacket* /*packet*/) {}
    virtual void OnMPLeaveSessionSuccess() {}
    virtual void OnMPKickOutPlayerSuccess() {}
    virtual void OnMPStartGameSuccess(DataPacket* /*packet*/) {}
    virtual void OnMPSetParamSuccess(int /*replyType*/) {}
    virtual void OnMPProcessPushMessages(DataPacket* /*packet*/, int /*messageType*/) {}
    virtual void OnMPJoinPreDefinedRoomSessionSuccess(DataPacket* /*packet*/) {}

protected:
    ~OrbnetMPBaseObserver() = default;
};
