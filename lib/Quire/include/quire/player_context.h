#pragma once

#include "quire/array.h"
#include "quire/ref_counted.h"

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace quire
{

class player;

/// What several players share: the engine driver they draw with and the list of the players
/// made in the context. Main thread only.
class player_context : public ref_counted
{
public:
    /// A context drawing with driver (not owned; may be null).
    explicit player_context(ferrix::video::IVideoDriver* driver = nullptr) : m_driver(driver) {}
    ~player_context() override;

    /// The players of the context, in creation order; not owned.
    const array<player*>& get_players() const { return m_players; }
    /// Called by a player as it is made and destroyed.
    void add_player(player* member);
    void remove_player(player* member);
    /// The engine driver, or null; not owned.
    ferrix::video::IVideoDriver* get_driver() const { return m_driver; }

private:
    array<player*> m_players;
    ferrix::video::IVideoDriver* m_driver;
};

}  // namespace quire
