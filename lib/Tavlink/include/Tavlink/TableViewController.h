#pragma once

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

/// text lower-cased with the accents of Latin letters removed, for comparing names.
[[nodiscard]] std::string FoldForSearch(std::string_view text);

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

    static constexpr int SECTION_COUNT = 27;

    /// The entries, sorted by name, before the view loads.
    void setListOfItems(std::vector<AddressBookPerson> items) { m_listOfItems = std::move(items); }
    /// 1 shows the first e-mail address under the name, 2 the first phone number, others none.
    void setCellDetailField(int field) { m_cellDetailField = field; }
    /// Builds the sections; selection empty, searching off.
    void viewDidLoad();

    [[nodiscard]] int numberOfSectionsInTableView() const;
    [[nodiscard]] int numberOfRowsInSection(int section) const;
    /// "A" to "Z" and "#"; "" while searching.
    [[nodiscard]] std::string titleForHeaderInSection(int section) const;
    /// The alphabet; empty while searching.
    [[nodiscard]] std::vector<std::string> sectionIndexTitles() const;
    /// The row's cell; an empty cell outside the table.
    [[nodiscard]] Cell cellForRow(int section, int row) const;
    /// Whether the row may be selected now.
    [[nodiscard]] bool willSelectRow() const { return m_letUserSelectRow; }
    /// Ticks or unticks the row's entry.
    void didSelectRow(int section, int row);

    void searchBarTextDidBeginEditing();
    void searchBarTextDidChange(std::string_view text);
    void searchBarTextDidEndEditing();
    void searchBarCancelButtonClicked();

    /// The ticked entries, as indexes into the list, in the order they were ticked.
    [[nodiscard]] const std::vector<int>& selectedItems() const { return m_selectedItems; }
    [[nodiscard]] bool searching() const { return m_searching; }
    /// The grey veil over the list is on screen.
    [[nodiscard]] bool overlayShown() const { return m_overlayShown; }
    [[nodiscard]] bool scrollEnabled() const { return m_scrollEnabled; }

    /// The name of person as the list shows it: first and last name, "No Name" without either.
    [[nodiscard]] static std::string EntryName(const AddressBookPerson& person);

private:
    /// The list index of a row; -1 outside the table.
    [[nodiscard]] int EntryAt(int section, int row) const;

    std::vector<AddressBookPerson> m_listOfItems;
    std::vector<std::vector<int>> m_listOfItemsBySections;
    std::vector<int> m_tableData;
    std::vector<int> m_selectedItems;
    int m_cellDetailField = 0;
    bool m_searching = false;
    bool m_letUserSelectRow = true;
    bool m_scrollEnabled = true;
    bool m_overlayShown = false;
};
