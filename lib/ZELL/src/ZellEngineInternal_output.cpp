// What the engine hands the output driver: the group and master gains, the listener, bus
// routing and suspension. Everything here runs under the engine guard; the emitter update pass
// takes it only for the fades and the driver update, not for the voices.
#include "ZellEngineInternal.h"
#include "zell/DriverIPhoneRemoteIO.h"
#include "zell/DriverInterface.h"
#include "zell/FileSystemInterface.h"

#include <algorithm>
#include <cstring>

namespace zell
{
namespace
{

constexpr int LISTENER_POSITION = 3;
constexpr int LISTENER_ORIENTATION = 5;
constexpr int DISTANCE_MODEL = 2;
// Keeps a fade of 0 s from dividing by zero: the new value is reached at the first pass whose
// time step is at least this.
constexpr float MIN_FADE_SEC = 0.001f;

}  // namespace

// ---- Life cycle ----

void ZellEngineInternal::SetDriver(DriverInterface* driver)
{
    MutexLock lock(m_engineGuard);
    if (driver != m_driver.get())
    {
        m_driver.reset(driver);
    }
}

void ZellEngineInternal::Initialize()
{
    {
        MutexLock lock(m_engineGuard);
        if (m_driver == nullptr)
        {
            m_driver.reset(CreateDriver());
        }
    }
    (void)FileSystemInterface::GetInstance();
}

void ZellEngineInternal::Suspend()
{
    MutexLock lock(m_engineGuard);
    if (m_driver == nullptr)
    {
        return;
    }
    if (m_suspendCount == 0)
    {
        m_driver->Suspend();
    }
    ++m_suspendCount;
}

void ZellEngineInternal::Resume()
{
    MutexLock lock(m_engineGuard);
    if (m_driver == nullptr || m_suspendCount == 0)
    {
        return;
    }
    if (m_suspendCount == 1)
    {
        m_driver->Resume();
    }
    --m_suspendCount;
}

bool ZellEngineInternal::IsSuspended()
{
    MutexLock lock(m_engineGuard);
    return m_suspendCount > 0;
}

// ---- Gains ----

void ZellEngineInternal::SetGroupGain(std::uint32_t groupMask, float gain, float fadeSec)
{
    gain = std::clamp(gain, 0.0f, 1.0f);
    MutexLock lock(m_engineGuard);
    for (int group = 0; group < GROUP_COUNT; ++group)
    {
        if ((groupMask >> group & 1U) != 0)
        {
            m_groupFades[static_cast<std::size_t>(group)].Restart(gain, fadeSec + MIN_FADE_SEC);
        }
    }
}

void ZellEngineInternal::SetMasterGain(float gain, float fadeSec)
{
    gain = std::clamp(gain, 0.0f, 1.0f);
    MutexLock lock(m_engineGuard);
    m_masterFade.Restart(gain, fadeSec + MIN_FADE_SEC);
}

float ZellEngineInternal::GetEffectiveGroupGain(int group)
{
    MutexLock lock(m_engineGuard);
    return group >= 0 && group < GROUP_COUNT ? m_groupGains[static_cast<std::size_t>(group)] : 0.0f;
}

double ZellEngineInternal::GetEmitterTimeSec()
{
    MutexLock lock(m_engineGuard);
    return m_emitterTimeSec;
}

void ZellEngineInternal::UpdateGains(float dtSec)
{
    if (m_driver != nullptr)
    {
        for (int id = 0; id < 6; ++id)
        {
            if (!m_listener.changed[id])
            {
                continue;
            }
            m_listener.changed[id] = false;
            void* values[6] = {&m_listener.dopplerFactor, &m_listener.speedOfSound,
                               &m_listener.distanceModel, m_listener.position,
                               m_listener.velocity,       m_listener.orientation};
            m_driver->Set3DParameter(id, values[id]);
        }
        m_driver->Update(dtSec);
    }
    m_masterFade.Advance(dtSec);
    const float master = m_masterFade.Value();
    for (int group = 0; group < GROUP_COUNT; ++group)
    {
        Fade& fade = m_groupFades[static_cast<std::size_t>(group)];
        fade.Advance(dtSec);
        m_groupGains[static_cast<std::size_t>(group)] = fade.Value() * master;
    }
}

// ---- Listener and routing ----

void ZellEngineInternal::Set3DListenerPosition(float x, float y, float z)
{
    MutexLock lock(m_engineGuard);
    const float position[3] = {x, y, z};
    std::memcpy(m_listener.position, position, sizeof position);
    m_listener.changed[LISTENER_POSITION] = true;
}

void ZellEngineInternal::Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ,
                                                  float upX, float upY, float upZ)
{
    MutexLock lock(m_engineGuard);
    const float orientation[6] = {forwardX, forwardY, forwardZ, upX, upY, upZ};
    std::memcpy(m_listener.orientation, orientation, sizeof orientation);
    m_listener.changed[LISTENER_ORIENTATION] = true;
}

void ZellEngineInternal::Get3DListenerPosition(float& x, float& y, float& z)
{
    MutexLock lock(m_engineGuard);
    x = m_listener.position[0];
    y = m_listener.position[1];
    z = m_listener.position[2];
}

void ZellEngineInternal::Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ,
                                                  float& upX, float& upY, float& upZ)
{
    MutexLock lock(m_engineGuard);
    const float* o = m_listener.orientation;
    forwardX = o[0];
    forwardY = o[1];
    forwardZ = o[2];
    upX = o[3];
    upY = o[4];
    upZ = o[5];
}

void ZellEngineInternal::Set3DGeneralParameteri(int parameter, int value)
{
    if (parameter != DISTANCE_MODEL)
    {
        return;
    }
    MutexLock lock(m_engineGuard);
    m_listener.distanceModel = value;
    m_listener.changed[DISTANCE_MODEL] = true;
}

void ZellEngineInternal::SetStaticBusRouting(char* path)
{
    MutexLock lock(m_engineGuard);
    if (m_driver != nullptr)
    {
        m_driver->SetStaticBusRouting(path);
    }
}

void ZellEngineInternal::SetDynamicBusRouting(char* path)
{
    MutexLock lock(m_engineGuard);
    if (m_driver != nullptr)
    {
        m_driver->SetDynamicBusRouting(path);
    }
}

}  // namespace zell
