#include "Game/Items/ItemObject.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Physical/POItem.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include <cmath>

namespace
{

/// World units per physics unit of the drop's speed.
constexpr float WORLD_PER_PHYSICS = 100.0f;
constexpr float SECONDS_PER_MS = 0.001f;
/// How much wider than its model the drop's footprint is.
constexpr float FOOTPRINT_GROWTH = 1.5f;

}  // namespace

ItemObject::ItemObject() : GameObject(GO_ITEM)
{
    m_zoningEnabled = false;
    setUpdating(true);
}

ItemObject::~ItemObject() = default;

// ---- Pool ----

void ItemObject::InitOnce(int category)
{
    m_category = static_cast<std::int16_t>(category);
    m_speed = POOLED_SPEED;
    const Structs::ItemAudioVisual* row = Arrays::RowAt<Arrays::ItemAudioVisualTable>(category);
    const char* visual = row != nullptr && row->Visual != nullptr ? row->Visual : DEFAULT_VISUAL;
    // The object's own start first: it would replace the model by its (empty) level property.
    GameObject::InitPost();
    SetVisualObject(VISUAL_FILE, visual, true);
    if (VisualObject* shown = GetVisualObject())
    {
        shown->CalcMeshBox();
        shown->ApplyMeshBox();
    }
}

void ItemObject::InitAgain(ItemInventory& inventory, int index, Character* owner)
{
    ItemInstance* item = inventory.GetItem(index);
    if (item != nullptr)
    {
        (void)inventory.TransferItemTo(index, *this, item->GetQty(), true, false);
    }
    const ItemInstance* held = GetItem(0);
    ASSERT(held != nullptr && "ii");
    const Structs::ItemAudioVisual* row =
        held != nullptr ? Arrays::RowAt<Arrays::ItemAudioVisualTable>(held->GetItem().AudioVisualID)
                        : nullptr;
    if (row != nullptr)
    {
        m_dropSound = static_cast<std::int16_t>(row->AudioDrop);
        m_pickUpSound = static_cast<std::int16_t>(row->AudioPickup);
    }
    // A recycled drop never keeps the owner of its earlier contents.
    m_owner = owner != nullptr ? owner->GetHandle() : ObjectHandle();
    m_droppingPlayer = -1;
    m_pickUpDelayMs = -1;
    m_named = false;
    PlayHere(m_dropSound);
    SetPhysicalObject(
        std::make_unique<POItem>(Singleton<Application>::s_inst.m_physicalWorld, this), false);
}

// ---- Level object ----

void ItemObject::Update()
{
    // The drop flies straight to its spot, its sensor carried along.
    Point3D<float> toGo = m_destination - m_position;
    toGo.z = 0.0f;
    const float distance = std::sqrt(toGo.dot(toGo));
    const float step = m_speed * WORLD_PER_PHYSICS *
                       static_cast<float>(Singleton<Application>::s_inst.GetDt()) * SECONDS_PER_MS;
    if (distance > 0.0f)
    {
        Point3D<float> next = m_destination;
        next.z = m_position.z;
        if (step < distance)
        {
            next = m_position + toGo * (step / distance);
        }
        SetPosition(next, false);
    }
    // The first frame it lies on its spot.
    if (!m_named && step >= distance)
    {
        m_named = true;
        ShowName();
    }
    GameObject::Update();
    if (m_pickUpDelayMs > 0)
    {
        m_pickUpDelayMs -= Singleton<Application>::s_inst.GetDt();
    }
}

bool ItemObject::IsInteractive(GameObject* partner) const
{
    (void)partner;
    return IsVisible() && !IsMarkedForDeletion() && GetNumItems() > 0;
}

int ItemObject::GetInteractionType(GameObject* partner) const
{
    (void)partner;
    return -1;
}

void ItemObject::SetRelativeAABB(const ferrix::core::aabbox3d<float>& box, bool keep)
{
    // The model's box gives the size; the footprint is wider so that walking close takes it.
    m_relativeBox = box;
    if (!keep)
    {
        m_relativeBox.minEdge.x *= FOOTPRINT_GROWTH;
        m_relativeBox.maxEdge.x *= FOOTPRINT_GROWTH;
        m_relativeBox.minEdge.y *= FOOTPRINT_GROWTH;
        m_relativeBox.maxEdge.y *= FOOTPRINT_GROWTH;
    }
    UpdateAbsoluteAABB();
}

void ItemObject::UpdateLocalization()
{
    UpdateInventoryLocalization();
}

void ItemObject::OnCollisionBegins(Character* character)
{
    if (character != nullptr && GetNumItems() > 0 && character->IsMoving() &&
        MayBeTakenBy(*character))
    {
        QueueInteraction(character);
    }
}

void ItemObject::PlayHere(std::int16_t sound) const
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (sound >= 0 && sounds != nullptr)
    {
        (void)sounds->Play3D(sound, m_position.toVector(), false, 1, -1.0f, -1.0f);
    }
}

int ItemObject::PlayerIndexOf(const Character& character)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    for (int i = 0; players != nullptr && i < players->GetNumPlayers(); ++i)
    {
        const PlayerInfo* record = &players->GetPlayer(i, true);
        if (record != nullptr && record->m_character == &character)
        {
            return i;
        }
    }
    return -1;
}

Character* ItemObject::GetOwner() const
{
    return static_cast<Character*>(m_owner.GetObject());
}
