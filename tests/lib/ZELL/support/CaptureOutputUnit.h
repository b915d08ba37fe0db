#pragma once

#include "zell/AudioOutputUnit.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace zell_test
{

/// Stands in for the platform's audio device: the test pulls each render itself, as the
/// device's audio thread would, and decides whether opening and starting succeed.
class CaptureOutputUnit : public zell::AudioOutputUnit
{
public:
    struct Settings
    {
        double rateHz = 32000.0;
        float bufferSec = 1024.0f / 32000.0f;
        bool openFails = false;
        bool startFails = false;
        /// Stop waits (up to 2 s) for a render on another thread, as a device does that stops
        /// only between renders.
        bool stopWaitsForARender = false;
    };

    explicit CaptureOutputUnit(Settings settings) : m_settings(settings) {}

    bool Open(float preferredBufferSec, RenderCallback callback, void* reference) override
    {
        ++m_opens;
        m_preferredBufferSec = preferredBufferSec;
        if (m_settings.openFails)
        {
            return false;
        }
        m_callback = callback;
        m_reference = reference;
        return true;
    }
    double GetSampleRate() override { return m_settings.rateHz; }
    float GetBufferDuration() override { return m_settings.bufferSec; }
    bool Start() override
    {
        ++m_starts;
        m_started = !m_settings.startFails;
        return m_started;
    }
    void Stop() override
    {
        m_started = false;
        if (m_settings.stopWaitsForARender)
        {
            auto render = std::make_shared<std::promise<void>>();
            std::future<void> done = render->get_future();
            std::thread(
                [this, render]
                {
                    (void)Render(64);
                    render->set_value();
                })
                .detach();
            m_stopSawTheRenderEnd =
                done.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        }
    }
    void Close() override { m_callback = nullptr; }

    /// One render of frames stereo frames, filled with a pattern first so that untouched
    /// samples show.
    std::vector<short> Render(int frames)
    {
        std::vector<short> out(static_cast<std::size_t>(2 * frames), 0x5B5B);
        if (m_callback != nullptr)
        {
            m_callback(m_reference, out.data(), frames);
        }
        return out;
    }

    Settings m_settings;
    float m_preferredBufferSec = 0.0f;
    int m_opens = 0;
    int m_starts = 0;
    bool m_started = false;
    bool m_stopSawTheRenderEnd = false;

private:
    RenderCallback m_callback = nullptr;
    void* m_reference = nullptr;
};

}  // namespace zell_test
