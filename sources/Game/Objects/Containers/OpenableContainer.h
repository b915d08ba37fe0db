#pragma once

#include "Game/Objects/Containers/TableContainer.h"

#include <string>

/// A chest, optionally locked by a key item ("key_name", "key_qty") that the opener must carry
/// and, with "key_consume", gives up. Its design data is a row of Arrays::OpenableContainers.
/// Main thread only.
class OpenableContainer : public TableContainer<Arrays::OpenableContainers>
{
public:
    /// The character property that counts the player's opened chests.
    static constexpr int PROP_CHESTS_OPENED = 218;

    explicit OpenableContainer(GO_IDS type = GO_OPENABLE_CONTAINER) : TableContainer(type) {}

    /// The container's, then the key's row of Arrays::ItemTable (-1: the chest is unlocked).
    void InitPost() override;
    /// Opens the chest for who when the key rules allow it (see the .cpp); a locked chest
    /// refuses silently.
    void Interact(GameObject* who) override;
    int GetInteractionType(GameObject* partner) const override
    {
        (void)partner;
        return 0;
    }
    int GetKeyItemId() const { return m_keyItemId; }

protected:
    void DeclareProperties() override;

private:
    /// Whether who may open a locked chest; takes the keys when they are consumed.
    bool Unlock(GameObject* who);

    std::string m_keyName;
    int m_keyQuantity = 1;
    bool m_keyConsume = true;
    int m_keyItemId = -1;
};
