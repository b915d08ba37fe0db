#pragma once

#include "Game/Objects/Characters/AIScripts/AISDefault.h"

/// The monsters' built-in script: it takes the first enemy it spots as its target, gives up a
/// target that died or went out of sight, and walks back home when it idles further away than
/// its leash.
class AISMonster : public AISDefault
{
public:
    void OnUpdate() override;
    void OnEnemySpotted(Character* enemy) override;
    void OnTargetDied() override;
    void OnTargetOutOfSight() override;
};
