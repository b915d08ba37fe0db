#pragma once

#include "quire/as_value.h"

namespace quire
{
class as_array;
class as_object;
struct fn_call;
}  // namespace quire

/// How a native command reads the frame the flash player calls it with and answers through it.
/// Argument i is read by the kind the native expects; an argument the movie did not pass reads
/// as undefined (never from beyond the frame). Main thread, inside the native's call.
class NativeFrame
{
public:
    explicit NativeFrame(const quire::fn_call& call) : m_call(call) {}

    /// The number of arguments the movie passed.
    int Count() const;
    /// Whether the argument is a number value other than NaN (no other kind is read as one).
    bool IsNumber(int index) const;
    /// Whether the argument is a boolean value.
    bool IsBool(int index) const;
    /// Whether the argument is a string value.
    bool IsString(int index) const;
    /// The argument by ActionScript's number rules (undefined NaN).
    double Number(int index) const;
    /// The number truncated toward zero; NaN gives 0 and values out of range saturate.
    int Int(int index) const;
    /// The argument by ActionScript's truth rules.
    bool Bool(int index) const;
    /// A string argument's text; "" for every other kind (a number is not converted). Valid
    /// for the call.
    const char* String(int index) const;
    /// The display text: a string's text, an object's address ("0x..."), "" otherwise. Valid
    /// until the next display text is read.
    const char* Name(int index) const;
    /// The argument's ActionScript object, or null when it is none; not owned.
    quire::as_object* Object(int index) const;
    /// The argument's Array, or null when it is none; not owned.
    quire::as_array* Array(int index) const;

    /// The result; each leaves it unchanged when the caller wants none.
    void ReturnBool(bool value) const;
    void ReturnNumber(double value) const;
    /// A copy of text (null gives the empty string).
    void ReturnString(const char* text) const;
    /// The object (held by the result); null gives the null object.
    void ReturnObject(quire::as_object* object) const;

    /// A new empty object owned by the frame's player (none once the player is gone), appended
    /// to list, which keeps the only reference; the object, not owned.
    quire::as_object* PushNewObject(quire::as_array& list) const;

private:
    const quire::fn_call& m_call;
};

/// Creates or replaces target's member name (compared without regard to case) with value.
void SetNativeMember(quire::as_object& target, const char* name, const quire::as_value& value);
