#include "Tavlink/TableViewController.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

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

std::vector<AddressBookPerson> PeopleWithDetail(const std::vector<AddressBookPerson>& addressBook,
                                                int detailField)
{
    std::vector<AddressBookPerson> people;
    for (const AddressBookPerson& person : addressBook)
    {
        const std::vector<std::string>& details =
            detailField == TableViewController::DETAIL_PHONE ? person.phones : person.emails;
        if (!details.empty())
        {
            people.push_back(person);
        }
    }
    return people;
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
    std::vector<std::string> names;
    for (const AddressBookPerson& person : m_listOfItems)
    {
        names.push_back(EntryName(person));
    }
    m_sections.Build(names);
    m_selectedItems.clear();
}

TableViewController::Cell TableViewController::cellForRow(int section, int row) const
{
    Cell cell;
    const int entry = m_sections.EntryAt(section, row);
    if (entry < 0)
    {
        return cell;
    }
    const AddressBookPerson& person = m_listOfItems[static_cast<std::size_t>(entry)];
    cell.name = EntryName(person);
    if (m_cellDetailField == DETAIL_MAIL && !person.emails.empty())
    {
        cell.detail = person.emails.front();
    }
    else if (m_cellDetailField == DETAIL_PHONE && !person.phones.empty())
    {
        cell.detail = person.phones.front();
    }
    cell.checked =
        std::find(m_selectedItems.begin(), m_selectedItems.end(), entry) != m_selectedItems.end();
    return cell;
}

void TableViewController::didSelectRow(int section, int row)
{
    const int entry = m_sections.EntryAt(section, row);
    if (entry < 0 || !m_sections.letUserSelectRow())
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
