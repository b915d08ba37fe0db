// loadMovie and unloadMovie. The url comes from a movie's script, so it is only taken as a path
// relative to the player's folder that stays inside it: absolute paths, drive or scheme prefixes
// and ".." parts are refused before anything is opened.
#include "quire/as_environment.h"
#include "quire/bitmap_character.h"
#include "quire/character.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/render_handler.h"
#include "quire/texture_loader.h"

#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>
#include <strings.h>

namespace quire
{

namespace
{

constexpr int FILE_OTHER = 0;
constexpr int FILE_MOVIE = 1;
constexpr int FILE_JPEG = 2;
constexpr int FILE_3DS = 3;

/// The texture of the image at path: the game's texture loader's, else the engine's texture
/// manager's (which keeps it); null when neither has one. Not owned.
ferrix::video::ITexture* find_texture(player* owner, const qu_string& path)
{
    if (texture_loader_callback loader = get_texture_loader_callback())
    {
        if (ferrix::video::ITexture* texture = loader(path.c_str(), 0, 0))
        {
            return texture;
        }
    }
    player_context* context = owner->get_context();
    ferrix::video::IVideoDriver* driver = context != nullptr ? context->get_driver() : nullptr;
    if (driver == nullptr || driver->getTextureManager() == nullptr)
    {
        return nullptr;
    }
    return driver->getTextureManager()->getTexture(path.c_str()).get();
}

/// A bitmap of the image at url in target's place below its parent; null (logged) when there
/// is no parent or no texture.
character* load_image(player* owner, character* target, const qu_string& path)
{
    character* parent = target->get_parent();
    if (parent == nullptr)
    {
        log_error("character can't replace _root\n");
        return nullptr;
    }
    ferrix::video::ITexture* texture = find_texture(owner, path);
    render_handler* handler = get_render_handler();
    if (texture == nullptr || handler == nullptr)
    {
        log_error("quire: can't load the image '%s'%s\n", path.c_str(),
                  texture == nullptr ? "" : ": no renderer");
        return nullptr;
    }
    smart_ptr<bitmap_info> bitmap(handler->create_bitmap_info_texture(texture));
    smart_ptr<bitmap_character> definition(new bitmap_character(bitmap.get(), nullptr));
    smart_ptr<character> image(owner->create_generic_character(definition.get(), parent, 0));
    parent->replace_display_object(image.get(), target->get_name(), target->get_depth(), nullptr,
                                   nullptr, nullptr, target->get_ratio(), target->get_clip_depth());
    return image.get();
}

}  // namespace

bool is_inside_folder(const qu_string& url)
{
    const char* text = url.c_str();
    if (text[0] == '/' || text[0] == '\\' || std::strchr(text, ':') != nullptr)
    {
        return false;
    }
    for (const char* part = text; *part != '\0';)
    {
        const std::size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.')
        {
            return false;
        }
        part += length;
        part += *part != '\0' ? 1 : 0;
    }
    return true;
}

qu_string get_full_url(const qu_string& folder, const qu_string& url)
{
    const char* text = url.c_str();
    if (text[0] == '/' || (text[0] != '\0' && text[1] == ':'))
    {
        return url;
    }
    qu_string full(folder);
    full += url;
    return full;
}

int get_file_type(const qu_string& name)
{
    const int length = name.length();
    if (length < 5)
    {
        return FILE_OTHER;
    }
    const char* suffix = name.c_str() + length - 4;
    return strcasecmp(suffix, ".swf") == 0   ? FILE_MOVIE
           : strcasecmp(suffix, ".jpg") == 0 ? FILE_JPEG
           : strcasecmp(suffix, ".3ds") == 0 ? FILE_3DS
                                             : FILE_OTHER;
}

character* as_environment::load_file(const qu_string& url, const as_value& targetValue)
{
    smart_ptr<character> target(cast_to<character>(find_target(targetValue)));
    player* owner = get_player();
    if (!target || owner == nullptr)
    {
        return nullptr;
    }
    if (url.length() == 0)
    {
        if (character* parent = target->get_parent())
        {
            parent->remove_display_object(target.get());
        }
        else
        {
            target->clear_display_objects();
        }
        return nullptr;
    }
    if (!is_inside_folder(url))
    {
        log_error(
            "quire: refused to load '%s': only relative paths inside the movie's folder, "
            "without \"..\"\n",
            url.c_str());
        return nullptr;
    }
    const qu_string path = get_full_url(owner->get_workdir(), url);
    switch (get_file_type(path))
    {
        case FILE_MOVIE:
        {
            movie_def_impl* movie = owner->create_movie(path.c_str());
            return movie != nullptr ? target->replace_me(movie) : nullptr;
        }
        case FILE_JPEG:
            log_error("quire is not linked to jpeglib -- can't load jpeg image data!\n");
            return nullptr;
        case FILE_3DS:
            log_error("quire is not linked to lib3ds -- can't load 3DS file\n");
            return nullptr;
        default:
            return load_image(owner, target.get(), path);
    }
}

}  // namespace quire
