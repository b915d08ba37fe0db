#pragma once

#include <cstdint>
#include <string>

class NetBitStream;

/// A network message identified by a registered type name. The registry maps each name to a
/// wire type id (its registration index) and a factory. A message class sets its delivery
/// flags in SetProperties and carries either a fixed data block (GetDataPtr, GetDataSize) or
/// its own ResetData, WriteData and ReadData. Game thread.
class CMessage
{
public:
    /// Makes a new message of one type; the flag asks for a serial. The caller owns the result.
    using Factory = CMessage* (*)(bool assignSerial);

    /// Entries in the registry.
    static constexpr int MAX_TYPES = 256;
    /// Characters of a type name that count; longer names are cut.
    static constexpr int MAX_NAME_LENGTH = 64;
    /// Bytes of the header block on the wire.
    static constexpr std::uint32_t HEADER_BYTES = 16;
    /// Type id of a name that is not registered.
    static constexpr std::uint8_t UNREGISTERED_TYPE = 255;
    /// destinationMode values.
    static constexpr std::int32_t DESTINATION_SERVER = 0;
    static constexpr std::int32_t DESTINATION_MASK = 1;

    CMessage(const char* typeName, bool assignSerial);
    virtual ~CMessage() = default;
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // ---- What a message class provides ----

    /// The class's fixed data block; null when it has none.
    [[nodiscard]] virtual void* GetDataPtr() { return nullptr; }
    /// Sets typeName and the delivery flags.
    virtual void SetProperties() = 0;
    /// Bytes of the fixed data block; 0 when it has none.
    [[nodiscard]] virtual std::uint32_t GetDataSize() const { return 0; }
    /// Zero-fills the data block.
    virtual void ResetData();
    /// Writes the data; ReadData must read exactly the same bits.
    virtual void WriteData(NetBitStream& stream);
    virtual void ReadData(NetBitStream& stream);
    /// A copy through the wire form: same header and data, fresh delivery masks. The caller
    /// owns it; null when the type cannot be rebuilt.
    [[nodiscard]] virtual CMessage* Duplicate();

    // ---- Registry ----

    /// The first call clears the registry; later calls do nothing. Returns 0.
    static int InitializeMessageRegistration();
    /// Registers name with factory and returns its type id: a name already present keeps its
    /// id and gets the new factory, a new name takes the first free entry. -1 when the
    /// registry is full or registration is closed.
    static int RegisterMessageType(const char* name, Factory factory);
    /// Ends a registration pass; registration stays open for later passes. Returns 0.
    static int TerminateMessageRegistration();
    /// The type id of name, -1 when absent.
    [[nodiscard]] static int FindTypeId(const char* name);
    /// The name registered for typeId, null when none is.
    [[nodiscard]] static const char* FindTypeName(int typeId);
    /// A new message of the named type with its properties set, owned by the caller; null,
    /// logged, when the name has no factory.
    [[nodiscard]] static CMessage* CreateMessage(const char* name, bool assignSerial);

    // ---- Wire form ----

    /// The 8-bit type id, the header block and the data. Returns 0.
    int Serialize(NetBitStream& stream);
    /// Reads a message Serialize wrote; the caller owns it. Null, with the stream's read flag
    /// set, when its type id has no factory or the stream ends early.
    [[nodiscard]] static CMessage* Unserialize(NetBitStream& stream);
    /// The 16-bit id of the message in the packet history and duplicate bookkeeping.
    [[nodiscard]] std::uint16_t GetHash() const;
    [[nodiscard]] static std::uint16_t CreateHash(int memberId, std::int32_t serialNumber);

    // ---- Destinations and delivery ----

    /// Sets the destinations (the server's bit for a server-only message), then adds or
    /// removes this device's bit as loopback asks.
    void SetDestinationMask(std::uint32_t mask);
    [[nodiscard]] bool IsFor(int memberId) const;
    [[nodiscard]] bool IsForMe() const;
    [[nodiscard]] bool IsFromMe() const;
    [[nodiscard]] bool IsFromServer() const;
    [[nodiscard]] bool IsReliable() const { return reliable; }
    /// A lifetime was given and has passed at the facade's frame count.
    [[nodiscard]] bool IsExpired() const;
    /// Delivered on this device only, never sent.
    [[nodiscard]] bool IsLocal() const;
    void AcknowledgeMember(int memberId);
    [[nodiscard]] bool IsAcknowledgedBy(int memberId) const;
    /// The server: every destination in the room holds it; a client: the server does.
    [[nodiscard]] bool IsAcknowledged() const;
    /// Marks the message in flight to the member, or due again; a message of priority 0 is
    /// never counted in flight.
    void SetSentFlag(int memberId, bool sent);
    /// In flight to the member, or the member is no destination.
    [[nodiscard]] bool HasBeenSentTo(int memberId) const;
    /// The server must pass it on to some client.
    [[nodiscard]] bool MustForward() const;
    [[nodiscard]] static bool CompareMsgSendPriority(const CMessage* a, const CMessage* b);

    /// The registered name of the message's type.
    [[nodiscard]] const char* GetTypeName() const { return typeName.c_str(); }
    /// The wire type id of the type, -1 when the name is not registered.
    [[nodiscard]] int GetTypeId() const { return FindTypeId(typeName.c_str()); }

    /// The next serial a message created with one takes.
    static std::int32_t m_messageSerial;

    // The header block, sent as 16 little-endian bytes (the type id then 3 zero bytes).
    std::int32_t serial = 0;
    std::uint32_t destinationMask = 0;
    std::int32_t senderMemberId = -1;
    std::uint8_t typeId = UNREGISTERED_TYPE;

    std::string typeName = "TYPE STRING NOT DEFINED";
    std::int32_t destinationMode = DESTINATION_MASK;
    bool reliable = true;
    bool localOnly = false;
    /// Queuing it runs a send pass in the next frame.
    bool urgent = false;
    /// The sender is a destination too.
    bool loopback = true;
    /// Frames after creationFrame in which a received message expires; 0 never.
    std::uint32_t lifetimeFrames = 0;
    /// Lower goes first; 0 is written into every packet until acknowledged.
    std::uint32_t sendPriority = 100;
    /// Handled: the owning queue deletes it.
    bool done = false;
    std::uint32_t acknowledgedMask = 0;
    std::uint32_t sentMask = 0;
    std::uint32_t creationFrame = 0;

private:
    /// The factory of a type id; null when none is registered.
    [[nodiscard]] static Factory GetFactory(int typeId);
    /// A new message from the factory with its properties set and data reset; null when none.
    [[nodiscard]] static CMessage* Build(int typeId, bool assignSerial);
};
