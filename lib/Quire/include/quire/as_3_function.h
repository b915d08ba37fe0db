#pragma once

#include "quire/abc_records.h"
#include "quire/array.h"
#include "quire/as_function.h"
#include "quire/as_value.h"

#include <cstdint>

namespace quire
{

class abc_def;
class abc_reader;

/// An optional parameter's default: a constant-pool index and the kind of that pool.
struct option_detail
{
    int m_value = 0;
    std::uint8_t m_kind = 0;
};

/// One method of an ActionScript 3 block, callable like any ActionScript function. It runs a
/// small subset of the byte code, enough for class boilerplate: constants, scopes, property
/// lookup and initialisation, calls without results. Any other instruction is logged and ends
/// the method. Holds its block weakly (the block owns its methods). Main thread only.
class as_3_function : public as_function
{
public:
    static constexpr int CLASS = 7;

    /// Method index of block, a function of owner (may be null).
    as_3_function(abc_def* block, int methodIndex, player* owner);

    bool is(int classId) const override { return classId == CLASS || as_function::is(classId); }
    /// Runs the body with call's this (or the environment's target) as local 0; the call's
    /// arguments are not placed in the locals.
    void operator()(const fn_call& call) override;

    /// Reads the method signature; the reader fails on damaged bytes.
    void read(abc_reader* in);
    /// Reads the method body (limits, code, exception handlers, traits).
    void read_body(abc_reader* in);

    /// Runs the code from offset 0 with the two stacks given; result (may be null) becomes
    /// undefined at returnvoid.
    void execute(const as_value* locals, int localCount, array<as_value>* stack,
                 array<as_value>* scope, as_value* result);

    int get_method_index() const { return m_method_index; }
    int get_name() const { return m_name; }
    std::uint8_t get_flags() const { return m_flags; }
    const array<int>& get_param_types() const { return m_param_type; }
    const array<option_detail>& get_options() const { return m_options; }
    bool has_body() const { return m_has_body; }
    std::uint32_t get_local_count() const { return m_local_count; }
    const array<std::uint8_t>& get_code() const { return m_code; }
    const array<smart_ptr<except_info>>& get_exceptions() const { return m_exception; }
    const array<smart_ptr<traits_info>>& get_traits() const { return m_trait; }

private:
    weak_ptr<abc_def> m_abc;
    int m_method_index;

    int m_return_type = 0;
    array<int> m_param_type;
    int m_name = 0;
    std::uint8_t m_flags = 0;
    array<option_detail> m_options;

    bool m_has_body = false;
    std::uint32_t m_max_stack = 0;
    std::uint32_t m_local_count = 0;
    std::uint32_t m_init_scope_depth = 0;
    std::uint32_t m_max_scope_depth = 0;
    array<std::uint8_t> m_code;
    array<smart_ptr<except_info>> m_exception;
    array<smart_ptr<traits_info>> m_trait;
};

}  // namespace quire
