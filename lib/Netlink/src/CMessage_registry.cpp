// The registry of message types: names, wire type ids and factories.
#include "Netlink/CMessage.h"

#include <cstdio>
#include <cstring>

namespace
{

// Plain zero-initialised tables: registration runs from static initialisers of other units,
// so the registry must be usable before any constructor of this unit has run.
char s_typeNames[CMessage::MAX_TYPES][CMessage::MAX_NAME_LENGTH + 1];
CMessage::Factory s_factories[CMessage::MAX_TYPES];
bool s_isRegistrationInitialized;
bool s_isRegistrationTerminated;

bool NameMatches(int index, const char* name)
{
    return std::strncmp(s_typeNames[index], name, CMessage::MAX_NAME_LENGTH) == 0;
}

}  // namespace

int CMessage::InitializeMessageRegistration()
{
    if (!s_isRegistrationInitialized)
    {
        s_isRegistrationInitialized = true;
        std::memset(s_typeNames, 0, sizeof(s_typeNames));
        std::memset(s_factories, 0, sizeof(s_factories));
    }
    return 0;
}

int CMessage::RegisterMessageType(const char* name, Factory factory)
{
    if (s_isRegistrationTerminated || name == nullptr || name[0] == '\0')
    {
        return -1;
    }
    for (int index = 0; index < MAX_TYPES; ++index)
    {
        if (s_typeNames[index][0] == '\0')
        {
            std::strncpy(s_typeNames[index], name, MAX_NAME_LENGTH);
            s_factories[index] = factory;
            return index;
        }
        if (NameMatches(index, name))
        {
            s_factories[index] = factory;
            return index;
        }
    }
    std::fprintf(stderr, "CMessage: no free message type for \"%s\"\n", name);
    return -1;
}

int CMessage::TerminateMessageRegistration()
{
    // Every unit runs its own pass; closing here would refuse the passes that follow.
    s_isRegistrationTerminated = false;
    return 0;
}

const char* CMessage::FindTypeName(int typeId)
{
    const bool named = typeId >= 0 && typeId < MAX_TYPES && s_typeNames[typeId][0] != '\0';
    return named ? s_typeNames[typeId] : nullptr;
}

int CMessage::FindTypeId(const char* name)
{
    if (name == nullptr || name[0] == '\0')
    {
        return -1;
    }
    for (int index = 0; index < MAX_TYPES && s_typeNames[index][0] != '\0'; ++index)
    {
        if (NameMatches(index, name))
        {
            return index;
        }
    }
    return -1;
}

CMessage::Factory CMessage::GetFactory(int typeId)
{
    return typeId >= 0 && typeId < MAX_TYPES ? s_factories[typeId] : nullptr;
}

CMessage* CMessage::CreateMessage(const char* name, bool assignSerial)
{
    CMessage* message = Build(FindTypeId(name), assignSerial);
    if (message == nullptr)
    {
        std::fprintf(stderr, "CMessage: unregistered message type \"%s\"\n",
                     name != nullptr ? name : "");
    }
    return message;
}
