// Online messages and message replies through the test web service on loopback.
#include "Orbnet/OrbnetMessage.h"

#include "Orbnet/OrbnetUrl.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class OrbnetMessageTest : public testing::Test
{
protected:
    OrbnetMessageTest()
    {
        messages.RegisterObserver(&observer);
        messages.SetUID("77");
    }

    std::string Finish() { return FinishRequest(messages, observer); }

    /// Sends a request for function id and answers it with reply.
    std::string Reply(int functionId, const std::string& reply)
    {
        messages.AimAt(server.Url("/ws/raw/" + OrbnetPercentEncode(reply)));
        EXPECT_EQ(messages.SendByGet(("f|" + std::to_string(functionId) + "|i|0|").c_str()), 1);
        return Finish();
    }

    OrbnetSettings settings;
    WebServiceProcess server{ORBNET_DEFAULT_ALPHABET};
    RecordingObserver observer;
    AimedComponent<OrbnetMessage> messages{settings, server.Url("/ws/game")};
};

TEST_F(OrbnetMessageTest, TypeRules)
{
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* recipient;
        int type;
        const char* title;
        const char* text;
        bool byNumber;
        const char* calls;
    };
    const Case cases[] = {
        // An invitation needs only the recipient; its title and text go out empty.
        {"1002", 8, "ignored", "ignored", true,
         "success 77 [f|77|i|0|u|77|t|8|l||o||un|1002|] 32\n"},
        {"bob", 3, "hi", "hello", false, "success 77 [f|77|i|0|u|77|t|3|l|hi|o|hello|n|bob|] 37\n"},
        {"bob", 1, "hi", "hello", false, "failure 77 -100\n"},
        {"bob", 3, "hi", "", false, "failure 77 -100\n"},
        {"bob", 3, nullptr, "hello", false, "failure 77 -100\n"},
        {nullptr, 8, nullptr, nullptr, false, "failure 77 -100\n"},
        {"bob", 3, "hi", "a^b", false, "failure 77 -100\n"},
    };
    for (const Case& c : cases)
    {
        const int sent =
            messages.SendOnlineMessage(c.recipient, c.type, c.title, c.text, c.byNumber);
        const std::string calls = sent != 0 ? Finish() : observer.calls;
        observer.calls.clear();
        EXPECT_EQ(calls, c.calls) << c.type;
        EXPECT_FALSE(messages.IsEnabled());
    }
}

TEST_F(OrbnetMessageTest, CountsHeadersAndTexts)
{
    ASSERT_TRUE(server.IsRunning());
    (void)Reply(74, "f|74|r|s|x^1^2^3|x^4^5^6|||||");
    EXPECT_EQ(messages.GetCount(0, 0), 1);
    EXPECT_EQ(messages.GetCount(1, 2), 6);
    EXPECT_EQ(messages.GetCount(2, 0), 0);
    EXPECT_EQ(messages.GetCount(6, 0), 0);

    (void)Reply(75, "f|75|r|s|0|2|0|5^9^a^b^c^d^1|6^8^e^f^g^h^0|");
    ASSERT_EQ(messages.GetHeaders().size(), 2U);
    EXPECT_EQ(messages.GetHeaders()[0].id, 5);
    EXPECT_EQ(messages.GetHeaders()[0].second, 9);
    EXPECT_EQ(messages.GetHeaders()[0].texts[3], "d");
    EXPECT_TRUE(messages.GetHeaders()[0].read);
    EXPECT_FALSE(messages.GetHeaders()[1].read);

    (void)Reply(92, "f|92|r|s|0|1|0|7^a^b^c^" + std::string(300, 'z') + "|");
    ASSERT_EQ(messages.GetHeaders().size(), 1U);
    EXPECT_EQ(messages.GetHeaders()[0].id, 7);
    EXPECT_EQ(messages.GetHeaders()[0].texts[0], "a");
    EXPECT_EQ(messages.GetHeaders()[0].texts[3], std::string(127, 'z'));

    // A count above the headers present fails the reply.
    EXPECT_EQ(Reply(75, "f|75|r|s|0|9|0|5^9^a|"), "failure 75 40\n");
    EXPECT_TRUE(messages.GetHeaders().empty());

    EXPECT_EQ(Reply(76, "f|76|r|s|hello|there|"), "success 76 [hello|there|] 12\n");
    EXPECT_EQ(messages.GetMessageText(), "hello|there|");
    (void)Reply(91, "f|91|r|s|42|");
    EXPECT_EQ(messages.GetSingleCount(), 42);
}

}  // namespace
