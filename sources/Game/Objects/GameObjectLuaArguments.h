#pragma once

#include "Game/Objects/GameObject.h"
#include "Utils/Point3D.h"
#include "Utils/sfc/script/lua/Calls.h"

#include <cstdint>

class Character;

/// Readers of the arguments of the objects' Lua functions. Objects arrive as checked ids: a
/// value naming an object that is gone reads as none.
namespace ObjectLua
{

using sfc::script::lua::Arguments;
using sfc::script::lua::Value;

inline bool IsNumber(const Arguments& arguments, std::size_t index)
{
    return arguments.is(index, Value::KIND_NUMBER);
}

/// The number at index read as Lua reads it (nil and missing read 0).
inline float Number(const Arguments& arguments, std::size_t index)
{
    const Value* value = arguments.at(index);
    return value != nullptr ? value->getNumber() : 0.0f;
}

/// The number at index truncated to an unsigned integer; negative numbers give 0.
inline std::uint32_t Unsigned(const Arguments& arguments, std::size_t index)
{
    const std::int32_t value = arguments.integerAt(index);
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

/// Whether the value at index is the boolean true.
inline bool IsTrue(const Arguments& arguments, std::size_t index)
{
    return arguments.is(index, Value::KIND_BOOLEAN) && arguments.at(index)->getBool();
}

/// The boolean at index, or fallback when there is none of that kind.
inline bool BoolOr(const Arguments& arguments, std::size_t index, bool fallback)
{
    return arguments.is(index, Value::KIND_BOOLEAN) ? arguments.at(index)->getBool() : fallback;
}

/// The live game object an object value or light pointer at index names, or null; not owned.
inline GameObject* ObjectAt(const Arguments& arguments, std::size_t index)
{
    const Value* value = arguments.at(index);
    return value != nullptr ? GameObject::FromUser(value->getUserData()) : nullptr;
}

/// The same for a character.
Character* CharacterAt(const Arguments& arguments, std::size_t index);

/// The object named by a string (as GetObjectByName finds it) or held by an object value or
/// light pointer at index; null for none.
GameObject* NamedObjectAt(const Arguments& arguments, std::size_t index);

/// object's position plus offsets (side, ahead, up) in its own frame: the side is the up axis
/// crossed with its facing.
Point3D<float> OwnFramePoint(const GameObject& object, const Point3D<float>& offsets);

}  // namespace ObjectLua
