// The social portal's native: the menus only ask for the portal; the game's view opens it at
// its next frame.
#include "Core/Application/Application.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Utils/Singleton.h"

void NativeTavlink(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_portalRequested = true;
}
