#pragma once

#include "zell/Fade.h"
#include "zell/Handlable.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

class DataObj;
class DecoderCursorInterface;
class DriverSourceInterface;

/// One playing voice: a decoder cursor over a data object feeding a driver source, with the
/// play/pause/stop fade, the group gain, a bus and 3D parameters. Commands come from the game
/// thread, Update from the emitter update thread; the guard serialises them. Deleted only by
/// the engine's update passes.
class EmitterObj : public Handlable
{
public:
    static constexpr int STATE_FAILED = -1;
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_PAUSED = 2;
    static constexpr int STATE_STOPPED = 3;
    /// 3D parameters as the driver source numbers them: 0 listener-relative, 1 to 6 distances
    /// and cone, 8 position, 9 velocity, 10 direction.
    static constexpr int PARAM_RELATIVE = 0;
    static constexpr int PARAM_POSITION = 8;
    static constexpr int PARAM_VELOCITY = 9;
    static constexpr int PARAM_DIRECTION = 10;
    static constexpr int PARAM_COUNT = 11;

    /// Takes the source (given back to the driver by the engine), the cursor (given back to the
    /// data's decoder) and allocates the buffers; data is not owned. Without any buffer the
    /// emitter is failed.
    EmitterObj(std::int64_t id, std::uint32_t timeStampSlot, int priority, int priorityBank,
               int bufferSize, DriverSourceInterface* source, DecoderCursorInterface* cursor,
               DataObj* data);
    /// Frees the buffers and bus texts; the source and cursors must have been given back.
    ~EmitterObj() override;

    // ---- Commands (game thread) ----

    /// Fades in over fadeSec (from the current value when pausing); restarts from the beginning
    /// when already playing. The caller has admitted the emitter to its bank.
    void Play(bool loop, float fadeSec);
    void Stop(float fadeSec);
    void Pause(float fadeSec);
    void Resume(float fadeSec);
    [[nodiscard]] bool IsPlaying();
    /// Groups 0 to 31; any other value selects group 0.
    void SetGroup(int group);
    [[nodiscard]] int GetGroup();
    void SetGainModifier(float gain);
    [[nodiscard]] bool GetLoop();
    void Set3DPosition(float x, float y, float z);
    void Get3DPosition(float& x, float& y, float& z);
    /// Only parameter 0 (listener-relative) takes an integer.
    void Set3DParameteri(int parameter, int value);
    /// Parameters 1 to 6.
    void Set3DParameterf(int parameter, float value);
    /// The bus sent to the source at the next update; empty texts are ignored.
    void SetPendingBus(const char* bus);

    // ---- Update pass (emitter update thread) ----

    /// Advances the fade, carries requested states to the source and uploads at most one buffer.
    void Update(float dtSec);
    /// Stopped or never started, and no handle left; or failed whatever the handles.
    [[nodiscard]] bool IsDeletable();

    // ---- Priority banks (under the bank guard) ----

    [[nodiscard]] int GetPriority() const { return m_priority; }
    [[nodiscard]] int GetPriorityBank() const { return m_priorityBank; }
    [[nodiscard]] bool IsInBank();
    void SetInBank(bool inBank);
    /// True while playing or about to; otherwise leaves the bank (clears the in-bank flag).
    [[nodiscard]] bool StaysInBank();

    // ---- Observation ----

    [[nodiscard]] int GetState();
    [[nodiscard]] int GetRequestedState();
    /// The driver source; owned by the driver.
    [[nodiscard]] DriverSourceInterface* GetSource() const { return m_source; }
    /// The decoder cursor; given back to the data's decoder by the engine.
    [[nodiscard]] DecoderCursorInterface* GetCursor() const { return m_cursor; }
    /// The data object played; not owned.
    [[nodiscard]] DataObj* GetData() const { return m_data; }

private:
    void PlayLocked(float fadeSec);
    void StopLocked(float fadeSec);
    void SetDefaultParameters();
    void Send3DParameters();
    void UploadNextBuffer();
    /// Whether the cursor can give more; false once a decode without looping gave nothing.
    [[nodiscard]] bool CursorHasData();
    void CarryRequestedState();

    int m_group = 0;
    int m_priority;
    int m_priorityBank;
    bool m_inBank = false;
    float m_computedGain = 0.0f;
    float m_groupGain = 1.0f;
    Fade m_playFade;
    bool m_loop = false;
    bool m_requestedLoop = false;
    int m_state = STATE_IDLE;
    int m_requestedState = STATE_IDLE;
    bool m_rewind = false;
    /// A decode without looping gave nothing: the sound has ended whatever the cursor's length
    /// says, until the next rewind or loop change.
    bool m_drained = false;
    float m_position[3] = {0, 0, 0};
    float m_velocity[3] = {0, 0, 0};
    float m_direction[3] = {0, 0, 0};
    int m_relative = 0;
    /// Parameters 1 to 6, indexed by their number.
    float m_floatParameters[7] = {};
    bool m_changed[PARAM_COUNT] = {};
    ZellString m_bus;
    ZellString m_pendingBus;
    /// Owned when the decoder writes into them; one null entry when it hands out references.
    ZellVector<ZellBlock<unsigned char>> m_buffers;
    int m_nextBuffer = 0;
    int m_bufferSize;
    bool m_ownsBuffers = false;
    DriverSourceInterface* m_source;
    DecoderCursorInterface* m_cursor;
    DataObj* m_data;
    bool m_failed = false;
};

}  // namespace zell
