#include "Game/Quests/GameEvent.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Quests/Quest.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/ProfilingContext.h"

// ---- GameEvent ----

bool GameEvent::AssignPyData(const Structs::v2Event* record)
{
    m_record = record;
    if (record == nullptr)
    {
        return true;
    }
    if (!m_triggers.AssignPyData(record->Triggers, record->TriggersSize, m_name))
    {
        // A refused row never completes: it keeps one state short of its script.
        m_record = nullptr;
        return false;
    }
    return true;
}

void GameEvent::ReInit()
{
    m_state = 0;
    m_triggers._resetData();
}

void GameEvent::Compile()
{
    m_triggers.InvalidateCompile();
    m_triggers.Compile();
    m_triggers.Register();
    m_registered = true;
}

void GameEvent::Update()
{
    if (m_state == 0 && m_record != nullptr && m_triggers.IsValid())
    {
        m_state = 1;
    }
    else if (m_state == 1 && m_triggers.Eval())
    {
        m_state = 2;
        const int script = TempHackScriptIDAreStrings(m_record->Script);
        if (script >= 0)
        {
            ScriptManager::s_inst.StartScript(script, -1, false);
        }
    }
}

// ---- GameEventManager ----

void GameEventManager::Load()
{
    if (!m_events.empty() || Arrays::v2Events::members == nullptr)
    {
        return;
    }
    for (std::uint32_t row = 0; row < Arrays::v2Events::size; ++row)
    {
        auto event = std::make_unique<GameEvent>();
        const char* name =
            Arrays::v2Events::m_memberNames != nullptr ? Arrays::v2Events::m_memberNames[row] : "";
        event->SetIdentity(static_cast<int>(row), name);
        (void)event->AssignPyData(&Arrays::v2Events::members[row]);
        event->ReInit();
        m_events.push_back(std::move(event));
    }
}

void GameEventManager::Compile()
{
    for (const auto& event : m_events)
    {
        event->Compile();
    }
}

void GameEventManager::ReInit()
{
    for (const auto& event : m_events)
    {
        event->ReInit();
        event->Compile();
    }
}

void GameEventManager::Update()
{
    const ProfilingScope scope("GameEventManager::Update");
    for (const auto& event : m_events)
    {
        event->Update();
    }
}

GameEvent* GameEventManager::GetEventByID(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < m_events.size()
               ? m_events[static_cast<std::size_t>(id)].get()
               : nullptr;
}
