#pragma once

#include "quire/array.h"
#include "quire/hash.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"

#include <cstdint>

class Vellum;

namespace quire
{

class action_executor;
class as_function;
class as_object;
class as_value;
class as_stage;
class character;
class character_def;
class edit_text_character;
class edit_text_character_def;
class movie_def_impl;
class movie_definition_sub;
class player_context;
class qu_file;
class root;
class sprite_instance;

/// The player's version text, which scripts read as the root clip's "$version".
inline constexpr char s_quire_version[] = "LINUX";

/// Opens a file by name for reading; the new file (owned by the caller), null or one whose
/// get_error is set when it cannot be opened.
using file_opener_function = qu_file* (*)(const char* path);
/// Sets the opener through which every player opens movies (null: none).
void register_file_opener_callback(file_opener_function opener);

/// The number of properties the get-property and set-property actions address (0 to 21).
inline constexpr int PROPERTY_COUNT = 22;
/// object's member named by the movie format's property number; undefined when it has none.
/// A number outside 0..21 is logged and answers undefined.
as_value get_property(as_object* object, int propertyNumber);
/// Sets object's member named by the property number; a number outside 0..21 is logged and
/// changes nothing.
void set_property(as_object* object, int propertyNumber, const as_value& value);

/// The owner of a running movie's script objects: the heap of objects subject to collection,
/// the work stack of display-list walks, the blend-mode stack and the pools of unused
/// characters. Main thread only.
class player : public ref_counted
{
public:
    /// A player of context (held; null: of none), which lists it while it lives.
    explicit player(player_context* context = nullptr);
    ~player() override;

    /// The context, or null; not owned.
    player_context* get_context() const { return m_context.get(); }

    /// Keeps a reference to object until the heap is cleared or a collection finds it
    /// unreachable.
    void add_to_heap(as_object* object);
    /// Drops every heap reference.
    void clear_heap();
    /// Objects on the heap.
    int get_heap_size() const { return m_heap.size(); }

    /// The stamp of the running collection pass; objects marked with another are garbage.
    int get_garbage_stamp() const { return m_garbageStamp; }
    /// Starts a collection pass: a new stamp, which no object carries yet.
    void set_as_garbage();
    /// Ends a pass: the global objects mark what they reach, then every heap object without the
    /// pass's stamp leaves the heap, dropping what it holds first when something else still
    /// holds it (so cycles through it break).
    void clear_garbage();

    /// The name=value pairs (separated by ',') given to the root clip before its first frame.
    const qu_string& get_flash_vars() const { return m_flashVars; }
    void set_flash_vars(const char* pairs) { m_flashVars = pairs; }

    /// The definition of the movie at path, read once and then kept in the player's library
    /// (letter case of the path ignored); null (logged) when it cannot be opened, its reading
    /// refused it (not kept), or it is being read already (a movie importing itself). A movie
    /// cut short is returned and kept; its load status says so.
    movie_def_impl* create_movie(const char* path);
    /// A new root running the movie at path, frame 0 executed; null (logged) on failure. The
    /// caller holds it.
    root* load_file(const char* path);
    /// Releases every definition of the library, reporting those still held elsewhere.
    void clear_library();

    /// The folder of the loaded movie (with its trailing separator), against which relative
    /// names are resolved; empty when unset.
    const qu_string& get_workdir() const { return m_workdir; }
    void set_workdir(const char* folder) { m_workdir = folder; }

    /// The ActionScript _global object; never null.
    as_object* get_global() const { return m_global.get(); }
    /// The MovieClip constructor, the constructor every movie clip of the player has (its
    /// global "MovieClip"); never null, owned by the player.
    as_function* get_movieclip_class() const;
    /// The ActionScript Stage object; never null.
    as_stage* get_stage() const;
    /// The running movie, or null before one is loaded; not owned (its owner keeps it).
    root* get_root() const;
    void set_root(root* movieRoot);
    /// The root movie clip of the running movie, or null; not owned.
    character* get_root_movie() const;

    /// A generic character showing definition under parent, taken from the pool when one is
    /// waiting there; never null. The player holds it in its heap.
    character* create_generic_character(character_def* definition, character* parent, int id);
    /// A movie clip playing definition in movieRoot under parent, taken from the pool when one
    /// is waiting there; never null. A pooled clip is held by the player's heap.
    sprite_instance* create_sprite_instance(movie_definition_sub* definition, root* movieRoot,
                                            character* parent, int id);
    /// A text field of definition under parent, taken from the pool (with empty text) when one
    /// is waiting there; never null.
    edit_text_character* create_edit_text_character(edit_text_character_def* definition,
                                                    character* parent, int id);
    /// Pools character by its kind for later reuse; other kinds are left alone. Old weak
    /// pointers to it read as null afterwards.
    void notify_unused_instance(character* instance);
    void clear_unused_instances();
    int get_generic_pool_size() const { return m_genericPool.size(); }
    int get_sprite_pool_size() const { return m_spritePool.size(); }
    int get_text_field_pool_size() const { return m_textFieldPool.size(); }

    /// What watches the movie's action blocks as they start to run (not owned; null: none).
    action_executor* get_action_executor() const { return m_actionExecutor; }
    void set_action_executor(action_executor* executor) { m_actionExecutor = executor; }

    /// How many action runs nest now (calls inside calls), and the actions the outermost run
    /// may still execute; the interpreter ends runs that go past either.
    struct action_limits
    {
        static constexpr int MAX_DEPTH = 96;
        int m_depth = 0;
        std::int64_t m_actions_left = 0;
        /// The actions an outermost run (with every call it makes) may execute.
        std::int64_t m_budget = 10000000;
    };
    action_limits& get_action_limits() { return m_actionLimits; }
    /// The game's facade running this player's movie (not owned; null: none), to which its
    /// fscommands are routed.
    Vellum* get_vellum() const { return m_vellum; }
    void set_vellum(Vellum* facade) { m_vellum = facade; }
    /// The clock reading (milliseconds) when the player was made; GetTime counts from it.
    std::uint64_t get_start_ticks() const { return m_startTicks; }

    /// The walks' shared stack of children (see display_list::advance).
    array<smart_ptr<character>>& get_work_stack() { return m_workStack; }
    /// The blend modes pushed by the display code; the top one is current.
    array<int>& get_blend_mode_stack() { return m_blendModes; }

    static constexpr int GLYPH_CACHE_COUNT = 2;
    /// Registers the pair of generation values of glyph cache 0 or 1 (null: no such cache),
    /// which change when its textures are rebuilt; the cache keeps them alive.
    void set_glyph_cache_generations(int cache, const std::uint32_t* pair);
    /// The registered pair of cache, or null.
    const std::uint32_t* get_glyph_cache_generations(int cache) const;

private:
    /// Fills the global object with the player's globals.
    void action_init();
    /// Moves the shared random generator on by the clock, or restarts it with the context's seed.
    void seed_random();

    smart_ptr<player_context> m_context;
    array<smart_ptr<as_object>> m_heap;
    qu_string m_workdir;
    hash<qu_stringi, smart_ptr<movie_def_impl>, stringi_hash_functor> m_library;
    qu_string m_flashVars;
    int m_garbageStamp = 1;
    /// The paths being read, so an import cycle fails instead of recursing.
    array<qu_stringi> m_loading;
    smart_ptr<as_object> m_global;
    smart_ptr<as_function> m_movieclipClass;
    smart_ptr<as_stage> m_stage;
    weak_ptr<root> m_root;
    array<smart_ptr<character>> m_workStack;
    array<int> m_blendModes;
    /// Takes the last instance of pool back into use under parent with id.
    character* reuse_pooled(array<smart_ptr<character>>* pool, character* parent, int id);

    array<smart_ptr<character>> m_genericPool;
    array<smart_ptr<character>> m_spritePool;
    array<smart_ptr<character>> m_textFieldPool;
    const std::uint32_t* m_glyphGenerations[GLYPH_CACHE_COUNT] = {nullptr, nullptr};
    action_executor* m_actionExecutor = nullptr;
    Vellum* m_vellum = nullptr;
    action_limits m_actionLimits;
    std::uint64_t m_startTicks = 0;
};

}  // namespace quire
