#pragma once

#include "folio/Vellum.h"
#include "quire/array.h"
#include "quire/ref_counted.h"

/// A movie holding several menus, each one a movie clip represented by a State the game derives
/// from. A stack of shown states: the top one has the focus and receives input events and
/// fscommands, those below stay on screen and get background updates. Folio is its own event
/// listener unless SetEventListener replaces it. Main thread only.
class Folio : public Vellum, public Vellum::EventListener
{
public:
    /// One menu. Owned by the game; the Folio only points to it.
    class State
    {
    public:
        enum Status
        {
            STATUS_REGISTERED = 0,
            STATUS_SHOWN = 1,
            STATUS_HIDING = 2,       ///< made invisible once its clip stops
            STATUS_SHOWN_AGAIN = 3,  ///< top again after the state above was popped
            STATUS_COVERED = 4       ///< below a pushed state, "focus_out" played
        };
        static constexpr int NAME_SIZE = 64;

        /// name (cut to 63 characters) is also the default clip name.
        explicit State(const char* name);
        virtual ~State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        virtual void Create() {}
        virtual void Show() {}
        virtual void Hide() {}
        virtual void GotFocus() {}
        virtual void LostFocus() {}
        virtual void Update() {}
        virtual void Update(int elapsedMs);
        virtual void UpdateBackground() {}
        virtual void UpdateBackground(int elapsedMs);
        virtual void OnEvent(Vellum::Event& event);
        virtual void OnFSCommand(const char* command, const char* args);
        virtual bool CanHandleEvent(Vellum::Event& event);

        const char* GetName() const { return m_name; }
        /// Not owned; null before registration.
        Folio* GetOwner() const { return m_owner; }
        /// The menu's clip, null once it is gone; not owned.
        quire::character* GetCharacter() const { return m_character.get(); }
        int GetStatus() const { return m_status; }
        /// For a stack that spans several movies.
        void SetStatus(int status) { m_status = status; }
        /// Controller 0's saved focus, null once it is gone; not owned.
        quire::character* GetLastFocus() const { return m_lastFocus.get(); }
        void SetLastFocus(quire::character* focus) { m_lastFocus = focus; }
        /// Forgets the movie and the clips, as when the movie goes away.
        void Unbind()
        {
            m_owner = nullptr;
            m_character = nullptr;
            m_lastFocus = nullptr;
            m_status = STATUS_REGISTERED;
        }

    private:
        friend class Folio;

        Folio* m_owner = nullptr;
        char m_name[NAME_SIZE] = {};
        quire::weak_ptr<quire::character> m_character;
        /// Controller 0's focus when the state last lost the top of the stack.
        quire::weak_ptr<quire::character> m_lastFocus;
        int m_status = STATUS_REGISTERED;
    };

    Folio();
    ~Folio() override;

    /// Registers state (not owned) on the clip clipName (null: the state's name), hides the clip
    /// and calls Create; false (logged) when the movie has no such clip.
    [[nodiscard]] bool RegisterState(State* state, const char* clipName);
    /// The first registered state of that exact name, or null.
    State* GetState(const char* name) const;
    State* GetCurrentState() const;
    bool IsStateInStack(const State* state) const;
    /// The stacked state whose clip contains target (top first), else the top; null when empty.
    State* GetStateHandler(quire::character* target) const;

    /// Push and switch: false (logged) for an unregistered name or a state without a clip.
    virtual bool PushMenu(const char* name);
    virtual bool SwitchMenu(const char* name);
    /// False (logged) on an empty stack.
    virtual bool PopMenu();
    void PopAll();
    /// The stacked states, bottom first; for a stack that spans several movies.
    int GetStackCount() const { return m_stack.size(); }
    State* GetStackedState(int position) const { return m_stack[position]; }
    /// Appends state to the stack without showing it.
    void AppendToStack(State* state) { m_stack.push_back(state); }
    /// Removes state from the stack without hiding it; its former position, or -1.
    int RemoveFromStack(const State* state);
    bool SetMenu(const char* name, bool push);
    /// Gives controller 0 the first visible, enabled "btn" below the context, or no focus.
    virtual void SetFocusDefault();

    void OnEvent(Vellum::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;
    bool CanHandleEvent(Vellum::Event& event) override;

    /// Advances the movie, then the top state's Update and the visible lower states'
    /// UpdateBackground; hides stopped hiding clips once no click is pending.
    void Update(int elapsedMs, bool catchUp) override;
    /// Also forgets every state (which are not told).
    void Unload() override;

private:
    /// The clip's enabled flag, under flag 0x08.
    void EnableCovered(quire::character* clip, bool enabled);

    quire::array<State*> m_states;
    quire::array<State*> m_stack;
};
