#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace sfc::script::lua
{

class UserData;
class Value;

/// The values of one call's arguments or results.
using ValueList = std::vector<Value>;

/// One value crossing the Lua boundary: nil, boolean, light pointer, 32-bit float number, string
/// or user data (a native object). Value lists come from a pool that only grows, so that calls
/// allocate no list once it has grown. Main thread only.
class Value
{
public:
    /// Lua type codes; no other code stays in a value.
    enum Kind : std::int32_t
    {
        KIND_NIL = 0,
        KIND_BOOLEAN = 1,
        KIND_POINTER = 2,
        KIND_NUMBER = 3,
        KIND_STRING = 4,
        KIND_USER_DATA = 7,
    };

    Value() = default;
    virtual ~Value() = default;
    /// Keeps the kind and the one field that matters for it; booleans become exactly 1 or 0.
    Value(const Value& other);
    Value& operator=(const Value& other);

    void setNil() { m_kind = KIND_NIL; }
    void setBool(bool value);
    void setNumber(float value);
    void setPointer(void* pointer);
    /// Object may be null: it then reaches Lua as nil.
    void setUserData(UserData* object);
    /// A light pointer holding object's id (null for null): how an object's id reaches Lua.
    void setLuaId(const UserData* object);
    /// Copies text up to its first zero byte; null gives an empty text.
    void setString(const char* text);

    std::int32_t getKind() const { return m_kind; }
    bool isNumber() const { return m_kind == KIND_NUMBER; }
    bool isString() const { return m_kind == KIND_STRING; }
    bool isBool() const { return m_kind == KIND_BOOLEAN; }
    bool isUserData() const { return m_kind == KIND_USER_DATA; }
    /// Texts convert by Lua's rules (0 when not a number); objects give their id, light pointers
    /// their low 32 bits.
    float getNumber() const;
    /// Lua's truth: nil and false are false, every text is true.
    bool getBool() const;
    /// The value as text; valid until the value changes.
    const char* getString() const;
    /// The address of a light pointer or user data, else null.
    void* getPointer() const;
    /// The object of user data, or the live object whose id a light pointer holds; else null.
    UserData* getUserData() const;

    /// Takes a list from the pool; give it back with freeValueList.
    static ValueList* allocValueList();
    /// Empties list (keeping its capacity) and returns it to the pool.
    static void freeValueList(ValueList* list);
    /// Pushes the value on state's stack (user data as an object table).
    void _pushOnStack(lua_State* state) const;
    /// Takes the value of the stack slot index.
    void _setFromStack(lua_State* state, int index);

private:
    /// The low 32 bits of the id of the object named, 0 for none.
    std::uint32_t IdNumber() const;

    std::int32_t m_kind = KIND_NIL;
    float m_number = 0.0f;
    /// Holds the formatted text of numbers and addresses once getString was asked.
    mutable std::string m_text;
    void* m_pointer = nullptr;
};

}  // namespace sfc::script::lua
