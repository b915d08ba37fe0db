#pragma once

#include "QuireTestPaths.h"
#include "quire/abc_def.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "support/QuireTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quire_test
{

/// The fixture movie name, read by a movie definition of owner.
inline quire::smart_ptr<quire::movie_def_impl> LoadAbcMovie(const std::string& name,
                                                            quire::player* owner)
{
    quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner);
    movie->read(
        MakeMemoryFile(ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + name)).release());
    return movie;
}

/// The body of the first DoABC tag of an uncompressed movie after its flags and name; empty
/// when there is none.
inline std::vector<std::uint8_t> DoAbcBlock(const std::vector<std::uint8_t>& movie)
{
    constexpr int HEADER = 8;
    constexpr int DO_ABC = 82;
    if (movie.size() <= HEADER)
    {
        return {};
    }
    const int rectBits = 5 + 4 * (movie[HEADER] >> 3);
    std::size_t at = HEADER + (rectBits + 7) / 8 + 4;
    while (at + 2 <= movie.size())
    {
        const int header = movie[at] | (movie[at + 1] << 8);
        at += 2;
        std::size_t length = header & 0x3F;
        if (length == 0x3F && at + 4 <= movie.size())
        {
            length = movie[at] | (movie[at + 1] << 8) | (movie[at + 2] << 16) |
                     (static_cast<std::size_t>(movie[at + 3]) << 24);
            at += 4;
        }
        if (at + length > movie.size())
        {
            return {};
        }
        if ((header >> 6) == DO_ABC)
        {
            std::size_t start = at + 4;
            while (start < at + length && movie[start] != 0)
            {
                ++start;
            }
            return {movie.begin() + static_cast<long>(start + 1),
                    movie.begin() + static_cast<long>(at + length)};
        }
        at += length;
    }
    return {};
}

/// The DoABC block of the uncompressed fixture movie name.
inline std::vector<std::uint8_t> FixtureAbcBlock(const std::string& name)
{
    return DoAbcBlock(ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + name));
}

}  // namespace quire_test
