#pragma once

#include "Game/Objects/Containers/OpenableContainer.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace ferrix::video
{
class CMaterial;
}

/// A chest whose loot quality cycles through timed slots ("slots": powers,duration pairs such as
/// "3,4000;5,1500;7,500"); opened, it drops loot with the current slot's number of item powers.
/// Each slot has the colour of its powers, which the model's glow material (the first whose name
/// begins with GLOW_MATERIAL) takes when the slot becomes current. Main thread only.
class SlotContainer : public OpenableContainer
{
public:
    /// One slot: item powers, its time in ms and its colour (each component 0 to 1).
    struct SlotInfo
    {
        int numPowers;
        int durationMs;
        float red;
        float green;
        float blue;
    };

    /// Name prefix of the model's material that shows the slot colour.
    static constexpr const char* GLOW_MATERIAL = "CE_Glow";

    SlotContainer();
    ~SlotContainer() override;

    /// The chest's, then the slot list and the glow material.
    void InitPost() override;
    /// Moves to the next slot once the current one's time is over, until the chest opens.
    void Update() override;
    bool IsUpdatable() const override { return true; }
    /// The current slot's powers; -1 without slots or before the first update.
    int GetLootFixedNumPowers() const override;
    int GetCurrentSlot() const { return m_currentSlot; }
    const std::vector<SlotInfo>& GetSlots() const { return m_slots; }
    /// The model's glow material, or null.
    ferrix::video::CMaterial* GetGlowMaterial() const { return m_glowMaterial.get(); }

    /// The slots of a slots text; reading stops at the first pair that does not read (logged
    /// with name), and a trailing separator adds nothing.
    static std::vector<SlotInfo> ParseSlots(const std::string& text, const std::string& name);

protected:
    void DeclareProperties() override;

private:
    std::string m_slotsText;
    int m_currentSlot = -1;
    int m_slotTimerMs = -1;
    std::vector<SlotInfo> m_slots;
    boost::intrusive_ptr<ferrix::video::CMaterial> m_glowMaterial;
};
