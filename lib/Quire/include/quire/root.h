#pragma once

#include "quire/listener.h"
#include "quire/ref_counted.h"

namespace quire
{

class character;

/// One running instance of a loaded movie: its root movie clip, the listeners advanced every
/// frame and the characters that react to key presses. Main thread only.
class root : public ref_counted
{
public:
    /// A root showing movie (held; null: none yet).
    explicit root(character* movie);
    ~root() override;

    /// The root movie clip, or null; not owned.
    character* get_root_movie() const;
    /// Makes movie (held; null: none) the root movie clip.
    void set_root_movie(character* movie);

    /// Objects advanced with the movie each frame.
    listener& get_listener() { return m_listeners; }
    /// Characters with key-press handlers, which the display lists register as they place them.
    listener& get_keypress_listener() { return m_keypress_listeners; }

private:
    smart_ptr<character> m_movie;
    listener m_keypress_listeners;
    listener m_listeners;
};

}  // namespace quire
