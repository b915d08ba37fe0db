#include "Game/Objects/Characters/Animator/CharClipController.h"

#include "Core/Verizude/Nodes/Animators/AnimationSet.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/BlendedAnimSetController.h"

#include <string>

namespace
{

/// Plays a character's clips by animation id (a row of Arrays::AnimDict) on the animation-set
/// controller of its visual: the parameters of the next clip are written into the controller
/// before each play; the users the animator takes and gives back are counted on the controller's
/// animation set.
class AnimSetClips : public CharClipController
{
public:
    explicit AnimSetClips(GameObject* owner) : m_owner(owner) {}

    void SetNextClip(bool moveObject, std::int32_t blendMs) override
    {
        m_moveObject = moveObject;
        m_blendMs = blendMs;
    }
    void PlayClip(std::int32_t clip, bool loop, int unused, unsigned layer) override
    {
        AnimSetController* controller = Controller();
        if (clip < 0 || controller == nullptr)
        {
            return;
        }
        controller->m_clip = 0;
        controller->m_displacement = m_moveObject;
        if (auto* blended = dynamic_cast<BlendedAnimSetController*>(controller))
        {
            blended->m_blendTime = m_blendMs;
        }
        (void)controller->PlayClip(static_cast<unsigned>(clip), loop, unused, layer);
    }
    void StopClip(bool immediate, unsigned layer) override
    {
        if (AnimSetController* controller = Controller())
        {
            controller->StopClip(immediate, layer);
        }
    }
    void SetScale(float speed, unsigned layer) override
    {
        if (AnimSetController* controller = Controller())
        {
            controller->SetScale(speed, layer);
        }
    }
    void SetCallbacks(EndCallback onEnd, void* endContext, EventCallback onEvent,
                      void* eventContext) override
    {
        if (AnimSetController* controller = Controller())
        {
            controller->SetCallbacks(onEnd, endContext, onEvent, eventContext);
        }
    }
    void AddAnimSetUsers(int delta) override
    {
        if (const boost::intrusive_ptr<AnimationSet> set = Set())
        {
            set->AddUsers(delta);
        }
    }
    void PurgeAnimSet() override
    {
        if (const boost::intrusive_ptr<AnimationSet> set = Set())
        {
            set->Purge();
        }
    }

private:
    /// The animation set of the visual's controller, or null.
    boost::intrusive_ptr<AnimationSet> Set() const
    {
        const AnimSetController* controller = Controller();
        return controller != nullptr ? controller->GetAnimationSet() : nullptr;
    }
    AnimSetController* Controller() const
    {
        VisualObject* visual = m_owner->GetVisualObject();
        return visual != nullptr ? dynamic_cast<AnimSetController*>(visual->GetAnimController())
                                 : nullptr;
    }

    GameObject* m_owner;
    bool m_moveObject = false;
    std::int32_t m_blendMs = 0;
};

}  // namespace

std::string CharClipController::ClipName(std::int32_t clip)
{
    const Structs::ColladaFile* file = Arrays::RowAt<Arrays::AnimDict>(clip);
    if (file == nullptr || file->Name == nullptr)
    {
        return {};
    }
    std::string name(file->Name);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
    {
        name.erase(0, slash + 1);
    }
    return name.substr(0, name.find('.'));
}

std::unique_ptr<CharClipController> CharClipController::Create(GameObject* owner,
                                                               std::int32_t setId, bool blended)
{
    if (VisualObject* visual = owner->GetVisualObject())
    {
        ferrix::scene::ISceneNode* node = visual->GetSceneNode();
        if (blended)
        {
            visual->SetAnimController(std::make_unique<BlendedAnimSetController>(node, setId));
        }
        else
        {
            visual->SetAnimController(std::make_unique<AnimSetController>(node, setId));
        }
    }
    return std::make_unique<AnimSetClips>(owner);
}
