#include "scene/SceneTestSupport.h"

#include "ferrix/io/IAttributes.h"

namespace testing_support
{

void CountingAnimator::serializeAttributes(ferrix::io::IAttributes* out,
                                           ferrix::io::SAttributeReadWriteOptions*) const
{
    out->addFloat("Speed", speed);
}

void CountingAnimator::deserializeAttributes(ferrix::io::IAttributes* in,
                                             ferrix::io::SAttributeReadWriteOptions*)
{
    speed = in->getFloat("Speed");
}

}  // namespace testing_support
