// The main menu's natives: which save slot's hero stands in its 3D background, and the request
// for the social link, which the game's view serves at its next frame.
#include "Core/Application/Application.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Utils/Singleton.h"

void NativeSetSaveSlotIDToMainMenu(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    MenuMainMenu::ChangeCharacterToDisplay(frame.Int(0), frame.Count() > 1 && frame.Bool(1));
}

void NativeLaunchTwitter(const quire::fn_call&)
{
    Singleton<Application>::s_inst.m_twitterRequested = true;
}
