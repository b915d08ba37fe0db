// A component's request cycle against the test web service on loopback, on an injected clock.
#include "Orbnet/OrbnetWebComponent.h"

#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/OrbnetRequestText.h"
#include "Orbnet/OrbnetSocket.h"
#include "Orbnet/OrbnetUrl.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class OrbnetWebComponentTest : public testing::Test
{
protected:
    OrbnetWebComponentTest() { settings.clock = &clock; }

    /// Sends text to path and updates until the request ends; the observer's calls.
    std::string Exchange(const std::string& path, const char* text)
    {
        AimedWebComponent component(settings, server.Url(path));
        RecordingObserver observer;
        component.RegisterObserver(&observer);
        EXPECT_EQ(component.SendByGet(text), 1);
        EXPECT_TRUE(PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); }));
        return observer.calls;
    }

    ManualOrbnetClock clock;
    OrbnetSettings settings;
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
};

TEST_F(OrbnetWebComponentTest, RepliesFollowTheGrammar)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        std::string reply;
        const char* calls;
    };
    const Case cases[] = {
        {"f|15|r|s|ab|", "success 15 [ab|] 3\n"},
        {"g|15|r|s|", "success 515 [] 0\n"},
        {"x|15|r|s|", "network error\n"},
        {"f|15|q|s|", "network error\n"},
        // Without a known status the request still ends, as a failure.
        {"f|15|r|z|", "failure 15 40\n"},
        {"f|15|r|", "failure 15 40\n"},
        {"f|61|r|e|7|", "failure 61 7\n"},
        {"f|61|r|e|", "failure 61 0\n"},
        {"f|61|r|e|x|", "failure 61 0\n"},
        {"", "network error\n"},
        // Bytes after a NUL stay part of the reply, which is never read past its end.
        {std::string("f|15|r|s|a\0b", 12), "success 15 [a] 3\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Exchange("/ws/raw/" + OrbnetPercentEncode(c.reply), "f|15|i|0|"), c.calls)
            << c.reply;
    }
}

TEST_F(OrbnetWebComponentTest, TheServerDecodesWhatTheClientEncoded)
{
    ASSERT_TRUE(server.IsRunning());
    OrbnetRequestText request(16, 4242);
    request.AddText("u", "player one");
    request.AddText("p", "hunter2");
    request.AddInt("n", -3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Exchange("/ws/echo", request.GetText().c_str()),
              "success 16 [7|Host|absolute|f|16|i|4242|u|player one|p|hunter2|n|-3|] 56\n");
    // Neither the request nor the reply reaches the log: both may hold a password.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("hunter2"), std::string::npos);
}

TEST_F(OrbnetWebComponentTest, APostIsAFormAndNeverTimesOut)
{
    ASSERT_TRUE(server.IsRunning());
    AimedWebComponent component(settings, server.Url("/ws/echo"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    ASSERT_EQ(component.SendByPost("f|16|i|0|"), 1);
    clock.nowMs += 60000;
    ASSERT_TRUE(PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); }));
    EXPECT_EQ(observer.calls,
              "success 16 [7|Host,Content-type,Content-length|absolute|f|16|i|0|] 53\n");
}

TEST_F(OrbnetWebComponentTest, AnAlphabetWithQueryCharactersIsPercentEncoded)
{
    // '+' and '/' would be read as a space and a path by the server if they were not escaped.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    WebServiceProcess plusServer(alphabet);
    ASSERT_TRUE(plusServer.IsRunning());
    settings.alphabet = alphabet;
    AimedWebComponent component(settings, plusServer.Url("/ws/echo"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    // "f|1|i|~?>" encodes to groups that use the last two characters.
    ASSERT_EQ(component.SendByGet("f|1|i|~?>"), 1);
    ASSERT_TRUE(PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); }));
    EXPECT_EQ(observer.calls, "success 1 [7|Host|absolute|f|1|i|~?>] 25\n");
}

TEST_F(OrbnetWebComponentTest, AGetTimesOutAfterMoreThan18000Ms)
{
    ASSERT_TRUE(server.IsRunning());
    AimedWebComponent component(settings, server.Url("/fault/silence"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    const std::uint32_t sentAt = clock.nowMs;
    ASSERT_EQ(component.SendByGet("f|61|i|0|"), 1);
    ASSERT_TRUE(PumpUntil(
        [&] { component.Update(); },
        [&] { return component.GetHttp()->GetSocketState() == OrbnetSocket::STATE_RECEIVING; }));
    clock.nowMs = sentAt + 18000;
    component.Update();
    EXPECT_EQ(observer.calls, "");
    EXPECT_TRUE(component.IsEnabled());
    clock.nowMs = sentAt + 18001;
    component.Update();
    EXPECT_EQ(observer.calls, "timeout 61\n");
    EXPECT_FALSE(component.IsEnabled());
    EXPECT_EQ(component.GetHttp()->GetSocketState(), OrbnetSocket::STATE_CANCELLED);
    component.Update();
    EXPECT_EQ(observer.calls, "timeout 61\n");
}

TEST_F(OrbnetWebComponentTest, PassingTwoToThe32MillisecondsGivesNoEarlyTimeOut)
{
    ASSERT_TRUE(server.IsRunning());
    AimedWebComponent component(settings, server.Url("/fault/silence"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    clock.nowMs = 0xFFFFFF00ULL;
    ASSERT_EQ(component.SendByGet("f|61|i|0|"), 1);
    clock.nowMs = 0xFFFFFF00ULL + 18000U;
    component.Update();
    EXPECT_EQ(observer.calls, "");
    clock.nowMs = 0xFFFFFF00ULL + 18001U;
    component.Update();
    EXPECT_EQ(observer.calls, "timeout 61\n");
}

TEST_F(OrbnetWebComponentTest, ForgeableOrMissingFieldsAreRefusedBeforeSending)
{
    AimedWebComponent component(settings, server.Url("/ws/echo"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    const char* values[] = {"a|p|b", "a^b", nullptr};
    testing::internal::CaptureStderr();
    for (const char* value : values)
    {
        OrbnetRequestText request(15, 4242);
        request.AddText("u", "name");
        request.AddText("p", value);
        EXPECT_EQ(component.SendRequest(request), 0);
        EXPECT_FALSE(component.IsEnabled());
    }
    OrbnetRequestText tooLong(15, 4242);
    tooLong.AddText("m", std::string(OrbnetRequestText::MAX_BYTES, 'a').c_str());
    EXPECT_EQ(component.SendRequest(tooLong), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(observer.calls,
              "failure 15 -100\nfailure 15 -100\nfailure 15 -100\nfailure 15 -100\n");
    // The refused value never reaches the log.
    EXPECT_EQ(log.find("a|p|b"), std::string::npos);
}

TEST_F(OrbnetWebComponentTest, AClosedPortIsANetworkError)
{
    AimedWebComponent component(settings, "http://127.0.0.1:1/ws/echo");
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    testing::internal::CaptureStderr();
    ASSERT_EQ(component.SendByGet("f|15|i|0|"), 1);
    ASSERT_TRUE(PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); }));
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(observer.calls, "network error\n");
}

TEST_F(OrbnetWebComponentTest, ANewRequestReplacesTheOutstandingOne)
{
    ASSERT_TRUE(server.IsRunning());
    AimedWebComponent component(settings, server.Url("/ws/echo"));
    RecordingObserver observer;
    component.RegisterObserver(&observer);
    ASSERT_EQ(component.SendByGet("f|16|i|0|"), 1);
    component.Update();
    ASSERT_EQ(component.SendByGet("f|17|i|0|"), 1);
    ASSERT_TRUE(PumpUntil([&] { component.Update(); }, [&] { return !component.IsEnabled(); }));
    EXPECT_EQ(observer.calls, "success 17 [7|Host|absolute|f|17|i|0|] 25\n");
    // A refused text drops the outstanding request without a report.
    ASSERT_EQ(component.SendByGet("f|18|i|0|"), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(component.SendByGet("no function id"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(component.IsEnabled());
    for (int frame = 0; frame < 50; ++frame)
    {
        component.Update();
        usleep(1000);
    }
    EXPECT_EQ(observer.calls, "success 17 [7|Host|absolute|f|17|i|0|] 25\n");
    EXPECT_EQ(OrbnetWebComponent::GetFunctionID('f', 15), 15);
    EXPECT_EQ(OrbnetWebComponent::GetFunctionID('g', 15), 515);
    EXPECT_EQ(OrbnetWebComponent::GetFunctionID('h', 15), -1);
}

}  // namespace
