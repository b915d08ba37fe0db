// The records of an ActionScript 3 block: traits, exception handlers, instances, classes and
// scripts. Method and class indices are checked against the block's tables as they are read.
#include "quire/abc_records.h"

#include "abc_reader.h"
#include "quire/abc_def.h"

namespace quire
{

namespace
{

constexpr int KIND_MASK = 0x0F;
constexpr int ATTR_SHIFT = 4;
constexpr int ATTR_METADATA = 0x4;
constexpr int INSTANCE_PROTECTED_NS = 0x08;
constexpr int TRAIT_BYTES = 3;

}  // namespace

void traits_info::read(abc_reader* in, const abc_def* block)
{
    m_name = in->name_index(block->get_multiname_count(), "trait name");
    const std::uint8_t kindAndAttr = in->u8("trait kind");
    m_kind = kindAndAttr & KIND_MASK;
    m_attr = static_cast<std::uint8_t>(kindAndAttr >> ATTR_SHIFT);
    switch (m_kind)
    {
        case KIND_SLOT:
        case KIND_CONST:
            m_slot_id = static_cast<int>(in->vu30("trait slot id"));
            m_index = in->name_index(block->get_multiname_count(), "trait type name");
            m_value_index = static_cast<int>(in->vu30("trait value index"));
            if (m_value_index != 0)
            {
                m_value_kind = in->u8("trait value kind");
            }
            break;
        case KIND_METHOD:
        case KIND_GETTER:
        case KIND_SETTER:
        case KIND_FUNCTION:
            m_slot_id = static_cast<int>(in->vu30("trait dispatch id"));
            m_index = in->index(block->get_method_count(), "trait method");
            break;
        case KIND_CLASS:
            m_slot_id = static_cast<int>(in->vu30("trait slot id"));
            m_index = in->index(block->get_class_count(), "trait class");
            break;
        default:
            break;
    }
    if ((m_attr & ATTR_METADATA) != 0)
    {
        const int count = in->count(1, "trait metadata count");
        m_metadata.resize(count);
        for (int i = 0; i < count; ++i)
        {
            m_metadata[i] = in->index(block->get_metadata_count(), "trait metadata");
        }
    }
}

void read_traits(abc_reader* in, const abc_def* block, array<smart_ptr<traits_info>>* traits)
{
    const int count = in->count(TRAIT_BYTES, "trait count");
    traits->resize(count);
    for (int i = 0; i < count && !in->failed(); ++i)
    {
        (*traits)[i] = new traits_info;
        (*traits)[i]->read(in, block);
    }
}

void except_info::read(abc_reader* in, const abc_def* block)
{
    m_from = static_cast<int>(in->vu30("exception start"));
    m_to = static_cast<int>(in->vu30("exception end"));
    m_target = static_cast<int>(in->vu30("exception target"));
    m_exc_type = in->name_index(block->get_multiname_count(), "exception type");
    m_var_name = in->name_index(block->get_multiname_count(), "exception variable");
}

void instance_info::read(abc_reader* in, const abc_def* block)
{
    m_name = in->name_index(block->get_multiname_count(), "instance name");
    m_super_name = in->name_index(block->get_multiname_count(), "instance super name");
    m_flags = in->u8("instance flags");
    if ((m_flags & INSTANCE_PROTECTED_NS) != 0)
    {
        m_protected_ns = in->name_index(block->get_namespace_count(), "protected namespace");
    }
    const int interfaces = in->count(1, "interface count");
    m_interfaces.resize(interfaces);
    for (int i = 0; i < interfaces; ++i)
    {
        m_interfaces[i] = in->name_index(block->get_multiname_count(), "interface");
    }
    m_iinit = in->index(block->get_method_count(), "instance initialiser");
    read_traits(in, block, &m_trait);
}

void class_info::read(abc_reader* in, const abc_def* block)
{
    m_cinit = in->index(block->get_method_count(), "class initialiser");
    read_traits(in, block, &m_trait);
}

void script_info::read(abc_reader* in, const abc_def* block)
{
    m_init = in->index(block->get_method_count(), "script initialiser");
    read_traits(in, block, &m_trait);
}

}  // namespace quire
