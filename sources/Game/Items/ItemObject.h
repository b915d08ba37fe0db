#pragma once

#include "Game/Objects/GameObject.h"

class Character;

/// An item drop lying in the level. Until items arrive it only hears when a character's body
/// starts and stops touching it.
class ItemObject : public GameObject
{
public:
    ItemObject() : GameObject(GO_ITEM) {}

    /// A character's body began or stopped touching the item.
    virtual void OnCollisionBegins(Character* character) { (void)character; }
    virtual void OnCollisionEnds(Character* character) { (void)character; }
};
