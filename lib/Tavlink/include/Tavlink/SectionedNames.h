#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The code point at text[at] (at inside text) and its length in bytes; a broken sequence reads
/// as its first byte alone.
[[nodiscard]] std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at);
/// text without its last UTF-8 character (a Backspace in a field); "" stays "".
[[nodiscard]] std::string DropLastUtf8Character(std::string_view text);

/// text lower-cased with the accents of Latin letters removed, for comparing names.
[[nodiscard]] std::string FoldForSearch(std::string_view text);

/// The alphabetical sections and the search of a list of names, shared by the portal's lists:
/// 27 sections "A" to "Z" and "#" while not searching, one untitled section of the names that
/// contain the search text while searching, and the grey veil over the list while a search is
/// typed. Entries are indexes into the names. Main thread only.
class SectionedNames
{
public:
    static constexpr int SECTION_COUNT = 27;

    /// Builds the sections of names (sorted by name): each name in its first letter's section
    /// (accents removed), the others in "#", in list order. Searching off, rows selectable.
    void Build(const std::vector<std::string>& names);

    [[nodiscard]] int numberOfSections() const;
    [[nodiscard]] int numberOfRows(int section) const;
    /// "A" to "Z" and "#"; "" while searching.
    [[nodiscard]] std::string titleForHeaderInSection(int section) const;
    /// The alphabet; empty while searching.
    [[nodiscard]] std::vector<std::string> sectionIndexTitles() const;
    /// The entry of a row; -1 outside the table.
    [[nodiscard]] int EntryAt(int section, int row) const;

    void searchBarTextDidBeginEditing();
    void searchBarTextDidChange(std::string_view text);
    void searchBarTextDidEndEditing();
    /// Also a touch on the veil: the search ends and every name shows again.
    void searchBarCancelButtonClicked();

    [[nodiscard]] bool searching() const { return m_searching; }
    [[nodiscard]] bool letUserSelectRow() const { return m_letUserSelectRow; }
    [[nodiscard]] bool overlayShown() const { return m_overlayShown; }
    [[nodiscard]] bool scrollEnabled() const { return m_scrollEnabled; }

private:
    void ShowAll();

    std::vector<std::string> m_folded;
    std::vector<std::vector<int>> m_sections;
    std::vector<int> m_tableData;
    bool m_searching = false;
    bool m_letUserSelectRow = true;
    bool m_scrollEnabled = true;
    bool m_overlayShown = false;
};
