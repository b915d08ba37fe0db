#include "Game/SWFAnim/SWFAnim.h"

#include "Data/Collada/irrutils.h"
#include "Game/Menus/QuireUtils.h"

#include "folio/Folio.h"

SWFAnim::SWFAnim(Folio* movie, quire::character* clip) : m_movie(movie)
{
    m_clip.RefreshCache(clip, movie, nullptr);
}

void SWFAnim::BindText(const char* name)
{
    quire::character* clip = m_clip.GetChar();
    if (m_text.GetChar() == nullptr && clip != nullptr && m_movie != nullptr && name != nullptr)
    {
        m_text.RefreshCache(m_movie->Find(name, clip), m_movie, nullptr);
    }
}

void SWFAnim::SetText(const char* text)
{
    if (quire::character* field = m_text.GetChar(); field != nullptr && m_movie != nullptr)
    {
        m_movie->FormatHTML(field, "%s", text != nullptr ? text : "");
    }
}

void SWFAnim::SetTextColor(std::uint32_t add, std::uint32_t multiply)
{
    if (quire::character* field = m_text.GetChar(); field != nullptr && m_movie != nullptr)
    {
        m_movie->SetColorTransform(field, multiply, add);
    }
}

void SWFAnim::SetVisible(bool visible)
{
    if (quire::character* clip = m_clip.GetChar())
    {
        clip->set_visible(visible);
    }
}

bool SWFAnim::IsVisible() const
{
    const quire::character* clip = m_clip.GetChar();
    return clip != nullptr && clip->get_visible();
}

bool SWFAnim::IsAnimPlaying() const
{
    quire::character* clip = m_clip.GetChar();
    return clip != nullptr && clip->get_play_state() != quire::character::STOP;
}

bool SWFAnim::PlayAnim(const char* label)
{
    quire::character* clip = m_clip.GetChar();
    if (clip == nullptr || m_movie == nullptr || !m_movie->PlayAnim(clip, label, 0))
    {
        return false;
    }
    clip->set_play_state(quire::character::PLAY);
    return true;
}

void SWFAnim::SetPosition3D(const Point3D<float>& world)
{
    quire::character* clip = m_clip.GetChar();
    if (clip == nullptr || m_movie == nullptr)
    {
        return;
    }
    ferrix::core::position2d<int> screen;
    GetScreenPosFromWorldPos(world.toVector(), screen);
    const int x =
        static_cast<int>(QuireUtils::GetInvPixelScaleX(m_movie) * static_cast<float>(screen.x));
    const int y =
        static_cast<int>(QuireUtils::GetInvPixelScaleY(m_movie) * static_cast<float>(screen.y));
    m_movie->SetPosition(clip, static_cast<float>(x), static_cast<float>(y));
}
