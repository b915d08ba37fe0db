#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A socket-lobby message and a link of a connection's queues, each packet owning the next.
/// Integers travel big-endian; a float is its IEEE-754 single's bytes least significant first.
/// Every read is bounded by the message length and fails (false, zero value, cursor kept) past
/// it. The field kinds a packet does not carry fail in this base and write nothing.
class DataPacket
{
public:
    virtual ~DataPacket() = default;

    [[nodiscard]] virtual bool addByte(std::uint8_t value);
    [[nodiscard]] virtual bool getByte(std::uint8_t& value);
    [[nodiscard]] virtual bool addInt(std::int32_t value);
    [[nodiscard]] virtual bool getInt(std::int32_t& value);
    [[nodiscard]] virtual bool addFloat(float value);
    [[nodiscard]] virtual bool getFloat(float& value);
    [[nodiscard]] virtual bool addShort(std::int16_t value);
    [[nodiscard]] virtual bool getShort(std::int16_t& value);
    /// A one-byte length and n bytes (a null text: the length only).
    [[nodiscard]] virtual bool addByteLenString(const char* text, int n);
    /// The text NUL-terminated and owned by the caller; the cursor is past the length even
    /// when the text does not fit.
    [[nodiscard]] virtual bool getByteLenString(std::unique_ptr<char[]>& text, std::uint8_t& n);
    /// A one-byte count and n characters of four bytes, least significant first.
    [[nodiscard]] virtual bool addByteLenWideString(const char32_t* text, int n);
    [[nodiscard]] virtual bool getByteLenWideString(std::unique_ptr<char32_t[]>& text,
                                                    std::uint8_t& n);
    /// No packet of this system carries wide text behind a 16-bit length.
    [[nodiscard]] virtual bool addShortLenWideString(const char32_t* text, int n);
    [[nodiscard]] virtual bool getShortLenWideString(std::unique_ptr<char32_t[]>& text,
                                                     std::int16_t& n);
    /// n raw bytes with no length; false (nothing written) for null bytes or n <= 0.
    [[nodiscard]] virtual bool addQueryString(const char* bytes, int n);
    /// A 16-bit length and n bytes; false with nothing written for a null text or n <= 0.
    [[nodiscard]] virtual bool addShortLenString(const char* text, int n);
    /// The text NUL-terminated and owned by the caller; false for a zero length (text null) or
    /// a negative or over-long one (text untouched), the cursor then after the length.
    [[nodiscard]] virtual bool getShortLenString(std::unique_ptr<char[]>& text, std::int16_t& n);
    /// A 16-bit length and n bytes; null bytes or a negative n write the length 0.
    [[nodiscard]] virtual bool addBlob(const char* bytes, int n);
    /// n bytes and a trailing 0, owned by the caller; a zero length gives an empty array.
    [[nodiscard]] virtual bool getBlob(std::unique_ptr<char[]>& bytes, std::int16_t& n);
    /// The other packet's message behind a 16-bit length.
    [[nodiscard]] virtual bool addPacket(const DataPacket& other);
    /// A packet of the same kind holding the next length-prefixed bytes, owned by the caller;
    /// null when they run past the message.
    [[nodiscard]] virtual bool getPacket(std::unique_ptr<DataPacket>& out);
    /// Ends the message for sending; false when it cannot be sent.
    [[nodiscard]] virtual bool packMessage() = 0;
    [[nodiscard]] int getMessageLen() const { return m_messageLength; }
    [[nodiscard]] virtual const std::uint8_t* getMessageBody() const = 0;
    /// Loads received bytes (the message after its length prefix) and rewinds the cursor.
    virtual void setMessageBody(const std::uint8_t* bytes, int n) = 0;
    /// The message length as two big-endian bytes, then the message, into out (replaced).
    void Packet2String(std::vector<std::uint8_t>& out) const;
    /// The inverse of Packet2String from the start of in; the bytes used, or -1 when the length
    /// runs past size or the packet cannot hold the message.
    [[nodiscard]] int String2Packet(const std::uint8_t* in, int size);
    virtual void InitMessage(std::int32_t type);
    /// The message type at the cursor; 0 when too short, -1 for packets without a type.
    [[nodiscard]] virtual std::int32_t GetMessageType();
    virtual void InitMMOMessage(std::int16_t type);
    [[nodiscard]] virtual std::int16_t GetMMOMessageType();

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

    /// The position of the next read or write.
    [[nodiscard]] int GetCursor() const { return m_cursor; }

    /// The largest message body (after the length prefix) the lobby exchanges, and the fixed
    /// body of the generic packet.
    static constexpr int MAX_BODY_BYTES = 4096;

protected:
    explicit DataPacket(int cursor) : m_cursor(cursor) {}

    /// Makes room for count bytes at the cursor; false when the packet cannot hold them.
    [[nodiscard]] virtual bool Reserve(std::size_t count) = 0;
    [[nodiscard]] virtual std::uint8_t* Bytes() = 0;
    /// An empty packet of the same kind, for a nested one.
    [[nodiscard]] virtual std::unique_ptr<DataPacket> MakeEmpty() const = 0;
    /// Where the next write goes, and the step past a write of count bytes there: the cursor
    /// by default.
    [[nodiscard]] virtual std::size_t WriteOffset() const
    {
        return static_cast<std::size_t>(m_cursor);
    }
    virtual void Wrote(std::size_t count) { m_cursor += static_cast<int>(count); }

    /// count bytes at the cursor; false (nothing written) when they do not fit.
    bool Write(const void* bytes, std::size_t count);
    /// count bytes at the cursor into out; false (nothing moved) when fewer remain.
    bool Read(void* out, std::size_t count);
    [[nodiscard]] int Remaining() const { return m_messageLength - m_cursor; }

    int m_cursor;
    int m_messageLength = 0;

private:
    std::unique_ptr<DataPacket> m_next;
    int m_dataType = 1;
    std::string m_ip;
    int m_port = 0;
};

/// The lobby's message: a growing buffer whose bytes 0 and 1 are the length prefix, then the
/// bytes 1 and 2 and a 32-bit message type before the type's fields.
class DataPacketLobby : public DataPacket
{
public:
    DataPacketLobby();

    bool addQueryString(const char* bytes, int n) override;
    bool addShortLenString(const char* text, int n) override;
    bool getShortLenString(std::unique_ptr<char[]>& text, std::int16_t& n) override;
    bool addBlob(const char* bytes, int n) override;
    bool getBlob(std::unique_ptr<char[]>& bytes, std::int16_t& n) override;
    /// Writes the length prefix; false when the body is above MAX_BODY_BYTES (the lobby server
    /// refuses such messages).
    bool packMessage() override;
    const std::uint8_t* getMessageBody() const override { return m_buffer.data(); }
    void setMessageBody(const std::uint8_t* bytes, int n) override;
    void InitMessage(std::int32_t type) override;
    std::int32_t GetMessageType() override;
    void InitMMOMessage(std::int16_t type) override;
    std::int16_t GetMMOMessageType() override;

    /// Bytes the buffer holds: 4096 at first, doubled while a write does not fit.
    [[nodiscard]] std::size_t GetCapacity() const { return m_buffer.size(); }

protected:
    bool Reserve(std::size_t count) override;
    std::uint8_t* Bytes() override { return m_buffer.data(); }
    std::unique_ptr<DataPacket> MakeEmpty() const override;

private:
    std::vector<std::uint8_t> m_buffer;
};

/// The generic connection's packet: a fixed body of MAX_BODY_BYTES with no length prefix and no
/// header of its own. Writes append at the message's end and fail, writing nothing, where they
/// would pass the body's end; reads start at the body's first byte.
class DefaultDataPacket : public DataPacket
{
public:
    DefaultDataPacket() : DataPacket(0) {}

    bool addByteLenString(const char* text, int n) override;
    bool getByteLenString(std::unique_ptr<char[]>& text, std::uint8_t& n) override;
    bool addByteLenWideString(const char32_t* text, int n) override;
    bool getByteLenWideString(std::unique_ptr<char32_t[]>& text, std::uint8_t& n) override;
    /// The body is the message: nothing to do.
    bool packMessage() override { return true; }
    const std::uint8_t* getMessageBody() const override { return m_body.data(); }
    /// A message longer than the body is refused with a line: the packet is then empty.
    void setMessageBody(const std::uint8_t* bytes, int n) override;

protected:
    bool Reserve(std::size_t count) override;
    std::uint8_t* Bytes() override { return m_body.data(); }
    std::unique_ptr<DataPacket> MakeEmpty() const override;
    std::size_t WriteOffset() const override { return static_cast<std::size_t>(m_messageLength); }
    void Wrote(std::size_t count) override { m_messageLength += static_cast<int>(count); }

private:
    std::array<std::uint8_t, MAX_BODY_BYTES> m_body{};
};
