#pragma once

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/collada/SCollada.h"

#include <vector>

namespace ferrix::res
{
class File;
}

namespace ferrix::collada
{

/// The events of one scene file's events record, checked and resolved once: a record with an
/// unknown key time storage, descending times or names outside the file fires nothing (logged).
/// The names stay owned by the file, which must outlive the manager.
class CEventsManager : public IEventsManager
{
public:
    CEventsManager(const res::File& file, const SAnimationEvents* events);

    void onUpdate(int previousMs, int currentMs) override;
    void onUpdate(int previousMs, int currentMs, int rangeStartMs, int rangeEndMs) override;
    int getEventTimeFromEventName(const char* name) override;

    /// Index of the last key at or before the current time of the previous ranged update.
    core::s32 LastFiredKey = -1;

private:
    struct SKey
    {
        /// Frame number or ms, as stored.
        core::f32 Time;
        std::vector<const char*> Names;
    };

    [[nodiscard]] bool resolve(const res::File& file, const SAnimationEvents& events);
    /// The key position of a time in ms (ms, or frames).
    core::f32 position(int timeMs) const;
    int firstAfter(int timeMs) const;
    int lastAtOrBefore(int timeMs) const;
    void fire(int first, int last, int referenceMs);

    core::u32 m_storage = 0;
    std::vector<SKey> m_keys;
};

}  // namespace ferrix::collada
