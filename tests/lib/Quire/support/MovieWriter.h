#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quire_test
{

/// The folder (under the test movies' folder) where WriteMovies puts its movies.
inline constexpr char GENERATED_MOVIES[] = "generated";

/// A movie to write: its file name without ".swf", and its description for the writer (JSON;
/// "compressed": true makes a CWS movie).
using MovieSource = std::pair<std::string, std::string>;

/// Has the project's SWF writer make each movie, in one run, as GENERATED_MOVIES/name.swf under
/// the test movies' folder, and returns their bytes in order; all empty when the writer
/// refuses a description.
std::vector<std::vector<std::uint8_t>> WriteMovies(const std::vector<MovieSource>& movies);

/// WriteMovies for one movie.
std::vector<std::uint8_t> WriteMovie(const std::string& name, const std::string& description);

}  // namespace quire_test
