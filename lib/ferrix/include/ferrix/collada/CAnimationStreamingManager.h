#pragma once

namespace ferrix::collada
{

/// The device's animation streaming manager, as far as the device needs it: made and deleted
/// by the device (not reference counted). Streams nothing yet.
class CAnimationStreamingManager
{
public:
    CAnimationStreamingManager() = default;
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;
};

}  // namespace ferrix::collada
