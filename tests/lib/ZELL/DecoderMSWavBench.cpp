// IMA ADPCM decoding speed on a sox-written stereo file held in memory: the "frames" counter is
// decoded sample frames per second.
#include "zell/DecoderMSWav.h"

#include "ZellTestPaths.h"
#include "support/ZellTestSupport.h"
#include "zell/DecoderInterface.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

void BM_DecodeImaAdpcmStereo(benchmark::State& state)
{
    const std::string bytes =
        zell_test::readBytes(std::string(ZELL_SOUND_FIXTURE_DIR) + "/ima_stereo.wav");
    zell::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), false};
    zell::StreamInterface* stream = zell::StreamMemoryBufferFactory(&params);
    zell::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    zell::DecoderInterface* decoder = zell::DecoderMSWavFactory(nullptr);
    zell::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
    if (cursor->GetTrackParams().numChannels != 2)
    {
        state.SkipWithError("fixture not decodable");
    }
    cursor->SetLoop(true);
    std::vector<short> out(2 * 4096);
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        frames += cursor->Decode(out.data(), static_cast<int>(out.size() * 2)) / 4;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    decoder->DestroyCursor(cursor);
    zell::ZellDelete(decoder);
    stream->DestroyCursor(streamCursor);
    zell::ZellDelete(stream);
}

BENCHMARK(BM_DecodeImaAdpcmStereo);

}  // namespace
