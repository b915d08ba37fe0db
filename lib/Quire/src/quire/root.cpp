#include "quire/root.h"

#include "quire/character.h"

namespace quire
{

root::root(character* movie) : m_movie(movie) {}

root::~root() = default;

character* root::get_root_movie() const
{
    return m_movie.get();
}

void root::set_root_movie(character* movie)
{
    m_movie = movie;
}

}  // namespace quire
