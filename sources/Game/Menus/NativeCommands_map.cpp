// The character menu's map sheet natives: its legend and its zoom.
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"

/// Argument: whether the legend shows.
void NativeShowMinimapLegend(const quire::fn_call& call)
{
    MenuCharMenu_Map::GetInstance()->SetLegendShown(NativeFrame(call).Bool(0));
}

void NativeResetMapZoom(const quire::fn_call&)
{
    MenuCharMenu_Map::GetInstance()->ResetZoom();
}
