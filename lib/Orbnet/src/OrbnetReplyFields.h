#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// A reply body split once into its separator-delimited fields, so a list of any length is read
/// in one pass and never past the body's end. A missing field reads as empty text or 0.
class OrbnetReplyFields
{
public:
    /// The field of a list's first record.
    static constexpr std::size_t LIST_FIRST_RECORD = 3;

    /// Splits body at every separator; the text after the last separator is the last field.
    OrbnetReplyFields(std::string_view body, char separator);

    /// The number of fields present.
    [[nodiscard]] std::size_t Count() const { return m_fields.size(); }
    /// The number of separators in the body.
    [[nodiscard]] std::size_t Separators() const { return m_fields.size() - 1; }
    /// The number of fields from first on, without the empty one after a closing separator.
    [[nodiscard]] std::size_t CountFrom(std::size_t first) const;
    /// The count of a list "ignored|count|ignored|record|…": false when it is negative or more
    /// than the records present, so a reply never makes the reader go past its end.
    [[nodiscard]] bool ListCount(int& count) const;
    /// Field index, empty when missing.
    [[nodiscard]] std::string_view Text(std::size_t index) const;
    /// Field index cut to at most maxChars characters.
    [[nodiscard]] std::string Text(std::size_t index, std::size_t maxChars) const;
    /// Field index into out when it holds at most maxChars characters; false (out emptied) for
    /// a longer one, which the caller refuses rather than cuts.
    [[nodiscard]] bool Copy(std::size_t index, std::size_t maxChars, std::string& out) const;
    /// The decimal value of field index's leading sign and digits; 0 when it holds none.
    [[nodiscard]] int Int(std::size_t index) const;
    /// The leading decimal number of the field as a real number; 0 when it holds none.
    [[nodiscard]] double Real(std::size_t index) const;

private:
    std::vector<std::string_view> m_fields;
};
