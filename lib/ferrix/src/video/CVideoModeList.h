#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/video/IVideoModeList.h"

#include <vector>

namespace ferrix::video
{

/// The device's list of display modes; empty with a 0 × 0, depth 0 desktop until a platform
/// fills it.
class CVideoModeList : public IVideoModeList
{
public:
    /// Appends a mode of size and depth bits.
    void addMode(const core::dimension2d<core::s32>& size, core::s32 depth)
    {
        m_modes.push_back({size, depth});
    }
    /// Sets the desktop mode.
    void setDesktop(const core::dimension2d<core::s32>& size, core::s32 depth)
    {
        m_desktopResolution = size;
        m_desktopDepth = depth;
    }

    core::s32 getVideoModeCount() const override { return static_cast<core::s32>(m_modes.size()); }
    core::dimension2d<core::s32> getVideoModeResolution(core::s32 index) const override
    {
        return isValid(index) ? m_modes[static_cast<std::size_t>(index)].size
                              : core::dimension2d<core::s32>(0, 0);
    }
    core::s32 getVideoModeDepth(core::s32 index) const override
    {
        return isValid(index) ? m_modes[static_cast<std::size_t>(index)].depth : 0;
    }
    const core::dimension2d<core::s32>& getDesktopResolution() const override
    {
        return m_desktopResolution;
    }
    core::s32 getDesktopDepth() const override { return m_desktopDepth; }

private:
    struct SMode
    {
        core::dimension2d<core::s32> size;
        core::s32 depth;
    };

    bool isValid(core::s32 index) const { return index >= 0 && index < getVideoModeCount(); }

    std::vector<SMode, core::SAllocator<SMode>> m_modes;
    core::dimension2d<core::s32> m_desktopResolution;
    core::s32 m_desktopDepth = 0;
};

}  // namespace ferrix::video
