#pragma once

/// A network message identified by a registered type name. The registry maps each name to a
/// wire type id (its registration index) and a factory. Main thread only.
class CMessage
{
public:
    /// Makes a new message of one type; the flag asks for a serial. The caller owns the result.
    using Factory = CMessage* (*)(bool assignSerial);

    /// Entries in the registry.
    static constexpr int MAX_TYPES = 256;
    /// Characters of a type name that count; longer names are cut.
    static constexpr int MAX_NAME_LENGTH = 64;

    CMessage(const char* typeName, bool assignSerial);
    virtual ~CMessage() = default;
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    /// The registered name of the message's type; static text.
    const char* GetTypeName() const { return m_typeName; }
    /// The wire type id of the type, -1 when the name is not registered.
    int GetTypeId() const { return FindTypeId(m_typeName); }

    /// The first call clears the registry; later calls do nothing. Returns 0.
    static int InitializeMessageRegistration();
    /// Registers name with factory and returns its type id: a name already present keeps its
    /// id and gets the new factory, a new name takes the first free entry. -1 when the
    /// registry is full or registration is closed.
    static int RegisterMessageType(const char* name, Factory factory);
    /// Ends a registration pass; registration stays open for later passes. Returns 0.
    static int TerminateMessageRegistration();
    /// The type id of name, -1 when absent.
    static int FindTypeId(const char* name);
    /// A new message of the named type, owned by the caller; null, logged, when the name has
    /// no factory.
    static CMessage* CreateMessage(const char* name, bool assignSerial);

protected:
    const char* m_typeName;
    bool m_assignSerial;
};
