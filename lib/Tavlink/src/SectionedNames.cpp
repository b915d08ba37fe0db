#include "Tavlink/SectionedNames.h"

#include <numeric>

namespace
{

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#";
/// The base letters of U+00C0 to U+00FF and U+0100 to U+017F ('*' and '/' stand for the signs).
constexpr std::string_view LATIN1_BASES =
    "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view LATIN_EXTENDED_A_BASES =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSs"
    "SsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

}  // namespace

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

std::string DropLastUtf8Character(std::string_view text)
{
    std::size_t end = text.size();
    // The continuation bytes go with their lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[--end]) & 0xC0) == 0x80)
    {
    }
    return std::string(text.substr(0, end));
}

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

void SectionedNames::Build(const std::vector<std::string>& names)
{
    m_folded.clear();
    for (const std::string& name : names)
    {
        m_folded.push_back(FoldForSearch(name));
    }
    m_sections.assign(SECTION_COUNT, {});
    // Each name goes to the section of its first letter, so a name that sorts apart from its
    // letter (after a leading digit, say) still lands there; "#" takes the others.
    for (std::size_t i = 0; i < m_folded.size(); ++i)
    {
        const char first = m_folded[i].empty() ? '\0' : m_folded[i][0];
        const int section = first >= 'a' && first <= 'z' ? first - 'a' : SECTION_COUNT - 1;
        m_sections[static_cast<std::size_t>(section)].push_back(static_cast<int>(i));
    }
    ShowAll();
    m_letUserSelectRow = true;
    m_searching = false;
}

void SectionedNames::ShowAll()
{
    m_tableData.resize(m_folded.size());
    std::iota(m_tableData.begin(), m_tableData.end(), 0);
}

int SectionedNames::numberOfSections() const
{
    return m_searching ? 1 : SECTION_COUNT;
}

int SectionedNames::numberOfRows(int section) const
{
    if (m_searching)
    {
        return section == 0 ? static_cast<int>(m_tableData.size()) : 0;
    }
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
    {
        return 0;
    }
    return static_cast<int>(m_sections[static_cast<std::size_t>(section)].size());
}

std::string SectionedNames::titleForHeaderInSection(int section) const
{
    if (m_searching || section < 0 || section >= SECTION_COUNT)
    {
        return "";
    }
    return std::string(1, ALPHABET[section]);
}

std::vector<std::string> SectionedNames::sectionIndexTitles() const
{
    std::vector<std::string> titles;
    for (int section = 0; !m_searching && section < SECTION_COUNT; ++section)
    {
        titles.push_back(titleForHeaderInSection(section));
    }
    return titles;
}

int SectionedNames::EntryAt(int section, int row) const
{
    if (row < 0 || row >= numberOfRows(section))
    {
        return -1;
    }
    const std::vector<int>& rows =
        m_searching ? m_tableData : m_sections[static_cast<std::size_t>(section)];
    return rows[static_cast<std::size_t>(row)];
}

void SectionedNames::searchBarTextDidBeginEditing()
{
    m_searching = true;
    m_letUserSelectRow = false;
    m_scrollEnabled = false;
    m_overlayShown = true;
}

void SectionedNames::searchBarTextDidChange(std::string_view text)
{
    m_tableData.clear();
    if (text.empty())
    {
        m_overlayShown = true;
        m_searching = false;
        m_letUserSelectRow = false;
        m_scrollEnabled = false;
        ShowAll();
        return;
    }
    m_searching = true;
    m_letUserSelectRow = true;
    m_scrollEnabled = true;
    m_overlayShown = false;
    const std::string wanted = FoldForSearch(text);
    for (std::size_t i = 0; i < m_folded.size(); ++i)
    {
        if (m_folded[i].find(wanted) != std::string::npos)
        {
            m_tableData.push_back(static_cast<int>(i));
        }
    }
}

void SectionedNames::searchBarCancelButtonClicked()
{
    m_searching = false;
    m_letUserSelectRow = true;
    m_scrollEnabled = true;
    ShowAll();
    m_overlayShown = false;
}

void SectionedNames::searchBarTextDidEndEditing()
{
    m_searching = false;
    m_overlayShown = false;
}
