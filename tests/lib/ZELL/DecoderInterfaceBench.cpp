// Decoding speed of each compressed format on a file held in memory: the "frames" counter is
// decoded sample frames per second.
#include "zell/DecoderInterface.h"

#include "ZellTestPaths.h"
#include "support/ZellTestSupport.h"
#include "zell/DecoderMPC8.h"
#include "zell/DecoderMSWav.h"
#include "zell/DecoderRegistry.h"
#include "zell/DecoderStbVorbis.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

void BM_Decode(benchmark::State& state, zell::DecoderFactory factory, const char* file)
{
    const std::string bytes =
        zell_test::readBytes(std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + file);
    zell::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), false};
    zell::StreamInterface* stream = zell::StreamMemoryBufferFactory(&params);
    zell::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    zell::DecoderInterface* decoder = factory(nullptr);
    zell::DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
    const int channels = cursor->GetTrackParams().numChannels;
    if (channels == 0)
    {
        state.SkipWithError("fixture not decodable");
    }
    cursor->SetLoop(true);
    std::vector<short> out(2 * 4096);
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        const int bytesOut = cursor->Decode(out.data(), static_cast<int>(out.size() * 2));
        frames += channels > 0 ? bytesOut / (2 * channels) : 0;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    decoder->DestroyCursor(cursor);
    zell::ZellDelete(decoder);
    stream->DestroyCursor(streamCursor);
    zell::ZellDelete(stream);
}

BENCHMARK_CAPTURE(BM_Decode, ImaAdpcmStereo, zell::DecoderMSWavFactory, "ima_stereo.wav");
BENCHMARK_CAPTURE(BM_Decode, VorbisStereo, zell::DecoderStbVorbisFactory, "chord.ogg");
BENCHMARK_CAPTURE(BM_Decode, MusepackStereo, zell::DecoderMPC8Factory, "chord.mpc");

}  // namespace
