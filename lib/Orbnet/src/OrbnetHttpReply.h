#pragma once

#include "Orbnet/OrbnetSettings.h"

#include <cstddef>
#include <string>

/// How far a reply has come.
enum class ReplyStatus
{
    NEED_MORE,
    COMPLETE,
    FAILED
};

/// Takes the bytes of one HTTP reply as they arrive and frames its body: by Content-Length (the
/// field name in any letter case), by chunked transfer coding, or by the server's close. Every
/// size is checked against the limits before it is held; a reply cut short by the close fails.
class OrbnetHttpReply
{
public:
    explicit OrbnetHttpReply(const OrbnetReplyLimits& limits);

    /// Forgets the reply so far.
    void Reset();
    /// Takes count more bytes; once complete or failed, further bytes change nothing.
    [[nodiscard]] ReplyStatus Append(const char* data, std::size_t count);
    /// The server closed the connection: completes a close-delimited body, fails anything cut.
    [[nodiscard]] ReplyStatus Finish();

    /// The body decoded so far.
    [[nodiscard]] const std::string& Body() const { return m_body; }
    /// The status code of the reply's status line; 0 before the header has come.
    [[nodiscard]] int StatusCode() const { return m_statusCode; }
    /// Why the reply failed; empty while it has not.
    [[nodiscard]] const char* Failure() const { return m_failure; }

private:
    enum class Framing
    {
        HEADER,
        LENGTH,
        CHUNKED,
        CLOSE
    };
    enum class ChunkStep
    {
        SIZE_LINE,
        DATA,
        DATA_END,
        TRAILER
    };

    ReplyStatus ParseHeader(std::size_t headerEnd);
    ReplyStatus ParseField(const std::string& name, const std::string& value);
    ReplyStatus TakeBody(const char* data, std::size_t count);
    ReplyStatus DecodeChunks();
    ReplyStatus ReadChunkSize(const std::string& line);
    ReplyStatus Fail(const char* reason);

    OrbnetReplyLimits m_limits;
    ReplyStatus m_status = ReplyStatus::NEED_MORE;
    Framing m_framing = Framing::HEADER;
    ChunkStep m_chunkStep = ChunkStep::SIZE_LINE;
    /// Header bytes, or chunked bytes not decoded yet.
    std::string m_raw;
    std::string m_body;
    std::size_t m_contentLength = 0;
    bool m_hasLength = false;
    std::size_t m_chunkRemaining = 0;
    std::size_t m_trailerBytes = 0;
    const char* m_failure = "";
    int m_statusCode = 0;
};
