#include "Tavlink/BadgeNumber.h"

std::string BadgeNumber::imageName() const
{
    if (m_count <= 0)
    {
        return "";
    }
    const char* width = m_count < 10 ? "1" : m_count < 100 ? "2" : "3";
    return std::string("badge") + width + (m_bRed ? "" : "_blue") + ".png";
}

std::string BadgeNumber::text() const
{
    return m_count <= 0 ? std::string() : std::to_string(m_count);
}
