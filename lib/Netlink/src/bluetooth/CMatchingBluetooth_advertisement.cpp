// Rooms in display names: "host|m=<server id>|i_<k>=<value>...|b_<b>=<text>...|". A display
// name comes from any device nearby, so every field is found by its key and read only up to
// the next '|'; a number is read as atoi would, but from a bounded text, and a text that does
// not fit its attribute is refused.
#include "Netlink/CMatchingBluetooth.h"
#include "Netlink/CNetLog.h"

#include <climits>
#include <cstdlib>

namespace
{

constexpr std::size_t MAX_HOST_NAME_BYTES = 255;
constexpr int FIRST_INT_ATTRIBUTE = 1;
constexpr int LAST_INT_ATTRIBUTE = 7;
constexpr int ADVERTISED_BIN_ATTRIBUTES[] = {3, 4};

/// The text after key up to the next '|': false when the key is absent, nothing follows it,
/// no '|' ends the value or the value is empty.
bool FindValue(const std::string& name, const std::string& key, std::string& value)
{
    const std::size_t at = name.find(key);
    if (at == std::string::npos)
    {
        return false;
    }
    const std::size_t start = at + key.size();
    const std::size_t end = name.find('|', start);
    if (end == std::string::npos || end == start)
    {
        return false;
    }
    value = name.substr(start, end - start);
    return true;
}

/// The number a value text starts with, as atoi reads it; false (logged) for a text longer
/// than the buffer such values are read through.
bool ReadNumber(const std::string& text, const std::string& key, int& number)
{
    if (text.size() > CMatchingBluetooth::MAX_NUMBER_TEXT_BYTES)
    {
        CNetLog::Warning("Bluetooth matching: the value of \"%s\" has %zu characters; refused",
                         key.c_str(), text.size());
        return false;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    number = static_cast<int>(value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value));
    return true;
}

std::string IntKey(int attribute)
{
    return "|i_" + std::to_string(attribute) + "=";
}

std::string BinKey(int attribute)
{
    return "|b_" + std::to_string(attribute) + "=";
}

}  // namespace

tMatchingPeer CMatchingBluetooth::ParseBluetoothDeviceName(const std::string& name)
{
    tMatchingPeer record;
    record.memberCount = 1;
    const std::size_t bar = name.find('|');
    if (bar != std::string::npos && bar >= 1 && bar <= MAX_HOST_NAME_BYTES)
    {
        record.hostName = name.substr(0, bar);
    }
    std::string value;
    if (name.find("|m=") == std::string::npos)
    {
        return record;
    }
    if (FindValue(name, "|m=", value))
    {
        static_cast<void>(ReadNumber(value, "|m=", record.serverMemberId));
    }
    for (int k = FIRST_INT_ATTRIBUTE; k <= LAST_INT_ATTRIBUTE; ++k)
    {
        int number = 0;
        if (FindValue(name, IntKey(k), value) && ReadNumber(value, IntKey(k), number))
        {
            record.attributes.SetAttributeInt(k, number);
        }
    }
    for (const int b : ADVERTISED_BIN_ATTRIBUTES)
    {
        if (!FindValue(name, BinKey(b), value))
        {
            continue;
        }
        if (value.size() + 1 > CRoomAttributes::GetMaxBufferSize(b))
        {
            CNetLog::Warning("Bluetooth matching: the value of \"%s\" has %zu bytes; refused",
                             BinKey(b).c_str(), value.size());
            continue;
        }
        record.attributes.SetAttributeBin(b, value.c_str(),
                                          static_cast<unsigned>(value.size() + 1));
    }
    return record;
}

std::string CMatchingBluetooth::GenerateBluetoothDeviceName(const tMatchingPeer& record)
{
    std::string name = record.hostName + "|m=" + std::to_string(record.serverMemberId);
    const CRoomAttributes& attributes = record.attributes;
    for (int k = FIRST_INT_ATTRIBUTE; k <= LAST_INT_ATTRIBUTE; ++k)
    {
        if (attributes.IsAttibuteActive(static_cast<tROOM_ATTRIBUTES_INT>(k)))
        {
            name += IntKey(k) + std::to_string(attributes.GetAttributeInt(k));
        }
    }
    for (const int b : ADVERTISED_BIN_ATTRIBUTES)
    {
        if (!attributes.IsAttibuteActive(static_cast<tROOM_ATTRIBUTES_BIN>(b)))
        {
            continue;
        }
        char bytes[256] = {};
        const unsigned length = attributes.GetAttributeBin(b, bytes, sizeof(bytes));
        std::size_t text = 0;
        while (text < length && bytes[text] != '\0')
        {
            ++text;
        }
        name += BinKey(b) + std::string(bytes, text);
    }
    return name + "|";
}
