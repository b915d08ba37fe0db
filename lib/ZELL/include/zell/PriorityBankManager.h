#pragma once

#include "zell/Mutex.h"
#include "zell/ZellMemory.h"

namespace zell
{

class EmitterObj;

/// What a full bank does with a newcomer.
enum PriorityBankBehavior
{
    /// Evicts the oldest voice.
    PRIORITY_BANK_STEAL_OLDEST = 0,
    /// Evicts the lowest priority when strictly below the newcomer's.
    PRIORITY_BANK_STEAL_LOWEST_PRIORITY = 1,
    /// Evicts the lowest priority when not above the newcomer's, the oldest among equals.
    PRIORITY_BANK_STEAL_LOWEST_OR_OLDEST = 2,
    /// Refuses the newcomer.
    PRIORITY_BANK_REFUSE = 3
};

/// A voice admitted to a bank, with the priority it had then.
struct PriorityBankElement
{
    EmitterObj* emitter = nullptr;
    int priority = 0;
};

/// One bank: the limits and the voices it holds, oldest first.
struct PriorityBank
{
    int minimumPriority = -2147483647;
    int maximumEmitters = 2147483647;
    PriorityBankBehavior behavior = PRIORITY_BANK_REFUSE;
    ZellVector<PriorityBankElement> elements;
};

/// Limits how many voices of each kind sound at once. Its guard is always taken before an
/// emitter's guard. Game thread (admission, removal) and emitter update thread (Update, kills).
class PriorityBankManager
{
public:
    /// Banks with the default limits: every priority admitted, no maximum, refusal when full.
    explicit PriorityBankManager(int bankCount);

    /// Stores a bank's limits; false for a bank number out of range.
    [[nodiscard]] bool SetPriorityBank(int bank, int minimumPriority, int maximumEmitters,
                                       PriorityBankBehavior behavior);
    /// Admits the emitter (not owned), evicting a voice when the bank's rule allows; false when
    /// refused. The caller sets the in-bank flag of an admitted emitter.
    [[nodiscard]] bool AddEmitter(int bank, EmitterObj* emitter);
    /// Takes the emitter's first element out of the bank; false for a bad bank or null. The
    /// caller clears the in-bank flag.
    bool RemoveEmitter(int bank, EmitterObj* emitter);
    /// Drops every voice that neither plays nor is about to.
    void Update();

private:
    /// The element a full bank gives up for a newcomer of the priority, or -1 to refuse.
    [[nodiscard]] static int FindVictim(const PriorityBank& bank, int priority);

    int m_bankCount;
    ZellVector<PriorityBank> m_banks;
    Mutex m_guard;
};

}  // namespace zell
