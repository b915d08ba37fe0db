#include "scene/CSceneNodeAnimatorCameraFPS.h"

#include "ferrix/core/mathHelpers.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "scene/animatorSupport.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

constexpr SKeyMap DEFAULT_KEY_MAP[] = {
    {0, 0x26},  // up arrow: forward
    {1, 0x28},  // down arrow: backward
    {2, 0x25},  // left arrow
    {3, 0x27},  // right arrow
    {4, 0x4A},  // J: along the up vector
};
/// Without a cursor control, mouse pixels map to relative positions as on a 640 x 480 screen.
constexpr core::f32 FALLBACK_SCREEN_WIDTH_PX = 640.0f;
constexpr core::f32 FALLBACK_SCREEN_HEIGHT_PX = 480.0f;
constexpr core::f32 TARGET_DISTANCE = 100.0f;

/// degrees brought into [0, 360) for angles within one turn of it.
core::f64 wrapDegrees(core::f64 degrees)
{
    if (degrees < 0.0)
    {
        degrees += 360.0;
    }
    if (degrees >= 360.0)
    {
        degrees -= 360.0;
    }
    return degrees;
}

}  // namespace

CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursor,
                                                         core::f32 rotateSpeed, core::f32 moveSpeed,
                                                         core::f32 jumpSpeed, const SKeyMap* keyMap,
                                                         core::u32 keyMapSize,
                                                         bool horizontalMoveOnly)
    : CursorControl(cursor),
      MoveSpeed(moveSpeed / 1000.0f),
      RotateSpeed(rotateSpeed),
      JumpSpeed(jumpSpeed),
      HorizontalMoveOnly(horizontalMoveOnly)
{
    if (keyMap != nullptr && keyMapSize != 0)
    {
        InitialKeyMap.assign(keyMap, keyMap + keyMapSize);
        setKeyMap(keyMap, keyMapSize);
    }
    else
    {
        setKeyMap(DEFAULT_KEY_MAP, ACTION_COUNT);
    }
}

void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* keyMap, core::u32 count)
{
    KeyMap.clear();
    for (core::u32 i = 0; keyMap != nullptr && i < count; ++i)
    {
        if (keyMap[i].Action < ACTION_COUNT)
        {
            KeyMap.push_back(keyMap[i]);
        }
    }
}

bool CSceneNodeAnimatorCameraFPS::onEvent(const SEvent& event)
{
    if (event.EventType == EET_KEY_INPUT_EVENT)
    {
        for (const SKeyMap& entry : KeyMap)
        {
            if (entry.Key == event.KeyInput.Key)
            {
                ActionKeys[entry.Action] = event.KeyInput.PressedDown;
                return true;
            }
        }
        return false;
    }
    if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_MOUSE_MOVED)
    {
        return false;
    }
    if (CursorControl)
    {
        CursorPos = CursorControl->getRelativePosition();
    }
    else
    {
        CursorPos = {
            (static_cast<core::f32>(event.MouseInput.X) - FALLBACK_SCREEN_WIDTH_PX * 0.5f) /
                    FALLBACK_SCREEN_WIDTH_PX +
                0.5f,
            (static_cast<core::f32>(event.MouseInput.Y) - FALLBACK_SCREEN_HEIGHT_PX * 0.5f) /
                    FALLBACK_SCREEN_HEIGHT_PX +
                0.5f};
    }
    return true;
}

core::f32 CSceneNodeAnimatorCameraFPS::limitPitch(core::f32 pitchDeg) const
{
    // Pitch runs 0..360 with 0 at the horizon: values just above 2L look far up (wrapped
    // below 360), the rest of the forbidden band looks down.
    if (2.0f * PitchLimit < pitchDeg && pitchDeg < 360.0f - PitchLimit)
    {
        return 360.0f - PitchLimit;
    }
    if (PitchLimit < pitchDeg && pitchDeg < 360.0f - PitchLimit)
    {
        return PitchLimit;
    }
    return pitchDeg;
}

void CSceneNodeAnimatorCameraFPS::turn(core::f32& pitchDeg, core::f32& yawDeg)
{
    if (CursorControl)
    {
        if (CursorPos == CursorCenter)
        {
            return;
        }
        pitchDeg = limitPitch(pitchDeg - RotateSpeed * (0.5f - CursorPos.y));
        yawDeg += RotateSpeed * (0.5f - CursorPos.x);
        CursorControl->setPosition(0.5f, 0.5f);
        CursorCenter = CursorControl->getRelativePosition();
        CursorPos = CursorCenter;
        return;
    }
    pitchDeg = limitPitch(pitchDeg - RotateSpeed * (0.5f - CursorPos.y));
    CursorCenter = CursorPos;
    yawDeg += RotateSpeed * (0.5f - CursorPos.x);
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, core::u32 timeMs)
{
    ICameraSceneNode* camera = asCamera(node);
    if (camera == nullptr)
    {
        return;
    }
    if (AwaitingFirstUpdate)
    {
        if (CursorControl)
        {
            CursorCenter = CursorControl->getRelativePosition();
            CursorPos = CursorCenter;
        }
        LastUpdateTime = timeMs;
        AwaitingFirstUpdate = false;
    }
    const core::f32 dt = elapsedMs(timeMs, LastUpdateTime);
    LastUpdateTime = timeMs;

    core::vector3df position = camera->getPosition();
    const core::vector3df view = camera->getTarget() - camera->getAbsolutePosition();
    const auto vx = static_cast<core::f64>(view.x);
    const auto vy = static_cast<core::f64>(view.y);
    const auto vz = static_cast<core::f64>(view.z);
    auto yaw = static_cast<core::f32>(wrapDegrees(std::atan2(vx, vz) * core::RADTODEG64));
    auto pitch = static_cast<core::f32>(
        wrapDegrees(std::atan2(std::sqrt(vx * vx + vz * vz), vy) * core::RADTODEG64 - 90.0));
    turn(pitch, yaw);

    const core::f32 pitchRad = pitch * core::DEGTORAD;
    const core::f32 yawRad = yaw * core::DEGTORAD;
    const core::vector3df target(TARGET_DISTANCE * std::cos(pitchRad) * std::sin(yawRad),
                                 -TARGET_DISTANCE * std::sin(pitchRad),
                                 TARGET_DISTANCE * std::cos(pitchRad) * std::cos(yawRad));

    core::vector3df direction =
        HorizontalMoveOnly ? core::vector3df(std::sin(yawRad), 0.0f, std::cos(yawRad)) : target;
    normalizeNonZero(direction);
    const core::f32 step = dt * MoveSpeed;
    if (ActionKeys[0])
    {
        position += direction * step;
    }
    if (ActionKeys[1])
    {
        position -= direction * step;
    }
    const core::vector3df& up = camera->getUpVector();
    core::vector3df strafe = up.crossProduct(target);
    if (HorizontalMoveOnly)
    {
        strafe.y = 0.0f;
    }
    normalizeNonZero(strafe);
    if (ActionKeys[2])
    {
        position += strafe * step;
    }
    if (ActionKeys[3])
    {
        position -= strafe * step;
    }
    if (ActionKeys[4])
    {
        position += up * (dt * JumpSpeed);
    }
    camera->setPosition(position);
    camera->setTarget(position + target);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorCameraFPS::createClone()
{
    return adopt(new (memory::EMH_DEFAULT) CSceneNodeAnimatorCameraFPS(
        CursorControl.get(), RotateSpeed, MoveSpeed * 1000.0f, JumpSpeed, InitialKeyMap.data(),
        static_cast<core::u32>(InitialKeyMap.size()), HorizontalMoveOnly));
}

}  // namespace ferrix::scene
