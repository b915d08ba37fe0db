#include "Game/Objects/Characters/AIScripts/AISExternal.h"

#include "Game/Objects/Characters/Character.h"

namespace lua = sfc::script::lua;

namespace
{

struct OptionalFunction
{
    std::uint32_t flag;
    const char* name;
};

constexpr OptionalFunction OPTIONAL_FUNCTIONS[] = {
    {AISExternal::CB_UPDATE, "OnUpdate"},
    {AISExternal::CB_FRIEND_SPOTTED, "OnFriendSpotted"},
    {AISExternal::CB_TARGET_OUT_OF_RANGE, "OnTargetOutOfRange"},
    {AISExternal::CB_TARGET_IN_RANGED_RANGE, "OnTargetInRangedRange"},
    {AISExternal::CB_TARGET_IN_CLOSE_RANGE, "OnTargetInCloseRange"},
    {AISExternal::CB_TARGET_IN_MELEE_RANGE, "OnTargetInMeleeRange"},
    {AISExternal::CB_MASTER_OUT_OF_RANGE, "OnMasterOutOfRange"},
    {AISExternal::CB_MASTER_IN_RANGED_RANGE, "OnMasterInRangedRange"},
    {AISExternal::CB_MASTER_IN_CLOSE_RANGE, "OnMasterInCloseRange"},
    {AISExternal::CB_MASTER_IN_MELEE_RANGE, "OnMasterInMeleeRange"},
};

}  // namespace

AISExternal::AISExternal(const char* file, bool deferBindings) : AISDefault(deferBindings)
{
    m_scriptName = file != nullptr ? file : "";
}

void AISExternal::InitVCB()
{
    AISDefault::InitVCB();
    for (const OptionalFunction& function : OPTIONAL_FUNCTIONS)
    {
        if (IsInVFTable(function.name))
        {
            m_callbackFlags |= function.flag;
        }
    }
}

void AISExternal::OnUpdate()
{
    AISDefault::OnUpdate();
    (void)CallIf(CB_UPDATE, "OnUpdate");
    CallStateUpdate();
    CallStateConditions();
}

bool AISExternal::CallIf(std::uint32_t flag, const char* name)
{
    return (m_callbackFlags & flag) == 0 || CallReported(name);
}

void AISExternal::OnTargetOutOfRange()
{
    if (!CallIf(CB_TARGET_OUT_OF_RANGE, "OnTargetOutOfRange"))
    {
        AISDefault::OnTargetOutOfRange();
    }
}

void AISExternal::OnTargetInRangedRange()
{
    if (!CallIf(CB_TARGET_IN_RANGED_RANGE, "OnTargetInRangedRange"))
    {
        AISDefault::OnTargetInRangedRange();
    }
}

void AISExternal::OnTargetInCloseRange()
{
    if (!CallIf(CB_TARGET_IN_CLOSE_RANGE, "OnTargetInCloseRange"))
    {
        AISDefault::OnTargetInCloseRange();
    }
}

void AISExternal::OnTargetInMeleeRange()
{
    if (!CallIf(CB_TARGET_IN_MELEE_RANGE, "OnTargetInMeleeRange"))
    {
        AISDefault::OnTargetInMeleeRange();
    }
}

void AISExternal::CallWithObject(const char* name, GameObject* object)
{
    lua::Arguments arguments;
    arguments.add().setUserData(object);
    (void)CallReported(name, arguments);
}

void AISExternal::OnFriendSpotted(Character* other)
{
    if ((m_callbackFlags & CB_FRIEND_SPOTTED) != 0)
    {
        CallWithObject("OnFriendSpotted", other);
    }
}

void AISExternal::OnNeutralSpotted(Character* other)
{
    CallWithObject("OnNeutralSpotted", other);
}

void AISExternal::OnEnemySpotted(Character* other)
{
    CallWithObject("OnEnemySpotted", other);
}

void AISExternal::OnCombatResults(GameObject*, void* result)
{
    lua::Arguments arguments;
    arguments.add().setPointer(result);
    (void)CallReported("OnCombatResults", arguments);
}
