#pragma once

#include "quire/membuf.h"
#include "quire/ref_counted.h"

#include <cstdint>

namespace quire
{

class as_function;
class movie_definition_sub;
class player;
class qu_string;
class stream;

/// An ActionScript 3 byte-code block (DoABC), kept whole for the interpreter, which has no
/// ActionScript 3 classes to build yet. Main thread only.
class abc_def : public ref_counted
{
public:
    explicit abc_def(player* owner);

    /// Reads the block after its flags and name: the rest of the open tag.
    void read(stream* in, movie_definition_sub* movie);

    /// The constructor of the class named className; null (no class is built from byte code).
    as_function* get_class_constructor(const qu_string& className) const;

    /// The byte code as read.
    const membuf& get_code() const { return m_code; }

private:
    weak_ptr<player> m_player;
    membuf m_code;
};

/// Reads an ActionScript 3 variable-length unsigned number from bytes (at most available of
/// them): seven bits a byte from the lowest, a set high bit meaning another byte follows, the
/// fifth byte giving its low four bits. Returns the bytes used (1 to 5), 0 when none are
/// available or the number runs past them (value then 0).
[[nodiscard]] int read_vu30(std::uint32_t* value, const std::uint8_t* bytes, int available);

}  // namespace quire
