#pragma once

#include <cstdint>

class CMsgRaisedEvent;
class QuestEvent;
struct tMsgRaisedEventData;

/// Quest events between the players of an online game: a counted event goes out as
/// "CMsgRaisedEvent" and comes back on the other devices as the same event with the sender's
/// count. A received message is outside input and is checked before it reaches the objectives.
namespace QuestNetwork
{

/// In an online game with the networking library started: sends the event; true when sent.
bool SendRaisedEvent(const QuestEvent& event);
/// Raises the event a message describes on the running level. False, raising nothing (logged),
/// without a level, for an id that is no quest event, a negative count, or an object or zone
/// the network id does not name here.
[[nodiscard]] bool RaiseEventFromNetwork(const tMsgRaisedEventData& data);
/// Raises every "CMsgRaisedEvent" received from another member; once a frame.
void ProcessRaisedEvents();

}  // namespace QuestNetwork
