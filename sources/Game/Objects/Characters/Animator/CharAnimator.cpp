#include "Game/Objects/Characters/Animator/CharAnimator.h"

#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/os/Printer.h"

// Design note. An animation is a template of steps; a step plays one clip or redirects to a
// deeper template (at most two levels below the one asked for). The clip controller only reports
// that a clip ended; the frame's Update then walks the template stack: the next step of a
// sequence, the next pass of a looping template, or the end of a level, in which case the level
// above moves on past its redirecting step. Every move is reported to the character as an event,
// and the states react to those events from inside the walk; a template they ask for meanwhile
// starts once the walk is over. The user count of the animation set is taken and given back in
// turn, so that the animator never holds it twice nor gives it back twice.

void CharAnimator::SetCharacter(Character* owner)
{
    ASSERT(owner != nullptr && "c");
    m_owner = owner;
}

void CharAnimator::Raise(int event, void* data)
{
    m_owner->RaiseEvent(event, data);
}

const Structs::AnimTpl* CharAnimator::CurrentTemplate() const
{
    return Arrays::RowAt<Arrays::AnimTable>(m_levels[m_depth].templateId);
}

// ---- Clip controller ----

void CharAnimator::ANIM_SetClipController(std::unique_ptr<CharClipController> controller)
{
    m_clips = std::move(controller);
    m_clipsGiven = m_clips != nullptr;
}

void CharAnimator::ANIM_AddSetToRenderObject()
{
    if (m_owner->GetVisualObject() == nullptr)
    {
        return;
    }
    if (!m_clipsGiven)
    {
        m_clips = CharClipController::Create(m_owner, FetchAnimSetId(), !m_owner->IsFaerie());
    }
    m_clips->SetCallbacks(&CharAnimator::__Callback, this, &CharAnimator::__CallbackEvent, this);
}

void CharAnimator::__Callback(ferrix::scene::ITimelineController*, void* animator)
{
    static_cast<CharAnimator*>(animator)->m_clipEnded = true;
}

void CharAnimator::__CallbackEvent(const ferrix::collada::STriggeredEvent& event, void* animator)
{
    auto* self = static_cast<CharAnimator*>(animator);
    self->m_eventDelayMs = event.Delay;
    self->Raise(EVENT_NAMED, const_cast<char*>(event.Name));
}

void CharAnimator::IncAnimSetUsers()
{
    if (!m_setInUse && m_clips)
    {
        m_setInUse = true;
        m_clips->AddAnimSetUsers(1);
    }
}

void CharAnimator::DecAnimSetUsers()
{
    if (m_setInUse && m_clips)
    {
        m_clips->AddAnimSetUsers(-1);
    }
    m_setInUse = false;
}

void CharAnimator::RequestAnimPurge()
{
    if (m_clips)
    {
        m_clips->PurgeAnimSet();
    }
}

// ---- Animation set ----

std::int32_t CharAnimator::FetchAnimSetId()
{
    if (m_animSetId == -1)
    {
        m_animSetId = m_owner->GetCharUniqueAnimSetId();
    }
    return m_animSetId;
}

void CharAnimator::ANIM_AddAnimDictToSet(std::int32_t clip)
{
    if (clip >= 0 && !m_setAttached)
    {
        Singleton<AnimSetManager>::s_inst.AddAnim(FetchAnimSetId(), clip);
    }
}

void CharAnimator::AddAnimTable(std::int32_t t, std::int32_t stance, bool stanceDependent,
                                std::uint32_t depth)
{
    if (t < 0 || (stance > 0 && !stanceDependent))
    {
        return;
    }
    const Structs::AnimTpl* tpl = Arrays::RowAt<Arrays::AnimTable>(t + stance);
    if (tpl == nullptr)
    {
        return;
    }
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    for (std::uint32_t i = 0; i < tpl->StepsSize; ++i)
    {
        const Structs::AnimStep& step = tpl->Steps[i];
        if (step.Redir == 1)
        {
            // Only as deep as the template stack plays, so that a redirect cycle ends.
            if (depth < MAX_DEPTH)
            {
                AddAnimTable(step.Anim, 0, false, depth + 1);
            }
            continue;
        }
        ANIM_AddAnimDictToSet(step.Anim);
        if (sounds != nullptr && step.Sound >= 0)
        {
            sounds->LoadSound(step.Sound);
        }
        if (step.FX >= 0)
        {
            Singleton<VisualFXManager>::s_inst.RegisterFXSetToLoad(step.FX);
        }
    }
}

void CharAnimator::SetAnimationSet()
{
    m_animSetId = m_owner->GetCharUniqueAnimSetId();
    AnimSetManager& sets = Singleton<AnimSetManager>::s_inst;
    if (sets.Exists(m_animSetId))
    {
        return;
    }
    const Structs::CharAnim* row = m_owner->GetCharAnimTable();
    if (row == nullptr)
    {
        return;
    }
    const Structs::AnimTpl* pose = Arrays::RowAt<Arrays::AnimTable>(row->Template);
    ASSERT((pose == nullptr || pose->StepsSize == 1) && "anim.StepsSize == 1");
    if (pose != nullptr && pose->StepsSize >= 1 && pose->Steps[0].Redir != 1)
    {
        sets.AddTemplateAnim(m_animSetId, pose->Steps[0].Anim);
    }
    for (const std::int32_t once : {row->Limbus, row->PreSpawn, row->Spawn, row->MenuIdle})
    {
        AddAnimTable(once, 0, false, 0);
    }
    const std::int32_t stances = m_owner->IsPlayer() ? 5 : 1;
    for (std::int32_t k = 0; k < stances; ++k)
    {
        for (const std::int32_t dependent : {row->Idle, row->Walk, row->Attack, row->AttackStatic})
        {
            AddAnimTable(dependent, k, true, 0);
        }
        for (const std::int32_t t : {row->Run,         row->Scared,           row->Stunned,
                                     row->KnockedBack, row->GreatKnockedBack, row->Injured,
                                     row->Blocking,    row->Dodging,          row->Died,
                                     row->Despawn,     row->DeadlyGreatKB,    row->DespawnGreatKB,
                                     row->Revived,     row->Reviving,         row->Walk180,
                                     row->Run180,      row->IdleFromOOC,      row->IdleOOC,
                                     row->IdleSneak,   row->IdleToOOC,        row->WalkSneak,
                                     row->RunSneak,    row->LiftIdle,         row->LiftMove})
        {
            AddAnimTable(t, k, false, 0);
        }
        for (std::uint32_t i = 0; i < row->InteractSize; ++i)
        {
            AddAnimTable(row->Interact[i], k, false, 0);
        }
        for (std::uint32_t i = 0; i < row->SpellsSize; ++i)
        {
            AddAnimTable(row->Spells[i], k, false, 0);
        }
    }
}

// ---- Playing ----

void CharAnimator::ANIM_Set(std::int32_t templateId)
{
    if (m_clipEnded)
    {
        m_requestedTemplate = templateId;
        return;
    }
    m_speed = 1.0f;
    _SetAnim(templateId, 0);
}

void CharAnimator::_SetAnim(std::int32_t templateId, std::uint32_t depth)
{
    const Structs::AnimTpl* tpl = Arrays::RowAt<Arrays::AnimTable>(templateId);
    if (tpl == nullptr || depth > MAX_DEPTH)
    {
        return;
    }
    m_depth = depth;
    m_levels[depth] = Level{templateId, tpl->Loop, 0};
    Raise(EVENT_TEMPLATE);
    std::uint32_t first = 0;
    if (tpl->Type == TYPE_RANDOM)
    {
        const std::uint32_t r = Random::Draw(false);
        first = tpl->StepsSize != 0 ? r % tpl->StepsSize : 0;
    }
    _SetAnimStep(first);
}

void CharAnimator::_SetAnimStep(std::uint32_t step)
{
    const Structs::AnimTpl* tpl = CurrentTemplate();
    if (tpl == nullptr || step >= tpl->StepsSize)
    {
        return;
    }
    m_levels[m_depth].step = step;
    Raise(EVENT_STEP);
    const Structs::AnimStep& s = tpl->Steps[step];
    if (s.Redir == 1)
    {
        _SetAnim(s.Anim, m_depth + 1);
        return;
    }
    PlayCameraShake(s);
    PlaySoundAndEffect(s);
    m_stepSpeed = s.Speed;
    const bool visual = m_owner->GetVisualObject() != nullptr;
    if (visual && s.Anim != -1)
    {
        m_finished = false;
        if (!m_setAttached)
        {
            (void)FetchAnimSetId();
            m_setAttached = true;
            ANIM_AddSetToRenderObject();
        }
        if (m_clips)
        {
            m_clips->SetNextClip(s.MoveGO, m_clipEnded || m_endRequested ? 0 : s.BlendOut);
            m_clips->PlayClip(s.Anim, false, 0, 0);
            m_clips->SetScale(m_speed * m_stepSpeed, 0);
        }
        return;
    }
    m_depth = 0;
    if (visual)
    {
        ANIM_Stop();
    }
}

void CharAnimator::PlayCameraShake(const Structs::AnimStep& step)
{
    if (step.Cam == -1 && step.RandomCamSize == 0)
    {
        return;
    }
    CameraLevel* camera = CameraLevel::ShakeableBy(m_owner);
    if (camera == nullptr)
    {
        return;
    }
    std::int32_t animation = step.Cam;
    if (animation == -1)
    {
        animation = step.RandomCam[Random::Draw(false) % step.RandomCamSize];
    }
    camera->PlayAnim(animation, 0, true);
}

void CharAnimator::PlaySoundAndEffect(const Structs::AnimStep& step)
{
    // A weapon swing sounds and shows the wielded weapons first (main hand, then off hand),
    // each of the two chosen on its own; the step's own sound and effect fill what they lack.
    std::int32_t sound = -1;
    std::int32_t effect = -1;
    if (step.Swoosh)
    {
        for (const int slot : {ItemInventory::SLOT_MAIN_HAND, ItemInventory::SLOT_OFF_HAND})
        {
            const ItemInstance* weapon = m_owner->GetEquippedItem(slot);
            if (weapon != nullptr)
            {
                sound = sound >= 0 ? sound : weapon->GetItem().SwooshSoundFX;
                effect = effect >= 0 ? effect : weapon->GetItem().SwooshFX;
            }
        }
    }
    sound = sound >= 0 ? sound : step.Sound;
    effect = effect >= 0 ? effect : step.FX;
    const Point3D<float> position = m_owner->GetTargetPosition();
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (sound >= 0 && sounds != nullptr)
    {
        (void)sounds->Play3D(sound, position.toVector(), false, 1, -1.0f, -1.0f);
    }
    if (effect >= 0)
    {
        Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(
            effect, position, step.AnchorFX ? m_owner : nullptr, nullptr);
    }
}

void CharAnimator::ANIM_Swap(std::int32_t newTemplate, std::int32_t oldTemplate)
{
    if (newTemplate == -1)
    {
        return;
    }
    if (oldTemplate == -1 || m_levels[0].templateId == oldTemplate)
    {
        // Rewritten in place: the steps, loops and clip go on from the new templates. Every
        // depth is checked before any changes, so a template that does not fit leaves the
        // animation as it was.
        std::array<std::int32_t, MAX_DEPTH + 1> replacements{};
        std::int32_t replacement = newTemplate;
        for (std::uint32_t d = 0; d <= m_depth; ++d)
        {
            const Structs::AnimTpl* next = Arrays::RowAt<Arrays::AnimTable>(replacement);
            const Structs::AnimTpl* now = Arrays::RowAt<Arrays::AnimTable>(m_levels[d].templateId);
            if (next == nullptr || now == nullptr || next->Loop != now->Loop ||
                next->StepsSize != now->StepsSize || m_levels[d].step >= next->StepsSize ||
                (d < m_depth && next->Steps[m_levels[d].step].Redir != 1))
            {
                ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                          "animation template %d does not match the playing "
                                          "template %d at depth %u; not swapped",
                                          replacement, m_levels[d].templateId, d);
                return;
            }
            replacements[d] = replacement;
            if (d < m_depth)
            {
                replacement = next->Steps[m_levels[d].step].Anim;
            }
        }
        for (std::uint32_t d = 0; d <= m_depth; ++d)
        {
            m_levels[d].templateId = replacements[d];
        }
        return;
    }
    if (m_levels[0].templateId == newTemplate && !m_finished)
    {
        return;
    }
    if (m_clipEnded)
    {
        m_requestedTemplate = newTemplate;
        return;
    }
    _SetAnim(newTemplate, 0);
}

void CharAnimator::ANIM_Stop()
{
    m_depth = 0;
    if (m_owner->GetVisualObject() != nullptr && m_clips)
    {
        m_clips->StopClip(true, 0);
    }
    if (!m_finished)
    {
        m_finished = true;
        Raise(EVENT_END);
    }
}

void CharAnimator::ANIM_StopLoop(bool endNow)
{
    if (m_finished)
    {
        return;
    }
    m_levels[m_depth].loopsLeft = 0;
    m_endRequested = m_endRequested || endNow;
}

void CharAnimator::ANIM_SetSpeed(float speed)
{
    m_speed = speed;
    if (m_owner->GetVisualObject() != nullptr && m_clips)
    {
        m_clips->SetScale(m_speed * m_stepSpeed, 0);
    }
}

std::int32_t CharAnimator::ANIM_GetStepIndex() const
{
    return m_finished ? -1 : static_cast<std::int32_t>(m_levels[m_depth].step);
}

std::int32_t CharAnimator::ANIM_GetPlayingClip() const
{
    const Structs::AnimTpl* tpl = CurrentTemplate();
    const std::uint32_t step = m_levels[m_depth].step;
    if (m_finished || tpl == nullptr || step >= tpl->StepsSize || tpl->Steps[step].Redir == 1)
    {
        return -1;
    }
    return tpl->Steps[step].Anim;
}

std::uint32_t CharAnimator::ANIM_GetStepCount() const
{
    const Structs::AnimTpl* tpl = CurrentTemplate();
    return m_finished || tpl == nullptr ? 0 : tpl->StepsSize;
}

void CharAnimator::ANIM_SetStep(std::uint32_t step)
{
    if (!m_finished)
    {
        m_levels[m_depth].step = step;
    }
}

void CharAnimator::ANIM_SkipNextStep()
{
    if (!m_finished)
    {
        ++m_levels[m_depth].step;
    }
}

// ---- Frame ----

void CharAnimator::Update()
{
    const ProfilingScope scope("CharAnimator::Update");
    if ((m_owner->SM_GetCurrentStateFlags() & CharStateMachine::FLAG_ANIMATES) == 0)
    {
        DecAnimSetUsers();
        return;
    }
    IncAnimSetUsers();
    if (m_endRequested)
    {
        m_endRequested = false;
        m_clipEnded = true;
    }
    if (m_clipEnded)
    {
        Advance();
        m_clipEnded = false;
    }
    if (m_requestedTemplate != -1)
    {
        const std::int32_t requested = m_requestedTemplate;
        m_requestedTemplate = -1;
        if (!m_clipEnded)
        {
            m_speed = 1.0f;
            _SetAnim(requested, 0);
        }
    }
}

void CharAnimator::Advance()
{
    for (;;)
    {
        const std::uint32_t depth = m_depth;
        Level& level = m_levels[depth];
        const std::int32_t templateId = level.templateId;
        const Structs::AnimTpl* tpl = Arrays::RowAt<Arrays::AnimTable>(templateId);
        if (tpl == nullptr)
        {
            return;
        }
        Raise(EVENT_STEP_END);
        const bool sequence = tpl->Type == TYPE_SEQUENCE;
        if (!sequence || level.step + 1 >= tpl->StepsSize)
        {
            Raise(EVENT_SEQUENCE);
        }
        // A handler of the section's end may stop the animation: then it does not go on.
        if (sequence && ++level.step < tpl->StepsSize)
        {
            Raise(EVENT_SECTION);
            if (!m_finished)
            {
                _SetAnimStep(level.step);
            }
            return;
        }
        if (level.loopsLeft != 0)
        {
            const std::int32_t left = level.loopsLeft > 0 ? level.loopsLeft - 1 : -1;
            level.loopsLeft = left;
            Raise(EVENT_SECTION);
            if (m_requestedTemplate == -1 && !m_finished)
            {
                _SetAnim(templateId, depth);
                m_levels[depth].loopsLeft = left;
            }
            return;
        }
        if (depth > 0)
        {
            // The redirecting step of the level above has ended: that level moves on.
            m_depth = depth - 1;
            continue;
        }
        if (!m_finished)
        {
            m_finished = true;
            Raise(EVENT_END);
        }
        return;
    }
}
