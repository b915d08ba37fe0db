#include "Tavlink/TableViewController.h"

#include "TavlinkTestPaths.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

/// The rows of every non-empty section, "TITLE: name, name".
std::map<std::string, std::vector<std::string>> Sections(const TableViewController& table)
{
    std::map<std::string, std::vector<std::string>> sections;
    for (int section = 0; section < table.numberOfSectionsInTableView(); ++section)
    {
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
        {
            sections[table.titleForHeaderInSection(section)].push_back(
                table.cellForRow(section, row).name);
        }
    }
    return sections;
}

TableViewController LoadedTable(int detailField)
{
    std::vector<AddressBookPerson> people;
    EXPECT_TRUE(LoadAddressBook(std::string(TAVLINK_TEST_DATA) + "/address_book.txt", people));
    TableViewController table;
    table.setListOfItems(std::move(people));
    table.setCellDetailField(detailField);
    table.viewDidLoad();
    return table;
}

TEST(TableViewControllerTest, AccentedAndNamelessPeopleSitInTheirLettersSections)
{
    const TableViewController table = LoadedTable(1);
    using Rows = std::vector<std::string>;
    const std::map<std::string, Rows> expected = {
        {"A", Rows{"Anna Zimmer"}}, {"B", Rows{"Bob Dupré"}}, {"C", Rows{"Chloé Martin"}},
        {"E", Rows{"Émile"}},       {"N", Rows{"No Name"}},
    };
    EXPECT_EQ(Sections(table), expected);
    EXPECT_EQ(table.sectionIndexTitles().front(), "A");
    EXPECT_EQ(table.sectionIndexTitles().back(), "#");
    EXPECT_EQ(table.cellForRow(2, 0).detail, "chloe@example.org");
}

TEST(TableViewControllerTest, NamesWithoutALetterComeLastAsTheHashSection)
{
    std::vector<AddressBookPerson> people = {
        {"Ann", "", {}, {}}, {"Zoe", "", {}, {}}, {"1st", "Floor", {}, {}}, {"@home", "", {}, {}}};
    TableViewController table;
    table.setListOfItems(people);
    table.viewDidLoad();
    EXPECT_EQ(Sections(table)["#"], (std::vector<std::string>{"1st Floor", "@home"}));
    EXPECT_EQ(Sections(table)["A"], std::vector<std::string>{"Ann"});
}

TEST(TableViewControllerTest, SearchFindsTextInsideNamesIgnoringCaseAndAccents)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"dupre", {"Bob Dupré"}},
        {"MART", {"Chloé Martin"}},
        {"ÉMI", {"Émile"}},
        {"e", {"Anna Zimmer", "Bob Dupré", "Chloé Martin", "Émile", "No Name"}},
        {"name", {"No Name"}},
        {"q", {}},
    };
    for (const Case& c : cases)
    {
        TableViewController table = LoadedTable(0);
        table.searchBarTextDidBeginEditing();
        EXPECT_TRUE(table.overlayShown());
        EXPECT_FALSE(table.willSelectRow());
        table.searchBarTextDidChange(c.text);
        EXPECT_FALSE(table.overlayShown());
        std::vector<std::string> found;
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
        {
            found.push_back(table.cellForRow(0, row).name);
        }
        EXPECT_EQ(found, c.names) << c.text;
        EXPECT_EQ(table.numberOfSectionsInTableView(), 1);
    }
}

TEST(TableViewControllerTest, SelectingTogglesTheCheckMarkAndCancelRestoresTheSections)
{
    TableViewController table = LoadedTable(2);
    table.didSelectRow(1, 0);
    EXPECT_TRUE(table.cellForRow(1, 0).checked);
    EXPECT_EQ(table.cellForRow(1, 0).detail, "+44 2");
    table.searchBarTextDidBeginEditing();
    table.searchBarTextDidChange("bob");
    EXPECT_TRUE(table.cellForRow(0, 0).checked);
    table.didSelectRow(0, 0);
    table.searchBarCancelButtonClicked();
    EXPECT_EQ(table.numberOfSectionsInTableView(), TableViewController::SECTION_COUNT);
    EXPECT_FALSE(table.cellForRow(1, 0).checked);
    EXPECT_TRUE(table.selectedItems().empty());
    EXPECT_TRUE(table.willSelectRow());
}

TEST(TableViewControllerTest, ABrokenAddressBookIsRefused)
{
    std::vector<AddressBookPerson> people(1);
    EXPECT_FALSE(LoadAddressBook(std::string(TAVLINK_TEST_DATA) + "/missing.txt", people));
    EXPECT_FALSE(
        LoadAddressBook(std::string(TAVLINK_TEST_DATA) + "/profile_autologin_on.xxd", people));
    EXPECT_EQ(people.size(), 1u);
}

}  // namespace
