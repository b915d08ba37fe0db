#include "Tavlink/TableViewController.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

namespace
{

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#";
/// The base letters of U+00C0 to U+00FF and U+0100 to U+017F ('*' and '/' stand for the signs).
constexpr std::string_view LATIN1_BASES =
    "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view LATIN_EXTENDED_A_BASES =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSs"
    "SsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

/// The code point at text[at] and its length in bytes; a broken sequence reads as one byte.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length <= 1 || at + length > text.size())
    {
        return {lead, 1};
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
        {
            return {lead, 1};
        }
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
    {
        if (!part.empty())
        {
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

std::string FoldForSearch(std::string_view text)
{
    std::string folded;
    std::size_t at = 0;
    while (at < text.size())
    {
        const auto [code, length] = DecodeUtf8(text, at);
        char base = 0;
        if (code >= 0xC0 && code < 0x100)
        {
            base = LATIN1_BASES[code - 0xC0];
        }
        else if (code >= 0x100 && code < 0x180)
        {
            base = LATIN_EXTENDED_A_BASES[code - 0x100];
        }
        if (base != 0)
        {
            folded += static_cast<char>(base >= 'A' && base <= 'Z' ? base - 'A' + 'a' : base);
        }
        else if (code < 0x80)
        {
            const char c = static_cast<char>(code);
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        else
        {
            folded.append(text.substr(at, length));
        }
        at += length;
    }
    return folded;
}

bool LoadAddressBook(const std::string& path, std::vector<AddressBookPerson>& out)
{
    std::ifstream file(path);
    if (!file)
    {
        std::fprintf(stderr, "address book: %s cannot be read\n", path.c_str());
        return false;
    }
    std::vector<AddressBookPerson> people;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        if (line.empty())
        {
            continue;
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (fields.size() < 3)
        {
            const std::size_t bar = line.find('|', start);
            if (bar == std::string::npos)
            {
                break;
            }
            fields.push_back(line.substr(start, bar - start));
            start = bar + 1;
        }
        if (fields.size() != 3)
        {
            std::fprintf(stderr, "address book: %s line %d: not four fields\n", path.c_str(),
                         lineNumber);
            return false;
        }
        AddressBookPerson person;
        person.firstName = fields[0];
        person.lastName = fields[1];
        person.emails = Split(fields[2], ',');
        person.phones = Split(line.substr(start), ',');
        people.push_back(std::move(person));
    }
    std::stable_sort(people.begin(), people.end(),
                     [](const AddressBookPerson& a, const AddressBookPerson& b)
                     {
                         return FoldForSearch(TableViewController::EntryName(a)) <
                                FoldForSearch(TableViewController::EntryName(b));
                     });
    out = std::move(people);
    return true;
}

std::string TableViewController::EntryName(const AddressBookPerson& person)
{
    if (person.firstName.empty() && person.lastName.empty())
    {
        return "No Name";
    }
    if (person.firstName.empty() || person.lastName.empty())
    {
        return person.firstName + person.lastName;
    }
    return person.firstName + " " + person.lastName;
}

void TableViewController::viewDidLoad()
{
    m_tableData.resize(m_listOfItems.size());
    std::iota(m_tableData.begin(), m_tableData.end(), 0);
    m_selectedItems.clear();
    m_listOfItemsBySections.assign(SECTION_COUNT, {});
    // The list is sorted, so each letter's entries follow the previous letter's: the scan of a
    // letter starts where the previous letters' entries end.
    std::size_t start = 0;
    for (int letter = 0; letter < SECTION_COUNT - 1; ++letter)
    {
        const char lower = static_cast<char>('a' + letter);
        std::vector<int>& section = m_listOfItemsBySections[static_cast<std::size_t>(letter)];
        for (std::size_t i = start; i < m_listOfItems.size(); ++i)
        {
            const std::string name = FoldForSearch(EntryName(m_listOfItems[i]));
            if (!name.empty() && name[0] == lower)
            {
                section.push_back(static_cast<int>(i));
            }
        }
        start += section.size();
    }
    for (std::size_t i = start; i < m_listOfItems.size(); ++i)
    {
        m_listOfItemsBySections.back().push_back(static_cast<int>(i));
    }
    m_letUserSelectRow = true;
    m_searching = false;
}

int TableViewController::numberOfSectionsInTableView() const
{
    return m_searching ? 1 : SECTION_COUNT;
}

int TableViewController::numberOfRowsInSection(int section) const
{
    if (m_searching)
    {
        return section == 0 ? static_cast<int>(m_tableData.size()) : 0;
    }
    if (section < 0 || section >= static_cast<int>(m_listOfItemsBySections.size()))
    {
        return 0;
    }
    return static_cast<int>(m_listOfItemsBySections[static_cast<std::size_t>(section)].size());
}

std::string TableViewController::titleForHeaderInSection(int section) const
{
    if (m_searching || section < 0 || section >= SECTION_COUNT)
    {
        return "";
    }
    return std::string(1, ALPHABET[section]);
}

std::vector<std::string> TableViewController::sectionIndexTitles() const
{
    std::vector<std::string> titles;
    for (int section = 0; !m_searching && section < SECTION_COUNT; ++section)
    {
        titles.push_back(titleForHeaderInSection(section));
    }
    return titles;
}

int TableViewController::EntryAt(int section, int row) const
{
    if (row < 0 || row >= numberOfRowsInSection(section))
    {
        return -1;
    }
    const std::vector<int>& rows =
        m_searching ? m_tableData : m_listOfItemsBySections[static_cast<std::size_t>(section)];
    return rows[static_cast<std::size_t>(row)];
}

TableViewController::Cell TableViewController::cellForRow(int section, int row) const
{
    Cell cell;
    const int entry = EntryAt(section, row);
    if (entry < 0)
    {
        return cell;
    }
    const AddressBookPerson& person = m_listOfItems[static_cast<std::size_t>(entry)];
    cell.name = EntryName(person);
    if (m_cellDetailField == 1 && !person.emails.empty())
    {
        cell.detail = person.emails.front();
    }
    else if (m_cellDetailField == 2 && !person.phones.empty())
    {
        cell.detail = person.phones.front();
    }
    cell.checked =
        std::find(m_selectedItems.begin(), m_selectedItems.end(), entry) != m_selectedItems.end();
    return cell;
}

void TableViewController::didSelectRow(int section, int row)
{
    const int entry = EntryAt(section, row);
    if (entry < 0 || !m_letUserSelectRow)
    {
        return;
    }
    const auto found = std::find(m_selectedItems.begin(), m_selectedItems.end(), entry);
    if (found != m_selectedItems.end())
    {
        m_selectedItems.erase(found);
    }
    else
    {
        m_selectedItems.push_back(entry);
    }
}

void TableViewController::searchBarTextDidBeginEditing()
{
    m_searching = true;
    m_letUserSelectRow = false;
    m_scrollEnabled = false;
    m_overlayShown = true;
}

void TableViewController::searchBarTextDidChange(std::string_view text)
{
    m_tableData.clear();
    if (text.empty())
    {
        m_overlayShown = true;
        m_searching = false;
        m_letUserSelectRow = false;
        m_scrollEnabled = false;
        m_tableData.resize(m_listOfItems.size());
        std::iota(m_tableData.begin(), m_tableData.end(), 0);
        return;
    }
    m_searching = true;
    m_letUserSelectRow = true;
    m_scrollEnabled = true;
    m_overlayShown = false;
    const std::string wanted = FoldForSearch(text);
    for (std::size_t i = 0; i < m_listOfItems.size(); ++i)
    {
        if (FoldForSearch(EntryName(m_listOfItems[i])).find(wanted) != std::string::npos)
        {
            m_tableData.push_back(static_cast<int>(i));
        }
    }
}

void TableViewController::searchBarCancelButtonClicked()
{
    m_searching = false;
    m_letUserSelectRow = true;
    m_scrollEnabled = true;
    m_tableData.resize(m_listOfItems.size());
    std::iota(m_tableData.begin(), m_tableData.end(), 0);
    m_overlayShown = false;
}

void TableViewController::searchBarTextDidEndEditing()
{
    m_searching = false;
    m_overlayShown = false;
}
