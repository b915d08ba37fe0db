#pragma once

#include "Tavlink/SectionedNames.h"

#include <string>
#include <string_view>
#include <vector>

/// One person of the address book.
struct AddressBookPerson
{
    std::string firstName;
    std::string lastName;
    std::vector<std::string> emails;
    std::vector<std::string> phones;
};

/// Reads the address book from a text file, one person a line:
/// "first|last|email,email,...|phone,phone,...", sorted by their names as the list shows them.
/// False (one log line naming the file and line) for a missing file or a line without the
/// three separators.
[[nodiscard]] bool LoadAddressBook(const std::string& path, std::vector<AddressBookPerson>& out);

/// The people of addressBook that have a detail of detailField (TableViewController's
/// DETAIL_MAIL or DETAIL_PHONE), in their order.
[[nodiscard]] std::vector<AddressBookPerson> PeopleWithDetail(
    const std::vector<AddressBookPerson>& addressBook, int detailField);

/// The searchable, alphabetically sectioned list of address-book people with check-mark
/// selection that the mail composer picks recipients from. Main thread only.
class TableViewController
{
public:
    /// A row as the table shows it.
    struct Cell
    {
        std::string name;
        /// The second line: the first e-mail address or phone number; "" for none.
        std::string detail;
        bool checked = false;
    };

    static constexpr int SECTION_COUNT = SectionedNames::SECTION_COUNT;
    /// The cell detail fields: the first e-mail address, the first phone number.
    static constexpr int DETAIL_MAIL = 1;
    static constexpr int DETAIL_PHONE = 2;

    /// The entries, sorted by name, before the view loads.
    void setListOfItems(std::vector<AddressBookPerson> items) { m_listOfItems = std::move(items); }
    /// 1 shows the first e-mail address under the name, 2 the first phone number, others none.
    void setCellDetailField(int field) { m_cellDetailField = field; }
    /// Builds the sections; selection empty, searching off.
    void viewDidLoad();

    [[nodiscard]] int numberOfSectionsInTableView() const { return m_sections.numberOfSections(); }
    [[nodiscard]] int numberOfRowsInSection(int section) const
    {
        return m_sections.numberOfRows(section);
    }
    /// "A" to "Z" and "#"; "" while searching.
    [[nodiscard]] std::string titleForHeaderInSection(int section) const
    {
        return m_sections.titleForHeaderInSection(section);
    }
    /// The alphabet; empty while searching.
    [[nodiscard]] std::vector<std::string> sectionIndexTitles() const
    {
        return m_sections.sectionIndexTitles();
    }
    /// The row's cell; an empty cell outside the table.
    [[nodiscard]] Cell cellForRow(int section, int row) const;
    /// Whether the row may be selected now.
    [[nodiscard]] bool willSelectRow() const { return m_sections.letUserSelectRow(); }
    /// Ticks or unticks the row's entry.
    void didSelectRow(int section, int row);

    /// The search bar (see SectionedNames).
    void searchBarTextDidBeginEditing() { m_sections.searchBarTextDidBeginEditing(); }
    void searchBarTextDidChange(std::string_view text) { m_sections.searchBarTextDidChange(text); }
    void searchBarTextDidEndEditing() { m_sections.searchBarTextDidEndEditing(); }
    void searchBarCancelButtonClicked() { m_sections.searchBarCancelButtonClicked(); }

    /// The ticked entries, as indexes into the list, in the order they were ticked.
    [[nodiscard]] const std::vector<int>& selectedItems() const { return m_selectedItems; }
    [[nodiscard]] bool searching() const { return m_sections.searching(); }
    /// The grey veil over the list is on screen.
    [[nodiscard]] bool overlayShown() const { return m_sections.overlayShown(); }
    [[nodiscard]] bool scrollEnabled() const { return m_sections.scrollEnabled(); }

    /// The name of person as the list shows it: first and last name, "No Name" without either.
    [[nodiscard]] static std::string EntryName(const AddressBookPerson& person);

private:
    std::vector<AddressBookPerson> m_listOfItems;
    SectionedNames m_sections;
    std::vector<int> m_selectedItems;
    int m_cellDetailField = 0;
};
