#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One socket-lobby message: a 16-bit big-endian length of what follows, the bytes 1 and 2, a
/// 32-bit big-endian message type, then the type's fields. Writes grow the buffer; every read is
/// bounded by the message length and fails (false, zero value, cursor kept) past it. Packets
/// are also the links of the lobby connection's queues, each owning the next.
class DataPacket
{
public:
    virtual ~DataPacket() = default;

    [[nodiscard]] virtual bool addByte(std::uint8_t value) = 0;
    [[nodiscard]] virtual bool getByte(std::uint8_t& value) = 0;
    [[nodiscard]] virtual bool addInt(std::int32_t value) = 0;
    [[nodiscard]] virtual bool getInt(std::int32_t& value) = 0;
    [[nodiscard]] virtual bool addFloat(float value) = 0;
    [[nodiscard]] virtual bool getFloat(float& value) = 0;
    [[nodiscard]] virtual bool addShort(std::int16_t value) = 0;
    [[nodiscard]] virtual bool getShort(std::int16_t& value) = 0;
    /// n raw bytes with no length; false (nothing written) for null bytes or n <= 0.
    [[nodiscard]] virtual bool addQueryString(const char* bytes, int n) = 0;
    /// A 16-bit length and n bytes; false with nothing written for a null text or n <= 0.
    [[nodiscard]] virtual bool addShortLenString(const char* text, int n) = 0;
    /// The text NUL-terminated and owned by the caller; false for a zero length (text null) or
    /// a negative or over-long one (text untouched), the cursor then after the length.
    [[nodiscard]] virtual bool getShortLenString(std::unique_ptr<char[]>& text,
                                                 std::int16_t& n) = 0;
    /// A 16-bit length and n bytes; null bytes or a negative n write the length 0.
    [[nodiscard]] virtual bool addBlob(const char* bytes, int n) = 0;
    /// n bytes and a trailing 0, owned by the caller; a zero length gives an empty array.
    [[nodiscard]] virtual bool getBlob(std::unique_ptr<char[]>& bytes, std::int16_t& n) = 0;
    /// The other packet's message behind a 16-bit length.
    [[nodiscard]] virtual bool addPacket(const DataPacket& other) = 0;
    /// A packet holding the next length-prefixed bytes, owned by the caller; null when they run
    /// past the message.
    [[nodiscard]] virtual bool getPacket(std::unique_ptr<DataPacket>& out) = 0;
    /// Ends the message: the length prefix is written; false when the body is above
    /// MAX_BODY_BYTES (the lobby server refuses such messages).
    [[nodiscard]] virtual bool packMessage() = 0;
    [[nodiscard]] virtual int getMessageLen() const = 0;
    [[nodiscard]] virtual const std::uint8_t* getMessageBody() const = 0;
    /// Loads received bytes (the message after its length prefix) and rewinds the cursor.
    virtual void setMessageBody(const std::uint8_t* bytes, int n) = 0;
    /// The message length as two big-endian bytes, then the message, into out (replaced).
    virtual void Packet2String(std::vector<std::uint8_t>& out) const = 0;
    /// The inverse of Packet2String from the start of in; the bytes used, or -1 when the length
    /// runs past size.
    [[nodiscard]] virtual int String2Packet(const std::uint8_t* in, int size) = 0;
    virtual void InitMessage(std::int32_t type) = 0;
    /// The message type at the cursor; 0 when too short.
    [[nodiscard]] virtual std::int32_t GetMessageType() = 0;
    virtual void InitMMOMessage(std::int16_t type) = 0;
    [[nodiscard]] virtual std::int16_t GetMMOMessageType() = 0;

    /// The queue link; the packet owns the next one.
    [[nodiscard]] DataPacket* getNextPacket() const { return m_next.get(); }
    void setNextPacket(std::unique_ptr<DataPacket> next) { m_next = std::move(next); }
    [[nodiscard]] std::unique_ptr<DataPacket> takeNextPacket() { return std::move(m_next); }

    /// 1 and 3 travel by TCP, 2 by UDP.
    [[nodiscard]] int getDataType() const { return m_dataType; }
    void setDataType(int type) { m_dataType = type; }
    [[nodiscard]] bool IsSendByTcp() const { return m_dataType == 1 || m_dataType == 3; }
    [[nodiscard]] bool IsSendByUdp() const { return m_dataType == 2; }
    [[nodiscard]] int getPort() const { return m_port; }
    void setPort(int port) { m_port = port; }
    [[nodiscard]] const std::string& getIP() const { return m_ip; }
    void setIP(const char* ip) { m_ip = ip != nullptr ? ip : ""; }

    /// The largest message body (after the length prefix) the lobby exchanges.
    static constexpr int MAX_BODY_BYTES = 4096;

private:
    std::unique_ptr<DataPacket> m_next;
    int m_dataType = 1;
    std::string m_ip;
    int m_port = 0;
};

/// The lobby's message: a growing buffer whose bytes 0 and 1 are the length prefix.
class DataPacketLobby : public DataPacket
{
public:
    DataPacketLobby();

    bool addByte(std::uint8_t value) override;
    bool getByte(std::uint8_t& value) override;
    bool addInt(std::int32_t value) override;
    bool getInt(std::int32_t& value) override;
    /// The IEEE-754 single's bytes least significant first, unlike the integers.
    bool addFloat(float value) override;
    bool getFloat(float& value) override;
    bool addShort(std::int16_t value) override;
    bool getShort(std::int16_t& value) override;
    bool addQueryString(const char* bytes, int n) override;
    bool addShortLenString(const char* text, int n) override;
    bool getShortLenString(std::unique_ptr<char[]>& text, std::int16_t& n) override;
    bool addBlob(const char* bytes, int n) override;
    bool getBlob(std::unique_ptr<char[]>& bytes, std::int16_t& n) override;
    bool addPacket(const DataPacket& other) override;
    bool getPacket(std::unique_ptr<DataPacket>& out) override;
    bool packMessage() override;
    int getMessageLen() const override { return m_messageLength; }
    const std::uint8_t* getMessageBody() const override { return m_buffer.data(); }
    void setMessageBody(const std::uint8_t* bytes, int n) override;
    void Packet2String(std::vector<std::uint8_t>& out) const override;
    int String2Packet(const std::uint8_t* in, int size) override;
    void InitMessage(std::int32_t type) override;
    std::int32_t GetMessageType() override;
    void InitMMOMessage(std::int16_t type) override;
    std::int16_t GetMMOMessageType() override;

    /// Bytes the buffer holds: 4096 at first, doubled while a write does not fit.
    [[nodiscard]] std::size_t GetCapacity() const { return m_buffer.size(); }
    /// The position of the next read or write.
    [[nodiscard]] int GetCursor() const { return m_cursor; }

private:
    /// Makes room for count bytes at the cursor; false when the buffer cannot grow.
    bool Reserve(std::size_t count);
    bool Write(const void* bytes, std::size_t count);
    /// count bytes at the cursor into out; false (nothing moved) when fewer remain.
    bool Read(void* out, std::size_t count);
    [[nodiscard]] int Remaining() const { return m_messageLength - m_cursor; }

    std::vector<std::uint8_t> m_buffer;
    int m_cursor = 2;
    int m_messageLength = 0;
};
