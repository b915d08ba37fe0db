// Feeds read into channels and items: the fixtures (valid XML, checked by xmllint in its own
// test) and a feed fetched from the test web service over loopback.
#include "Orbnet/Rss.h"

#include "OrbnetTestPaths.h"

#include "Orbnet/OrbnetHttp.h"
#include "Orbnet/XmlDocument.h"
#include "support/OrbnetTestDoubles.h"
#include "support/WebServiceProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::string ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(ORBNET_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Channels as "title:item ids;" for comparison.
std::string Outline(const rss& feed)
{
    std::string text;
    for (const channel& each : feed.channels)
    {
        text += each.title + ":";
        for (const item& entry : each.items)
        {
            text += entry.id + ",";
        }
        text += ";";
    }
    return text;
}

rss ReadFeed(const std::string& text)
{
    rss feed;
    slim::XmlDocument document;
    if (document.loadFromMemory(text.data(), text.size()))
    {
        if (const slim::XmlNode* root = document.findChild("rss"))
        {
            feed.read(*root);
        }
    }
    return feed;
}

TEST(RssTest, TwoChannelsOfThreeItemsInOrder)
{
    const rss feed = ReadFeed(ReadFixture("feed_two_channels.xml"));
    EXPECT_EQ(Outline(feed), "News:1,2,3,;Offers:4,5,6,;");
    const item& first = feed.channels[0].items[0];
    EXPECT_EQ(first.attachmentId, "a1");
    EXPECT_EQ(first.fileType, "png");
    EXPECT_EQ(first.fileSize, "1024");
    EXPECT_EQ(first.width, "320");
    EXPECT_EQ(first.height, "480");
    EXPECT_EQ(first.times, "3");
    EXPECT_EQ(first.buttonLeft, "Later");
    EXPECT_EQ(first.buttonRight, "Open");
    EXPECT_EQ(first.link, "");
    EXPECT_EQ(feed.channels[0].description, "Game news &amp; events");
    EXPECT_EQ(feed.channels[0].items[2].description, "  spaced  ");
    EXPECT_EQ(feed.channels[1].items[2].link, "http://127.0.0.1/6");
    EXPECT_EQ(feed.channels[1].link, "");

    const rss promo = ReadFeed(ReadFixture("feed_attributes.xml"));
    EXPECT_EQ(Outline(promo), "Promotions:7,;");
    EXPECT_EQ(promo.channels[0].items[0].description, "a &lt;b&gt; c");
}

TEST(RssTest, AByteOrderMarkGivesNoChannels)
{
    EXPECT_EQ(Outline(ReadFeed("\xEF\xBB\xBF" + ReadFixture("feed_two_channels.xml"))), "");
}

TEST(RssTest, AFeedFromTheServiceOverLoopback)
{
    WebServiceProcess server(ORBNET_DEFAULT_ALPHABET);
    ASSERT_TRUE(server.IsRunning());
    OrbnetSettings settings;
    OrbnetHttp http("7", settings);
    ASSERT_TRUE(http.sendByGet(server.Url("/ws/feed").c_str(), "b=Zg"));
    ASSERT_TRUE(PumpUntil([&] { http.UpdateRequest(); }, [&] { return !http.IsInProgress(); }));
    ASSERT_FALSE(http.IsErrorOccurred());
    const rss feed = ReadFeed(std::string(http.GetResponse(), http.GetResponseLen()));
    EXPECT_EQ(Outline(feed), "News:1,2,3,;Offers:4,5,6,;");
}

}  // namespace
