#include "Game/Menus/MultiMenuManager.h"

#include "Game/Menus/MenuBase.h"

#include <cstring>

void MultiMenuManager::PushMenu(MenuBase* menu)
{
    if (menu == nullptr)
    {
        return;
    }
    m_stack.push_back(menu);
    menu->Show();
}

void MultiMenuManager::PopMenu(const char* name, bool)
{
    if (name == nullptr)
    {
        return;
    }
    for (auto entry = m_stack.rbegin(); entry != m_stack.rend(); ++entry)
    {
        if ((*entry)->GetName() == name)
        {
            MenuBase* menu = *entry;
            m_stack.erase(std::next(entry).base());
            menu->Hide();
            return;
        }
    }
}

void MultiMenuManager::PopMenu(bool)
{
    if (m_stack.empty())
    {
        return;
    }
    MenuBase* menu = m_stack.back();
    m_stack.pop_back();
    menu->Hide();
}
