// Our zip reader against libzip on the same archives: each member opened by name and read
// whole, ours and libzip's alternately.
#include "ferrix/io/IReadFile.h"
#include "io/CZipReader.h"
#include "io/IoTestSupport.h"
#include "support/PeerComparison.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include <zip.h>

using namespace ferrix;
using namespace ferrix::io;

namespace
{

constexpr int MEMBER_COUNT = 3025;

/// Many small members of text-like data in 25 folders, zipped stored and deflated by zip.
struct SSmallMembers
{
    SSmallMembers()
    {
        unsigned state = 3;
        for (int i = 0; i < MEMBER_COUNT; ++i)
        {
            state = state * 1103515245u + 12345u;
            const std::size_t size = 200 + (state >> 8) % 6000;
            std::string text;
            while (text.size() < size)
            {
                text += "row " + std::to_string(text.size() * 7 % 1000) + " value\n";
            }
            text.resize(size);
            names.push_back("folder" + std::to_string(i % 25) + "/member" + std::to_string(i) +
                            ".txt");
            testing_support::writeBytes(dir / names.back(), text);
        }
        ok = testing_support::runIn(dir.path, "zip -q -r -0 stored.zip folder*") == 0 &&
             testing_support::runIn(dir.path, "zip -q -r -6 deflated.zip folder*") == 0;
    }
    testing_support::TempDir dir;
    std::vector<std::string> names;
    bool ok = false;
};

SSmallMembers& smallMembers()
{
    static SSmallMembers s_members;
    return s_members;
}

void compareReaders(benchmark::State& state, const char* what, const char* archiveName)
{
    SSmallMembers& fixture = smallMembers();
    const std::string path = fixture.dir / archiveName;
    const boost::intrusive_ptr<IReadFile> file = createReadFile(path.c_str());
    zip_t* peer = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!fixture.ok || file == nullptr || peer == nullptr)
    {
        state.SkipWithError("could not make the archive");
        return;
    }
    // Paths kept, as libzip looks them up.
    auto* reader = new CZipReader(file.get(), false, false);
    std::vector<char> buffer(1 << 16);
    testing_support::PeerComparison comparison;
    std::size_t next = 0;
    for (auto _ : state)
    {
        const std::string& name = fixture.names[next];
        next = (next + 1) % fixture.names.size();
        const bool ok = comparison.round(
            [&]
            {
                const boost::intrusive_ptr<IReadFile> member = reader->openFile(name.c_str());
                if (member == nullptr)
                {
                    return false;
                }
                const auto size = static_cast<core::u32>(member->getSize());
                const bool whole =
                    member->read(buffer.data(), size) == static_cast<core::s32>(size);
                return whole;
            },
            [&]
            {
                zip_file_t* member = zip_fopen(peer, name.c_str(), 0);
                if (member == nullptr)
                {
                    return false;
                }
                const zip_int64_t got = zip_fread(member, buffer.data(), buffer.size());
                zip_fclose(member);
                return got > 0;
            });
        if (!ok)
        {
            state.SkipWithError("a member did not read back");
            break;
        }
    }
    comparison.report(state, what, "libzip");
    reader->drop();
    zip_close(peer);
}

void BM_OpenAndReadSmallStoredMember(benchmark::State& state)
{
    compareReaders(state, "small stored member open+read", "stored.zip");
}
BENCHMARK(BM_OpenAndReadSmallStoredMember);

void BM_OpenAndReadSmallDeflatedMember(benchmark::State& state)
{
    compareReaders(state, "small deflated member open+read", "deflated.zip");
}
BENCHMARK(BM_OpenAndReadSmallDeflatedMember);

}  // namespace
