#pragma once

#include "fxdbg/Connection.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace fxdbg
{

/// Message types of the debugger connection this client speaks.
enum MessageType : std::uint32_t
{
    SET_PROFILING = 3,
    SET_EVENT_BREAKPOINTS = 4,
    RESUME = 5,
    SET_COUNTERS = 10,
    GET_TWEAKABLES = 11,
    GET_TWEAKABLE_VALUES = 12,
    SET_TWEAKABLE_VALUES = 13,
    START_CAPTURE = 14,
    STOP_CAPTURE = 15,
    GET_TEXTURES = 0,
    GET_SCENE_HIERARCHY = 1,
    GET_NODE_ATTRIBUTES = 2,
    GET_RES_FILES = 8,
    GET_BUFFERS = 9,
    GET_TEXTURE_MIPMAP = 17,
    GET_MATERIAL_RENDERERS = 18,
    GET_MATERIAL_RENDERER = 19,
    SET_TEXTURE_OVERRIDE = 21,
    SET_RENDER_OPTIONS = 22,
    START_GPU_ANALYSIS = 24,
    GET_MEMORY_REFRESH = 25,
    GET_DEVICE_INFO = 33,
    GET_TIME = 34,
    GET_SYNC_ENTRIES = 35,
    WRITE_SYNC_FILE = 36,
    END_SYNC = 37,
    REMOVE_SYNC_FILE = 38,
    REQUEST_SYNC = 40,
    TEXTURES_BEGIN = 127,
    TEXTURE = 128,
    SCENE_HIERARCHY = 129,
    NODE_ATTRIBUTES = 130,
    BREAKPOINT_HIT = 131,
    MESH = 133,
    COLOR_BUFFER = 134,
    DEPTH_BUFFER = 135,
    DRIVER_STATE = 136,
    MATERIAL_RENDERER_STATE = 137,
    MATERIAL_STATE = 138,
    RES_FILES = 139,
    BUFFERS = 140,
    COUNTERS = 141,
    TWEAKABLE_ADDED = 142,
    TWEAKABLE_REMOVED = 143,
    TWEAKABLE_VALUES = 144,
    LIGHTS_STATE = 146,
    EVENT_STATES = 147,
    PROFILER_EVENTS = 148,
    TEXTURE_MIPMAP = 150,
    MATERIAL_RENDERERS = 151,
    MATERIAL_RENDERER = 152,
    GPU_ANALYSIS = 154,
    MEMORY_REFRESH = 156,
    DEVICE_INFO = 161,
    TIME = 162,
    SYNC_ENTRIES = 163,
    SYNC_START = 164
};

/// Cursor over a message's payload; every read fails, moving nothing, when the field does not
/// fit.
class PayloadReader
{
public:
    explicit PayloadReader(const std::vector<std::uint8_t>& payload) : m_payload(payload) {}
    [[nodiscard]] bool u8(std::uint8_t& value);
    [[nodiscard]] bool u16(std::uint16_t& value);
    [[nodiscard]] bool u32(std::uint32_t& value);
    [[nodiscard]] bool i32(std::int32_t& value);
    [[nodiscard]] bool f32(float& value);
    /// A one-byte switch.
    [[nodiscard]] bool flag(bool& value);
    /// The next count bytes, when the payload holds them.
    [[nodiscard]] bool bytes(std::size_t count, std::vector<std::uint8_t>& value);
    [[nodiscard]] bool u64(std::uint64_t& value);
    [[nodiscard]] bool i64(std::int64_t& value);
    /// A text ended by a zero byte inside the payload.
    [[nodiscard]] bool str(std::string& value);
    bool atEnd() const { return m_position == m_payload.size(); }
    /// Bytes not read yet.
    std::size_t left() const { return m_payload.size() - m_position; }
    /// The bytes not read yet, which are then read.
    std::vector<std::uint8_t> rest();

private:
    const std::vector<std::uint8_t>& m_payload;
    std::size_t m_position = 0;
};

/// The device text of a DEVICE_INFO message; false when it is not one or is malformed.
[[nodiscard]] bool decodeDeviceInfo(const Message& message, std::string& text);
/// The game's clock (seconds since 1970) of a TIME message; false when it is not one.
[[nodiscard]] bool decodeTime(const Message& message, std::int64_t& seconds);
/// The "key=value" lines of a device text; "host" keeps its ":port" part.
std::map<std::string, std::string> parseDeviceText(const std::string& text);
/// A u32 payload of 4 bytes, little-endian.
std::vector<std::uint8_t> u32Payload(std::initializer_list<std::uint32_t> values);
/// Bytes of a hexadecimal text (two digits per byte, no separators); false when malformed.
[[nodiscard]] bool parseHex(const std::string& text, std::vector<std::uint8_t>& bytes);
/// Two lower-case hexadecimal digits per byte.
std::string formatHex(const std::vector<std::uint8_t>& bytes);

}  // namespace fxdbg
