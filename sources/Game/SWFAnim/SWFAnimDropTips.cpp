#include "Game/SWFAnim/SWFAnimDropTips.h"

#include "Game/Menus/MenuManager.h"
#include "Game/Objects/GameObject.h"
#include "Game/SWFAnim/SWFAnim.h"
#include "Game/SWFAnim/SWFAnimTooltip.h"

#include "folio/Folio.h"

#include <algorithm>

namespace
{

/// The text field of the tooltip clip.
constexpr const char* TEXT_FIELD = "_text";
/// The colour transform's addition: none.
constexpr std::uint32_t NO_ADDITION = 0;

/// Whether the HUD movie holds the tooltip clip (else a tooltip cannot be had).
bool HudHasToolTip()
{
    MenuManager* menus = MenuManager::GetInstance();
    Folio* hud = menus != nullptr && menus->HasHUD() ? menus->GetHUDRoot() : nullptr;
    return hud != nullptr && hud->Find(SWFAnimToolTip::CLIP) != nullptr;
}

Point3D<float> Above(const GameObject& drop)
{
    Point3D<float> at = drop.GetPosition();
    at.z += SWFAnimDropTips::RAISE;
    return at;
}

}  // namespace

SWFAnimDropTips& SWFAnimDropTips::GetInstance()
{
    static SWFAnimDropTips instance;
    return instance;
}

SWFAnimDropTips::Tip* SWFAnimDropTips::Find(const GameObject& drop)
{
    const ObjectHandle handle = drop.GetHandle();
    auto found = std::find_if(m_tips.begin(), m_tips.end(),
                              [&handle](const Tip& tip) { return tip.drop == handle; });
    return found != m_tips.end() ? &*found : nullptr;
}

void SWFAnimDropTips::Show(const GameObject& drop, const std::string& text, std::uint32_t colour)
{
    Tip* shown = Find(drop);
    if (shown == nullptr)
    {
        if (!HudHasToolTip())
        {
            return;
        }
        m_tips.push_back(Tip{drop.GetHandle(), std::make_unique<SWFAnimToolTip>()});
        shown = &m_tips.back();
    }
    SWFAnimToolTip& tip = *shown->tip;
    tip.FadeIn();
    if (SWFAnim* anim = tip.GetAnim())
    {
        anim->BindText(TEXT_FIELD);
        anim->SetText(text.c_str());
        anim->SetTextColor(NO_ADDITION, colour);
        anim->SetPosition3D(Above(drop));
    }
    tip.FadeOut(SHOWN_MS);
}

void SWFAnimDropTips::Forget(const GameObject& drop)
{
    const ObjectHandle handle = drop.GetHandle();
    std::erase_if(m_tips, [&handle](const Tip& shown) { return shown.drop == handle; });
}

void SWFAnimDropTips::Update()
{
    // A drop taken or gone takes its name with it; a name that has faded out gives its clip back.
    std::erase_if(m_tips,
                  [](const Tip& shown)
                  {
                      const auto* drop = static_cast<const GameObject*>(shown.drop);
                      return drop == nullptr || !drop->IsVisible() ||
                             shown.tip->GetState() == SWFAnimToolTip::HIDDEN;
                  });
    for (Tip& shown : m_tips)
    {
        if (SWFAnim* anim = shown.tip->GetAnim())
        {
            anim->SetPosition3D(Above(*static_cast<const GameObject*>(shown.drop)));
        }
        shown.tip->Update();
    }
}

void SWFAnimDropTips::Flush()
{
    m_tips.clear();
}
