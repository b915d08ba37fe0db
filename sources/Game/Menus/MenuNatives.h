#pragma once

#include <array>
#include <cstddef>

/// The native functions the menu movies call by name, in registration order. Their bodies come
/// with the menus that serve them; until then a call logs once and answers undefined.
class MenuNatives
{
public:
    static constexpr std::size_t COUNT = 171;
    static const std::array<const char*, COUNT> NAMES;

    /// Registers every name with the flash player (as a method every object has).
    static void RegisterAll();
    /// Calls of a name without a body so far, by position in NAMES.
    static std::size_t GetUnbuiltCalls(std::size_t index);
};
