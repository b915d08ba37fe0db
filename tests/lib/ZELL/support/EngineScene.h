#pragma once

#include "ZellEngineInternal.h"
#include "support/CaptureOutputUnit.h"
#include "zell/DriverIPhoneRemoteIO.h"
#include "zell/ZellEngine.h"
#include "zell/ZellIphone.h"
#include "zell/ZellMemory.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zell_test
{

/// The single engine over the real output driver and a capture unit, with the two update
/// passes run by the test instead of threads: each step runs one emitter and one source pass,
/// then renders the step's span of sound the way the device's audio thread pulls it.
class EngineScene
{
public:
    /// device: the engine is the device facade, with its interruptions and suspension.
    explicit EngineScene(CaptureOutputUnit::Settings settings = CaptureOutputUnit::Settings(),
                         bool device = false)
    {
        m_engine = device ? zell::ZellIphone::GetZellEngine() : zell::ZellEngine::GetZellEngine();
        m_internal = zell::ZellEngine::m_internal;
        m_unit = zell::ZellNew<CaptureOutputUnit>(settings);
        m_driver = zell::ZellNew<zell::DriverIPhoneRemoteIO>(m_unit);
        m_driver->Init(nullptr);
        m_internal->SetDriver(m_driver);
        m_internal->Initialize();
        m_internal->RegisterDefaultTypes();
    }
    ~EngineScene() { zell::ZellEngine::DestroyZellEngine(); }
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    /// The RMS amplitude (full scale 1) of the capture's last seconds.
    double TailRms(double seconds) const
    {
        const auto samples = static_cast<std::size_t>(2 * seconds * m_unit->m_settings.rateHz);
        const std::size_t first = m_output.size() > samples ? m_output.size() - samples : 0;
        double sum = 0.0;
        for (std::size_t i = first; i < m_output.size(); ++i)
        {
            sum += static_cast<double>(m_output[i]) * m_output[i];
        }
        const std::size_t count = m_output.size() - first;
        return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count)) / 32768.0;
    }

    /// Runs passes and renders for seconds of sound, in steps of stepFrames output frames.
    void Run(double seconds, int stepFrames = 1024)
    {
        const auto total = static_cast<long>(seconds * m_unit->m_settings.rateHz + 0.5);
        for (long done = 0; done < total; done += stepFrames)
        {
            m_internal->UpdateEmitters(static_cast<float>(stepFrames / m_unit->m_settings.rateHz));
            m_internal->UpdateSources();
            const std::vector<short> block = m_unit->Render(stepFrames);
            m_output.insert(m_output.end(), block.begin(), block.end());
        }
    }

    /// Loads a WAV file whole into memory as raw samples.
    zell::DataHandle LoadRaw(const std::string& path, int group = 0)
    {
        std::string name = path;
        zell::DataHandle file = m_engine->LoadDataSource(1, name.data(), 1, nullptr, group);
        return m_engine->ConvertToRawSource(file);
    }

    /// Writes the capture from frame skip on as a 16-bit stereo WAV file.
    void WriteWav(const std::string& path, long skipFrames = 0) const
    {
        const std::size_t first = static_cast<std::size_t>(2 * skipFrames);
        const std::size_t count = m_output.size() > first ? m_output.size() - first : 0;
        const auto rate = static_cast<std::uint32_t>(m_unit->m_settings.rateHz);
        std::string header = "RIFF";
        auto u32 = [&header](std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
            {
                header += static_cast<char>(v >> (8 * i) & 0xFF);
            }
        };
        auto u16 = [&header](std::uint32_t v)
        {
            header += static_cast<char>(v & 0xFF);
            header += static_cast<char>(v >> 8 & 0xFF);
        };
        const auto bytes = static_cast<std::uint32_t>(count * 2);
        u32(36 + bytes);
        header += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(2);
        u32(rate);
        u32(rate * 4);
        u16(4);
        u16(16);
        header += "data";
        u32(bytes);
        std::ofstream out(path, std::ios::binary);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(m_output.data() + first),
                  static_cast<std::streamsize>(bytes));
    }

    zell::ZellEngine* m_engine;
    zell::ZellEngineInternal* m_internal;
    CaptureOutputUnit* m_unit;
    zell::DriverIPhoneRemoteIO* m_driver;
    /// Every rendered sample, interleaved stereo.
    std::vector<short> m_output;
};

}  // namespace zell_test
