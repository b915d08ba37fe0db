#include "ferrix/scene/IShadowVolumeSceneNode.h"

namespace ferrix::scene
{

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;
core::s32 IShadowVolumeSceneNode::MaterialCount = 0;
core::u8 IShadowVolumeSceneNode::TechniqueZPass[2] = {255, 255};
core::u8 IShadowVolumeSceneNode::TechniqueZFail[2] = {255, 255};
core::u8 IShadowVolumeSceneNode::TechniqueDraw = 255;

}  // namespace ferrix::scene
