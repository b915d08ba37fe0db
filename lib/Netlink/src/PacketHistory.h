#pragma once

#include <utility>

/// Moves the entry of a packet out of a history kept per member and per packet sequence (a
/// map of maps) and erases it; false, entry untouched, when there is none.
template <typename History, typename Entry>
bool TakePacketHistory(History& history, int memberId, int sequence, Entry& entry)
{
    const auto member = history.find(memberId);
    if (member == history.end())
    {
        return false;
    }
    const auto packet = member->second.find(sequence);
    if (packet == member->second.end())
    {
        return false;
    }
    entry = std::move(packet->second);
    member->second.erase(packet);
    return true;
}
