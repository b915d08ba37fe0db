#pragma once

#include "Tavlink/FaceBookSessionViewController.h"
#include "Tavlink/SectionedNames.h"

#include <string>
#include <vector>

/// The player's social-network friends in alphabetical sections with a search bar, each row the
/// friend's name and picture (40 x 40). Made anew for each showing. Main thread only.
class FaceBookFriendsTableViewController
{
public:
    static constexpr int PICTURE_SIZE_PT = 40;

    /// A row as the table shows it.
    struct Cell
    {
        std::string name;
        /// Scaled to 40 x 40; empty when the friend has no picture.
        TavlinkImage picture;
    };

    [[nodiscard]] std::vector<FaceBookUsersFields>& listOfItems() { return m_listOfItems; }
    void setListOfItems(std::vector<FaceBookUsersFields> items)
    {
        m_listOfItems = std::move(items);
    }
    /// Sorts the list by name and builds the sections; the view is shown.
    void loadView();
    /// "Back": the view goes.
    void goBack() { m_shown = false; }
    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] const std::string& title() const { return m_title; }

    /// The sections, rows and the search bar (see SectionedNames).
    [[nodiscard]] SectionedNames& table() { return m_sections; }
    [[nodiscard]] const SectionedNames& table() const { return m_sections; }
    /// The row's cell; an empty cell outside the table.
    [[nodiscard]] Cell cellForRow(int section, int row) const;

private:
    std::vector<FaceBookUsersFields> m_listOfItems;
    SectionedNames m_sections;
    std::string m_title;
    bool m_shown = false;
};
