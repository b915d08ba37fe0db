#pragma once

#include "Game/Cameras/CameraTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;
class VisualObject;

namespace ferrix::scene
{
class ITimelineController;
}  // namespace ferrix::scene

/// The camera of a running level and of the map views: its pivot and camera node come from a
/// scene file, it zooms between the design settings' limits, pans in map mode, centres the free
/// part of the screen for the local players' open HUD panels and plays camera animations such
/// as hit shakes. Main thread only.
class CameraLevel : public CameraTarget
{
public:
    CameraLevel();
    ~CameraLevel() override;

    /// Builds the camera from scene file: the pivot is the file's root, the camera node the
    /// first camera below the node named nodeName. row is a row of Arrays::CamAnimSetTable
    /// (another value gives an empty animation set). Without a root only the names are kept.
    void Load(const char* file, std::int32_t row, const char* nodeName);
    /// Plays animation (an id of the camera's set) once; transition is the blend time in ms.
    /// A camera animation that is not a shake resets the zoom and the zoom limit.
    void PlayAnim(std::int32_t animation, std::int32_t transition, bool isShake);
    /// Whether requester (not null) may shake the camera: a non-player always, a player only as
    /// the one local player.
    bool CanPlayShakeAnim(const Character* requester) const;
    /// The current level's camera when requester (not null) may shake it; null otherwise.
    static CameraLevel* ShakeableBy(const Character* requester);
    /// The distance between the camera's parent and its target node, as loaded.
    void CalculateDefaultTargetDistance();
    /// Slides point so that the screen part not covered by open HUD panels is centred.
    void HandleCentering(Point3D<float>& point) const;
    /// Follows, zooms and pans while this is the active camera.
    void Update() override;

    /// The clips of the camera's scene file stand for the distinct animations of its set, in the
    /// order they were added (template, idle, shake, crit, then the row's list); the clip of
    /// animation, or -1 when the set lacks it.
    std::int32_t ClipOf(std::int32_t animation) const;
    /// The row's animations (Template, Idle, Shake, Crit); -1 without a row.
    std::int32_t GetIdleAnim() const;
    std::int32_t GetShakeAnim() const;
    std::int32_t GetCritAnim() const;

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetNodeName() const { return m_nodeName; }
    std::int32_t GetAnimSetRow() const { return m_animSetRow; }
    VisualObject* GetVisual() const { return m_visual.get(); }
    float GetDefaultDistance() const { return m_defaultDistance; }
    float GetEffectiveZoom() const { return m_effectiveZoom; }
    bool IsPlaying() const { return m_playing; }

    /// Set and read by the menus, the zoom handler and the controllers.
    bool m_mapCamera = false;
    bool m_zoomLocked = false;
    float m_zoom = 0.0f;
    float m_zoomLimit = 1.0f;
    Point3D<float> m_mapOffset;
    /// Moved by the developer console's W, S, A and D keys and cleared by X; no camera code
    /// reads it.
    Point3D<float> m_consoleOffset;

private:
    /// The end-of-clip callback: the animation has finished.
    static void __Callback(ferrix::scene::ITimelineController* timeline, void* camera);
    void AddAnim(std::int32_t animation);
    void UpdateZoom();

    std::unique_ptr<VisualObject> m_visual;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_upVectorNode;
    std::string m_fileName;
    std::string m_nodeName;
    /// The distinct animations of the set, in clip order.
    std::vector<std::int32_t> m_animSet;
    std::int32_t m_animSetRow = -1;
    bool m_playing = false;
    float m_effectiveZoom = 0.0f;
    float m_defaultDistance = 0.0f;
    bool m_shake = false;
};
