#pragma once

#include "zell/AccessController.h"
#include "zell/DecoderInterface.h"
#include "zell/DecoderRegistry.h"
#include "zell/HandlableContainer.h"
#include "zell/Handle.h"
#include "zell/Mutex.h"
#include "zell/ZellMemory.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zell
{

class DataObj;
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

/// The engine's internal object: the emitter and data tables with the 16 time stamps shared by
/// both kinds, the registered stream and decoder types, the data sources and the list of data
/// objects to check for release. Loading runs on the caller's thread, UpdateSources on the
/// source update thread.
class ZellEngineInternal
{
public:
    static constexpr std::uint32_t TIME_STAMP_SLOTS = 16;

    /// Becomes the instance handles made by the engine reach.
    ZellEngineInternal();
    /// Deletes every object left in the tables.
    ~ZellEngineInternal();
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
    /// Streams 0 memory, 1 file; decoders 0 raw, 1 WAVE, then 2 to 5 without a factory.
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
    /// uses and advances asynchronous loads.
    void UpdateSources();
    /// Frees a data object already taken out of the data table.
    void ReleaseDatasource(DataObj* data);

    static ZellEngineInternal* s_zellEngineInternal;

    HandleTable m_emitters;
    HandleTable m_data;
    /// Data objects whose last handle may have gone, for the source update pass.
    Mutex m_dataToCheckGuard;
    ZellVector<Handlable*> m_dataToCheck;

private:
    [[nodiscard]] Handlable* Resolve(Handle& handle, HandleTable& table);
    /// Makes the stream and decoder of a load; false (nothing left over) on failure.
    [[nodiscard]] bool CreateStreamAndDecoder(int streamType, void* streamParams, int decoderType,
                                              void* decoderParams, StreamInterface*& stream,
                                              DecoderInterface*& decoder);
    /// Inserts a new data object and returns its handle; takes ownership of stream and decoder.
    [[nodiscard]] DataHandle AddDataObject(int group, const TrackParams& track,
                                           StreamInterface* stream, DecoderInterface* decoder,
                                           int state, int loadingMode);
    void QueueDataCheck(Handlable* object);

    FactoryTable<StreamFactory> m_streamFactories;
    FactoryTable<DecoderFactory> m_decoderFactories;
    std::int64_t m_nextDataId = 1;

    // Read without a lock by handle users: a stale value only costs a table lookup.
    std::array<std::atomic<std::uint32_t>, TIME_STAMP_SLOTS> m_timeStamps{};
    std::uint32_t m_nextTimeStampSlot = 0;
};

}  // namespace zell
