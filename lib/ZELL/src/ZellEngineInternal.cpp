#include "ZellEngineInternal.h"

#include "zell/DataObj.h"
#include "zell/DriverInterface.h"
#include "zell/EmitterObj.h"
#include "zell/FileSystemInterface.h"
#include "zell/Handlable.h"
#include "zell/Handle.h"

#include <algorithm>

namespace zell
{

ZellEngineInternal* ZellEngineInternal::s_zellEngineInternal = nullptr;

ZellEngineInternal::ZellEngineInternal()
{
    s_zellEngineInternal = this;
    m_killList.reserve(128);
    m_groupGains.fill(1.0f);
    m_priorityBanks = ZellMakeOwned<PriorityBankManager>(PRIORITY_BANK_COUNT);
}

ZellEngineInternal::~ZellEngineInternal()
{
    // Releasing the data kills every voice played from it while the driver still exists.
    {
        m_data.access.GetWriteAccess();
        HandlableContainer data;
        data.swap(m_data.main);
        m_data.access.ReleaseWriteAccess();
        for (auto& [id, object] : data)
        {
            ReleaseDatasource(static_cast<DataObj*>(object));
        }
    }
    for (HandlableContainer* container : {&m_emitters.main, &m_emitters.pending})
    {
        HandlableContainer left;
        left.swap(*container);
        for (auto& [id, object] : left)
        {
            KillEmitter(static_cast<EmitterObj*>(object));
        }
    }
    m_data.pending.Clear();
    m_priorityBanks.reset();
    m_driver.reset();
    FileSystemInterface::DestroyInstance();
    if (s_zellEngineInternal == this)
    {
        s_zellEngineInternal = nullptr;
    }
}

ZellEngineInternal* ZellEngineInternal::GetZellEngineInternal()
{
    if (s_zellEngineInternal == nullptr)
    {
        (void)ZellNew<ZellEngineInternal>();
    }
    return s_zellEngineInternal;
}

Handlable* ZellEngineInternal::Resolve(Handle& handle, HandleTable& table)
{
    if (handle.GetId() == -1)
    {
        return nullptr;
    }
    std::uint32_t stamp = 0;
    std::uint32_t slot = 0;
    handle.GetTimeStamp(stamp, slot);
    if (slot < TIME_STAMP_SLOTS && m_timeStamps[slot].load(std::memory_order_relaxed) == stamp &&
        handle.GetObjectPointer() != nullptr)
    {
        return handle.GetObjectPointer();
    }

    Handlable* found = nullptr;
    auto it = table.main.find(handle.GetId());
    if (it != table.main.end())
    {
        found = it->second;
    }
    if (found == nullptr)
    {
        ReadAccess pending(table.pendingAccess);
        it = table.pending.find(handle.GetId());
        if (it != table.pending.end())
        {
            found = it->second;
        }
    }
    if (found != nullptr)
    {
        // Ids are never reused, so the object found is the one the handle was made for.
        handle.SetTimeStamp(GetTimeStamp(found->GetTimeStampSlot()), found->GetTimeStampSlot());
    }
    return found;
}

Handlable* ZellEngineInternal::GetEmitterObject(Handle& handle)
{
    return Resolve(handle, m_emitters);
}

Handlable* ZellEngineInternal::GetDataObject(Handle& handle)
{
    return Resolve(handle, m_data);
}

void ZellEngineInternal::DecreaseDataObjectRefCount(Handle& handle)
{
    ReadAccess access(m_data.access);
    Handlable* object = GetDataObject(handle);
    if (object == nullptr)
    {
        return;
    }
    object->Release();
    QueueDataCheck(object);
}

void ZellEngineInternal::QueueDataCheck(Handlable* object)
{
    MutexLock lock(m_dataToCheckGuard);
    if (std::find(m_dataToCheck.begin(), m_dataToCheck.end(), object) == m_dataToCheck.end())
    {
        m_dataToCheck.push_back(object);
    }
}

std::uint32_t ZellEngineInternal::TakeTimeStampSlot()
{
    const std::uint32_t slot = m_nextTimeStampSlot;
    m_nextTimeStampSlot = (m_nextTimeStampSlot + 1) % TIME_STAMP_SLOTS;
    return slot;
}

std::uint32_t ZellEngineInternal::GetTimeStamp(std::uint32_t slot) const
{
    return slot < TIME_STAMP_SLOTS ? m_timeStamps[slot].load(std::memory_order_relaxed) : 0;
}

void ZellEngineInternal::InvalidateTimeStampSlot(std::uint32_t slot)
{
    if (slot < TIME_STAMP_SLOTS)
    {
        m_timeStamps[slot].fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace zell
