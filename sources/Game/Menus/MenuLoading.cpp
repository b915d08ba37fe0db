#include "Game/Menus/MenuLoading.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Utils/Singleton.h"

#include <cstring>

namespace
{

constexpr std::int32_t FULL_PERCENT = 100;

}  // namespace

void MenuLoading::Show()
{
    MenuBase::Show();
    m_shown.clear();
    m_fullShown = false;
}

void MenuLoading::InvokeASCallback(const char* function)
{
    MenuBase::InvokeASCallback(function);
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (function != nullptr && std::strcmp(function, "onProgress") == 0 && level != nullptr)
    {
        m_shown.push_back(level->m_loadingProgress);
    }
}

void MenuLoading::Update()
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level == nullptr || m_shown.empty() || m_shown.back() != FULL_PERCENT)
    {
        return;
    }
    if (m_fullShown)
    {
        level->EndLoadingScreen();
    }
    m_fullShown = true;
}
