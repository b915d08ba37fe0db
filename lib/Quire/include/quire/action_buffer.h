#pragma once

#include "quire/array.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/with_stack_entry.h"

#include <cstdint>
#include <memory>

namespace quire
{

class action_table;
class as_environment;
class as_object;
class as_value;
class stream;

/// ActionScript 1/2 byte code read from a tag: action records up to and including the end
/// action. Copies share the bytes and the dictionary of interned strings, so the functions a
/// block defines keep them alive. Main thread only.
class action_buffer
{
public:
    /// The shared part: the records (rewritten in place as string pushes are interned), the
    /// dictionary the constant pool fills and the strings of the rewritten pushes (kept apart,
    /// so a constant pool that runs after some pushes never renumbers them).
    struct shared_bytes : ref_counted
    {
        shared_bytes();
        ~shared_bytes() override;
        array<std::uint8_t> m_bytes;
        array<const qu_string*> m_dictionary;
        array<const qu_string*> m_pushed;
        /// Where the constant pool that filled the dictionary starts; -1 before one ran.
        int m_constant_pool_position = -1;
        /// The records decoded for the run loop; made on the first run, dropped when the bytes
        /// are read again.
        std::unique_ptr<action_table> m_table;
    };

    action_buffer();

    /// Copies the records at the stream's position, never past the end of the open tag, and
    /// records that position as the action offset. Returns false (with a log line) when the tag
    /// ends before the end action.
    [[nodiscard]] bool read(stream* in);
    /// Takes count bytes of records as they are (tests and movies built in memory).
    void assign(const std::uint8_t* bytes, int count);

    /// Bytes read.
    int get_length() const { return m_shared->m_bytes.size(); }
    const std::uint8_t* data() const { return m_shared->m_bytes.data(); }
    /// Whether other shares this buffer's bytes.
    bool shares_bytes(const action_buffer& other) const { return m_shared == other.m_shared; }
    /// Stream position the records were read from; -1 before reading.
    int get_action_offset() const { return m_actionOffset; }

    /// Runs the whole buffer in env.
    void execute(as_environment* env) const;
    /// Runs the records from start to start + length (the player's action observer sees the
    /// buffer first). A Return stores its value in result
    /// (may be null). withStack is the with blocks open at the start; function2Registers is
    /// the register count of the DefineFunction2 body running (register numbers at or above it
    /// are refused), -1 when the records use the environment's 4 global registers. A run ends
    /// early, with a log line, once the player's action budget is spent or calls nest too deep.
    void execute(as_environment* env, int start, int length, as_value* result,
                 const array<with_stack_entry>& withStack, int function2Registers) const;

    /// Fills the dictionary from the ConstantPool action whose data runs from start to stop;
    /// only the first ConstantPool run in a buffer counts.
    void process_decl_dict(int start, int stop) const;
    /// The dictionary string at index; null when out of range (logged).
    const qu_string* dict_lookup(int index) const;
    /// The string of rewritten push index; null when out of range.
    const qu_string* pushed_lookup(int index) const
    {
        const array<const qu_string*>& pushed = m_shared->m_pushed;
        return index >= 0 && index < pushed.size() ? pushed[index] : nullptr;
    }
    /// The strings of the rewritten pushes, by index.
    const array<const qu_string*>& pushed_strings() const { return m_shared->m_pushed; }
    /// Appends the string of a push about to be rewritten; its index, or -1 when full.
    int add_pushed(const qu_string* str) const;
    /// Rewrites the string item of a push at offset (its type byte) to rewritten push index,
    /// in the item's own first three bytes.
    void rewrite_pushed_item(int offset, int index) const;
    /// The run loop's records of the bytes, made on first use; they last while the bytes do.
    action_table& decoded_actions() const;

    /// Pushes null (the end of a for-in list) and then the names object enumerates.
    static void enumerate(as_environment* env, as_object* object);

private:
    smart_ptr<shared_bytes> m_shared;
    int m_actionOffset = -1;
};

/// Runs each buffer of actions in order in env.
void execute_actions(as_environment* env, const array<action_buffer*>& actions);

}  // namespace quire
