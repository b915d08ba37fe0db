#pragma once

#include "zell/Handle.h"
#include "zell/PriorityBankManager.h"
#include "zell/ZellMemory.h"

#include <atomic>
#include <cstdint>

namespace zell
{

class ZellEngineInternal;
class ZellThread;

/// The sound engine's public face: sound data, voices, groups, the 3D listener and bus routing.
/// Every operation forwards to the internal object and does nothing (queries: 0, false or an
/// invalid handle) without one. Game thread only; the engine's two update threads run between
/// Initialize and Shutdown.
class ZellEngine
{
public:
    /// The single engine, created with its internal object on first use; null when out of
    /// memory.
    [[nodiscard]] static ZellEngine* GetZellEngine();
    /// Destroys the single engine, releasing every sound and voice.
    static void DestroyZellEngine();

    /// An engine without threads; GetZellEngine makes the single one the game uses.
    ZellEngine();
    /// Stops the threads and destroys the internal object.
    virtual ~ZellEngine();
    ZellEngine(const ZellEngine&) = delete;
    ZellEngine& operator=(const ZellEngine&) = delete;

    // ---- Life cycle ----

    /// Creates the output driver and file system, registers the stream and decoder types and
    /// starts the emitter and source update threads.
    virtual void Initialize();
    /// Stops and joins both update threads.
    virtual void Shutdown();
    /// Nested; the first stops the output and both update passes.
    virtual void SuspendEngine();
    virtual void ResumeEngine();
    /// True while suspended, and when there is no internal object.
    [[nodiscard]] virtual bool IsEngineSuspended();

    /// Emitter update thread entry: one pass with the time since the previous one.
    static void UpdateEmittersThreaded(void* engine, void* unused);
    /// Source update thread entry.
    static void UpdateSourcesThreaded(void* engine, void* unused);
    /// Emitter passes the update thread has ended since the engine was made; any thread. What
    /// the game asks of voices and gains is taken in by the next pass that starts, so two more
    /// than the count read after asking have seen it.
    [[nodiscard]] std::uint64_t GetEmitterPassCount() const { return m_emitterPasses.load(); }

    // ---- Gains, listener and routing ----

    /// Fades every group selected by the mask (bit n: group n) to gain (0 to 1) over fadeSec.
    void SetGroupGain(std::uint32_t groupMask, float gain, float fadeSec);
    void SetStaticBusRouting(char* path);
    void SetDynamicBusRouting(char* path);
    void Set3DListenerPosition(float x, float y, float z);
    void Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX,
                                  float upY, float upZ);
    void Get3DListenerPosition(float& x, float& y, float& z);
    void Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ, float& upX,
                                  float& upY, float& upZ);
    /// Only parameter 2, the distance model (1 to 6), is accepted.
    void Set3DGeneralParameteri(int parameter, int value);

    // ---- Data sources ----

    /// A ready source read now; invalid on failure.
    [[nodiscard]] DataHandle LoadDataSource(int streamType, void* streamParams, int decoderType,
                                            void* decoderParams, int group);
    /// A source loaded by a later source pass as flags (ZellSourceLoadingFlags) say.
    [[nodiscard]] DataHandle LoadDataSourceAsync(int streamType, void* streamParams,
                                                 int decoderType, void* decoderParams, int group,
                                                 int flags);
    [[nodiscard]] DataHandle ConvertToRamBufferSource(DataHandle& data);
    [[nodiscard]] DataHandle ConvertToRawSource(DataHandle& data);
    [[nodiscard]] bool IsReady(DataHandle& data);
    /// The priority bank of voices created later from the source.
    void SetPriorityBankId(DataHandle& data, int bank);
    /// Handles of the source's voices, up to maximum; the count written.
    [[nodiscard]] int GetEmitterHandles(DataHandle& data, EmitterHandle* out, int maximum);

    // ---- Emitters ----

    /// A voice of a ready source; invalid on failure. driverParams goes to the driver as is.
    [[nodiscard]] EmitterHandle CreateEmitter(DataHandle& data, int priority, void* driverParams);
    void Play(EmitterHandle& emitter, bool loop, float fadeSec);
    void Stop(EmitterHandle& emitter, float fadeSec);
    void Pause(EmitterHandle& emitter, float fadeSec);
    void Resume(EmitterHandle& emitter, float fadeSec);
    void StopAllEmitters(std::uint32_t groupMask, float fadeSec);
    void PauseAllEmitters(std::uint32_t groupMask, float fadeSec);
    void ResumeAllEmitters(std::uint32_t groupMask, float fadeSec);
    [[nodiscard]] bool IsPlaying(EmitterHandle& emitter);
    void SetGroup(EmitterHandle& emitter, int group);
    void Set3DEmitterPosition(EmitterHandle& emitter, float x, float y, float z);
    void Get3DEmitterPosition(EmitterHandle& emitter, float& x, float& y, float& z);
    void Set3DEmitterParameteri(EmitterHandle& emitter, int parameter, int value);
    void Set3DEmitterParameterf(EmitterHandle& emitter, int parameter, float value);
    void SetDSPEmitterParameter(EmitterHandle& emitter, int parameter, void* value);
    /// Requests the music state named name of an emitter that plays interactive music (decoder
    /// type 4); nothing for other emitters and for names the music does not define.
    void SetInteractiveMusicState(EmitterHandle& emitter, const char* name);

    // ---- Priority banks ----

    /// False for a bank outside 0 to 7.
    [[nodiscard]] bool SetPriorityBank(int bank, int minimumPriority, int maximumEmitters,
                                       PriorityBankBehavior behavior);

    static ZellEngine* s_zellEngine;
    /// The internal object every operation forwards to; owned by the engine.
    static ZellEngineInternal* m_internal;

private:
    void StopThreads();

    ZellPtr<ZellThread> m_emitterThread;
    ZellPtr<ZellThread> m_sourceThread;
    /// Seconds of the engine clock at the last emitter pass.
    double m_lastEmitterUpdate = 0.0;
    std::atomic<std::uint64_t> m_emitterPasses{0};
};

}  // namespace zell
