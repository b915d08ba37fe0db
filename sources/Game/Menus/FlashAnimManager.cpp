#include "Game/Menus/FlashAnimManager.h"

#include "Core/Application/Application.h"
#include "Data/Collada/irrutils.h"
#include "Game/Level/Level.h"
#include "Game/Menus/QuireUtils.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"
#include "quire/log.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"

#include <cstdio>
#include <cstring>

namespace
{

/// The load steps during which the animations keep the fixed loading frame time.
constexpr int FIRST_LOADING_STEP = 2;
constexpr int LAST_LOADING_STEP = 26;
/// The longest text a slot takes, in characters.
constexpr std::size_t TEXT_LIMIT = 46;
constexpr float TWIPS_PER_PIXEL = 20.0f;
/// Multiplies the text's alpha by one and its colour channels by zero.
constexpr std::uint32_t KEEP_ALPHA_ONLY = 0xFF000000u;
constexpr std::uint32_t COLOUR_CHANNELS = 0x00FFFFFFu;

}  // namespace

FlashAnimManager& FlashAnimManager::GetInstance()
{
    static FlashAnimManager instance;
    return instance;
}

void FlashAnimManager::ScanForAnims(Folio* movie)
{
    if (m_movie != nullptr)
    {
        quire::log_error("FlashAnimManager: m_animFolioRoot == 0 does not hold\n");
    }
    m_movie = movie;
    if (movie == nullptr)
    {
        return;
    }
    // The found array is reused by the next search: copy it before searching again.
    const quire::array<quire::character*>& found =
        movie->FindCharacters(movie->GetFlashRoot(), "anim_", 0);
    std::vector<quire::character*> clips;
    for (int i = 0; i < found.size(); ++i)
    {
        clips.push_back(found[i]);
    }
    for (quire::character* clip : clips)
    {
        const quire::array<quire::character*>& texts = movie->FindCharacters(clip, "_text", 0);
        Template entry;
        entry[0].clip.RefreshCache(clip, movie, nullptr);
        entry[0].text.RefreshCache(texts.size() > 0 ? texts[0] : nullptr, movie, nullptr);
        m_templates.push_back(entry);
        m_styles[clip->get_name().c_str()] = static_cast<int>(m_templates.size()) - 1;
        clip->set_visible(false);
    }
}

void FlashAnimManager::ResetScanForAnims(Folio* movie)
{
    if (movie == nullptr || movie != m_movie)
    {
        return;
    }
    m_movie = nullptr;
    m_templates.clear();
    for (FlashAnimContext& slot : m_slots)
    {
        slot.flags = 0;
    }
}

int FlashAnimManager::GetStyleIdFromName(const char* name) const
{
    const auto found = name != nullptr ? m_styles.find(name) : m_styles.end();
    return found != m_styles.end() ? found->second : 0;
}

quire::character* FlashAnimManager::GetInstanceClip(int style, int instance) const
{
    if (style < 0 || style >= GetTemplateCount() || instance < 0 || instance >= INSTANCE_COUNT)
    {
        return nullptr;
    }
    return m_templates[static_cast<std::size_t>(style)][static_cast<std::size_t>(instance)]
        .clip.GetChar();
}

int FlashAnimManager::FindAnimInstance(int style)
{
    Template& copies = m_templates[static_cast<std::size_t>(style)];
    int index = INSTANCE_COUNT - 1;
    for (int i = 0; i < INSTANCE_COUNT - 1; ++i)
    {
        if (!copies[static_cast<std::size_t>(i)].inUse)
        {
            index = i;
            break;
        }
    }
    Instance& entry = copies[static_cast<std::size_t>(index)];
    quire::character* original = copies[0].clip.GetChar();
    auto* parent = original != nullptr
                       ? quire::cast_to<quire::sprite_instance>(original->get_parent())
                       : nullptr;
    if (entry.clip.GetChar() == nullptr && parent != nullptr)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "_clone_%d", index);
        quire::character* clone =
            original->clone_display_object(quire::qu_string(name), parent->get_highest_depth());
        entry.clip.RefreshCache(clone, m_movie, nullptr);
        entry.text.RefreshCache(clone != nullptr ? m_movie->Find("_text", clone) : nullptr, m_movie,
                                nullptr);
    }
    entry.inUse = true;
    return index;
}

FlashAnimContext* FlashAnimManager::PlayFlashAnim(int style, const ferrix::core::vector3df& world,
                                                  int startFrame, int flags)
{
    if (m_movie == nullptr || style < 0 || style >= GetTemplateCount())
    {
        return nullptr;
    }
    ferrix::core::position2d<int> screen;
    GetScreenPosFromWorldPos(world, screen);
    const int x =
        static_cast<int>(QuireUtils::GetInvPixelScaleX(m_movie) * static_cast<float>(screen.x));
    const int y =
        static_cast<int>(QuireUtils::GetInvPixelScaleY(m_movie) * static_cast<float>(screen.y));
    for (FlashAnimContext& slot : m_slots)
    {
        if ((slot.flags & FlashAnimContext::FLAG_ACTIVE) != 0)
        {
            continue;
        }
        slot.style = style;
        slot.instance = FindAnimInstance(style);
        slot.x = x;
        slot.y = y;
        slot.frame = startFrame;
        slot.elapsed = 0;
        slot.flags = static_cast<std::uint32_t>(flags) | FlashAnimContext::FLAG_ACTIVE;
        return &slot;
    }
    return nullptr;
}

void FlashAnimManager::ShowText(FlashAnimContext& slot, const char* text, int colour)
{
    slot.colour = static_cast<std::uint32_t>(colour);
    if (text != nullptr && std::strlen(text) <= TEXT_LIMIT)
    {
        std::snprintf(slot.text, sizeof(slot.text), "%s", text);
    }
    const Instance& entry =
        m_templates[static_cast<std::size_t>(slot.style)][static_cast<std::size_t>(slot.instance)];
    if (quire::character* field = entry.text.GetChar())
    {
        m_movie->FormatHTML(field, "%s", slot.text);
    }
}

FlashAnimContext* FlashAnimManager::PlayScrollingCombatText(int style,
                                                            const ferrix::core::vector3df& world,
                                                            const char* text, int colour)
{
    FlashAnimContext* slot =
        PlayFlashAnim(style, world, 0, static_cast<int>(FlashAnimContext::FLAG_RELEASE_AT_END));
    if (slot != nullptr)
    {
        ShowText(*slot, text, colour);
    }
    return slot;
}

FlashAnimContext* FlashAnimManager::PlayScrollingCombatValue(int style,
                                                             const ferrix::core::vector3df& world,
                                                             int value, int colour)
{
    char text[16] = {};
    if (value < VALUE_LIMIT)
    {
        std::snprintf(text, sizeof(text), "%d", value);
    }
    return PlayScrollingCombatText(style, world, value < VALUE_LIMIT ? text : nullptr, colour);
}

int FlashAnimManager::FrameDuration() const
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const bool loading = level != nullptr && level->m_loadStep >= FIRST_LOADING_STEP &&
                         level->m_loadStep <= LAST_LOADING_STEP;
    const quire::root* root = m_movie != nullptr ? m_movie->GetRoot() : nullptr;
    if (loading || root == nullptr || root->get_frame_rate() <= 0.0f)
    {
        return LOADING_FRAME_MS;
    }
    return static_cast<int>(1000.0f / root->get_frame_rate());
}

void FlashAnimManager::Update()
{
    const int duration = FrameDuration();
    const int dt = static_cast<int>(Singleton<Application>::s_inst.GetDt());
    for (FlashAnimContext& slot : m_slots)
    {
        if ((slot.flags & FlashAnimContext::FLAG_ACTIVE) == 0)
        {
            continue;
        }
        slot.elapsed += dt;
        while (slot.elapsed > duration)
        {
            slot.elapsed -= duration;
            ++slot.frame;
        }
        Instance& entry = m_templates[static_cast<std::size_t>(slot.style)]
                                     [static_cast<std::size_t>(slot.instance)];
        quire::character* clip = entry.clip.GetChar();
        const int frames = clip != nullptr ? clip->get_frame_count() : 0;
        if ((slot.flags & FlashAnimContext::FLAG_RELEASE_AT_END) != 0 && slot.frame >= frames)
        {
            slot.flags = 0;
            entry.inUse = false;
        }
    }
}

void FlashAnimManager::Draw()
{
    if (m_movie == nullptr)
    {
        return;
    }
    m_movie->SetTextBufferingEnabled(false);
    m_movie->BeginDisplay();
    for (const FlashAnimContext& slot : m_slots)
    {
        if ((slot.flags & FlashAnimContext::FLAG_ACTIVE) == 0)
        {
            continue;
        }
        const Instance& entry = m_templates[static_cast<std::size_t>(slot.style)]
                                           [static_cast<std::size_t>(slot.instance)];
        quire::character* clip = entry.clip.GetChar();
        if (clip == nullptr)
        {
            continue;
        }
        const float x0 =
            static_cast<float>(static_cast<int>(clip->get_matrix().m_[0][2] / TWIPS_PER_PIXEL));
        const float y0 =
            static_cast<float>(static_cast<int>(clip->get_matrix().m_[1][2] / TWIPS_PER_PIXEL));
        m_movie->SetPosition(clip, x0 + static_cast<float>(slot.x),
                             y0 + static_cast<float>(slot.y));
        m_movie->GotoFrame(clip, slot.frame, false);
        if (quire::character* field = entry.text.GetChar())
        {
            m_movie->SetColorTransform(field, KEEP_ALPHA_ONLY, slot.colour & COLOUR_CHANNELS);
        }
        clip->set_visible(true);
        clip->display();
        clip->set_visible(false);
        m_movie->SetPosition(clip, x0, y0);
    }
    m_movie->SetTextBufferingEnabled(true);
    m_movie->EndDisplay();
}
