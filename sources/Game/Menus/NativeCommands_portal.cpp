// The natives of the platform pages: the menus only ask for the social portal, the
// cross-promotion page or the social-network page; the game's view opens it at its next frame.
// The menus ask first whether a page has a host on this machine, to say so when it has none.
#include "Core/Application/Application.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Utils/Singleton.h"

#include <string_view>

void NativeTavlink(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_portalRequested = true;
}

void NativeLaunchZNP(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_znpRequested = true;
}

void NativeIsPageAvailable(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    const Application& app = Singleton<Application>::s_inst;
    const std::string_view page = frame.String(0);
    frame.ReturnBool((page == "portal" && app.m_portalAvailable) ||
                     (page == "promotion" && app.m_promotionAvailable));
}

void NativeLaunchTwitter(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_twitterRequested = true;
}
