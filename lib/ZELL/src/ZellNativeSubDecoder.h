#pragma once

#include "NativeMusicFile.h"
#include "NativePlaylistsManager.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

class StreamCursorInterface;

/// One segment slot of the music decoder.
struct SegmentState
{
    enum Role
    {
        ROLE_NONE = 0,
        ROLE_CURRENT = 1,
        ROLE_OLD = 2,
        ROLE_DYING = 3
    };
    enum Lifecycle
    {
        STOP_NOW = 0,
        FINISHED = 1,
        IDLE = 2,
        PLAYING = 3,
        /// Stops after its end frame.
        LAST_PASS = 4
    };

    /// -1 idle.
    std::int32_t segment = -1;
    std::int32_t role = ROLE_NONE;
    std::int32_t bytePosition = 0;
    std::int32_t framePosition = 0;
    std::int32_t loopStart = 0;
    std::int32_t endFrame = 0;
    std::int32_t playsRequested = 1;
    std::int32_t playsRemaining = 1;
    std::int32_t playToEnd = 0;
    std::int32_t lifecycle = IDLE;
    std::int32_t fadeDelayFrames = 0;
    std::int32_t fadeLengthFrames = 0;
    std::int32_t fadeFramesRemaining = 0;
    /// Gain change per frame, 30 fraction bits.
    std::int32_t gainStep = 0;
    /// 30 fraction bits: FULL_GAIN is full volume.
    std::int32_t gain = 0;

    [[nodiscard]] bool IsLive() const { return segment >= 0 && lifecycle >= PLAYING; }
    [[nodiscard]] bool IsFading() const { return fadeFramesRemaining > 0 || fadeDelayFrames > 0; }
    /// Idle with its role kept.
    void MakeIdle();
    void ClearFade();
};

/// The state machine of one music cursor: which segments play in its three slots (the current
/// one, the old one fading out and a dying one cut short), when the next state change happens,
/// and how the slots are read and mixed into 16-bit PCM. Owns its mixing buffer. Used only by
/// the thread that decodes the cursor.
class ZellNativeSubDecoder
{
public:
    static constexpr std::int32_t FULL_GAIN = 1 << 30;

    /// None of the pointers is owned; the music and playlists outlive the sub-decoder. Plays 16-bit
    /// PCM or IMA ADPCM; the music file reader has checked the format.
    ZellNativeSubDecoder(StreamCursorInterface* streamCursor, const NativeMusic* music,
                         NativePlaylistsManager* playlists);
    ZellNativeSubDecoder(const ZellNativeSubDecoder&) = delete;
    ZellNativeSubDecoder& operator=(const ZellNativeSubDecoder&) = delete;

    /// Makes state the requested one: schedules the change at the exit cue when its rule waits
    /// for one, performs it now otherwise.
    void SetState(std::int32_t state);
    /// Up to bytes of interleaved 16-bit PCM; returns the bytes written, 0 once the music ended.
    [[nodiscard]] int Decode(void* buffer, int bytes);
    /// False once the current segment ended without a next one.
    [[nodiscard]] bool HasData() const { return m_hasData; }
    /// Back to the start: playlists reset, no state, every slot idle.
    void Reset();
    /// true: the current segment repeats for ever; false: it plays its remaining passes.
    void SetLoop(bool loop);

    /// The slot holding role (current, old or dying), for inspection.
    [[nodiscard]] const SegmentState& GetSlot(SegmentState::Role role) const
    {
        return m_slots[role == SegmentState::ROLE_DYING ? DYING
                       : role == SegmentState::ROLE_OLD ? OLD
                                                        : CURRENT];
    }
    /// The frame at which the scheduled change happens, -1 for none.
    [[nodiscard]] std::int32_t GetSwitchFrame() const { return m_switchFrame; }

private:
    enum Slot
    {
        DYING = 0,
        OLD = 1,
        CURRENT = 2
    };

    // ---- State changes (ZellNativeSubDecoder.cpp) ----
    void UpdateSegmentsStates();
    [[nodiscard]] PlaylistElement ApplyTransitionRule(const TransitionRule* rule);
    void UpdateCurrentSegmentState(const TransitionRule* rule);
    void UpdateOldSegmentState(const TransitionRule* rule);
    void UpdateDyingSegmentState(const TransitionRule* rule);
    void ScheduleNextChange();
    [[nodiscard]] std::int32_t Cue(std::int32_t segment, int index) const;
    [[nodiscard]] std::int32_t LastCue(std::int32_t segment) const;
    /// The first cue after frame from cue index first on, -1 for none.
    [[nodiscard]] std::int32_t CueAfter(std::int32_t segment, std::int32_t frame, int first) const;
    /// The frame a fade may last to: the last cue with endSelector 1, else the exit cue.
    [[nodiscard]] std::int32_t FadeLimit(std::int32_t segment, std::int32_t endSelector) const;
    [[nodiscard]] std::int32_t Frames(float seconds) const;

    // ---- Reading and mixing (ZellNativeSubDecoder_mix.cpp) ----
    /// Reads the live slots into buffer (mixing when needed) and cleans up finished ones.
    [[nodiscard]] int DecodeSlots(unsigned char* buffer, int bytes);
    [[nodiscard]] int DecodeSegment(unsigned char* buffer, int bytes, SegmentState& slot);
    /// The byte after the slot's end frame, within its segment.
    [[nodiscard]] std::int32_t EndByte(const SegmentState& slot) const;
    /// At the end frame: counts the pass, loops, extends to the last cue or finishes; false
    /// when the slot has finished.
    [[nodiscard]] bool PassEnded(SegmentState& slot);
    [[nodiscard]] int MixMultipleSegments(unsigned char* buffer, int bytes);
    void MixSegmentInBuffer(const std::int16_t* samples, int bytes, SegmentState& slot);
    /// Moves slot to frame (-1: its loop start); false for a frame outside its segment.
    bool Seek(std::int32_t frame, SegmentState& slot);
    void CleanUpSlots();

    // ---- Audio of a slot (ZellNativeSubDecoder_read.cpp) ----
    /// Up to bytes of 16-bit frames of slot from its byte position; returns the bytes read, 0 at
    /// the end of the data or on a failed read.
    [[nodiscard]] int ReadSlot(unsigned char* buffer, int bytes, SegmentState& slot);
    [[nodiscard]] int ReadPcm(unsigned char* buffer, int bytes, const SegmentState& slot);
    [[nodiscard]] int ReadAdpcm(unsigned char* buffer, int bytes, const SegmentState& slot,
                                int slotIndex);
    /// Decodes block of segment into the decoded buffer of slotIndex; false when it holds no
    /// frame.
    bool DecodeAdpcmBlock(std::int32_t segment, std::int32_t block, int slotIndex);

    StreamCursorInterface* m_streamCursor;
    const NativeMusic* m_music;
    NativePlaylistsManager* m_playlists;
    int m_channels;
    int m_frameBytes;

    std::int32_t m_stateBeforePrevious = -1;
    std::int32_t m_previousState = -1;
    std::int32_t m_requestedState = -1;
    std::int32_t m_playlistBeforePrevious = -1;
    std::int32_t m_previousPlaylist = -1;
    std::int32_t m_requestedPlaylist = -1;
    bool m_restartPlaylist = true;
    PlaylistElement m_previousElement;
    PlaylistElement m_currentElement;
    PlaylistElement m_nextElement;
    std::int32_t m_lastRule = -1;
    std::int32_t m_requestedRule = -1;
    SegmentState m_slots[3];
    std::int32_t m_switchFrame = -1;
    /// Frames the change was made late by (0 or negative): the new segment starts that far in.
    std::int32_t m_leadIn = 0;
    bool m_hasData = true;
    /// This cursor's own mixing buffer, grown on demand.
    ZellVector<std::int32_t> m_mix;

    /// The IMA ADPCM block each slot position has decoded last.
    struct DecodedBlock
    {
        std::int32_t segment = -1;
        std::int32_t block = -1;
        int frames = 0;
    };
    /// 0 for PCM.
    int m_framesPerBlock = 0;
    DecodedBlock m_decodedBlocks[3];
    /// The decoded frames of each slot position, one block each.
    ZellVector<std::int16_t> m_decoded;
    ZellVector<unsigned char> m_rawBlock;
};

}  // namespace zell
