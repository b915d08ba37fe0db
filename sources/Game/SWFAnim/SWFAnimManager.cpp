#include "Game/SWFAnim/SWFAnimManager.h"

#include "Game/Menus/MenuManager.h"
#include "Game/SWFAnim/SWFAnim.h"
#include "Utils/Assert.h"

#include "folio/Folio.h"
#include "quire/sprite_instance.h"

#include <cstdio>

namespace
{

/// Copies of a clip are named after it with a two-digit ending, "_01" for the first copy.
constexpr int COPY_DIGITS_LIMIT = 100;

}  // namespace

SWFAnimManager::~SWFAnimManager()
{
    FlushAll();
}

SWFAnimManager::Bank* SWFAnimManager::LiveBank(const std::string& name)
{
    const auto found = m_banks.find(name);
    if (found == m_banks.end())
    {
        return nullptr;
    }
    if (found->second.empty() || found->second.front()->GetClip() == nullptr)
    {
        for (std::unique_ptr<SWFAnim>& anim : found->second)
        {
            m_retired.push_back(std::move(anim));
        }
        m_banks.erase(found);
        return nullptr;
    }
    return &found->second;
}

SWFAnim* SWFAnimManager::ExtendBank(const char* name, Folio* movie, int count)
{
    if (count < 1 || name == nullptr || movie == nullptr)
    {
        return nullptr;
    }
    SWFAnim* first = nullptr;
    Bank* bank = LiveBank(name);
    if (bank == nullptr)
    {
        quire::character* clip = movie->Find(name, movie->GetFlashRoot());
        ASSERT(clip != nullptr && "false");
        if (clip == nullptr)
        {
            return nullptr;
        }
        bank = &m_banks[name];
        bank->push_back(std::make_unique<SWFAnim>(movie, clip));
        first = bank->back().get();
    }
    quire::character* model = bank->back()->GetClip();
    auto* parent =
        model != nullptr ? quire::cast_to<quire::sprite_instance>(model->get_parent()) : nullptr;
    for (int n = static_cast<int>(bank->size()); n < count && n < COPY_DIGITS_LIMIT; ++n)
    {
        char copyName[96];
        std::snprintf(copyName, sizeof copyName, "%s_%c%c", name, '0' + n / 10, '0' + n % 10);
        quire::character* copy = parent != nullptr
                                     ? model->clone_display_object(quire::qu_string(copyName),
                                                                   parent->get_highest_depth())
                                     : nullptr;
        ASSERT(copy != nullptr && "ch != 0");
        if (copy == nullptr)
        {
            break;
        }
        copy->set_visible(false);
        bank->push_back(std::make_unique<SWFAnim>(movie, copy));
        first = first != nullptr ? first : bank->back().get();
    }
    return first;
}

SWFAnim* SWFAnimManager::GrabAnim(const char* name, Folio* movie, int grow)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (LiveBank(name) == nullptr && grow > 0)
    {
        (void)ExtendBank(name, movie, grow);
    }
    SWFAnim* anim = nullptr;
    if (Bank* bank = LiveBank(name))
    {
        for (const std::unique_ptr<SWFAnim>& candidate : *bank)
        {
            if (candidate->m_free)
            {
                anim = candidate.get();
                break;
            }
        }
        if (anim == nullptr && grow > 0)
        {
            anim = ExtendBank(name, movie, static_cast<int>(bank->size()) + grow);
        }
    }
    if (anim != nullptr)
    {
        anim->m_free = false;
    }
    return anim;
}

SWFAnim* SWFAnimManager::GrabAnim(const char* name)
{
    MenuManager* menus = MenuManager::GetInstance();
    return GrabAnim(name, menus != nullptr ? menus->GetHUDRoot() : nullptr, 1);
}

void SWFAnimManager::DropAnim(SWFAnim* anim)
{
    if (anim != nullptr)
    {
        anim->SetVisible(false);
        anim->m_free = true;
    }
}

void SWFAnimManager::FlushAll()
{
    m_banks.clear();
    m_retired.clear();
}

const SWFAnimManager::Bank* SWFAnimManager::FindBank(const char* name) const
{
    const auto found = name != nullptr ? m_banks.find(name) : m_banks.end();
    return found != m_banks.end() ? &found->second : nullptr;
}
