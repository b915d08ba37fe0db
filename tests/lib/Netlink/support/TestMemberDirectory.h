#pragma once

#include "Netlink/CMemberDirectory.h"

#include <atomic>
#include <string>

/// A room of up to 32 members whose member ids are their slots, standing in for the matching
/// provider; installs itself for its lifetime.
class TestMemberDirectory : public CMemberDirectory
{
public:
    TestMemberDirectory(int memberId, int serverId, tTRANSPORT_TYPE unreliable,
                        tTRANSPORT_TYPE reliable)
        : m_memberId(memberId), m_serverId(serverId), m_unreliable(unreliable), m_reliable(reliable)
    {
        Install(this);
    }
    ~TestMemberDirectory() override { Install(nullptr); }
    TestMemberDirectory(const TestMemberDirectory&) = delete;
    TestMemberDirectory& operator=(const TestMemberDirectory&) = delete;

    int GetMemberId() override { return m_memberId; }
    void SetMemberId(int memberId) override { m_memberId = memberId; }
    int GetMemberIndex(int memberId) override
    {
        return memberId >= 0 && memberId < 32 ? memberId : -1;
    }
    std::uint32_t GetMemberMask(int memberId) override
    {
        const int index = GetMemberIndex(memberId);
        return index >= 0 ? 1u << index : 0u;
    }
    std::uint32_t GetRoomMask() override { return m_roomMask; }
    int GenerateNewMemberId() override { return m_nextId++; }
    bool IsRoomFull() override { return m_roomFull; }
    int GetServerMemberId() override { return m_serverId; }
    bool IsServer() override { return m_memberId == m_serverId; }
    bool IsInRoom() override { return m_roomMask != 0; }
    bool IsInRoom(int memberId) override { return (m_roomMask & GetMemberMask(memberId)) != 0; }
    std::string GetMemberName(int) override { return m_name; }
    tTRANSPORT_TYPE GetTransportType(tPROTOCOL_TYPE protocol) override
    {
        return protocol == PROTOCOL_RELIABLE ? m_reliable : m_unreliable;
    }

    std::atomic<int> m_memberId;
    std::atomic<int> m_nextId{1};
    std::atomic<std::uint32_t> m_roomMask{0};
    std::atomic<bool> m_roomFull{false};
    /// The name of every member.
    std::string m_name = "Knight";

private:
    int m_serverId;
    tTRANSPORT_TYPE m_unreliable;
    tTRANSPORT_TYPE m_reliable;
};
