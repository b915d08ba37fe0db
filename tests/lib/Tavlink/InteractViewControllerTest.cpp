#include "Tavlink/InteractViewController.h"

#include "Tavlink/TavlinkTexts.h"

#include <gtest/gtest.h>

namespace
{

/// Writes each portal call as a line.
class RecordingInteractPortal : public InteractPortal
{
public:
    void openServicePath(const std::string& path) override { calls += "open " + path + "\n"; }
    void sendMail(const std::string& gameId, const std::string& urlFormat) override
    {
        calls += "mail " + gameId + " " + urlFormat + "\n";
    }
    void setFaceBookStatus(const std::string& status) override
    {
        calls += "status " + status + "\n";
    }
    void sendNewMessageToFriend(const std::string& userId, const std::string& userName) override
    {
        calls += "message " + userId + " " + userName + "\n";
    }
    std::string calls;
};

using Buttons = std::vector<std::string>;

struct UserCase
{
    bool isFriend;
    bool add;
    bool rate;
    Buttons buttons;
};

TEST(InteractViewControllerTest, TheSheetOffersWhatThePageAllows)
{
    const UserCase cases[] = {
        {true,
         false,
         true,
         {"Invite to play", "Send Message", "Compare Games", "Rate", "Delete Friend", "Cancel"}},
        {true,
         true,
         false,
         {"Invite to play", "Send Message", "Compare Games", "Delete Friend", "Cancel"}},
        {false, true, true, {"Send Message", "Compare Games", "Add as friend", "Cancel"}},
        {false, false, true, {"Send Message", "Compare Games", "Cancel"}},
    };
    RecordingInteractPortal portal;
    InteractViewController sheet(portal, 0);
    for (const UserCase& c : cases)
    {
        sheet.setUser("5", "zed", c.isFriend, c.add, c.rate);
        sheet.showActionSheet();
        ASSERT_TRUE(sheet.actionSheet());
        EXPECT_EQ(sheet.actionSheet()->title, "Interact");
        EXPECT_EQ(sheet.actionSheet()->buttons, c.buttons);
    }
    // A language one past the portal's languages falls back to the first.
    sheet.setLanguage(TAVLINK_LANGUAGE_COUNT);
    sheet.showActionSheet();
    EXPECT_EQ(sheet.actionSheet()->title, "Interact");
    EXPECT_EQ(sheet.actionSheet()->buttons, cases[3].buttons);
    sheet.setLanguage(0);
    sheet.setGame("12", "Cragfall", "Try it");
    sheet.showActionSheet();
    EXPECT_EQ(sheet.actionSheet()->title, "Recommend game via");
    EXPECT_EQ(sheet.actionSheet()->buttons, Buttons({"Email", "Twitter", "Facebook", "Cancel"}));
    sheet.reinit();
    sheet.actionSheetClickedButtonAtIndex(0);
    EXPECT_FALSE(sheet.actionSheet());
    sheet.showActionSheet();
    EXPECT_FALSE(sheet.actionSheet());
    EXPECT_EQ(portal.calls, "");
}

TEST(InteractViewControllerTest, EachButtonOpensItsPageOrComposer)
{
    struct Case
    {
        bool isFriend;
        bool add;
        bool rate;
        int button;
        const char* call;
        bool alert;
    };
    const Case cases[] = {
        {true, false, true, 0,
         "open /tavlink/challenges/create-challenge?challenged_user_id=5%26x\n", false},
        {true, false, true, 1, "message 5&x zed\n", false},
        {true, false, true, 2, "open /tavlink/games/compare/uid/5%26x\n", false},
        {true, false, true, 3, "", true},
        {true, false, true, 4, "", true},
        {true, false, false, 3, "", true},
        // Without rating, 4 is the cancel button.
        {true, false, false, 4, "", false},
        {false, true, false, 0, "message 5&x zed\n", false},
        {false, true, false, 1, "open /tavlink/games/compare/uid/5%26x\n", false},
        {false, true, false, 2, "open /tavlink/account/add-friend/uid/5%26x\n", false},
        // Without adding, 2 is the cancel button.
        {false, false, false, 2, "", false},
    };
    for (const Case& c : cases)
    {
        RecordingInteractPortal portal;
        InteractViewController sheet(portal, 0);
        sheet.setUser("5&x", "zed", c.isFriend, c.add, c.rate);
        sheet.showActionSheet();
        sheet.actionSheetClickedButtonAtIndex(c.button);
        EXPECT_FALSE(sheet.actionSheet());
        EXPECT_EQ(portal.calls, c.call) << c.button;
        EXPECT_EQ(sheet.alertView().has_value(), c.alert) << c.button;
    }
}

TEST(InteractViewControllerTest, TheRatingAndDeleteAlertsOpenTheirPages)
{
    struct Case
    {
        bool rate;
        int sheetButton;
        Buttons alertButtons;
        int answer;
        const char* call;
    };
    const Case cases[] = {
        {true,
         3,
         {"Thumbs up", "Thumbs down", "Cancel"},
         0,
         "open /tavlink/friends/evaluate/fid/5/value/1/iDelete=1\n"},
        {true,
         3,
         {"Thumbs up", "Thumbs down", "Cancel"},
         1,
         "open /tavlink/friends/evaluate/fid/5/value/0/iDelete=1\n"},
        {true, 3, {"Thumbs up", "Thumbs down", "Cancel"}, 2, ""},
        {true, 4, {"Cancel", "OK"}, 1, "open /tavlink/friends/delete-friend/uid/5\n"},
        {false, 3, {"Cancel", "OK"}, 0, ""},
    };
    for (const Case& c : cases)
    {
        RecordingInteractPortal portal;
        InteractViewController sheet(portal, 0);
        sheet.setUser("5", "zed", true, false, c.rate);
        sheet.showActionSheet();
        sheet.actionSheetClickedButtonAtIndex(c.sheetButton);
        ASSERT_TRUE(sheet.alertView());
        EXPECT_EQ(sheet.alertView()->buttons, c.alertButtons);
        sheet.alertViewClickedButtonAtIndex(c.answer);
        EXPECT_FALSE(sheet.alertView());
        EXPECT_EQ(portal.calls, c.call);
    }
}

TEST(InteractViewControllerTest, TheRecommendSheetMailsTweetsOrPostsTheMessage)
{
    const char* expected[] = {"mail 12 /tavlink/games/recommend-via-mail/id/%@\n",
                              "open /tavlink/games/recommend-via-twitter/id/12\n",
                              "status Try it\n", ""};
    for (int button = 0; button < 4; ++button)
    {
        RecordingInteractPortal portal;
        InteractViewController sheet(portal, 0);
        sheet.setGame("12", "Cragfall", "Try it");
        sheet.showActionSheet();
        sheet.actionSheetClickedButtonAtIndex(button);
        EXPECT_EQ(portal.calls, expected[button]);
    }
}

TEST(InteractViewControllerTest, TheContactPickersListThePeopleWithAPhoneOrAMailAddress)
{
    RecordingInteractPortal portal;
    InteractViewController sheet(portal, 1);
    sheet.setAddressBook({{"Ann", "Lee", {"ann@x.org"}, {}},
                          {"Bob", "", {}, {"555 01"}},
                          {"", "Cy", {"cy@z.org"}, {"555 02"}},
                          {"Dee", "", {}, {}}});
    struct Case
    {
        bool phone;
        const char* title;
        std::vector<std::string> names;
        std::vector<std::string> details;
    };
    const Case cases[] = {
        {true, "Choose phone", {"Bob", "Cy"}, {"555 01", "555 02"}},
        {false, "S\xc3\xa9lectionner un message", {"Ann Lee", "Cy"}, {"ann@x.org", "cy@z.org"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sheet.tableController(), nullptr);
        if (c.phone)
        {
            sheet.showPickerPhone();
        }
        else
        {
            sheet.showPickerMail();
        }
        ASSERT_NE(sheet.tableController(), nullptr);
        EXPECT_EQ(sheet.pickerTitle(), c.title);
        std::vector<std::string> names;
        std::vector<std::string> details;
        const TableViewController& table = *sheet.tableController();
        for (int section = 0; section < table.numberOfSectionsInTableView(); ++section)
        {
            for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
            {
                names.push_back(table.cellForRow(section, row).name);
                details.push_back(table.cellForRow(section, row).detail);
            }
        }
        EXPECT_EQ(names, c.names) << c.title;
        EXPECT_EQ(details, c.details) << c.title;
        if (c.phone)
        {
            sheet.doneSelect();
        }
        else
        {
            sheet.cancelSelect();
        }
        EXPECT_EQ(sheet.tableController(), nullptr) << "done and cancel both close";
        EXPECT_EQ(portal.calls, "") << "a picker opens nothing";
    }
}

}  // namespace
