// The natives of the platform pages: the menus only ask for the social portal, the
// cross-promotion page or the social-network page; the game's view opens it at its next frame.
#include "Core/Application/Application.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Utils/Singleton.h"

void NativeTavlink(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_portalRequested = true;
}

void NativeLaunchZNP(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_znpRequested = true;
}

void NativeLaunchTwitter(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_twitterRequested = true;
}
