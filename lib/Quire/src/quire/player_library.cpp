// Movies by path: the player opens each through the registered opener, reads it once and keeps
// the definition in its library, so a movie loaded again or imported by several others is
// shared. A path already being read is refused, so movies that import each other cannot recurse,
// and a movie its reading refused is neither returned nor kept.
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/qu_file.h"
#include "quire/root.h"
#include "quire/tag_loaders.h"

#include <memory>

namespace quire
{

namespace
{

file_opener_function s_opener_function = nullptr;

/// Movies are read without the font shapes the glyph providers draw instead.
constexpr int CREATE_BITMAPS = 0;
constexpr int CREATE_FONT_SHAPES = 1;

}  // namespace

void register_file_opener_callback(file_opener_function opener)
{
    s_opener_function = opener;
}

movie_def_impl* player::create_movie(const char* path)
{
    const qu_stringi key{qu_string(path)};
    if (const smart_ptr<movie_def_impl>* cached = m_library.find_value(key))
    {
        return cached->get();
    }
    for (int i = 0; i < m_loading.size(); ++i)
    {
        if (m_loading[i] == key)
        {
            log_error("'%s' is being read already (it imports itself); can't create movie.\n",
                      path);
            return nullptr;
        }
    }
    if (s_opener_function == nullptr)
    {
        log_error(
            "error: no file opener function; can't create movie.\t"
            "See quire::register_file_opener_callback\n");
        return nullptr;
    }
    std::unique_ptr<qu_file> file(s_opener_function(path));
    if (file == nullptr)
    {
        log_error("failed to open '%s'; can't create movie.\n", path);
        return nullptr;
    }
    if (file->get_error())
    {
        log_error("error: file opener can't open '%s'\n", path);
        return nullptr;
    }
    ensure_loaders_registered();
    smart_ptr<movie_def_impl> movie(new movie_def_impl(CREATE_BITMAPS, CREATE_FONT_SHAPES));
    movie->set_player(this);
    m_loading.push_back(key);
    movie->read(file.release(), path);
    m_loading.pop_back();
    if (movie->get_load_status() == movie_def_impl::load_status::REFUSED)
    {
        // Not kept, so a repaired file is read afresh; its reading logged why.
        return nullptr;
    }
    m_library[key] = movie;
    return movie.get();
}

root* player::load_file(const char* path)
{
    movie_def_impl* movie = create_movie(path);
    if (movie == nullptr)
    {
        log_error("error: can't create a movie from '%s'\n", path);
        return nullptr;
    }
    root* movieRoot = movie->create_instance();
    if (movieRoot == nullptr)
    {
        log_error("error: can't create movie instance\n");
    }
    return movieRoot;
}

void player::clear_library()
{
    // A definition still held elsewhere is reported; its holders keep it alive.
    for (auto it = m_library.begin(); it != m_library.end(); ++it)
    {
        const int references = it->second->get_ref_count();
        if (references > 1)
        {
            log_msg("memory leaks is found out: on exit movie_definition_sub ref_count > 1");
            log_msg("this = 0x%p, ref_count = %d\n", static_cast<void*>(it->second.get()),
                    references);
        }
    }
    m_library.clear();
}

}  // namespace quire
