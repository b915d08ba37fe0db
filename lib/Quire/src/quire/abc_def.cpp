// ActionScript 3 byte code: the block is read whole from its tag, every count bounded by the
// bytes left and every index by its table, so a damaged block is refused before it is used.
#include "quire/abc_def.h"

#include "abc_reader.h"
#include "quire/as_3_function.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/stream.h"

#include <algorithm>
#include <vector>

namespace quire
{

namespace
{

constexpr int VU30_MAX_BYTES = 5;
constexpr std::uint32_t MORE = 0x80;
constexpr int NAMESPACE_BYTES = 2;
constexpr int READ_CHUNK = 1 << 16;

// Multiname kinds and the fields each reads.
constexpr int QNAME = 0x07;
constexpr int QNAME_A = 0x0D;
constexpr int RTQNAME = 0x0F;
constexpr int RTQNAME_A = 0x10;
constexpr int MULTINAME = 0x09;
constexpr int MULTINAME_A = 0x0E;
constexpr int MULTINAME_L = 0x1B;
constexpr int MULTINAME_LA = 0x1C;

const qu_string& empty_string()
{
    static const qu_string empty;
    return empty;
}

}  // namespace

abc_def::abc_def(player* owner) : m_player(owner) {}

abc_def::~abc_def() = default;

void abc_def::read(stream* in, movie_definition_sub* movie)
{
    const movie_def_impl* named = cast_to<movie_def_impl>(movie);
    const char* source = named != nullptr ? named->get_source_name().c_str() : "(unnamed)";
    // The tag's length is only a claim: the bytes grow as they arrive, a chunk at a time.
    const int length = in->get_tag_end_position() - in->get_position();
    std::vector<std::uint8_t> bytes;
    while (static_cast<int>(bytes.size()) < length && !in->read_failed())
    {
        const int chunk = std::min(READ_CHUNK, length - static_cast<int>(bytes.size()));
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(chunk));
        in->read_bytes(bytes.data() + at, chunk);
    }
    if (in->read_failed())
    {
        log_error("abc_def: movie '%s': the byte code of %d bytes ends early\n", source, length);
        clear();
        return;
    }
    (void)read_bytes(bytes.data(), static_cast<int>(bytes.size()), source);
}

bool abc_def::read_bytes(const std::uint8_t* bytes, int size, const char* source)
{
    clear();
    abc_reader in(bytes, size);
    read_block(&in);
    if (in.failed())
    {
        log_error("abc_def: movie '%s': damaged byte code at byte %d of %d (%s); refused\n", source,
                  in.failed_at(), size, in.failed_field());
        clear();
        return false;
    }
    m_loaded = true;
    return true;
}

void abc_def::clear()
{
    m_loaded = false;
    m_integer.clear();
    m_uinteger.clear();
    m_double.clear();
    m_string.clear();
    m_namespace.clear();
    m_ns_set.clear();
    m_multiname.clear();
    m_method.clear();
    m_metadata.clear();
    m_instance.clear();
    m_class.clear();
    m_script.clear();
}

void abc_def::read_block(abc_reader* in)
{
    in->u16("minor version");
    in->u16("major version");
    read_cpool(in);

    const int methods = in->count(4, "method count");
    m_method.resize(methods);
    for (int i = 0; i < methods && !in->failed(); ++i)
    {
        m_method[i] = new as_3_function(this, i, get_player());
        m_method[i]->read(in);
    }
    read_metadata(in);

    // Each class has an instance entry and a class entry.
    const int classes = in->count(4, "class count");
    m_instance.resize(classes);
    m_class.resize(classes);
    for (int i = 0; i < classes && !in->failed(); ++i)
    {
        m_instance[i] = new instance_info;
        m_instance[i]->read(in, this);
    }
    for (int i = 0; i < classes && !in->failed(); ++i)
    {
        m_class[i] = new class_info;
        m_class[i]->read(in, this);
    }

    const int scripts = in->count(2, "script count");
    m_script.resize(scripts);
    for (int i = 0; i < scripts && !in->failed(); ++i)
    {
        m_script[i] = new script_info;
        m_script[i]->read(in, this);
    }

    const int bodies = in->count(7, "method body count");
    for (int i = 0; i < bodies && !in->failed(); ++i)
    {
        const int method = in->index(m_method.size(), "method body's method");
        if (!in->failed())
        {
            m_method[method]->read_body(in);
        }
    }
}

void abc_def::read_cpool(abc_reader* in)
{
    m_integer.resize(in->count(1, "integer count"));
    for (int i = 1; i < m_integer.size(); ++i)
    {
        m_integer[i] = in->s32("integer");
    }
    m_uinteger.resize(in->count(1, "unsigned integer count"));
    for (int i = 1; i < m_uinteger.size(); ++i)
    {
        m_uinteger[i] = in->vu30("unsigned integer");
    }
    m_double.resize(in->count(DOUBLE_BYTES, "double count"));
    for (int i = 1; i < m_double.size(); ++i)
    {
        m_double[i] = in->d64("double");
    }
    m_string.resize(in->count(1, "string count"));
    for (int i = 1; i < m_string.size() && !in->failed(); ++i)
    {
        const std::uint32_t length = in->vu30("string length");
        const std::uint8_t* text = in->bytes(length, "string bytes");
        if (text != nullptr)
        {
            m_string[i] = qu_string(reinterpret_cast<const char*>(text), static_cast<int>(length));
        }
    }
    m_namespace.resize(in->count(NAMESPACE_BYTES, "namespace count"));
    for (int i = 1; i < m_namespace.size(); ++i)
    {
        m_namespace[i].kind = in->u8("namespace kind");
        m_namespace[i].name = in->name_index(m_string.size(), "namespace name");
    }
    m_ns_set.resize(in->count(1, "namespace set count"));
    for (int i = 1; i < m_ns_set.size() && !in->failed(); ++i)
    {
        const int count = in->count(1, "namespace set size");
        m_ns_set[i].resize(count);
        for (int j = 0; j < count; ++j)
        {
            m_ns_set[i][j] = in->index(m_namespace.size(), "namespace set entry");
        }
    }
    m_multiname.resize(in->count(1, "multiname count"));
    // A kind reads only its own fields; the others keep the values of the entry before.
    multiname last;
    for (int i = 1; i < m_multiname.size() && !in->failed(); ++i)
    {
        last.kind = in->u8("multiname kind");
        switch (last.kind)
        {
            case QNAME:
            case QNAME_A:
                last.ns = in->name_index(m_namespace.size(), "multiname namespace");
                last.name = in->name_index(m_string.size(), "multiname name");
                break;
            case RTQNAME:
            case RTQNAME_A:
                last.name = in->name_index(m_string.size(), "multiname name");
                break;
            case MULTINAME:
            case MULTINAME_A:
                last.name = in->name_index(m_string.size(), "multiname name");
                last.ns_set = in->name_index(m_ns_set.size(), "multiname namespace set");
                break;
            case MULTINAME_L:
            case MULTINAME_LA:
                last.ns_set = in->name_index(m_ns_set.size(), "multiname namespace set");
                break;
            default:
                break;
        }
        m_multiname[i] = last;
    }
}

void abc_def::read_metadata(abc_reader* in)
{
    const int count = in->count(2, "metadata count");
    m_metadata.resize(count);
    for (int i = 0; i < count && !in->failed(); ++i)
    {
        in->name_index(m_string.size(), "metadata name");
        const int items = in->count(2, "metadata item count");
        for (int j = 0; j < 2 * items; ++j)
        {
            in->name_index(m_string.size(), "metadata item");
        }
        m_metadata[i] = new metadata_info;
    }
}

const qu_string& abc_def::get_multiname(int index) const
{
    if (index < 0 || index >= m_multiname.size())
    {
        return empty_string();
    }
    const int name = m_multiname[index].name;
    return name >= 0 && name < m_string.size() ? m_string[name] : empty_string();
}

qu_string abc_def::get_qualified_name(int index) const
{
    const qu_string& name = get_multiname(index);
    if (index <= 0 || index >= m_multiname.size())
    {
        return name;
    }
    const int ns = m_multiname[index].ns;
    const int nsName = ns > 0 && ns < m_namespace.size() ? m_namespace[ns].name : 0;
    if (nsName <= 0 || nsName >= m_string.size() || m_string[nsName].size() == 0)
    {
        return name;
    }
    qu_string qualified = m_string[nsName];
    qualified += ".";
    qualified += name;
    return qualified;
}

instance_info* abc_def::find_instance(const qu_string& className) const
{
    for (int i = 0; i < m_instance.size(); ++i)
    {
        if (get_qualified_name(m_instance[i]->m_name) == className)
        {
            return m_instance[i].get();
        }
    }
    return nullptr;
}

as_function* abc_def::get_class_constructor(const qu_string& className) const
{
    const instance_info* instance = find_instance(className);
    return instance != nullptr ? m_method[instance->m_iinit].get() : nullptr;
}

int read_vu30(std::uint32_t* value, const std::uint8_t* bytes, int available)
{
    std::uint32_t result = 0;
    for (int i = 0; i < VU30_MAX_BYTES && i < available; ++i)
    {
        const std::uint32_t byte = bytes[i];
        result |= (i == VU30_MAX_BYTES - 1 ? byte & 0x0F : byte & 0x7F) << (7 * i);
        if ((byte & MORE) == 0 || i == VU30_MAX_BYTES - 1)
        {
            *value = result;
            return i + 1;
        }
    }
    *value = 0;
    return 0;
}

}  // namespace quire
