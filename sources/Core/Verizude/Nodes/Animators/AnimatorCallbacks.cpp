#include "Core/Verizude/Nodes/Animators/AnimatorCallbacks.h"

#include "ferrix/collada/ISceneNodeAnimator.h"

void InstallAnimatorCallbacks(ferrix::collada::ISceneNodeAnimator& animator,
                              ferrix::collada::IEventsManager::EventCallbackType onEvent,
                              void* eventData,
                              ferrix::scene::ITimelineController::CallbackType endHandler,
                              void* handlerData)
{
    animator.setEventsCallback(onEvent, eventData);
    if (ferrix::scene::ITimelineController* timeline = animator.getTimelineCtrl())
    {
        timeline->Callback = endHandler;
        timeline->CallbackUserData = handlerData;
    }
}
