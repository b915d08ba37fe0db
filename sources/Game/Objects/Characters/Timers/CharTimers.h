#pragma once

#include <cstdint>
#include <deque>

class Character;

/// A character's numbered countdown timers. A timer that runs out raises its character event
/// with the timer as data; timers count the frame time only inside the owner's update and stand
/// still in cut-scene mode. A timer id is its slot index, reused once the timer has stopped.
/// Main thread only.
class CharTimers
{
public:
    /// What a receiver of a timer event sees of the timer.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        /// The timer id (its slot index).
        virtual std::uint32_t GetID() const = 0;
        /// The user data given at start; not owned by the timer.
        virtual void* GetRef() const = 0;
    };

    /// The id TMR_Start answers when no slot could be found.
    static constexpr std::uint32_t INVALID_TIMER = 0xFFFFFFFFu;
    /// The event raised for a timer started with event -1.
    static constexpr std::int32_t DEFAULT_EVENT = 41;
    CharTimers() = default;
    virtual ~CharTimers() = default;
    CharTimers(const CharTimers&) = delete;
    CharTimers& operator=(const CharTimers&) = delete;

    /// Sets the character that receives the events (not owned); once, during its construction.
    void SetCharacter(Character* owner);

    /// Starts a timer of durationMs (0: never fires) in the first free slot: repeat 0 fires once,
    /// n > 0 fires n + 1 times, a negative repeat for ever; event -1 stands for event 41. Answers
    /// the timer id.
    std::uint32_t TMR_Start(std::uint32_t durationMs, std::int32_t repeat, std::int32_t event,
                            void* ref);
    /// Stops the timer; ids out of range are ignored.
    void TMR_Stop(std::uint32_t id);
    void TMR_StopAll();
    /// A paused timer keeps its elapsed time; ids out of range are ignored.
    void TMR_Pause(std::uint32_t id);
    void TMR_Resume(std::uint32_t id);
    /// For a running (or paused) timer writes its elapsed time and duration and answers true;
    /// otherwise false and nothing written.
    [[nodiscard]] bool TMR_TimeLeft(std::uint32_t id, std::uint32_t& elapsedMs,
                                    std::uint32_t& durationMs) const;
    /// Advances every timer by the frame time and raises the events of those that ran out, as
    /// often as whole periods passed. Nothing in cut-scene mode.
    void Update();

    /// Slots created so far (the most timers that ran at once).
    std::size_t GetSlotCount() const { return m_slots.size(); }

private:
    /// One slot.
    class _Timer : public Timer
    {
    public:
        std::uint32_t GetID() const override { return id; }
        void* GetRef() const override { return ref; }

        std::uint32_t id = 0;
        std::int32_t repeat = 0;
        std::uint32_t duration = 0;
        std::uint32_t elapsed = 0;
        bool active = false;
        bool paused = false;
        std::int32_t event = -1;
        void* ref = nullptr;
    };

    /// The index of the first inactive slot, or the slot count when all are in use.
    std::size_t _findTimerSlot() const;
    /// Fires slot index while it owes periods; re-reads the slot after each event because a
    /// receiver may start or stop timers.
    void FireDue(std::size_t index);

    Character* m_owner = nullptr;
    /// A deque, so that a receiver that starts timers never moves the slot it was handed.
    std::deque<_Timer> m_slots;
};
