#pragma once

#include "ferrix/video/IShaderManager.h"

namespace ferrix::video
{

/// The shader manager of the null driver: its shaders do nothing.
class CNullShaderManager : public IShaderManager
{
public:
    void init(IVideoDriver*, bool) override {}
    void clearDriverSpecificResources() override {}
};

}  // namespace ferrix::video
