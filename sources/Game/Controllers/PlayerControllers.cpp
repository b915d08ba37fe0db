#include "Game/Controllers/PlayerControllers.h"

#include "Game/Controllers/v2EmuController.h"
#include "Game/Controllers/v2GamepadController.h"
#include "Game/Controllers/v2HudController.h"
#include "Game/Controllers/v2MixedController.h"
#include "Game/Controllers/v2NetController.h"
#include "Game/Objects/Characters/Character.h"

#include "Netlink/COnline.h"

#include <memory>

void AttachLocalPlayerControllers(Character& character, int gamepad)
{
    auto mixed = std::make_unique<v2MixedController>(&character);
    mixed->SetCharacter(&character, GetOnline()->m_isOnlineGame);
    v2Controllable* own = mixed.get();
    mixed->AddController(std::make_unique<v2GamepadController>(own, gamepad));
    mixed->AddController(std::make_unique<v2EmuController>(own));
    mixed->AddController(std::make_unique<v2HudController>(own));
    character.AttachController(std::move(mixed));
}

void AttachRemotePlayerController(Character& character)
{
    auto net = std::make_unique<v2NetController>(&character);
    net->SetCharacter(&character, false);
    character.AttachController(std::move(net));
}
