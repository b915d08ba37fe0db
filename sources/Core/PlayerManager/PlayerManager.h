#pragma once

/// The players of the current game.
class PlayerManager
{
public:
    virtual ~PlayerManager() = default;

    /// Once a frame, before the game states.
    void Update() {}
};
