// Movies made at test time by the same writer the build uses for the fixed test movies, so a
// test can describe a crafted movie next to what it expects of it.
#include "support/MovieWriter.h"

#include "QuireTestPaths.h"
#include "support/QuireTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quire_test
{

std::vector<std::vector<std::uint8_t>> WriteMovies(const std::vector<MovieSource>& movies)
{
    const std::filesystem::path folder =
        std::filesystem::path(QUIRE_FIXTURE_DIR) / GENERATED_MOVIES;
    std::filesystem::create_directories(folder);
    std::string command = SWF_WRITER_COMMAND;
    std::vector<std::filesystem::path> outputs;
    for (const auto& [name, description] : movies)
    {
        const std::filesystem::path json = folder / (name + ".json");
        outputs.push_back(folder / (name + ".swf"));
        std::ofstream(json) << description;
        std::filesystem::remove(outputs.back());
        command += " '" + json.string() + "' '" + outputs.back().string() + "'";
    }
    std::vector<std::vector<std::uint8_t>> written(movies.size());
    if (std::system(command.c_str()) != 0)
    {
        return written;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i)
    {
        written[i] = ReadFileBytes(outputs[i].string());
    }
    return written;
}

std::vector<std::uint8_t> WriteMovie(const std::string& name, const std::string& description)
{
    return WriteMovies({{name, description}}).front();
}

}  // namespace quire_test
