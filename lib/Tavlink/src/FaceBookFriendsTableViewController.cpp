#include "Tavlink/FaceBookFriendsTableViewController.h"

#include <algorithm>

void FaceBookFriendsTableViewController::loadView()
{
    // The sections expect the list in name order.
    std::stable_sort(m_listOfItems.begin(), m_listOfItems.end(), usersSortByName);
    std::vector<std::string> names;
    for (const FaceBookUsersFields& user : m_listOfItems)
    {
        names.push_back(user.name);
    }
    m_sections.Build(names);
    m_title = "Facebook friends";
    m_shown = true;
}

FaceBookFriendsTableViewController::Cell FaceBookFriendsTableViewController::cellForRow(
    int section, int row) const
{
    Cell cell;
    const int entry = m_sections.EntryAt(section, row);
    if (entry < 0)
    {
        return cell;
    }
    const FaceBookUsersFields& user = m_listOfItems[static_cast<std::size_t>(entry)];
    cell.name = user.name;
    cell.picture = ChooseAvatarViewController::ResizeImage(user.pictureImage, PICTURE_SIZE_PT,
                                                           PICTURE_SIZE_PT);
    return cell;
}
