#include "Game/Scripts/ScriptCmdFlash.h"

#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"

#include "quire/as_value.h"

#include <cstring>

namespace
{

bool NamesHUD(const char* name)
{
    return name != nullptr && std::strstr(name, "HUD") != nullptr;
}

}  // namespace

const char* Script_FlashCmd::Name() const
{
    if (m_show)
    {
        const auto* record = Data<Structs::ShowFlash>();
        return record != nullptr ? record->Name : nullptr;
    }
    const auto* record = Data<Structs::HideFlash>();
    return record != nullptr ? record->Name : nullptr;
}

int Script_FlashCmd::LoopsToWaitFor() const
{
    if (m_show)
    {
        const auto* record = Data<Structs::ShowFlash>();
        return record != nullptr && record->Wait ? record->Loop : 0;
    }
    const auto* record = Data<Structs::HideFlash>();
    return record != nullptr && record->Wait ? record->Loop : 0;
}

bool Script_FlashCmd::IsBlocking() const
{
    return m_menu != nullptr && m_menu->GetAnimEndCount() < LoopsToWaitFor();
}

void Script_FlashCmd::Init()
{
    const char* name = Name();
    const MenuManager* menus = MenuManager::GetInstance();
    m_menu = name != nullptr && !NamesHUD(name) && menus != nullptr ? menus->GetMenuByName(name)
                                                                    : nullptr;
}

void Script_FlashCmd::Execute(bool skip, int module)
{
    (void)skip;
    (void)module;
    if (m_menu != nullptr)
    {
        if (m_show)
        {
            m_menu->Show();
        }
        else
        {
            m_menu->Hide();
        }
        return;
    }
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr || !NamesHUD(Name()))
    {
        return;
    }
    if (m_show)
    {
        menus->InvokeHUDCallback("DisplayRightHud", nullptr, 0);
        // The HUD's action icon shows no interaction until the menus track the current one.
        const quire::as_value interaction(0);
        menus->InvokeHUDCallback("FillActionIcon", &interaction, 1);
    }
    const quire::as_value shown(m_show);
    menus->InvokeHUDCallback("DisplayOfCurrentHud", &shown, 1);
}
