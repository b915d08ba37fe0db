#pragma once

#include <cstdint>

namespace platform
{

/// The key codes the shell reports in KeyInput::keyCode, in the virtual-key numbering: letters
/// and digits are their upper-case ASCII codes, F1 to F12 follow KEY_F1. The engine's key codes
/// use the same numbering.
constexpr std::uint32_t KEY_BACK = 0x08;
constexpr std::uint32_t KEY_TAB = 0x09;
constexpr std::uint32_t KEY_RETURN = 0x0D;
constexpr std::uint32_t KEY_SHIFT = 0x10;
constexpr std::uint32_t KEY_CONTROL = 0x11;
constexpr std::uint32_t KEY_MENU = 0x12;
constexpr std::uint32_t KEY_ESCAPE = 0x1B;
constexpr std::uint32_t KEY_SPACE = 0x20;
constexpr std::uint32_t KEY_PRIOR = 0x21;
constexpr std::uint32_t KEY_NEXT = 0x22;
constexpr std::uint32_t KEY_END = 0x23;
constexpr std::uint32_t KEY_HOME = 0x24;
constexpr std::uint32_t KEY_LEFT = 0x25;
constexpr std::uint32_t KEY_UP = 0x26;
constexpr std::uint32_t KEY_RIGHT = 0x27;
constexpr std::uint32_t KEY_DOWN = 0x28;
constexpr std::uint32_t KEY_INSERT = 0x2D;
constexpr std::uint32_t KEY_DELETE = 0x2E;
constexpr std::uint32_t KEY_F1 = 0x70;
constexpr std::uint32_t KEY_OEM_1 = 0xBA;
constexpr std::uint32_t KEY_OEM_PLUS = 0xBB;
constexpr std::uint32_t KEY_OEM_COMMA = 0xBC;
constexpr std::uint32_t KEY_OEM_MINUS = 0xBD;
constexpr std::uint32_t KEY_OEM_PERIOD = 0xBE;
constexpr std::uint32_t KEY_OEM_2 = 0xBF;
constexpr std::uint32_t KEY_OEM_3 = 0xC0;
constexpr std::uint32_t KEY_OEM_4 = 0xDB;
constexpr std::uint32_t KEY_OEM_5 = 0xDC;
constexpr std::uint32_t KEY_OEM_6 = 0xDD;
constexpr std::uint32_t KEY_OEM_7 = 0xDE;

}  // namespace platform
