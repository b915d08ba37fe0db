#pragma once

#include "Netlink/CMessage.h"

#include <cstdint>

/// A message of the networking tests with a fixed data block of one value.
class TestNote : public CMessage
{
public:
    static constexpr char NAME[] = "TestNote";

    explicit TestNote(bool assignSerial) : CMessage(NAME, assignSerial) {}

    /// Registers the type; true when it has an id.
    static bool Register() { return RegisterMessageType(NAME, &Create) >= 0; }
    static CMessage* Create(bool assignSerial) { return new TestNote(assignSerial); }

    void SetProperties() override {}
    void* GetDataPtr() override { return &m_data; }
    std::uint32_t GetDataSize() const override { return sizeof(m_data); }

    struct Data
    {
        std::int32_t value;
    } m_data{};
};
