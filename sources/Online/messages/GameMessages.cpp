#include "Online/messages/GameMessages.h"

namespace
{

struct MessageType
{
    const char* name;
    CMessage::Factory factory;
};

// The position in this table is the message's wire type id: never reorder it.
constexpr MessageType GAME_MESSAGES[] = {
    {"CMsgStartGame", &GetNewInstance<CMsgStartGame>},
    {"CMsgControllerAction", &GetNewInstance<CMsgControllerAction>},
    {"CMsgAttackResult", &GetNewInstance<CMsgAttackResult>},
    {"CMsgRaisedEvent", &GetNewInstance<CMsgRaisedEvent>},
    {"CMsgMenuReady", &GetNewInstance<CMsgMenuReady>},
    {"CMsgScriptCmd", &GetNewInstance<CMsgScriptCmd>},
    {"CMsgInitialSetup", &GetNewInstance<CMsgInitialSetup>},
    {"CMsgQuestsSync", &GetNewInstance<CMsgQuestsSync>},
    {"CMsgDropLoot", &GetNewInstance<CMsgDropLoot>},
    {"CMsgIsHost", &GetNewInstance<CMsgIsHost>},
    {"CMsgSpawnObject", &GetNewInstance<CMsgSpawnObject>},
    {"CMsgGlobalDeath", &GetNewInstance<CMsgGlobalDeath>},
    {"CMsgAskResendAttributes", &GetNewInstance<CMsgAskResendAttributes>},
};

}  // namespace

bool RegisterGameMessages()
{
    bool allInPlace = true;
    CMessage::InitializeMessageRegistration();
    int expectedId = 0;
    for (const MessageType& type : GAME_MESSAGES)
    {
        allInPlace =
            CMessage::RegisterMessageType(type.name, type.factory) == expectedId && allInPlace;
        ++expectedId;
    }
    CMessage::TerminateMessageRegistration();
    return allInPlace;
}
