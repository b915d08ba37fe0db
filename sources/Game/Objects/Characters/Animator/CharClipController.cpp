#include "Game/Objects/Characters/Animator/CharClipController.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"

#include <string>

namespace
{

/// Plays a character's clips by name on the visual's own animation controller: a clip row of
/// Arrays::AnimDict names a clip file, and the file's stem is the clip's name in the character's
/// scene. There is no shared animation set here, so blending and set users are not kept.
class VisualClipController : public CharClipController
{
public:
    explicit VisualClipController(GameObject* owner) : m_owner(owner) {}

    void SetNextClip(bool, std::int32_t) override {}
    void PlayClip(std::int32_t clip, bool loop, int unused, unsigned layer) override
    {
        const std::string name = ClipName(clip);
        AnimController* controller = Controller();
        if (!name.empty() && controller != nullptr)
        {
            (void)controller->PlayClip(name.c_str(), loop, unused, layer);
        }
    }
    void StopClip(bool immediate, unsigned layer) override
    {
        if (AnimController* controller = Controller())
        {
            controller->StopClip(immediate, layer);
        }
    }
    void SetScale(float speed, unsigned layer) override
    {
        if (AnimController* controller = Controller())
        {
            controller->SetScale(speed, layer);
        }
    }
    void SetCallbacks(EndCallback onEnd, void* endContext, EventCallback onEvent,
                      void* eventContext) override
    {
        if (AnimController* controller = Controller())
        {
            controller->SetCallbacks(onEnd, endContext, onEvent, eventContext);
        }
    }
    void AddAnimSetUsers(int) override {}
    void PurgeAnimSet() override {}

private:
    AnimController* Controller() const
    {
        VisualObject* visual = m_owner->GetVisualObject();
        return visual != nullptr ? visual->GetAnimController() : nullptr;
    }
    GameObject* m_owner;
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

std::unique_ptr<CharClipController> CharClipController::Create(GameObject* owner, bool blended)
{
    (void)blended;
    return std::make_unique<VisualClipController>(owner);
}
