#include "Orbnet/OrbnetRequestText.h"

#include "Orbnet/OrbnetPort.h"

#include <cstring>

OrbnetRequestText::OrbnetRequestText(int functionId, int qgi, std::size_t maxBytes)
    : m_functionId(functionId), m_maxBytes(maxBytes)
{
    m_text.reserve(maxBytes);
    AddInt("f", functionId);
    AddInt("i", qgi);
}

void OrbnetRequestText::AddInt(const char* key, int value)
{
    Append(key, std::to_string(value));
}

void OrbnetRequestText::AddText(const char* key, const char* value)
{
    if (value == nullptr || std::strpbrk(value, "|^") != nullptr)
    {
        // The value itself stays out of the log: it may be a password.
        OB_DEBUG_OUT("[Orbnet] request %d refused: field %s is missing or holds a separator \n",
                     m_functionId, key);
        m_refused = true;
        return;
    }
    Append(key, value);
}

void OrbnetRequestText::Append(const char* key, std::string_view value)
{
    if (m_refused)
    {
        return;
    }
    const std::size_t keyLength = std::strlen(key);
    if (m_text.size() + keyLength + value.size() + 2 > m_maxBytes)
    {
        OB_DEBUG_OUT("[Orbnet] request %d refused: longer than %d bytes \n", m_functionId,
                     static_cast<int>(m_maxBytes));
        m_refused = true;
        return;
    }
    m_text.append(key, keyLength);
    m_text += '|';
    m_text += value;
    m_text += '|';
}

void OrbnetRequestText::Wipe()
{
    OB_API_WIPE(m_text);
}
