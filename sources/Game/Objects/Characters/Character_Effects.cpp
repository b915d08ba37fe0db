// The effects a character wears besides the interaction markers: the effect of the strongest
// harmful state it is in, and the merchant's marker.
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

namespace
{

/// The effect row of the merchant marker.
constexpr std::int32_t MERCHANT_MARKER_ROW = 139;
/// State flags under which a pending fear or stun shows its effect.
constexpr std::uint32_t FEAR_SHOWS = CharStateMachine::FLAG_FEAR_EFFECT;
constexpr std::uint32_t STUN_SHOWS = CharStateMachine::FLAG_STUN_EFFECT;

/// The design settings' effect row of a state effect kind; -1 for none.
std::int32_t StateEffectRow(int kind)
{
    const auto* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (settings == nullptr)
    {
        return -1;
    }
    switch (kind)
    {
        case Character::STATE_FX_STUNNED:
            return settings->StateStunned;
        case Character::STATE_FX_FEARED:
            return settings->StateFeared;
        case Character::STATE_FX_SLOWED:
            return settings->StateSlowed;
        default:
            return -1;
    }
}

}  // namespace

AnimatedFX* Character::TakeLoopingFX(std::int32_t row, const GameObject* owner, bool visible)
{
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    AnimatedFX* effect = row >= 0 && effects.IsBuilt() ? effects.GrabAnimFX(row, owner) : nullptr;
    if (effect != nullptr)
    {
        effect->SetOwner(owner);
        effect->SetPosition(Point3D<float>());
        effect->SyncIrrData(owner != nullptr);
        effect->SetVisible(visible);
        effect->SetLooping(true);
    }
    return effect;
}

void Character::DropFX(AnimatedFX*& effect)
{
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    // Flushed effect libraries took their instances with them.
    if (effect != nullptr && effects.IsBuilt())
    {
        effects.DropAnimatedFX(effect);
    }
    effect = nullptr;
}

int Character::NextStateFxKind(int shown, bool stunned, bool feared, bool slowed)
{
    if (stunned)
    {
        return STATE_FX_STUNNED;
    }
    if (shown == STATE_FX_STUNNED)
    {
        return STATE_FX_NONE;
    }
    if (feared)
    {
        return STATE_FX_FEARED;
    }
    if (shown >= 2)
    {
        return STATE_FX_NONE;
    }
    return slowed ? STATE_FX_SLOWED : STATE_FX_NONE;
}

void Character::UpdateStateFX()
{
    if (IsDead())
    {
        // The dead wear no state effect.
        DisableStateFX();
        m_stateFxKind = STATE_FX_NONE;
        return;
    }
    const std::uint32_t flags = SM_GetCurrentStateFlags();
    int kind = NextStateFxKind(m_stateFxKind, SM_IsStunned(true) && (flags & STUN_SHOWS) != 0,
                               SM_IsScared(true) && (flags & FEAR_SHOWS) != 0,
                               PROPS_GetWalkSpeed() < 1.0f);
    const std::int32_t row = StateEffectRow(kind);
    if (row == -1)
    {
        kind = STATE_FX_NONE;
    }
    if (kind == m_stateFxKind)
    {
        return;
    }
    m_stateFxKind = kind;
    DropFX(m_stateFx);
    if (kind != STATE_FX_NONE)
    {
        m_stateFx = TakeLoopingFX(row, this, true);
    }
}

void Character::UpdateMerchantMarker()
{
    if (HasTalkQuestMarker())
    {
        DisableSelfFX();
    }
    else if (m_selfFx == nullptr)
    {
        m_selfFx = TakeLoopingFX(MERCHANT_MARKER_ROW, this, true);
    }
}

void Character::DisableSelfFX()
{
    DropFX(m_selfFx);
}

void Character::DisableStateFX()
{
    DropFX(m_stateFx);
}
