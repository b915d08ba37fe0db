#pragma once

/// The game's way to sounds and music; a single instance that may be absent.
class ZellSoundManager
{
public:
    /// The instance, or null while none exists; not owned.
    static ZellSoundManager* GetInstance() { return s_instance; }

    /// Per-frame service of the device music library.
    void UpdateIPodAsync() {}

private:
    inline static ZellSoundManager* s_instance = nullptr;
};
