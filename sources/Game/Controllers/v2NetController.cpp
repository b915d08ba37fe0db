#include "Game/Controllers/v2NetController.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2Controllable.h"
#include "Game/Objects/Characters/Character.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

// The payload's sender byte only says which character a command is for; whether the member the
// message came from (the messaging layer takes it from the connection) may drive that character
// is the object manager's call, the same one that admits the character's replicated records.
// Every waiting command is replayed in the frame it arrives, so the queue never backs up.

namespace
{

constexpr char MESSAGE_TYPE[] = "CMsgControllerAction";

const CMsgControllerAction::ActionRecord& RecordOf(const CMessage& message)
{
    return static_cast<const CMsgControllerAction&>(message).m_record;
}

/// The object with a network id from the network, or null; ids below 1 name nothing.
GameObject* ObjectByNetworkId(int networkId)
{
    ObjectManager* manager = ObjectManager::GetInstance();
    if (manager == nullptr || networkId < 1)
    {
        return nullptr;
    }
    return manager->GetObjectHandleByNetworkId(networkId);
}

}  // namespace

void v2NetController::Update()
{
    Character* character = GetCharacter();
    CMessaging* messaging = CMessaging::Get();
    if (!GetOnline()->m_isOnlineGame || character == nullptr || messaging == nullptr)
    {
        return;
    }
    CMessage* message = messaging->GetMessageFromQueue(MESSAGE_TYPE, nullptr);
    while (message != nullptr)
    {
        CMessage* next = messaging->GetMessageFromQueue(MESSAGE_TYPE, message);
        if (message->IsFromMe())
        {
            // The own report that loopback delivers; the local character already acted.
            message->done = true;
        }
        else if (RecordOf(*message).sender == (character->m_networkId & 0xFF))
        {
            (void)Replay(*message);
            message->done = true;
        }
        else if (!IsForAnotherReplayer(*message))
        {
            message->done = true;
        }
        message = next;
    }
}

bool v2NetController::IsForAnotherReplayer(const CMessage& message) const
{
    const GameObject* named = ObjectByNetworkId(RecordOf(message).sender);
    if (named == nullptr || !named->IsCharacter() || !named->IsPlayer())
    {
        return false;
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    return players == nullptr || !players->IsLocalPlayer(static_cast<const Character*>(named));
}

bool v2NetController::Replay(const CMessage& message)
{
    Character* character = GetCharacter();
    ObjectManager* manager = ObjectManager::GetInstance();
    const CMsgControllerAction::ActionRecord& record = RecordOf(message);
    if (manager == nullptr || !manager->AcceptsUpdate(character, message.senderMemberId))
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "CMsgControllerAction: member %d does not drive %s; action %u "
                                  "dropped",
                                  message.senderMemberId, character->GetName().c_str(),
                                  record.type);
        return false;
    }
    v2Controllable* controllable = GetControllable();
    switch (record.type)
    {
        case CMsgControllerAction::ACTION_ATTACK:
            controllable->Ctrl_Attack(ObjectByNetworkId(record.parameter));
            return true;
        case CMsgControllerAction::ACTION_BEGIN_SKILL:
            controllable->Ctrl_BeginSkill(record.parameter);
            return true;
        case CMsgControllerAction::ACTION_END_SKILL:
            controllable->Ctrl_EndSkill(record.parameter);
            return true;
        case CMsgControllerAction::ACTION_BEGIN_SPELL:
            if (record.parameter >= FAERY_KINDS)
            {
                break;
            }
            character->SG_SetCurrentFaerie(record.parameter, -1);
            controllable->Ctrl_BeginCast(true);
            return true;
        case CMsgControllerAction::ACTION_END_SPELL:
            controllable->Ctrl_EndCast(true);
            return true;
        case CMsgControllerAction::ACTION_USE_OOI:
            if (GameObject* object = ObjectByNetworkId(record.parameter))
            {
                controllable->Ctrl_UseOOI(object);
            }
            return true;
        default:
            break;
    }
    ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                              "CMsgControllerAction from member %d: type %u, parameter %u is not "
                              "an action; dropped",
                              message.senderMemberId, record.type, record.parameter);
    return false;
}
