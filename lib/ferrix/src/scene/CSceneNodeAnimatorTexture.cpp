#include "scene/CSceneNodeAnimatorTexture.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IMaterialParameters.h"
#include "scene/animatorSupport.h"

namespace ferrix::scene
{

namespace
{

constexpr core::u16 NO_PARAMETER = 0xFFFF;

}  // namespace

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(TextureList textures, core::u32 timePerFrameMs,
                                                     bool loop, core::u32 startTimeMs)
    : Textures(std::move(textures)),
      TimePerFrame(timePerFrameMs),
      StartTime(startTimeMs),
      Loop(loop)
{
    recalculateEnd();
}

void CSceneNodeAnimatorTexture::recalculateEnd()
{
    EndTime = StartTime + TimePerFrame * static_cast<core::u32>(Textures.size());
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node == nullptr || Textures.empty())
    {
        return;
    }
    const auto count = static_cast<core::u32>(Textures.size());
    core::u32 frame = count - 1;
    // The end is compared as a time span so that a sequence across the clock's wrap still ends.
    if (Loop || timeMs - StartTime < EndTime - StartTime)
    {
        frame = TimePerFrame != 0 ? ((timeMs - StartTime) / TimePerFrame) % count : 0;
    }
    const boost::intrusive_ptr<video::CMaterial> material = node->getMaterial(0);
    if (!material || !material->getRenderer())
    {
        return;
    }
    const core::u16 slot = material->getRenderer()->getParameterID(video::ESPT_TEXTURE, 0);
    if (slot != NO_PARAMETER)
    {
        (void)material->setParameter(slot, 0, Textures[frame]);
    }
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorTexture::createClone()
{
    return adopt(new (memory::EMH_DEFAULT)
                     CSceneNodeAnimatorTexture(Textures, TimePerFrame, Loop, StartTime));
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out,
                                                    io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addInt("TimePerFrame", static_cast<core::s32>(TimePerFrame));
    out->addBool("Loop", Loop);
    const bool editor = options != nullptr && options->Flags == io::ATTRIBUTES_FOR_EDITOR;
    const core::u32 count = static_cast<core::u32>(Textures.size()) + (editor ? 1u : 0u);
    for (core::u32 i = 0; i < count && i < MAX_LIST_ATTRIBUTES; ++i)
    {
        out->addTexture(SListAttributeName("Texture", i + 1).Text,
                        i < Textures.size() ? Textures[i] : nullptr);
    }
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in,
                                                      io::SAttributeReadWriteOptions*)
{
    if (in == nullptr)
    {
        return;
    }
    TimePerFrame = static_cast<core::u32>(in->getInt("TimePerFrame"));
    Loop = in->getBool("Loop");
    Textures.clear();
    for (core::u32 i = 1; i <= MAX_LIST_ATTRIBUTES; ++i)
    {
        const SListAttributeName name("Texture", i);
        if (!in->existsAttribute(name.Text))
        {
            break;
        }
        if (boost::intrusive_ptr<video::ITexture> texture = in->getTexture(name.Text))
        {
            Textures.push_back(std::move(texture));
        }
    }
    recalculateEnd();
}

}  // namespace ferrix::scene
