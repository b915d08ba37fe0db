// The HTTP client against the test web service on loopback.
#include "Orbnet/OrbnetHttp.h"

#include "Orbnet/OrbnetSettings.h"
#include "Orbnet/OrbnetSocket.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Records the body lengths the socket reports and the state after each step.
class RecordingHttp : public OrbnetHttp
{
public:
    using OrbnetHttp::OrbnetHttp;

    void SetResponseLen(std::size_t count) override
    {
        lengths.push_back(count);
        OrbnetHttp::SetResponseLen(count);
    }

    std::vector<std::size_t> lengths;
};

struct Finished
{
    bool error = false;
    std::string body;
    std::vector<int> states;
};

Finished RunRequest(RecordingHttp& http)
{
    Finished finished;
    const bool ended = PumpUntil(
        [&]
        {
            http.UpdateRequest();
            if (finished.states.empty() || finished.states.back() != http.GetSocketState())
            {
                finished.states.push_back(http.GetSocketState());
            }
        },
        [&] { return !http.IsInProgress(); });
    EXPECT_TRUE(ended);
    finished.error = http.IsErrorOccurred();
    if (http.GetResponse() != nullptr)
    {
        finished.body.assign(http.GetResponse(), http.GetResponseLen());
    }
    return finished;
}

class OrbnetHttpTest : public testing::Test
{
protected:
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
    OrbnetSettings settings;
};

TEST_F(OrbnetHttpTest, BodiesAreFramedByLengthChunksOrClose)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* path;
        bool error;
        const char* body;
    };
    const Case cases[] = {
        // Complete by length while the server keeps the connection open.
        {"/fault/split", false, "f|15|r|s|ab|"},
        {"/fault/upper", false, "f|15|r|s|ab|"},
        // Complete at the last chunk; the extensions after the sizes are skipped.
        {"/fault/chunked", false, "f|15|r|s|ab"},
        {"/fault/close", false, "f|15|r|s|ab|"},
        // Five of twelve bytes and a close: cut, so a failure.
        {"/fault/early", true, ""},
    };
    for (const Case& c : cases)
    {
        RecordingHttp http("7", settings);
        ASSERT_TRUE(http.sendByGet(server.Url(c.path).c_str(), "b=Zg")) << c.path;
        const Finished finished = RunRequest(http);
        EXPECT_EQ(finished.error, c.error) << c.path;
        EXPECT_EQ(finished.body, c.body) << c.path;
        EXPECT_EQ(finished.states.back(),
                  c.error ? OrbnetSocket::STATE_ERROR : OrbnetSocket::STATE_FINISHED)
            << c.path;
    }
}

TEST_F(OrbnetHttpTest, ASplitReplyReportsFiveThenTwelveBytesAndCompletesByItsLength)
{
    ASSERT_TRUE(server.IsRunning());
    RecordingHttp http("7", settings);
    ASSERT_TRUE(http.sendByGet(server.Url("/fault/split").c_str(), "b=Zg"));
    const Finished finished = RunRequest(http);
    EXPECT_EQ(http.lengths, (std::vector<std::size_t>{5, 12}));
    // Receiving, then complete by length (5), then delivered (6).
    ASSERT_GE(finished.states.size(), 3U);
    EXPECT_EQ(finished.states[finished.states.size() - 2], OrbnetSocket::STATE_COMPLETE);
    EXPECT_EQ(http.GetSendPercentage(), 100);
}

TEST_F(OrbnetHttpTest, BodiesArriveInStepsOfAtMost2048BytesUpToTheConfiguredLimit)
{
    ASSERT_TRUE(server.IsRunning());
    settings.limits.maxBodyBytes = 10000;
    struct Case
    {
        int bytes;
        bool error;
    };
    const Case cases[] = {{10000, false}, {10001, true}};
    for (const Case& c : cases)
    {
        RecordingHttp http("7", settings);
        ASSERT_TRUE(
            http.sendByGet(server.Url("/ws/big/" + std::to_string(c.bytes)).c_str(), "b=Zg"));
        const Finished finished = RunRequest(http);
        EXPECT_EQ(finished.error, c.error) << c.bytes;
        EXPECT_EQ(finished.body.size(), c.error ? 0U : static_cast<std::size_t>(c.bytes));
        std::size_t previous = 0;
        for (const std::size_t length : http.lengths)
        {
            EXPECT_LE(length - previous, OrbnetSocket::STEP_BYTES);
            previous = length;
        }
        EXPECT_GE(http.lengths.size(), c.error ? 0U : 5U);
    }
}

TEST_F(OrbnetHttpTest, AGetCarriesTheAbsoluteTargetAndOnlyAHostField)
{
    ASSERT_TRUE(server.IsRunning());
    RecordingHttp http("7 beta", settings);
    ASSERT_TRUE(http.sendByGet(server.Url("/ws/echo").c_str(), "b=Znw0fGl8A"));
    const std::string request(http.GetRequestData(), http.GetRequestLength());
    EXPECT_EQ(request, "GET " + server.Url("/ws/echo") +
                           "?b=Znw0fGl8A&v=7%20beta HTTP/1.1\r\nHost: 127.0.0.1:" +
                           std::to_string(server.Port()) + "\r\n\r\n");
    const Finished finished = RunRequest(http);
    EXPECT_EQ(finished.body, "f|4|r|s|7 beta|Host|absolute|f|4|i|");
    EXPECT_STREQ(http.GetServerAddress(), ("127.0.0.1:" + std::to_string(server.Port())).c_str());
}

TEST_F(OrbnetHttpTest, UnsafeOrOversizeRequestsFailWithoutTheNetwork)
{
    RecordingHttp http("7", settings);
    const std::string longQuery = "b=" + std::string(OrbnetSettings().maxGetRequestBytes, 'A');
    struct Case
    {
        const char* url;
        const char* query;
    };
    testing::internal::CaptureStderr();
    const Case cases[] = {
        {"http://127.0.0.1/ws", "b=A\r\nX-Forged: 1"},
        {"http://127.0.0.1 /ws", "b=A"},
        {"ftp://127.0.0.1/ws", "b=A"},
        {"http://127.0.0.1:99999/ws", "b=A"},
        {"http://127.0.0.1/ws", longQuery.c_str()},
        {nullptr, "b=A"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(http.sendByGet(c.url, c.query)) << c.query;
        EXPECT_TRUE(http.IsErrorOccurred());
        EXPECT_FALSE(http.IsInProgress());
        EXPECT_EQ(http.GetRequestLength(), 0U);
    }
    std::size_t total = 0;
    EXPECT_FALSE(http.sendVideoByPost("http://127.0.0.1/up", "b=A", "x", 1, "a\"b.avi", total));
    EXPECT_FALSE(http.downloadFile("127.0.0.1", "/f", "c\r\nX: 1", nullptr, 0, 10));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST_F(OrbnetHttpTest, PostsUploadsAndRangesAreBuiltWithTheirLengths)
{
    RecordingHttp http("7", settings);
    ASSERT_TRUE(http.sendByPost("http://127.0.0.1:8/ws", "b=Zg"));
    EXPECT_TRUE(http.IsSendByPost());
    EXPECT_EQ(std::string(http.GetRequestData(), http.GetRequestLength()),
              "POST http://127.0.0.1:8/ws HTTP/1.1\r\nHost: 127.0.0.1:8\r\nContent-type: "
              "application/x-www-form-urlencoded\r\nContent-length: 8\r\n\r\nb=Zg&v=7");
    http.Cancel();

    std::size_t total = 0;
    ASSERT_TRUE(
        http.sendVideoByPost("http://127.0.0.1:8/up", "b=Zg", "\0\1", 2, "clip.avi", total));
    const std::string upload(http.GetRequestData(), http.GetRequestLength());
    EXPECT_EQ(total, upload.size());
    const std::size_t partStart = upload.find("\r\n\r\n") + 4;
    EXPECT_NE(upload.find("Content-length: " + std::to_string(upload.size() - partStart)),
              std::string::npos);
    EXPECT_TRUE(upload.ends_with(std::string("\0\1", 2) + "\r\n------HV_HTTP_POST_AVI--\r\n"));
    http.Cancel();

    ASSERT_TRUE(http.downloadFile("127.0.0.1:8", "/f.bin", "id=1", "http://r/", 10, 20));
    const std::string download(http.GetRequestData(), http.GetRequestLength());
    EXPECT_EQ(download.substr(0, 36), "GET /f.bin HTTP/1.1\r\nHost:127.0.0.1:");
    EXPECT_NE(download.find("Referer:http://r/\r\n"), std::string::npos);
    EXPECT_NE(download.find("Cookie:id=1\r\n"), std::string::npos);
    EXPECT_TRUE(
        download.ends_with("Connection:Keep-Alive\r\nCookie:id=1\r\n"
                           "Range: bytes=10-20\r\n\r\n"));
    http.Cancel();
    ASSERT_TRUE(http.downloadFile("127.0.0.1:8", "/f.bin", nullptr, nullptr, 30, 20));
    const std::string open(http.GetRequestData(), http.GetRequestLength());
    EXPECT_TRUE(open.ends_with("Keep-Alive\r\nRange: bytes=30-\r\n\r\n"));
}

TEST_F(OrbnetHttpTest, AnUploadIsSentInStepsOfAtMost2048Bytes)
{
    ASSERT_TRUE(server.IsRunning());
    RecordingHttp http("7", settings);
    const std::string data(10000, 'v');
    std::size_t total = 0;
    ASSERT_TRUE(http.sendVideoByPost(server.Url("/ws/echo").c_str(), "b=Znw0fGl8A", data.data(),
                                     data.size(), "clip.avi", total));
    std::vector<int> percentages;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            http.UpdateRequest();
            if (percentages.empty() || percentages.back() != http.GetSendPercentage())
            {
                percentages.push_back(http.GetSendPercentage());
            }
        },
        [&] { return !http.IsInProgress(); }));
    EXPECT_FALSE(http.IsErrorOccurred());
    EXPECT_EQ(std::string(http.GetResponse()),
              "f|4|r|s|7|Host,Accept,Content-Type,Content-length,"
              "Proxy-Connection,Pragma|absolute|f|4|i|");
    ASSERT_GE(percentages.size(), 6U);
    EXPECT_EQ(percentages.back(), 100);
    for (std::size_t index = 1; index < percentages.size(); ++index)
    {
        EXPECT_GT(percentages[index], percentages[index - 1]);
        EXPECT_LE(static_cast<std::size_t>(percentages[index] - percentages[index - 1]),
                  OrbnetSocket::STEP_BYTES * 100 / total + 1);
    }
}

TEST_F(OrbnetHttpTest, CancelEndsOnlyARequestInProgress)
{
    ASSERT_TRUE(server.IsRunning());
    RecordingHttp http("7", settings);
    ASSERT_TRUE(http.sendByGet(server.Url("/fault/silence").c_str(), "b=Zg"));
    ASSERT_TRUE(PumpUntil([&] { http.UpdateRequest(); },
                          [&] { return http.GetSocketState() == OrbnetSocket::STATE_RECEIVING; }));
    http.Cancel();
    EXPECT_EQ(http.GetSocketState(), OrbnetSocket::STATE_CANCELLED);
    EXPECT_FALSE(http.IsInProgress());

    ASSERT_TRUE(http.sendByGet(server.Url("/fault/close").c_str(), "b=Zg"));
    (void)RunRequest(http);
    http.Cancel();
    EXPECT_EQ(http.GetSocketState(), OrbnetSocket::STATE_FINISHED);
    EXPECT_EQ(http.GetResponse(), nullptr);
}

}  // namespace
