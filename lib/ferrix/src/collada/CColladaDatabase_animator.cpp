#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CEventsManager.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/res/File.h"

namespace ferrix::collada
{

namespace
{

/// Images of this kind are not fetched as textures but need an animator to play them.
constexpr core::u32 ANIMATED_IMAGE = 1;

bool hasAnimatedImage(const res::File& file, const SCollada& root)
{
    for (core::u32 i = 0; i < root.Images.Count; ++i)
    {
        const SImage* image = file.at(root.Images, i);
        if (image != nullptr && image->Kind == ANIMATED_IMAGE)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

boost::intrusive_ptr<CSceneNodeAnimator> CColladaDatabase::constructAnimator() const
{
    const SCollada* root = getRoot();
    if (root == nullptr || (root->Animations.Count == 0 && root->AnimationEvents.isNull() &&
                            !hasAnimatedImage(*getFile(), *root)))
    {
        return nullptr;
    }
    boost::intrusive_ptr<CSceneNodeAnimator> animator =
        m_factory->createAnimator(*this, getAnimationClipLibrary());
    if (!animator)
    {
        return nullptr;
    }
    for (core::u32 i = 0; i < root->Animations.Count; ++i)
    {
        if (getAnimationTrack(static_cast<int>(i)) != nullptr)
        {
            (void)animator->addAnimationTrack(getAnimation(static_cast<int>(i)));
        }
    }
    const SAnimationEvents* events = getFile()->get(root->AnimationEvents);
    animator->setEventsManager(
        events != nullptr ? boost::intrusive_ptr<IEventsManager>(
                                new (memory::EMH_DEFAULT) CEventsManager(*getFile(), events), false)
                          : nullptr);
    return animator;
}

}  // namespace ferrix::collada
