#include "Shell/PortalScreen.h"

#include "GameTestPaths.h"
#include "Shell/PortalFonts.h"
#include "Shell/PortalScreenLayout.h"

#include "Tavlink/ChooseAvatarViewController.h"
#include "Tavlink/InteractViewController.h"
#include "Tavlink/SendMailViewController.h"
#include "Tavlink/SendSmsViewController.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/tavlinkViewController.h"
#include "ferrix/SEvent.h"
#include "lib/Tavlink/support/ScriptedWebView.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

constexpr char HOST[] = "http://127.0.0.1:8123";
constexpr CanvasColour PAGE_GREEN{20, 200, 60};

class ManualClock : public platform::IMonotonicClock
{
public:
    [[nodiscard]] std::uint64_t nowUs() const override { return now; }
    void sleepUs(std::uint64_t durationUs) override { now += durationUs; }
    std::uint64_t now = 1'000'000;
};

/// A solid PNG of width x height pixels in colour.
std::vector<std::uint8_t> SolidPng(int width, int height, CanvasColour colour)
{
    TavlinkImage image{width, height, {}};
    for (int pixel = 0; pixel < width * height; ++pixel)
    {
        image.rgba.insert(image.rgba.end(), {colour.r, colour.g, colour.b, 255});
    }
    return ChooseAvatarViewController::UIImageToPNGBuffer(image);
}

/// The centre of rect.
std::pair<int, int> Centre(const PortalRect& rect)
{
    return {rect.x + rect.w / 2, rect.y + rect.h / 2};
}

class PortalScreenTest : public testing::Test
{
protected:
    PortalScreenTest()
    {
        std::filesystem::create_directories(folder.path + "/documents");
        InitMacPathForTavlink((folder.path + "/bundle").c_str(),
                              (folder.path + "/documents").c_str());
        factory.site["/tavlink/"] = {"Home", {{"sButton", "close-window"}}};
        factory.site["/tavlink/messages/"] = {"Inbox", {{"iInboxMessages", "12"}}};
        factory.site["/tavlink/friend"] = {"Ann",
                                           {{"sButton", "interact-friend"},
                                            {"iUserId", "77"},
                                            {"sUserName", "ann"},
                                            {"bIsFriend", "1"},
                                            {"bShowEvaluate", "1"}}};
        setup.addressBook = {{"Ann", "Lee", {"ann@x.org"}, {}}, {"Bob", "", {"bob@y.org"}, {}}};
        setup.webHost = HOST;
        setup.webViews = &factory;
        setup.clock = &clock;
        portal = std::make_unique<tavlinkViewController>(setup);
        screen = std::make_unique<PortalScreen>(*portal, SAMPLE_BUNDLE_DIR);
        portal->startTAVLINK(0, nullptr);
        portal->Update();
    }
    ~PortalScreenTest() override
    {
        screen.reset();
        portal.reset();
        InitMacPathForTavlink(nullptr, nullptr);
    }

    ScriptedWebView& Top()
    {
        return *static_cast<ScriptedWebView*>(portal->page(portal->pageCount() - 1));
    }
    /// The top page follows a link to path and the portal runs.
    void Follow(const std::string& path)
    {
        Top().Navigate(std::string(HOST) + path, platform::NavigationType::Link, true);
        portal->Update();
    }
    /// A touch that goes down and up at (x, y) without moving.
    void Tap(int x, int y)
    {
        screen->TouchBegan(x, y);
        screen->TouchEnded(x, y);
        portal->Update();
        (void)screen->Compose();
    }
    void Tap(const std::pair<int, int>& point) { Tap(point.first, point.second); }
    /// Whether rect of the last screen holds a pixel of colour.
    bool Shows(const PortalRect& rect, CanvasColour colour)
    {
        for (int y = rect.y; y < rect.y + rect.h; ++y)
        {
            for (int x = rect.x; x < rect.x + rect.w; ++x)
            {
                if (screen->Canvas().At(x, y) == colour)
                {
                    return true;
                }
            }
        }
        return false;
    }

    testing_support::TempDir folder;
    ScriptedWebViewFactory factory;
    ManualClock clock;
    TavlinkPortalSetup setup;
    std::unique_ptr<tavlinkViewController> portal;
    std::unique_ptr<PortalScreen> screen;
};

TEST(PortalCanvasTest, EveryPortalLanguageIsWrittenWithTheBundlesFaces)
{
    PortalFonts fonts;
    ASSERT_TRUE(fonts.Load(SAMPLE_BUNDLE_DIR));
    PortalCanvas canvas(fonts, 2);
    TextStyle style;
    style.colour = {255, 255, 255};
    for (int language = 0; language < TAVLINK_LANGUAGE_COUNT; ++language)
    {
        for (const bool bold : {false, true})
        {
            canvas.Begin(200, 40, {0, 0, 0});
            style.bold = bold;
            canvas.Write(TavlinkText(TXT_FOOTER_FRIENDS, language), {0, 0, 200, 40}, style);
            int inked = 0;
            for (int y = 0; y < 40; ++y)
            {
                for (int x = 0; x < 200; ++x)
                {
                    inked += canvas.At(x, y) == CanvasColour{0, 0, 0} ? 0 : 1;
                }
            }
            EXPECT_GT(inked, 20) << "language " << language << (bold ? " bold" : "");
            EXPECT_GT(canvas.TextWidthPt(TavlinkText(TXT_FOOTER_FRIENDS, language), 17, bold), 10)
                << language;
        }
    }
    // A line too long for its place is cut at its tail, never written past it.
    canvas.Begin(200, 40, {0, 0, 0});
    canvas.Write("a long line of text that runs on", {0, 0, 100, 40}, style);
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 100; x < 200; ++x)
        {
            ASSERT_EQ(canvas.At(x, y), (CanvasColour{0, 0, 0})) << x << "," << y;
        }
    }
}

TEST_F(PortalScreenTest, TheChromeIsDrawnAroundThePagesPicture)
{
    Top().picture = SolidPng(320, 374, PAGE_GREEN);
    (void)screen->Compose();
    EXPECT_EQ(screen->Canvas().Picture().width, 640);
    EXPECT_EQ(screen->Canvas().Picture().height, 960);
    EXPECT_EQ(screen->Canvas().At(160, 44), PAGE_GREEN);
    EXPECT_EQ(screen->Canvas().At(160, 417), PAGE_GREEN);
    EXPECT_EQ(screen->Canvas().At(160, 43), PortalColours::HEADER);
    EXPECT_EQ(screen->Canvas().At(2, 479), PortalColours::FOOTER);
    // The title and the current tab's caption are written in white, the others in light blue.
    EXPECT_TRUE(Shows(PortalLayout::TITLE, PortalColours::WHITE)) << "the title";
    EXPECT_TRUE(Shows(PortalLayout::TabCaption(0), PortalColours::WHITE));
    EXPECT_FALSE(Shows(PortalLayout::TabCaption(1), PortalColours::WHITE));
    EXPECT_TRUE(Shows(PortalLayout::TabCaption(1), PortalColours::CAPTION));
    // The close and info buttons of the home page.
    EXPECT_TRUE(Shows(PortalLayout::HeaderButton(PortalControl::Info), PortalColours::BUTTON));
}

TEST_F(PortalScreenTest, TapsReachTheControlUnderThem)
{
    Top().picture = SolidPng(320, 374, PAGE_GREEN);
    // The page takes taps in its own pixels.
    Tap(160, 144);
    EXPECT_EQ(Top().taps, std::vector<std::string>{"160,100"});
    // The inbox tab opens its page, which sets a badge of two digits.
    Tap(Centre(PortalLayout::Tab(1)));
    EXPECT_EQ(portal->nCurrentPage(), 1);
    EXPECT_EQ(portal->chrome().title, "Inbox");
    EXPECT_EQ(portal->chrome().inboxBadge.count(), 12);
    EXPECT_TRUE(Shows(PortalLayout::Badge(1, 12), PortalColours::BADGE_RED));
    EXPECT_FALSE(Shows(PortalLayout::Badge(2, 0), PortalColours::BADGE_BLUE));
    // A page over it brings the back button, which goes back.
    Follow("/tavlink/friend");
    (void)screen->Compose();
    ASSERT_EQ(portal->pageCount(), 2u);
    EXPECT_TRUE(Shows(PortalLayout::BACK_BUTTON, PortalColours::BUTTON));
    Tap(Centre(PortalLayout::BACK_BUTTON));
    EXPECT_EQ(portal->pageCount(), 1u);
    // A press on the close button that ends on a tab does nothing; one that ends on it closes.
    Tap(Centre(PortalLayout::Tab(0)));
    ASSERT_EQ(portal->chrome().headerButtons.count(PortalControl::Close), 1u);
    screen->TouchBegan(300, 20);
    EXPECT_FALSE(portal->chrome().tabs[2].enabled) << "a press holds the tabs";
    screen->TouchEnded(Centre(PortalLayout::Tab(2)).first, Centre(PortalLayout::Tab(2)).second);
    EXPECT_TRUE(portal->chrome().tabs[2].enabled);
    EXPECT_TRUE(portal->isInTavlink());
    EXPECT_EQ(portal->nCurrentPage(), 0);
    Tap(300, 20);
    EXPECT_FALSE(portal->isInTavlink());
}

TEST_F(PortalScreenTest, TheInteractionSheetAndItsAlertsTakeTheirButtonsTapsAndNothingBelow)
{
    Follow("/tavlink/friend");
    ASSERT_EQ(portal->chrome().headerButtons.count(PortalControl::Interact), 1u);
    Tap(Centre(PortalLayout::HeaderButton(PortalControl::Interact)));
    const InteractViewController& sheet = *portal->interactViewController();
    ASSERT_TRUE(sheet.actionSheet());
    ASSERT_EQ(sheet.actionSheet()->buttons.size(), 6u);
    const PortalLayout::Sheet layout = PortalLayout::ActionSheet(6, 1);
    EXPECT_TRUE(Shows(layout.buttons[5], PortalColours::SHEET_CANCEL));
    // The page and the back button above the sheet take nothing while it is up.
    ASSERT_TRUE(portal->chrome().backVisible);
    Tap(Centre(PortalLayout::BACK_BUTTON));
    Tap(160, 60);
    EXPECT_EQ(portal->pageCount(), 2u);
    EXPECT_TRUE(Top().taps.empty());
    ASSERT_TRUE(sheet.actionSheet());
    // Rate (3) shows the rating alert; its cancel button (2) changes nothing.
    Tap(Centre(layout.buttons[3]));
    ASSERT_TRUE(sheet.alertView());
    ASSERT_EQ(sheet.alertView()->buttons.size(), 3u);
    const std::size_t pages = portal->pageCount();
    Tap(Centre(PortalLayout::AlertBox(3, 1).buttons[2]));
    EXPECT_FALSE(sheet.alertView());
    EXPECT_EQ(portal->pageCount(), pages);
    // Escape cancels a sheet.
    Tap(Centre(PortalLayout::HeaderButton(PortalControl::Interact)));
    ASSERT_TRUE(sheet.actionSheet());
    EXPECT_TRUE(screen->Back());
    EXPECT_FALSE(sheet.actionSheet());
    EXPECT_FALSE(screen->Back()) << "only the portal is left";
}

TEST_F(PortalScreenTest, ThePortalsAlertWaitsForItsButton)
{
    portal->startAlert("Photo upload failed");
    (void)screen->Compose();
    const PortalLayout::Alert alert = PortalLayout::AlertBox(1, 1);
    EXPECT_TRUE(Shows(alert.box, PortalColours::PANEL));
    EXPECT_TRUE(Shows(alert.message, PortalColours::TEXT));
    Tap(alert.box.x + 5, alert.box.y + 5);
    EXPECT_EQ(portal->alerts().size(), 1u);
    Tap(Centre(alert.buttons[0]));
    EXPECT_TRUE(portal->alerts().empty());
}

TEST_F(PortalScreenTest, TheMessageComposerTakesTypedTextAndItsButtons)
{
    portal->sendNewMessageToFriend("77", "ann");
    (void)screen->Compose();
    SendSmsViewController& message = *portal->sendSmsViewController();
    ASSERT_TRUE(message.isOpen());
    EXPECT_TRUE(screen->IsTextEntry());
    EXPECT_TRUE(Shows(PortalLayout::Moved(message.bubbles().bubbles()[0].frame, 0,
                                          PortalLayout::MESSAGE_BOX_TOP_PT),
                      PortalColours::BUBBLE));
    screen->Text("h\xc3\xa9");
    screen->Key(ferrix::KEY_BACK);
    screen->Text("i");
    EXPECT_EQ(message.smsContentView().text(), "hi");
    // A tap on the bubble removes the recipient; sending without one is refused by an alert.
    Tap(Centre(PortalLayout::Moved(message.bubbles().bubbles()[0].frame, 0,
                                   PortalLayout::MESSAGE_BOX_TOP_PT)));
    EXPECT_TRUE(message.recipientsUsersIdArray().empty());
    const PortalRect strip = message.textStrip();
    Tap(Centre(PortalLayout::Moved(PortalLayout::MESSAGE_SEND_IN_STRIP, strip.x, strip.y)));
    ASSERT_EQ(portal->alerts().size(), 1u);
    EXPECT_EQ(portal->alerts().front().message, TavlinkText(TXT_NO_RECIEPIENTS, 0));
    EXPECT_FALSE(screen->IsTextEntry()) << "the alert has the screen";
    EXPECT_TRUE(screen->Back()) << "Escape answers the alert";
    EXPECT_TRUE(portal->alerts().empty());
    EXPECT_TRUE(message.isOpen());
    Tap(Centre(PortalLayout::MESSAGE_BAR_RIGHT));
    EXPECT_FALSE(message.isOpen());
}

TEST_F(PortalScreenTest, OnTheMailBoxATouchInPlaceTypesAnAddressAndADragScrolls)
{
    portal->sendMail("5", "/tavlink/games/recommend-via-mail/id/%@");
    SendMailViewController& mail = *portal->sendMailViewController();
    (void)screen->Compose();
    const PortalRect box = {0, PortalLayout::MAIL_BOX_TOP_PT, 320, 65};
    // Typed addresses end at a comma; five long ones take a row each below the label's row,
    // where a touch stays free of bubbles.
    const char* addresses[] = {"annabelle.longname@example.org", "bartholomew.longname@example.org",
                               "cornelius.longname@example.org", "desdemona.longname@example.org",
                               "evangeline.longname@example.org"};
    for (const char* address : addresses)
    {
        Tap(20, box.y + 10);
        ASSERT_TRUE(mail.addressField()) << address;
        EXPECT_TRUE(screen->IsTextEntry());
        screen->Text(address);
        screen->Text(",");
        EXPECT_FALSE(mail.addressField());
    }
    // Backspace and Return edit the address being typed.
    Tap(20, box.y + 10);
    ASSERT_TRUE(mail.addressField());
    screen->Text("zoe@x.orgg");
    screen->Key(ferrix::KEY_BACK);
    screen->Key(ferrix::KEY_RETURN);
    ASSERT_EQ(mail.recipients().size(), 6u);
    EXPECT_EQ(mail.recipients().back().address, "zoe@x.org");
    ASSERT_TRUE(mail.bubbles().scrollEnabled());
    // A drag over the box scrolls it and types nothing.
    screen->TouchBegan(100, box.y + 50);
    screen->TouchMoved(100, box.y + 30);
    screen->TouchMoved(100, box.y + 10);
    screen->TouchEnded(100, box.y + 10);
    EXPECT_EQ(screen->RecipientsScrollPt(), 40);
    EXPECT_FALSE(mail.addressField());
    EXPECT_EQ(mail.recipients().size(), 6u);
    // The same touch without the drag removes the bubble under it (the first, scrolled up).
    Tap(100, box.y + 10);
    EXPECT_EQ(mail.recipients().size(), 5u);
    Tap(Centre(PortalLayout::MAIL_BAR_LEFT));
    EXPECT_FALSE(mail.isOpen());
}

TEST_F(PortalScreenTest, ThePickersRowsAndSearchAreTakenUnderTheTaps)
{
    portal->sendMail("5", "/tavlink/games/recommend-via-mail/id/%@");
    SendMailViewController& mail = *portal->sendMailViewController();
    (void)screen->Compose();
    Tap(Centre(PortalLayout::Moved(mail.bubbles().addButton(), 0, PortalLayout::MAIL_BOX_TOP_PT)));
    ASSERT_NE(mail.picker(), nullptr);
    // Section A's header and Ann, then section B's header and Bob.
    const int listTop = PortalLayout::PICKER_LIST.y;
    Tap(100, listTop + 22 + 44 + 22 + 22);
    EXPECT_TRUE(Shows({262, listTop + 88, 16, 44}, PortalColours::LINK)) << "Bob's check mark";
    // A search shows its finds alone, in one untitled section.
    Tap(Centre(PortalLayout::PICKER_SEARCH));
    EXPECT_TRUE(screen->IsTextEntry());
    screen->Text("lex");
    screen->Key(ferrix::KEY_BACK);
    screen->Key(ferrix::KEY_BACK);
    screen->Text("ee");
    Tap(100, listTop + 22);
    Tap(Centre(PortalLayout::MAIL_BAR_RIGHT));
    EXPECT_EQ(mail.picker(), nullptr);
    ASSERT_EQ(mail.recipients().size(), 2u);
    EXPECT_EQ(mail.recipients()[0].address, "bob@y.org");
    EXPECT_EQ(mail.recipients()[1].address, "ann@x.org");
}

}  // namespace
