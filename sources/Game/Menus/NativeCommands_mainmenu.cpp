// The main menu's natives: which save slot's hero stands in its 3D background.
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"

void NativeSetSaveSlotIDToMainMenu(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    MenuMainMenu::ChangeCharacterToDisplay(frame.Int(0), frame.Count() > 1 && frame.Bool(1));
}
