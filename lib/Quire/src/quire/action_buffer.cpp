#include "quire/action_buffer.h"

#include "action_run.h"
#include "action_table.h"
#include "quire/action_executor.h"
#include "quire/as_environment.h"
#include "quire/log.h"
#include "quire/permanent_string.h"
#include "quire/player.h"
#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr std::uint8_t END_ACTION = 0x00;
/// Indexes of rewritten pushes are 16 bits in the records.
constexpr int MAX_DICTIONARY = 0x10000;

}  // namespace

action_buffer::shared_bytes::shared_bytes() = default;

action_buffer::shared_bytes::~shared_bytes() = default;

action_buffer::action_buffer() : m_shared(new shared_bytes) {}

bool action_buffer::read(stream* in)
{
    m_actionOffset = in->get_position();
    m_shared->m_table.reset();
    const int end = in->get_tag_end_position();
    array<std::uint8_t>& bytes = m_shared->m_bytes;
    for (;;)
    {
        if (in->get_position() >= end)
        {
            log_error("quire: action_buffer: actions at %d run past their tag end %d\n",
                      m_actionOffset, end);
            return false;
        }
        const std::uint8_t code = in->read_u8();
        bytes.push_back(code);
        if (code == END_ACTION)
        {
            return true;
        }
        if (code >= FIRST_ACTION_WITH_LENGTH)
        {
            if (in->get_position() + 2 > end)
            {
                log_error("quire: action_buffer: action 0x%02X has no room for its length\n", code);
                return false;
            }
            const std::uint16_t length = in->read_u16();
            bytes.push_back(static_cast<std::uint8_t>(length));
            bytes.push_back(static_cast<std::uint8_t>(length >> 8));
            if (in->get_position() + length > end)
            {
                log_error("quire: action_buffer: action 0x%02X of %d bytes runs past its tag\n",
                          code, length);
                return false;
            }
            for (int i = 0; i < length; ++i)
            {
                bytes.push_back(in->read_u8());
            }
        }
    }
}

void action_buffer::assign(const std::uint8_t* bytes, int count)
{
    m_shared = new shared_bytes;
    m_shared->m_bytes.append(bytes, count);
}

void action_buffer::rewrite_pushed_item(int offset, int index) const
{
    std::uint8_t* item = m_shared->m_bytes.data() + offset;
    item[0] = 10;
    item[1] = static_cast<std::uint8_t>(index);
    item[2] = static_cast<std::uint8_t>(index >> 8);
    if (m_shared->m_table)
    {
        m_shared->m_table->forget(offset, 3);
    }
}

action_table& action_buffer::decoded_actions() const
{
    std::unique_ptr<action_table>& table = m_shared->m_table;
    if (!table)
    {
        table = std::make_unique<action_table>(get_length());
    }
    return *table;
}

void action_buffer::execute(as_environment* env) const
{
    execute(env, 0, get_length(), nullptr, array<with_stack_entry>(), -1);
}

void action_buffer::execute(as_environment* env, int start, int length, as_value* result,
                            const array<with_stack_entry>& withStack, int function2Registers) const
{
    if (env == nullptr || start < 0 || length < 0 || start > get_length())
    {
        return;
    }
    // Without a player (gone, or none) there are no limits to run under: nothing runs.
    player* owner = env->get_player();
    if (owner == nullptr)
    {
        return;
    }
    if (action_executor* observer = owner->get_action_executor())
    {
        observer->execute(*this, env);
        owner = env->get_player();
        if (owner == nullptr)
        {
            return;
        }
    }
    const int end = length > get_length() - start ? get_length() : start + length;
    action_run run(*this, env, result, withStack, function2Registers);
    (void)run.run(*owner, start, end);
}

void action_buffer::process_decl_dict(int start, int stop) const
{
    // Every copy of the buffer shares the dictionary, so the pool's position is shared too.
    int& position = m_shared->m_constant_pool_position;
    if (position == start)
    {
        return;
    }
    if (position != -1)
    {
        log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n",
                  start, stop, position);
        return;
    }
    position = start;
    const std::uint8_t* bytes = data();
    int cursor = start + 3;
    if (cursor + 2 > stop)
    {
        return;
    }
    const int count = bytes[cursor] | (bytes[cursor + 1] << 8);
    cursor += 2;
    array<const qu_string*>& dictionary = m_shared->m_dictionary;
    // Every entry takes at least its terminator, so the count is bounded by the bytes present.
    const int present = count < stop - cursor ? count : stop - cursor;
    dictionary.resize(present);
    for (int i = 0; i < present; ++i)
    {
        int length = 0;
        while (cursor + length < stop && bytes[cursor + length] != 0)
        {
            ++length;
        }
        if (cursor + length >= stop)
        {
            log_error("error: action buffer dict length exceeded\n");
            const qu_string* invalid = s_static_strings.get(qu_string("<invalid>"));
            for (int j = i; j < present; ++j)
            {
                dictionary[j] = invalid;
            }
            return;
        }
        dictionary[i] =
            s_static_strings.get(qu_string(reinterpret_cast<const char*>(bytes + cursor), length));
        cursor += length + 1;
    }
}

const qu_string* action_buffer::dict_lookup(int index) const
{
    if (index < 0 || index >= m_shared->m_dictionary.size())
    {
        log_error("error: dict_lookup(%d) is out of bounds!\n", index);
        return nullptr;
    }
    return m_shared->m_dictionary[index];
}

int action_buffer::add_pushed(const qu_string* str) const
{
    array<const qu_string*>& pushed = m_shared->m_pushed;
    if (pushed.size() >= MAX_DICTIONARY)
    {
        return -1;
    }
    pushed.push_back(str);
    return pushed.size() - 1;
}

void action_buffer::enumerate(as_environment* env, as_object* object)
{
    env->push(as_value(static_cast<as_object*>(nullptr)));
    if (object != nullptr)
    {
        object->enumerate(env);
    }
}

void execute_actions(as_environment* env, const array<action_buffer*>& actions)
{
    for (int i = 0; i < actions.size(); ++i)
    {
        actions[i]->execute(env);
    }
}

}  // namespace quire
