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

void CVideoDriverTweakable::writeValues(io::IWriteFile* file)
{
    ForceCommitTexture = (m_driver->getOptions() & EDO_FORCE_COMMIT_TEXTURE) != 0;
    IVideoDriver::DynamicBatching = (m_driver->getOptions() & EDO_DYNAMIC_BATCHING) != 0;
    CTweakable::writeValues(file);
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
