// Voices of the engine. New emitters wait in the pending table until the next emitter update
// pass merges them, so group-wide operations only see merged ones while handles find both.
// Lock order: data table before emitter table when creating; emitter table (write) before data
// table (read) when killing; a main table before its pending table; the bank guard before an
// emitter's guard.
#include "DecoderNativeCursor.h"
#include "ZellEngineInternal.h"
#include "ZellLog.h"
#include "zell/DataObj.h"
#include "zell/DecoderInterface.h"
#include "zell/DriverInterface.h"
#include "zell/DriverSourceInterface.h"
#include "zell/EmitterObj.h"
#include "zell/StreamInterface.h"

#include <utility>

namespace zell
{
namespace
{

constexpr int STREAM_BUFFER_MS = 150;

// Bytes of PCM an emitter decodes at a time, whole frames only; 0 or less when it cannot play.
int BufferSize(const TrackParams& track, bool byReference)
{
    const int frameBytes = track.bitsPerSample * track.numChannels / 8;
    long long size =
        byReference
            ? static_cast<long long>(track.numSamples) * track.bitsPerSample / 8
            : static_cast<long long>(frameBytes) * track.samplingRate * STREAM_BUFFER_MS / 1000;
    if (size <= 0 || frameBytes <= 0)
    {
        return 0;
    }
    size -= size % frameBytes;
    return size <= 0x7FFFFFFF ? static_cast<int>(size) : 0x7FFFFFFF - 0x7FFFFFFF % frameBytes;
}

}  // namespace

EmitterObj* ZellEngineInternal::EmitterOf(EmitterHandle& handle)
{
    return static_cast<EmitterObj*>(GetEmitterObject(handle));
}

// ---- Creation ----

EmitterHandle ZellEngineInternal::CreateEmitter(DataHandle& handle, int priority,
                                                void* driverParams)
{
    ReadAccess dataAccess(m_data.access);
    auto* data = static_cast<DataObj*>(GetDataObject(handle));
    if (data == nullptr || data->GetState() != DataObj::STATE_READY ||
        data->GetStream() == nullptr || data->GetDecoder() == nullptr || m_driver == nullptr)
    {
        return EmitterHandle();
    }
    StreamInterface* stream = data->GetStream();
    DecoderInterface* decoder = data->GetDecoder();
    StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    DecoderCursorInterface* cursor =
        streamCursor != nullptr ? decoder->CreateNewCursor(streamCursor) : nullptr;
    TrackParams track = cursor != nullptr ? cursor->GetTrackParams() : TrackParams();
    DriverSourceInterface* source = nullptr;
    if (track.numChannels >= 1 && !IsPlausibleSamplingRate(track.samplingRate))
    {
        // Its buffers and the mixer's would be sized from this rate.
        logError("CreateEmitter", "data source", "sampling rate outside 1 Hz to 384 kHz");
    }
    else if (track.numChannels >= 1)
    {
        source = m_driver->CreateDriverSource(&track, driverParams, priority);
    }
    const int bufferSize = source != nullptr ? BufferSize(track, source->AllowBufferReference() &&
                                                                     cursor->AllowBufferReference())
                                             : 0;
    EmitterObj* emitter = nullptr;
    if (bufferSize > 0)
    {
        WriteAccess access(m_emitters.access);
        emitter = ZellNew<EmitterObj>(m_nextEmitterId, TakeTimeStampSlot(), priority,
                                      data->GetPriorityBank(), bufferSize, source, cursor, data);
        if (emitter != nullptr)
        {
            ++m_nextEmitterId;
        }
    }
    if (emitter == nullptr)
    {
        if (source != nullptr)
        {
            m_driver->DestroyDriverSource(source);
        }
        decoder->DestroyCursor(cursor);
        stream->DestroyCursor(streamCursor);
        return EmitterHandle();
    }
    emitter->SetGroup(data->GetGroup());
    data->RegisterEmitter(emitter->GetId());
    const std::uint32_t slot = emitter->GetTimeStampSlot();
    // The handle holds the emitter before the update thread can see it: published first, an
    // emitter nobody holds yet could be killed between the two steps.
    EmitterHandle held(emitter->GetId(), &s_zellEngineInternal, emitter, GetTimeStamp(slot), slot);
    {
        WriteAccess access(m_emitters.pendingAccess);
        m_emitters.pending[emitter->GetId()] = emitter;
    }
    return held;
}

// ---- Commands ----

void ZellEngineInternal::LeaveBank(EmitterObj* emitter)
{
    if (emitter->IsInBank())
    {
        if (m_priorityBanks != nullptr)
        {
            (void)m_priorityBanks->RemoveEmitter(emitter->GetPriorityBank(), emitter);
        }
        emitter->SetInBank(false);
    }
}

void ZellEngineInternal::Play(EmitterHandle& handle, bool loop, float fadeSec)
{
    ReadAccess access(m_emitters.access);
    EmitterObj* emitter = EmitterOf(handle);
    if (emitter == nullptr)
    {
        return;
    }
    LeaveBank(emitter);
    if (m_priorityBanks == nullptr ||
        !m_priorityBanks->AddEmitter(emitter->GetPriorityBank(), emitter))
    {
        emitter->SetInBank(false);
        emitter->Stop(0.0f);
        return;
    }
    emitter->Play(loop, fadeSec);
}

void ZellEngineInternal::Stop(EmitterHandle& handle, float fadeSec)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        LeaveBank(emitter);
        emitter->Stop(fadeSec);
    }
}

void ZellEngineInternal::Pause(EmitterHandle& handle, float fadeSec)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->Pause(fadeSec);
    }
}

void ZellEngineInternal::Resume(EmitterHandle& handle, float fadeSec)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->Resume(fadeSec);
    }
}

template <typename Operation>
void ZellEngineInternal::ForEachInGroups(std::uint32_t groupMask, Operation operation)
{
    ReadAccess access(m_emitters.access);
    for (auto& [id, object] : m_emitters.main)
    {
        auto* emitter = static_cast<EmitterObj*>(object);
        if ((groupMask >> emitter->GetGroup() & 1U) != 0)
        {
            operation(emitter);
        }
    }
}

void ZellEngineInternal::StopAllEmitters(std::uint32_t groupMask, float fadeSec)
{
    ForEachInGroups(groupMask,
                    [&](EmitterObj* emitter)
                    {
                        LeaveBank(emitter);
                        emitter->Stop(fadeSec);
                    });
}

void ZellEngineInternal::PauseAllEmitters(std::uint32_t groupMask, float fadeSec)
{
    ForEachInGroups(groupMask, [&](EmitterObj* emitter) { emitter->Pause(fadeSec); });
}

void ZellEngineInternal::ResumeAllEmitters(std::uint32_t groupMask, float fadeSec)
{
    ForEachInGroups(groupMask, [&](EmitterObj* emitter) { emitter->Resume(fadeSec); });
}

bool ZellEngineInternal::IsPlaying(EmitterHandle& handle)
{
    ReadAccess access(m_emitters.access);
    EmitterObj* emitter = EmitterOf(handle);
    return emitter != nullptr && emitter->IsPlaying();
}

void ZellEngineInternal::SetGroup(EmitterHandle& handle, int group)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->SetGroup(group);
    }
}

void ZellEngineInternal::Set3DEmitterPosition(EmitterHandle& handle, float x, float y, float z)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->Set3DPosition(x, y, z);
    }
}

void ZellEngineInternal::Get3DEmitterPosition(EmitterHandle& handle, float& x, float& y, float& z)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->Get3DPosition(x, y, z);
    }
}

void ZellEngineInternal::Set3DEmitterParameteri(EmitterHandle& handle, int parameter, int value)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->Set3DParameteri(parameter, value);
    }
}

void ZellEngineInternal::Set3DEmitterParameterf(EmitterHandle& handle, int parameter, float value)
{
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->Set3DParameterf(parameter, value);
    }
}

void ZellEngineInternal::SetDSPEmitterParameter(EmitterHandle& handle, int parameter, void* value)
{
    if (parameter != 0)
    {
        return;
    }
    ReadAccess access(m_emitters.access);
    if (EmitterObj* emitter = EmitterOf(handle))
    {
        emitter->SetPendingBus(static_cast<const char*>(value));
    }
}

void ZellEngineInternal::SetInteractiveMusicState(EmitterHandle& handle, const char* name)
{
    ReadAccess access(m_emitters.access);
    EmitterObj* emitter = EmitterOf(handle);
    DecoderInterface* decoder = emitter != nullptr && emitter->GetData() != nullptr
                                    ? emitter->GetData()->GetDecoder()
                                    : nullptr;
    // Only the interactive music decoder has states.
    if (decoder != nullptr && decoder->GetType() == 4 && emitter->GetCursor() != nullptr)
    {
        static_cast<DecoderNativeCursor*>(emitter->GetCursor())->SetInteractiveMusicState(name);
    }
}

int ZellEngineInternal::GetEmitterHandles(DataHandle& handle, EmitterHandle* out, int maximum)
{
    if (out == nullptr || maximum <= 0)
    {
        return 0;
    }
    ReadAccess dataAccess(m_data.access);
    Handlable* data = GetDataObject(handle);
    if (data == nullptr)
    {
        return 0;
    }
    ReadAccess access(m_emitters.access);
    int count = 0;
    for (auto& [id, object] : m_emitters.main)
    {
        auto* emitter = static_cast<EmitterObj*>(object);
        if (count == maximum)
        {
            break;
        }
        if (emitter->GetData() == data)
        {
            const std::uint32_t slot = emitter->GetTimeStampSlot();
            out[count++] =
                EmitterHandle(id, &s_zellEngineInternal, emitter, GetTimeStamp(slot), slot);
        }
    }
    return count;
}

bool ZellEngineInternal::SetPriorityBank(int bank, int minimumPriority, int maximumEmitters,
                                         PriorityBankBehavior behavior)
{
    return m_priorityBanks != nullptr &&
           m_priorityBanks->SetPriorityBank(bank, minimumPriority, maximumEmitters, behavior);
}

// ---- Update pass ----

void ZellEngineInternal::MergePendingEmitters()
{
    WriteAccess access(m_emitters.access);
    WriteAccess pendingAccess(m_emitters.pendingAccess);
    if (!m_emitters.pending.empty())
    {
        m_emitters.main.Merge(m_emitters.pending);
        m_emitters.pending.clear();
    }
}

void ZellEngineInternal::UpdateEmitters(float dtSec)
{
    std::array<float, GROUP_COUNT> gains{};
    {
        MutexLock lock(m_engineGuard);
        if (m_suspendCount > 0)
        {
            return;
        }
        dtSec = dtSec < 0.0f ? 0.0f : (dtSec > 0.1f ? 0.1f : dtSec);
        m_emitterTimeSec += dtSec;
        UpdateGains(dtSec);
        gains = m_groupGains;
    }
    MergePendingEmitters();
    m_killList.clear();
    {
        ReadAccess access(m_emitters.access);
        for (auto& [id, object] : m_emitters.main)
        {
            auto* emitter = static_cast<EmitterObj*>(object);
            emitter->SetGainModifier(gains[static_cast<std::size_t>(emitter->GetGroup())]);
            emitter->Update(dtSec);
        }
        for (auto& [id, object] : m_emitters.main)
        {
            auto* emitter = static_cast<EmitterObj*>(object);
            if (emitter->IsDeletable())
            {
                m_killList.push_back(id);
            }
        }
        if (m_priorityBanks != nullptr)
        {
            m_priorityBanks->Update();
        }
    }
    if (m_killList.empty())
    {
        return;
    }
    // By id: the source update pass may have killed one of them (with its data) meanwhile.
    WriteAccess access(m_emitters.access);
    for (auto it = m_killList.rbegin(); it != m_killList.rend(); ++it)
    {
        auto found = m_emitters.main.find(*it);
        if (found != m_emitters.main.end())
        {
            auto* emitter = static_cast<EmitterObj*>(found->second);
            m_emitters.main.erase(found);
            KillEmitter(emitter);
        }
    }
    m_killList.clear();
}

// ---- Deletion ----

void ZellEngineInternal::KillEmitter(EmitterObj* emitter)
{
    if (emitter == nullptr)
    {
        return;
    }
    InvalidateTimeStampSlot(emitter->GetTimeStampSlot());
    LeaveBank(emitter);
    if (m_driver != nullptr)
    {
        m_driver->DestroyDriverSource(emitter->GetSource());
    }
    {
        ReadAccess access(m_data.access);
        DataObj* data = emitter->GetData();
        DecoderCursorInterface* cursor = emitter->GetCursor();
        StreamCursorInterface* streamCursor = cursor->GetStreamCursor();
        data->GetDecoder()->DestroyCursor(cursor);
        data->GetStream()->DestroyCursor(streamCursor);
        data->UnregisterEmitter(emitter->GetId());
        QueueDataCheck(data);
    }
    ZellDelete(emitter);
}

void ZellEngineInternal::KillEmittersOf(DataObj* data)
{
    std::int64_t id = 0;
    while (data->GetLastEmitter(id))
    {
        // Handles stop resolving before the table is given back, so no caller can reach the
        // emitter while it is killed.
        Handlable* found = nullptr;
        for (auto [access, table] : {std::pair{&m_emitters.access, &m_emitters.main},
                                     std::pair{&m_emitters.pendingAccess, &m_emitters.pending}})
        {
            WriteAccess write(*access);
            auto it = table->find(id);
            if (it != table->end())
            {
                found = it->second;
                table->erase(it);
                InvalidateTimeStampSlot(found->GetTimeStampSlot());
                break;
            }
        }
        if (found == nullptr)
        {
            data->UnregisterEmitter(id);  // a stale id must not stop the release
            continue;
        }
        KillEmitter(static_cast<EmitterObj*>(found));
    }
}

}  // namespace zell
