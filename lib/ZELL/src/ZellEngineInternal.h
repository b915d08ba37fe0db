#pragma once

#include "zell/AccessController.h"
#include "zell/HandlableContainer.h"
#include "zell/Mutex.h"
#include "zell/ZellMemory.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zell
{

class Handle;
class Handlable;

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

/// The engine's internal object, as far as handles reach it: the emitter and data tables, the
/// 16 time stamps shared by both kinds and the list of data objects to check for release.
class ZellEngineInternal
{
public:
    static constexpr std::uint32_t TIME_STAMP_SLOTS = 16;

    ZellEngineInternal() = default;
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

    HandleTable m_emitters;
    HandleTable m_data;
    /// Data objects whose last handle may have gone, for the source update pass.
    Mutex m_dataToCheckGuard;
    ZellVector<Handlable*> m_dataToCheck;

private:
    [[nodiscard]] Handlable* Resolve(Handle& handle, HandleTable& table);

    // Read without a lock by handle users: a stale value only costs a table lookup.
    std::array<std::atomic<std::uint32_t>, TIME_STAMP_SLOTS> m_timeStamps{};
    std::uint32_t m_nextTimeStampSlot = 0;
};

}  // namespace zell
