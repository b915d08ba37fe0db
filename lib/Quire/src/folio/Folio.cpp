// Menu states of a movie: the stack of shown states, the animations and input focus that move
// with push, switch and pop, and the routing of input events and fscommands to the states.
#include "folio/Folio.h"

#include "quire/log.h"
#include "quire/sprite_instance.h"

#include <cassert>
#include <cstdio>
#include <cstring>

// ---- State ----

Folio::State::State(const char* name)
{
    std::snprintf(m_name, sizeof(m_name), "%s", name != nullptr ? name : "");
}

void Folio::State::Update(int)
{
    Update();
}

void Folio::State::UpdateBackground(int)
{
    UpdateBackground();
}

void Folio::State::OnEvent(Vellum::Event&) {}

void Folio::State::OnFSCommand(const char*, const char*) {}

bool Folio::State::CanHandleEvent(Vellum::Event&)
{
    return true;
}

// ---- Registration and lookup ----

Folio::Folio()
{
    SetEventListener(this);
}

Folio::~Folio()
{
    m_stack.resize(0);
    m_states.resize(0);
}

bool Folio::RegisterState(State* state, const char* clipName)
{
    assert(state != nullptr);
    if (state == nullptr)
    {
        return false;
    }
    if (clipName == nullptr)
    {
        clipName = state->m_name;
    }
    quire::character* clip = Find(clipName);
    if (clip == nullptr)
    {
        quire::log_error("error: menu state '%s': the movie '%s' has no clip '%.64s'\n",
                         state->m_name, GetFileName().c_str(), clipName);
        return false;
    }
    state->m_owner = this;
    m_states.push_back(state);
    state->m_character = clip;
    clip->set_visible(false);
    state->Create();
    return true;
}

Folio::State* Folio::GetState(const char* name) const
{
    for (int i = 0; name != nullptr && i < m_states.size(); ++i)
    {
        if (std::strcmp(m_states[i]->m_name, name) == 0)
        {
            return m_states[i];
        }
    }
    return nullptr;
}

Folio::State* Folio::GetCurrentState() const
{
    return m_stack.empty() ? nullptr : m_stack[m_stack.size() - 1];
}

bool Folio::IsStateInStack(const State* state) const
{
    for (int i = 0; i < m_stack.size(); ++i)
    {
        if (m_stack[i] == state)
        {
            return true;
        }
    }
    return false;
}

Folio::State* Folio::GetStateHandler(quire::character* target) const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
    {
        const quire::character* clip = m_stack[i]->GetCharacter();
        for (quire::character* level = target; level != nullptr; level = level->get_parent())
        {
            if (level == clip)
            {
                return m_stack[i];
            }
        }
    }
    return GetCurrentState();
}

// ---- Push, switch and pop ----

void Folio::EnableCovered(quire::character* clip, bool enabled)
{
    if (!HasFlag(INPUT_DISABLE_COVERED))
    {
        return;
    }
    if (auto* movieClip = quire::cast_to<quire::sprite_instance>(clip))
    {
        movieClip->set_enabled(enabled);
    }
}

bool Folio::PushMenu(const char* name)
{
    return SetMenu(name, true);
}

bool Folio::SwitchMenu(const char* name)
{
    return SetMenu(name, false);
}

bool Folio::SetMenu(const char* name, bool push)
{
    State* next = GetState(name);
    if (next == nullptr || next->GetCharacter() == nullptr)
    {
        quire::log_error("error: menu state '%.64s' is %s\n", name != nullptr ? name : "(null)",
                         next == nullptr ? "not registered" : "without its clip");
        return false;
    }
    quire::character* nextClip = next->GetCharacter();
    const bool animate = !HasFlag(INPUT_NO_ANIMATIONS);
    if (State* current = GetCurrentState())
    {
        quire::character* clip = current->GetCharacter();
        current->LostFocus();
        if (!push)
        {
            current->Hide();
        }
        if (animate)
        {
            if (!push)
            {
                if (PlayAnim(clip, "hide"))
                {
                    current->m_status = State::STATUS_HIDING;
                }
            }
            else if (PlayAnim(clip, "focus_out"))
            {
                current->m_status = State::STATUS_COVERED;
            }
            else if (PlayAnim(clip, "hide"))
            {
                current->m_status = State::STATUS_HIDING;
            }
        }
        current->m_lastFocus = GetController(0).focus.get();
        if (quire::cast_to<quire::sprite_instance>(nextClip) != nullptr)
        {
            EnableCovered(clip, false);
        }
        if (!push)
        {
            m_stack.pop_back();
        }
    }
    m_stack.push_back(next);
    nextClip->set_visible(true);
    EnableCovered(nextClip, true);
    SetContext(nextClip);
    if (animate)
    {
        (void)PlayAnim(nextClip, "show");
    }
    if (HasFlag(INPUT_STICKY_FOCUS))
    {
        SetFocusDefault();
    }
    next->Show();
    next->GotFocus();
    next->m_status = State::STATUS_SHOWN;
    return true;
}

bool Folio::PopMenu()
{
    assert(!m_stack.empty());
    if (m_stack.empty())
    {
        quire::log_error("error: PopMenu of '%s' on an empty menu stack\n", GetFileName().c_str());
        return false;
    }
    const bool animate = !HasFlag(INPUT_NO_ANIMATIONS);
    State* top = m_stack.back();
    top->LostFocus();
    top->Hide();
    if (animate)
    {
        (void)PlayAnim(top->GetCharacter(), "hide");
    }
    top->m_status = State::STATUS_HIDING;
    EnableCovered(top->GetCharacter(), false);
    SetContext(GetFlashRoot());
    m_stack.pop_back();
    if (m_stack.empty())
    {
        return true;
    }
    State* revealed = m_stack.back();
    quire::character* clip = revealed->GetCharacter();
    if (clip != nullptr)
    {
        clip->set_visible(true);
        EnableCovered(clip, true);
        SetContext(clip);
        if (animate && !PlayAnim(clip, "focus_in"))
        {
            (void)PlayAnim(clip, "show");
        }
    }
    if (HasFlag(INPUT_STICKY_FOCUS))
    {
        if (quire::character* lastFocus = revealed->m_lastFocus.get())
        {
            ResetFocus(0);
            SetFocus(lastFocus, 0);
        }
    }
    revealed->GotFocus();
    revealed->m_status = State::STATUS_SHOWN_AGAIN;
    return true;
}

void Folio::PopAll()
{
    while (!m_stack.empty())
    {
        State* top = m_stack.back();
        top->Hide();
        top->m_status = State::STATUS_HIDING;
        m_stack.pop_back();
    }
    SetContext(GetFlashRoot());
}

int Folio::RemoveFromStack(const State* state)
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
    {
        if (m_stack[i] == state)
        {
            for (int j = i + 1; j < m_stack.size(); ++j)
            {
                m_stack[j - 1] = m_stack[j];
            }
            m_stack.pop_back();
            return i;
        }
    }
    return -1;
}

void Folio::SetFocusDefault()
{
    const quire::array<quire::character*>& buttons =
        FindCharacters(GetContext(), "btn", FIND_VISIBLE_ONLY | FIND_ENABLED_ONLY);
    if (buttons.empty())
    {
        ResetFocus(0);
    }
    else
    {
        SetFocus(buttons[0], 0);
    }
}

// ---- Routing ----

void Folio::OnEvent(Vellum::Event& event)
{
    if (State* handler = GetStateHandler(event.character))
    {
        handler->OnEvent(event);
    }
}

void Folio::OnFSCommand(const char* command, const char* args)
{
    if (State* top = GetCurrentState())
    {
        top->OnFSCommand(command, args);
    }
}

bool Folio::CanHandleEvent(Vellum::Event& event)
{
    State* handler = GetStateHandler(event.character);
    return handler == nullptr || handler->CanHandleEvent(event);
}

// ---- Frame ----

void Folio::Update(int elapsedMs, bool catchUp)
{
    Vellum::Update(elapsedMs, catchUp);
    if (!m_stack.empty())
    {
        m_stack.back()->Update(elapsedMs);
    }
    // A background update may pop menus, so the stack size is checked on every step.
    for (int i = m_stack.size() - 2; i >= 0; --i)
    {
        if (i >= m_stack.size() - 1)
        {
            continue;
        }
        quire::character* clip = m_stack[i]->GetCharacter();
        if (clip != nullptr && clip->get_visible())
        {
            m_stack[i]->UpdateBackground(elapsedMs);
        }
    }
    bool clickPending = false;
    for (int controller = 0; controller < CONTROLLER_COUNT; ++controller)
    {
        clickPending = clickPending || GetController(controller).pendingClick;
    }
    for (int i = 0; i < m_states.size() && !clickPending; ++i)
    {
        quire::character* clip = m_states[i]->GetCharacter();
        if (m_states[i]->m_status == State::STATUS_HIDING && clip != nullptr &&
            clip->get_play_state() == quire::character::STOP && clip->get_visible())
        {
            clip->set_visible(false);
        }
    }
}

void Folio::Unload()
{
    Vellum::Unload();
    m_states.resize(0);
    m_stack.resize(0);
}
