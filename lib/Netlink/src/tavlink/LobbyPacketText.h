#pragma once

#include "Netlink/CMatchingTavlinkLobbyObserver.h"

#include "Orbnet/DataPacket.h"

#include <memory>
#include <string>

/// A short-length string of a lobby message as text; empty when it is absent or empty. ok is
/// cleared when the message is cut short or the length is negative.
inline std::string ReadLobbyText(DataPacket& packet, bool& ok)
{
    std::unique_ptr<char[]> text;
    std::int16_t length = 0;
    if (!packet.getShortLenString(text, length))
    {
        ok = ok && length == 0;
        return {};
    }
    return std::string(text.get(), static_cast<std::size_t>(length));
}

/// A member name as kept: its first MAX_NAME_CHARS characters.
inline std::string CutMemberName(std::string name)
{
    if (name.size() > CMatchingTavlinkLobbyObserver::MAX_NAME_CHARS)
    {
        name.resize(CMatchingTavlinkLobbyObserver::MAX_NAME_CHARS);
    }
    return name;
}
