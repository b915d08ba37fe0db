#include "video/CVideoDriverTweakable.h"

#include "ferrix/video/IVideoDriver.h"

#include <cstring>

namespace ferrix::video
{

namespace
{

/// The debugger's copy of option 0x2000, shared by every driver's tweakable.
bool ForceCommitTexture = false;

}  // namespace

CVideoDriverTweakable::CVideoDriverTweakable(IVideoDriver* driver) : m_driver(driver)
{
    registerVariable("ForceCommitTexture", ForceCommitTexture, "");
    registerVariable("DynamicBatching", IVideoDriver::DynamicBatching, "Enable dynamic batching");
}

void CVideoDriverTweakable::onSetValue(const char* name)
{
    if (std::strcmp(name, "ForceCommitTexture") == 0)
    {
        m_driver->setOption(EDO_FORCE_COMMIT_TEXTURE, ForceCommitTexture);
    }
    else if (std::strcmp(name, "DynamicBatching") == 0)
    {
        m_driver->setOption(EDO_DYNAMIC_BATCHING, IVideoDriver::DynamicBatching);
    }
}

}  // namespace ferrix::video
