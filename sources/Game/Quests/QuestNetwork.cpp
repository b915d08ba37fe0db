#include "Game/Quests/QuestNetwork.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/GameObject.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Quests/QuestSupport.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "ferrix/os/Printer.h"

namespace
{

int NetworkIdOf(const GameObject* object)
{
    const ObjectManager* objects = Singleton<Application>::s_inst.m_objectManager;
    if (object == nullptr || objects == nullptr)
    {
        return -1;
    }
    return objects->GetNetworkIdByObjectBase(object);
}

/// The object of networkId; null for -1. found is false for an id not known here.
GameObject* ObjectOf(int networkId, bool& found)
{
    found = true;
    if (networkId == -1)
    {
        return nullptr;
    }
    const ObjectManager* objects = Singleton<Application>::s_inst.m_objectManager;
    GameObject* object =
        objects != nullptr
            ? static_cast<GameObject*>(objects->GetObjectHandleByNetworkId(networkId))
            : nullptr;
    found = object != nullptr;
    return object;
}

void Drop(const tMsgRaisedEventData& data, const char* reason)
{
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "quests: CMsgRaisedEvent (event %d, object %d, count %d) dropped: %s",
                              static_cast<int>(data.eventId), static_cast<int>(data.object),
                              static_cast<int>(data.count), reason);
}

}  // namespace

void QuestEvent::FillNetworkMsg(tMsgRaisedEventData& data) const
{
    data.eventId = getEventID();
    data.object = NetworkIdOf(m_object);
    data.moduleId = m_moduleId;
    data.count = m_count;
    data.subject = m_subject;
}

void QE_MoveInZone::FillNetworkMsg(tMsgRaisedEventData& data) const
{
    QuestEvent::FillNetworkMsg(data);
    data.subject = m_zone != nullptr ? NetworkIdOf(m_zone) : 0;
}

namespace QuestNetwork
{

bool SendRaisedEvent(const QuestEvent& event)
{
    if (!QuestSupport::IsOnlineGame() || !CMessaging::IsInitialized())
    {
        return false;
    }
    auto message = NewGameMessage<CMsgRaisedEvent>("CMsgRaisedEvent");
    if (message == nullptr)
    {
        return false;
    }
    event.FillNetworkMsg(message->m_data);
    CMessaging::Get()->SendMsg(message.release());
    return true;
}

bool RaiseEventFromNetwork(const tMsgRaisedEventData& data)
{
    Level* level = QuestSupport::RunningLevel();
    if (level == nullptr)
    {
        Drop(data, "no running level");
        return false;
    }
    if (data.eventId < 0 || data.eventId >= QuestEvent::QE_COUNT ||
        data.eventId == QuestEvent::QE_AUTOMATIC)
    {
        Drop(data, "no such quest event");
        return false;
    }
    if (data.count < 0)
    {
        Drop(data, "negative count");
        return false;
    }
    bool found = false;
    GameObject* object = ObjectOf(data.object, found);
    if (!found)
    {
        Drop(data, "unknown object");
        return false;
    }
    if (data.eventId == QuestEvent::QE_MOVE_IN_ZONE)
    {
        GameObject* zone = data.subject != 0 ? ObjectOf(data.subject, found) : nullptr;
        if (zone == nullptr)
        {
            Drop(data, "unknown zone");
            return false;
        }
        QE_MoveInZone event(object, data.moduleId, zone);
        event.m_fromNetwork = true;
        event.m_count = data.count;
        level->RaiseAsync(event);
        return true;
    }
    QuestEvent event(data.eventId, object,
                     data.eventId == QuestEvent::QE_GATHER_LOOT ? -1 : data.moduleId, data.subject);
    event.m_fromNetwork = true;
    event.m_count = data.count;
    level->RaiseAsync(event);
    return true;
}

void ProcessRaisedEvents()
{
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    if (messaging == nullptr)
    {
        return;
    }
    while (CMessage* message = messaging->GetMessageFromQueue("CMsgRaisedEvent"))
    {
        const auto* raised = static_cast<CMsgRaisedEvent*>(message);
        if (!raised->IsFromMe())
        {
            (void)RaiseEventFromNetwork(raised->m_data);
        }
        message->done = true;
    }
}

}  // namespace QuestNetwork
