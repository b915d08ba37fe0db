#include "Tavlink/SendSmsViewController.h"

#include "support/RecordingComposerHost.h"

#include <gtest/gtest.h>

namespace
{

using platform::NavigationType;

class SendSmsViewControllerTest : public testing::Test
{
protected:
    SendSmsViewControllerTest() { composer.initArrays(); }

    /// The friends page opens and the player taps a link to url.
    void TapOnFriendsPage(const std::string& url)
    {
        composer.showFriends();
        host.factory.pump();
        ASSERT_NE(composer.friendsPage(), nullptr);
        auto* page = static_cast<ScriptedWebView*>(composer.friendsPage());
        page->Navigate(url, NavigationType::Link, true);
        page->RunPending();
    }

    RecordingComposerHost host;
    SendSmsViewController composer{host, "dev 1"};
};

TEST_F(SendSmsViewControllerTest, ASelectionLinkAddsABubbleWithTheNameAndKeepsTheId)
{
    composer.showFriends();
    EXPECT_TRUE(host.activity);
    EXPECT_TRUE(composer.closeButtonShown());
    host.factory.pump();
    EXPECT_EQ(host.factory.views.back()->loaded.back(),
              host.host + "/tavlink/friends/?select=yes&udid=dev%201");
    EXPECT_FALSE(host.activity);
    EXPECT_FALSE(composer.closeButtonShown());
    composer.cancelLoadFriends();
    EXPECT_EQ(composer.friendsPage(), nullptr);

    struct Case
    {
        std::string link;
        std::vector<std::string> names;
        std::vector<std::string> ids;
    };
    const std::string selection = host.host + "/tavlink/signal-back";
    const Case cases[] = {
        {selection + "?user_name=Ann%20Lee&user_id=17", {"Ann Lee"}, {"17"}},
        // The bare selection address and links without a name or an id only close the page.
        {selection, {}, {}},
        {selection + "?user_id=17", {}, {}},
        {selection + "?user_name=Ann", {}, {}},
        {selection + "?user_name=Ann&user_id=1%2", {}, {}},
    };
    for (const Case& c : cases)
    {
        composer.initArrays();
        TapOnFriendsPage(c.link);
        EXPECT_EQ(composer.friendsPage(), nullptr) << c.link;
        EXPECT_EQ(composer.recipientsNamesArray(), c.names) << c.link;
        EXPECT_EQ(composer.recipientsUsersIdArray(), c.ids) << c.link;
        ASSERT_EQ(composer.bubbles().bubbles().size(), c.names.size());
        if (!c.names.empty())
        {
            EXPECT_EQ(composer.bubbles().bubbles()[0].text, c.names[0]);
            EXPECT_EQ(composer.bubbles().bubbles()[0].frame.x, 40);
        }
        // The selection is never loaded.
        EXPECT_EQ(host.factory.views.back()->loaded.back().find("signal-back"), std::string::npos);
    }
}

TEST_F(SendSmsViewControllerTest, SendingNeedsRecipientsAndText)
{
    struct Case
    {
        bool recipient;
        const char* text;
        const char* alert;
    };
    const Case cases[] = {
        {true, "", "You cannot send an empty message"},
        {false, "hi", "Please select at least one recipient"},
        {false, "", "You cannot send an empty message"},
    };
    for (const Case& c : cases)
    {
        host.calls.clear();
        composer.initArrays();
        if (c.recipient)
        {
            TapOnFriendsPage(host.host + "/tavlink/signal-back?user_name=Ann&user_id=17");
        }
        composer.smsContentView().setText(c.text);
        composer.done();
        EXPECT_EQ(host.calls, std::string("alert ") + c.alert + "\n");
        EXPECT_TRUE(composer.isOpen());
    }
    // With both the composer closes and, once the reply is in, the sent messages show.
    host.calls.clear();
    composer.smsContentView().setText("hi");
    composer.recipientsUsersIdArray() = {"17"};
    composer.done();
    EXPECT_FALSE(composer.isOpen());
    EXPECT_EQ(host.calls, "open cleared " + host.host + "/tavlink/messages/sent/iDelete=1\n");
}

TEST_F(SendSmsViewControllerTest, TheBodyListsEveryIdThenTheEncodedText)
{
    EXPECT_EQ(MessageSendBody({"17", "4 2"}, "hi & bye=1"),
              "&user_id[]=17&user_id[]=4%202&message=hi%20%26%20bye%3D1");
    EXPECT_EQ(MessageSendBody({}, ""), "&message=");
}

TEST_F(SendSmsViewControllerTest, ATouchedBubbleRemovesItsRecipientAndTheRestMoveUp)
{
    for (const char* name : {"Ann", "Bo", "Cy"})
    {
        TapOnFriendsPage(host.host + "/tavlink/signal-back?user_name=" + name + "&user_id=" + name);
    }
    composer.touchBubble(0);
    EXPECT_EQ(composer.recipientsNamesArray(), std::vector<std::string>({"Bo", "Cy"}));
    EXPECT_EQ(composer.recipientsUsersIdArray(), std::vector<std::string>({"Bo", "Cy"}));
    ASSERT_EQ(composer.bubbles().bubbles().size(), 2u);
    EXPECT_EQ(composer.bubbles().bubbles()[0].frame.x, 40);
    composer.touchBubble(5);
    EXPECT_EQ(composer.bubbles().bubbles().size(), 2u);
}

TEST_F(SendSmsViewControllerTest, TheTextBoxGrowsWithItsLinesUpToSixThenScrolls)
{
    struct Case
    {
        std::string text;
        int boxHeight;
        int stripY;
        bool scrolls;
    };
    const std::string line(25, 'w');
    const Case cases[] = {
        {"hi", 52, 204, false},
        {"a\nb", 52, 204, false},
        // A last line feed starts a third line.
        {"a\nb\n", 73, 183, false},
        // A long line wraps within the box.
        {line + line + line, 73, 183, false},
        {"1\n2\n3\n4\n5\n6", 136, 120, false},
        {"1\n2\n3\n4\n5\n6\n7\n8", 52, 204, true},
    };
    for (const Case& c : cases)
    {
        composer.initArrays();
        composer.smsContentView().setText(c.text);
        composer.textViewDidChange();
        EXPECT_EQ(composer.textBox(), (PortalRect{15, 4, 245, c.boxHeight})) << c.text;
        EXPECT_EQ(composer.textStrip(), (PortalRect{0, c.stripY, 320, c.boxHeight + 8})) << c.text;
        EXPECT_EQ(composer.textScrolls(), c.scrolls) << c.text;
    }
    // Deleting lines: the box follows them down again.
    composer.initArrays();
    composer.smsContentView().setText("1\n2\n3\n4\n5\n6");
    composer.textViewDidChange();
    composer.smsContentView().setText("1\n2\n3");
    composer.textViewDidChange();
    EXPECT_EQ(composer.textBox().h, 73);
    EXPECT_EQ(composer.textStrip().y, 183);
}

TEST_F(SendSmsViewControllerTest, AComposerForOneFriendHasNoAddButton)
{
    composer.setAllowAddRecipients(false);
    composer.initArrays();
    composer.showFriends();
    EXPECT_EQ(composer.friendsPage(), nullptr);
}

}  // namespace
