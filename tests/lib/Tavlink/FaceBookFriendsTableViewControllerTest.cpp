#include "Tavlink/FaceBookFriendsTableViewController.h"

#include <gtest/gtest.h>

namespace
{

/// The names of a section's rows.
std::vector<std::string> Names(const FaceBookFriendsTableViewController& table, int section)
{
    std::vector<std::string> names;
    for (int row = 0; row < table.table().numberOfRows(section); ++row)
    {
        names.push_back(table.cellForRow(section, row).name);
    }
    return names;
}

FaceBookFriendsTableViewController Table(std::vector<std::string> names)
{
    std::vector<FaceBookUsersFields> users;
    for (std::string& name : names)
    {
        FaceBookUsersFields user;
        user.uid = "id-" + name;
        user.name = std::move(name);
        users.push_back(std::move(user));
    }
    FaceBookFriendsTableViewController table;
    table.setListOfItems(std::move(users));
    table.loadView();
    return table;
}

using List = std::vector<std::string>;

TEST(FaceBookFriendsTableViewControllerTest,
     FriendsAreSectionedByTheirInitialIgnoringCaseAndAccents)
{
    const FaceBookFriendsTableViewController table = Table({"Bob", "Émile", "adam", "bert"});
    EXPECT_EQ(table.title(), "Facebook friends");
    EXPECT_EQ(table.table().numberOfSections(), 27);
    EXPECT_EQ(Names(table, 0), List({"adam"}));
    EXPECT_EQ(Names(table, 1), List({"bert", "Bob"}));
    EXPECT_EQ(Names(table, 4), List({"Émile"}));
    EXPECT_EQ(table.table().titleForHeaderInSection(4), "E");
    EXPECT_EQ(Names(table, 26), List());
}

TEST(FaceBookFriendsTableViewControllerTest, SearchFindsTextInsideNamesAndTheOverlayEndsIt)
{
    FaceBookFriendsTableViewController table = Table({"adam", "Bob", "bert", "Émile"});
    SectionedNames& search = table.table();
    search.searchBarTextDidBeginEditing();
    EXPECT_TRUE(search.overlayShown());
    EXPECT_FALSE(search.letUserSelectRow());

    struct Case
    {
        const char* text;
        List found;
    };
    const Case cases[] = {
        {"bo", {"Bob"}}, {"er", {"bert"}}, {"emi", {"Émile"}}, {"EMI", {"Émile"}}};
    for (const Case& c : cases)
    {
        search.searchBarTextDidChange(c.text);
        EXPECT_EQ(search.numberOfSections(), 1);
        EXPECT_EQ(Names(table, 0), c.found) << c.text;
        EXPECT_FALSE(search.overlayShown());
    }
    // Clearing the text shows every friend under the overlay again.
    search.searchBarTextDidChange("");
    EXPECT_TRUE(search.overlayShown());
    EXPECT_EQ(search.numberOfSections(), 27);

    // A touch on the overlay: the search ends, the 27 sections return, rows can be chosen.
    search.searchBarTextDidChange("bo");
    search.searchBarCancelButtonClicked();
    EXPECT_FALSE(search.searching());
    EXPECT_FALSE(search.overlayShown());
    EXPECT_TRUE(search.letUserSelectRow());
    EXPECT_EQ(search.numberOfSections(), 27);
    EXPECT_EQ(Names(table, 1), List({"bert", "Bob"}));
}

TEST(FaceBookFriendsTableViewControllerTest, RowsShowThePictureAt40PointsAndNamelessFriendsEmpty)
{
    std::vector<FaceBookUsersFields> users(2);
    users[0].name = "ann";
    users[0].pictureImage = {2, 2, std::vector<std::uint8_t>(16, 255)};
    FaceBookFriendsTableViewController table;
    table.setListOfItems(users);
    table.loadView();
    // The nameless friend sorts first and lands in "#".
    EXPECT_EQ(Names(table, 26), List({""}));
    const FaceBookFriendsTableViewController::Cell ann = table.cellForRow(0, 0);
    EXPECT_EQ(ann.name, "ann");
    EXPECT_EQ(ann.picture.width, 40);
    EXPECT_EQ(ann.picture.height, 40);
    EXPECT_EQ(table.cellForRow(26, 0).picture.width, 0);
    EXPECT_EQ(table.cellForRow(3, 0).name, "");
    table.goBack();
    EXPECT_FALSE(table.shown());
}

}  // namespace
