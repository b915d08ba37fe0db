#pragma once

#include <cstddef>
#include <string>

/// The system text field of the game view: the text the player types while the keyboard is up.
/// Its storage is reserved once and wiped, not just emptied, whenever the text is replaced or
/// cleared, so a password typed into it leaves no copy behind. Main thread only.
class TextField
{
public:
    /// The most bytes the field holds; longer input is cut on a character boundary.
    static constexpr std::size_t CAPACITY_BYTES = 1024;

    TextField();
    /// Wipes the text.
    ~TextField();
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;

    [[nodiscard]] const std::string& text() const { return m_text; }
    /// Replaces the text (null empties it).
    void setText(const char* utf8);
    /// Appends typed text at the end.
    void insertText(const char* utf8);
    /// Removes the last character.
    void deleteBackward();
    /// Keeps the first maxChars characters.
    void cutToCharacters(std::size_t maxChars);
    /// Removes white space and line ends from both ends.
    void trimBlanks();
    /// Wipes and empties the text.
    void clear();

    /// Opens the keyboard on this field; with clearsOnBeginEditing the text is wiped first.
    void becomeFirstResponder();
    void resignFirstResponder();
    [[nodiscard]] bool isFirstResponder() const { return m_firstResponder; }

    bool m_clearsOnBeginEditing = false;
    bool m_enablesReturnKeyAutomatically = false;

private:
    std::string m_text;
    bool m_firstResponder = false;
};
