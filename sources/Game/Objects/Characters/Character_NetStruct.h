#pragma once

#include "Game/Objects/Characters/Character.h"

#include "Netlink/NetStructMembers.h"

/// A member that knows whether a value for it has been read from a record. Until one has, it
/// holds only its default, which the receiver must not act on: a partial record whose packet
/// overtook the first full one leaves it unset. Skipped bits (Erase) do not count.
template <typename Member>
class NetStructArrivingMember : public Member
{
public:
    using Member::Member;

    void Read(NetBitStream& stream) override
    {
        Member::Read(stream);
        m_arrived = true;
    }
    void Erase(NetBitStream& stream) override
    {
        const bool arrived = m_arrived;
        Member::Erase(stream);
        m_arrived = arrived;
    }
    [[nodiscard]] bool HasArrived() const { return m_arrived; }

private:
    bool m_arrived = false;
};

/// The replicated record of a character, its members in wire order: position (52 bits), heading
/// (32 bits), health + 1, mana + 1 or the killer's network id, the state id, and the enabled,
/// killer-is-player and visible flags. Each member is set only through SetValue, so a partial
/// update carries what changed.
class Character::NetStructCharacter : public NetStruct
{
public:
    static constexpr float POSITION_XY_LIMIT = 200000.0f;
    static constexpr float POSITION_Z_LIMIT = 50000.0f;
    /// The state id a record carries when it leaves the state alone.
    static constexpr int NO_STATE = -1;

    NetStructCharacter();

    NetStructInterpolatedRangedFloat<18u, -200000.0f, 200000.0f> m_posX{0.0f};
    NetStructInterpolatedRangedFloat<18u, -200000.0f, 200000.0f> m_posY{0.0f};
    NetStructInterpolatedRangedFloat<16u, -50000.0f, 50000.0f> m_posZ{0.0f};
    NetStructRangedFloat<16u, -1.0f, 1.0f> m_dirX{0.0f};
    NetStructRangedFloat<16u, -1.0f, 1.0f> m_dirY{0.0f};
    NetStructArrivingMember<NetStructUInt<32u>> m_hpPlusOne;
    NetStructArrivingMember<NetStructUInt<32u>> m_mpPlusOneOrKiller;
    NetStructArrivingMember<NetStructInt<16u>> m_stateId;
    NetStructBool m_isEnabled;
    NetStructBool m_killerIsPlayer;
    NetStructBool m_isVisible;
};
