#include "Game/SWFAnim/SWFAnimTooltip.h"

#include "Core/Application/Application.h"
#include "Game/SWFAnim/SWFAnim.h"
#include "Game/SWFAnim/SWFAnimManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

SWFAnimToolTip::SWFAnimToolTip() : m_anim(Singleton<SWFAnimManager>::s_inst.GrabAnim(CLIP))
{
    ASSERT(m_anim != nullptr && "m_swfAnim != 0");
}

SWFAnimToolTip::~SWFAnimToolTip()
{
    Singleton<SWFAnimManager>::s_inst.DropAnim(m_anim);
    m_anim = nullptr;
}

void SWFAnimToolTip::FadeIn()
{
    if (m_state == HIDDEN || m_state == FADING_OUT)
    {
        if (m_anim == nullptr)
        {
            m_anim = Singleton<SWFAnimManager>::s_inst.GrabAnim(CLIP);
        }
        m_state = FADING_IN;
        if (m_anim != nullptr)
        {
            (void)m_anim->PlayAnim("fade_in");
            m_anim->SetVisible(true);
        }
    }
    m_delayMs = 0;
}

void SWFAnimToolTip::FadeOut(int delayMs)
{
    if ((m_state != FADING_IN && m_state != SHOWN) || m_delayMs > 0)
    {
        return;
    }
    m_delayMs = delayMs;
    if (delayMs < 0)
    {
        m_state = FADING_OUT;
        if (m_anim != nullptr)
        {
            (void)m_anim->PlayAnim("fade_out");
        }
    }
}

void SWFAnimToolTip::Update()
{
    switch (m_state)
    {
        case HIDDEN:
            if (m_anim != nullptr)
            {
                Singleton<SWFAnimManager>::s_inst.DropAnim(m_anim);
                m_anim = nullptr;
            }
            break;
        case FADING_IN:
            if (m_anim == nullptr || !m_anim->IsAnimPlaying())
            {
                m_state = SHOWN;
                if (m_anim != nullptr)
                {
                    (void)m_anim->PlayAnim("show");
                }
            }
            break;
        case SHOWN:
            if (m_delayMs > 0)
            {
                m_delayMs -= static_cast<int>(Singleton<Application>::s_inst.GetDt());
                if (m_delayMs <= 0)
                {
                    m_state = FADING_OUT;
                    if (m_anim != nullptr)
                    {
                        (void)m_anim->PlayAnim("fade_out");
                    }
                }
            }
            break;
        case FADING_OUT:
            if (m_anim == nullptr || !m_anim->IsAnimPlaying())
            {
                m_state = HIDDEN;
            }
            break;
    }
}

bool SWFAnimToolTip::IsVisible() const
{
    return m_state != HIDDEN && m_anim != nullptr && m_anim->IsVisible();
}
