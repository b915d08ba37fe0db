// One frame of the level scripts with 50 running scripts: all held on a Wait (one IsBlocking and
// one Update each), and all started afresh to run four commands to their end in the frame.
#include "Game/Scripts/ScriptManager.h"

#include "Core/Application/Application.h"
#include "Data/PyData/RecordBytes.h"
#include "Game/Scripts/ScriptFile.h"
#include "Utils/Singleton.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int RUNNING_SCRIPTS = 50;
constexpr std::uint32_t NIL_CMD = 9;
constexpr std::uint32_t WAIT_CMD = 26;

/// Loads RUNNING_SCRIPTS scripts of three empty commands and a Wait of waitMs as the global set.
bool LoadScripts(std::uint32_t waitMs)
{
    RecordBytes::Bytes bytes;
    RecordBytes::Append32(bytes, RUNNING_SCRIPTS);
    for (int script = 0; script < RUNNING_SCRIPTS; ++script)
    {
        RecordBytes::Append32(bytes, 4);
        for (int command = 0; command < 3; ++command)
        {
            RecordBytes::Append32(bytes, NIL_CMD);
        }
        RecordBytes::Append32(bytes, WAIT_CMD);
        RecordBytes::Append32(bytes, waitMs);
    }
    RecordBytes::BytesStream stream(bytes);
    ScriptFile file;
    ScriptManager::s_inst.Flush();
    return file.readScripts(&stream, "bench") &&
           ScriptManager::s_inst.LoadScripts(file, true, "bench");
}

void StartAll()
{
    for (int script = 0; script < RUNNING_SCRIPTS; ++script)
    {
        ScriptManager::s_inst.StartScript(script, -1, false);
    }
}

/// range(0) 1: every script held on its Wait; 0: every script started and run to its end.
void BM_ExecuteAllScriptsWithFiftyRunning(benchmark::State& state)
{
    const bool held = state.range(0) != 0;
    Singleton<Application>::s_inst.m_dt = 33;
    if (!LoadScripts(held ? 0x7FFFFFFF : 0))
    {
        state.SkipWithError("the scripts do not load");
        return;
    }
    StartAll();
    for (auto _ : state)
    {
        if (!held)
        {
            state.PauseTiming();
            ScriptManager::s_inst.Flush();
            (void)LoadScripts(0);
            StartAll();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ScriptManager::s_inst.ExecuteAllScripts());
    }
    ScriptManager::s_inst.Flush();
    Singleton<Application>::s_inst.m_dt = 0;
}
BENCHMARK(BM_ExecuteAllScriptsWithFiftyRunning)->ArgName("held")->Arg(1)->Arg(0);

}  // namespace
