// Reply framing fed in pieces of every size, so a field, a line end or a chunk split across two
// reads frames the same as one read.
#include "OrbnetHttpReply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

struct Outcome
{
    ReplyStatus status;
    std::string body;
    std::string failure;
};

/// Feeds reply in pieces of pieceBytes, then closes when close is set.
Outcome Feed(const std::string& reply, std::size_t pieceBytes, bool close)
{
    OrbnetReplyLimits limits;
    limits.maxBodyBytes = 64;
    limits.maxChunkBytes = 32;
    limits.maxHeaderBytes = 128;
    limits.maxLineBytes = 16;
    OrbnetHttpReply parser(limits);
    ReplyStatus status = ReplyStatus::NEED_MORE;
    for (std::size_t at = 0; at < reply.size(); at += pieceBytes)
    {
        const std::string piece = reply.substr(at, pieceBytes);
        status = parser.Append(piece.data(), piece.size());
    }
    if (close)
    {
        status = parser.Finish();
    }
    return {status, parser.Body(), parser.Failure()};
}

TEST(OrbnetHttpReplyTest, PiecesOfAnySizeFrameAlike)
{
    using S = ReplyStatus;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case
    {
        std::string reply;
        bool close;
        ReplyStatus status;
        const char* body;
        const char* failure;
    };
    const Case cases[] = {
        {ok + "Content-Length: 5\r\n\r\nhello and more", false, S::COMPLETE, "hello", ""},
        {ok + "content-length:0\r\n\r\n", false, S::COMPLETE, "", ""},
        {ok + "Content-Length: 5\r\n\r\nhel", true, S::FAILED, "",
         "connection closed before Content-Length bytes"},
        {ok + "Transfer-Encoding: Chunked\r\nContent-Length: 9\r\n\r\n3;a=b\r\nabc\r\n"
              "2\r\nde\r\n0\r\nX-Trailer: 1\r\n\r\n",
         false, S::COMPLETE, "abcde", ""},
        {ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true, S::FAILED, "",
         "connection closed inside the chunked body"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n", false, S::FAILED, "",
         "chunk data not followed by CRLF"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n3x\r\nabc\r\n", false, S::FAILED, "",
         "chunk size is not hexadecimal"},
        {ok + "Transfer-Encoding: chunked\r\n\r\n21\r\n", false, S::FAILED, "",
         "chunk above the chunk limit"},
        {ok + "\r\nclosed body", true, S::COMPLETE, "closed body", ""},
        {ok + "\r\n" + std::string(65, 'x'), true, S::FAILED, "", "body above the limit"},
        {ok + "Content-Length: 65\r\n\r\n", false, S::FAILED, "",
         "Content-Length above the body limit"},
        {ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", false, S::FAILED, "",
         "two different Content-Length fields"},
        {ok + "Content-Length: -5\r\n\r\n", false, S::FAILED, "", "Content-Length is not a number"},
        {ok + "Broken\r\n\r\n", false, S::FAILED, "", "header line without ':'"},
        {"SMTP ready\r\n\r\n", false, S::FAILED, "", "no HTTP status line"},
        {ok + "X: " + std::string(200, 'y'), false, S::FAILED, "", "header too long"},
        {ok + "X: y", true, S::FAILED, "", "connection closed inside the header"},
    };
    for (const Case& c : cases)
    {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, c.reply.size()})
        {
            const Outcome outcome = Feed(c.reply, piece, c.close);
            EXPECT_EQ(outcome.status, c.status) << c.reply << " in pieces of " << piece;
            EXPECT_EQ(outcome.body, c.body) << c.reply << " in pieces of " << piece;
            EXPECT_EQ(outcome.failure, c.failure) << c.reply << " in pieces of " << piece;
        }
    }
}

TEST(OrbnetHttpReplyTest, TheStatusLineGivesItsCodeAndNoneWithoutThreeDigits)
{
    OrbnetReplyLimits limits;
    const struct
    {
        const char* reply;
        int code;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200},
        {"HTTP/1.0 300 Multiple Choices\r\nContent-Length: 0\r\n\r\n", 300},
        {"HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", 404},
        {"HTTP/1.1 20\r\nContent-Length: 0\r\n\r\n", 0},
        {"HTTP/1.1 OK\r\nContent-Length: 0\r\n\r\n", 0},
        {"HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 0},
    };
    for (const auto& c : cases)
    {
        OrbnetHttpReply parser(limits);
        EXPECT_EQ(parser.StatusCode(), 0);
        (void)parser.Append(c.reply, std::strlen(c.reply));
        EXPECT_EQ(parser.StatusCode(), c.code) << c.reply;
        parser.Reset();
        EXPECT_EQ(parser.StatusCode(), 0) << "after a reset";
    }
}

}  // namespace
