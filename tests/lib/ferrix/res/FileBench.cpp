#include "ferrix/res/File.h"

#include "res/SceneFileSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ferrix;

namespace
{

/// A large scene compiled by the data tools on first use into the build tree's scene fixtures,
/// where later runs find it: a grid x grid field of box meshes with divisions squares per face
/// edge.
std::vector<unsigned char> largeScene(int grid, int divisions)
{
    const std::filesystem::path folder = std::filesystem::path(FERRIX_SCENE_FIXTURE_DIR) / "bench";
    const std::string name = "grid" + std::to_string(grid) + "_" + std::to_string(divisions);
    const std::string gltf = (folder / (name + ".gltf")).string();
    const std::string bdae = (folder / (name + ".bdae")).string();
    if (!std::filesystem::exists(bdae))
    {
        std::filesystem::create_directories(folder);
        const std::string tools = std::string(FERRIX_SOURCE_DIR) + "/tools/";
        const std::string command = "python3 " + tools + "write_gltf_scene.py " + gltf +
                                    " --grid " + std::to_string(grid) + " --divisions " +
                                    std::to_string(divisions) + " && python3 " + tools +
                                    "write_bdae.py " + gltf + " " + bdae;
        if (std::system(command.c_str()) != 0)
        {
            return {};
        }
    }
    const std::string data = testing_support::readBytes(bdae);
    return std::vector<unsigned char>(data.begin(), data.end());
}

void BM_LoadAndRelocate(benchmark::State& state)
{
    std::vector<unsigned char> bytes =
        largeScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (bytes.empty())
    {
        state.SkipWithError("the large scene could not be compiled");
        return;
    }
    const boost::intrusive_ptr<io::IReadFile> read =
        io::createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), "grid.bdae", false);
    collada::CResFileReader reader(read.get());
    for (auto _ : state)
    {
        res::File file("grid.bdae");
        const int result = file.Init(&reader);
        benchmark::DoNotOptimize(result);
        state.counters["relocations"] = static_cast<double>(file.getRelocationCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
// Bulk vertex data (16 x 16 meshes, about 19 MB) and many small records (100 x 100 meshes).
BENCHMARK(BM_LoadAndRelocate)->Args({16, 16})->Args({100, 1})->Unit(benchmark::kMillisecond);

}  // namespace
