#include "io/CZipReader.h"

#include "ferrix/io/IReadFile.h"
#include "io/IoTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace ferrix;
using namespace ferrix::io;

namespace
{

constexpr std::size_t MEMBER_SIZE = 32u << 20;

/// A large member of text-like data, zipped stored and deflated by Debian's zip.
struct SArchives
{
    SArchives()
    {
        std::string data;
        data.reserve(MEMBER_SIZE);
        unsigned state = 7;
        while (data.size() < MEMBER_SIZE)
        {
            state = state * 1103515245u + 12345u;
            data += "entry " + std::to_string(state >> 12) + " value " +
                    std::to_string((state >> 4) & 0xFFF) + '\n';
        }
        data.resize(MEMBER_SIZE);
        testing_support::writeBytes(dir / "big.txt", data);
        ok = testing_support::runIn(dir.path, "zip -q -0 stored.zip big.txt") == 0 &&
             testing_support::runIn(dir.path, "zip -q -6 deflated.zip big.txt") == 0;
    }
    testing_support::TempDir dir;
    bool ok = false;
};

SArchives& archives()
{
    static SArchives s_archives;
    return s_archives;
}

void readMember(benchmark::State& state, const char* archiveName)
{
    SArchives& fixture = archives();
    boost::intrusive_ptr<IReadFile> file = createReadFile((fixture.dir / archiveName).c_str());
    if (!fixture.ok || file == nullptr)
    {
        state.SkipWithError("could not make the archive");
        return;
    }
    std::string buffer(MEMBER_SIZE, '\0');
    for (auto _ : state)
    {
        // Opening lists the archive, then the member is opened and read whole.
        benchmark::DoNotOptimize(file->seek(0));
        const boost::intrusive_ptr<CZipReader> reader =
            adopt(new CZipReader(file.get(), true, true));
        const boost::intrusive_ptr<IReadFile> member = reader->openFile("big.txt");
        if (member == nullptr || member->read(buffer.data(), MEMBER_SIZE) != MEMBER_SIZE)
        {
            state.SkipWithError("member did not read back");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * MEMBER_SIZE);
}

void BM_OpenAndReadStoredMember(benchmark::State& state)
{
    readMember(state, "stored.zip");
}
BENCHMARK(BM_OpenAndReadStoredMember)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadDeflatedMember(benchmark::State& state)
{
    readMember(state, "deflated.zip");
}
BENCHMARK(BM_OpenAndReadDeflatedMember)->Unit(benchmark::kMillisecond);

}  // namespace
