#pragma once

#include "Game/Items/ItemInventory.h"
#include "Game/Objects/GameObject.h"

#include <cstdint>

class Character;

/// An item drop: a pooled level object showing one stack lying in the world. It flies from its
/// dropper to a spot nearby and hands its stack to the player who walks over it, by the pick-up
/// rules (owner, dropper's delay, auto-transmutation, full inventory, potion limit). Its own
/// inventory holds the stack. Owned by the object manager, pooled by ItemManager; main thread.
class ItemObject : public GameObject, public ItemInventory
{
public:
    /// Flying speed before and after InitOnce, physics units per second.
    static constexpr float CONSTRUCTED_SPEED = 2.5f;
    static constexpr float POOLED_SPEED = 6.0f;
    /// How long a player may not take back what it dropped, in milliseconds.
    static constexpr int DROPPER_DELAY_MS = 5000;
    /// The scene file of the drop models, and the model of a category outside the table.
    static constexpr const char* VISUAL_FILE = "data/3D/GameObjects/itemdrops.bdae";
    static constexpr const char* DEFAULT_VISUAL = "dummy_itemdrop_bag";

    ItemObject();
    ~ItemObject() override;

    // ---- Pool ----

    /// Makes the drop serve category (a row of Arrays::ItemAudioVisualTable): speed, model and
    /// mesh box.
    void InitOnce(int category);
    /// Takes the whole stack at index of inventory, its sounds, owner (null: anybody, also for a
    /// recycled drop) and a new sensor body; plays the drop sound.
    void InitAgain(ItemInventory& inventory, int index, Character* owner);
    /// The category it serves, -1 before InitOnce.
    int GetCategory() const { return m_category; }

    // ---- Dropping ----

    /// Drops every stack of inventory around dropper (toward toward when given) for owner (null:
    /// anybody). A character dropping its own things may not take them back for 5000 ms. Stops
    /// at the first stack that cannot be spawned, leaving it and the rest in inventory (logged).
    static void DropInventory(ItemInventory& inventory, GameObject* dropper, GameObject* toward,
                              Character* owner);
    /// Drops every stack of inventory around dropper for the local player; awardee (may be
    /// null) takes at once the items whose pick-up type is 0. Stops like DropInventory.
    static void DropAndAwardLoot(ItemInventory& inventory, GameObject* dropper,
                                 GameObject* awardee);
    /// Adds the loot of lootRow to inventory; a character source lends its gold bonus and power
    /// luck.
    static void GetInventoryToDrop(ItemInventory& inventory, int lootRow, GameObject* source,
                                   int numPowers);
    /// The loot of lootRow dropped around dropper toward toward for owner.
    static void DropLootTable(int lootRow, GameObject* dropper, GameObject* toward,
                              Character* owner, int numPowers);
    /// The loot of a kill or an opened source: a boss or mini-boss always drops, others only
    /// for a player killer or themselves. flag is not read.
    static void DropLootTable(int lootRow, GameObject* dropper, GameObject* killer, int numPowers,
                              bool flag);
    /// Where a drop of dropper lands: ahead of it toward toward, or around it. Two draws of the
    /// shared random sequence.
    static Point3D<float> _GetRandomDropPos(const GameObject& dropper, const GameObject* toward);

    // ---- Level object ----

    void InitPost() override {}
    void Update() override;
    bool IsUpdatable() const override { return true; }
    bool IsAnimated() const override { return true; }
    /// Shown, not deleted, holding an item.
    bool IsInteractive(GameObject* partner) const override;
    int GetInteractionType(GameObject* partner) const override;
    /// picker takes the stack by the pick-up rules (see the .cpp).
    void Interact(GameObject* picker) override;
    /// Keeps its own box; unless keep, its footprint grows by half.
    void SetRelativeAABB(const ferrix::core::aabbox3d<float>& box, bool keep) override;
    float GetSpeed() const override { return m_speed; }
    /// The drop moves itself, not through paths or its sensor.
    bool IsUpdatingPath() const override { return false; }
    bool IsUpdatingPositionFromPhysics() const override { return false; }
    /// Renames the held item in the current language.
    void UpdateLocalization();

    /// A character's body began or stopped touching the drop (from its sensor). Only a moving
    /// character that may take the drop is queued to pick it up, so that one that may not (a
    /// monster, another player) touching it in the same frame never takes the turn of one that
    /// may.
    virtual void OnCollisionBegins(Character* character);
    virtual void OnCollisionEnds(Character* character) { (void)character; }

    /// The player number of character among the game's players, -1 for none.
    static int PlayerIndexOf(const Character& character);
    /// The only character that may take the drop; null: anybody. Not owned.
    Character* GetOwner() const;
    /// The player index of the character that dropped it, -1 none; and its delay in ms.
    int m_droppingPlayer = -1;
    int m_pickUpDelayMs = -1;

private:
    /// Whether the pick-up rules let character take the drop at all: a player, its owner when
    /// it has one, and not its dropper while the dropper's delay runs.
    bool MayBeTakenBy(const Character& character) const;
    /// Picking up: whether the rules let picker take the first item; may transmute it.
    bool TakeFirstItem(Character& picker);
    /// After the drop was emptied: network, sound, focus, effect, pool and statistic.
    void FinishPickUp(Character& picker);
    /// Plays sound row (none for -1) in 3D where the drop is.
    void PlayHere(std::int16_t sound) const;
    /// The held item's name, in its quality's colour, floats over the landed drop for a while.
    void ShowName();

    std::int16_t m_category = -1;
    float m_speed = CONSTRUCTED_SPEED;
    std::int16_t m_dropSound = -1;
    std::int16_t m_pickUpSound = -1;
    ObjectHandle m_owner;
    /// The drop has landed and shown its name since it took its contents.
    bool m_named = false;
};
