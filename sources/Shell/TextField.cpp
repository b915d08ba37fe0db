#include "Shell/TextField.h"

#include "Utils/Utf8Text.h"

#include <cstring>

TextField::TextField()
{
    // One allocation for the field's life: the text never moves, so a wipe reaches every copy.
    m_text.reserve(CAPACITY_BYTES);
}

TextField::~TextField()
{
    clear();
}

void TextField::clear()
{
    SecureZero(m_text.data(), m_text.size());
    m_text.clear();
}

void TextField::setText(const char* utf8)
{
    clear();
    insertText(utf8);
}

void TextField::insertText(const char* utf8)
{
    if (utf8 == nullptr)
    {
        return;
    }
    const std::size_t room = CAPACITY_BYTES - m_text.size();
    const std::size_t length = std::strlen(utf8);
    m_text.append(utf8, Utf8PrefixBytes(utf8, length, room));
}

void TextField::deleteBackward()
{
    std::size_t end = m_text.size();
    while (end > 0 && (static_cast<unsigned char>(m_text[end - 1]) & 0xC0) == 0x80)
    {
        --end;
    }
    end = end > 0 ? end - 1 : 0;
    SecureZero(m_text.data() + end, m_text.size() - end);
    m_text.resize(end);
}

void TextField::cutToCharacters(std::size_t maxChars)
{
    const std::size_t kept = Utf8PrefixOfChars(m_text.data(), m_text.size(), maxChars);
    SecureZero(m_text.data() + kept, m_text.size() - kept);
    m_text.resize(kept);
}

void TextField::trimBlanks()
{
    constexpr const char* BLANKS = " \t\r\n\v\f";
    const std::size_t first = m_text.find_first_not_of(BLANKS);
    if (first == std::string::npos)
    {
        clear();
        return;
    }
    const std::size_t size = m_text.size();
    const std::size_t length = m_text.find_last_not_of(BLANKS) - first + 1;
    // Shift within the same storage, then wipe what is left behind the trimmed text.
    std::memmove(m_text.data(), m_text.data() + first, length);
    SecureZero(m_text.data() + length, size - length);
    m_text.resize(length);
}

void TextField::becomeFirstResponder()
{
    if (m_clearsOnBeginEditing)
    {
        clear();
    }
    m_firstResponder = true;
}

void TextField::resignFirstResponder()
{
    m_firstResponder = false;
}
