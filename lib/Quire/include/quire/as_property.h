#pragma once

#include "quire/ref_counted.h"

namespace quire
{

class as_function;
class as_object;
class as_value;

/// A member that runs functions when read and written (addProperty, the length of strings and
/// arrays). Either side may be missing. Main thread only.
class as_property : public ref_counted
{
public:
    /// Holds getter and setter when they are functions; any other value leaves that side empty.
    as_property(const as_value& getter, const as_value& setter);
    ~as_property() override;

    /// The getter's result into out, called with target as `this` in a fresh environment of
    /// target's player; out is left alone without a getter.
    void get(as_object* target, as_value* out) const;
    /// The getter's result into out, called with thisValue (a primitive value) and no
    /// environment.
    void get(const as_value& thisValue, as_value* out) const;
    /// Calls the setter with target as `this` and value as its one argument; its result is
    /// dropped. Nothing without a setter.
    void set(as_object* target, const as_value& value) const;

private:
    smart_ptr<as_function> m_getter;
    smart_ptr<as_function> m_setter;
};

}  // namespace quire
