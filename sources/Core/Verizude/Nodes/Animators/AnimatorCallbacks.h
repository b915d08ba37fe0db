#pragma once

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/scene/ITimelineController.h"

namespace ferrix::collada
{
class ISceneNodeAnimator;
}  // namespace ferrix::collada

/// Gives animator the events callback onEvent with eventData (kept for the events managers made
/// later too) and, when it has a timeline, makes endHandler with handlerData the timeline's
/// callback. The game's animators install their callbacks through it.
void InstallAnimatorCallbacks(ferrix::collada::ISceneNodeAnimator& animator,
                              ferrix::collada::IEventsManager::EventCallbackType onEvent,
                              void* eventData,
                              ferrix::scene::ITimelineController::CallbackType endHandler,
                              void* handlerData);
