// The public engine forwards every call to its internal object, which the device build
// replaces by a subclass; the two update threads call back into it through static entries.
#include "zell/ZellEngine.h"

#include "ZellEngineInternal.h"
#include "zell/ZellThread.h"
#include "zell/ZellTime.h"

namespace zell
{

ZellEngine* ZellEngine::s_zellEngine = nullptr;
ZellEngineInternal* ZellEngine::m_internal = nullptr;

// ---- Life cycle ----

ZellEngine* ZellEngine::GetZellEngine()
{
    if (s_zellEngine == nullptr)
    {
        auto* engine = ZellNew<ZellEngine>();
        if (engine == nullptr)
        {
            return nullptr;
        }
        m_internal = ZellEngineInternal::GetZellEngineInternal();
        s_zellEngine = engine;
    }
    return s_zellEngine;
}

void ZellEngine::DestroyZellEngine()
{
    ZellDelete(s_zellEngine);
    s_zellEngine = nullptr;
}

ZellEngine::ZellEngine() = default;

ZellEngine::~ZellEngine()
{
    StopThreads();
    ZellDelete(m_internal);
    m_internal = nullptr;
}

void ZellEngine::StopThreads()
{
    m_emitterThread.reset();
    m_sourceThread.reset();
}

void ZellEngine::Initialize()
{
    if (m_internal == nullptr)
    {
        return;
    }
    m_internal->Initialize();
    m_internal->RegisterDefaultTypes();
    m_lastEmitterUpdate = _GetTime();
    if (m_emitterThread == nullptr)
    {
        m_emitterThread = ZellMakeOwned<ZellThread>(UpdateEmittersThreaded, this, nullptr);
    }
    if (m_sourceThread == nullptr)
    {
        m_sourceThread = ZellMakeOwned<ZellThread>(UpdateSourcesThreaded, this, nullptr);
    }
}

void ZellEngine::Shutdown()
{
    StopThreads();
}

void ZellEngine::SuspendEngine()
{
    if (m_internal != nullptr)
    {
        m_internal->Suspend();
    }
}

void ZellEngine::ResumeEngine()
{
    if (m_internal != nullptr)
    {
        m_internal->Resume();
    }
}

bool ZellEngine::IsEngineSuspended()
{
    return m_internal == nullptr || m_internal->IsSuspended();
}

void ZellEngine::UpdateEmittersThreaded(void* engine, void*)
{
    auto* self = static_cast<ZellEngine*>(engine);
    const double now = _GetTime();
    double dt = now - self->m_lastEmitterUpdate;
    if (dt < 0.0)
    {
        dt = 0.0;
    }
    else
    {
        self->m_lastEmitterUpdate = now;
    }
    if (m_internal != nullptr)
    {
        m_internal->UpdateEmitters(static_cast<float>(dt));
    }
    ++self->m_emitterPasses;
}

void ZellEngine::UpdateSourcesThreaded(void*, void*)
{
    if (m_internal != nullptr)
    {
        m_internal->UpdateSources();
    }
}

// ---- Gains, listener and routing ----

void ZellEngine::SetGroupGain(std::uint32_t groupMask, float gain, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->SetGroupGain(groupMask, gain, fadeSec);
    }
}

void ZellEngine::SetStaticBusRouting(char* path)
{
    if (m_internal != nullptr)
    {
        m_internal->SetStaticBusRouting(path);
    }
}

void ZellEngine::SetDynamicBusRouting(char* path)
{
    if (m_internal != nullptr)
    {
        m_internal->SetDynamicBusRouting(path);
    }
}

void ZellEngine::Set3DListenerPosition(float x, float y, float z)
{
    if (m_internal != nullptr)
    {
        m_internal->Set3DListenerPosition(x, y, z);
    }
}

void ZellEngine::Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX,
                                          float upY, float upZ)
{
    if (m_internal != nullptr)
    {
        m_internal->Set3DListenerOrientation(forwardX, forwardY, forwardZ, upX, upY, upZ);
    }
}

void ZellEngine::Get3DListenerPosition(float& x, float& y, float& z)
{
    if (m_internal != nullptr)
    {
        m_internal->Get3DListenerPosition(x, y, z);
    }
}

void ZellEngine::Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ,
                                          float& upX, float& upY, float& upZ)
{
    if (m_internal != nullptr)
    {
        m_internal->Get3DListenerOrientation(forwardX, forwardY, forwardZ, upX, upY, upZ);
    }
}

void ZellEngine::Set3DGeneralParameteri(int parameter, int value)
{
    if (m_internal != nullptr)
    {
        m_internal->Set3DGeneralParameteri(parameter, value);
    }
}

// ---- Data sources ----

DataHandle ZellEngine::LoadDataSource(int streamType, void* streamParams, int decoderType,
                                      void* decoderParams, int group)
{
    return m_internal != nullptr ? m_internal->LoadDataSource(streamType, streamParams, decoderType,
                                                              decoderParams, group)
                                 : DataHandle();
}

DataHandle ZellEngine::LoadDataSourceAsync(int streamType, void* streamParams, int decoderType,
                                           void* decoderParams, int group, int flags)
{
    return m_internal != nullptr
               ? m_internal->LoadDataSourceAsync(streamType, streamParams, decoderType,
                                                 decoderParams, group, flags)
               : DataHandle();
}

DataHandle ZellEngine::ConvertToRamBufferSource(DataHandle& data)
{
    return m_internal != nullptr ? m_internal->ConvertToRamBufferSource(data) : DataHandle();
}

DataHandle ZellEngine::ConvertToRawSource(DataHandle& data)
{
    return m_internal != nullptr ? m_internal->ConvertToRawSource(data) : DataHandle();
}

bool ZellEngine::IsReady(DataHandle& data)
{
    return m_internal != nullptr && m_internal->IsReady(data);
}

void ZellEngine::SetPriorityBankId(DataHandle& data, int bank)
{
    if (m_internal != nullptr)
    {
        m_internal->SetPriorityBankId(data, bank);
    }
}

int ZellEngine::GetEmitterHandles(DataHandle& data, EmitterHandle* out, int maximum)
{
    return m_internal != nullptr ? m_internal->GetEmitterHandles(data, out, maximum) : 0;
}

// ---- Emitters ----

EmitterHandle ZellEngine::CreateEmitter(DataHandle& data, int priority, void* driverParams)
{
    return m_internal != nullptr ? m_internal->CreateEmitter(data, priority, driverParams)
                                 : EmitterHandle();
}

void ZellEngine::Play(EmitterHandle& emitter, bool loop, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->Play(emitter, loop, fadeSec);
    }
}

void ZellEngine::Stop(EmitterHandle& emitter, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->Stop(emitter, fadeSec);
    }
}

void ZellEngine::Pause(EmitterHandle& emitter, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->Pause(emitter, fadeSec);
    }
}

void ZellEngine::Resume(EmitterHandle& emitter, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->Resume(emitter, fadeSec);
    }
}

void ZellEngine::StopAllEmitters(std::uint32_t groupMask, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->StopAllEmitters(groupMask, fadeSec);
    }
}

void ZellEngine::PauseAllEmitters(std::uint32_t groupMask, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->PauseAllEmitters(groupMask, fadeSec);
    }
}

void ZellEngine::ResumeAllEmitters(std::uint32_t groupMask, float fadeSec)
{
    if (m_internal != nullptr)
    {
        m_internal->ResumeAllEmitters(groupMask, fadeSec);
    }
}

bool ZellEngine::IsPlaying(EmitterHandle& emitter)
{
    return m_internal != nullptr && m_internal->IsPlaying(emitter);
}

void ZellEngine::SetGroup(EmitterHandle& emitter, int group)
{
    if (m_internal != nullptr)
    {
        m_internal->SetGroup(emitter, group);
    }
}

void ZellEngine::Set3DEmitterPosition(EmitterHandle& emitter, float x, float y, float z)
{
    if (m_internal != nullptr)
    {
        m_internal->Set3DEmitterPosition(emitter, x, y, z);
    }
}

void ZellEngine::Get3DEmitterPosition(EmitterHandle& emitter, float& x, float& y, float& z)
{
    if (m_internal != nullptr)
    {
        m_internal->Get3DEmitterPosition(emitter, x, y, z);
    }
}

void ZellEngine::Set3DEmitterParameteri(EmitterHandle& emitter, int parameter, int value)
{
    if (m_internal != nullptr)
    {
        m_internal->Set3DEmitterParameteri(emitter, parameter, value);
    }
}

void ZellEngine::Set3DEmitterParameterf(EmitterHandle& emitter, int parameter, float value)
{
    if (m_internal != nullptr)
    {
        m_internal->Set3DEmitterParameterf(emitter, parameter, value);
    }
}

void ZellEngine::SetDSPEmitterParameter(EmitterHandle& emitter, int parameter, void* value)
{
    if (m_internal != nullptr)
    {
        m_internal->SetDSPEmitterParameter(emitter, parameter, value);
    }
}

void ZellEngine::SetInteractiveMusicState(EmitterHandle& emitter, const char* name)
{
    if (m_internal != nullptr)
    {
        m_internal->SetInteractiveMusicState(emitter, name);
    }
}

// ---- Priority banks ----

bool ZellEngine::SetPriorityBank(int bank, int minimumPriority, int maximumEmitters,
                                 PriorityBankBehavior behavior)
{
    return m_internal != nullptr &&
           m_internal->SetPriorityBank(bank, minimumPriority, maximumEmitters, behavior);
}

}  // namespace zell
