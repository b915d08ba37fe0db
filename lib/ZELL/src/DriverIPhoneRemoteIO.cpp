// The output driver over the platform's pull output. The render runs on the platform's audio
// thread: it holds the driver lock for the conversion and the mix and nothing else, and it
// never allocates: the conversion buffer is made when the output opens, the mixer's blocks when
// a source is created. Opening, starting and stopping the output happen under a separate unit
// guard without the driver lock, because the platform may wait for a render in progress before
// it stops, and that render waits for the driver lock.
#include "zell/DriverIPhoneRemoteIO.h"

#include "ZellLog.h"
#include "zell/AudioOutputUnit.h"
#include "zell/DecoderInterface.h"

#include <cstring>

namespace zell
{
namespace
{

constexpr float PREFERRED_BUFFER_SEC = 0.032f;
constexpr float RETRY_PERIOD_SEC = 1.0f;

void WriteSilence(short* out, int frames)
{
    std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(short));
}

}  // namespace

DriverInterface* CreateDriver()
{
    auto* driver = ZellNew<DriverIPhoneRemoteIO>(CreateAudioOutputUnit());
    if (driver != nullptr)
    {
        driver->Init(nullptr);
    }
    return driver;
}

DriverIPhoneRemoteIO::DriverIPhoneRemoteIO(AudioOutputUnit* unit) : m_unit(unit) {}

DriverIPhoneRemoteIO::~DriverIPhoneRemoteIO()
{
    TearDown();
    {
        MutexLock lock(m_driverLock);
        m_conversion.reset();
        m_conversionSize = 0;
    }
    m_unit.reset();
}

void DriverIPhoneRemoteIO::Init(void* params)
{
    DriverCallbackInterface::Init(params);
    DriverCallbackSourceInterface::SetDriverSampleRate(MIXER_RATE_HZ);
    SetDefaultParameter();
    MutexLock unitLock(m_unitGuard);
    _InitializeAudioUnit();
    if (m_unit != nullptr && m_initialised)
    {
        // One render's span at the mixer rate.
        DriverCallbackSourceInterface::SetDriverCallbackPeriod(static_cast<float>(
            m_unit->GetBufferDuration() * (m_hardwareSampleRate / MIXER_RATE_HZ)));
    }
}

void DriverIPhoneRemoteIO::_InitializeAudioUnit()
{
    if (m_initialised || m_unit == nullptr)
    {
        return;
    }
    if (!m_unit->Open(PREFERRED_BUFFER_SEC, RenderCallback, this))
    {
        return;
    }
    const double rate = m_unit->GetSampleRate();
    // Also refuses NaN. A rate of 0 would divide by zero in every render.
    if (!(rate >= 1.0))
    {
        logError("sound output", "audio device", "reports no usable sample rate");
        m_unit->Close();
        return;
    }
    const double frames = m_unit->GetBufferDuration() * rate;
    {
        MutexLock lock(m_driverLock);
        m_hardwareSampleRate = rate;
        AllocateConversion(frames >= 1.0 && frames <= 1 << 20 ? static_cast<int>(frames) : 1024);
        if (m_conversionSize > 0 && !ReserveBlocks(m_conversionSize / 4, 0))
        {
            m_conversionSize = -1;  // the render stays silent rather than allocate
        }
        m_ready = true;
    }
    if (!m_unit->Start())
    {
        SetReady(false);
        m_unit->Close();
        return;
    }
    m_initialised = true;
    m_running = true;
}

void DriverIPhoneRemoteIO::AllocateConversion(int frames)
{
    m_conversion.reset();
    m_conversion = ZellAllocBlock<short>(static_cast<std::size_t>(frames) * 2);
    m_conversionSize = m_conversion != nullptr ? frames * 4 : -1;
    if (m_conversion != nullptr)
    {
        std::memset(m_conversion.get(), 0, static_cast<std::size_t>(frames) * 4);
    }
    // At the end: the first render mixes a whole block before it reads any.
    m_conversionPosition = static_cast<std::int64_t>(frames) << 14;
}

void DriverIPhoneRemoteIO::TearDown()
{
    m_running = false;
    MutexLock unitLock(m_unitGuard);
    if (IsReady())
    {
        SetReady(false);
        m_unit->Stop();
        m_unit->Close();
    }
}

void DriverIPhoneRemoteIO::Shutdown()
{
    TearDown();
}

void DriverIPhoneRemoteIO::Suspend()
{
    m_suspended = true;
    MutexLock unitLock(m_unitGuard);
    if (IsReady() && m_running)
    {
        m_running = false;
        m_unit->Stop();
    }
}

void DriverIPhoneRemoteIO::Resume()
{
    {
        MutexLock unitLock(m_unitGuard);
        if (IsReady() && m_startFailures < MAX_START_FAILURES)
        {
            if (m_unit->Start())
            {
                m_rampIn = true;
                m_running = true;
            }
            else
            {
                ++m_startFailures;
            }
            m_retryTimerSec = 0.0f;
        }
    }
    m_suspended = false;
}

void DriverIPhoneRemoteIO::RampOut()
{
    m_rampOut = true;
}

void DriverIPhoneRemoteIO::RampIn()
{
    m_rampIn = true;
}

void DriverIPhoneRemoteIO::Update(float dtSec)
{
    MutexLock unitLock(m_unitGuard);
    m_retryTimerSec += dtSec;
    if (m_startFailures >= MAX_START_FAILURES || m_retryTimerSec <= RETRY_PERIOD_SEC)
    {
        return;
    }
    if (!m_initialised && !m_suspended)
    {
        _InitializeAudioUnit();
        if (!m_initialised)
        {
            ++m_startFailures;
        }
        m_retryTimerSec = 0.0f;
    }
    else if (IsReady() && !m_suspended && !m_running)
    {
        if (m_unit->Start())
        {
            m_running = true;
        }
        else
        {
            ++m_startFailures;
        }
        m_retryTimerSec = 0.0f;
    }
}

bool DriverIPhoneRemoteIO::IsReady()
{
    MutexLock lock(m_driverLock);
    return m_ready;
}

int DriverIPhoneRemoteIO::GetStartFailureCount()
{
    MutexLock unitLock(m_unitGuard);
    return m_startFailures;
}

double DriverIPhoneRemoteIO::GetHardwareSampleRate()
{
    MutexLock lock(m_driverLock);
    return m_hardwareSampleRate;
}

// ---- Sources ----

DriverSourceInterface* DriverIPhoneRemoteIO::CreateDriverSource(void* trackParams,
                                                                void* creationParams, int)
{
    int blockFrames = 0;
    {
        MutexLock lock(m_driverLock);
        if (!m_ready || trackParams == nullptr)
        {
            return nullptr;
        }
        blockFrames = m_conversionSize > 0 ? m_conversionSize / 4 : 0;
    }
    ZellPtr<DriverIPhoneRemoteIOSource> source = ZellMakeOwned<DriverIPhoneRemoteIOSource>(
        static_cast<TrackParams*>(trackParams), creationParams, TakeSourceNumber());
    if (source != nullptr && !AttachSource(source.get(), blockFrames))
    {
        logError("sound output", "mixer", "no memory for a new voice's mixing blocks");
        return nullptr;
    }
    return source.release();
}

void DriverIPhoneRemoteIO::DestroyDriverSource(DriverSourceInterface* source)
{
    auto* mixed = static_cast<DriverCallbackSourceInterface*>(source);
    if (mixed != nullptr && DetachSource(mixed))
    {
        ZellDelete(mixed);
    }
}

// ---- Render ----

void DriverIPhoneRemoteIO::RenderCallback(void* reference, short* out, int frames)
{
    if (reference != nullptr && out != nullptr && frames > 0)
    {
        static_cast<DriverIPhoneRemoteIO*>(reference)->FillBuffer(out, frames);
    }
}

void DriverIPhoneRemoteIO::FillBuffer(short* out, int frames)
{
    if (!m_running)
    {
        WriteSilence(out, frames);
        return;
    }
    {
        MutexLock lock(m_driverLock);
        if (m_conversionSize <= 0)
        {
            WriteSilence(out, frames);
            return;
        }
        Convert(out, frames);
    }
    // Each ramp request shapes exactly one render.
    if (m_rampIn.exchange(false))
    {
        m_rampOut = false;
        for (int k = 0; k < frames; ++k)
        {
            out[2 * k] = static_cast<short>(out[2 * k] * k / frames);
            out[2 * k + 1] = static_cast<short>(out[2 * k + 1] * k / frames);
        }
    }
    else if (m_rampOut.exchange(false))
    {
        for (int k = 0; k < frames; ++k)
        {
            out[2 * k] = static_cast<short>(out[2 * k] * (frames - k) / frames);
            out[2 * k + 1] = static_cast<short>(out[2 * k + 1] * (frames - k) / frames);
        }
    }
}

void DriverIPhoneRemoteIO::Convert(short* out, int frames)
{
    const std::int64_t step = (static_cast<std::int64_t>(MIXER_RATE_HZ) << 14) /
                              static_cast<std::int64_t>(m_hardwareSampleRate);
    const int blockFrames = m_conversionSize / 4;
    const std::int64_t end = static_cast<std::int64_t>(blockFrames) << 14;
    for (int k = 0; k < frames; ++k)
    {
        while (m_conversionPosition >= end)
        {
            _FillBuffer(m_conversion.get(), blockFrames);
            m_conversionPosition &= 0x3FFF;
        }
        const std::int64_t i = m_conversionPosition >> 14;
        const std::int64_t f = m_conversionPosition & 0x3FFF;
        for (int c = 0; c < 2; ++c)
        {
            const int current = m_conversion[2 * i + c];
            out[2 * k + c] =
                static_cast<short>(m_previous[c] + ((f * (current - m_previous[c])) >> 14));
        }
        m_conversionPosition += step;
        if ((m_conversionPosition >> 14) != i)
        {
            m_previous[0] = m_conversion[2 * i];
            m_previous[1] = m_conversion[2 * i + 1];
        }
    }
}

}  // namespace zell
