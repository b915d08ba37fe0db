#pragma once

#include "quire/abc_records.h"
#include "quire/array.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"

#include <cstdint>

namespace quire
{

class as_3_function;
class as_function;
class movie_definition_sub;
class player;
class stream;

/// An ActionScript 3 byte-code block (DoABC): its constant pools, methods, metadata, classes,
/// scripts and method bodies. Every count and index is checked against the bytes and tables
/// present; a damaged block is refused whole (is_loaded false, one log line naming the movie
/// and field) and then holds nothing. Main thread only.
class abc_def : public ref_counted
{
public:
    explicit abc_def(player* owner);
    ~abc_def() override;

    /// Reads the block after its flags and name: the rest of the open tag. movie (may be
    /// null) names the movie in the log line of a damaged block.
    void read(stream* in, movie_definition_sub* movie);
    /// Reads the block from bytes; false (logged once, naming source) when it is damaged.
    [[nodiscard]] bool read_bytes(const std::uint8_t* bytes, int size, const char* source);

    /// Whether the last read succeeded.
    bool is_loaded() const { return m_loaded; }

    /// The name string of multiname index; the empty string for an index outside the pools.
    const qu_string& get_multiname(int index) const;
    /// The name of multiname index qualified by its namespace ("pkg.Name"; the bare name
    /// for the public namespace).
    qu_string get_qualified_name(int index) const;

    /// The instance initialiser of the class whose qualified name is className; null when
    /// no class has that name or the block is not loaded.
    as_function* get_class_constructor(const qu_string& className) const;
    /// The instance entry of the class named className, or null.
    instance_info* find_instance(const qu_string& className) const;

    int get_int_count() const { return m_integer.size(); }
    int get_uint_count() const { return m_uinteger.size(); }
    int get_double_count() const { return m_double.size(); }
    int get_string_count() const { return m_string.size(); }
    int get_namespace_count() const { return m_namespace.size(); }
    int get_ns_set_count() const { return m_ns_set.size(); }
    int get_multiname_count() const { return m_multiname.size(); }
    int get_method_count() const { return m_method.size(); }
    int get_metadata_count() const { return m_metadata.size(); }
    int get_class_count() const { return m_class.size(); }
    int get_script_count() const { return m_script.size(); }

    int get_int(int index) const { return m_integer[index]; }
    double get_double(int index) const { return m_double[index]; }
    const qu_string& get_string(int index) const { return m_string[index]; }
    const multiname& get_multiname_entry(int index) const { return m_multiname[index]; }
    as_3_function* get_method(int index) const { return m_method[index].get(); }
    instance_info* get_instance(int index) const { return m_instance[index].get(); }
    class_info* get_class(int index) const { return m_class[index].get(); }
    script_info* get_script(int index) const { return m_script[index].get(); }

    player* get_player() const { return m_player.get(); }

private:
    void read_block(abc_reader* in);
    void read_cpool(abc_reader* in);
    void read_metadata(abc_reader* in);
    void clear();

    weak_ptr<player> m_player;
    bool m_loaded = false;
    array<int> m_integer;
    array<std::uint32_t> m_uinteger;
    array<double> m_double;
    array<qu_string> m_string;
    array<namespac> m_namespace;
    array<array<int>> m_ns_set;
    array<multiname> m_multiname;
    array<smart_ptr<as_3_function>> m_method;
    array<smart_ptr<metadata_info>> m_metadata;
    array<smart_ptr<instance_info>> m_instance;
    array<smart_ptr<class_info>> m_class;
    array<smart_ptr<script_info>> m_script;
};

/// Reads an ActionScript 3 variable-length unsigned number from bytes (at most available of
/// them): seven bits a byte from the lowest, a set high bit meaning another byte follows, the
/// fifth byte giving its low four bits. Returns the bytes used (1 to 5), 0 when none are
/// available or the number runs past them (value then 0).
[[nodiscard]] int read_vu30(std::uint32_t* value, const std::uint8_t* bytes, int available);

}  // namespace quire
