#pragma once

#include "Game/Helpers/VisualFXManager.h"
#include "Utils/Point3D.h"
#include "Utils/sfc/script/lua/UserData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ferrix::collada
{
class ISceneNodeAnimator;
}  // namespace ferrix::collada
namespace ferrix::scene
{
class ITimelineController;
}  // namespace ferrix::scene
class AnimController;
class GameObject;
class VisualObject;

/// One playable instance of an effect scene: its own visual object whose clip is counted in
/// loops, optionally cut by a timer, optionally attached to an object whose position, rotation
/// and scale it follows; it reports the end of its loops through its end callback. Made, pooled
/// and destroyed by VisualFXManager. An effect whose scene did not load has no node: it plays
/// nothing and every operation skips the missing parts. A script names an instance it holds by
/// its Lua id, which resolves to nothing once the instance is destroyed. Main thread only.
class AnimatedFX : public sfc::script::lua::UserData
{
public:
    using EndCallback = void (*)(AnimatedFX* fx, VisualFXManager::AnimFXSetData* setData);

    explicit AnimatedFX(std::int32_t effect);
    ~AnimatedFX() override;
    AnimatedFX(const AnimatedFX&) = delete;
    AnimatedFX& operator=(const AnimatedFX&) = delete;

    /// Loads the scene file (node names the part, may be null or empty); the names are copied.
    /// The clip plays at speed with loops restarts (-1 for ever).
    void Load(const char* file, const char* node, float speed, std::int32_t loops,
              bool selfIlluminated);
    /// The play settings, each synchronised as it is set; setData and callback may be null.
    void SetAnimFX(bool followRotation, bool rotateOnAttach, bool scaleWithOwner, float speed,
                   std::int32_t loops, VisualFXManager::AnimFXSetData* setData,
                   EndCallback callback);
    /// The first animator's loop flag; playing follows it.
    void SetLooping(bool loop);
    /// Jumps to the start or the end of the current clip.
    void SetStart();
    void SetEnd();
    /// An explicit rotation (Euler angles in radians), kept at every synchronisation.
    void SetRotation(const Point3D<float>& rotation);
    /// Shows or hides the effect; the current value changes nothing.
    void SetVisible(bool visible);
    /// Stretches the effect's particle emitter towards point (from its owner's target position).
    void SetEndPoint(const Point3D<float>& point);
    /// Pushes position, rotation and scale to the visual object; atAttach takes the owner's
    /// rotation when rotate-on-attach is set.
    void SyncIrrData(bool atAttach);
    /// Per frame: owner checks, the timer, following, and hiding once ended and particle-free.
    void Update();
    /// The visual object's controller, or null without a node.
    AnimController* GetAnimController() const;
    /// The controller's animator 0, or null.
    ferrix::collada::ISceneNodeAnimator* GetAnimator() const;
    /// Timeline end callback; data is the instance.
    static void _CBLoop(ferrix::scene::ITimelineController* timeline, void* data);

    // ---- Plain settings ----

    std::int32_t GetEffectId() const { return m_effect; }
    /// Attaches to owner (null detaches); not owned.
    void SetOwner(const GameObject* owner) { m_owner = owner; }
    const GameObject* GetOwner() const { return m_owner; }
    /// Position, or offset from the owner's target position when attached.
    void SetPosition(const Point3D<float>& position) { m_position = position; }
    const Point3D<float>& GetPosition() const { return m_position; }
    /// Milliseconds of frame time until the loops are cut to 0; -1 for none.
    void SetTimer(std::int32_t timerMs) { m_timerMs = timerMs; }
    std::int32_t GetTimer() const { return m_timerMs; }
    std::int32_t GetLoops() const { return m_loops; }
    bool IsPlaying() const { return m_playing; }
    bool IsVisible() const { return m_visible; }
    VisualFXManager::AnimFXSetData* GetSetData() const { return m_setData; }
    void ClearSetData() { m_setData = nullptr; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetNodeName() const { return m_nodeName; }
    VisualObject* GetVisualObject() const { return m_visualObject.get(); }
    /// Whether an object's script grabbed the instance and has not dropped it yet; only such an
    /// instance may a script drop or stretch.
    bool IsHeldByScript() const { return m_heldByScript; }
    void SetHeldByScript(bool held) { m_heldByScript = held; }

private:
    /// The loop end the timeline reports.
    void _HandleLoopEnd();
    /// The first animator's timeline, or null.
    ferrix::scene::ITimelineController* Timeline() const;
    /// Jumps to the clip end and applies the animation there.
    void FreezeAtEnd();
    /// The owner's rotation at this synchronisation.
    Point3D<float> OwnerRotation() const;
    /// Whether the owner's rotation is taken at this synchronisation.
    bool UsesOwnerRotation(bool atAttach) const;
    /// Whether a particle system below the node still has live particles.
    bool HasLiveParticles() const;

    EndCallback m_endCallback = nullptr;
    std::int32_t m_effect;
    std::string m_fileName;
    std::string m_nodeName;
    std::int32_t m_loops = 0;
    bool m_playing = false;
    std::int32_t m_timerMs = -1;
    float m_speed = 1.0f;
    bool m_visible = true;
    const GameObject* m_owner = nullptr;
    std::unique_ptr<VisualObject> m_visualObject;
    bool m_followRotation = false;
    bool m_rotateOnAttach = false;
    bool m_scaleWithOwner = false;
    Point3D<float> m_position;
    Point3D<float> m_rotation;
    bool m_explicitRotation = false;
    VisualFXManager::AnimFXSetData* m_setData = nullptr;
    bool m_heldByScript = false;
};
