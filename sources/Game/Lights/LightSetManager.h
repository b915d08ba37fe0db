#pragma once

#include <vector>

namespace ferrix::scene
{
class ISceneNode;
}

/// The light set-ups a visual can be lit by, and the level's lights, which the scene draws every
/// frame in place of the lights that registered themselves. Until lighting arrives the sets are
/// the player light tweakers' set-ups, named as they are. Main thread only.
class LightSetManager
{
public:
    /// The id of the set named name, or -1 for none (also for null).
    static int GetLightSetIdFromName(const char* name);

    /// The engine light nodes of the level's lights, in the level's order; not owned (the scene
    /// tree holds them).
    std::vector<ferrix::scene::ISceneNode*> m_levelLights;
    /// Whether the scene's fog is on; fog variants of techniques are chosen only then.
    bool m_fogEnabled = false;
};
