#pragma once

#include "quire/character_def.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"

#include <memory>

namespace quire
{

class abc_def;
class bitmap_character_def;
class bitmap_info;
class execute_tag;
class font;
class sound_sample;
class stream;
class qu_string;
class qu_stringi;
struct matrix;
struct cxform;
template <class T>
class array;

/// The timeline side of a definition that the tag loaders fill: a whole movie or a sprite.
/// Main thread only.
class movie_definition_sub : public character_def
{
public:
    static constexpr int CLASS = CLASS_MOVIE_DEFINITION_SUB;

    bool is(int classId) const override
    {
        return classId == CLASS_MOVIE_DEFINITION_SUB || character_def::is(classId);
    }

    /// Receives the source of each movie a definition imports from.
    class import_visitor
    {
    public:
        virtual ~import_visitor() = default;
        virtual void visit(const qu_string& url) = 0;
    };

    virtual int get_version() const = 0;
    virtual int get_frame_count() const = 0;
    /// The control records of frame (empty beyond the frame count); owned by the definition.
    virtual const array<execute_tag*>& get_playlist(int frame) const = 0;
    /// The definition under id in the movie's dictionary, or null; not owned.
    virtual character_def* get_character_def(int id) = 0;
    virtual character_def* get_exported_resource(const qu_string& name) = 0;
    virtual bool get_labeled_frame(const qu_stringi& label, int* frame) const = 0;
    /// The bitmap under id, or null; not owned.
    virtual bitmap_character_def* get_bitmap_character(int id) = 0;
    /// The font or event sound under id, or null; not owned.
    virtual font* get_font(int id) = 0;
    virtual sound_sample* get_sound_sample(int id) = 0;
    /// 0 when bitmap tags are decoded; otherwise every bitmap is empty.
    virtual int get_create_bitmaps() const = 0;

    virtual void add_character(int id, character_def* definition) = 0;
    virtual void add_bitmap_character(int id, bitmap_character_def* definition) = 0;
    /// Keeps bitmap, made for the movie without a character of its own (a gradient image),
    /// among the movie's bitmaps.
    virtual void add_bitmap_info(bitmap_info* bitmap) = 0;
    virtual void add_font(int id, font* definition) = 0;
    virtual void add_sound_sample(int id, sound_sample* definition) = 0;
    /// Keeps block, the movie's ActionScript 3 byte code, under name (a later block replaces it).
    virtual void add_abc(const qu_string& name, abc_def* block) = 0;
    /// Records that id is to come from the symbol exported as name by the movie at url.
    virtual void add_import(const qu_string& url, int id, const qu_string& name) = 0;
    /// Calls visitor once for each distinct source (letter case ignored) of the recorded
    /// imports, in the order they were recorded.
    virtual void visit_imported_movies(import_visitor* visitor) = 0;
    /// Takes tag over, for the frame being loaded.
    virtual void add_execute_tag(std::unique_ptr<execute_tag> tag) = 0;
    /// Takes tag over, as an init action of the frame being loaded.
    virtual void add_init_action(int spriteId, std::unique_ptr<execute_tag> tag) = 0;
    virtual void add_frame_name(const char* name) = 0;
    virtual void export_resource(const qu_string& name, character_def* definition) = 0;
    virtual void add_symbol_class(int id, const qu_string& className) = 0;
    virtual void add_scene(int frame, const qu_string& name) = 0;
    virtual void add_frame_label(int frame, const qu_string& label) = 0;

    /// Index of the frame whose tags are being read.
    int get_loading_frame() const { return m_loadingFrame; }
    bool is_loading_cancelled() const { return m_cancelLoading; }

    /// The matrix or colour transform last placed at depth while loading, or null.
    const matrix* get_depth_matrix(int depth) const;
    const cxform* get_depth_cxform(int depth) const;
    void set_depth_matrix(int depth, const matrix* m) { m_matrixByDepth[depth] = m; }
    void set_depth_cxform(int depth, const cxform* c) { m_cxformByDepth[depth] = c; }

protected:
    /// Reads tags until tagEnd, handing each to its loader; ShowFrame moves to the next frame and
    /// End stops. Returns the position after the last tag read whole. stopReason becomes empty
    /// when the tags reached tagEnd (or End when stopAtEnd is false), else why reading stopped
    /// early: a header or tag running past tagEnd, a negative length, an early End tag.
    int run_tag_loop(stream* in, int tagEnd, bool stopAtEnd, qu_string* stopReason);

    int m_loadingFrame = 0;
    bool m_cancelLoading = false;

private:
    hash<int, const matrix*, fixed_size_hash<int>> m_matrixByDepth;
    hash<int, const cxform*, fixed_size_hash<int>> m_cxformByDepth;
};

}  // namespace quire
