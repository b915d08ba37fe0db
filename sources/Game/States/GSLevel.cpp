#include "Game/States/GSLevel.h"

#include "Core/Application/Application.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Utils/Singleton.h"

namespace
{

/// The loading steps in which the menus are not updated.
constexpr int FIRST_MENU_FREE_STEP = 2;
constexpr int LAST_MENU_FREE_STEP = 26;

}  // namespace

GSLevel GSLevel::s_inst;
StateBase* GSLevel::s_gsLevel = &GSLevel::s_inst;

void GSLevel::LoadLevel(const char* name, std::int32_t entry, std::uint32_t slot,
                        std::uint32_t seed, std::uint32_t seed2, bool flagA, bool flagB,
                        std::int32_t handedOver, std::int32_t option)
{
    s_lastLoad = {
        name != nullptr ? name : "", entry, slot, seed, seed2, flagA, flagB, handedOver, option};
    ++s_loadCount;
    StateMachine* machine = Singleton<Application>::s_inst.m_stateMachine;
    if (machine != nullptr && s_gsLevel != nullptr)
    {
        machine->SwitchState(s_gsLevel, false);
    }
}

void GSLevel::Ctor(const StateMachine* machine)
{
    (void)machine;
    const LevelLoadRequest& r = s_lastLoad;
    m_level = std::make_unique<Level>(r.name.c_str(), r.entry, r.slot, r.seed, r.seed2, r.flagA,
                                      r.flagB, r.handedOver, r.option);
    m_subState = CREATED;
    s_level = m_level.get();
    MenuManager* menus = MenuManager::GetInstance();
    if (MenuBase* loading = menus != nullptr ? menus->GetMenuByName("menu_Loading") : nullptr)
    {
        menus->PushMenu("menu_Loading");
        loading->InvokeASCallback("onProgress");
    }
}

void GSLevel::Dtor(const StateMachine* machine)
{
    (void)machine;
    MenuManager* menus = MenuManager::GetInstance();
    if (m_level != nullptr)
    {
        m_level->Unload();
        m_lastUnloadSteps = m_level->m_unloadSteps;
        if (MenuBase* hud = menus != nullptr ? menus->GetMenuByName("menu_HUD_0") : nullptr)
        {
            hud->Hide();
        }
    }
    m_level.reset();
    s_level = nullptr;
    // A level left while it loads leaves no loading screen behind.
    const MenuBase* loading = menus != nullptr ? menus->GetMenuByName("menu_Loading") : nullptr;
    if (loading != nullptr && loading->IsVisible())
    {
        menus->PopMenu("menu_Loading");
    }
}

void GSLevel::Update(StateMachine* machine, double dtMs)
{
    (void)machine;
    (void)dtMs;
    if (Singleton<Application>::s_inst.m_verificationShown || m_level == nullptr)
    {
        return;
    }
    switch (m_subState)
    {
        case CREATED:
            m_subState = LOAD_REQUESTED;
            break;
        case LOAD_REQUESTED:
            m_level->Load();
            m_subState = LOADING;
            break;
        case LOADING:
            m_level->Update();
            if (m_level->m_loadStep == Level::LOAD_STEP_DONE)
            {
                m_subState = RUNNING;
            }
            break;
        case RUNNING:
            m_level->Update();
            break;
    }
    const int step = m_level->m_loadStep;
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr && !m_level->m_isBeingLeft &&
        (step < FIRST_MENU_FREE_STEP || step > LAST_MENU_FREE_STEP))
    {
        menus->Update(true);
    }
}

void GSLevel::Draw(const StateMachine* machine)
{
    (void)machine;
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->Draw(m_subState == RUNNING);
    }
}
