#pragma once

#include "zell/AccessController.h"
#include "zell/DecoderInterface.h"
#include "zell/DecoderRegistry.h"
#include "zell/Fade.h"
#include "zell/HandlableContainer.h"
#include "zell/Handle.h"
#include "zell/Mutex.h"
#include "zell/PriorityBankManager.h"
#include "zell/ZellMemory.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zell
{

class DataObj;
class DriverInterface;
class EmitterObj;
class Handlable;
class StreamInterface;

/// Makes a stream of one type from its factory parameter; the caller owns the result
/// (ZellDelete). Null on failure.
using StreamFactory = StreamInterface* (*)(void* param);

/// Factories by type number, in registration order.
template <typename Factory>
struct FactoryTable
{
    static constexpr int MAX_TYPES = 31;

    /// The new type's number, or -1 when the table is full. A null factory takes a number too.
    [[nodiscard]] int Register(Factory factory)
    {
        if (count >= MAX_TYPES)
        {
            return -1;
        }
        factories[static_cast<std::size_t>(count)] = factory;
        return count++;
    }
    /// The factory of a type, or null for a type not registered.
    [[nodiscard]] Factory Find(int type) const
    {
        return type >= 0 && type < count ? factories[static_cast<std::size_t>(type)] : nullptr;
    }

    std::array<Factory, MAX_TYPES> factories{};
    int count = 0;
};

/// One kind of engine object: the main table and the table of objects created but not yet
/// merged into it, each with its reader/writer lock. A main table is locked before its pending
/// table.
struct HandleTable
{
    AccessController access;
    HandlableContainer main;
    AccessController pendingAccess;
    HandlableContainer pending;
};

/// The 3D listener as the engine keeps it, with a change flag per driver parameter (0 Doppler
/// factor, 1 speed of sound, 2 distance model, 3 position, 4 velocity, 5 orientation).
struct EngineListener
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    /// Forward x, y, z, then up x, y, z.
    float orientation[6] = {0, 0, 0, 0, 0, 0};
    float dopplerFactor = 0.0f;
    float speedOfSound = 0.0f;
    int distanceModel = 0;
    bool changed[6] = {};
};

/// The engine's internal object: the emitter and data tables with the 16 time stamps shared by
/// both kinds, the registered stream and decoder types, the data sources and the list of data
/// objects to check for release, the voices with their priority banks, the group and master
/// gains, the listener and the output driver. API calls run on the game thread, UpdateEmitters
/// and UpdateSources on the engine's two update threads.
class ZellEngineInternal
{
public:
    static constexpr std::uint32_t TIME_STAMP_SLOTS = 16;
    static constexpr int GROUP_COUNT = 32;
    static constexpr int PRIORITY_BANK_COUNT = 8;

    /// Becomes the instance handles made by the engine reach. Null banks when out of memory.
    ZellEngineInternal();
    /// Releases every data object and voice, then the driver and the engine file system.
    virtual ~ZellEngineInternal();

    /// The single internal object, created on first use; null when out of memory.
    [[nodiscard]] static ZellEngineInternal* GetZellEngineInternal();

    // ---- Life cycle ----

    /// Creates the output driver unless one was installed, then the engine file system.
    virtual void Initialize();
    /// Installs the output driver (owned from now on) in place of the platform's; before
    /// Initialize only.
    void SetDriver(DriverInterface* driver);
    /// The output driver; owned by the engine, null before Initialize.
    [[nodiscard]] DriverInterface* GetDriver() const { return m_driver.get(); }
    /// Nested: the first suspends the driver and stops both update passes.
    virtual void Suspend();
    /// Undoes one Suspend; the last resumes the driver.
    virtual void Resume();
    [[nodiscard]] virtual bool IsSuspended();
    ZellEngineInternal(const ZellEngineInternal&) = delete;
    ZellEngineInternal& operator=(const ZellEngineInternal&) = delete;

    /// The emitter a handle names, or null; the caller holds read access of the emitter table.
    [[nodiscard]] Handlable* GetEmitterObject(Handle& handle);
    /// The data object a handle names, or null; the caller holds read access of the data table.
    [[nodiscard]] Handlable* GetDataObject(Handle& handle);
    /// Drops a data handle's reference and queues its object for the release check.
    void DecreaseDataObjectRefCount(Handle& handle);

    /// The slot for a newly created object; the next creation takes the following one.
    [[nodiscard]] std::uint32_t TakeTimeStampSlot();
    /// The current stamp of a slot (0 for a slot out of range).
    [[nodiscard]] std::uint32_t GetTimeStamp(std::uint32_t slot) const;
    /// Makes every handle cached in the slot look its object up again; called before an object
    /// of the slot is freed.
    void InvalidateTimeStampSlot(std::uint32_t slot);

    // ---- Types ----

    /// The stream type number, or -1 when 31 are registered.
    [[nodiscard]] int RegisterStreamType(StreamFactory factory);
    /// The decoder type number, or -1 when 31 are registered.
    [[nodiscard]] int RegisterDecoderType(DecoderFactory factory);
    /// Streams 0 memory, 1 file; decoders 0 to 5 as DefaultDecoderFactory gives them.
    void RegisterDefaultTypes();

    // ---- Data sources ----

    /// A ready data source read now; invalid for an unknown or failing type, a stream the
    /// decoder refuses or a sound without channels.
    [[nodiscard]] DataHandle LoadDataSource(int streamType, void* streamParams, int decoderType,
                                            void* decoderParams, int group);
    /// A data source loaded by a later source pass the way flags (ZellSourceLoadingFlags) say.
    [[nodiscard]] DataHandle LoadDataSourceAsync(int streamType, void* streamParams,
                                                 int decoderType, void* decoderParams, int group,
                                                 int flags);
    /// A new source over an in-memory copy of a ready source's encoded bytes.
    [[nodiscard]] DataHandle ConvertToRamBufferSource(DataHandle& handle);
    /// A new raw source over a ready source's decoded samples.
    [[nodiscard]] DataHandle ConvertToRawSource(DataHandle& handle);
    [[nodiscard]] bool IsReady(DataHandle& handle);
    /// The priority bank of emitters created later from the source.
    void SetPriorityBankId(DataHandle& handle, int bank);
    /// The source update pass: checks the data objects queued at its start, frees those nothing
    /// uses and advances asynchronous loads. Does nothing while suspended.
    virtual void UpdateSources();
    /// Frees a data object already taken out of the data table.
    void ReleaseDatasource(DataObj* data);

    // ---- Emitters ----

    /// A voice of a ready data source, entering the emitter table at the next pass; invalid
    /// without a driver or source, for a sound without channels, or when the buffer size is 0.
    /// driverParams is passed to the driver untouched.
    [[nodiscard]] EmitterHandle CreateEmitter(DataHandle& data, int priority, void* driverParams);
    /// Starts the voice when its priority bank admits it; otherwise stops it at once.
    void Play(EmitterHandle& handle, bool loop, float fadeSec);
    /// Takes the voice out of its bank and fades it out.
    void Stop(EmitterHandle& handle, float fadeSec);
    void Pause(EmitterHandle& handle, float fadeSec);
    void Resume(EmitterHandle& handle, float fadeSec);
    /// Stop, Pause and Resume of every merged voice whose group bit is set in groupMask.
    void StopAllEmitters(std::uint32_t groupMask, float fadeSec);
    void PauseAllEmitters(std::uint32_t groupMask, float fadeSec);
    void ResumeAllEmitters(std::uint32_t groupMask, float fadeSec);
    [[nodiscard]] bool IsPlaying(EmitterHandle& handle);
    /// Groups 0 to 31; any other value selects group 0.
    void SetGroup(EmitterHandle& handle, int group);
    void Set3DEmitterPosition(EmitterHandle& handle, float x, float y, float z);
    void Get3DEmitterPosition(EmitterHandle& handle, float& x, float& y, float& z);
    void Set3DEmitterParameteri(EmitterHandle& handle, int parameter, int value);
    void Set3DEmitterParameterf(EmitterHandle& handle, int parameter, float value);
    /// Parameter 0 with a text names the voice's bus.
    void SetDSPEmitterParameter(EmitterHandle& handle, int parameter, void* value);
    void SetInteractiveMusicState(EmitterHandle& handle, const char* name);
    /// Handles of the merged voices of a data source, in id order, up to maximum; the count.
    [[nodiscard]] int GetEmitterHandles(DataHandle& data, EmitterHandle* out, int maximum);
    /// Stores a bank's limits; false for a bank number outside 0 to 7.
    [[nodiscard]] bool SetPriorityBank(int bank, int minimumPriority, int maximumEmitters,
                                       PriorityBankBehavior behavior);
    /// The emitter update pass: fades, group gains, listener, merging, voice updates, banks and
    /// deletion of finished voices. Does nothing while suspended; dtSec is clamped to 0..0.1.
    virtual void UpdateEmitters(float dtSec);
    /// Gives a voice's source, cursors and buffers back and deletes it; the caller has taken it
    /// out of the emitter tables.
    virtual void KillEmitter(EmitterObj* emitter);

    // ---- Gains, listener and routing (under the engine guard) ----

    /// Fades every group of the mask to the gain (clamped to 0..1) over fadeSec.
    virtual void SetGroupGain(std::uint32_t groupMask, float gain, float fadeSec);
    virtual void SetMasterGain(float gain, float fadeSec);
    /// The gain voices of the group got at the last pass; 0 for a group out of range.
    [[nodiscard]] float GetEffectiveGroupGain(int group);
    /// Seconds the emitters' fades and timed changes have been stepped by since the engine was
    /// made: the clock's time less what suspensions and the per-pass bound held back.
    [[nodiscard]] double GetEmitterTimeSec();
    void Set3DListenerPosition(float x, float y, float z);
    void Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX,
                                  float upY, float upZ);
    void Get3DListenerPosition(float& x, float& y, float& z);
    void Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ, float& upX,
                                  float& upY, float& upZ);
    /// Only parameter 2, the distance model, is accepted.
    void Set3DGeneralParameteri(int parameter, int value);
    void SetStaticBusRouting(char* path);
    void SetDynamicBusRouting(char* path);

    static ZellEngineInternal* s_zellEngineInternal;

    HandleTable m_emitters;
    HandleTable m_data;
    /// Data objects whose last handle may have gone, for the source update pass.
    Mutex m_dataToCheckGuard;
    ZellVector<Handlable*> m_dataToCheck;

protected:
    /// Guards the fades, gains, listener, suspend count and the driver calls of the API.
    Mutex m_engineGuard;
    Fade m_masterFade;
    std::array<Fade, GROUP_COUNT> m_groupFades{};
    int m_suspendCount = 0;
    double m_emitterTimeSec = 0.0;
    ZellPtr<DriverInterface> m_driver;

private:
    [[nodiscard]] Handlable* Resolve(Handle& handle, HandleTable& table);
    /// The emitter a handle names; the caller holds read access of the emitter table.
    [[nodiscard]] EmitterObj* EmitterOf(EmitterHandle& handle);
    /// Runs an operation on every merged emitter of the groups in the mask.
    template <typename Operation>
    void ForEachInGroups(std::uint32_t groupMask, Operation operation);
    /// Takes the emitter out of its bank when it is in one.
    void LeaveBank(EmitterObj* emitter);
    /// Sends the changed listener parameters, updates the driver and advances the master and
    /// group fades; the caller holds the engine guard.
    void UpdateGains(float dtSec);
    /// Moves the emitters created since the last pass into the emitter table.
    void MergePendingEmitters();
    /// Takes every emitter of a data object out of the tables and kills it.
    void KillEmittersOf(DataObj* data);
    /// Makes the stream and decoder of a load; false (nothing left over) on failure.
    [[nodiscard]] bool CreateStreamAndDecoder(int streamType, void* streamParams, int decoderType,
                                              void* decoderParams, ZellPtr<StreamInterface>& stream,
                                              ZellPtr<DecoderInterface>& decoder);
    /// Inserts a new data object over stream and decoder and returns its handle.
    [[nodiscard]] DataHandle AddDataObject(int group, const TrackParams& track,
                                           ZellPtr<StreamInterface> stream,
                                           ZellPtr<DecoderInterface> decoder, int state,
                                           int loadingMode);
    void QueueDataCheck(Handlable* object);

    std::int64_t m_nextEmitterId = 1;
    /// Ids of the emitters found finished by the current pass; room for 128 reserved at
    /// construction.
    ZellVector<std::int64_t> m_killList;
    ZellPtr<PriorityBankManager> m_priorityBanks;
    std::array<float, GROUP_COUNT> m_groupGains{};
    EngineListener m_listener;

    FactoryTable<StreamFactory> m_streamFactories;
    FactoryTable<DecoderFactory> m_decoderFactories;
    std::int64_t m_nextDataId = 1;

    // Read without a lock by handle users: a stale value only costs a table lookup.
    std::array<std::atomic<std::uint32_t>, TIME_STAMP_SLOTS> m_timeStamps{};
    std::uint32_t m_nextTimeStampSlot = 0;
};

}  // namespace zell
