#include "Data/PyData/PyDataArrays.h"

#include "Data/PyData/PyDataTables.h"
#include "Utils/EngineFileStream.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"

#include "ferrix/io/IReadFile.h"
#include "io/IoTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

void Put32(StreamBuffer& stream, std::uint32_t value)
{
    (void)StreamReader::write(&stream, value);
}

void PutString(StreamBuffer& stream, const std::string& text)
{
    (void)StreamReader::writeString(&stream, text.data(), static_cast<std::uint32_t>(text.size()));
}

/// A sounds table file of about 10 MB: every table of the file, most bytes in the sound list
/// (strings and values) and the character sounds (value arrays).
void WriteLargeSoundsFile(StreamBuffer& file)
{
    constexpr std::uint32_t CHAR_SOUNDS_ROWS = 20000;
    Put32(file, CHAR_SOUNDS_ROWS);
    for (std::uint32_t row = 0; row < CHAR_SOUNDS_ROWS; ++row)
    {
        for (int list = 0; list < 4; ++list)
        {
            Put32(file, 8);
            for (std::uint32_t i = 0; i < 8; ++i)
            {
                Put32(file, row + i);
            }
        }
        (void)StreamReader::write(&file, std::uint8_t{1});
        (void)StreamReader::write(&file, std::uint8_t{0});
    }
    Put32(file, 1000);
    for (std::uint32_t row = 0; row < 1000 * 6; ++row)
    {
        Put32(file, row);
    }
    Put32(file, 1000);
    for (std::uint32_t row = 0; row < 1000 * 2; ++row)
    {
        Put32(file, row);
    }
    constexpr std::uint32_t GROUP_ROWS = 20000;
    Put32(file, GROUP_ROWS);
    for (std::uint32_t row = 0; row < GROUP_ROWS; ++row)
    {
        PutString(file, "bus_" + std::to_string(row));
        Put32(file, row & 1);
    }
    constexpr std::uint32_t SOUND_ROWS = 120000;
    Put32(file, SOUND_ROWS);
    for (std::uint32_t row = 0; row < SOUND_ROWS; ++row)
    {
        Put32(file, row);
        Put32(file, 2);
        PutString(file, "sfx/monsters/sound_" + std::to_string(row) + ".wav");
        for (int i = 0; i < 6; ++i)
        {
            Put32(file, row + i);
        }
    }
}

/// Reads the file's tables from memory, as Load does once the file is opened.
void BM_ReadSoundsTablesFromMemory(benchmark::State& state)
{
    StreamBuffer file;
    WriteLargeSoundsFile(file);
    PyDataArrays arrays(nullptr);
    for (auto _ : state)
    {
        file.seek(0);
        benchmark::DoNotOptimize(arrays.reloadData(&file, "sounds_pyarray.bin"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
    state.counters["file_MB"] = file.size() / 1.0e6;
    state.counters["rows"] = Arrays::Sounds_bak::size + Arrays::CharSoundsTable::size;
}
BENCHMARK(BM_ReadSoundsTablesFromMemory)->Unit(benchmark::kMillisecond);

/// One whole Load step on the file from disk: open, copy into memory, read every table.
void BM_LoadSoundsFileFromDisk(benchmark::State& state)
{
    StreamBuffer file;
    WriteLargeSoundsFile(file);
    const testing_support::TempDir scratch;
    const std::string path = scratch / "sounds_pyarray.bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
    {
        state.SkipWithError("cannot write the bench file");
        return;
    }
    std::vector<std::uint8_t> bytes(file.size());
    file.seek(0);
    (void)file.read(bytes.data(), file.size());
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    PyDataArrays arrays(nullptr);
    for (auto _ : state)
    {
        std::unique_ptr<IStreamBase> stream =
            ReadWholeFile(ferrix::io::createReadFile(path.c_str()));
        benchmark::DoNotOptimize(arrays.reloadData(stream.get(), "sounds_pyarray.bin"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_LoadSoundsFileFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
