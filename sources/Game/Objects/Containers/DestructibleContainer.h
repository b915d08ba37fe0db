#pragma once

#include "Game/Objects/Containers/TableContainer.h"

/// A breakable (barrel, urn, crate): each hit before the last plays the next hit clip; the last
/// hit opens it. A visual with n clips above 3 needs n − 3 hits before the last. Its design data
/// is a row of Arrays::DestructibleContainers. Main thread only.
class DestructibleContainer : public TableContainer<Arrays::DestructibleContainers>
{
public:
    /// The character property that counts the player's broken containers.
    static constexpr int PROP_BREAKABLES_DESTROYED = 217;

    DestructibleContainer() : TableContainer(GO_DESTRUCTIBLE_CONTAINER) {}

    /// The container's, then the hit count from the visual's clips.
    void InitPost() override;
    /// One hit by who (see the .cpp); nothing once opened.
    void Interact(GameObject* who) override;
    int GetInteractionType(GameObject* partner) const override
    {
        (void)partner;
        return 8;
    }
    int GetHitsLeft() const { return m_hitsLeft; }

    /// Ignores "fx"; an "opened" nobody announced yet raises the quest event, then the
    /// container's handling.
    static void __EventCallback(const ferrix::collada::STriggeredEvent& event, void* userData);

private:
    /// Raises the destroyed event once per opening.
    void RaiseDestroyed(GameObject* who);

    int m_hitCount = 0;
    int m_hitsLeft = 0;
    bool m_destroyRaised = false;
};
