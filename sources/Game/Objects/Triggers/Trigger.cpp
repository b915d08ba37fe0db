#include "Game/Objects/Triggers/Trigger.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Utils/Assert.h"
#include "Utils/StreamReader.h"

Trigger::NetStructTrigger::NetStructTrigger()
{
    DeclareMember(&m_delayTimer);
    DeclareMember(&m_activationCount);
    DeclareMember(&m_playersActivating);
}

Trigger::Trigger(GO_IDS type, bool withBody, bool playersOnly) : ZoneEx(type, withBody, playersOnly)
{
    m_levelSave = true;
    m_outgoingNetStruct = &m_outgoing;
    m_incomingNetStruct = &m_incoming;
    m_netKind = NET_KIND;
}

void Trigger::DeclareProperties()
{
    Zone::DeclareProperties();
    AddProperty("triggercount", m_triggerCount, 1);
    AddProperty("triggerdelay", m_triggerDelay, 0);
    AddProperty("resetonhubchange", m_resetOnHubChange, false);
}

bool Trigger::CanActivate() const
{
    return (m_triggerCount < 0 || m_activationCount < m_triggerCount) && m_delayTimer <= 0 &&
           IsEnabled();
}

void Trigger::Activate()
{
    ++m_activationCount;
    m_delayTimer = m_triggerDelay;
}

void Trigger::UpdateTimer()
{
    if (m_delayTimer > 0)
    {
        m_delayTimer -= static_cast<int>(Singleton<Application>::s_inst.GetDt());
    }
}

void Trigger::Update()
{
    ZoneEx::Update();
    UpdateTimer();
    RequireOnlineUpdate();
    if (GetIdleSound() >= 0)
    {
        UpdateIdleSound();
    }
}

bool Trigger::IsRemotelyUpdated() const
{
    return !m_localScript && ZoneEx::IsRemotelyUpdated();
}

// ---- Replication ----

void Trigger::PopulateOutgoingNetStruct(bool)
{
    (void)m_outgoing.m_delayTimer.SetValue(m_delayTimer);
    (void)m_outgoing.m_activationCount.SetValue(m_activationCount);
    (void)m_outgoing.m_playersActivating.SetValue(m_playersActivating);
}

void Trigger::InterpretIncomingNetStruct(bool)
{
    m_delayTimer = m_incoming.m_delayTimer.GetValue();
    m_activationCount = m_incoming.m_activationCount.GetValue();
    m_playersActivating = m_incoming.m_playersActivating.GetValue();
}

// ---- Saved state ----

void Trigger::Serialize(IStreamBase* stream)
{
    GameObject::Serialize(stream);
    for (const int value : {m_delayTimer, m_activationCount})
    {
        if (!StreamReader::write(stream, static_cast<std::int32_t>(value)))
        {
            ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
        }
    }
}

void Trigger::Deserialize(IStreamBase* stream)
{
    GameObject::Deserialize(stream);
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level != nullptr && level->m_hubChanged && m_resetOnHubChange)
    {
        return;
    }
    for (int* value : {&m_delayTimer, &m_activationCount})
    {
        std::int32_t read = 0;
        if (!StreamReader::read(stream, read))
        {
            ReportAssertFailure("bytesRead == sizeof(T)", __FILE__, __LINE__);
            continue;
        }
        *value = read;
    }
}
