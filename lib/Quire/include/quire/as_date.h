#pragma once

#include "quire/as_object.h"

#include <cstdint>

namespace quire
{

/// A Date: the clock's whole seconds since 1970 UTC, read once when made; read back in local
/// time through the C library.
class as_date : public as_object
{
public:
    static constexpr int CLASS = 31;
    explicit as_date(player* owner);
    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    std::int64_t get_time() const { return m_time; }

private:
    std::int64_t m_time;
};

/// new Date(): the current time with its ten getters; arguments are logged and ignored.
void as_global_date_ctor(const fn_call& call);

}  // namespace quire
