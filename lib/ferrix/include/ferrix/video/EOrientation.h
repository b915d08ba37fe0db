#pragma once

namespace ferrix::video
{

/// How the logical screen is turned against the device surface.
enum E_ORIENTATION
{
    EO_0 = 0,
    EO_90 = 1,
    EO_180 = 2,
    EO_270 = 3
};

}  // namespace ferrix::video
