#pragma once

#include "NativePlaylistsManager.h"
#include "zell/ZellMemory.h"

#include <cstdint>
#include <cstring>

namespace zell
{

class StreamCursorInterface;

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_IMA_ADPCM = 0x11;

/// The audio format of a music file's "Afmt" chunk.
struct NativeAudioFormat
{
    /// 1 PCM, 0x11 IMA ADPCM.
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplingRate = 0;
    /// Bytes per frame for PCM, bytes per block for IMA ADPCM.
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 16;
};

/// One segment of the audio data.
struct AudioSegment
{
    /// Bytes from the start of the audio data.
    std::int32_t dataOffset = 0;
    std::int32_t dataSize = 0;
    std::int32_t frameCount = 0;
};

/// How the music moves from one state to another.
struct TransitionRule
{
    /// 1: the new segment starts where the current one has got to.
    std::int32_t syncMode = 0;
    /// 0: switch at once; other values wait for the exit cue and align the fade-out: 4 the next
    /// cue, 5 the next cue from the fourth on, 6 the exit cue.
    std::int32_t trigger = 0;
    /// 1: the new segment starts at its first frame, otherwise at its entry cue.
    std::int32_t entrySelector = 0;
    /// 1: fades may run to the last cue, otherwise to the exit cue.
    std::int32_t endSelector = 0;
    float fadeInDurationSec = 0.0f;
    /// The fade-in starts at this minus its duration.
    float fadeInEndSec = 0.0f;
    float fadeOutDurationSec = 0.0f;
    float fadeOutDelaySec = 0.0f;
};

/// The rule of one state change.
struct TransitionParams
{
    /// -1: no rule.
    std::int32_t ruleIndex = -1;
    bool restartPlaylist = false;
};

/// Byte-wise order of state names.
struct StringCompare
{
    bool operator()(const ZellString& a, const ZellString& b) const
    {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        const int order = std::memcmp(a.data(), b.data(), n);
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

/// Everything a music file holds besides its audio, shared read-only by the decoder's cursors
/// (each copies the playlists).
struct NativeMusic
{
    NativeAudioFormat format;
    /// The file offset of the audio data.
    std::int32_t dataOffset = 0;
    ZellVector<AudioSegment> segments;
    /// Per segment: cue 0 the first frame, cue 1 the entry cue, cue 2 the exit cue, the last cue
    /// the last frame.
    ZellVector<ZellVector<std::int32_t>> cues;
    ZellVector<TransitionRule> rules;
    /// The playlist of each state.
    ZellVector<std::int32_t> statePlaylists;
    ZellMap<ZellString, std::int32_t, StringCompare> stateNames;
    /// Per from-state, the transition to each state in state order.
    ZellVector<ZellVector<TransitionParams>> transitions;
    NativePlaylistsManager playlists;
};

/// Reads a ".zln" file from the cursor's stream into music. False, with a message naming the
/// fault, for a file that cannot be played safely: a bad magic or header size, a data offset
/// outside the file, a chunk or record count that does not fit its chunk, a format other than
/// 16-bit PCM or whole IMA ADPCM blocks, segments or cues outside the audio data, or unplayable
/// playlists and states.
[[nodiscard]] bool ParseNativeMusic(StreamCursorInterface& cursor, NativeMusic& music);

/// Frames of seconds at rate, truncated; non-finite or huge values are held to a safe range.
[[nodiscard]] std::int32_t FramesOf(std::uint32_t rateHz, float seconds);

}  // namespace zell
