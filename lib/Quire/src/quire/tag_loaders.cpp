// The process-wide table from tag number to loader, and the loaders of the control tags, action
// blocks, labels, shapes, morph shapes, buttons, sprites, symbol classes, scene data, debug ids
// and the tags read and dropped. Entry lists (symbol classes, scenes) stop at the end of their tag
// whatever count they declare.
#include "quire/tag_loaders.h"

#include "quire/asset_loaders.h"
#include "quire/bitmap_loaders.h"
#include "quire/button.h"
#include "quire/edit_text_character.h"
#include "quire/execute_tag.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"
#include "quire/log.h"
#include "quire/morph2_character_def.h"
#include "quire/movie_def_impl.h"
#include "quire/movie_definition.h"
#include "quire/qu_string.h"
#include "quire/shape_character_def.h"
#include "quire/sprite_definition.h"
#include "quire/stream.h"
#include "quire/text_character_def.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace quire
{

namespace
{

constexpr int LOADER_TABLE_SIZE = 96;

hash<int, loader_function, fixed_size_hash<int>> s_tag_loaders;

void end_loader(stream*, int, movie_definition_sub*) {}

void null_loader(stream*, int, movie_definition_sub*) {}

void place_object_2_loader(stream* in, int tagType, movie_definition_sub* def)
{
    auto tag = std::make_unique<place_object_2>();
    tag->read(in, tagType, def->get_version(), def);
    def->add_execute_tag(std::move(tag));
}

void remove_object_2_loader(stream* in, int tagType, movie_definition_sub* def)
{
    auto tag = std::make_unique<remove_object_2>();
    tag->read(in, tagType);
    def->add_execute_tag(std::move(tag));
}

void set_background_color_loader(stream* in, int, movie_definition_sub* def)
{
    auto tag = std::make_unique<set_background_color>();
    tag->read(in);
    def->add_execute_tag(std::move(tag));
}

// A block whose records run past its tag (logged by its reader) is dropped.
void do_action_loader(stream* in, int, movie_definition_sub* def)
{
    auto tag = std::make_unique<do_action>();
    if (tag->read(in))
    {
        def->add_execute_tag(std::move(tag));
    }
}

// A button whose records or actions run past its tag (logged by its reader) is left out.
void button_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    smart_ptr<button_character_definition> button(new button_character_definition);
    button->set_id(id);
    button->set_player(def->get_player());
    if (button->read(in, tagType))
    {
        def->add_character(id, button.get());
    }
}

// Sounds of a button defined earlier; a damaged list (logged by its reader) gives it none.
void button_sound_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    auto* button = cast_to<button_character_definition>(def->get_character_def(id));
    if (button == nullptr)
    {
        log_error("quire: DefineButtonSound for button %d, which is not a button\n", id);
        return;
    }
    (void)button->read_sounds(in, def);
}

// Init actions of a sprite: collected by the movie's clip when their frame first runs. A block
// whose records run past its tag (logged by its reader) is dropped.
void do_init_action_loader(stream* in, int, movie_definition_sub* def)
{
    const int spriteId = in->read_u16();
    auto tag = std::make_unique<do_action>();
    if (tag->read(in))
    {
        def->add_init_action(spriteId, std::move(tag));
    }
}

void frame_label_loader(stream* in, int, movie_definition_sub* def)
{
    qu_string name;
    in->read_string(&name);
    def->add_frame_name(name.c_str());
}

// A refused shape or morph (logged by its reader) stays out of the dictionary.
void define_shape_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    smart_ptr<shape_character_def> shape(new shape_character_def);
    shape->set_id(id);
    shape->set_player(def->get_player());
    if (shape->read(in, tagType, true, def))
    {
        def->add_character(id, shape.get());
    }
}

void define_morph_shape_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    smart_ptr<morph2_character_def> morph(new morph2_character_def);
    morph->set_id(id);
    morph->set_player(def->get_player());
    if (morph->read_morph(in, tagType, def))
    {
        def->add_character(id, morph.get());
    }
}

void sprite_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    if (def->is(CLASS_SPRITE_DEFINITION))
    {
        // A sprite keeps no definitions, and reading the sprites nested in it would let a
        // movie run the stack out.
        log_error("add_character tag appears in sprite tags!\n");
        return;
    }
    smart_ptr<sprite_definition> sprite(new sprite_definition(def));
    sprite->set_id(id);
    sprite->read(in);
    def->add_character(id, sprite.get());
}

void symbol_class_loader(stream* in, int, movie_definition_sub* def)
{
    read_id_names(in, [def](int id, const qu_string& name) { def->add_symbol_class(id, name); });
}

void define_scene_loader(stream* in, int, movie_definition_sub* def)
{
    const std::uint32_t scenes = in->read_vu32();
    for (std::uint32_t i = 0; i < scenes && in->inside_tag(); ++i)
    {
        const int frame = static_cast<int>(in->read_vu32());
        qu_string name;
        in->read_string(&name);
        def->add_scene(frame, name);
    }
    const std::uint32_t labels = in->inside_tag() ? in->read_vu32() : 0;
    for (std::uint32_t i = 0; i < labels && in->inside_tag(); ++i)
    {
        const int frame = static_cast<int>(in->read_vu32());
        qu_string label;
        in->read_string(&label);
        def->add_frame_label(frame, label);
    }
}

// This player has no sound handler, so no timeline gets a streaming sound: the stream's header
// is read and its blocks are left to the tag loop.
void sound_stream_head_loader(stream* in, int, movie_definition_sub*)
{
    constexpr std::uint32_t MP3 = 2;
    in->read_u8();
    const std::uint32_t format = in->read_uint(4);
    in->read_uint(4);
    in->read_u16();
    if (format == MP3)
    {
        in->read_s16();
    }
}

void define_video_loader(stream* in, int, movie_definition_sub*)
{
    in->read_u16();
}

void video_loader(stream* in, int, movie_definition_sub* def)
{
    (void)def->get_character_def(in->read_u16());
}

void define_debug_id_loader(stream* in, int, movie_definition_sub* def)
{
    if (auto* movie = cast_to<movie_def_impl>(def))
    {
        movie_def_impl::debug_id id{};
        for (std::uint8_t& byte : id)
        {
            byte = in->read_u8();
        }
        movie->set_debug_id(id);
    }
}

void define_csm_textsetting_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    if (character_def* text = def->get_character_def(id))
    {
        text->csm_textsetting(in, tagType);
    }
    else
    {
        log_error("define_csm_textsetting_loader: can't find text w/ id %d\n", id);
    }
}

void define_enable_debugger_loader(stream* in, int tagType, movie_definition_sub*)
{
    if (tagType == 64)
    {
        in->read_u16();
    }
    qu_string dropped;
    in->read_string(&dropped);
}

void define_metadata_loader(stream* in, int, movie_definition_sub*)
{
    qu_string dropped;
    in->read_string(&dropped);
}

void define_file_attribute_loader(stream* in, int, movie_definition_sub*)
{
    in->read_u8();
    in->read_uint(24);
}

void define_tabindex_loader(stream* in, int, movie_definition_sub*)
{
    in->read_u16();
    in->read_u16();
}

}  // namespace

void ensure_loaders_registered()
{
    if (is_tag_loaders_initialized())
    {
        return;
    }
    struct entry
    {
        int tag;
        loader_function loader;
    };
    static constexpr entry LOADERS[] = {
        {0, end_loader},
        {2, define_shape_loader},
        {22, define_shape_loader},
        {32, define_shape_loader},
        {83, define_shape_loader},
        {46, define_morph_shape_loader},
        {84, define_morph_shape_loader},
        {4, place_object_2_loader},
        {26, place_object_2_loader},
        {70, place_object_2_loader},
        {5, remove_object_2_loader},
        {28, remove_object_2_loader},
        {8, null_loader},
        {7, button_loader},
        {34, button_loader},
        {17, button_sound_loader},
        {9, set_background_color_loader},
        {12, do_action_loader},
        {59, do_init_action_loader},
        {18, sound_stream_head_loader},
        {19, null_loader},
        {45, sound_stream_head_loader},
        {24, null_loader},
        {11, define_text_loader},
        {33, define_text_loader},
        {37, define_edit_text_loader},
        {39, sprite_loader},
        {43, frame_label_loader},
        {58, define_enable_debugger_loader},
        {60, define_video_loader},
        {61, video_loader},
        {63, define_debug_id_loader},
        {64, define_enable_debugger_loader},
        {66, define_tabindex_loader},
        {69, define_file_attribute_loader},
        {74, define_csm_textsetting_loader},
        {76, symbol_class_loader},
        {77, define_metadata_loader},
        {86, define_scene_loader},
    };
    for (const entry& e : LOADERS)
    {
        register_tag_loader(e.tag, e.loader);
    }
    register_bitmap_loaders();
    register_asset_loaders();
}

bool is_tag_loaders_initialized()
{
    s_tag_loaders.set_capacity(LOADER_TABLE_SIZE);
    return s_tag_loaders.size() > 0;
}

void register_tag_loader(int tagType, loader_function loader)
{
    s_tag_loaders[tagType] = loader;
}

bool get_tag_loader(int tagType, loader_function* loader)
{
    return s_tag_loaders.get(tagType, loader);
}

void clears_tag_loaders()
{
    s_tag_loaders.clear();
}

}  // namespace quire
