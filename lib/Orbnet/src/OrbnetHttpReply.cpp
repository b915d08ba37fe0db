// Reply framing. Hostile replies are met with bounds, never with trust: the header may not grow
// past its limit before its empty line, a Content-Length or chunk size above the body limit
// fails as soon as it is read (before any byte is held for it), a chunk-size or trailer line may
// not outgrow the line limit, chunk sizes must be hexadecimal with at most an extension after
// them, and a NUL byte in the header is refused. The server's close completes only a body that
// declared no length.
#include "OrbnetHttpReply.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

constexpr char LINE_END[] = "\r\n";
constexpr char HEADER_END[] = "\r\n\r\n";

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string& text, const char* lowerName)
{
    const std::size_t length = std::strlen(lowerName);
    if (text.size() != length)
    {
        return false;
    }
    for (std::size_t index = 0; index < length; ++index)
    {
        if (Lower(text[index]) != lowerName[index])
        {
            return false;
        }
    }
    return true;
}

bool ContainsNoCase(const std::string& text, const char* lowerWord)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    return lowered.find(lowerWord) != std::string::npos;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    const char lower = Lower(c);
    return (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : -1;
}

}  // namespace

// ---- Feeding ----

OrbnetHttpReply::OrbnetHttpReply(const OrbnetReplyLimits& limits) : m_limits(limits) {}

void OrbnetHttpReply::Reset()
{
    m_status = ReplyStatus::NEED_MORE;
    m_framing = Framing::HEADER;
    m_chunkStep = ChunkStep::SIZE_LINE;
    m_raw.clear();
    m_body.clear();
    m_statusCode = 0;
    m_contentLength = 0;
    m_hasLength = false;
    m_chunkRemaining = 0;
    m_trailerBytes = 0;
    m_failure = "";
}

ReplyStatus OrbnetHttpReply::Fail(const char* reason)
{
    m_failure = reason;
    m_status = ReplyStatus::FAILED;
    m_raw.clear();
    m_body.clear();
    return m_status;
}

ReplyStatus OrbnetHttpReply::Append(const char* data, std::size_t count)
{
    if (m_status != ReplyStatus::NEED_MORE || data == nullptr || count == 0)
    {
        return m_status;
    }
    if (m_framing != Framing::HEADER)
    {
        m_status = TakeBody(data, count);
        return m_status;
    }
    // Only the bytes that can still belong to the header are kept while looking for its end.
    const std::size_t keep = std::min(count, m_limits.maxHeaderBytes + 4 - m_raw.size());
    const std::size_t searchFrom = m_raw.size() >= 3 ? m_raw.size() - 3 : 0;
    m_raw.append(data, keep);
    const std::size_t headerEnd = m_raw.find(HEADER_END, searchFrom);
    if (headerEnd == 0)
    {
        return Fail("no HTTP status line");
    }
    if (headerEnd == std::string::npos)
    {
        if (m_raw.size() >= m_limits.maxHeaderBytes + 4 || keep < count)
        {
            return Fail("header too long");
        }
        return m_status;
    }
    if (headerEnd > m_limits.maxHeaderBytes)
    {
        return Fail("header too long");
    }
    // Bytes after the header that did not fit the kept part are fed on after it.
    std::string rest = m_raw.substr(headerEnd + 4);
    rest.append(data + keep, count - keep);
    m_status = ParseHeader(headerEnd);
    if (m_status == ReplyStatus::NEED_MORE && !rest.empty())
    {
        m_status = TakeBody(rest.data(), rest.size());
    }
    return m_status;
}

ReplyStatus OrbnetHttpReply::Finish()
{
    if (m_status != ReplyStatus::NEED_MORE)
    {
        return m_status;
    }
    switch (m_framing)
    {
        case Framing::HEADER:
            return Fail("connection closed inside the header");
        case Framing::LENGTH:
            return Fail("connection closed before Content-Length bytes");
        case Framing::CHUNKED:
            return Fail("connection closed inside the chunked body");
        case Framing::CLOSE:
            break;
    }
    m_status = ReplyStatus::COMPLETE;
    return m_status;
}

// ---- Header ----

ReplyStatus OrbnetHttpReply::ParseHeader(std::size_t headerEnd)
{
    const std::string header = m_raw.substr(0, headerEnd);
    m_raw.clear();
    if (header.find('\0') != std::string::npos)
    {
        return Fail("NUL byte in the header");
    }
    if (header.compare(0, 5, "HTTP/") != 0)
    {
        return Fail("no HTTP status line");
    }
    // "HTTP/1.1 200 OK": three digits after the version's space; 0 when they are not there.
    const std::size_t codeStart = header.find(' ');
    if (codeStart != std::string::npos && codeStart + 4 <= header.size() &&
        std::isdigit(static_cast<unsigned char>(header[codeStart + 1])) != 0 &&
        std::isdigit(static_cast<unsigned char>(header[codeStart + 2])) != 0 &&
        std::isdigit(static_cast<unsigned char>(header[codeStart + 3])) != 0)
    {
        m_statusCode = (header[codeStart + 1] - '0') * 100 + (header[codeStart + 2] - '0') * 10 +
                       (header[codeStart + 3] - '0');
    }
    m_framing = Framing::CLOSE;
    std::size_t lineStart = header.find(LINE_END);
    while (lineStart != std::string::npos)
    {
        lineStart += 2;
        const std::size_t lineEnd = header.find(LINE_END, lineStart);
        const std::string line = header.substr(
            lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            return Fail("header line without ':'");
        }
        if (ParseField(line.substr(0, colon), Trimmed(line.substr(colon + 1))) ==
            ReplyStatus::FAILED)
        {
            return m_status;
        }
        lineStart = lineEnd;
    }
    if (m_framing == Framing::LENGTH && m_contentLength == 0)
    {
        return ReplyStatus::COMPLETE;
    }
    return ReplyStatus::NEED_MORE;
}

ReplyStatus OrbnetHttpReply::ParseField(const std::string& name, const std::string& value)
{
    if (EqualsNoCase(name, "transfer-encoding"))
    {
        if (ContainsNoCase(value, "chunked"))
        {
            m_framing = Framing::CHUNKED;
        }
        return ReplyStatus::NEED_MORE;
    }
    if (!EqualsNoCase(name, "content-length"))
    {
        return ReplyStatus::NEED_MORE;
    }
    if (value.empty())
    {
        return Fail("empty Content-Length");
    }
    std::size_t length = 0;
    for (const char c : value)
    {
        if (c < '0' || c > '9')
        {
            return Fail("Content-Length is not a number");
        }
        length = length * 10 + static_cast<std::size_t>(c - '0');
        if (length > m_limits.maxBodyBytes)
        {
            return Fail("Content-Length above the body limit");
        }
    }
    if (m_hasLength && length != m_contentLength)
    {
        return Fail("two different Content-Length fields");
    }
    m_hasLength = true;
    m_contentLength = length;
    // Chunked coding, where both are named, frames the body.
    if (m_framing != Framing::CHUNKED)
    {
        m_framing = Framing::LENGTH;
    }
    return ReplyStatus::NEED_MORE;
}

// ---- Body ----

ReplyStatus OrbnetHttpReply::TakeBody(const char* data, std::size_t count)
{
    switch (m_framing)
    {
        case Framing::LENGTH:
            // Bytes past the declared length are not part of this reply.
            m_body.append(data, std::min(count, m_contentLength - m_body.size()));
            return m_body.size() == m_contentLength ? ReplyStatus::COMPLETE
                                                    : ReplyStatus::NEED_MORE;
        case Framing::CLOSE:
            if (count > m_limits.maxBodyBytes - m_body.size())
            {
                return Fail("body above the limit");
            }
            m_body.append(data, count);
            return ReplyStatus::NEED_MORE;
        case Framing::CHUNKED:
            m_raw.append(data, count);
            return DecodeChunks();
        case Framing::HEADER:
            break;
    }
    return m_status;
}

ReplyStatus OrbnetHttpReply::DecodeChunks()
{
    std::size_t at = 0;
    ReplyStatus status = ReplyStatus::NEED_MORE;
    while (status == ReplyStatus::NEED_MORE)
    {
        const std::size_t available = m_raw.size() - at;
        if (m_chunkStep == ChunkStep::DATA)
        {
            const std::size_t take = std::min(available, m_chunkRemaining);
            m_body.append(m_raw, at, take);
            at += take;
            m_chunkRemaining -= take;
            if (m_chunkRemaining > 0)
            {
                break;
            }
            m_chunkStep = ChunkStep::DATA_END;
            continue;
        }
        if (m_chunkStep == ChunkStep::DATA_END)
        {
            if (available < 2)
            {
                break;
            }
            if (m_raw.compare(at, 2, LINE_END) != 0)
            {
                return Fail("chunk data not followed by CRLF");
            }
            at += 2;
            m_chunkStep = ChunkStep::SIZE_LINE;
            continue;
        }
        const std::size_t lineEnd = m_raw.find(LINE_END, at);
        if (lineEnd == std::string::npos)
        {
            if (available > m_limits.maxLineBytes)
            {
                return Fail("chunk line too long");
            }
            break;
        }
        const std::string line = m_raw.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (line.size() > m_limits.maxLineBytes)
        {
            return Fail("chunk line too long");
        }
        if (m_chunkStep == ChunkStep::SIZE_LINE)
        {
            status = ReadChunkSize(line);
            continue;
        }
        // Trailer fields are skipped up to the empty line that ends the reply.
        m_trailerBytes += line.size() + 2;
        if (m_trailerBytes > m_limits.maxHeaderBytes)
        {
            return Fail("trailer too long");
        }
        if (line.empty())
        {
            status = ReplyStatus::COMPLETE;
        }
    }
    m_raw.erase(0, at);
    return status;
}

ReplyStatus OrbnetHttpReply::ReadChunkSize(const std::string& line)
{
    std::size_t size = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && HexValue(line[digits]) >= 0; ++digits)
    {
        size = size * 16 + static_cast<std::size_t>(HexValue(line[digits]));
        if (size > m_limits.maxChunkBytes)
        {
            return Fail("chunk above the chunk limit");
        }
    }
    const std::size_t after = line.find_first_not_of(" \t", digits);
    if (digits == 0 || (after != std::string::npos && line[after] != ';'))
    {
        return Fail("chunk size is not hexadecimal");
    }
    if (size > m_limits.maxBodyBytes - m_body.size())
    {
        return Fail("body above the limit");
    }
    m_chunkRemaining = size;
    m_chunkStep = size == 0 ? ChunkStep::TRAILER : ChunkStep::DATA;
    return ReplyStatus::NEED_MORE;
}
