#include "Tavlink/SendMailViewController.h"

#include "Tavlink/DesktopMail.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "support/RecordingComposerHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

constexpr char BODY_SCRIPT[] = "document.body ? document.body.innerText : ''";
constexpr char PREVIEW_PATH[] = "/tavlink/games/recommend-via-mail/id/12";

class SendMailViewControllerTest : public testing::Test
{
protected:
    SendMailViewControllerTest()
    {
        host.factory.site[PREVIEW_PATH] = {
            "Preview", {{"sSubject", "Try Cragfall"}, {BODY_SCRIPT, "Come and play."}}};
    }

    /// A composer over the preview of game 12, loaded.
    std::unique_ptr<SendMailViewController> Open(SendMailSetup setup = {})
    {
        auto composer = std::make_unique<SendMailViewController>(host, std::move(setup));
        composer->setUrlView("/tavlink/games/recommend-via-mail/id/%@");
        composer->setGameId("12");
        composer->reinit();
        EXPECT_TRUE(host.activity);
        host.factory.pump();
        return composer;
    }
    /// A mail program that writes its arguments, one a line, next to itself.
    std::string FakeMailProgram(int exitCode = 0)
    {
        const std::string path = folder.path + "/xdg-email";
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                            << folder.path << "/args.txt\nexit " << exitCode << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    std::string Arguments() const
    {
        std::ifstream file(folder.path + "/args.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::TempDir folder;
    RecordingComposerHost host;
};

TEST_F(SendMailViewControllerTest, TypedTextBecomesARecipientOnlyWhenItIsOneAddress)
{
    struct Case
    {
        const char* typed;
        bool added;
    };
    const Case cases[] = {
        {"ann@example.com,", true},  {"ann@example.com ", true},
        {"ann@example.com;x", true}, {"bob,", false},
        {"-x@y.org,", false},        {"a@b@c.org,", false},
        {"\"a\"@b.org,", false},     {"a@org,", false},
        {"a@b..org,", false},        {"<a@b.org>,", false},
    };
    const auto composer = Open();
    EXPECT_EQ(composer->subject(), "Try Cragfall");
    EXPECT_FALSE(host.activity);
    for (const Case& c : cases)
    {
        composer->reinit();
        ASSERT_TRUE(composer->startAddMail());
        composer->typeAddress(c.typed);
        EXPECT_FALSE(composer->addressField()) << c.typed;
        ASSERT_EQ(composer->recipients().size(), c.added ? 1u : 0u) << c.typed;
        if (c.added)
        {
            EXPECT_EQ(composer->recipients()[0].address, "ann@example.com");
            EXPECT_EQ(composer->recipients()[0].name, "ann@example.com");
            EXPECT_EQ(composer->bubbles().bubbles()[0].text, "ann@example.com");
        }
    }
    // Return ends the entry too; a second touch on the box ends a running one.
    composer->reinit();
    ASSERT_TRUE(composer->startAddMail());
    composer->typeAddress("bo@y.org");
    EXPECT_EQ(composer->addressField()->x, 40);
    composer->textFieldShouldReturn();
    ASSERT_TRUE(composer->startAddMail());
    composer->typeAddress("cy@z.org");
    EXPECT_FALSE(composer->startAddMail());
    ASSERT_EQ(composer->recipients().size(), 2u);
    EXPECT_EQ(composer->recipients()[1].address, "cy@z.org");
}

TEST_F(SendMailViewControllerTest, TheBodyListsBothAddressesBeforeBothNames)
{
    EXPECT_EQ(MailSendBody({{"Ann Lee", "ann@x.org"}, {"Bo", "bo+1@y.org"}}),
              "&email[]=ann%40x.org&email[]=bo%2B1%40y.org&name[]=Ann%20Lee&name[]=Bo");
}

TEST_F(SendMailViewControllerTest, FiveLongNamesWrapAtX8ThirtyPointsLowerAndTheBoxScrolls)
{
    SendMailSetup setup;
    for (const char* last : {"Abernathy-Smythe", "Brightwatr-Jones", "Castellanos-Ruiz",
                             "Delacroix-Martin", "Eriksdottir-Berg"})
    {
        setup.addressBook.push_back({"Al", last, {std::string(last) + "@x.org"}, {}});
    }
    setup.addressBook.push_back({"No", "Mail", {}, {"555"}});
    const auto composer = Open(setup);
    composer->showPicker();
    ASSERT_NE(composer->picker(), nullptr);
    EXPECT_EQ(composer->title(), "Choose mail");
    int rows = 0;
    for (int section = 0; section < composer->picker()->numberOfSectionsInTableView(); ++section)
    {
        for (int row = 0; row < composer->picker()->numberOfRowsInSection(section); ++row)
        {
            composer->picker()->didSelectRow(section, row);
            ++rows;
        }
    }
    // Only people with an address are offered.
    EXPECT_EQ(rows, 5);
    composer->doneSelectMail();
    EXPECT_EQ(composer->picker(), nullptr);
    EXPECT_EQ(composer->title(), "New message");

    const std::vector<RecipientBubbles::Bubble>& bubbles = composer->bubbles().bubbles();
    ASSERT_EQ(bubbles.size(), 5u);
    EXPECT_EQ(bubbles[0].text, "Al Abernathy-Smythe");
    EXPECT_EQ(composer->recipients()[0].address, "Abernathy-Smythe@x.org");
    const int width = bubbles[0].frame.w;
    EXPECT_EQ(bubbles[0].frame, (PortalRect{40, 6, width, 25}));
    for (std::size_t i = 1; i < bubbles.size(); ++i)
    {
        // Two of these never fit one row: each starts a new row at x 8, 30 points lower.
        EXPECT_EQ(bubbles[i].frame, (PortalRect{8, 6 + 30 * static_cast<int>(i), width, 25}));
    }
    EXPECT_TRUE(composer->bubbles().scrollEnabled());
    EXPECT_EQ(composer->bubbles().contentHeight(), 126 + 60);
    EXPECT_EQ(composer->bubbles().box().h, 65);
    EXPECT_EQ(composer->bubbles().addButton(), (PortalRect{296, 6, 25, 25}));
}

TEST_F(SendMailViewControllerTest, TheBoxScrollsOnceTheBubblesNeedMoreThan65Points)
{
    struct Case
    {
        RecipientBoxRules rules;
        int bubbles;
        bool scrolls;
        int boxHeight;
        int contentHeight;
    };
    const Case cases[] = {
        {MailRecipientBox(), 1, false, 65, 65},
        // The second row ends at 66.
        {MailRecipientBox(), 2, true, 65, 96},
        {MessageRecipientBox(), 1, false, 41, 41},
        {MessageRecipientBox(), 2, false, 71, 66},
        {MessageRecipientBox(), 3, true, 71, 96},
    };
    for (const Case& c : cases)
    {
        RecipientBubbles box(c.rules);
        for (int i = 0; i < c.bubbles; ++i)
        {
            box.Add(std::string(25, 'w'));
        }
        EXPECT_EQ(box.scrollEnabled(), c.scrolls) << c.bubbles;
        EXPECT_EQ(box.box().h, c.boxHeight) << c.bubbles;
        EXPECT_EQ(box.contentHeight(), c.contentHeight) << c.bubbles;
    }
    RecipientBubbles messages(MessageRecipientBox());
    messages.Add("Ann");
    messages.Add(std::string(40, 'w'));
    EXPECT_EQ(messages.bubbles()[1].frame, (PortalRect{8, 36, 290, 25}));
    EXPECT_EQ(messages.addButton(), (PortalRect{296, 36, 25, 25}));
    EXPECT_EQ(messages.addButtonTouchArea(), (PortalRect{288, 29, 40, 40}));
}

TEST_F(SendMailViewControllerTest, SendHandsTheMailToTheDesktopMailProgram)
{
    SendMailSetup setup;
    setup.mailProgram = FakeMailProgram();
    const auto composer = Open(setup);
    composer->doneSendMail();
    EXPECT_EQ(host.calls, "alert Please select at least one recipient\n");
    EXPECT_TRUE(composer->isOpen());

    host.calls.clear();
    ASSERT_TRUE(composer->startAddMail());
    composer->typeAddress("ann@x.org");
    // The running entry ends first and its address goes with the mail.
    composer->doneSendMail();
    EXPECT_FALSE(composer->isOpen());
    EXPECT_EQ(host.calls, "");
    EXPECT_EQ(Arguments(), "--utf8\n--subject\nTry Cragfall\n--body\nCome and play.\nann@x.org\n");
}

TEST_F(SendMailViewControllerTest, WithoutAWorkingMailProgramMailIsUnavailable)
{
    struct Case
    {
        bool program;
        int exitCode;
        bool staysOpen;
    };
    const Case cases[] = {{false, 0, true}, {true, 1, false}};
    for (const Case& c : cases)
    {
        host.calls.clear();
        SendMailSetup setup;
        setup.mailProgram = c.program ? FakeMailProgram(c.exitCode) : "";
        const auto composer = Open(setup);
        ASSERT_TRUE(composer->startAddMail());
        composer->typeAddress("ann@x.org,");
        composer->doneSendMail();
        EXPECT_EQ(composer->isOpen(), c.staysOpen);
        EXPECT_NE(host.calls.find("alert Mail is unavailable"), std::string::npos) << host.calls;
    }
}

TEST_F(SendMailViewControllerTest, TheMailProgramIsFoundOnlyInAbsoluteFoldersAndMustRun)
{
    const std::string program = FakeMailProgram();
    EXPECT_EQ(DesktopMail::Find("/nonexistent:" + folder.path), program);
    EXPECT_EQ(DesktopMail::Find("/nonexistent"), "");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    EXPECT_EQ(DesktopMail::Find(".:"), "");
    std::filesystem::current_path(previous);
    std::filesystem::permissions(program, std::filesystem::perms::owner_read);
    EXPECT_EQ(DesktopMail::Find(folder.path), "");
}

}  // namespace
