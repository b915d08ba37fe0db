// A structural walk over a precompiled chunk. Lua 5.1's loader trusts the chunk's counts: a
// lying count makes it allocate gigabytes before it notices the end of the bytes. Every count
// here is compared with the bytes that remain before it is used, so a truncated or lying chunk
// is refused without allocating; what the walk accepts Lua reads within the same bytes.
#include "Utils/sfc/script/lua/ChunkCheck.h"

#include <cstring>

namespace sfc::script::lua
{

namespace
{

constexpr std::uint8_t SIGNATURE[] = {0x1b, 'L', 'u', 'a'};
constexpr std::uint8_t VERSION = 0x51;
constexpr std::uint8_t FORMAT = 0;
constexpr std::uint8_t BYTE_ORDER_LITTLE = 1;
constexpr std::uint8_t INT_BYTES = 4;
constexpr std::uint8_t SIZE_T_BYTES = 8;
constexpr std::uint8_t INSTRUCTION_BYTES = 4;
constexpr std::uint8_t NUMBER_BYTES = 4;
/// lua_Number is a float, not an integral type.
constexpr std::uint8_t NUMBER_INTEGRAL = 0;
/// Lua's own nesting limit for functions in a chunk (LUAI_MAXCCALLS).
constexpr int MAX_DEPTH = 200;
/// Constant kinds: nil, boolean, number, string.
constexpr std::uint8_t CONSTANT_NIL = 0;
constexpr std::uint8_t CONSTANT_BOOLEAN = 1;
constexpr std::uint8_t CONSTANT_NUMBER = 3;
constexpr std::uint8_t CONSTANT_STRING = 4;

class Walker
{
public:
    Walker(const std::uint8_t* bytes, std::size_t size, std::string& problem)
        : m_at(bytes), m_left(size), m_problem(problem)
    {
    }

    bool Header()
    {
        struct Field
        {
            const char* name;
            std::uint8_t expected;
        };
        if (!Take(sizeof(SIGNATURE), "signature") ||
            std::memcmp(m_at - sizeof(SIGNATURE), SIGNATURE, sizeof(SIGNATURE)) != 0)
        {
            return Fail("signature");
        }
        static constexpr Field FIELDS[] = {
            {"version", VERSION},
            {"format", FORMAT},
            {"byte order", BYTE_ORDER_LITTLE},
            {"int size", INT_BYTES},
            {"size_t size", SIZE_T_BYTES},
            {"instruction size", INSTRUCTION_BYTES},
            {"number size", NUMBER_BYTES},
            {"number kind", NUMBER_INTEGRAL},
        };
        for (const Field& field : FIELDS)
        {
            std::uint8_t value = 0;
            if (!Byte(value, field.name))
            {
                return false;
            }
            if (value != field.expected)
            {
                m_problem = std::string(field.name) + " " + std::to_string(value) +
                            ", the game's Lua needs " + std::to_string(field.expected);
                return false;
            }
        }
        return true;
    }

    bool Function(int depth)
    {
        if (depth > MAX_DEPTH)
        {
            return Fail("nesting");
        }
        std::uint8_t ignored = 0;
        if (!String("source") || !Take(2 * INT_BYTES, "line numbers") ||
            !Byte(ignored, "upvalue count") || !Byte(ignored, "parameter count") ||
            !Byte(ignored, "vararg flag") || !Byte(ignored, "stack size") ||
            !Vector(INSTRUCTION_BYTES, "code"))
        {
            return false;
        }
        std::uint32_t constants = 0;
        if (!Count(constants, 1, "constant count"))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < constants; ++i)
        {
            if (!Constant())
            {
                return false;
            }
        }
        std::uint32_t functions = 0;
        if (!Count(functions, 1, "function count"))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < functions; ++i)
        {
            if (!Function(depth + 1))
            {
                return false;
            }
        }
        return Debug();
    }

    bool AtEnd() { return m_left == 0 || Fail("trailing bytes"); }

private:
    bool Fail(const char* field)
    {
        m_problem = std::string("bad ") + field;
        return false;
    }

    bool Take(std::size_t n, const char* field)
    {
        if (n > m_left)
        {
            m_problem = std::string(field) + " runs past the end";
            return false;
        }
        m_at += n;
        m_left -= n;
        return true;
    }

    bool Byte(std::uint8_t& value, const char* field)
    {
        if (!Take(1, field))
        {
            return false;
        }
        value = m_at[-1];
        return true;
    }

    std::uint64_t Little(std::size_t n) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            value |= static_cast<std::uint64_t>(*(m_at - n + i)) << (8 * i);
        }
        return value;
    }

    /// A count of items of at least itemBytes each; refused when those could not fit.
    bool Count(std::uint32_t& count, std::size_t itemBytes, const char* field)
    {
        if (!Take(INT_BYTES, field))
        {
            return false;
        }
        count = static_cast<std::uint32_t>(Little(INT_BYTES));
        if (count > static_cast<std::uint32_t>(INT32_MAX) || count > m_left / itemBytes)
        {
            m_problem =
                std::string(field) + " " + std::to_string(count) + " exceeds the bytes left";
            return false;
        }
        return true;
    }

    bool Vector(std::size_t itemBytes, const char* field)
    {
        std::uint32_t count = 0;
        return Count(count, itemBytes, field) && Take(count * itemBytes, field);
    }

    bool String(const char* field)
    {
        if (!Take(SIZE_T_BYTES, field))
        {
            return false;
        }
        const std::uint64_t size = Little(SIZE_T_BYTES);
        if (size > m_left)
        {
            m_problem =
                std::string(field) + " size " + std::to_string(size) + " exceeds the bytes left";
            return false;
        }
        return Take(static_cast<std::size_t>(size), field);
    }

    bool Constant()
    {
        std::uint8_t kind = 0;
        if (!Byte(kind, "constant kind"))
        {
            return false;
        }
        switch (kind)
        {
            case CONSTANT_NIL:
                return true;
            case CONSTANT_BOOLEAN:
                return Take(1, "boolean constant");
            case CONSTANT_NUMBER:
                return Take(NUMBER_BYTES, "number constant");
            case CONSTANT_STRING:
                return String("string constant");
            default:
                return Fail("constant kind");
        }
    }

    bool Debug()
    {
        if (!Vector(INT_BYTES, "line info"))
        {
            return false;
        }
        std::uint32_t locals = 0;
        if (!Count(locals, SIZE_T_BYTES + 2 * INT_BYTES, "local count"))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < locals; ++i)
        {
            if (!String("local name") || !Take(2 * INT_BYTES, "local range"))
            {
                return false;
            }
        }
        std::uint32_t upvalues = 0;
        if (!Count(upvalues, SIZE_T_BYTES, "upvalue name count"))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < upvalues; ++i)
        {
            if (!String("upvalue name"))
            {
                return false;
            }
        }
        return true;
    }

    const std::uint8_t* m_at;
    std::size_t m_left;
    std::string& m_problem;
};

}  // namespace

bool IsPrecompiledChunk(const std::uint8_t* bytes, std::size_t size)
{
    return bytes != nullptr && size > 0 && bytes[0] == SIGNATURE[0];
}

bool CheckPrecompiledChunk(const std::uint8_t* bytes, std::size_t size, std::string& problem)
{
    if (bytes == nullptr)
    {
        problem = "no bytes";
        return false;
    }
    Walker walker(bytes, size, problem);
    return walker.Header() && walker.Function(0) && walker.AtEnd();
}

}  // namespace sfc::script::lua
