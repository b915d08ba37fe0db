#include "action_table.h"

namespace quire
{

namespace
{

constexpr std::uint8_t NOT_ACTION = 0x12;
constexpr std::uint8_t LESS_ACTION = 0x48;
constexpr std::uint8_t POP_ACTION = 0x17;
constexpr std::uint8_t GET_MEMBER_ACTION = 0x4E;
constexpr std::uint8_t IF_ACTION = 0x9D;
constexpr std::uint8_t REGISTER_ITEM = 4;
constexpr std::uint8_t INTEGER_ITEM = 7;
constexpr std::uint8_t REWRITTEN_STRING_ITEM = 10;

constexpr decoded_action UNDECODED = {UNDECODED_NEXT, 0, loop_action::GROUP, 0};

/// A jump's offset from its data of length bytes at data, as the record keeps it.
std::uint16_t jump_operand(const std::uint8_t* data, int length)
{
    return length >= 2 ? static_cast<std::uint16_t>(data[0] | (data[1] << 8)) : 0;
}

/// The length of the push item at data, a whole register, integer or rewritten string of those
/// pushed within left bytes; 0 for any other.
int plain_item_length(const std::uint8_t* data, int left, const array<const qu_string*>& pushed)
{
    if (data[0] == REGISTER_ITEM || data[0] == INTEGER_ITEM)
    {
        const int length = data[0] == REGISTER_ITEM ? 2 : 5;
        return length <= left ? length : 0;
    }
    if (data[0] != REWRITTEN_STRING_ITEM || left < 3)
    {
        return 0;
    }
    // A rewritten item keeps its string's length: the index and filler.
    const int index = data[1] | (data[2] << 8);
    const int length = index < pushed.size() ? pushed[index]->length() + 2 : 0;
    return length >= 3 && length <= left ? length : 0;
}

/// Whether the length bytes of push data at data are plain items only, at least one.
bool holds_plain_items(const std::uint8_t* data, int length, const array<const qu_string*>& pushed)
{
    int i = 0;
    while (i < length)
    {
        const int itemLength = plain_item_length(data + i, length - i, pushed);
        if (itemLength == 0)
        {
            return false;
        }
        i += itemLength;
    }
    return length > 0;
}

}  // namespace

action_table::action_table(int length) : m_length(length)
{
    // Exactly the records needed: the table never grows.
    m_records.reserve(length + 1);
    m_records.resize(length + 1);
    for (int i = 0; i <= length; ++i)
    {
        m_records[i] = UNDECODED;
    }
}

void action_table::decode(const std::uint8_t* bytes, int pc, const array<const qu_string*>& pushed)
{
    decoded_action& record = m_records[pc];
    const std::uint8_t code = bytes[pc];
    // An action that does not fit the buffer is left to the plain step, which logs it.
    record = {UNDECODED_NEXT, 0, SINGLE_LOOP_ACTIONS[code], 1};
    if (code < FIRST_ACTION_WITH_LENGTH)
    {
        record.m_next = pc + 1;
        const bool roomForIf = pc + 5 <= m_length;
        if (code == LESS_ACTION && roomForIf && bytes[pc + 1] == NOT_ACTION &&
            bytes[pc + 2] == IF_ACTION)
        {
            const int ifLength = read_action_length(bytes + pc + 3);
            if (pc + 5 + ifLength <= m_length)
            {
                record = {pc + 5 + ifLength, jump_operand(bytes + pc + 5, ifLength),
                          loop_action::LESS_NOT_IF, 3};
            }
        }
        return;
    }
    if (pc + 3 > m_length)
    {
        return;
    }
    const int length = read_action_length(bytes + pc + 1);
    const int next = pc + 3 + length;
    if (next > m_length)
    {
        return;
    }
    record.m_next = next;
    record.m_operand = static_cast<std::uint16_t>(length);
    if (record.m_action == loop_action::JUMP || record.m_action == loop_action::BRANCH)
    {
        record.m_operand = jump_operand(bytes + pc + 3, length);
        return;
    }
    if (length > MAX_PAIRED_DATA)
    {
        return;
    }
    const bool beforeAction = next < m_length;
    if (record.m_action == loop_action::STORE_REGISTER && beforeAction && bytes[next] == POP_ACTION)
    {
        record = {next + 1, record.m_operand, loop_action::STORE_POP, 2};
    }
    else if (record.m_action == loop_action::PUSH && beforeAction &&
             bytes[next] == GET_MEMBER_ACTION)
    {
        record = {next + 1, record.m_operand, loop_action::PUSH_GET_MEMBER, 2};
    }
    else if (record.m_action == loop_action::PUSH &&
             holds_plain_items(bytes + pc + 3, length, pushed))
    {
        record.m_action = loop_action::PUSH_PLAIN_ITEMS;
    }
}

void action_table::forget(int offset, int count)
{
    const int first = offset > MAX_REACH ? offset - MAX_REACH : 0;
    const int last = offset + count < m_length ? offset + count : m_length;
    for (int i = first; i < last; ++i)
    {
        m_records[i] = UNDECODED;
    }
}

}  // namespace quire
