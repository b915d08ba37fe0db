#pragma once

#include <array>
#include <cstddef>

/// The native commands the menu movies call by name: every one is registered with the flash
/// player as a method every ActionScript object has, so a movie calls it on any object (names
/// compare without regard to case). A native whose body does not exist yet leaves the result
/// undefined and logs its name at its first call. Main thread.
class NativeCommands
{
public:
    static constexpr std::size_t COUNT = 172;
    /// The registered names, letter for letter, in registration order.
    static const std::array<const char*, COUNT> NAMES;

    /// Registers every native under its name, over any earlier entry of the name; the menu
    /// manager does it once, before the first touch reaches a menu.
    static void RegisterAll();
    /// How often the native at index of NAMES was called without a body; 0 for a native that
    /// has one and for an index out of range.
    static std::size_t GetUnbuiltCalls(std::size_t index);
};
