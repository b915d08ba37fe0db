#include "Game/Controllers/v2Controller.h"

#include "Game/Controllers/v2Controllable.h"
#include "Game/Objects/Characters/Character.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Assert.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"

// Every source of commands (HUD, gamepad, AI scripts, states, level scripts) passes here, so the
// blocks and the online reports apply alike. A report always goes out before the Ctrl_ call, so
// the other devices replay the command in the order it was given.

namespace
{

constexpr int INTERACTION_TRIGGER = 1;
constexpr int INTERACTION_ATTACK = 8;

std::uint16_t NetworkIdOf(const GameObject* object)
{
    return object != nullptr && object->m_networkId >= 0
               ? static_cast<std::uint16_t>(object->m_networkId)
               : 0;
}

}  // namespace

v2Controller::v2Controller(v2Controllable* controllable) : m_controllable(controllable)
{
    ASSERT(controllable != nullptr && "controllable");
}

// ---- Reports ----

bool v2Controller::ReportsNow() const
{
    return GetOnline()->m_isOnlineGame && m_reportsOnline && m_character != nullptr;
}

bool v2Controller::ReportAction(std::uint8_t type, std::uint16_t parameter) const
{
    if (!ReportsNow())
    {
        return false;
    }
    auto message = NewGameMessage<CMsgControllerAction>("CMsgControllerAction");
    CMessaging* messaging = CMessaging::Get();
    if (message == nullptr || messaging == nullptr)
    {
        return false;
    }
    message->m_record = CMsgControllerAction::ActionRecord{};
    message->m_record.type = type;
    message->m_record.parameter = parameter;
    message->m_record.sender = static_cast<std::uint8_t>(m_character->m_networkId & 0xFF);
    messaging->SendMsg(message.release());
    return true;
}

bool v2Controller::AttackWorthReporting(GameObject* target) const
{
    Character* c = m_character;
    GameObject* oldTarget = c->AI_GetTarget();
    GameObject* oldLastTarget = c->AI_GetLastTarget();
    const bool oldCombo = c->m_comboRequested;
    c->AI_DoMeleeAttack(target, true);
    const bool worth = c->AI_GetTarget() != oldTarget || c->m_comboRequested != oldCombo ||
                       (!c->SM_IsAttacking() && !c->m_comboRequested);
    c->AI_SetTarget(oldLastTarget, true);
    c->AI_SyncLastTarget();
    c->AI_SetTarget(oldTarget, true);
    c->m_comboRequested = oldCombo;
    return worth;
}

// ---- Gated commands ----

void v2Controller::Cmd_Click(const Point3D<float>& point, bool flag)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_Click(point, flag);
    }
}

void v2Controller::Cmd_RotateBy(float angleRad)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_RotateBy(angleRad);
    }
}

void v2Controller::Cmd_LookAt(const Point3D<float>& point)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_LookAt(point);
    }
}

void v2Controller::Cmd_LookAt(GameObject* object)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_LookAt(object);
    }
}

void v2Controller::Cmd_WarpTo(const Point3D<float>& point)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_WarpTo(point);
    }
}

void v2Controller::Cmd_HeadTowards(const Point3D<float>& direction)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_HeadTowards(direction);
    }
}

void v2Controller::Cmd_HeadTowards(GameObject* object)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_HeadTowards(object);
    }
}

void v2Controller::Cmd_HeadTo(const Point3D<float>& point)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_HeadTo(point);
    }
}

void v2Controller::Cmd_HeadTo(GameObject* object)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_HeadTo(object);
    }
}

void v2Controller::Cmd_MoveTo(const Point3D<float>& point)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_MoveTo(point);
    }
}

void v2Controller::Cmd_MoveTo(GameObject* object)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_MoveTo(object);
    }
}

void v2Controller::Cmd_Stop()
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_Stop();
    }
}

void v2Controller::Cmd_UsePotion()
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_UsePotion();
    }
}

void v2Controller::Cmd_BeginCast(bool replayed)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_BeginCast(replayed);
    }
}

void v2Controller::Cmd_EndCast(bool replayed)
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_EndCast(replayed);
    }
}

void v2Controller::Cmd_DropObject()
{
    if (PassesCommandGate())
    {
        m_controllable->Ctrl_DropObject();
    }
}

void v2Controller::Cmd_Attack(GameObject* target)
{
    if (!PassesCommandGate())
    {
        return;
    }
    if (ReportsNow() && AttackWorthReporting(target))
    {
        (void)ReportAction(CMsgControllerAction::ACTION_ATTACK, NetworkIdOf(target));
    }
    m_controllable->Ctrl_Attack(target);
}

void v2Controller::Cmd_BeginSkill(unsigned long skill)
{
    if (!PassesCommandGate())
    {
        return;
    }
    if (ReportsNow() && m_character->AI_IsSkillUsable(skill))
    {
        (void)ReportAction(CMsgControllerAction::ACTION_BEGIN_SKILL,
                           static_cast<std::uint16_t>(skill & 0xFFFF));
    }
    m_controllable->Ctrl_BeginSkill(skill);
}

void v2Controller::Cmd_EndSkill(unsigned long skill)
{
    if (!PassesCommandGate())
    {
        return;
    }
    (void)ReportAction(CMsgControllerAction::ACTION_END_SKILL,
                       static_cast<std::uint16_t>(skill & 0xFFFF));
    m_controllable->Ctrl_EndSkill(skill);
}

void v2Controller::Cmd_UseOOI(GameObject* object)
{
    if (!PassesCommandGate())
    {
        return;
    }
    if (ReportsNow())
    {
        GameObject* used = object != nullptr ? object : m_character->GetObjectOfInterest();
        const bool merchant =
            used != nullptr && used->IsCharacter() && static_cast<Character*>(used)->IsMerchant();
        const int type = used != nullptr ? used->GetInteractionType(m_character) : -1;
        if (used != nullptr && !merchant && type != INTERACTION_TRIGGER &&
            type != INTERACTION_ATTACK)
        {
            (void)ReportAction(CMsgControllerAction::ACTION_USE_OOI, NetworkIdOf(used));
        }
    }
    m_controllable->Ctrl_UseOOI(object);
}

// ---- Commands that pass every block ----

void v2Controller::Cmd_Kill(GameObject* killer, bool flag)
{
    m_controllable->Ctrl_Kill(killer, flag);
}

void v2Controller::Cmd_OpenIGM()
{
    m_controllable->Ctrl_OpenIGM();
}

void v2Controller::Cmd_Zoom(float delta)
{
    m_controllable->Ctrl_Zoom(delta);
}

void v2Controller::Cmd_ResetZoom()
{
    m_controllable->Ctrl_ResetZoom();
}

void v2Controller::Cmd_TranslateMapCam(float dx, float dy)
{
    m_controllable->Ctrl_TranslateMapCam(dx, dy);
}
