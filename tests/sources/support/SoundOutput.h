#pragma once

#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "GameTestPaths.h"
#include "ZellEngineInternal.h"

#include "zell/ZellEngine.h"
#include "zell/ZellTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

/// What SDL's disk driver wrote: interleaved 16-bit stereo at OUTPUT_RATE_HZ.
struct Capture
{
    static constexpr double OUTPUT_RATE_HZ = 44100.0;

    std::vector<short> samples;

    double Rms() const
    {
        double sum = 0.0;
        for (short s : samples)
        {
            sum += static_cast<double>(s) * s;
        }
        return samples.empty() ? 0.0
                               : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
    }
    /// The left channel's frequency between its first and last loud samples, from zero
    /// crossings; 0 when nothing is loud.
    double LoudFrequencyHz() const
    {
        std::size_t first = samples.size();
        std::size_t last = 0;
        for (std::size_t i = 0; i < samples.size(); i += 2)
        {
            if (std::abs(samples[i]) > 1000)
            {
                first = std::min(first, i);
                last = i;
            }
        }
        if (first >= last)
        {
            return 0.0;
        }
        int crossings = 0;
        for (std::size_t i = first + 2; i <= last; i += 2)
        {
            crossings += (samples[i - 2] < 0) != (samples[i] < 0) ? 1 : 0;
        }
        return crossings / 2.0 / (static_cast<double>(last - first) / 2.0 / OUTPUT_RATE_HZ);
    }
};

/// The game's sound manager on the sample bundle's sound pack, playing through SDL's disk audio
/// driver into a file of its own (tests run in parallel processes), for the life of the object.
class SoundOutput
{
public:
    /// tag tells this output's file from the others of the same test.
    explicit SoundOutput(const std::string& tag = "")
        : m_file(::testing::TempDir() + "zell_sound_manager_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + tag + ".raw")
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_file.c_str(), 1);
        s_clockFile = m_file;
        zell::SetZellClock(&AudioClock);
        const std::string resources = std::string(SAMPLE_BUNDLE_DIR) + "/data/";
        ZellSoundManager::CreateInstance(resources.c_str());
    }
    ~SoundOutput()
    {
        ZellSoundManager::DeleteInstance();
        zell::SetZellClock(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    /// Ends the manager (closing the output) and reads what was played.
    Capture Finish() const
    {
        ZellSoundManager::DeleteInstance();
        std::ifstream in(m_file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        Capture capture;
        capture.samples.resize(bytes.size() / 2);
        std::memcpy(capture.samples.data(), bytes.data(), capture.samples.size() * 2);
        return capture;
    }

    /// Lets the output play on for that much audio, measured by what the disk driver has
    /// written rather than by the wall clock, so a loaded machine cannot cut the sound short;
    /// and lets the engine step its voices by as much. Its passes step at most 0.1 s each, so
    /// a pass a loaded machine held back for longer leaves the voices behind the audio, and a
    /// fade would not be over when that much audio is. A suspended engine is not waited for.
    void Wait(double seconds) const
    {
        const std::uintmax_t target =
            BytesWritten(m_file) +
            static_cast<std::uintmax_t>(seconds * Capture::OUTPUT_RATE_HZ) * 4U;
        const double engineTarget = EngineTimeSec() + seconds;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto behind = [&]
        {
            zell::ZellEngine* engine = zell::ZellEngine::s_zellEngine;
            return BytesWritten(m_file) < target ||
                   (engine != nullptr && !engine->IsEngineSuspended() &&
                    EngineTimeSec() < engineTarget);
        };
        while (behind() && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    /// The time the engine has stepped its voices by; 0 without an engine.
    static double EngineTimeSec()
    {
        zell::ZellEngineInternal* engine = zell::ZellEngine::m_internal;
        return engine != nullptr ? engine->GetEmitterTimeSec() : 0.0;
    }
    static std::uintmax_t BytesWritten(const std::string& file)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return error ? std::uintmax_t{0} : size;
    }
    /// The sound engine's clock while an output lives: the seconds of audio written, so that
    /// fades and timed changes advance with what the output plays, however a loaded machine
    /// holds back the thread that writes it.
    static double AudioClock()
    {
        return static_cast<double>(BytesWritten(s_clockFile) / 4U) / Capture::OUTPUT_RATE_HZ;
    }

    /// Set before the engine starts and cleared after it ends, read only by its threads.
    static inline std::string s_clockFile;
    std::string m_file;
};
