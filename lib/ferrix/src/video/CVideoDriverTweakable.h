#pragma once

#include "ferrix/debugger/CTweakable.h"

namespace ferrix::video
{

class IVideoDriver;

/// The debugger's switches of a video driver: "ForceCommitTexture" (option 0x2000) and
/// "DynamicBatching" (option 0x100). A value set from the debugger sets the option.
class CVideoDriverTweakable : public debugger::CTweakable
{
public:
    /// Switches driver (not held; it owns this object).
    explicit CVideoDriverTweakable(IVideoDriver* driver);

    const char* getInstanceName() const override { return "VideoDriver"; }
    /// Reads both switches back from the driver's options before writing them.
    void writeValues(io::IWriteFile* file) override;

protected:
    void onSetValue(const char* name) override;

private:
    IVideoDriver* m_driver;
};

}  // namespace ferrix::video
