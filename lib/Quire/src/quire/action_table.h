#pragma once

// What the run loop knows of the action starting at each offset of a buffer: its loop action,
// where the run goes on, its data length and the actions it spends, decoded from the bytes on
// the first visit so that a step reads one record instead of the code and the length.

#include "quire/array.h"
#include "quire/qu_string.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

namespace quire
{

/// Codes from this one on have a 16-bit data length after them.
constexpr std::uint8_t FIRST_ACTION_WITH_LENGTH = 0x80;

/// The little-endian 16-bit data length at bytes, in one load where the machine is
/// little-endian.
inline int read_action_length(const std::uint8_t* bytes)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        std::uint16_t length = 0;
        std::memcpy(&length, bytes, sizeof(length));
        return length;
    }
    return bytes[0] | (bytes[1] << 8);
}

/// The actions the run loop runs itself, numbered densely so that each is one jump through the
/// loop's table of their code; GROUP: the opcode's group runs it. The pairs and the triple
/// after BRANCH are actions the loop runs in one step where they follow each other.
enum class loop_action : std::uint8_t
{
    GROUP,
    END,
    NOT,
    POP,
    GET_VARIABLE,
    SET_VARIABLE,
    CALL_FUNCTION,
    RETURN,
    ADD,
    LESS,
    GET_MEMBER,
    SET_MEMBER,
    INCREMENT,
    DECREMENT,
    STORE_REGISTER,
    PUSH,
    JUMP,
    BRANCH,
    /// Less2, Not, If: the loops' test.
    LESS_NOT_IF,
    /// StoreRegister, Pop.
    STORE_POP,
    /// A Push of at most MAX_PAIRED_DATA bytes, GetMember.
    PUSH_GET_MEMBER,
    /// A Push of at most MAX_PAIRED_DATA bytes of whole register, integer and rewritten string
    /// items only.
    PUSH_PLAIN_ITEMS,
};
constexpr int LOOP_ACTION_COUNT = static_cast<int>(loop_action::PUSH_PLAIN_ITEMS) + 1;

/// The loop action of each opcode run on its own.
constexpr std::array<loop_action, 256> SINGLE_LOOP_ACTIONS = []
{
    std::array<loop_action, 256> actions{};
    actions[0x00] = loop_action::END;
    actions[0x12] = loop_action::NOT;
    actions[0x17] = loop_action::POP;
    actions[0x1C] = loop_action::GET_VARIABLE;
    actions[0x1D] = loop_action::SET_VARIABLE;
    actions[0x3D] = loop_action::CALL_FUNCTION;
    actions[0x3E] = loop_action::RETURN;
    actions[0x47] = loop_action::ADD;
    actions[0x48] = loop_action::LESS;
    actions[0x4E] = loop_action::GET_MEMBER;
    actions[0x4F] = loop_action::SET_MEMBER;
    actions[0x50] = loop_action::INCREMENT;
    actions[0x51] = loop_action::DECREMENT;
    actions[0x87] = loop_action::STORE_REGISTER;
    actions[0x96] = loop_action::PUSH;
    actions[0x99] = loop_action::JUMP;
    actions[0x9D] = loop_action::BRANCH;
    return actions;
}();

/// The action at one offset as decoded.
struct decoded_action
{
    /// Where the run goes on after it (after the whole pair or triple); UNDECODED_NEXT before
    /// the offset is decoded and where the action does not fit the buffer, so that a step's one
    /// bound check sends both to the plain step.
    int m_next;
    /// The first action's data length; for a Jump, a Branch or the triple, the signed offset
    /// of the jump (0 where the data is shorter than one).
    std::uint16_t m_operand;
    loop_action m_action;
    /// The actions it spends off the budget; 0: not decoded yet.
    std::uint8_t m_cost;
};
static_assert(sizeof(decoded_action) == 8, "a step reads one 8-byte record");

constexpr int UNDECODED_NEXT = INT_MAX;

/// One record for each offset of a buffer's bytes and one past them, filled as offsets are first
/// run. The records never move once made: a run keeps a pointer to them while nested runs of the
/// same buffer decode more. Main thread only.
class action_table
{
public:
    /// A push before a GetMember or of plain items, or a store before a Pop, is
    /// recorded as such only up to this data length, which bounds how far past its offset a
    /// record reads the bytes.
    static constexpr int MAX_PAIRED_DATA = 64;
    /// The farthest byte past its offset a record is decoded from.
    static constexpr int MAX_REACH = 3 + MAX_PAIRED_DATA;

    /// Records for the length bytes of a buffer, none decoded.
    explicit action_table(int length);

    decoded_action* records() { return m_records.data(); }
    /// The bytes the records are for.
    int length() const { return m_length; }

    /// Decodes the action at pc (0 <= pc < length()) of bytes, the buffer's records, whose
    /// rewritten pushes have the strings pushed (which only grow).
    void decode(const std::uint8_t* bytes, int pc, const array<const qu_string*>& pushed);
    /// Forgets the records decoded from any of count bytes at offset, which have changed.
    void forget(int offset, int count);

private:
    array<decoded_action> m_records;
    int m_length;
};

}  // namespace quire
