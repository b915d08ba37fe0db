#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/video/CImage.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::gui
{

/// The hue ring of the colour dialog, A8R8G8B8 of size: transparent grey (128, 128, 128,
/// alpha 0) with an opaque band from half to the full radius (the half size less 4 pixels),
/// red at the top and the hues following clockwise, the rims fading over a twentieth of the
/// radius. Drawn supersampling times larger and box-filtered down when supersampling > 1.
/// Null for an empty size or a factor below 1.
boost::intrusive_ptr<video::CImage> buildColorRingImage(core::dimension2d<core::s32> size,
                                                        core::s32 supersampling);

}  // namespace ferrix::gui
