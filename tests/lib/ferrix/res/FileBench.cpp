#include "ferrix/res/File.h"

#include "res/SceneFileSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ferrix;

namespace
{

/// A large scene (a 16 x 16 field of subdivided meshes, some 20 MB) compiled by the data
/// tools on first use.
const std::vector<unsigned char>& largeScene()
{
    static const std::vector<unsigned char> bytes = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / "ferrix_scene_bench";
        const std::string gltf = (folder / "grid.gltf").string();
        const std::string bdae = (folder / "grid.bdae").string();
        if (!std::filesystem::exists(bdae))
        {
            std::filesystem::create_directories(folder);
            const std::string tools = std::string(FERRIX_SOURCE_DIR) + "/tools/";
            const std::string command = "python3 " + tools + "write_gltf_scene.py " + gltf +
                                        " --grid 16 && python3 " + tools + "write_bdae.py " +
                                        gltf + " " + bdae;
            if (std::system(command.c_str()) != 0)
            {
                return std::vector<unsigned char>{};
            }
        }
        const std::string data = testing_support::readBytes(bdae);
        return std::vector<unsigned char>(data.begin(), data.end());
    }();
    return bytes;
}

void BM_LoadAndRelocate(benchmark::State& state)
{
    std::vector<unsigned char> bytes = largeScene();
    if (bytes.empty())
    {
        state.SkipWithError("the large scene could not be compiled");
        return;
    }
    io::IReadFile* read = io::createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()),
                                                   "grid.bdae", false);
    collada::CResFileReader reader(read);
    for (auto _ : state)
    {
        res::File file("grid.bdae");
        const int result = file.Init(&reader);
        benchmark::DoNotOptimize(result);
        state.counters["relocations"] = file.getRelocationCount();
    }
    read->drop();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadAndRelocate)->Unit(benchmark::kMillisecond);

}  // namespace
