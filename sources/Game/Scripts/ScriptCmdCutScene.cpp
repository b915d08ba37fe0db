#include "Game/Scripts/ScriptCmdCutScene.h"

#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Scripts/ScriptManager.h"

void Script_CutSceneCmd::Execute(bool skip, int module)
{
    (void)skip;
    (void)module;
    ScriptManager::s_inst.SetCutScene(m_enter);
    AnimController::s_scalingEnabled = !m_enter;
}
