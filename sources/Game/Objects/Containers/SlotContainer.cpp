#include "Game/Objects/Containers/SlotContainer.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemInstance.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"

#include <charconv>
#include <cstdint>

namespace
{

constexpr float COLOUR_MAX = 255.0f;
/// The glow's saturation; its alpha stays as the model has it.
constexpr float GLOW_SATURATION = 0.1f;
constexpr float KEEP_ALPHA = -1.0f;

void SkipBlanks(const std::string& text, std::size_t& at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
    {
        ++at;
    }
}

/// Reads an int at text[at...], skipping blanks first; false when none is there.
bool ReadInt(const std::string& text, std::size_t& at, int& value)
{
    SkipBlanks(text, at);
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc())
    {
        return false;
    }
    at += static_cast<std::size_t>(end - begin);
    return true;
}

/// Passes one separator character (any) after blanks; false at the end of the text.
bool ReadSeparator(const std::string& text, std::size_t& at)
{
    SkipBlanks(text, at);
    if (at >= text.size())
    {
        return false;
    }
    ++at;
    return true;
}

}  // namespace

SlotContainer::SlotContainer() : OpenableContainer(GO_SLOT_CONTAINER) {}

SlotContainer::~SlotContainer() = default;

void SlotContainer::DeclareProperties()
{
    OpenableContainer::DeclareProperties();
    AddProperty("slots", m_slotsText, std::string());
}

std::vector<SlotContainer::SlotInfo> SlotContainer::ParseSlots(const std::string& text,
                                                               const std::string& name)
{
    std::vector<SlotInfo> slots;
    std::size_t at = 0;
    for (SkipBlanks(text, at); at < text.size(); SkipBlanks(text, at))
    {
        int powers = 0;
        int duration = 0;
        // powers, one separator, duration, and one separator unless the text ends.
        if (!ReadInt(text, at, powers) || !ReadSeparator(text, at) || !ReadInt(text, at, duration))
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "SlotContainer: unreadable slots text of %s: \"%s\"",
                                      name.c_str(), text.c_str());
            break;
        }
        (void)ReadSeparator(text, at);
        const std::uint32_t colour = ItemInstance::GetColor(powers);
        slots.push_back({powers, duration, static_cast<float>((colour >> 16) & 0xFF) / COLOUR_MAX,
                         static_cast<float>((colour >> 8) & 0xFF) / COLOUR_MAX,
                         static_cast<float>(colour & 0xFF) / COLOUR_MAX});
    }
    return slots;
}

void SlotContainer::InitPost()
{
    OpenableContainer::InitPost();
    if (!m_slotsText.empty())
    {
        m_slots = ParseSlots(m_slotsText, GetName());
    }
    if (m_visualObject)
    {
        m_glowMaterial =
            SceneManager::GetMaterial(m_visualObject->GetSceneNode(), GLOW_MATERIAL, true);
    }
}

void SlotContainer::Update()
{
    OpenableContainer::Update();
    if (m_slots.empty() || IsDead())
    {
        return;
    }
    m_slotTimerMs -= static_cast<int>(Singleton<Application>::s_inst.GetDt());
    if (m_slotTimerMs > 0)
    {
        return;
    }
    m_currentSlot = m_currentSlot + 1 < static_cast<int>(m_slots.size()) ? m_currentSlot + 1 : 0;
    const SlotInfo& slot = m_slots[static_cast<std::size_t>(m_currentSlot)];
    m_slotTimerMs = slot.durationMs;
    if (m_glowMaterial)
    {
        SceneManager::SetMaterialEffects(
            m_glowMaterial.get(), ferrix::core::vector3d<float>(slot.red, slot.green, slot.blue),
            GLOW_SATURATION, KEEP_ALPHA);
    }
}

int SlotContainer::GetLootFixedNumPowers() const
{
    if (m_slots.empty() || m_currentSlot < 0)
    {
        return -1;
    }
    return m_slots[static_cast<std::size_t>(m_currentSlot)].numPowers;
}
