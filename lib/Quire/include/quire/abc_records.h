#pragma once

#include "quire/array.h"
#include "quire/ref_counted.h"

#include <cstdint>

namespace quire
{

class abc_def;
class abc_reader;

/// A namespace of the constant pool: its kind and the string index of its name.
struct namespac
{
    int kind = 0;
    int name = 0;
};

/// A multiname of the constant pool; only qualified and plain multinames name a string.
struct multiname
{
    int kind = 0;
    int flags = 0;
    int ns = 0;
    int ns_set = 0;
    int name = 0;
};

/// A metadata entry, read past and kept empty.
class metadata_info : public ref_counted
{
};

/// One trait of an instance, class, script or method body.
class traits_info : public ref_counted
{
public:
    enum kind
    {
        KIND_SLOT = 0,
        KIND_METHOD = 1,
        KIND_GETTER = 2,
        KIND_SETTER = 3,
        KIND_CLASS = 4,
        KIND_FUNCTION = 5,
        KIND_CONST = 6
    };

    /// Reads one trait of block; the reader fails on damaged bytes.
    void read(abc_reader* in, const abc_def* block);

    int m_name = 0;
    std::uint8_t m_kind = 0;
    std::uint8_t m_attr = 0;
    int m_slot_id = 0;  ///< slot or dispatch id
    int m_index = 0;    ///< type name, or method, class or function index
    int m_value_index = 0;
    std::uint8_t m_value_kind = 0;
    array<int> m_metadata;
};

/// Reads a trait count and that many traits into traits.
void read_traits(abc_reader* in, const abc_def* block, array<smart_ptr<traits_info>>* traits);

/// One exception handler of a method body.
class except_info : public ref_counted
{
public:
    void read(abc_reader* in, const abc_def* block);

    int m_from = 0;
    int m_to = 0;
    int m_target = 0;
    int m_exc_type = 0;
    int m_var_name = 0;
};

/// The instance side of a class: names, interfaces, the instance initialiser and traits.
class instance_info : public ref_counted
{
public:
    void read(abc_reader* in, const abc_def* block);

    int m_name = 0;
    int m_super_name = 0;
    std::uint8_t m_flags = 0;
    int m_protected_ns = 0;
    array<int> m_interfaces;
    int m_iinit = 0;
    array<smart_ptr<traits_info>> m_trait;
};

/// The static side of a class: its initialiser and traits.
class class_info : public ref_counted
{
public:
    void read(abc_reader* in, const abc_def* block);

    int m_cinit = 0;
    array<smart_ptr<traits_info>> m_trait;
};

/// A script: its initialiser and traits.
class script_info : public ref_counted
{
public:
    void read(abc_reader* in, const abc_def* block);

    int m_init = 0;
    array<smart_ptr<traits_info>> m_trait;
};

}  // namespace quire
