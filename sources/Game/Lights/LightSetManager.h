#pragma once

#include "Core/ObjectManager/ObjectHandle.h"

#include <boost/intrusive_ptr.hpp>

#include <list>
#include <string>
#include <vector>

namespace ferrix::scene
{
class CLightSceneNode;
class ISceneNode;
}  // namespace ferrix::scene
namespace ferrix::video
{
class CLight;
class CMaterial;
}  // namespace ferrix::video
class LightBase;

/// The scene's light sets: four named sets of five light slots, bound to a material through
/// its light parameters "light0" to "light3"; the active lights that follow their objects; the
/// level's automatic lights and the light nodes that become each frame's lights. Owned by the
/// game's scene manager, which replaces it by a fresh one between levels. Main thread only.
class LightSetManager
{
public:
    static constexpr int MAX_NUM_LIGHTSET = 4;
    static constexpr int MAX_NUM_LIGHT_PER_LIGHTSET = 5;
    static constexpr int MAX_NUM_ACTIVE_LIGHT = 4;
    static constexpr int MAX_NUM_STATIC_LIGHT = 8;
    /// The slots an object takes from its set, by slot.
    using LightFilter = std::vector<bool>;

    /// A light whose place the active lights are moved by.
    struct StaticLight
    {
        boost::intrusive_ptr<ferrix::scene::CLightSceneNode> node;
    };
    /// A light node kept beside the object it belongs to.
    struct ActiveLight
    {
        boost::intrusive_ptr<ferrix::scene::CLightSceneNode> node;
        ObjectHandle object;
    };

    LightSetManager();
    ~LightSetManager();
    LightSetManager(const LightSetManager&) = delete;
    LightSetManager& operator=(const LightSetManager&) = delete;
    LightSetManager(LightSetManager&&) noexcept;
    LightSetManager& operator=(LightSetManager&&) noexcept;

    /// The index of the first set called name; 0 (the player's set) for none or null.
    static int GetLightSetIdFromName(const char* name);
    /// Puts light (null empties the slot) in slot of set, marking the slot changed when the
    /// light differs. False, logged, for a set outside 0 to 3 or a slot outside 0 to 4.
    bool SetLight(int set, int slot, const boost::intrusive_ptr<ferrix::video::CLight>& light);
    /// The light in slot of set; null when empty or out of range.
    ferrix::video::CLight* GetLight(int set, int slot) const;
    /// Whether slot of set was given a different light since construction.
    bool IsChanged(int set, int slot) const;
    /// Resizes filter to the five slots, each set to all.
    static void InitLightFilter(LightFilter& filter, bool all);
    /// Binds set's lights to material: the filter's slots 0 to 3 that are on, with a light,
    /// go to "light0" upwards; then the parameters after them are cleared once for each slot
    /// that is off. Parameters the material lacks are skipped. False, logged, for a set out of
    /// range or a null material.
    bool ApplySettings(int set, const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
                       const LightFilter& filter);
    /// Keeps node beside object's position from the next Update. False, logged, for a null
    /// node or once four are kept.
    [[nodiscard]] bool AddActiveLight(const ObjectHandle& object,
                                      ferrix::scene::CLightSceneNode* node);
    /// Registers node as a place active lights move to. False, logged, for a null node or
    /// once eight are kept.
    [[nodiscard]] bool AddStaticLight(ferrix::scene::CLightSceneNode* node);
    bool HasStaticLight() const { return m_countStaticLight > 0; }
    int GetActiveLightCount() const { return m_countActiveLight; }
    /// Moves each active light whose object lives to (20, 20, 20) beyond the static light
    /// nearest that object. Nothing without static lights. Once per drawn frame.
    void Update();

    /// The level's lights with "automatic" set, in loading order; not owned.
    std::list<LightBase*> m_automaticLights;
    /// The engine light nodes of the level's lights, in the level's order; not owned (the scene
    /// tree holds them). They are each frame's lights.
    std::vector<ferrix::scene::ISceneNode*> m_levelLights;
    /// Whether the scene's fog is on; fog variants of techniques are chosen only then.
    bool m_fogEnabled = false;

private:
    std::string m_names[MAX_NUM_LIGHTSET];
    bool m_changed[MAX_NUM_LIGHTSET][MAX_NUM_LIGHT_PER_LIGHTSET] = {};
    boost::intrusive_ptr<ferrix::video::CLight> m_lights[MAX_NUM_LIGHTSET]
                                                        [MAX_NUM_LIGHT_PER_LIGHTSET];
    /// Bound in place of the slots a filter leaves out; nothing fills them, so those
    /// parameters are cleared.
    boost::intrusive_ptr<ferrix::video::CLight> m_activeLightLights[MAX_NUM_ACTIVE_LIGHT];
    StaticLight m_staticLights[MAX_NUM_STATIC_LIGHT];
    int m_countStaticLight = 0;
    ActiveLight m_activeLights[MAX_NUM_ACTIVE_LIGHT];
    int m_countActiveLight = 0;
};
