// Objectives hear quest events synchronously while the level's dispatcher walks its receivers,
// so they leave with a delayed detach. Counts that arrive from other players are outside input:
// they raise the own count but never beyond the goal.
#include "Game/Quests/Objective.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Level/Level.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Quests/QuestNetwork.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"
#include "Utils/StreamReader.h"

#include <algorithm>

using QuestSupport::RunningLevel;

// ---- Objective ----

void Objective::InstallObjectiveMarker(int, int) {}

std::string Objective::GetDesc() const
{
    return m_record != nullptr && m_record->Desc > 0 ? QuestSupport::Text(m_record->Desc)
                                                     : std::string();
}

void Objective::_saveData(IStreamBase* stream) const
{
    (void)StreamReader::write(stream, static_cast<std::uint8_t>(m_complete ? 1 : 0));
}

void Objective::_loadData(IStreamBase* stream)
{
    std::uint8_t complete = 0;
    (void)StreamReader::read(stream, complete);
    m_complete = complete != 0;
}

void Objective::Complete()
{
    if (m_complete)
    {
        return;
    }
    m_complete = true;
    if (m_record != nullptr && m_record->OnComplete >= 0)
    {
        ScriptManager& scripts = ScriptManager::s_inst;
        scripts.StartScript(m_record->OnComplete + scripts.GetGlobalScriptCount(), -1, false);
    }
}

// ---- Objective_EventReceiver ----

Objective_EventReceiver::~Objective_EventReceiver()
{
    // A level outliving its objectives must not call a destroyed receiver.
    if (m_registered)
    {
        if (Level* level = RunningLevel())
        {
            (void)level->Detach(m_kind, this);
        }
    }
}

void Objective_EventReceiver::Register()
{
    if (!m_valid)
    {
        return;
    }
    Level* level = RunningLevel();
    if (level == nullptr)
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
        return;
    }
    // A registration whose delayed detach is still pending is replaced, so that registering
    // again always leaves exactly one live registration.
    (void)level->Detach(m_kind, this);
    (void)level->Attach(m_kind, this, 0);
    m_registered = true;
}

void Objective_EventReceiver::Unregister()
{
    Level* level = RunningLevel();
    if (level == nullptr)
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
        return;
    }
    (void)level->DelayedDetach(m_kind, this);
    m_registered = false;
}

bool Objective_EventReceiver::onEvent(const IEvent* event, const EventManager*)
{
    if (!m_valid)
    {
        ReportAssertFailure("false", __FILE__, __LINE__);
        return false;
    }
    if (m_complete || event == nullptr)
    {
        return false;
    }
    const auto& questEvent = static_cast<const QuestEvent&>(*event);
    handleEvent(questEvent);
    if (!questEvent.m_fromNetwork && questEvent.m_counted &&
        QuestNetwork::SendRaisedEvent(questEvent))
    {
        questEvent.m_counted = false;
    }
    return false;
}

// ---- Objective_SavedQty ----

void Objective_SavedQty::_saveData(IStreamBase* stream) const
{
    Objective::_saveData(stream);
    (void)StreamReader::write(stream, static_cast<std::uint32_t>(m_count));
}

void Objective_SavedQty::_loadData(IStreamBase* stream)
{
    Objective::_loadData(stream);
    std::uint32_t count = 0;
    (void)StreamReader::read(stream, count);
    m_count = static_cast<std::int32_t>(std::min<std::uint32_t>(count, INT32_MAX));
}

void Objective_SavedQty::_resetData()
{
    Objective::_resetData();
    m_count = 0;
}

void Objective_SavedQty::CountEvent(const QuestEvent& event)
{
    if (event.m_fromNetwork)
    {
        const std::int32_t count = std::min(event.m_count, GetGoal());
        if (count <= m_count)
        {
            return;
        }
        m_count = count;
    }
    else
    {
        ++m_count;
        event.m_counted = true;
        event.m_count = m_count;
    }
    CompleteWhenReached();
}

void Objective_SavedQty::CompleteWhenReached()
{
    if (GetGoal() > 0 && m_count >= GetGoal())
    {
        Complete();
        Unregister();
    }
}
