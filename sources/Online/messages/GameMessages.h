#pragma once

#include "Netlink/CMessage.h"

#include <cstdint>

/// Makes a new message of type T for the registry; the caller owns it.
template <class T>
CMessage* GetNewInstance(bool assignSerial)
{
    return new T(assignSerial);
}

/// The game message "CMsgStartGame".
class CMsgStartGame : public CMessage
{
public:
    explicit CMsgStartGame(bool assignSerial) : CMessage("CMsgStartGame", assignSerial) {}

    /// The row of the level list, the entry, the two level flags and the option.
    std::int32_t m_levelIndex = -1;
    std::int32_t m_entry = 0;
    bool m_flagA = false;
    bool m_flagB = false;
    std::int32_t m_option = 0;
    /// The level seed, twice.
    std::uint32_t m_seed = 0;
    std::uint32_t m_seed2 = 0;
    /// The handed-over value; -1 from the application.
    std::int32_t m_last = -1;
};

/// The game message "CMsgControllerAction".
class CMsgControllerAction : public CMessage
{
public:
    explicit CMsgControllerAction(bool assignSerial)
        : CMessage("CMsgControllerAction", assignSerial)
    {
    }
};

/// The game message "CMsgAttackResult".
class CMsgAttackResult : public CMessage
{
public:
    explicit CMsgAttackResult(bool assignSerial) : CMessage("CMsgAttackResult", assignSerial) {}
};

/// The game message "CMsgRaisedEvent".
class CMsgRaisedEvent : public CMessage
{
public:
    explicit CMsgRaisedEvent(bool assignSerial) : CMessage("CMsgRaisedEvent", assignSerial) {}
};

/// The game message "CMsgMenuReady".
class CMsgMenuReady : public CMessage
{
public:
    explicit CMsgMenuReady(bool assignSerial) : CMessage("CMsgMenuReady", assignSerial) {}
};

/// The game message "CMsgScriptCmd".
class CMsgScriptCmd : public CMessage
{
public:
    explicit CMsgScriptCmd(bool assignSerial) : CMessage("CMsgScriptCmd", assignSerial) {}
};

/// The game message "CMsgInitialSetup".
class CMsgInitialSetup : public CMessage
{
public:
    explicit CMsgInitialSetup(bool assignSerial) : CMessage("CMsgInitialSetup", assignSerial) {}
};

/// The game message "CMsgQuestsSync".
class CMsgQuestsSync : public CMessage
{
public:
    explicit CMsgQuestsSync(bool assignSerial) : CMessage("CMsgQuestsSync", assignSerial) {}
};

/// The game message "CMsgDropLoot".
class CMsgDropLoot : public CMessage
{
public:
    explicit CMsgDropLoot(bool assignSerial) : CMessage("CMsgDropLoot", assignSerial) {}
};

/// The game message "CMsgIsHost".
class CMsgIsHost : public CMessage
{
public:
    explicit CMsgIsHost(bool assignSerial) : CMessage("CMsgIsHost", assignSerial) {}
};

/// The game message "CMsgSpawnObject".
class CMsgSpawnObject : public CMessage
{
public:
    explicit CMsgSpawnObject(bool assignSerial) : CMessage("CMsgSpawnObject", assignSerial) {}
};

/// The game message "CMsgGlobalDeath".
class CMsgGlobalDeath : public CMessage
{
public:
    explicit CMsgGlobalDeath(bool assignSerial) : CMessage("CMsgGlobalDeath", assignSerial) {}
};

/// The game message "CMsgAskResendAttributes".
class CMsgAskResendAttributes : public CMessage
{
public:
    explicit CMsgAskResendAttributes(bool assignSerial)
        : CMessage("CMsgAskResendAttributes", assignSerial)
    {
    }
};

/// Registers the thirteen game messages with the networking library in their fixed order, so
/// that their wire type ids are 0 to 12 on every device. Registering again keeps the ids.
/// Returns true when every message got its id.
bool RegisterGameMessages();
